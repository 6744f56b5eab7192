#include "states/StateTextNote.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"

#include <NdBase/Node.h>
#include <NdBase/TextNote.h>
#include <Speller/ChkSpellingDlg.h>

void CStateTextNote::Activate(bool bActivate)
{
    if (!bActivate) {
        m_bEditing = false;
        m_pNode = nullptr;
    }
    CStateSpellCheck::Activate(bActivate);
}

void CStateTextNote::CommitNotePopup()
{
    if (!m_pNode && !m_bEditing)
        return;
    Activate(false);
}

bool CStateTextNote::OpenCommentForSpelling()
{
    auto* pNode = dynamic_cast<CNode*>(SelectedAt(1));
    if (!pNode || !pNode->GetTextNote())
        return false;
    m_pNode = pNode;
    Activate(true);
    m_bEditing = true;
    return true;
}

bool CStateTextNote::CheckSpelling(CMindMapDoc* pDocument)
{
    if (!pDocument || !OpenCommentForSpelling())
        return true;
    CTextNote* pNote = m_pNode->GetTextNote();
    // The dialog sees the text as the comment's editor holds it, with CR LF line ends.
    int nCursor = 0;
    int nResult = 2;
    while (pNote) {
        CString text = pNote->GetText();
        text.Replace("\n", "\r\n");
        CString checked = text;
        {
            CChkSpellingDlg dialog(this, pDocument->GetFirstEnabledView());
            dialog.ReturnIfChangeAll(true);
            nResult = dialog.CheckString(text, nullptr, &nCursor);
            checked = dialog.GetInputString();
        }
        if (checked != text) {
            checked.Replace("\r\n", "\n");
            pNote->SetText(checked);
            CommitChange(pDocument->GetAppString(IDS_STATE_COMMENT_CHANGED));
        }
        if (nResult != 3)
            break;
        ReplaceAll(GetChangeAllString(), GetChangeAllNewString());
        // The note may have gone with the node meanwhile; it is looked up again.
        pNote = m_pNode ? m_pNode->GetTextNote() : nullptr;
    }
    CommitNotePopup();
    return nResult == 1;
}
