/*
 * Stores the task folder and the synchronisation choices with the map, after the base container's
 * own data, whose failure ends the save or load.
 */
#include "tasks/OutlookExportContainer.h"

#include <Vault/Storage.h>

bool COutlookExportContainer::Save(CStorage* pStorage, bool bDeep)
{
    if (!CContainer::Save(pStorage, bDeep))
        return false;
    pStorage->Save("ExportFolder", static_cast<const char*>(m_exportFolder));
    pStorage->Save("TaskAction", static_cast<LONG>(m_nTaskAction));
    pStorage->Save("BranchAction", static_cast<LONG>(m_nBranchAction));
    // This key holds m_bMapWins; Load reads the same name, so both must change together.
    pStorage->Save("ExportBranches", static_cast<LONG>(m_bMapWins));
    return true;
}

bool COutlookExportContainer::Load(CStorage* pStorage)
{
    if (!CContainer::Load(pStorage))
        return false;
    // The locals start from the current values, so a missing key keeps its default.
    LONG nTaskAction = m_nTaskAction;
    LONG nBranchAction = m_nBranchAction;
    LONG nMapWins = m_bMapWins;
    pStorage->Load("ExportFolder", m_exportFolder);
    pStorage->Load("TaskAction", nTaskAction);
    pStorage->Load("BranchAction", nBranchAction);
    pStorage->Load("ExportBranches", nMapWins);
    m_nTaskAction = static_cast<int>(nTaskAction);
    m_nBranchAction = static_cast<int>(nBranchAction);
    m_bMapWins = static_cast<int>(nMapWins);
    return true;
}
