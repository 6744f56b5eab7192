/*
 * Persists a script call, a function name plus up to kParams argument expressions, to an M7 stream
 * and to a CStorage. An argument slot stays null until GetParam makes its expression, and the save
 * code relies on that to tell unset arguments from set ones. The stream holds the name, a count
 * and that many records by position; the storage gives each argument its own name.
 */
#include "ScriptAction.h"

#include "ActionList.h"
#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

namespace {

// {07AFCA22-7726-11D3-A9DF-00C0268E5C48}
const GUID CLSID_ScriptActionPlug = {
    0x07AFCA22, 0x7726, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CScriptAction::GetClassIDM7Plug()
{
    return CLSID_ScriptActionPlug;
}

// The index is not checked and must lie in 0 to kParams - 1. The empty text is set only on an
// expression made by this call, so a later call leaves existing text alone.
CExpression* CScriptAction::GetParam(int index)
{
    ExpressionSlot& slot = m_params[index];
    const bool bNew = !slot.pExpression;
    CExpression* pExpression = GetSlotExpression(slot);
    if (bNew && pExpression)
        pExpression->SetExpression("");
    return pExpression;
}

void CScriptAction::SetFunctionName(const char* pszName)
{
    SetDirty();
    m_fnName = pszName ? pszName : "";
}

int CScriptAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_fnName;
        // Trims unset arguments from the end only. With the first and third set, count drops from
        // 4 to 3, and the stream gets 3, the first record, an empty one and the third.
        unsigned int count = kParams;
        while (count > 0 && !m_params[count - 1].pExpression)
            --count;
        out << count;
        for (unsigned int i = 0; i < count; ++i) {
            if (m_params[i].pExpression) {
                SaveSlotM7(out, m_params[i]);
            } else {
                CExpression empty;
                out.Save(&empty);
            }
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CScriptAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_fnName;
        unsigned int count = 0;
        in >> count;
        // Stops at kParams even if the stream names more records, which keeps the index inside
        // m_params; GetParam fills each slot before its record is read.
        for (unsigned int i = 0; i < count && i < kParams; ++i) {
            GetParam(static_cast<int>(i));
            LoadSlotM7(in, m_params[i]);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CScriptAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("FnName", m_fnName.c_str());
    const char* const kNames[kParams] = {"Param1", "Param2", "Param3", "Param4"};
    for (int i = 0; i < kParams; ++i)
        pStorage->SaveObjectRef(kNames[i], m_params[i].pExpression, bDeep);
    return true;
}

bool CScriptAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("FnName", text))
        m_fnName = text.GetString();
    const char* const kNames[kParams] = {"Param1", "Param2", "Param3", "Param4"};
    for (int i = 0; i < kParams; ++i)
        LoadSlot(pStorage, kNames[i], m_params[i]);
    return true;
}
