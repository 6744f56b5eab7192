// Window geometry: positions, sizes, visibility, z-order, the non-client area with its frame,
// caption and scroll bars, and coordinate mapping.

#include "../gdi/Gdi.h"
#include "../menu/MenuBar.h"
#include "WindowState.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <set>

namespace platform::internal {

namespace {

// Keeps the place, size, stacking and visibility of windows, and paints, hit-tests and tracks
// their non-client area. m_rect is in the parent's client coordinates for a child and in screen
// coordinates for a top-level window, while m_client is relative to the window's own corner.
// SetWindowPos is the central path: moving, showing, deferred positioning and scroll bar changes
// lead to it, and it turns a request into new rectangles, host updates, invalidation and messages.
// Painting, hit testing and tracking of scroll bars share BarRect and PartsOf, so a press finds
// the part that was drawn. Messages sent on the way may destroy the window, so IsWindow is asked
// again after many of them.
struct Insets
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Covers the frame and the caption but neither menu bar nor scroll bars. A frame of 4 and a
// caption of 18 give 4, 22, 4, 4.
Insets FrameInsets(DWORD style, DWORD exStyle)
{
    int f = FrameWidth(style, exStyle);
    Insets in{f, f, f, f};
    if (HasCaption(style))
        in.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    return in;
}

// A COLORREF holds red in its low byte, the reverse of Qt's packed colour, so the channels are
// passed one by one.
QColor SysColor(int index)
{
    DWORD c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

/// A one-pixel line along a row or a column, both ends included, in the pen's colour, less what
/// lies in `pOutside` when given: filled, as stroking a pen costs far more for the same pixels.
void Span(QPainter& p, int x1, int y1, int x2, int y2, const QRect* pOutside = nullptr)
{
    // The ends may come in either order. A QRect built from two points includes both of them.
    const QRect span(QPoint(std::min(x1, x2), std::min(y1, y2)),
                     QPoint(std::max(x1, x2), std::max(y1, y2)));
    const QColor color = p.pen().color();
    if (!pOutside || !span.intersects(*pOutside)) {
        p.fillRect(span, color);
        return;
    }
    // What remains is a set of rectangles: a row from 0 to 9 with 3 to 5 excluded is filled as 0
    // to 2 and 6 to 9.
    for (const QRect& piece : QRegion(span).subtracted(QRegion(*pOutside)))
        p.fillRect(piece, color);
}

// A one-pixel bevel around r. The top and left lines stop one pixel short, so the top right and
// bottom left corners take the bottomRight colour.
void Edge(QPainter& p, QRect r, int topLeft, int bottomRight, const QRect* pOutside = nullptr)
{
    p.setPen(SysColor(topLeft));
    Span(p, r.left(), r.top(), r.right() - 1, r.top(), pOutside);
    Span(p, r.left(), r.top(), r.left(), r.bottom() - 1, pOutside);
    p.setPen(SysColor(bottomRight));
    Span(p, r.left(), r.bottom(), r.right(), r.bottom(), pOutside);
    Span(p, r.right(), r.top(), r.right(), r.bottom(), pOutside);
}

// A button face with a bevel two pixels deep. The face is filled first because both rings are
// drawn over it.
void Raised(QPainter& p, QRect r)
{
    p.fillRect(r, SysColor(COLOR_BTNFACE));
    Edge(p, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Edge(p, r.adjusted(1, 1, -1, -1), COLOR_3DHILIGHT, COLOR_3DSHADOW);
}

// Draws a small triangle around the centre of r, seven pixels along its base and four deep. The
// pen is switched off so that an outline does not make it larger.
void Arrow(QPainter& p, QRect r, int dir, bool enabled)
{
    // dir: 0 up, 1 down, 2 left, 3 right
    p.setPen(Qt::NoPen);
    p.setBrush(SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    QPoint c = r.center();
    QPolygon tri;
    switch (dir) {
    case 0:
        tri << QPoint(c.x() - 3, c.y() + 1) << QPoint(c.x() + 3, c.y() + 1)
            << QPoint(c.x(), c.y() - 2);
        break;
    case 1:
        tri << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1)
            << QPoint(c.x(), c.y() + 2);
        break;
    case 2:
        tri << QPoint(c.x() + 1, c.y() - 3) << QPoint(c.x() + 1, c.y() + 3)
            << QPoint(c.x() - 2, c.y());
        break;
    default:
        tri << QPoint(c.x() - 1, c.y() - 3) << QPoint(c.x() - 1, c.y() + 3)
            << QPoint(c.x() + 2, c.y());
        break;
    }
    p.drawPolygon(tri);
    p.setBrush(Qt::NoBrush);
}

// The style bit decides, not the state in m_bars, which is kept even while the bar is hidden.
bool BarShown(const Wnd& w, int bar)
{
    return (w.m_style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

// The bar's rectangle in window coordinates.
QRect BarRect(const Wnd& w, int bar)
{
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    const RECT& c = w.m_client;
    // The bar starts where the client area ends, in the strip that WM_NCCALCSIZE took off. With a
    // client right edge of 200 and a width of 17 it covers columns 200 to 216.
    if (bar == SB_VERT)
        return QRect(c.right, c.top, cx, c.bottom - c.top);
    return QRect(c.left, c.bottom, c.right - c.left, cy);
}

// Pixel lengths along the bar's long side, computed afresh from the scroll state at each use.
struct BarParts
{
    int arrow = 0;     // length of each arrow button
    int thumbPos = 0;  // from the bar's start
    int thumbSize = 0; // 0: no thumb
    int length = 0;
};

// Turns range, page and position into pixels. For a bar 134 long and 17 thick with range 0 to 99,
// page 20 and position 40, the arrows take 17 each, the track is 100, the thumb 20, and it starts
// at 17 + 80 * 40 / 80 = 57.
BarParts PartsOf(const Wnd& w, int bar)
{
    const ScrollBar& sb = w.m_bars[bar];
    QRect r = BarRect(w, bar);
    BarParts parts;
    parts.length = bar == SB_VERT ? r.height() : r.width();
    const int thickness = bar == SB_VERT ? r.width() : r.height();
    // On a short bar the arrows share the length: 20 pixels give two arrows of 10 and no track.
    parts.arrow = std::min(thickness, parts.length / 2);
    const int track = parts.length - 2 * parts.arrow;
    const int range = sb.m_max - sb.m_min + 1;
    // Arrow and length are already set, so the arrows can still be painted and hit when there is
    // no thumb.
    if (track <= 0 || range <= 0 || (sb.m_disabled == ESB_DISABLE_BOTH))
        return parts;
    // The product is taken in 64 bits, as a large page times the track could overflow an int.
    // Without a page the thumb is square.
    int thumb =
        sb.m_page ? static_cast<int>(static_cast<long long>(track) * sb.m_page / range) : thickness;
    // The thumb keeps at least 8 pixels to grab. The inner min holds the bounds in order on a
    // track shorter than that.
    thumb = std::clamp(thumb, std::min(8, track), track);
    if (thumb >= track && sb.m_page)
        return parts; // everything is in view: no thumb
    // The number of steps between the first and the last position, in line with ClampPos: a range
    // of 100 with a page of 20 gives 80.
    const int span = range - std::max<int>(static_cast<int>(sb.m_page), 1);
    // During a drag the thumb follows the tracked position, while m_pos waits for the application
    // to set it.
    const int pos = (sb.m_tracking ? sb.m_trackPos : sb.m_pos) - sb.m_min;
    parts.thumbSize = thumb;
    parts.thumbPos =
        parts.arrow
        + (span > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * pos / span) : 0);
    return parts;
}

// Paints the track, both arrows and the thumb, if there is one, into the window's image.
void PaintBar(QPainter& p, const Wnd& w, int bar)
{
    QRect r = BarRect(w, bar);
    if (r.isEmpty())
        return;
    const ScrollBar& sb = w.m_bars[bar];
    BarParts parts = PartsOf(w, bar);
    // A bar lies outside the client area: clipped to the bar alone it draws the same pixels,
    // and filling clips faster against one rectangle than against the frame's outline.
    const QRect client(w.m_client.left, w.m_client.top, w.m_client.right - w.m_client.left,
                       w.m_client.bottom - w.m_client.top);
    const bool bOwnClip = !r.intersects(client);
    if (bOwnClip) {
        p.save();
        p.setClipRect(r, Qt::ReplaceClip);
    }
    p.fillRect(r, SysColor(COLOR_SCROLLBAR));
    const bool vert = bar == SB_VERT;
    QRect first = vert ? QRect(r.left(), r.top(), r.width(), parts.arrow)
                       : QRect(r.left(), r.top(), parts.arrow, r.height());
    // QRect's bottom and right name the last pixel inside, hence the added one: for rows 0 to 133
    // and an arrow of 17, the last arrow starts at 117.
    QRect last = vert ? QRect(r.left(), r.bottom() + 1 - parts.arrow, r.width(), parts.arrow)
                      : QRect(r.right() + 1 - parts.arrow, r.top(), parts.arrow, r.height());
    Raised(p, first);
    Raised(p, last);
    Arrow(p, first, vert ? 0 : 2, !(sb.m_disabled & ESB_DISABLE_LTUP));
    Arrow(p, last, vert ? 1 : 3, !(sb.m_disabled & ESB_DISABLE_RTDN));
    if (parts.thumbSize)
        Raised(p, vert ? QRect(r.left(), r.top() + parts.thumbPos, r.width(), parts.thumbSize)
                       : QRect(r.left() + parts.thumbPos, r.top(), parts.thumbSize, r.height()));
    if (bOwnClip)
        p.restore();
}

// The last valid position is the one that shows the final page: range 0 to 99 with page 20 ends at
// 80. The outer max keeps the bounds in order for a page larger than the range.
int ClampPos(const ScrollBar& sb, int pos)
{
    int maxPos = sb.m_max - std::max<int>(static_cast<int>(sb.m_page) - 1, 0);
    return std::clamp(pos, sb.m_min, std::max(sb.m_min, maxPos));
}

// With a page, the bar is needed when the content is longer than the page: 0 to 99 with page 100
// needs none. Without one, it is enough that there is more than one position.
bool BarNeeded(const ScrollBar& sb)
{
    if (sb.m_page)
        return sb.m_max - sb.m_min + 1 > static_cast<int>(sb.m_page);
    return sb.m_max > sb.m_min;
}

// Finds a window to activate in place of one that goes away: its owner if that is visible and
// enabled, else the first such top-level window of this thread. If there is none, the active
// window is set to null.
void ActivateOther(HWND leaving)
{
    Wnd* w = GetWnd(leaving);
    HWND next = nullptr;
    if (w && w->m_owner && IsWindowVisible(w->m_owner) && IsWindowEnabled(w->m_owner))
        next = w->m_owner;
    if (!next)
        for (Wnd* t : TopLevelWnds())
            if (t->m_hwnd != leaving && (t->m_style & WS_VISIBLE) && !(t->m_style & WS_DISABLED)
                && t->m_threadId == GetCurrentThreadId()) {
                next = t->m_hwnd;
                break;
            }
    SetActiveWindow(next);
}

} // namespace

// One width serves all four sides. The frame styles exclude one another in this order, while the
// client and static edges add to the result: a border of 1 with a client edge of 2 gives 3.
int FrameWidth(DWORD style, DWORD exStyle)
{
    int f = 0;
    if (style & WS_THICKFRAME)
        f = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        f = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        f += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        f += GetSystemMetrics(SM_CXBORDER);
    return f;
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a plain nonzero
// test would find a caption on a window with just a border.
bool HasCaption(DWORD style)
{
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The window's corner on the screen. It and ClientOrigin call each other up the chain of parents
// until a top-level window is reached. A child at 10, 20 in a client area that starts at 100, 150
// lies at 110, 170.
POINT WindowOrigin(const Wnd& w)
{
    if (w.IsChild() && w.m_parent) {
        POINT p = ClientOrigin(*w.m_parent);
        return {p.x + w.m_rect.left, p.y + w.m_rect.top};
    }
    return {w.m_rect.left, w.m_rect.top};
}

POINT ClientOrigin(const Wnd& w)
{
    POINT p = WindowOrigin(w);
    return {p.x + w.m_client.left, p.y + w.m_client.top};
}

// Asks the window procedure for the client area, so a window with a frame of its own can answer.
// The result is made relative to the window's corner and never has a negative size; m_client
// itself is left to the caller.
RECT ComputeClient(Wnd& w, const RECT& windowRect)
{
    RECT r = windowRect;
    SendMessageA(w.m_hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    RECT client{r.left - windowRect.left, r.top - windowRect.top, r.right - windowRect.left,
                r.bottom - windowRect.top};
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

// A window is seen when it and its ancestors have WS_VISIBLE. The walk stops at the first window
// that is not a child, so an owner's visibility does not count.
bool IsVisibleDeep(const Wnd& w)
{
    for (const Wnd* p = &w; p; p = p->IsChild() ? p->m_parent : nullptr)
        if (!(p->m_style & WS_VISIBLE))
            return false;
    return true;
}

// The first match in list order wins. Right and bottom edges lie outside, so adjacent windows do
// not both claim a pixel, and transparent windows let the point through.
Wnd* TopLevelAt(POINT pt)
{
    for (Wnd* t : TopLevelWnds())
        if ((t->m_style & WS_VISIBLE) && !(t->m_exStyle & WS_EX_TRANSPARENT)
            && pt.x >= t->m_rect.left && pt.x < t->m_rect.right && pt.y >= t->m_rect.top
            && pt.y < t->m_rect.bottom)
            return t;
    return nullptr;
}

// Finds the deepest visible window at a screen point by descending into the children. With
// skipDisabled a disabled child yields its parent instead of itself.
Wnd* HitWindow(Wnd* w, POINT screen, bool skipDisabled)
{
    if (!w || !(w->m_style & WS_VISIBLE))
        return nullptr;
    POINT o = WindowOrigin(*w);
    if (screen.x < o.x || screen.y < o.y || screen.x >= o.x + w->Width()
        || screen.y >= o.y + w->Height())
        return nullptr;
    POINT c = ClientOrigin(*w);
    RECT client{c.x, c.y, c.x + w->m_client.right - w->m_client.left,
                c.y + w->m_client.bottom - w->m_client.top};
    // Children are cut off at the client area, so they are searched just when the point lies
    // inside it.
    if (screen.x >= client.left && screen.x < client.right && screen.y >= client.top
        && screen.y < client.bottom)
        for (Wnd* child : w->m_children) {
            if (child->m_exStyle & WS_EX_TRANSPARENT)
                continue;
            if (Wnd* hit = HitWindow(child, screen, skipDisabled)) {
                if (skipDisabled && (child->m_style & WS_DISABLED))
                    return w; // input over a disabled child goes to nobody but its parent
                return hit;
            }
        }
    return w;
}

// Names the part of the window under a screen point. The order of the tests matters: client area,
// menu bar and scroll bars are ruled out before what is left is divided between frame and caption.
LRESULT NcHitTest(Wnd& w, POINT screen)
{
    POINT o = WindowOrigin(w);
    const int x = screen.x - o.x;
    const int y = screen.y - o.y;
    if (x < 0 || y < 0 || x >= w.Width() || y >= w.Height())
        return HTNOWHERE;
    const RECT& c = w.m_client;
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
        return HTCLIENT;
    if (!w.IsChild() && platform::menu::MenuBarContains(w.m_hwnd, x, y))
        return HTMENU;
    if (BarShown(w, SB_VERT) && BarRect(w, SB_VERT).contains(x, y))
        return HTVSCROLL;
    if (BarShown(w, SB_HORZ) && BarRect(w, SB_HORZ).contains(x, y))
        return HTHSCROLL;
    // The square where the two bars meet works as a size grip on a sizable window.
    if (BarShown(w, SB_VERT) && BarShown(w, SB_HORZ)
        && QRect(c.right, c.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL))
               .contains(x, y))
        return (w.m_style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTNOWHERE;
    // FrameWidth includes the client and static edges, which lie inside the sizing border. They
    // are taken off here by the 2 and 1 pixels that NcPaint draws for them.
    const int frame = FrameWidth(w.m_style, w.m_exStyle)
                      - ((w.m_exStyle & WS_EX_CLIENTEDGE) ? 2 : 0)
                      - ((w.m_exStyle & WS_EX_STATICEDGE) ? 1 : 0);
    if (w.m_style & WS_THICKFRAME) {
        const int corner = GetSystemMetrics(SM_CXSIZE);
        const bool left = x < frame, right = x >= w.Width() - frame;
        const bool top = y < frame, bottom = y >= w.Height() - frame;
        // On the border, a point close enough to an end counts as a corner, which makes corners
        // easier to catch. With a frame of 4, a corner of 18 and a width of 200, the point 10, 2
        // is the top left corner and 100, 2 is the top edge.
        if (left || right || top || bottom) {
            const bool nearLeft = x < corner, nearRight = x >= w.Width() - corner;
            const bool nearTop = y < corner, nearBottom = y >= w.Height() - corner;
            if ((top && nearLeft) || (left && nearTop))
                return HTTOPLEFT;
            if ((top && nearRight) || (right && nearTop))
                return HTTOPRIGHT;
            if ((bottom && nearLeft) || (left && nearBottom))
                return HTBOTTOMLEFT;
            if ((bottom && nearRight) || (right && nearBottom))
                return HTBOTTOMRIGHT;
            return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
        }
    }
    if (HasCaption(w.m_style)) {
        const int capH =
            GetSystemMetrics((w.m_exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        if (y >= frame && y < frame + capH) {
            // Buttons are counted from the right in the order NcPaint draws them, so changes to
            // their widths or gaps belong in both. For a width of 200, a frame of 4 and a caption
            // of 18, close covers 180 to 193, maximize 164 to 177 and minimize 150 to 163.
            const int btn = capH - 4;
            int right = w.Width() - frame - 2;
            if (w.m_style & WS_SYSMENU) {
                if (x >= right - btn && x < right)
                    return HTCLOSE;
                right -= btn + 2;
                // Either style brings both buttons; the missing one is still reported, and the
                // press handler checks its style.
                if (w.m_style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                    if (x >= right - btn && x < right)
                        return HTMAXBUTTON;
                    right -= btn;
                    if (x >= right - btn && x < right)
                        return HTMINBUTTON;
                }
                // The left end of the caption, as wide as it is high, stands for the system menu,
                // except on tool windows.
                if (x >= frame && x < frame + capH && !(w.m_exStyle & WS_EX_TOOLWINDOW))
                    return HTSYSMENU;
            }
            return HTCAPTION;
        }
    }
    return HTBORDER;
}

// Draws the frame, caption, edges and scroll bars into the window's image, from the outside in.
// After each layer r shrinks to the space that is left, so the layers must keep their order and
// their widths must add up to those of FrameWidth.
void NcPaint(Wnd& w)
{
    if (w.m_image.isNull())
        return;
    QPainter p(&w.m_image);
    // The client area is cut out of the clip, so the fills below can cover whole rectangles
    // without wiping what the window has painted inside.
    QRegion nc(0, 0, w.Width(), w.Height());
    nc -= ToQRect(w.m_client);
    p.setClipRegion(nc);
    QRect r(0, 0, w.Width(), w.Height());
    const DWORD style = w.m_style, ex = w.m_exStyle;
    if (style & WS_THICKFRAME) {
        // Three nested fills make the sizing border: two pixels of bevel, one of border colour and
        // one of button face, four in all.
        Raised(p, r);
        p.fillRect(r.adjusted(2, 2, -2, -2), SysColor(COLOR_ACTIVEBORDER));
        p.fillRect(r.adjusted(3, 3, -3, -3), SysColor(COLOR_BTNFACE));
        r.adjust(4, 4, -4, -4);
    } else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
        Raised(p, r);
        p.fillRect(r.adjusted(2, 2, -2, -2), SysColor(COLOR_BTNFACE));
        r.adjust(3, 3, -3, -3);
    } else if (style & WS_BORDER) {
        p.setPen(SysColor(COLOR_WINDOWFRAME));
        // Stroking a rectangle reaches one pixel past its width and height, hence the smaller one.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (HasCaption(style)) {
        const int capH = GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        HWND root = GetAncestor(w.m_hwnd, GA_ROOT);
        // Judged by the root window, so a caption inside a child looks active together with the
        // window around it.
        const bool active = root && GetActiveWindow() == root;
        // The last row of the caption height is left for a line in the face colour below the
        // gradient.
        QRect cap(r.left(), r.top(), r.width(), capH - 1);
        QLinearGradient g(cap.topLeft(), cap.topRight());
        g.setColorAt(0, SysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        g.setColorAt(
            1, SysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
        p.fillRect(cap, g);
        p.fillRect(QRect(r.left(), r.top() + capH - 1, r.width(), 1), SysColor(COLOR_BTNFACE));
        // The last pixel column free for a button. It moves left as buttons are placed and finally
        // limits the title text.
        int right = cap.right() - 1;
        const int btn = capH - 4;
        if (style & WS_SYSMENU) {
            QRect close(right - btn + 1, cap.top() + 2, btn, btn - 2);
            Raised(p, close);
            p.setPen(SysColor(COLOR_BTNTEXT));
            p.drawLine(close.center() + QPoint(-3, -3), close.center() + QPoint(3, 3));
            p.drawLine(close.center() + QPoint(-3, 3), close.center() + QPoint(3, -3));
            right -= btn + 2;
            // Both buttons are drawn when either style is set, with the mark of the missing one in
            // grey.
            if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                QRect max(right - btn + 1, cap.top() + 2, btn, btn - 2);
                Raised(p, max);
                p.setPen(SysColor((style & WS_MAXIMIZEBOX) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
                p.drawRect(max.adjusted(3, 3, -4, -4));
                right -= btn;
                QRect min(right - btn + 1, cap.top() + 2, btn, btn - 2);
                Raised(p, min);
                p.setPen(SysColor((style & WS_MINIMIZEBOX) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
                p.drawLine(min.left() + 4, min.bottom() - 3, min.right() - 5, min.bottom() - 3);
                right -= btn + 2;
            }
        }
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Tahoma");
        p.setFont(MakeQFont(lf));
        p.setPen(SysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The title gets the width the buttons left over, less a margin at both ends.
        p.drawText(QRect(cap.left() + 4, cap.top(), right - cap.left() - 6, cap.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QString::fromStdString(w.m_text));
        r.adjust(0, capH, 0, 0);
    }
    // The edges are filled without the frame's clip, less the client area that the clip
    // leaves out: the same pixels, for far less than clipping against the frame's outline.
    const QRect client = ToQRect(w.m_client);
    if (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) {
        p.save();
        p.setClipping(false);
    }
    if (ex & WS_EX_CLIENTEDGE) {
        QRect e = r.adjusted(0, 0, -1, -1);
        Edge(p, e, COLOR_3DSHADOW, COLOR_3DHILIGHT, &client);
        Edge(p, e.adjusted(1, 1, -1, -1), COLOR_3DDKSHADOW, COLOR_3DLIGHT, &client);
        r.adjust(2, 2, -2, -2);
    }
    if (ex & WS_EX_STATICEDGE) {
        Edge(p, r.adjusted(0, 0, -1, -1), COLOR_3DSHADOW, COLOR_3DHILIGHT, &client);
        r.adjust(1, 1, -1, -1);
    }
    if (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
        p.restore();
    if (BarShown(w, SB_VERT))
        PaintBar(p, w, SB_VERT);
    if (BarShown(w, SB_HORZ))
        PaintBar(p, w, SB_HORZ);
    // Neither bar covers the square where they meet, so it is filled on its own.
    if (BarShown(w, SB_VERT) && BarShown(w, SB_HORZ))
        p.fillRect(QRect(w.m_client.right, w.m_client.bottom, GetSystemMetrics(SM_CXVSCROLL),
                         GetSystemMetrics(SM_CYHSCROLL)),
                   SysColor(COLOR_BTNFACE));
    // The painter must end first, since Qt allows one active painter on an image and the calls
    // below may paint on the same one.
    p.end();
    RepaintHost(w);
    if (!w.IsChild())
        platform::menu::PaintMenuBar(w.m_hwnd); // may send WM_DRAWITEM: w is not used after
}

// Handles a press on a scroll bar. An arrow or the track sends one line or page message; the thumb
// is dragged in a message loop of its own. The loop runs until the button is released, Escape is
// pressed, the capture is lost, a quit message waits or the window is gone.
void TrackScrollBar(Wnd& w, int bar, POINT screen)
{
    HWND hwnd = w.m_hwnd;
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    ScrollBar& sb = w.m_bars[bar];
    if (sb.m_disabled == ESB_DISABLE_BOTH)
        return;
    POINT o = WindowOrigin(w);
    QRect r = BarRect(w, bar);
    const bool vert = bar == SB_VERT;
    // The distance from the bar's start, the same measure that BarParts uses.
    const int along = vert ? screen.y - o.y - r.top() : screen.x - o.x - r.left();
    BarParts parts = PartsOf(w, bar);
    int code;
    bool thumb = false;
    // With arrows of 17, a length of 134 and a thumb of 20 at 57, an offset of 10 is line up, 30
    // page up, 60 the thumb, 100 page down and 120 line down.
    if (along < parts.arrow)
        code = SB_LINEUP;
    else if (along >= parts.length - parts.arrow)
        code = SB_LINEDOWN;
    else if (parts.thumbSize && along < parts.thumbPos)
        code = SB_PAGEUP;
    else if (parts.thumbSize && along >= parts.thumbPos + parts.thumbSize)
        code = SB_PAGEDOWN;
    else if (parts.thumbSize) {
        thumb = true;
        code = SB_THUMBTRACK;
    } else
        return;
    // A disabled arrow ignores the press before the capture is taken or a message sent.
    if ((code == SB_LINEUP && (sb.m_disabled & ESB_DISABLE_LTUP))
        || (code == SB_LINEDOWN && (sb.m_disabled & ESB_DISABLE_RTDN)))
        return;
    // Taken before the first scroll message, because the loop goes on just as long as this window
    // holds it. A handler that takes it away ends the tracking.
    SetCapture(hwnd);
    if (!thumb)
        SendMessageA(hwnd, msg, MAKEWPARAM(code, 0), 0);
    // Where inside the thumb the pointer took hold. It is subtracted later, so the thumb does not
    // jump to the pointer.
    const int grab = along - parts.thumbPos;
    int lastPos = sb.m_pos;
    if (thumb) {
        // From here PartsOf draws the thumb at m_trackPos and GetScrollInfo reports it, while
        // m_pos remains what the application last set.
        sb.m_tracking = true;
        sb.m_trackPos = sb.m_pos;
    }
    MSG m;
    for (;;) {
        if (!IsWindow(hwnd) || GetCapture() != hwnd)
            break;
        // The filters take mouse and key input out of the queue; other posted messages are left
        // there by this loop.
        if (PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (m.message == WM_LBUTTONUP)
                break;
            if (m.message == WM_MOUSEMOVE && thumb) {
                Wnd* cur = GetWnd(hwnd);
                if (!cur)
                    break;
                // Measured again on each move, as the handler of the last message may have changed
                // the range, the page or the window's size.
                BarParts now = PartsOf(*cur, bar);
                POINT origin = WindowOrigin(*cur);
                QRect br = BarRect(*cur, bar);
                const int a = vert ? m.pt.y - origin.y - br.top() : m.pt.x - origin.x - br.left();
                // The distance the thumb can travel, which corresponds to span steps of the
                // position.
                const int track = now.length - 2 * now.arrow - now.thumbSize;
                const int span =
                    sb.m_max - sb.m_min + 1 - std::max<int>(static_cast<int>(sb.m_page), 1);
                int pos = sb.m_min;
                // The reverse of the sum in PartsOf, rounded to the nearest step. Grabbed 3 pixels
                // into the thumb and now at 70, with an arrow of 17, the thumb has travelled 50 of
                // 80 pixels, so a span of 80 gives position 50. Without room to travel the
                // position stays at the minimum.
                if (track > 0)
                    pos = sb.m_min
                          + static_cast<int>(
                              (static_cast<long long>(a - grab - now.arrow) * span + track / 2)
                              / track);
                // The pointer may leave the bar at either end during a drag.
                pos = ClampPos(sb, pos);
                // A move that leaves the position unchanged sends nothing.
                if (pos != lastPos) {
                    lastPos = pos;
                    sb.m_trackPos = pos;
                    // The message has room for 16 bits of position. A handler that needs the full
                    // value reads it with SIF_TRACKPOS. The repaint afterwards moves the thumb
                    // even if the handler ignores the message.
                    SendMessageA(hwnd, msg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
                    if (Wnd* again = GetWnd(hwnd))
                        NcPaint(*again);
                }
            }
            continue;
        }
        if (PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
                break;
            continue;
        }
        // Looked at but not removed, so the program's main loop still receives the quit message.
        if (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            break;
        WaitMessage();
    }
    if (IsWindow(hwnd)) {
        if (thumb) {
            // Cleared before the final message, or a position set by its handler would not show in
            // the thumb.
            sb.m_tracking = false;
            SendMessageA(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, lastPos), 0);
        }
        // The handler of the last position may have destroyed the window. SB_ENDSCROLL closes the
        // gesture for arrows and track as well.
        if (IsWindow(hwnd))
            SendMessageA(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
}

// Moves or sizes a window with the mouse until the button is released. The new rectangle is
// computed from the one at the start and the whole distance travelled, so rounding or refused
// steps do not add up. A hit code that is neither the caption nor an edge does nothing.
void TrackMoveSize(Wnd& w, int hit, POINT screen)
{
    const bool move = hit == HTCAPTION;
    const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    if (!move && !left && !right && !top && !bottom)
        return;
    HWND hwnd = w.m_hwnd;
    // A top-level window's owner is no parent: its position stays in screen coordinates.
    HWND parent = w.IsChild() ? GetParent(hwnd) : nullptr;
    RECT start{};
    GetWindowRect(hwnd, &start);
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window may narrow or widen the limits for a resize; a plain move does not ask.
    if (!move)
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Never above the maximum, which keeps the bounds of the clamps below in order.
    const int minW = std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
    const int minH = std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
    // The edge that is not dragged stays where it is, also once the size reaches its limit.
    auto place = [&](POINT pt) {
        RECT r = start;
        const int dx = pt.x - screen.x;
        const int dy = pt.y - screen.y;
        if (move)
            r = {start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
        // The left edge moves against a fixed right edge: with right at 500, a minimum of 120 and
        // a maximum of 800, left stays between -300 and 380.
        if (left)
            r.left = std::clamp<int>(start.left + dx, start.right - mmi.ptMaxTrackSize.x,
                                     start.right - minW);
        if (right)
            r.right = std::clamp<int>(start.right + dx, start.left + minW,
                                      start.left + mmi.ptMaxTrackSize.x);
        if (top)
            r.top = std::clamp<int>(start.top + dy, start.bottom - mmi.ptMaxTrackSize.y,
                                    start.bottom - minH);
        if (bottom)
            r.bottom = std::clamp<int>(start.bottom + dy, start.top + minH,
                                       start.top + mmi.ptMaxTrackSize.y);
        POINT origin{r.left, r.top};
        // SetWindowPos expects a child's position in its parent's client coordinates, while the
        // tracking works on the screen.
        if (parent)
            ScreenToClient(parent, &origin);
        SetWindowPos(hwnd, nullptr, origin.x, origin.y, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Brings in mouse messages from outside the window as well, and losing it ends the loop.
    SetCapture(hwnd);
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    MSG m;
    // Input in the order it came; everything else goes on being dispatched meanwhile.
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        // The message has been removed from the queue, so it is posted again; otherwise the outer
        // loop would not learn that the program should end.
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
            // The release places the window too, so it ends at the exact point of the release.
            if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)
                place(m.pt);
            if (m.message == WM_LBUTTONUP)
                break;
        } else if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
            if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
                // Placing at the starting point makes both distances zero and puts the original
                // rectangle back.
                place(screen);
                break;
            }
        } else {
            DispatchMessageA(&m);
        }
    }
    if (IsWindow(hwnd)) {
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // Sent also when the capture was lost, so that it pairs with WM_ENTERSIZEMOVE as long as
        // the window exists.
        SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
    }
}

} // namespace platform::internal

using namespace platform::internal;

// Changes position, size, stacking and visibility in one pass. WM_WINDOWPOSCHANGING may first edit
// the request; then m_rect is stored, WM_NCCALCSIZE gives the client area, and z-order, style,
// image, host, invalidation and activation follow. WM_WINDOWPOSCHANGED reports the outcome last
// and leads to WM_MOVE and WM_SIZE. A window of another thread is refused.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || hWnd == GetDesktopWindow())
        return FALSE;
    if (w->m_threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Held until the function returns, since the messages sent below may destroy the window.
    auto keep = FindWnd(hWnd);
    const bool wasVisible = (w->m_style & WS_VISIBLE) != 0;
    // Showing a visible window or hiding a hidden one is no change, so the flag is dropped, and
    // with it the full repaint or the change of activation.
    if ((uFlags & SWP_SHOWWINDOW) && wasVisible)
        uFlags &= ~SWP_SHOWWINDOW;
    if ((uFlags & SWP_HIDEWINDOW) && !wasVisible)
        uFlags &= ~SWP_HIDEWINDOW;
    if (w->IsChild())
        uFlags |= SWP_NOACTIVATE;
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    // The handler of WM_WINDOWPOSCHANGING sees the real place and size even where the caller left
    // them out.
    if (uFlags & SWP_NOMOVE)
        wp.x = w->m_rect.left, wp.y = w->m_rect.top;
    if (uFlags & SWP_NOSIZE)
        wp.cx = w->Width(), wp.cy = w->Height();
    if (!(uFlags & SWP_NOSENDCHANGING)) {
        SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!IsWindow(hWnd))
            return FALSE;
    }
    // The handler may have changed the flags as well as the numbers, so both are read back from
    // wp.
    uFlags = wp.flags;
    const RECT oldRect = w->m_rect;
    const RECT oldClient = w->m_client;
    RECT newRect = oldRect;
    if (!(uFlags & SWP_NOMOVE)) {
        newRect.left = wp.x;
        newRect.top = wp.y;
        newRect.right = wp.x + (oldRect.right - oldRect.left);
        newRect.bottom = wp.y + (oldRect.bottom - oldRect.top);
    }
    if (!(uFlags & SWP_NOSIZE)) {
        // Negative sizes count as zero.
        newRect.right = newRect.left + std::max(wp.cx, 0);
        newRect.bottom = newRect.top + std::max(wp.cy, 0);
    }
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left)
                       || (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    w->m_rect = newRect;
    // A plain move keeps m_client, which is relative to the window's corner. SWP_FRAMECHANGED
    // forces the question at an unchanged size, as after a style change.
    if (sized || (uFlags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        // The old client area, converted to the same coordinates as the two window rectangles.
        params.rgrc[2] = {oldRect.left + oldClient.left, oldRect.top + oldClient.top,
                          oldRect.left + oldClient.right, oldRect.top + oldClient.bottom};
        params.lppos = &wp;
        SendMessageA(hWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        if (!IsWindow(hWnd))
            return FALSE;
        RECT c = params.rgrc[0];
        // Back to offsets from the window's corner; an inverted answer becomes an empty client
        // area.
        w->m_client = {c.left - newRect.left, c.top - newRect.top,
                       std::max(c.right, c.left) - newRect.left,
                       std::max(c.bottom, c.top) - newRect.top};
    }
    const bool clientSized =
        (w->m_client.right - w->m_client.left) != (oldClient.right - oldClient.left)
        || (w->m_client.bottom - w->m_client.top) != (oldClient.bottom - oldClient.top);
    // A moved window takes its client area along, although the offsets in m_client stay equal.
    const bool clientMoved =
        moved || w->m_client.left != oldClient.left || w->m_client.top != oldClient.top;
    if (!(uFlags & SWP_NOZORDER) && hWndInsertAfter != hWnd) {
        std::vector<Wnd*>* list = w->m_parent ? &w->m_parent->m_children : nullptr;
        std::vector<Wnd*> tops;
        if (!list) {
            // The top-level list lives in the table; reorder it through BringWindowToTop's path.
            if (hWndInsertAfter == HWND_TOPMOST)
                w->m_exStyle |= WS_EX_TOPMOST;
            else if (hWndInsertAfter == HWND_NOTOPMOST)
                w->m_exStyle &= ~WS_EX_TOPMOST;
            if (hWndInsertAfter == HWND_BOTTOM)
                MoveTopLevel(*w, false);
            else
                BringWindowToTop(hWnd);
        } else {
            // Removed before the new place is looked up, because erasing would invalidate an
            // iterator found earlier.
            list->erase(std::remove(list->begin(), list->end(), w), list->end());
            auto pos = list->begin();
            if (hWndInsertAfter == HWND_BOTTOM)
                pos = list->end();
            else if (hWndInsertAfter != HWND_TOP && hWndInsertAfter != HWND_TOPMOST
                     && hWndInsertAfter != HWND_NOTOPMOST) {
                auto it = std::find_if(list->begin(), list->end(),
                                       [&](Wnd* s) { return s->m_hwnd == hWndInsertAfter; });
                // The list runs from front to back, so the place after the given sibling is just
                // behind it: C put after A turns A, B, C into A, C, B. An unknown sibling puts the
                // window in front.
                pos = it == list->end() ? list->begin() : it + 1;
            }
            list->insert(pos, w);
            SyncHostZOrder(*w->m_parent);
        }
    }
    // The host calls below receive just the record, so rectangles and style must be final before
    // them.
    if (uFlags & SWP_SHOWWINDOW)
        w->m_style |= WS_VISIBLE;
    if (uFlags & SWP_HIDEWINDOW)
        w->m_style &= ~WS_VISIBLE;
    if (sized)
        ResizeBackBuffer(*w);
    SyncHostGeometry(*w);
    SyncHostVisibility(*w);
    if (!(uFlags & SWP_NOREDRAW)) {
        const bool hredraw = w->m_class && (w->m_class->m_style & CS_HREDRAW);
        const bool vredraw = w->m_class && (w->m_class->m_style & CS_VREDRAW);
        const int cw = w->m_client.right - w->m_client.left,
                  ch = w->m_client.bottom - w->m_client.top;
        if (uFlags & SWP_SHOWWINDOW) {
            // Children shown before their parent appear with it.
            InvalidateInternal(*w, QRegion(0, 0, cw, ch), true, true, true);
        } else if (clientSized || (uFlags & SWP_FRAMECHANGED)) {
            const int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
            QRegion fresh(0, 0, cw, ch);
            // Without the redraw class styles the old pixels stay valid and just the new part is
            // painted. Growing from 100 by 50 to 120 by 50 leaves a strip of 20 by 50; with
            // CS_HREDRAW the whole client area is painted.
            if (!((hredraw && cw != ow) || (vredraw && ch != oh) || (uFlags & SWP_FRAMECHANGED)))
                fresh -= QRegion(0, 0, ow, oh);
            InvalidateInternal(*w, fresh, true, true, false);
        } else if (sized) {
            // The frame changed but the client area kept its size, so the client region passed on
            // is empty.
            InvalidateInternal(*w, QRegion(), false, true, false);
        }
    }
    if ((uFlags & SWP_SHOWWINDOW) && !w->IsChild() && !(uFlags & SWP_NOACTIVATE))
        SetActiveWindow(hWnd);
    if ((uFlags & SWP_HIDEWINDOW)) {
        // A hidden window must not stay active, so activation moves to its owner or another
        // window.
        if (!w->IsChild() && GetActiveWindow() == hWnd)
            ActivateOther(hWnd);
        // The focus may be on the hidden child or deeper inside it. It moves to the parent, so
        // that keys do not go to a window nobody sees.
        HWND focus = GetFocus();
        if (focus && w->IsChild() && (focus == hWnd || IsChild(hWnd, focus)))
            SetFocus(w->m_parent ? w->m_parent->m_hwnd : nullptr);
    }
    if (!IsWindow(hWnd))
        return TRUE;
    WINDOWPOS done{hWnd,       hWndInsertAfter, w->m_rect.left, w->m_rect.top,
                   w->Width(), w->Height(),     uFlags};
    // While m_needSize is set, both client flags below are left out, so the window gets its first
    // WM_MOVE and WM_SIZE even if nothing changed.
    const bool first = w->m_needSize;
    w->m_needSize = false;
    if (!clientSized && !first)
        done.flags |= kNoClientSize;
    if (!clientMoved && !first)
        done.flags |= kNoClientMove;
    // The flags now tell what happened rather than what was asked: a request for the size the
    // window already has is reported as no size change.
    if (!sized)
        done.flags |= SWP_NOSIZE;
    if (!moved)
        done.flags |= SWP_NOMOVE;
    SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// For a child the front of the parent's list is the top. A top-level window is reordered in the
// window table, and its host is raised just while it is visible.
BOOL BringWindowToTop(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (w->IsChild() && w->m_parent) {
        auto& list = w->m_parent->m_children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        list.insert(list.begin(), w);
        SyncHostZOrder(*w->m_parent);
        return TRUE;
    }
    MoveTopLevel(*w, true);
    if (w->m_host && w->m_host->isVisible())
        RaiseTopLevelHost(*w);
    return TRUE;
}

namespace {

// The requests gathered between BeginDeferWindowPos and EndDeferWindowPos. An HDWP is the address
// of one of these.
struct DeferList
{
    std::vector<WINDOWPOS> m_items;
};

// The lists handed out: a stale or made-up HDWP is refused, not followed.
std::set<DeferList*>& DeferLists()
{
    static std::set<DeferList*> lists;
    return lists;
}

// The handle is compared with the known addresses and not dereferenced before it is found there.
DeferList* DeferListOf(HDWP h)
{
    auto* list = static_cast<DeferList*>(h);
    return DeferLists().count(list) ? list : nullptr;
}

void FreeDeferList(DeferList* list)
{
    DeferLists().erase(list);
    delete list;
}

} // namespace

// The count is a hint for the reservation, capped at 1024 so that a huge number costs no memory.
// The list grows beyond it when needed.
HDWP BeginDeferWindowPos(int nNumWindows)
{
    if (nNumWindows < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new DeferList;
    list->m_items.reserve(static_cast<size_t>(std::min(nNumWindows, 1024)));
    DeferLists().insert(list);
    return list;
}

// Adds one request and returns the handle to use for the next call. After a null result for a
// wrong window the set is gone, and the old handle is refused from then on.
HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                    UINT uFlags)
{
    DeferList* list = DeferListOf(hWinPosInfo);
    if (!list) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!IsWindow(hWnd)) {
        FreeDeferList(list); // Windows frees the whole set when one entry is wrong
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A second request for the same window replaces the first in its place, so the window is
    // positioned once.
    for (auto& item : list->m_items)
        if (item.hwnd == hWnd) {
            item = WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags};
            return list;
        }
    list->m_items.push_back(WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return list;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    DeferList* list = DeferListOf(hWinPosInfo);
    if (!list) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The requests are taken out and the list is freed before the first one runs, so handlers
    // cannot change the set while it is applied. A handler may destroy a later window, which is
    // then passed over.
    const std::vector<WINDOWPOS> items = std::move(list->m_items);
    FreeDeferList(list);
    for (const auto& item : items)
        if (IsWindow(item.hwnd))
            SetWindowPos(item.hwnd, item.hwndInsertAfter, item.x, item.y, item.cx, item.cy,
                         item.flags);
    return TRUE;
}

// Translates a show command into a target rectangle and flags for one SetWindowPos call. The style
// bits hold the minimized or maximized state, and m_normal the rectangle to return to. The result
// tells whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || hWnd == GetDesktopWindow())
        return FALSE;
    auto keep = FindWnd(hWnd);
    const BOOL wasVisible = (w->m_style & WS_VISIBLE) != 0;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    bool show = true;
    RECT target = w->m_rect;
    bool stateChange = false;
    // Saved from the normal state alone. On the way from minimized to maximized the current
    // rectangle is the minimized one, and storing it would lose the place to restore.
    auto saveNormal = [&] {
        if (!(w->m_style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->m_normal = w->m_rect;
    };
    switch (nCmdShow) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        show = false;
        flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        if (!(w->m_style & WS_MINIMIZE)) {
            saveNormal();
            w->m_style = (w->m_style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            const int mw = GetSystemMetrics(SM_CXMINIMIZED), mh = GetSystemMetrics(SM_CYMINIMIZED);
            // A minimized child goes to its parent's corner; a top-level window is parked far off
            // the screen.
            target =
                w->IsChild() ? RECT{0, 0, mw, mh} : RECT{-32000, -32000, -32000 + mw, -32000 + mh};
            stateChange = true;
        }
        if (nCmdShow != SW_SHOWMINIMIZED)
            flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOWMAXIMIZED:
        if (!(w->m_style & WS_MAXIMIZE)) {
            saveNormal();
            w->m_style = (w->m_style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            if (w->IsChild() && w->m_parent) {
                RECT pc;
                GetClientRect(w->m_parent->m_hwnd, &pc);
                const int f = FrameWidth(w->m_style, w->m_exStyle);
                // The frame is pushed outside the parent's client area: for 300 by 200 and a frame
                // of 4 the target runs from -4, -4 to 304, 204.
                target = {-f, -f, pc.right + f, pc.bottom + f};
            } else {
                MINMAXINFO mmi{};
                RECT work;
                SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
                const int f = FrameWidth(w->m_style, w->m_exStyle);
                // The defaults let the frame hang over the work area in the same way; the window
                // may replace them through WM_GETMINMAXINFO.
                mmi.ptMaxSize = {work.right - work.left + 2 * f, work.bottom - work.top + 2 * f};
                mmi.ptMaxPosition = {work.left - f, work.top - f};
                mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK),
                                      GetSystemMetrics(SM_CYMINTRACK)};
                mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK),
                                      GetSystemMetrics(SM_CYMAXTRACK)};
                SendMessageA(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
                if (!IsWindow(hWnd))
                    return wasVisible;
                // Built after the message, from the place and size the window agreed to.
                target = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                          mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                          mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
            }
            stateChange = true;
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // Both states go straight back to the saved rectangle. A window already in its normal
        // state is just shown.
        if (w->m_style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            w->m_style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            target = w->m_normal;
            stateChange = true;
        }
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOW:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (show) {
        // Sent before the style changes, and left out for a window that is already visible.
        if (!wasVisible) {
            SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
            if (!IsWindow(hWnd))
                return wasVisible;
        }
        flags |= SWP_SHOWWINDOW;
    } else {
        SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
        if (!IsWindow(hWnd))
            return wasVisible;
    }
    if (stateChange) {
        // The new state brings its own rectangle and a new frame calculation. Its style bits were
        // set above, which keeps the default WM_WINDOWPOSCHANGING from clamping the minimized or
        // maximized size.
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        flags |= SWP_FRAMECHANGED | SWP_STATECHANGED;
    }
    if (w->IsChild())
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    SetWindowPos(hWnd, HWND_TOP, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags);
    if (IsWindow(hWnd) && !show && w->IsChild()) {
        HWND focus = GetFocus();
        if (focus && (focus == hWnd || IsChild(hWnd, focus)) && w->m_parent)
            SetFocus(w->m_parent->m_hwnd);
    }
    return wasVisible;
}

// Runs at once. The result is true as long as the window still exists, whatever its visibility
// was.
BOOL ShowWindowAsync(HWND hWnd, int nCmdShow)
{
    return ShowWindow(hWnd, nCmdShow) || IsWindow(hWnd);
}

// Both sides are reduced to bool before they are compared, so just the popups in the other state
// are touched. They are shown without being activated.
BOOL ShowOwnedPopups(HWND hWnd, BOOL fShow)
{
    for (Wnd* t : TopLevelWnds())
        if (t->m_owner == hWnd && ((t->m_style & WS_VISIBLE) != 0) != (fShow != 0))
            ShowWindow(t->m_hwnd, fShow ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

// WS_VISIBLE alone is not enough: a child of a hidden parent counts as invisible.
BOOL IsWindowVisible(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    return w && IsVisibleDeep(*w);
}

BOOL IsIconic(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    return w && (w->m_style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    return w && (w->m_style & WS_MAXIMIZE);
}

BOOL OpenIcon(HWND hWnd)
{
    return ShowWindow(hWnd, SW_RESTORE) || IsWindow(hWnd);
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpRect)
        return FALSE;
    *lpRect = {0, 0, w->m_client.right - w->m_client.left, w->m_client.bottom - w->m_client.top};
    return TRUE;
}

// Works in screen coordinates, unlike m_rect, which is relative to the parent for a child.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpRect)
        return FALSE;
    POINT o = WindowOrigin(*w);
    *lpRect = {o.x, o.y, o.x + w->Width(), o.y + w->Height()};
    return TRUE;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpwndpl)
        return FALSE;
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = 0;
    lpwndpl->showCmd = (w->m_style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->m_style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = {-1, -1};
    lpwndpl->ptMaxPosition = {-1, -1};
    // m_normal is meaningful while the window is minimized or maximized; otherwise the current
    // rectangle is the normal one.
    lpwndpl->rcNormalPosition =
        (w->m_style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->m_normal : w->m_rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpwndpl)
        return FALSE;
    const RECT& r = lpwndpl->rcNormalPosition;
    // A minimized or maximized window stays where it is, and the rectangle waits in m_normal for
    // the next restore.
    if (w->m_style & (WS_MINIMIZE | WS_MAXIMIZE))
        w->m_normal = r;
    else
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindow(hWnd))
        return FALSE;
    w->m_normal = r;
    UINT cmd = lpwndpl->showCmd;
    // The call is spared when a visible window in its normal state is asked to be normal.
    if (cmd != SW_SHOWNORMAL || (w->m_style & (WS_MINIMIZE | WS_MAXIMIZE))
        || !(w->m_style & WS_VISIBLE))
        ShowWindow(hWnd, static_cast<int>(cmd));
    return TRUE;
}

// Grows a wanted client rectangle to the window around it. With a frame of 4 and a caption of 18,
// 0, 0, 300, 200 becomes -4, -22, 304, 204. Scroll bars are not counted, and a menu counts as one
// row.
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return FALSE;
    // Overlapped windows are measured with a caption even if the style does not name one.
    if (!(dwStyle & (WS_CHILD | WS_POPUP)))
        dwStyle |= WS_CAPTION;
    Insets in = FrameInsets(dwStyle, dwExStyle);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    if (bMenu)
        lpRect->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu)
{
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    POINT o = ClientOrigin(*w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpPoint)
        return FALSE;
    POINT o = ClientOrigin(*w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

// Null and the desktop both stand for screen coordinates, so one function converts in either
// direction and between two windows.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    POINT from{0, 0}, to{0, 0};
    if (hWndFrom && hWndFrom != GetDesktopWindow()) {
        Wnd* w = GetWnd(hWndFrom);
        if (!w)
            return 0;
        from = ClientOrigin(*w);
    }
    if (hWndTo && hWndTo != GetDesktopWindow()) {
        Wnd* w = GetWnd(hWndTo);
        if (!w)
            return 0;
        to = ClientOrigin(*w);
    }
    const int dx = from.x - to.x, dy = from.y - to.y;
    // A null array is accepted, and the offset is still returned.
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Zero is also a valid result when both origins agree. The cleared error lets a caller tell
    // that from a failure.
    SetLastError(0);
    // The low word holds dx and the high word dy as signed 16-bit values: a dx of -5 is stored as
    // 0xFFFB.
    return MAKELONG(static_cast<WORD>(static_cast<short>(dx)),
                    static_cast<WORD>(static_cast<short>(dy)));
}

// Stores the fields named in fMask and returns the position that results. Range comes first, then
// page, then position, because each is limited by the ones before: range 0 to 99 and page 20 turn
// a position of 95 into 80.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    Wnd* w = GetWnd(hwnd);
    if (!w || !lpsi || (nBar != SB_HORZ && nBar != SB_VERT))
        return 0;
    ScrollBar& sb = w->m_bars[nBar];
    if (lpsi->fMask & SIF_RANGE) {
        sb.m_min = lpsi->nMin;
        // A maximum below the minimum is raised to it, so the range holds at least one position.
        sb.m_max = std::max(lpsi->nMax, lpsi->nMin);
    }
    if (lpsi->fMask & SIF_PAGE)
        sb.m_page = std::min<UINT>(lpsi->nPage, static_cast<UINT>(sb.m_max - sb.m_min + 1));
    if (lpsi->fMask & SIF_POS)
        sb.m_pos = lpsi->nPos;
    // Done even when no position was given, as a smaller range or larger page can leave the old
    // one out of bounds.
    sb.m_pos = ClampPos(sb, sb.m_pos);
    if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool needed = BarNeeded(sb);
        // With this flag a bar that is not needed stays visible but disabled. Without it the bar
        // appears and disappears with the need.
        if (lpsi->fMask & SIF_DISABLENOSCROLL) {
            if (!BarShown(*w, nBar))
                ShowScrollBar(hwnd, nBar, TRUE);
            sb.m_disabled = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
        } else if (needed != BarShown(*w, nBar)) {
            ShowScrollBar(hwnd, nBar, needed);
        }
    }
    // Showing or hiding the bar sends messages that may have destroyed the window.
    if (redraw && IsWindow(hwnd) && BarShown(*w, nBar))
        NcPaint(*w);
    return sb.m_pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi)
{
    Wnd* w = GetWnd(hwnd);
    if (!w || !lpsi || (nBar != SB_HORZ && nBar != SB_VERT))
        return FALSE;
    const ScrollBar& sb = w->m_bars[nBar];
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = sb.m_min;
        lpsi->nMax = sb.m_max;
    }
    if (lpsi->fMask & SIF_PAGE)
        lpsi->nPage = sb.m_page;
    if (lpsi->fMask & SIF_POS)
        lpsi->nPos = sb.m_pos;
    // The full 32-bit position during a drag, which the scroll message itself cannot carry.
    if (lpsi->fMask & SIF_TRACKPOS)
        lpsi->nTrackPos = sb.m_tracking ? sb.m_trackPos : sb.m_pos;
    return TRUE;
}

// Returns the position from before the call. The new one is clamped by SetScrollInfo and may
// differ from nPos.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || (nBar != SB_HORZ && nBar != SB_VERT))
        return 0;
    const int old = w->m_bars[nBar].m_pos;
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || (nBar != SB_HORZ && nBar != SB_VERT))
        return 0;
    return w->m_bars[nBar].m_pos;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO si{sizeof(si), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // The comma drops the position SetScrollInfo returns, so the result tells just whether the
    // window exists.
    return GetWnd(hWnd) && (SetScrollInfo(hWnd, nBar, &si, bRedraw), TRUE);
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos)
{
    SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hWnd, nBar, &si))
        return FALSE;
    // Either output may be null.
    if (lpMinPos)
        *lpMinPos = si.nMin;
    if (lpMaxPos)
        *lpMaxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    DWORD bits = wBar == SB_HORZ   ? WS_HSCROLL
                 : wBar == SB_VERT ? WS_VSCROLL
                 : wBar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL)
                                   : 0;
    if (!bits)
        return FALSE;
    DWORD style = bShow ? (w->m_style | bits) : (w->m_style & ~bits);
    // Without a change there is no new frame calculation and no message, so a handler can ask for
    // the same state again without starting a loop.
    if (style == w->m_style)
        return TRUE;
    w->m_style = style;
    // The style alone makes no room for the bar. SWP_FRAMECHANGED has the client area computed
    // again.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// Stores which arrows are disabled. With ESB_DISABLE_BOTH the thumb disappears too, and
// TrackScrollBar ignores presses.
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (wSBflags == SB_HORZ || wSBflags == SB_BOTH)
        w->m_bars[SB_HORZ].m_disabled = wArrows;
    if (wSBflags == SB_VERT || wSBflags == SB_BOTH)
        w->m_bars[SB_VERT].m_disabled = wArrows;
    NcPaint(*w);
    return TRUE;
}

// Reports the bar in screen coordinates and the thumb in pixels from the bar's start; without a
// thumb both thumb values are 0.
BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, PSCROLLBARINFO psbi)
{
    Wnd* w = GetWnd(hwnd);
    if (!w || !psbi || (idObject != OBJID_HSCROLL && idObject != OBJID_VSCROLL))
        return FALSE;
    const int bar = idObject == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
    QRect r = BarRect(*w, bar);
    POINT o = WindowOrigin(*w);
    BarParts parts = PartsOf(*w, bar);
    // Left plus width is used because a RECT ends one pixel past the last column, while QRect's
    // right names that column.
    psbi->rcScrollBar = {o.x + r.left(), o.y + r.top(), o.x + r.left() + r.width(),
                         o.y + r.top() + r.height()};
    psbi->dxyLineButton = parts.arrow;
    psbi->xyThumbTop = parts.thumbPos;
    psbi->xyThumbBottom = parts.thumbPos + parts.thumbSize;
    std::fill(std::begin(psbi->rgstate), std::end(psbi->rgstate), 0);
    if (!BarShown(*w, bar))
        psbi->rgstate[0] = STATE_SYSTEM_INVISIBLE;
    else if (w->m_bars[bar].m_disabled == ESB_DISABLE_BOTH)
        psbi->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
    return TRUE;
}

// Shifts pixels of the client area within the image instead of repainting them, moves the pending
// update region and, on request, the children, and then reports or invalidates what was uncovered.
// The result tells the shape of that region, or ERROR.
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return ERROR;
    const int cw = w->m_client.right - w->m_client.left, ch = w->m_client.bottom - w->m_client.top;
    QRect area(0, 0, cw, ch);
    if (prcScroll)
        area &= ToQRect(*prcScroll);
    QRect clip = prcClip ? ToQRect(*prcClip) & QRect(0, 0, cw, ch) : QRect(0, 0, cw, ch);
    QRect src = area & clip;
    // The part of the shifted source that is still in view. In a client area 80 high scrolled by
    // -10, rows 0 to 69 receive pixels and rows 70 to 79 are uncovered.
    QRect dst = src.translated(dx, dy) & clip & area;
    if (!w->m_image.isNull() && !dst.isEmpty()) {
        // Worked back from the target, so just the pixels that arrive are copied. The image covers
        // the whole window, hence the client offset.
        QRect from = dst.translated(-dx, -dy).translated(w->m_client.left, w->m_client.top);
        // Copied out first, because source and target overlap in the same image.
        QImage piece = w->m_image.copy(from);
        QPainter p(&w->m_image);
        // Replaces the target pixels outright instead of blending them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dst.topLeft() + QPoint(w->m_client.left, w->m_client.top), piece);
    }
    QRegion uncovered = QRegion(area & clip) - QRegion(dst);
    // What was waiting to be painted moves with the pixels.
    QRegion inArea = w->m_update & QRegion(area & clip);
    w->m_update = (w->m_update - inArea) + (inArea.translated(dx, dy) & QRegion(area & clip));
    if (flags & SW_SCROLLCHILDREN) {
        // A copy of the list is walked, since the messages from SetWindowPos may change the
        // children.
        for (Wnd* c : std::vector<Wnd*>(w->m_children)) {
            QRect cr = ToQRect(c->m_rect);
            if (prcScroll && !cr.intersects(area))
                continue;
            // Moved without a redraw, as the pixels are handled by this scroll.
            SetWindowPos(c->m_hwnd, nullptr, c->m_rect.left + dx, c->m_rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    if (!IsWindow(hWnd))
        return ERROR;
    if (flags & SW_INVALIDATE)
        InvalidateInternal(*w, uncovered, (flags & SW_ERASE) != 0, false,
                           (flags & SW_SCROLLCHILDREN) != 0);
    if (hrgnUpdate)
        if (QRegion* r = RegionOf(hrgnUpdate))
            *r = uncovered;
    if (prcUpdate) {
        QRect b = uncovered.boundingRect();
        *prcUpdate = b.isEmpty()
                         ? RECT{0, 0, 0, 0}
                         : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    }
    RepaintHost(*w);
    if (uncovered.isEmpty())
        return NULLREGION;
    return uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Without a rectangle the whole client area scrolls and the children move along; with one they
// keep their place.
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect)
{
    return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN))
           != ERROR;
}
