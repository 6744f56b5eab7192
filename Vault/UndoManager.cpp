#include "UndoManager.h"

#include "BinStorageManager.h"
#include "FileHandler.h"
#include "UndoState.h"
#include "internal/VaultStrings.h"

#include <memory>

CUndoManager::CUndoManager(CCreator* pCreator)
    : CPOM(pCreator)
{}

CUndoManager::~CUndoManager()
{
    CUndoManager::Clear();
}

CUndoState* CUndoManager::GetActiveState()
{
    if (!m_pPending)
        m_pPending = new CUndoState(this);
    return m_pPending;
}

CPersistentObject* CUndoManager::CreateObject(const char* pszType, const GUID& id)
{
    CPersistentObject* pObject = CPOM::CreateObject(pszType, id);
    if (pObject && m_bRecording)
        GetActiveState()->RecordCreated(pObject);
    return pObject;
}

bool CUndoManager::DeleteObject(CPersistentObject* pObject)
{
    if (pObject && m_bRecording)
        GetActiveState()->RecordDeleted(pObject);
    return CPOM::DeleteObject(pObject);
}

bool CUndoManager::DirtyObject(CPersistentObject* pObject)
{
    if (pObject && m_bRecording)
        GetActiveState()->RecordDirty(pObject);
    return m_bRecording;
}

void CUndoManager::EnableUndo(bool bEnable)
{
    m_bRecording = bEnable;
    if (!bEnable)
        Clear();
}

void CUndoManager::DisableUndo()
{
    m_bRecording = false;
}

void CUndoManager::EnableSaveState(bool bEnable)
{
    m_bSaveState = bEnable;
}

void CUndoManager::CommitPending(const CString& description)
{
    if (!m_bInRedo) {
        for (CUndoState* pState : m_redo)
            delete pState;
        m_redo.clear();
    }
    CUndoState* pState = m_pPending;
    m_pPending = nullptr;
    pState->SetDescription(description);
    m_undo.push_front(pState);
    pState->ClearDirtyFlags();
    if (m_undo.size() > static_cast<DWORD>(m_nQueueSize)) {
        delete m_undo.back();
        m_undo.pop_back();
    }
}

void CUndoManager::SaveState(const char* pszDescription)
{
    if (!m_bRecording || !m_bSaveState || !m_pPending)
        return;
    CommitPending(CString(pszDescription ? pszDescription : ""));
}

CString CUndoManager::RevertPending()
{
    // The pending state is taken out before it reverts: what its revert records (the deleted
    // objects it brings back) must not land in its own list of objects to delete.
    std::unique_ptr<CUndoState> pState(m_pPending);
    m_pPending = nullptr;
    const CString description = pState->Revert();
    // The reverted objects are back at the last commit; their next change is recorded again.
    pState->ClearDirtyFlags();
    if (m_pPending) {
        m_pPending->ClearDirtyFlags();
        delete m_pPending;
        m_pPending = nullptr;
    }
    return description;
}

CString CUndoManager::Step(std::deque<CUndoState*>& from, LONG nCount, bool bRedo)
{
    CString result;
    if (m_pPending)
        result = RevertPending();
    while (nCount != 0) {
        --nCount;
        if (from.empty())
            break;
        std::unique_ptr<CUndoState> pState(from.front());
        from.pop_front();
        result = pState->Revert();
        if (!m_pPending)
            continue;
        if (bRedo) {
            m_bInRedo = true;
            CUndoManager::SaveState(result.GetString());
            m_bInRedo = false;
        } else {
            CUndoState* pInverse = m_pPending;
            m_pPending = nullptr;
            pInverse->SetDescription(result);
            pInverse->ClearDirtyFlags();
            m_redo.push_front(pInverse);
        }
    }
    return result;
}

CString CUndoManager::Undo(LONG nCount)
{
    return Step(m_undo, nCount, false);
}

CString CUndoManager::Redo(LONG nCount)
{
    return Step(m_redo, nCount, true);
}

bool CUndoManager::Clear()
{
    if (m_pPending) {
        m_pPending->ClearDirtyFlags();
        delete m_pPending;
        m_pPending = nullptr;
    }
    for (CUndoState* pState : m_undo)
        delete pState;
    m_undo.clear();
    for (CUndoState* pState : m_redo)
        delete pState;
    m_redo.clear();
    return true;
}

void CUndoManager::GetUndoDescription(CStringArray& descriptions)
{
    descriptions.RemoveAll();
    try {
        if (m_pPending)
            descriptions.Add(m_pPending->GetDescription());
        for (CUndoState* pState : m_undo)
            descriptions.Add(pState->GetDescription());
    } catch (CException* pException) {
        pException->Delete();
        ReportDescriptionFailure(vault::internal::IDS_UNDO_DESCRIPTION_FAILED);
    } catch (...) {
        ReportDescriptionFailure(vault::internal::IDS_UNDO_DESCRIPTION_FAILED);
    }
}

void CUndoManager::GetRedoDescription(CStringArray& descriptions)
{
    descriptions.RemoveAll();
    try {
        for (CUndoState* pState : m_redo)
            descriptions.Add(pState->GetDescription());
    } catch (CException* pException) {
        pException->Delete();
        ReportDescriptionFailure(vault::internal::IDS_REDO_DESCRIPTION_FAILED);
    } catch (...) {
        ReportDescriptionFailure(vault::internal::IDS_REDO_DESCRIPTION_FAILED);
    }
}

// The menus still show what the list holds; the user learns, through the program, that it may
// be short.
void CUndoManager::ReportDescriptionFailure(UINT nTextId)
{
    using vault::internal::VaultString;
    if (m_failureHandler)
        m_failureHandler(VaultString(nTextId), VaultString(vault::internal::IDS_WARNING));
}

void CUndoManager::DebugDump(CString prefix)
{
    CFileHandler handler;
    auto dump = [&handler](CUndoState* pState, const CString& path) {
        (void)handler.SaveFile(path, pState->GetSnapshot());
    };
    CString path;
    if (m_pPending) {
        path.Format("%sAS_%s.xml", prefix.GetString(), m_pPending->GetDescription().GetString());
        dump(m_pPending, path);
    }
    int nPosition = 1;
    for (CUndoState* pState : m_undo) {
        path.Format("%sUndo%d_%s_.xml", prefix.GetString(), nPosition++,
                    pState->GetDescription().GetString());
        dump(pState, path);
    }
    nPosition = 1;
    for (CUndoState* pState : m_redo) {
        path.Format("%sRedo%d_%s_.xml", prefix.GetString(), nPosition++,
                    pState->GetDescription().GetString());
        dump(pState, path);
    }
}
