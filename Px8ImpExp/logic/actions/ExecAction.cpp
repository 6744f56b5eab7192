/*
 * Stores the program to start, its command line and three flags; the starting itself is not done
 * here. The stream record is read by position and comes in two versions, which differ in how the
 * program is kept. Storage entries are found by name, so their order is free and differs from the
 * stream's.
 */
#include "ExecAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {C654CED0-9A13-11D0-A077-080009AB3411}
const GUID CLSID_ExecActionPlug = {
    0xC654CED0, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CExecAction::GetClassIDM7Plug()
{
    return CLSID_ExecActionPlug;
}

int CExecAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveSlotM7(out, m_application);
        SaveSlotM7(out, m_cmdLine);
        // Each flag becomes one byte, in the order no-errors, wait, IPJ, which LoadM7Plug repeats.
        out << static_cast<unsigned char>(m_bNoErrors) << static_cast<unsigned char>(m_bWait)
            << static_cast<unsigned char>(m_bUseInIPJ);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CExecAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        if (version < 2) {
            // The first form kept the program as plain text.
            CStringEx application;
            in >> application;
            // The old text is wrapped as a constant so that it fits the slot used by newer
            // records. It has been read from the stream by then, so the command line is found at
            // the right place even without an expression.
            if (CExpression* pApplication = GetSlotExpression(m_application))
                pApplication->SetConstString(application.c_str());
        } else {
            LoadSlotM7(in, m_application);
        }
        LoadSlotM7(in, m_cmdLine);
        // The bytes are read into locals first, so a read that throws leaves all three members
        // unchanged.
        unsigned char noErrors = 0, wait = 0, useInIPJ = 0;
        in >> noErrors >> wait >> useInIPJ;
        m_bNoErrors = noErrors;
        m_bWait = wait;
        m_bUseInIPJ = useInIPJ;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CExecAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Application", m_application, bDeep);
    SaveSlot(pStorage, "Cmdline", m_cmdLine, bDeep);
    // Storage keeps the flags as true or false: a value of 2 returns as 1, while the stream would
    // return 2.
    pStorage->Save("Wait", m_bWait != 0);
    pStorage->Save("UseInIPJ", m_bUseInIPJ != 0);
    pStorage->Save("NoErrors", m_bNoErrors != 0);
    return true;
}

bool CExecAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Application", m_application);
    LoadSlot(pStorage, "Cmdline", m_cmdLine);
    // Can be shared by the three entries because it is looked at only after a successful Load. A
    // missing entry leaves its member alone.
    bool bFlag = false;
    if (pStorage->Load("Wait", bFlag))
        m_bWait = bFlag ? 1 : 0;
    if (pStorage->Load("UseInIPJ", bFlag))
        m_bUseInIPJ = bFlag ? 1 : 0;
    if (pStorage->Load("NoErrors", bFlag))
        m_bNoErrors = bFlag ? 1 : 0;
    return true;
}
