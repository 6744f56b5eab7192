/*
 * Stores an e-mail's four text expressions and its dialog switch; nothing is sent from here. The
 * stream record is positional, with the switch first and the attachment last, while storage finds
 * its entries by name. The version passed to LoadM7Plug decides whether an attachment is read.
 */
#include "EmailAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

// {43A3FCA8-8C4C-11D3-A9DF-00C0268E5C48}
const GUID CLSID_EmailActionPlug = {
    0x43A3FCA8, 0x8C4C, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CEmailAction::GetClassIDM7Plug()
{
    return CLSID_EmailActionPlug;
}

int CEmailAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << static_cast<unsigned char>(m_bShowDialog);
        // Goes through pointers so that the slots themselves are handed over, not copies. The
        // order is the one LoadM7Plug expects.
        for (ExpressionSlot* pSlot : {&m_to, &m_subject, &m_text, &m_attachment})
            SaveSlotM7(out, *pSlot);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CEmailAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        unsigned char showDialog = 0;
        in >> showDialog;
        // Taken as a number, not reduced to 0 or 1. The record holds a single byte, so 2 stays 2
        // but 256 would return as 0.
        m_bShowDialog = showDialog;
        // A version 1 record ends after the text; the attachment slot then keeps what it held.
        LoadSlotM7(in, m_to);
        LoadSlotM7(in, m_subject);
        LoadSlotM7(in, m_text);
        // The first form had no attachment.
        if (version >= 2)
            LoadSlotM7(in, m_attachment);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CEmailAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    SaveSlot(pStorage, "To", m_to, bDeep);
    SaveSlot(pStorage, "Subject", m_subject, bDeep);
    SaveSlot(pStorage, "Text", m_text, bDeep);
    SaveSlot(pStorage, "Attachment", m_attachment, bDeep);
    pStorage->Save("ShowDialog", static_cast<LONG>(m_bShowDialog));
    return true;
}

bool CEmailAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "To", m_to);
    LoadSlot(pStorage, "Subject", m_subject);
    LoadSlot(pStorage, "Text", m_text);
    LoadSlot(pStorage, "Attachment", m_attachment);
    // Without a stored entry the switch keeps its value, which is 1 in a new action.
    LONG value = 0;
    if (pStorage->Load("ShowDialog", value))
        m_bShowDialog = value;
    return true;
}
