/*
 * Edits the text of one outline cell in place and decides when that edit is over. Losing the focus
 * ends it through EndEdit, unless the keep-editing flag holds it open; regaining the focus clears
 * that flag. Clipboard and undo keys become edit messages before accelerators are tried. One
 * process-wide flag stops the ending from running inside itself.
 */
#include "outline/OutlineInPlaceEdit.h"

BEGIN_MESSAGE_MAP(COutlineInPlaceEdit, CInPlaceEdit)
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_SETFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

// One for the process: ending one editor may move the focus, which would end it again.
bool g_bOutlineInPlaceEditEnding = false;

} // namespace

COutlineInPlaceEdit::COutlineInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID,
                                         int nRow, int nColumn, CString sInitText, UINT nFirstChar)
    : CInPlaceEdit(pParent, rect, dwStyle, nID, nRow, nColumn, sInitText, nFirstChar)
{}

BOOL COutlineInPlaceEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
        const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
        const UINT nKey = static_cast<UINT>(pMsg->wParam);
        UINT nCommand = 0;
        if ((nKey == 'C' || nKey == VK_INSERT) && bCtrl && !bShift)
            nCommand = WM_COPY;
        else if ((nKey == 'X' && bCtrl && !bShift) || (nKey == VK_DELETE && bShift && !bCtrl))
            nCommand = WM_CUT;
        else if ((nKey == 'V' && bCtrl && !bShift) || (nKey == VK_INSERT && bShift && !bCtrl))
            nCommand = WM_PASTE;
        else if ((nKey == 'Z' || nKey == 'Y') && bCtrl)
            nCommand = EM_UNDO;
        // The focused window is asked before its parents, so returning TRUE keeps a frame
        // accelerator on the same keys from firing, and no WM_CHAR follows for the key.
        if (nCommand) {
            SendMessage(nCommand);
            return TRUE;
        }
    }
    if (pMsg->message == WM_GETTEXT && GetFocus() != this)
        return TRUE;
    return CInPlaceEdit::PreTranslateMessage(pMsg);
}

void COutlineInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_bEndOnFocusLoss = true;
    CInPlaceEdit::OnChar(nChar, nRepCnt, nFlags);
}

void COutlineInPlaceEdit::OnKillFocus(CWnd* pNewWnd)
{
    // Calls CEdit directly, past the handler of CInPlaceEdit, so that only the two flags below
    // decide whether the edit ends.
    CEdit::OnKillFocus(pNewWnd);
    if (m_bEndOnFocusLoss && !m_bKeepEditing)
        EndEdit();
}

void COutlineInPlaceEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    // The exemption lasts for one absence: once the focus is back, the next loss ends the edit
    // unless SetKeepEditing(true) is called again.
    m_bKeepEditing = false;
}

void COutlineInPlaceEdit::OnCaptureChanged(CWnd* pWnd)
{
    CEdit::OnCaptureChanged(pWnd);
    if (pWnd != this && !m_bEndOnFocusLoss && !m_bKeepEditing)
        EndEdit();
}

void COutlineInPlaceEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    CEdit::OnLButtonDown(nFlags, point);
    CRect client;
    GetClientRect(&client);
    if (GetCapture() == this && !client.PtInRect(point)) {
        // The click was meant for the window under it: it gets it, and the edit ends.
        CPoint screen(point);
        ClientToScreen(&screen);
        // With the editor's client origin at screen (200, 300), a click at (-5, 10) is screen
        // (195, 310); a target whose origin is (100, 100) gets (95, 210). Posting lets this
        // handler finish first.
        if (HWND hTarget = ::WindowFromPoint(screen)) {
            CPoint local(screen);
            ::ScreenToClient(hTarget, &local);
            ::PostMessage(hTarget, WM_LBUTTONDOWN, nFlags, MAKELPARAM(local.x, local.y));
            ::PostMessage(hTarget, WM_LBUTTONUP, nFlags, MAKELPARAM(local.x, local.y));
        }
    }
    m_bEndOnFocusLoss = true;
}

void COutlineInPlaceEdit::EndEdit()
{
    if (g_bOutlineInPlaceEditEnding)
        return;
    g_bOutlineInPlaceEditEnding = true;
    CInPlaceEdit::EndEdit();
    g_bOutlineInPlaceEditEnding = false;
}
