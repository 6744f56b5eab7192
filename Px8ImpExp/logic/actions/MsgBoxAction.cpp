/*
 * Keeps the box's title and text expressions, its type and its result name in the storage alone;
 * the M7 methods in the header move no data. Each method gives up if the base class fails.
 */
#include "MsgBoxAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

bool CMsgBoxAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "Title", m_title, bDeep);
    SaveSlot(pStorage, "Text", m_text, bDeep);
    pStorage->Save("Type", m_type);
    pStorage->Save("Result", m_result.c_str());
    return true;
}

bool CMsgBoxAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Title", m_title);
    LoadSlot(pStorage, "Text", m_text);
    // The type and the result name are replaced only if their entries are read; otherwise the
    // members keep their values.
    DWORD type = 0;
    if (pStorage->Load("Type", type))
        m_type = type;
    CString text;
    if (pStorage->Load("Result", text))
        m_result = text.GetString();
    return true;
}
