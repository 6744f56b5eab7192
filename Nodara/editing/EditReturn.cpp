/*
 * Turns key releases and loss of focus in a small edit into messages to the parent window.
 */
#include "editing/EditReturn.h"

BEGIN_MESSAGE_MAP(CEditReturn, CEdit)
ON_WM_KEYUP()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CEditReturn::SendToParent(UINT message)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(message, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CEditReturn::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
    // These are virtual-key codes, not characters, so the range also takes in the arrow keys (37
    // to 40). Enter sends both messages, typed first.
    if (nChar == VK_BACK || nChar == VK_RETURN || (nChar >= 32 && nChar <= 127))
        SendToParent(WM_NODARA_EDIT_TYPED);
    if (nChar == VK_RETURN)
        SendToParent(WM_NODARA_EDIT_COMMIT);
}

void CEditReturn::OnKillFocus(CWnd* pNewWnd)
{
    SendToParent(WM_NODARA_EDIT_COMMIT);
    CEdit::OnKillFocus(pNewWnd);
}
