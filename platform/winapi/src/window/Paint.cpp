// The window side of painting: back buffers, update regions, WM_PAINT and the window DCs.

#include "../gdi/Gdi.h"
#include "WindowState.h"

#include <QPainter>
#include <QWidget>

#include <map>
#include <type_traits>

namespace platform::internal {

namespace {

// Tracks what each window still has to paint and hands out device contexts that draw into the
// window's back buffer image. Invalidation collects client-area regions in m_update and wakes the
// GUI thread; UpdateWindow and RedrawWindow send WM_PAINT directly. BeginPaint then takes the
// collected region as the clip of a new DC, and EndPaint or ReleaseDC deletes the DC and calls
// RepaintHost for its window. The map here ties every DC made in this way to its window, so it
// must be updated whenever a DC is made or deleted.
std::map<HDC, HWND>& WindowDcs()
{
    static std::map<HDC, HWND> dcs;
    return dcs;
}

QRegion ClientArea(const Wnd& w)
{
    return QRegion(0, 0, w.m_client.right - w.m_client.left, w.m_client.bottom - w.m_client.top);
}

// GDI's image DCs took the clip by reference, with an empty region limiting nothing, before
// they took it by pointer; either builds.
template <class F>
HDC CreateDCWith(F create, QImage* image, QPoint origin, const QRegion* clip, HWND hwnd)
{
    // The test sits in a template because if constexpr drops the untaken branch only when it
    // depends on a template parameter; in a plain function both calls would have to compile.
    if constexpr (std::is_invocable_v<F, QImage*, QPoint, const QRegion*, HWND>) {
        return create(image, origin, clip, hwnd);
    } else {
        // In the by-reference form an empty region means no limit, so a null clip maps to it
        // directly. A clip that is really empty becomes one pixel at -0x100000, far outside the
        // image, so that nothing gets drawn.
        QRegion c = !clip             ? QRegion()
                    : clip->isEmpty() ? QRegion(-0x100000, -0x100000, 1, 1)
                                      : *clip;
        return create(image, origin, c, hwnd);
    }
}

HDC ImageDC(QImage* image, QPoint origin, const QRegion* clip, HWND hwnd)
{
    return CreateDCWith(&CreateImageDC, image, origin, clip, hwnd);
}

// The origin is the point of the whole-window image that becomes 0,0 for the DC. Only a DC that
// was really created enters the map.
HDC MakeDC(Wnd& w, QPoint origin, const QRegion& clip)
{
    HDC dc = ImageDC(&w.m_image, origin, &clip, w.m_hwnd);
    if (dc)
        WindowDcs()[dc] = w.m_hwnd;
    return dc;
}

// The window locked by LockWindowUpdate, or null. InvalidateInternal drops requests for it and its
// descendants.
HWND g_locked = nullptr;

} // namespace

// Takes a region in client coordinates. A request for a hidden or locked window, or one with
// redraw off, is dropped rather than kept for later, so whoever lifts that state must invalidate
// again.
void InvalidateInternal(Wnd& w, const QRegion& client, bool erase, bool frame, bool children)
{
    if (!w.m_redraw || !IsVisibleDeep(w)
        || (g_locked && (g_locked == w.m_hwnd || IsChild(g_locked, w.m_hwnd))))
        return;
    // Parts outside the client area are cut off first. A region wholly outside therefore neither
    // grows m_update nor requests an erase.
    QRegion add = client & ClientArea(w);
    if (!add.isEmpty()) {
        w.m_update += add;
        if (erase)
            w.m_erase = true;
    }
    if (frame)
        w.m_frame = true;
    // Children are invalidated over their whole client area, whatever part of the parent was
    // passed in.
    if (children)
        for (Wnd* c : w.m_children)
            InvalidateInternal(*c, ClientArea(*c), erase, frame, true);
    if (!add.isEmpty() || frame)
        WakeGuiThread();
}

// A pending frame is enough on its own, so WM_PAINT can arrive with an empty update region.
bool NeedsPaint(const Wnd& w)
{
    if (!w.m_redraw || w.m_destroyed || !IsVisibleDeep(w))
        return false;
    return !w.m_update.isEmpty() || w.m_internalPaint || w.m_frame;
}

void ResizeBackBuffer(Wnd& w)
{
    // A window of zero width or height still gets a 1 by 1 image, because QPainter cannot paint on
    // a null one.
    QImage image(std::max(w.Width(), 1), std::max(w.Height(), 1),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(w.m_transparent || w.m_overlay ? kTransparentKey : qRgb(255, 255, 255));
    if (!w.m_image.isNull()) {
        QPainter p(&image);
        // Source mode copies the old pixels with their alpha instead of blending them over the
        // fill. The old picture stays at the top left, and only newly gained space shows the fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, w.m_image);
    }
    w.m_image = image;
}

} // namespace platform::internal

using namespace platform::internal;

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    if (!hWnd) {
        for (Wnd* t : TopLevelWnds())
            RedrawWindow(t->m_hwnd, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | (bErase ? RDW_ERASE : 0));
        return TRUE;
    }
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    InvalidateInternal(*w, lpRect ? QRegion(ToQRect(*lpRect)) : ClientArea(*w), bErase != FALSE,
                       false, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    QRegion* r = hRgn ? RegionOf(hRgn) : nullptr;
    // A null region handle, or one that yields no region, stands for the whole client area.
    InvalidateInternal(*w, r ? *r : ClientArea(*w), bErase != FALSE, false, false);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    // A rectangle only takes its area out of m_update; a null pointer also cancels the internal
    // paint and frame requests. The erase request lasts until no area is left.
    if (lpRect) {
        w->m_update -= QRegion(ToQRect(*lpRect));
    } else {
        w->m_update = QRegion();
        w->m_internalPaint = false;
        w->m_frame = false;
    }
    if (w->m_update.isEmpty())
        w->m_erase = false;
    return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    QRegion* r = hRgn ? RegionOf(hRgn) : nullptr;
    if (!r)
        return ValidateRect(hWnd, nullptr);
    w->m_update -= *r;
    if (w->m_update.isEmpty())
        w->m_erase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    // The edges are computed as left plus width because QRect::right() is one less: left 10 and
    // width 5 give right() 14, but a RECT needs 15.
    QRect b = w->m_update.boundingRect();
    if (lpRect)
        *lpRect = b.isEmpty() ? RECT{0, 0, 0, 0}
                              : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (bErase && w->m_erase && !b.isEmpty()) {
        // The flag is cleared before the message goes out, so a handler that calls back in here
        // does not start a second erase. The update region itself stays pending for WM_PAINT.
        w->m_erase = false;
        HDC dc = GetDCEx(hWnd, nullptr, DCX_INTERSECTUPDATE);
        SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hWnd, dc);
    }
    return !b.isEmpty();
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    Wnd* w = GetWnd(hWnd);
    QRegion* r = hRgn ? RegionOf(hRgn) : nullptr;
    if (!w || !r)
        return ERROR;
    *r = w->m_update;
    // The region was copied before this call, so changes made by a WM_ERASEBKGND handler do not
    // show in the result.
    GetUpdateRect(hWnd, nullptr, bErase);
    if (r->isEmpty())
        return NULLREGION;
    return r->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (NeedsPaint(*w)) {
        // Cleared before sending, so a handler that never calls BeginPaint does not leave this
        // request standing.
        w->m_internalPaint = false;
        SendMessageA(hWnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    if (!hWnd)
        hWnd = GetDesktopWindow();
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    QRegion area = ClientArea(*w);
    // A region handle takes precedence; the rectangle is looked at only without one.
    if (hrgnUpdate) {
        if (QRegion* r = RegionOf(hrgnUpdate))
            area &= *r;
    } else if (lprcUpdate) {
        area &= QRegion(ToQRect(*lprcUpdate));
    }
    std::function<void(Wnd&, const QRegion&, bool)> apply = [&](Wnd& x, const QRegion& region,
                                                                bool top) {
        if (flags & RDW_INVALIDATE) {
            InvalidateInternal(x, region, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0,
                               false);
            if (flags & RDW_INTERNALPAINT)
                x.m_internalPaint = true;
        }
        if (flags & RDW_VALIDATE) {
            x.m_update -= region;
            if (flags & RDW_NOFRAME)
                x.m_frame = false;
            if (flags & RDW_NOERASE)
                x.m_erase = false;
            if (flags & RDW_NOINTERNALPAINT)
                x.m_internalPaint = false;
            if (x.m_update.isEmpty())
                x.m_erase = false;
        }
        // RDW_ALLCHILDREN descends through every level. Without it, only the starting window
        // passes the region on, and only if it lacks WS_CLIPCHILDREN, so the walk ends at its
        // direct children.
        const bool children =
            (flags & RDW_ALLCHILDREN)
            || (!(flags & RDW_NOCHILDREN) && !(x.m_style & WS_CLIPCHILDREN) && top);
        if (children && (flags & RDW_ALLCHILDREN || !(flags & RDW_NOCHILDREN)))
            for (Wnd* c : x.m_children) {
                QRegion cr = region.translated(-c->m_rect.left, -c->m_rect.top) & ClientArea(*c);
                // With RDW_ALLCHILDREN a child outside the area is still visited, since its frame
                // or flags may need changing.
                if ((flags & RDW_ALLCHILDREN) || !cr.isEmpty())
                    apply(*c,
                          (flags & RDW_ALLCHILDREN) && !hrgnUpdate && !lprcUpdate ? ClientArea(*c)
                                                                                  : cr,
                          false);
            }
    };
    if (hWnd == GetDesktopWindow()) {
        for (Wnd* t : TopLevelWnds())
            apply(*t, ClientArea(*t), true);
    } else {
        apply(*w, area, true);
    }
    // Messages are sent only after the whole tree has been marked.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        std::function<void(HWND)> now = [&](HWND h) {
            Wnd* x = GetWnd(h);
            if (!x)
                return;
            if (x->m_frame && (flags & (RDW_UPDATENOW | RDW_ERASENOW))) {
                x->m_frame = false;
                SendMessageA(h, WM_NCPAINT, 1, 0);
            }
            if ((flags & RDW_UPDATENOW) && NeedsPaint(*x)) {
                x->m_internalPaint = false;
                SendMessageA(h, WM_PAINT, 0, 0);
            } else if ((flags & RDW_ERASENOW) && x->m_erase) {
                GetUpdateRect(h, nullptr, TRUE);
            }
            // Handlers may have destroyed the window, so the handle is looked up again before its
            // children are read.
            x = GetWnd(h);
            if (!x)
                return;
            // Handles are copied because painting one child can add or remove others while the
            // loop runs.
            std::vector<HWND> kids;
            for (Wnd* c : x->m_children)
                kids.push_back(c->m_hwnd);
            for (HWND k : kids)
                now(k);
        };
        now(hWnd);
    }
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpPaint)
        return nullptr;
    HideCaret(hWnd);
    if (w->m_frame) {
        w->m_frame = false;
        SendMessageA(hWnd, WM_NCPAINT, 1, 0);
        // The WM_NCPAINT handler may have destroyed the window.
        w = GetWnd(hWnd);
        if (!w)
            return nullptr;
    }
    QRegion update = w->m_update & ClientArea(*w);
    const bool erase = w->m_erase;
    // The pending state is emptied before WM_ERASEBKGND and the caller's drawing, so anything
    // invalidated meanwhile collects for the next WM_PAINT instead of being wiped at the end.
    w->m_update = QRegion();
    w->m_erase = false;
    w->m_internalPaint = false;
    w->m_painting = true;
    if ((w->m_transparent || w->m_overlay) && !update.isEmpty()) {
        // What lay there before must not stay over the windows that show through.
        QPainter clear(&w->m_image);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        // The update region is in client coordinates but the image covers the whole window, hence
        // the shift.
        for (const QRect& r : update.translated(w->m_client.left, w->m_client.top))
            clear.fillRect(r, QColor::fromRgb(kTransparentKey));
    }
    HDC dc = MakeDC(*w, QPoint(w->m_client.left, w->m_client.top), update);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = dc;
    QRect b = update.boundingRect();
    lpPaint->rcPaint = b.isEmpty()
                           ? RECT{0, 0, 0, 0}
                           : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    lpPaint->fErase = FALSE;
    // A zero answer means the handler did not erase, and fErase passes that job to the caller.
    if (erase && !update.isEmpty())
        lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    // The DC is freed even if the window was destroyed during painting.
    if (lpPaint && lpPaint->hdc) {
        WindowDcs().erase(lpPaint->hdc);
        DeleteDC(lpPaint->hdc);
    }
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    w->m_painting = false;
    ShowCaret(hWnd);
    RepaintHost(*w);
    return TRUE;
}

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags)
{
    if (!hWnd || hWnd == GetDesktopWindow()) {
        // The desktop DC draws into one white image shared by all callers, sized at the first
        // request and kept for the life of the process.
        static QImage* screen = nullptr;
        if (!screen) {
            screen = new QImage(std::max(GetSystemMetrics(SM_CXSCREEN), 1),
                                std::max(GetSystemMetrics(SM_CYSCREEN), 1),
                                QImage::Format_ARGB32_Premultiplied);
            screen->fill(Qt::white);
        }
        HDC dc = ImageDC(screen, QPoint(0, 0), nullptr, nullptr);
        if (dc)
            WindowDcs()[dc] = nullptr;
        return dc;
    }
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return nullptr;
    QPoint origin;
    QRegion clip;
    if (flags & DCX_WINDOW) {
        clip = QRegion(0, 0, w->Width(), w->Height());
    } else {
        origin = QPoint(w->m_client.left, w->m_client.top);
        clip = ClientArea(*w);
    }
    QRegion* extra = hrgnClip ? RegionOf(hrgnClip) : nullptr;
    if (extra && (flags & DCX_INTERSECTRGN))
        clip &= *extra;
    if (extra && (flags & DCX_EXCLUDERGN))
        clip -= *extra;
    if (flags & DCX_INTERSECTUPDATE) {
        // m_update is in client coordinates, so a window DC needs it moved by the client offset.
        // The copy also keeps the clip intact when DCX_VALIDATE empties the original.
        QRegion update = w->m_update;
        if (flags & DCX_WINDOW)
            update.translate(w->m_client.left, w->m_client.top);
        clip &= update;
        if (flags & DCX_VALIDATE)
            ValidateRect(hWnd, nullptr);
    }
    return MakeDC(*w, origin, clip);
}

HDC GetDC(HWND hWnd)
{
    return GetDCEx(hWnd, nullptr, DCX_CACHE);
}

HDC GetWindowDC(HWND hWnd)
{
    return GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    auto& dcs = WindowDcs();
    auto it = dcs.find(hDC);
    if (it == dcs.end())
        return 0;
    // The window recorded when the DC was made decides what is repainted; the hWnd argument has no
    // effect. Desktop DCs have a null owner and repaint nothing.
    HWND owner = it->second;
    (void)hWnd;
    dcs.erase(it);
    DeleteDC(hDC);
    if (Wnd* w = owner ? GetWnd(owner) : nullptr)
        RepaintHost(*w);
    return 1;
}

BOOL LockWindowUpdate(HWND hWndLock)
{
    if (hWndLock && g_locked)
        return FALSE;
    HWND previous = g_locked;
    // The lock must change before the invalidation below, which would otherwise be dropped. That
    // full invalidation makes up for requests lost while locked.
    g_locked = hWndLock;
    if (!hWndLock && previous)
        if (Wnd* w = GetWnd(previous))
            InvalidateInternal(*w, ClientArea(*w), true, true, true);
    return TRUE;
}

int ExcludeUpdateRgn(HDC hDC, HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !hDC)
        return ERROR;
    HRGN rgn = CreateRegionFrom(w->m_update);
    int r = ExtSelectClipRgn(hDC, rgn, RGN_DIFF);
    DeleteObject(rgn);
    return r;
}
