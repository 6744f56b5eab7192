/*
 * Keeps the action's single expression in two forms: the M7 plug stream and the named storage.
 * Both work on the same slot, m_data, through the slot helpers. The stream methods answer with an
 * int code, the storage methods with a bool, and the storage ones let the base class go first.
 */
#include "LogDataAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {C654CED3-9A13-11D0-A077-080009AB3411}
const GUID CLSID_LogDataActionPlug = {
    0xC654CED3, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CLogDataAction::GetClassIDM7Plug()
{
    return CLSID_LogDataActionPlug;
}

int CLogDataAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        SaveSlotM7(out, m_data);
    } catch (const CHResultExcept& e) {
        // The exception ends here: the caller gets its HRESULT as the int result, where 1 stands
        // for success.
        return e.m_hr;
    }
    return 1;
}

int CLogDataAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        LoadSlotM7(in, m_data);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CLogDataAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Data", m_data, bDeep);
    return true;
}

bool CLogDataAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Data", m_data);
    return true;
}
