/*
 * Paints an edit control in a settable colour and handles its special keys. The colour is kept as
 * ARGB for erasing and the text background, and as a brush for the parent's colour request;
 * SetBackgroundColor changes the two together. Escape hides the edit and hands over to the parent,
 * which takes the text.
 */
#include "editing/TextNoteEdit.h"

#include "editing/TextNotePopup.h"

namespace {

COLORREF TextNoteEditColorRef(DWORD argb)
{
    // COLORREF has red in its lowest byte and no alpha: 0xFFFFE080 becomes RGB(255, 224, 128),
    // which is 0x0080E0FF.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

} // namespace

BEGIN_MESSAGE_MAP(CTextNoteEdit, CEdit)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CTextNoteEdit::CTextNoteEdit()
{
    m_brush.CreateSolidBrush(RGB(255, 0, 0));
}

CTextNoteEdit::~CTextNoteEdit() = default;

void CTextNoteEdit::SetBackgroundColor(DWORD argb)
{
    m_backgroundColor = argb;
    // The old brush goes first, because a CBrush still attached to a handle cannot take a new one.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(TextNoteEditColorRef(argb));
    if (GetSafeHwnd())
        Invalidate();
}

HBRUSH CTextNoteEdit::CtlColor(CDC* pDC, UINT)
{
    if (pDC)
        pDC->SetBkColor(TextNoteEditColorRef(m_backgroundColor));
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

BOOL CTextNoteEdit::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (pDC)
        pDC->FillSolidRect(&client, TextNoteEditColorRef(m_backgroundColor));
    return TRUE;
}

int CTextNoteEdit::HitArea(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        return 1;
    CRect band = client;
    band.right += 20;
    band.bottom += 20;
    // With a client area of 200 x 100, (210, 50) gives 2, while (220, 50) and (-1, 50) give 4.
    return band.PtInRect(point) ? 2 : 4;
}

void CTextNoteEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    // Windows sends no WM_SETCURSOR while the mouse is captured, so the cursor is chosen on each
    // move.
    m_nMouseArea = HitArea(point);
    ::SetCursor(::LoadCursor(nullptr, m_nMouseArea == 1 ? IDC_IBEAM : IDC_ARROW));
    CEdit::OnMouseMove(nFlags, point);
}

void CTextNoteEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_ESCAPE) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    CWnd* pParent = GetParent();
    // The popup takes the text during this call; another parent gets the message later, from its
    // queue.
    if (auto* pPopup = dynamic_cast<CTextNotePopup*>(pParent))
        pPopup->OnEndEdit(0, 0);
    else if (pParent)
        pParent->PostMessage(CTextNotePopup::WM_END_EDIT);
}

void CTextNoteEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Only the first press of Ctrl+F7: F7's scan code and no repeat.
    if (nChar == VK_F7 && (::GetKeyState(VK_CONTROL) & 0x8000) && nFlags == 65)
        PostMessage(WM_COMMAND, ID_CHECK_SPELLING);
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Taking the keys before translation keeps them from both the edit and the parents' accelerators.
BOOL CTextNoteEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->hwnd == GetSafeHwnd()) {
        const bool bControl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // The edit's one level of undo toggles: Ctrl+Y and Ctrl+Shift+Z take the typing back.
        if (bControl && ((pMsg->wParam == 'Z') || (pMsg->wParam == 'Y' && !bShift))) {
            Undo();
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}
