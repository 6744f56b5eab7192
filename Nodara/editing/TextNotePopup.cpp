/*
 * Shows a comment in a child window with a title strip, either painted by the popup itself or held
 * in an edit control for typing. Show places the window at once or lets a timer grow it out of the
 * anchor, and BeginEdit then fills and shows the edit; Hide runs the same steps backwards.
 * m_strText holds the comment between edits, and Hide and OnEndEdit copy the typed text back into
 * it. The owner learns of the end of an edit through a simulated click. m_bAnimating holds back
 * layout, editing and most mouse handling while the window changes size.
 */
#include "editing/TextNotePopup.h"

#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/State.h"

#include <Speller/TvSe.h>
#include <winext/MsgHook.h>

#include <gdiplus.h>

#include <algorithm>

namespace {

Gdiplus::Color TextNotePopupColor(DWORD argb)
{
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

CStringW TextNotePopupWide(const CString& text)
{
    return CStringW(text);
}

/// Line ends as the edit control keeps them.
CString TextNotePopupCrLf(CString text)
{
    // Expects bare line feeds: "a\nb" becomes "a\r\nb", whereas a "\r\n" already in the text would
    // get a second carriage return.
    text.Replace("\n", "\r\n");
    return text;
}

/// The edit's text with the comment's line ends. An edit nobody typed into gives the text back
/// as it was shown: the control may have read a lone carriage return as a line break.
CString TextNotePopupEditText(CEdit& edit, const CString& shown)
{
    // BeginEdit clears the flag after filling the edit, so a set flag means the user changed
    // something.
    if (!edit.GetModify())
        return shown;
    CString text;
    edit.GetWindowText(text);
    text.Replace("\r\n", "\n");
    return text;
}

// Only one end of edit runs at a time: the owning state's handling of the simulated clicks
// may end the edit again.
bool g_bTextNotePopupEnding = false;

} // namespace

BEGIN_MESSAGE_MAP(CTextNotePopup, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_END_EDIT, OnEndEdit)
END_MESSAGE_MAP()

CTextNotePopup::CTextNotePopup()
    : m_titleFont("Verdana", 8, 1)
    , m_textFont("Verdana", 8, 0)
{}

// The window is destroyed here, while the members its message handlers use still exist.
CTextNotePopup::~CTextNotePopup()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Both pointers are kept but not owned, and either may be null. The window starts hidden at a
// placeholder size; Show gives it its place.
BOOL CTextNotePopup::Create(CWnd* pParentView, CMsgHook* pOwner)
{
    m_pParentView = pParentView;
    m_pOwner = pOwner;
    // The title strip and its close box stand at the right edge: a new size paints it all anew.
    const CString windowClass = AfxRegisterWndClass(
        CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::Create(windowClass, "", WS_CHILD | WS_BORDER | WS_THICKFRAME, CRect(0, 0, 10, 10),
                        pParentView, ID_POPUP);
}

int CTextNotePopup::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The edit is created without WS_VISIBLE, because the popup paints the text itself until
    // BeginEdit shows the control.
    if (!m_edit.GetSafeHwnd()) {
        m_edit.Create(WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL
                          | ES_WANTRETURN,
                      CRect(0, 0, 10, 10), this, 1);
        // Built from the font the popup paints with, so the text keeps its look when editing
        // starts. It is a member because the edit uses the font handle without copying it and
        // needs it for as long as it lives.
        if (!m_editFont.GetSafeHandle()) {
            CClientDC dc(this);
            LOGFONTA logFont = m_textFont.GetLogFont(dc.GetSafeHdc());
            m_editFont.CreateFontIndirect(&logFont);
        }
        m_edit.SetFont(&m_editFont);
        m_edit.SetBackgroundColor(m_bodyColor);
        m_edit.SetMargins(3, 0);
    }
    return 0;
}

CRect CTextNotePopup::StepRect(CPoint anchor, CPoint offset, int nWidth, int nHeight, int nStep,
                               int nSteps)
{
    // The offset and the size grow by the same fraction. From anchor (100, 50) with offset (40,
    // -20) and size 200 x 100, step 5 of 10 gives left 120, top 40, right 220 and bottom 90. With
    // no steps the result is the final rectangle.
    const double f = nSteps > 0 ? static_cast<double>(nStep) / nSteps : 1.0;
    const int left = anchor.x + static_cast<int>(f * offset.x);
    const int top = anchor.y + static_cast<int>(f * offset.y);
    return CRect(left, top, left + static_cast<int>(f * nWidth),
                 top + static_cast<int>(f * nHeight));
}

// Goes through screen coordinates; without a parent window the point stays in them.
CPoint CTextNotePopup::ToParent(CPoint point) const
{
    ClientToScreen(&point);
    if (m_pParentView && m_pParentView->GetSafeHwnd())
        m_pParentView->ScreenToClient(&point);
    return point;
}

void CTextNotePopup::Show(int x, int y, const CString& title, const CString& text, int dx, int dy,
                          bool bAnimate, int nOptions)
{
    if (!GetSafeHwnd())
        return;
    // Only the first line fits the strip. "Note\r\nmore" is cut to "Note\r", and the trim then
    // removes the carriage return.
    const int nLineEnd = title.Find('\n');
    m_strTitle = nLineEnd >= 0 ? title.Left(nLineEnd) : title;
    m_strTitle.TrimRight("\r");
    m_strText = text;
    // Anchor and offset are kept apart, in the parent's client coordinates: scrolling moves the
    // anchor, dragging changes the offset, and the animation runs from one to the sum of both.
    m_anchor = CPoint(x, y);
    m_offset = CPoint(dx, dy);
    ShowWindow(SW_HIDE);
    if (dx == 0 && dy == 0)
        bAnimate = false;
    // Remembered because Hide closes the popup in the same manner as it was opened.
    m_bAnimate = bAnimate;
    m_bVisible = true;
    m_bDeactivated = false;
    if (bAnimate) {
        m_nStep = 0;
        // Set before the move, so that OnGetMinMaxInfo permits the zero size and OnSize leaves the
        // edit alone. BeginEdit refuses to run in this state and has to wait for the last tick in
        // OnTimer.
        m_bAnimating = true;
        MoveWindow(x, y, 0, 0, FALSE);
        ShowWindow(SW_SHOW);
        SetTimer(TIMER_OPEN, m_nAnimationInterval, nullptr);
        return;
    }
    MoveWindow(x + dx, y + dy, m_nWidth, m_nHeight, FALSE);
    ShowWindow(SW_SHOW);
    Invalidate();
    BeginEdit((nOptions & kOptionEdit) != 0, (nOptions & kOptionCapture) != 0);
}

void CTextNotePopup::BeginEdit(bool bEdit, bool bCapture)
{
    if (m_bAnimating || !GetSafeHwnd())
        return;
    // A request to edit is dropped when editing is not allowed; the popup then only shows the
    // text, and the scrolling below still happens.
    m_bEditing = bEdit && m_bEditingAllowed;
    if (m_bEditing) {
        LayOutEdit();
        m_edit.SetWindowText(TextNotePopupCrLf(m_strText));
        // Cleared after the text is set, since TextNotePopupEditText relies on the flag to tell
        // typing from filling.
        m_edit.SetModify(FALSE);
        m_edit.ShowWindow(SW_SHOW);
        m_edit.SetFocus();
        if (bCapture)
            m_edit.SetCapture();
        // An owner that is also a spelling engine checks the edit in the background. It is tied to
        // the manager state's engine when there is one, and the comparison keeps it from becoming
        // its own master.
        if (auto* pSpelling = dynamic_cast<CTvSe*>(m_pOwner)) {
            auto* pState = dynamic_cast<CState*>(m_pOwner);
            auto* pMaster =
                pState ? dynamic_cast<CTvSe*>(pState->LookupState("CStateSpellCheckManager"))
                       : nullptr;
            if (pMaster && pMaster != pSpelling)
                pSpelling->SetMasterSpellEngine(pMaster);
            pSpelling->BackgroundCheckCtrl(m_edit.GetSafeHwnd());
        }
        // The caret goes to the end, where a comment is most often added to.
        const int nLength = m_edit.GetWindowTextLength();
        m_edit.SetSel(nLength, nLength);
        Invalidate();
    }
    if (auto* pView = dynamic_cast<CMindMapView*>(m_pParentView)) {
        CRect rect;
        GetWindowRect(&rect);
        pView->ScreenToClient(&rect);
        // The return value is how far the view scrolled. After 30 pixels down, an anchor at y =
        // 200 belongs at 170, and the popup is moved by the same amount.
        const CSize scrolled = pView->ScrollRectIntoView(rect);
        if (scrolled.cx || scrolled.cy) {
            // The popup stays beside its node.
            m_anchor -= CPoint(scrolled.cx, scrolled.cy);
            MoveWindow(m_anchor.x + m_offset.x, m_anchor.y + m_offset.y, rect.Width(),
                       rect.Height());
        }
    }
}

void CTextNotePopup::Hide()
{
    if (!GetSafeHwnd())
        return;
    // Either animation may still be running; a tick left over from opening would make the popup
    // grow again.
    KillTimer(TIMER_OPEN);
    KillTimer(TIMER_CLOSE);
    if (m_bDragging && ::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    m_bDragging = false;
    m_bVisible = false;
    // Must come before the edit is hidden, because its visibility decides whether there is text to
    // take back. After Escape the edit is hidden already and OnEndEdit has stored the text.
    if (m_edit.GetSafeHwnd() && m_edit.IsWindowVisible()) {
        m_strText = TextNotePopupEditText(m_edit, m_strText);
        if (::GetCapture() == m_edit.GetSafeHwnd())
            ::ReleaseCapture();
    }
    if (m_edit.GetSafeHwnd())
        m_edit.ShowWindow(SW_HIDE);
    m_bEditing = false;
    // The closing animation starts at full size, and the window stays visible until OnTimer has
    // counted down to zero.
    if (m_bAnimate) {
        m_nStep = m_nAnimationSteps;
        m_bAnimating = true;
        SetTimer(TIMER_CLOSE, m_nAnimationInterval, nullptr);
        return;
    }
    ShowWindow(SW_HIDE);
    m_bCloseHover = false;
    m_bClosedByOutsideClick = false;
}

// Reached by a direct call from the edit on Escape or by the posted message; the parameters are
// ignored. A nested call returns at once without touching the text.
LRESULT CTextNotePopup::OnEndEdit(WPARAM, LPARAM)
{
    if (g_bTextNotePopupEnding)
        return 1;
    g_bTextNotePopupEnding = true;
    // The text is stored before the owner is clicked, so that the owner's handlers find the new
    // comment in the popup.
    if (m_edit.GetSafeHwnd() && m_bEditing)
        m_strText = TextNotePopupEditText(m_edit, m_strText);
    m_bEditing = false;
    if (m_pOwner) {
        ClickOwner();
        // The clicks may already have ended the state, so it is deactivated only if still active.
        // Popup and owner must both survive the clicks, as their members are used afterwards.
        if (auto* pState = dynamic_cast<CState*>(m_pOwner))
            if (pState->IsActive())
                pState->Activate(false);
    }
    g_bTextNotePopupEnding = false;
    return 1;
}

void CTextNotePopup::ClickOwner()
{
    if (!m_pOwner)
        return;
    // Set for just these two calls, which marks the press and release as simulated.
    m_bClosing = true;
    CPoint origin(0, 0);
    m_pOwner->LButtonDown(MK_LBUTTON, origin);
    // The release gets the origin again, whatever the press did with its point.
    origin = CPoint(0, 0);
    m_pOwner->LButtonUp(0, origin);
    m_bClosing = false;
}

void CTextNotePopup::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A box of 6 x 6 pixels near the right edge: a width of 200 puts it at (190, 3) to (196, 9).
    // It is needed at each animation step too, whereas the edit waits for the final size.
    m_closeBox = CRect(cx - 10, 3, cx - 4, 9);
    if (!m_bAnimating)
        LayOutEdit();
}

void CTextNotePopup::LayOutEdit()
{
    if (!m_edit.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // The edit starts one pixel below the strip, leaving the dividing line visible. A popup lower
    // than the strip gives the edit a height of 0, not a negative one.
    m_edit.MoveWindow(0, kTitleHeight + 1, client.Width(),
                      std::max(0, client.Height() - kTitleHeight - 1));
}

void CTextNotePopup::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // While editing, the edit control covers the body, so neither the background nor the text is
    // painted here.
    if (!m_bEditing) {
        Gdiplus::SolidBrush body(TextNotePopupColor(m_bodyColor));
        graphics.FillRectangle(&body, 0, kTitleHeight, w, std::max(0, h - kTitleHeight));
    }
    Gdiplus::SolidBrush titleBrush(TextNotePopupColor(m_titleColor));
    graphics.FillRectangle(&titleBrush, 0, 0, w, kTitleHeight);
    Gdiplus::Pen line(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    graphics.DrawLine(&line, 0, kTitleHeight, w, kTitleHeight);
    Gdiplus::Pen cross(Gdiplus::Color(255, 0, 0, 0), m_bCloseHover ? 2.0f : 1.0f);
    graphics.DrawLine(&cross, m_closeBox.left, m_closeBox.top, m_closeBox.right, m_closeBox.bottom);
    graphics.DrawLine(&cross, m_closeBox.left, m_closeBox.bottom, m_closeBox.right, m_closeBox.top);
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    if (Gdiplus::Font* pTitleFont = m_titleFont.GetFont()) {
        Gdiplus::StringFormat format;
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        const CStringW title = TextNotePopupWide(m_strTitle);
        // The title ends 3 pixels before the close box: at a width of 200 the box starts at 190
        // and the text area runs from 2 to 187. A longer title gets an ellipsis.
        const Gdiplus::RectF box(2.0f, 3.0f, static_cast<Gdiplus::REAL>(m_closeBox.left - 5),
                                 19.0f);
        graphics.DrawString(title.GetString(), title.GetLength(), pTitleFont, box, &format, &black);
    }
    if (!m_bEditing) {
        if (Gdiplus::Font* pTextFont = m_textFont.GetFont()) {
            Gdiplus::StringFormat format;
            format.SetTrimming(Gdiplus::StringTrimmingWord);
            const CStringW text = TextNotePopupWide(m_strText);
            const Gdiplus::RectF box(2.0f, 22.0f, static_cast<Gdiplus::REAL>(w - 22),
                                     static_cast<Gdiplus::REAL>(h - 22));
            graphics.DrawString(text.GetString(), text.GetLength(), pTextFont, box, &format,
                                &black);
        }
    }
}

void CTextNotePopup::MoveToStep()
{
    // Serves both directions; OnTimer only counts m_nStep up or down.
    const CRect rect =
        StepRect(m_anchor, m_offset, m_nWidth, m_nHeight, m_nStep, m_nAnimationSteps);
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    // Growing repaints only the new strip: the title, close box and wrapped text of the last
    // step would stay behind in the rest.
    Invalidate(FALSE);
}

void CTextNotePopup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_OPEN) {
        // Show starts at step 0, so with 10 steps the first ten ticks draw steps 1 to 10 and the
        // eleventh ends the animation.
        ++m_nStep;
        if (m_nStep <= m_nAnimationSteps) {
            MoveToStep();
            return;
        }
        m_nStep = 0;
        KillTimer(TIMER_OPEN);
        // Must be cleared before BeginEdit, which returns at once during an animation.
        m_bAnimating = false;
        BeginEdit(m_bEditing, false);
        // OnSize skipped the layout at each step, and BeginEdit does it only when editing starts.
        LayOutEdit();
        return;
    }
    if (nIDEvent == TIMER_CLOSE) {
        // Drawn before counting down, so the first tick shows full size and the last one drawn is
        // step 1; the tick after that hides the window.
        if (m_nStep > 0) {
            MoveToStep();
            --m_nStep;
            return;
        }
        KillTimer(TIMER_CLOSE);
        ShowWindow(SW_HIDE);
        m_bAnimating = false;
        m_bCloseHover = false;
        m_bEditing = false;
        m_bClosedByOutsideClick = false;
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

CRect CTextNotePopup::CloseHitBox() const
{
    CRect box = m_closeBox;
    // Two more pixels on each side make the small cross easier to hit: 6 x 6 becomes 10 x 10.
    box.InflateRect(2, 2);
    return box;
}

void CTextNotePopup::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.y < kTitleHeight && !CloseHitBox().PtInRect(point) && !m_bAnimating) {
        m_bDragging = true;
        m_dragPoint = point;
        // Kept in screen coordinates, because client coordinates shift as the window moves under
        // the mouse.
        ClientToScreen(&m_dragPoint);
        SetCapture();
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CTextNotePopup::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // Only the distance since the last move counts: from (500, 300) to (512, 295) the popup
        // moves by (12, -5), and the new point becomes the base for the next move.
        const CPoint moved = screen - m_dragPoint;
        m_dragPoint = screen;
        CRect rect;
        GetWindowRect(&rect);
        // A child window is moved in its parent's client coordinates, not in screen ones.
        if (m_pParentView && m_pParentView->GetSafeHwnd())
            m_pParentView->ScreenToClient(&rect);
        rect.OffsetRect(moved);
        MoveWindow(&rect);
        // A later opening keeps the distance the user chose.
        m_offset += moved;
        return;
    }
    if (m_bAnimating)
        return;
    const bool bHover = CloseHitBox().PtInRect(point) != FALSE;
    // Repaints only the cross, and only when the mouse enters or leaves it.
    if (bHover != m_bCloseHover) {
        m_bCloseHover = bHover;
        CRect box = CloseHitBox();
        InvalidateRect(&box);
    }
    // The owner gets the move as if it had happened in the parent view, so the point is converted
    // first.
    if (m_pOwner) {
        CPoint inParent = ToParent(point);
        m_pOwner->MouseMove(nFlags, inParent);
    }
}

void CTextNotePopup::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The release that ends a drag must not count as a click, which could close the popup or start
    // an edit.
    if (m_bDragging) {
        m_bDragging = false;
        if (::GetCapture() == GetSafeHwnd())
            ::ReleaseCapture();
        return;
    }
    if (m_bAnimating)
        return;
    CRect client;
    GetClientRect(&client);
    if (CloseHitBox().PtInRect(point)) {
        // The close box only clicks the owner; the popup does not hide itself here.
        ClickOwner();
    } else if (!client.PtInRect(point)) {
        // Stored in the parent's coordinates before Hide runs, together with the flag that tells
        // why the popup closed.
        m_outsideClick = ToParent(point);
        m_bClosedByOutsideClick = true;
        Hide();
    } else if (!m_bEditing) {
        // A click on a comment that is only shown turns it into an edited one.
        BeginEdit(true, false);
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CTextNotePopup::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CString text;
    text.LoadString(IDS_STATE_DELETE);
    menu.AppendMenu(MF_STRING, ID_STATE_DELETE_COMMENT, text);
    CWnd* pOwner = AfxGetMainWnd();
    // The chosen command goes to the main window, or to the popup when there is none.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pOwner ? pOwner : this);
}

void CTextNotePopup::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // Only an edited comment can be resized.
    if (m_bEditing)
        CWnd::OnNcLButtonDown(nHitTest, point);
}

void CTextNotePopup::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // Moves and releases on the frame follow the same condition as the press, so a comment only
    // shown gets no sizing at all.
    if (m_bEditing)
        CWnd::OnNcMouseMove(nHitTest, point);
}

void CTextNotePopup::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (m_bEditing)
        CWnd::OnNcLButtonUp(nHitTest, point);
}

BOOL CTextNotePopup::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The frame shows no sizing cursor while it cannot be dragged. TRUE ends the handling, so the
    // arrow is not replaced.
    if (!m_bEditing && nHitTest != HTCLIENT) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CTextNotePopup::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    // The base call comes first so that the limit set below is not overwritten; once the animation
    // is over, the usual least size applies again.
    CWnd::OnGetMinMaxInfo(pInfo);
    // A sizing frame has a least size; growing out of the anchor starts below it.
    if (m_bAnimating && pInfo)
        pInfo->ptMinTrackSize = POINT{0, 0};
}
