/*
 * Runs a duration editor over one grid cell and reports the result to its owner as a
 * GVN_ENDLABELEDIT notice with the cell, the text and the ending key. Keys that finish the edit
 * just record themselves and move the focus to the parent; the loss of focus then runs EndEdit for
 * every case. The window is hidden at once and closed by a posted message, and the object deletes
 * itself with its window, so it has to be created with new.
 */
#include "outline/InPlaceDurationEdit.h"

#include <GridCtrl.h>

BEGIN_MESSAGE_MAP(CInPlaceDurationEdit, CDurationEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {

// The notice to the grid can move the focus, which would end the edit once more.
bool g_bInPlaceDurationEditEnding = false;

} // namespace

CInPlaceDurationEdit::CInPlaceDurationEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID,
                                           int nRow, int nColumn, CString sInitText,
                                           UINT nFirstChar, double dValue, int nCode,
                                           bool bAllowPercent, bool bAllowNegative)
    : m_strInitText(sInitText)
    , m_nRow(nRow)
    , m_nColumn(nColumn)
{
    m_formatter.m_bAllowPercent = bAllowPercent;
    SetAllowNegative(bAllowNegative);
    if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pParent, nID))
        return;
    CreateSpin();
    SetDuration(dValue, nCode);
    // Kept so that Escape can put back the value and its unit code.
    m_dInitValue = dValue;
    m_nInitCode = nCode;
    if (pParent)
        if (auto hFont = reinterpret_cast<HFONT>(pParent->SendMessage(WM_GETFONT)))
            SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
    SetSel(0, -1);
    // The key that opened the editor is replayed. As all text is selected by then, a typed 5 goes
    // in over the old value.
    if ((nFirstChar >= '0' && nFirstChar <= '9') || (nFirstChar >= 'a' && nFirstChar <= 'z')
        || (nFirstChar >= 'A' && nFirstChar <= 'Z'))
        PostMessage(WM_CHAR, nFirstChar);
    SetFocus();
}

BOOL CInPlaceDurationEdit::PreTranslateMessage(MSG* pMsg)
{
    // Alt+letter must not open the menus while the cell is edited.
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CDurationEdit::PreTranslateMessage(pMsg);
}

void CInPlaceDurationEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bNavigation = nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_LEFT
                             || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN;
    // Ctrl with an arrow or page key leaves the cell; without Ctrl the key stays with the edit.
    if (bNavigation && ::GetKeyState(VK_CONTROL) < 0) {
        m_nLastChar = nChar;
        if (CWnd* pParent = GetParent())
            pParent->SetFocus();
        return;
    }
    CDurationEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceDurationEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE) {
        // Recorded before the focus moves, because SetFocus runs OnKillFocus and so EndEdit before
        // it returns.
        m_nLastChar = nChar;
        if (nChar == VK_ESCAPE) {
            // Escape also ends with a notice, so the old text has to be back before the focus
            // goes.
            SetWindowText(m_strInitText);
            SetDuration(m_dInitValue, m_nInitCode);
        }
        if (CWnd* pParent = GetParent())
            pParent->SetFocus();
        return;
    }
    CDurationEdit::OnChar(nChar, nRepCnt, nFlags);
}

UINT CInPlaceDurationEdit::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

void CInPlaceDurationEdit::OnKillFocus(CWnd* pNewWnd)
{
    CDurationEdit::OnKillFocus(pNewWnd);
    EndEdit();
}

void CInPlaceDurationEdit::EndEdit()
{
    if (g_bInPlaceDurationEditEnding || !GetSafeHwnd())
        return;
    g_bInPlaceDurationEditEnding = true;
    CString text;
    GetWindowText(text);
    GV_DISPINFO dispinfo{};
    dispinfo.hdr.hwndFrom = GetSafeHwnd();
    dispinfo.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    dispinfo.hdr.code = GVN_ENDLABELEDIT;
    dispinfo.item.mask = GVIF_TEXT | GVIF_PARAM;
    dispinfo.item.row = m_nRow;
    dispinfo.item.col = m_nColumn;
    dispinfo.item.strText = text;
    dispinfo.item.lParam = static_cast<LPARAM>(m_nLastChar);
    // The owner's handler may destroy this window and with it the object, so the lines after
    // SendMessage use only this copy and the global flag.
    const HWND hWnd = GetSafeHwnd();
    ShowWindow(SW_HIDE);
    if (m_spin.GetSafeHwnd())
        m_spin.ShowWindow(SW_HIDE);
    if (CWnd* pOwner = GetOwner())
        pOwner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                            reinterpret_cast<LPARAM>(&dispinfo));
    // Closed later: this may run inside the edit's own message handler.
    if (::IsWindow(hWnd))
        ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    g_bInPlaceDurationEditEnding = false;
}

void CInPlaceDurationEdit::PostNcDestroy()
{
    if (m_spin.GetSafeHwnd())
        m_spin.DestroyWindow();
    CDurationEdit::PostNcDestroy();
    delete this;
}
