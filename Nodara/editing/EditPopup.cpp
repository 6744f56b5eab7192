/*
 * Runs the in-place edit of one text view. BeginEdit creates the rich-edit child, gives it the
 * view's text, font and colours, and starts a timer. The control then asks for the size it needs,
 * the frame passes that request to OnRequestResize, and the resulting OnSize scrolls the map
 * towards the caret. The editor holds the mouse capture while it is shown, so clicks outside it
 * arrive here as well and finish the edit. Finishing posts a message to the notify window and
 * calls EndEdit, which hides the control but leaves its window and text in place.
 */
#include "editing/EditPopup.h"

#include "document/MindMapDoc.h"
#include "editing/EditPopupView.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/TextView.h>
#include <Tools/FontInfo.h>

#include <algorithm>
#include <cmath>

BEGIN_MESSAGE_MAP(CEditPopup, CRichEditCtrl)
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr UINT kCaptureTimer = 1;

// GDI+ keeps colours as ARGB, while a COLORREF has red in the low byte, so the channels are
// swapped round and alpha is dropped: 0xFF0E347F becomes 0x007F340E.
COLORREF ToColorRef(DWORD argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

int ReadTextLimit()
{
    CWinApp* pApp = AfxGetApp();
    const int nLimit =
        pApp ? static_cast<int>(pApp->GetProfileInt("Options", "BranchTextLimit", 1024)) : 1024;
    // A stored limit of zero or less falls back to 1024.
    return nLimit > 0 ? nLimit : 1024;
}

} // namespace

CEditPopup::CEditPopup()
    : m_textViewId(ID_NULL_OBJECT)
{}

CEditPopup::~CEditPopup()
{
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

CTextView* CEditPopup::GetTextView() const
{
    // EndEdit resets the id, so this gives null once an edit is over, even while the document
    // pointer is still set.
    if (!m_pDocument || m_textViewId == ID_NULL_OBJECT)
        return nullptr;
    return dynamic_cast<CTextView*>(m_pDocument->GetObjectA(m_textViewId));
}

BOOL CEditPopup::BeginEdit(CWnd* pFrame, int x, int y, CMindMapDoc* pDocument, CTextView* pView)
{
    if (!pFrame || !pDocument || !pView)
        return FALSE;
    m_pDocument = pDocument;
    // The zoom factor is a percentage: 150 gives 1.5.
    m_dZoom = pDocument->GetZoomFactor() * 0.01;
    if (!Create(WS_CHILD | ES_MULTILINE | ES_NOHIDESEL | ES_OEMCONVERT | ES_WANTRETURN,
                CRect(x, y, x + 10, y + 10), pFrame, ID_EDITOR))
        return FALSE;
    m_textViewId = pView->GetObjectId();
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(ReadTextLimit()));

    CFontInfo* pInfo = pView->GetFontInfo();
    Gdiplus::Font* pViewFont = pInfo ? pInfo->GetFont() : nullptr;
    m_pFont.reset(pViewFont ? pViewFont->Clone() : nullptr);
    if (m_hFont) {
        ::DeleteObject(m_hFont);
        m_hFont = nullptr;
    }
    // GDI+ needs a Graphics to turn its font into a LOGFONT. Without one, or without a font,
    // m_hFont stays null and WM_SETFONT is not sent below.
    if (Gdiplus::Graphics* pGraphics = pDocument->GetMemoryGraphics(); m_pFont && pGraphics) {
        LOGFONTA logFont{};
        if (m_pFont->GetLogFontA(pGraphics, &logFont) == Gdiplus::Ok)
            m_hFont = ::CreateFontIndirectA(&logFont);
    }
    // The fallback sizing measures here when the text view has gone meanwhile.
    m_pMeasureBitmap = std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppARGB);
    m_pMeasure = std::make_unique<Gdiplus::Graphics>(m_pMeasureBitmap.get());
    m_pMeasure->SetPageScale(static_cast<Gdiplus::REAL>(m_dZoom));
    // Must be set before the size request at the end, because OnRequestResize ignores requests
    // while no edit is running.
    m_bEditing = true;

    CString text = pView->GetText();
    if (text.IsEmpty())
        text = " "; // selected when shown, so typing replaces it
    SetWindowText(text);
    if (m_hFont)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);

    // The colour the text shows on, as the frame found it.
    const auto* pFrameView = dynamic_cast<CEditPopupView*>(pFrame);
    const DWORD background = pFrameView ? pFrameView->GetBackgroundColor() : 0xFFFFFFFF;
    SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ToColorRef(background)));
    // Black text needs no character format, so only another colour is set as the default.
    if (const Gdiplus::Color* pText = pView->GetTextColor();
        pText && ToColorRef(pText->GetValue()) != 0) {
        CHARFORMAT2A format{};
        format.cbSize = sizeof format;
        format.dwMask = CFM_COLOR;
        format.crTextColor = ToColorRef(pText->GetValue());
        SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    }
    // The view's present size, in unzoomed units, is the lower bound for the editor, so deleting
    // text does not shrink it below the original.
    const Gdiplus::Rect bounds = pView->GetBoundingRect().GetRect();
    m_nMinWidth = bounds.Width;
    m_nMinHeight = bounds.Height;
    // A rich edit sends EN_REQUESTRESIZE only when the event mask asks for it, so the mask comes
    // before the explicit request that gives the editor its first real size.
    SendMessage(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE | ENM_SCROLL);
    SendMessage(EM_REQUESTRESIZE);
    SetTimer(kCaptureTimer, 100, nullptr);
    return TRUE;
}

// With a text view, sizes are compared in unzoomed units and scaled afterwards. At zoom 1.5 a
// requested height of 30 becomes 20; a minimum of 24 raises it to 24, and (24 + 3) * 1.5 = 40.5 is
// rounded up to 41. A width of 100 becomes 150, plus 30 when WordWrap(false) returns false.
void CEditPopup::OnRequestResize(const RECT& requested)
{
    if (!m_bEditing)
        return;
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        text = " ";
    if (CTextView* pView = GetTextView()) {
        int nWidth = pView->GetTextBoundingSize(text, false).Width;
        int nHeight = static_cast<int>((requested.bottom - requested.top) / m_dZoom);
        nWidth = std::max(nWidth, m_nMinWidth);
        nHeight = std::max(nHeight, m_nMinHeight);
        nWidth = static_cast<int>(std::ceil(nWidth * m_dZoom));
        if (!pView->WordWrap(false))
            nWidth += static_cast<int>(20 * m_dZoom); // room for the next characters
        nHeight = static_cast<int>(std::ceil((nHeight + 3) * m_dZoom));
        MoveWindow(requested.left, requested.top, nWidth, nHeight, TRUE);
        return;
    }
    // The view is gone: measure the text ourselves.
    int nWidth = m_nMinWidth;
    if (m_pMeasure && m_pFont) {
        const CStringW wide(text);
        Gdiplus::RectF measured;
        m_pMeasure->MeasureString(wide.GetString(), wide.GetLength(), m_pFont.get(),
                                  Gdiplus::PointF(0, 0),
                                  Gdiplus::StringFormat::GenericTypographic(), &measured);
        nWidth = std::max(nWidth, static_cast<int>(measured.Width + 40 * m_dZoom));
    }
    const int nHeight =
        std::max(static_cast<int>(requested.bottom - requested.top) + 3, m_nMinHeight);
    MoveWindow(requested.left, requested.top, nWidth, nHeight, TRUE);
}

// Posts rather than sends, so the caller goes on to EndEdit before the owner handles the message,
// even when both run on one thread.
void CEditPopup::Report(WPARAM nCode, LPARAM lParam)
{
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->PostMessage(m_nNotifyMessage, nCode, lParam);
}

// Does nothing while paused, so whoever pauses the editor must resume it before the edit can end.
void CEditPopup::EndEdit()
{
    if (m_bPaused)
        return;
    // Cleared first, so that size, timer and resize messages caused by hiding the window find no
    // edit running.
    m_bEditing = false;
    m_textViewId = ID_NULL_OBJECT;
    m_pSpellEngine = nullptr;
    if (GetSafeHwnd()) {
        KillTimer(kCaptureTimer);
        if (::GetCapture() == GetSafeHwnd())
            ::ReleaseCapture();
        ShowWindow(SW_HIDE);
    }
    m_pMeasure.reset();
    m_pMeasureBitmap.reset();
    m_pFont.reset();
    // The frame is hidden together with the editor; neither window is destroyed here.
    if (CWnd* pFrame = GetSafeHwnd() ? GetParent() : nullptr)
        pFrame->ShowWindow(SW_HIDE);
}

// Pausing gives the mouse back to other windows and blocks EndEdit. Resuming only restarts the
// timer, so the capture returns with its next tick, about 100 ms later.
void CEditPopup::Pause(bool bPause)
{
    m_bPaused = bPause;
    if (!GetSafeHwnd())
        return;
    if (bPause) {
        KillTimer(kCaptureTimer);
        if (::GetCapture() == GetSafeHwnd())
            ::ReleaseCapture();
    } else {
        SetTimer(kCaptureTimer, 100, nullptr);
    }
}

// Sees keys before the control does; returning TRUE swallows them. The editing commands are
// carried out here by direct messages, and the keys that finish the edit are tested after them.
BOOL CEditPopup::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->hwnd != GetSafeHwnd())
        return CRichEditCtrl::PreTranslateMessage(pMsg);
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    if (pMsg->message == WM_KEYDOWN) {
        if (IsCopyKey(nKey)) {
            SendMessage(WM_COPY);
            return TRUE;
        }
        if (IsCutKey(nKey)) {
            SendMessage(WM_CUT);
            SendMessage(WM_CLEAR);
            return TRUE;
        }
        if (IsPasteKey(nKey)) {
            // Asking for CF_TEXT keeps pasted text plain, so no foreign fonts or colours come in.
            SendMessage(EM_PASTESPECIAL, CF_TEXT, 0);
            return TRUE;
        }
        if (IsUndoKey(nKey)) {
            SendMessage(EM_UNDO);
            return TRUE;
        }
        if (IsRedoKey(nKey)) {
            SendMessage(EM_REDO);
            return TRUE;
        }
        if (IsShiftEnterKey(nKey) || IsInsertKey(nKey) || IsEditKey(nKey))
            return TRUE;
        if (nKey == VK_DELETE) {
            long nStart = 0;
            long nEnd = 0;
            GetSel(nStart, nEnd);
            // With no selection, Delete takes the character after the caret: at position 5 it
            // selects 5 to 6 and clears that.
            if (nStart == nEnd)
                SetSel(nStart, nStart + 1);
            SendMessage(WM_CLEAR);
            return TRUE;
        }
        if (nKey == VK_TAB)
            return TRUE;
        if (nKey == 'I' && bCtrl)
            return TRUE; // no italics
    }
    // Ctrl and the wheel would zoom the rich edit itself, and its text would no longer match the
    // zoom of the map.
    if (pMsg->message == WM_MOUSEWHEEL && bCtrl)
        return TRUE;
    if (pMsg->message != WM_KEYDOWN)
        return CRichEditCtrl::PreTranslateMessage(pMsg);
    if (nKey == VK_F3 && !bCtrl) {
        Report(VK_F3);
        EndEdit();
        return TRUE;
    }
    // Enter with Ctrl or Shift does not finish the edit; unless a key test above took it, it goes
    // on to the base class.
    if (nKey == VK_RETURN && !bCtrl && !bShift) {
        Report(VK_RETURN);
        EndEdit();
        return TRUE;
    }
    if (nKey == VK_ESCAPE) {
        CWnd* pNotify = m_pNotifyWnd;
        Report(VK_ESCAPE);
        EndEdit();
        // The target also gets the Escape key itself, queued behind the report, so it learns of
        // the cancelled edit first.
        if (pNotify && pNotify->GetSafeHwnd())
            pNotify->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return TRUE;
    }
    return CRichEditCtrl::PreTranslateMessage(pMsg);
}

void CEditPopup::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CRichEditCtrl::OnChar(nChar, nRepCnt, nFlags);
    if (nChar == ' ')
        SendMessage(EM_REQUESTRESIZE); // the width follows word by word
}

// The base class handles every click first. One outside the client area, which reaches the editor
// through the capture, then ends the edit and is passed on to the window beneath it.
void CEditPopup::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRichEditCtrl::OnLButtonDown(nFlags, point);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        return;
    CWnd* pNotify = m_pNotifyWnd;
    // Comes before WindowFromPoint: once the editor and frame are hidden, the search finds what
    // was beneath them.
    EndEdit();
    CPoint screen = point;
    ClientToScreen(&screen);
    const HWND hUnder = ::WindowFromPoint(screen);
    if (pNotify && pNotify->GetSafeHwnd()) {
        CPoint at = screen;
        pNotify->ScreenToClient(&at);
        pNotify->PostMessage(m_nNotifyMessage, WM_LBUTTONDOWN, MAKELPARAM(at.x, at.y));
        if (hUnder == pNotify->GetSafeHwnd()) {
            // The click still selects what lies under it.
            pNotify->PostMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(at.x, at.y));
            return;
        }
    }
    // Another window gets both press and release, so a button there sees a whole click. The
    // release is sent without MK_LBUTTON, as the button is then up.
    if (hUnder && hUnder != GetSafeHwnd()) {
        CPoint at = screen;
        ::ScreenToClient(hUnder, &at);
        ::PostMessage(hUnder, WM_LBUTTONDOWN, nFlags, MAKELPARAM(at.x, at.y));
        ::PostMessage(hUnder, WM_LBUTTONUP, nFlags & ~MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
}

void CEditPopup::OnRButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        CRichEditCtrl::OnRButtonDown(nFlags, point);
        return;
    }
    // A right click outside counts as Enter for the owner.
    Report(VK_RETURN);
    EndEdit();
}

void CEditPopup::OnTimer(UINT_PTR nIDEvent)
{
    // Another window may have taken the capture since the last tick, so it is taken again as long
    // as the editor is visible and not paused.
    if (nIDEvent == kCaptureTimer && m_bEditing && !m_bPaused && IsWindowVisible())
        SetCapture();
    CRichEditCtrl::OnTimer(nIDEvent);
}

void CEditPopup::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CRichEditCtrl::OnShowWindow(bShow, nStatus);
    if (bShow) {
        // Selects the whole text, including the single space that stands for an empty one, so that
        // typing replaces it.
        SetSel(0, -1);
        if (!m_bPaused)
            SetCapture();
    } else {
        KillTimer(kCaptureTimer);
        if (::GetCapture() == GetSafeHwnd())
            ::ReleaseCapture();
    }
}

void CEditPopup::KeepCaretInView(bool bCaretOnly)
{
    CWnd* pFrame = GetParent();
    auto* pView = pFrame ? dynamic_cast<CMindMapView*>(pFrame->GetParent()) : nullptr;
    if (!pView)
        return;
    CRect mine;
    GetWindowRect(&mine);
    CRect view;
    pView->GetWindowRect(&view);
    CRect show = mine;
    CRect overlap;
    // An editor that is partly visible may be larger than the view, so only a 20 by 20 pixel
    // square round the caret is brought in: a caret at (300, 200) gives (290, 190) to (310, 210).
    // An editor wholly out of view is shown by its full rectangle, unless bCaretOnly is set.
    if (bCaretOnly || overlap.IntersectRect(&mine, &view)) {
        CPoint caret;
        // Without a caret position, the middle of the right edge stands in for it.
        if (!::GetCaretPos(&caret)) {
            CRect client;
            GetClientRect(&client);
            caret = CPoint(client.right, client.top + client.Height() / 2);
        }
        ClientToScreen(&caret);
        show.SetRect(caret.x - 10, caret.y - 10, caret.x + 10, caret.y + 10);
    }
    pView->ScreenToClient(&show);
    pView->ScrollRectIntoView(show);
}

void CEditPopup::OnSize(UINT nType, int cx, int cy)
{
    CRichEditCtrl::OnSize(nType, cx, cy);
    // 10 by 10 is the size passed to Create, before the text has been fitted, so it must not
    // scroll the map.
    if (m_bEditing && !(cx == 10 && cy == 10))
        KeepCaretInView(false);
}
