/*
 * Runs a docking toolbar that paints its own buttons with GDI+ and can hold child controls,
 * animate button icons and let buttons be dragged out. The native control keeps the buttons, their
 * states and the image list, and OnPaint reads them afresh on each pass. A hosted control is tied
 * to a separator by its id, through which LayoutControls finds it again. Animations are keyed by
 * command, which is also the timer id: SetAnimationImageList must come before AnimateButton, and
 * OnTimer then writes each frame into the image list for OnPaint to draw.
 */
#include "ToolbarEx.h"

#include "TBDropSource.h"

#include <Tools/Color.h>

#include <afxole.h>
#include <afxpriv.h>

#include <cstdio>
#include <cstring>

BEGIN_MESSAGE_MAP(CToolbarEx, CToolBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_TIMER()
ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, OnDropDown)
ON_NOTIFY_REFLECT_EX(TBN_DRAGOUT, OnDragOut)
END_MESSAGE_MAP()

namespace {

constexpr int kArrowPart = 14; // the split part of a drop-down button
constexpr int kImageSize = 16;
constexpr const char* kDragFormatName = "Nodara Toolbar Button";

Gdiplus::Color White()
{
    return Gdiplus::Color(255, 255, 255, 255);
}

void Line(Gdiplus::Graphics& g, Gdiplus::Color color, int x0, int y0, int x1, int y1)
{
    Gdiplus::Pen pen(color);
    g.DrawLine(&pen, x0, y0, x1, y1);
}

/// A one-pixel frame around (l, t)-(r, b): first colour top and left, second right and bottom.
void Frame(Gdiplus::Graphics& g, int l, int t, int r, int b, Gdiplus::Color topLeft,
           Gdiplus::Color bottomRight)
{
    Line(g, topLeft, l, t, r, t);
    Line(g, topLeft, l, t, l, b);
    Line(g, bottomRight, r, t, r, b);
    Line(g, bottomRight, l, b, r, b);
}

} // namespace

CToolbarEx::CToolbarEx()
{
    // Grey from the mean of the three channels, and alpha at 30 %.
    const Gdiplus::REAL k = 0.33f;
    // Each row tells what one input channel adds to the outputs, so every output colour is 0.33
    // times the sum of the three. The colour (200, 100, 0) becomes 99 in all three channels.
    Gdiplus::ColorMatrix grey = {
        {{k, k, k, 0, 0}, {k, k, k, 0, 0}, {k, k, k, 0, 0}, {0, 0, 0, 0.3f, 0}, {0, 0, 0, 0, 1}}};
    m_disabledLook.SetColorMatrix(&grey);
}

// The saved icons belong to the animations and are freed here. Timers can only be stopped while
// the window still exists, hence the check.
CToolbarEx::~CToolbarEx()
{
    for (auto& [command, animation] : m_animations) {
        if (m_hWnd)
            KillTimer(command);
        if (animation.savedIcon)
            ::DestroyIcon(animation.savedIcon);
    }
}

// Creates the window, then loads the buttons; an id of 0 means that the resource id also serves as
// the window id. The resource id is stored only when both steps have worked.
bool CToolbarEx::Create(CWnd* pParent, CString title, UINT resourceId, UINT id)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM
                        | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_FIXED;
    if (!CreateEx(pParent, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, style, CRect(1, 2, 1, 1),
                  id ? id : resourceId)
        || !LoadToolBar(resourceId))
        return false;
    SetWindowText(title);
    // Any title but "test" makes the bar dockable, and then only at the top.
    if (title != "test")
        EnableDocking(CBRS_ALIGN_TOP);
    m_nResourceId = resourceId;
    return true;
}

BOOL CToolbarEx::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CToolBar::Create(pParentWnd, dwStyle, nID);
}

bool CToolbarEx::LoadToolBar(UINT resource)
{
    if (!CToolBar::LoadToolBar(resource))
        return false;
    SetBorders(1, 2, 1, 1);
    // The style is added to those already set, so none is lost. It gives drop-down buttons a
    // separate arrow part, whose click arrives as TBN_DROPDOWN.
    GetToolBarCtrl().SetExtendedStyle(GetToolBarCtrl().GetExtendedStyle()
                                      | TBSTYLE_EX_DRAWDDARROWS);
    return true;
}

// Reserves room for the control with a separator of the same width and places the control over it.
// The control should be a child of this bar with a nonzero id: LayoutControls looks it up by that
// id, and OnPaint takes a separator with id 0 for a plain one. An index out of range appends.
bool CToolbarEx::InsertControl(int index, CWnd& control, UINT)
{
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int count = ctrl.GetButtonCount();
    if (index < 0 || index > count)
        index = count;
    CRect window;
    control.GetWindowRect(&window);
    TBBUTTON button{};
    // For a separator, iBitmap holds its width in pixels, not an image index.
    button.iBitmap = window.Width();
    button.idCommand = control.GetDlgCtrlID();
    button.fsStyle = TBSTYLE_SEP;
    button.iString = -1;
    if (!ctrl.InsertButton(index, &button))
        return false;
    m_nCount = ctrl.GetButtonCount();
    CRect item;
    ctrl.GetItemRect(index, &item);
    control.SetWindowPos(nullptr, item.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Later changes can shift the item, so the next paint places the controls again before
    // drawing.
    m_bDelayedLayout = true;
    Invalidate();
    return true;
}

void CToolbarEx::InsertSeperator(int index)
{
    TBBUTTON button{};
    button.fsStyle = TBSTYLE_SEP;
    button.iString = -1;
    GetToolBarCtrl().InsertButton(index, &button);
    m_nCount = GetToolBarCtrl().GetButtonCount();
}

bool CToolbarEx::DeleteButton(int index)
{
    const bool deleted = GetToolBarCtrl().DeleteButton(index) != FALSE;
    // Read back from the control rather than lowered by one, so the count is right even when the
    // deletion fails.
    m_nCount = GetToolBarCtrl().GetButtonCount();
    return deleted;
}

// Null without a window or without an image list; callers check for it before they use the result.
HIMAGELIST CToolbarEx::Images() const
{
    return m_hWnd ? reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TB_GETIMAGELIST, 0, 0))
                  : nullptr;
}

// Overwrites the button's slot in the image list, so any button that uses the same image index
// changes too. The list copies the picture and the caller keeps the icon. An unknown command
// changes nothing.
void CToolbarEx::ReplaceIcon(UINT command, HICON& icon)
{
    const int index = CommandToIndex(command);
    TBBUTTON button{};
    if (index < 0 || !GetButton(index, &button) || !Images())
        return;
    ImageList_ReplaceIcon(Images(), button.iBitmap, icon);
    CRect rc;
    GetItemRect(index, &rc);
    InvalidateRect(&rc);
}

// Registers the frames for a command and takes ownership of the list. An earlier entry is taken
// down first: its timer is stopped and its saved icon freed before the entry is erased. The period
// is in milliseconds, as SetTimer expects.
void CToolbarEx::SetAnimationImageList(UINT command, CImageList* frames, UINT period)
{
    if (auto it = m_animations.find(command); it != m_animations.end()) {
        if (m_hWnd && it->second.running)
            KillTimer(command);
        if (it->second.savedIcon)
            ::DestroyIcon(it->second.savedIcon);
        m_animations.erase(it);
    }
    Animation& animation = m_animations[command];
    animation.frames.reset(frames);
    animation.period = period;
    animation.button = CommandToIndex(command);
    TBBUTTON button{};
    // A copy of the button's picture, taken now because the first frame will overwrite it in the
    // image list. AnimateButton puts it back on stopping.
    if (animation.button >= 0 && GetButton(animation.button, &button) && Images())
        animation.savedIcon = ImageList_GetIcon(Images(), button.iBitmap, ILD_NORMAL);
}

// Starts or stops the frames of a command registered before; false means there is no such entry.
// Starting again while running only restarts the timer, since the id is the same. The frame number
// is kept over a stop, so the animation goes on where it left off.
bool CToolbarEx::AnimateButton(UINT command, bool start)
{
    auto it = m_animations.find(command);
    if (it == m_animations.end())
        return false;
    Animation& animation = it->second;
    if (start) {
        SetTimer(command, animation.period, nullptr);
        animation.running = true;
        return true;
    }
    KillTimer(command);
    animation.running = false;
    if (animation.savedIcon) {
        // The image list takes a copy, so the saved icon stays here for the next stop.
        HICON icon = animation.savedIcon;
        ReplaceIcon(command, icon);
    }
    return true;
}

int CToolbarEx::GetAnimationFrame(UINT command) const
{
    auto it = m_animations.find(command);
    return it == m_animations.end() ? -1 : it->second.frame;
}

void CToolbarEx::OnTimer(UINT_PTR nIDEvent)
{
    auto it = m_animations.find(static_cast<UINT>(nIDEvent));
    // Timers that are not animations go to the base class, which runs timers of its own.
    if (it == m_animations.end() || !it->second.frames) {
        CToolBar::OnTimer(nIDEvent);
        return;
    }
    Animation& animation = it->second;
    const int count = animation.frames->GetImageCount();
    // Also keeps the modulo below from dividing by zero.
    if (count <= 0)
        return;
    // Wraps round: with four images, frame 3 is followed by 0.
    animation.frame = (animation.frame + 1) % count;
    // The button as it stands now: its own image and rectangle, whatever lies before it.
    const int index = CommandToIndex(it->first);
    TBBUTTON button{};
    if (index < 0 || !GetButton(index, &button) || !Images())
        return;
    // ExtractIcon makes a new icon each time. The image list copies it, so it has to be destroyed
    // on every tick or handles would pile up.
    HICON icon = animation.frames->ExtractIcon(animation.frame);
    ImageList_ReplaceIcon(Images(), button.iBitmap, icon);
    ::DestroyIcon(icon);
    CRect rc;
    GetItemRect(index, &rc);
    // Paints at once instead of waiting for the next WM_PAINT, which comes only when the queue is
    // otherwise empty.
    RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Registered on the first call and kept. Windows gives the same number for the same name in every
// process of the session, so a drop target can ask for the format by name.
CLIPFORMAT CToolbarEx::GetButtonDragFormat()
{
    static const auto format = static_cast<CLIPFORMAT>(::RegisterClipboardFormat(kDragFormatName));
    return format;
}

// Offers the command as text in the bar's own clipboard format and returns when the drag is over.
// True means that a target took it as a copy; a cancelled drag gives false.
bool CToolbarEx::DragButton(UINT command)
{
    if (command == static_cast<UINT>(-1))
        return false;
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "DRAGBUTTON = %d", static_cast<int>(command));
    // One byte more than the length, for the closing zero: "DRAGBUTTON = 32771" has 18 characters
    // and takes 19 bytes. The longest int still fits the 32-byte buffer.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE, static_cast<SIZE_T>(length) + 1);
    if (!hGlobal)
        return false;
    std::memcpy(::GlobalLock(hGlobal), text, static_cast<size_t>(length) + 1);
    ::GlobalUnlock(hGlobal);
    COleDataSource source;
    // The data source owns the memory from here on and frees it, so there is no GlobalFree.
    source.CacheGlobalData(GetButtonDragFormat(), hGlobal);
    CTBDropSource dropSource;
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY, nullptr, &dropSource);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return effect == DROPEFFECT_COPY;
}

BOOL CToolbarEx::OnDragOut(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // FALSE passes the notification on to the parent, as if this class had no handler.
    if (!m_bDragEnabled)
        return FALSE;
    DragButton(static_cast<UINT>(reinterpret_cast<NMTOOLBAR*>(pNMHDR)->iItem));
    return TRUE;
}

BOOL CToolbarEx::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = TBDDRET_DEFAULT;
    // The arrow's command is the button's negated, as the frame's handlers know it.
    auto* pDockBar = dynamic_cast<CDockBar*>(GetParent());
    if (!pDockBar)
        return TRUE;
    // The negated command modulo 65536: button 32771 sends command 32765. A menu handler for the
    // arrow has to be mapped to that number.
    const auto command = static_cast<WORD>(65536 - reinterpret_cast<NMTOOLBAR*>(pNMHDR)->iItem);
    // Answered or not, the button shows pressed while the arrow's menu is open: that is the
    // control's default.
    pDockBar->SendMessage(WM_COMMAND, command, 0);
    return TRUE;
}

// Draws a triangle pointing down, with its top left corner at the given point: rows of 7, 5 and 3
// pixels, then the tip in the middle column.
void CToolbarEx::DrawArrow(Gdiplus::Graphics* graphics, Gdiplus::Point at, Gdiplus::Color color)
{
    const int x = at.X, y = at.Y;
    Line(*graphics, color, x, y, x + 6, y);
    Line(*graphics, color, x + 1, y + 1, x + 5, y + 1);
    Line(*graphics, color, x + 2, y + 2, x + 4, y + 2);
    Line(*graphics, color, x + 3, y + 2, x + 3, y + 3);
}

// Moves each hosted control to the left edge of the separator that stands for it. Plain separators
// have id 0 and are passed over.
void CToolbarEx::LayoutControls()
{
    m_bDelayedLayout = false;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        TBBUTTON button{};
        ctrl.GetButton(i, &button);
        if (!(button.fsStyle & TBSTYLE_SEP) || !button.idCommand)
            continue;
        if (CWnd* pControl = GetDlgItem(button.idCommand)) {
            CRect item;
            ctrl.GetItemRect(i, &item);
            pControl->SetWindowPos(nullptr, item.left, 0, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The frame's layout is put off to idle time, because this runs from within OnPaint.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

// Draws the whole bar from the control's current data: background, then for each visible button
// its highlight, frame, arrow and icon. Separators are drawn as lines, or left alone where a
// control sits on them.
void CToolbarEx::OnPaint()
{
    if (m_bDelayedLayout)
        LayoutControls();
    CPaintDC dc(this);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    const CRect update(dc.m_ps.rcPaint);
    Gdiplus::SolidBrush face(CColor::Get3DFaceColor());
    g.FillRectangle(&face, update.left, update.top, update.Width(), update.Height());

    CRect client;
    GetClientRect(&client);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int hot = ctrl.GetHotItem();
    CPoint pointer;
    ::GetCursorPos(&pointer);
    ScreenToClient(&pointer);
    // A negative result means that the high bit is set, that is, the key is down.
    const bool buttonDown = ::GetKeyState(VK_LBUTTON) < 0;
    const Gdiplus::Color shadow = CColor::GetShadowColor();
    const Gdiplus::Color highlight = CColor::GetHighLightColor();
    const Gdiplus::Color highlightBack = CColor::GetHighLightBGColor();
    HIMAGELIST images = Images();

    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        TBBUTTON button{};
        ctrl.GetButton(i, &button);
        if (button.fsState & TBSTATE_HIDDEN)
            continue;
        CRect rc;
        ctrl.GetItemRect(i, &rc);
        const int L = rc.left, T = rc.top, B = rc.bottom;
        int R = rc.right;
        const bool separator = (button.fsStyle & TBSTYLE_SEP) != 0;
        const bool dropDown = (button.fsStyle & TBSTYLE_DROPDOWN) != 0;
        const bool checked = (button.fsState & TBSTATE_CHECKED) != 0;
        const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
        const bool isHot = i == hot;
        bool pressed = false;

        if (!separator) {
            if (isHot) {
                Gdiplus::SolidBrush back(highlightBack);
                g.FillRectangle(&back, L, T, R - L, B - T);
            }
            if (button.fsState & TBSTATE_INDETERMINATE) {
                // A button in the indeterminate state gets a faint fill, alpha 75 of 255, or the
                // full colour if it is checked as well. It gets no frame.
                Gdiplus::SolidBrush back(CColor::SetAlpha(highlightBack, checked ? 255 : 75));
                g.FillRectangle(&back, L, T, R - L, B - T);
            } else if (isHot || checked) {
                pressed = buttonDown && rc.PtInRect(pointer);
                bool arrowPressed = false;
                if (dropDown && pressed) {
                    // A press on the arrow part is the arrow's, not the button's.
                    if (pointer.x > rc.right - 13) {
                        pressed = false;
                        arrowPressed = true;
                    } else {
                        // With the right edge at 100, a pointer beyond 87 is on the arrow and the
                        // button stays raised. Otherwise the frame ends at 86, just where the
                        // 14-pixel arrow part begins.
                        R = rc.right - 13;
                    }
                }
                const bool sunken = checked || pressed;
                // Light at the top left and dark at the bottom right looks raised; swapping the
                // two looks sunken.
                Frame(g, L, T, R - 1, B - 1, sunken ? shadow : White(), sunken ? White() : shadow);
                if (dropDown) {
                    const int x = rc.right - kArrowPart;
                    if (pressed) {
                        Gdiplus::SolidBrush back(highlightBack);
                        g.FillRectangle(&back, x, T, kArrowPart - 1, B - T - 1);
                        Gdiplus::Pen pen(highlight);
                        g.DrawRectangle(&pen, x, T, kArrowPart - 1, B - T - 1);
                    } else {
                        Line(g, highlight, x, T, x, B - 1);
                    }
                }
                (void)arrowPressed;
            }
        }

        if (separator) {
            if (button.idCommand != 0)
                continue; // holds a control
            // A separator that ends a row is drawn as a horizontal double line across the bar, and
            // others as a vertical one in their middle. Between 40 and 48, the dark line is at 43
            // and the white one at 44.
            if (button.fsState & TBSTATE_WRAP) {
                Line(g, shadow, client.left + 2, B - 4, client.right - 2, B - 4);
                Line(g, White(), client.left + 1, B - 3, client.right - 1, B - 3);
            } else {
                const int x = (L + rc.right) / 2;
                Line(g, shadow, x - 1, T + 2, x - 1, B - 2);
                Line(g, White(), x, T + 2, x, B - 2);
            }
            continue;
        }

        // Measured from rc.right, since R may have been moved left for a pressed button.
        if (dropDown)
            DrawArrow(&g, Gdiplus::Point(rc.right - 11, (T + B) / 2 - 2),
                      enabled ? Gdiplus::Color(255, 0, 0, 0) : shadow);
        // The range check passes over buttons that have no picture in the list.
        if (images && button.iBitmap >= 0 && button.iBitmap < ImageList_GetImageCount(images)) {
            // A hot button's icon sits one pixel up and to the left, and drops back when pressed.
            const int d = isHot && !pressed ? 2 : 3;
            // Each call makes a new icon, which must be destroyed after drawing or every paint
            // would leak one.
            HICON icon = ImageList_GetIcon(images, button.iBitmap, ILD_NORMAL);
            if (icon) {
                Gdiplus::Bitmap picture(icon);
                g.DrawImage(&picture, Gdiplus::Rect(L + d, T + d, kImageSize, kImageSize), 0, 0,
                            kImageSize, kImageSize, Gdiplus::UnitPixel,
                            enabled ? nullptr : &m_disabledLook);
                ::DestroyIcon(icon);
            }
        }
    }
}

// TRUE tells Windows that the background is done, so it does no erasing of its own.
BOOL CToolbarEx::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// Paints the border area in window coordinates, with the origin at the window's top left corner;
// both rectangles are shifted to match.
void CToolbarEx::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    // Keeps the fill off the client area, which OnPaint draws.
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_bDrawBorders) {
        if (m_dwStyle & CBRS_BORDER_TOP)
            dc.FillSolidRect(0, 0, window.Width(), 1, shadow);
        if (m_dwStyle & CBRS_BORDER_LEFT)
            dc.FillSolidRect(0, 0, 1, window.Height(), shadow);
        if (m_dwStyle & CBRS_BORDER_BOTTOM) {
            // The bottom border is two lines: in a window 30 high, shadow at 28 and light at 29.
            dc.FillSolidRect(0, window.Height() - 2, window.Width(), 1, shadow);
            dc.FillSolidRect(0, window.Height() - 1, window.Width(), 1, light);
        }
        if (m_dwStyle & CBRS_BORDER_RIGHT)
            dc.FillSolidRect(window.Width() - 1, 0, 1, window.Height(), light);
    }
    // The gripper is for dragging a docked bar, so a floating one shows none. It lies outside the
    // client area, at 6 pixels before its left or top edge.
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) {
        // A raised bar along the side the buttons start from.
        if (IsHorz())
            dc.Draw3dRect(client.left - 6, client.top + 1, 3, client.Height() - 2, light, shadow);
        else
            dc.Draw3dRect(client.left + 1, client.top - 6, client.Width() - 2, 3, light, shadow);
    }
}

// CToolBar answers hit tests with "client" for its whole window, so a point on the gripper arrives
// here with a negative coordinate.
void CToolbarEx::OnMouseMove(UINT nFlags, CPoint point)
{
    if (point.x < 0 || point.y < 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    // Default passes the message with its original parameters straight to the native control,
    // bypassing the MFC base handlers.
    Default();
    (void)nFlags;
}

void CToolbarEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.x < 0 || point.y < 0) {
        // The gripper: the bar's docking drag.
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
        CToolBar::OnLButtonDown(nFlags, point);
        return;
    }
    // Clicks on the buttons go to the native control only, so they cannot start a docking drag.
    Default();
    (void)nFlags;
}

void CToolbarEx::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    // Nonclient messages carry screen coordinates. A copy is converted for the test, because the
    // base class expects the original point.
    CPoint client(point);
    ScreenToClient(&client);
    if (client.x < 0 || client.y < 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    CToolBar::OnNcMouseMove(nHitTest, point);
}

void CToolbarEx::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CPoint client(point);
    ScreenToClient(&client);
    // The same test as for moves, so the cursor keeps its shape when the button goes down.
    if (client.x < 0 || client.y < 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    CToolBar::OnNcLButtonDown(nHitTest, point);
}
