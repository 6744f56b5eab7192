/*
 * Stores a web link's address expression and its window flag, and gives scripts access to the
 * flag. The flag is an int in memory, a short for scripts, a byte in the plug stream and a bool in
 * storage, so each crossing converts it. Both load methods assign the member directly and do not
 * go through the scripting setter.
 */
#include "HttpAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {F120EDE2-C8D6-11D3-A9DF-00C0268E5C48}
const GUID CLSID_HttpActionPlug = {
    0xF120EDE2, 0xC8D6, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CHttpAction::GetClassIDM7Plug()
{
    return CLSID_HttpActionPlug;
}

HRESULT CHttpAction::get_InNewWindow(short* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<short>(m_bNewWindow);
    return S_OK;
}

HRESULT CHttpAction::put_InNewWindow(short value)
{
    // Marks the action dirty even when the new value equals the old one.
    SetDirty();
    // A script that passes -1, the COM value for true, reads back 1.
    m_bNewWindow = value ? 1 : 0;
    return S_OK;
}

int CHttpAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveSlotM7(out, m_cmdLine);
        out << static_cast<unsigned char>(m_bNewWindow);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CHttpAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        LoadSlotM7(in, m_cmdLine);
        unsigned char flag = 0;
        in >> flag;
        // The byte is kept as it is, so a stored 5 stays 5 and get_InNewWindow returns 5; only the
        // setter and the storage form reduce it to 0 or 1.
        m_bNewWindow = flag;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CHttpAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "CmdLine", m_cmdLine, bDeep);
    pStorage->Save("NewWindow", m_bNewWindow != 0);
    return true;
}

bool CHttpAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "CmdLine", m_cmdLine);
    bool bFlag = false;
    if (pStorage->Load("NewWindow", bFlag))
        m_bNewWindow = bFlag ? 1 : 0;
    return true;
}
