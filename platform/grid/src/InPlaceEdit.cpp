/*
 * A text box placed over a grid cell that hands its text to the grid once, when a leaving key or
 * loss of focus ends the edit. OnKeyDown records the key and EndEdit sends it along with the text;
 * the object then lives until its window is destroyed and deletes itself, so it must be created
 * with new.
 */
#include "InPlaceEdit.h"

#include "EndEditNotice.h"

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow,
                           int nColumn, CString sInitText, UINT nFirstChar)
    : m_nRow(nRow)
    , m_nColumn(nColumn)
    , m_sInitText(sInitText)
    // Started by typing, the arrows leave the cell as they would without an editor.
    , m_bExitOnArrows(nFirstChar >= 32)
{
    // A copy is enlarged by one pixel to the right and below; the caller's rectangle stays as it
    // was.
    CRect editRect(rect);
    editRect.right += 1;
    editRect.bottom += 1;
    if (!Create(dwStyle | WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, editRect, pParent,
                nID))
        return;
    if (auto* pGrid = dynamic_cast<CGridCtrl*>(pParent))
        SetFont(pGrid->GetFont());
    SetWindowText(sInitText);
    SetFocus();
    // A typed character replaces the cell's text, while any other start selects it all.
    // m_sInitText still holds the old text for Escape.
    if (nFirstChar >= 32) {
        SetWindowText("");
        SendMessage(WM_CHAR, nFirstChar);
    } else {
        SetSel(0, -1);
    }
}

void CInPlaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bControl = ::GetKeyState(VK_CONTROL) < 0;
    // Started with 'A' (65), Left leaves the cell; started with 0, it moves the caret. Ctrl keeps
    // all arrow and page keys in the editor.
    const bool bLeaves =
        nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE
        || ((nChar == VK_UP || nChar == VK_DOWN || nChar == VK_PRIOR || nChar == VK_NEXT)
            && !bControl)
        || ((nChar == VK_LEFT || nChar == VK_RIGHT) && m_bExitOnArrows && !bControl);
    if (bLeaves) {
        m_nLastChar = nChar;
        EndEdit();
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The keys that end the edit were taken at key-down; their characters would only beep.
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE)
        return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

UINT CInPlaceEdit::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    if (m_bAlreadyEnding || !GetSafeHwnd())
        return;
    // Raised before the notice, so a focus change while it is handled can't send a second one.
    m_bAlreadyEnding = TRUE;

    CString str;
    GetWindowText(str);
    // Escape reports the text the edit began with, whatever was typed since.
    if (m_nLastChar == VK_ESCAPE)
        str = m_sInitText;

    SendGridEndEditNotice(*this, m_nRow, m_nColumn, str, m_nLastChar);
}

void CInPlaceEdit::PostNcDestroy()
{
    CEdit::PostNcDestroy();
    delete this;
}
