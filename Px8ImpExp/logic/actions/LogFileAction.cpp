/*
 * Keeps the action's file name in two forms: as the whole of the M7 plug data, and as the "File"
 * entry of the storage. The stream methods turn a CHResultExcept into a returned code; the storage
 * methods give up as soon as the base class fails.
 */
#include "LogFileAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {C654CED4-9A13-11D0-A077-080009AB3411}
const GUID CLSID_LogFileActionPlug = {
    0xC654CED4, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CLogFileAction::GetClassIDM7Plug()
{
    return CLSID_LogFileActionPlug;
}

int CLogFileAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_file;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CLogFileAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_file;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CLogFileAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("File", m_file.c_str());
    return true;
}

bool CLogFileAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    // The name changes only if the entry is read; otherwise m_file keeps its value and the load
    // still succeeds.
    if (pStorage->Load("File", text))
        m_file = text.GetString();
    return true;
}
