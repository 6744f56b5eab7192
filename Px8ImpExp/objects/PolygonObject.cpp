/*
 * Draws, hit-tests, scripts and stores a polygon or open line that may be curved, filled, turned,
 * partly drawn and given arrow heads. The points live in m_data in layout coordinates, unturned;
 * rotation is applied when they are read out. The arrow barbs are kept already turned, so changes
 * to points, rotation, centre or arrow size are followed by UpdateArrows. Colours exist twice: the
 * stored pair is loaded and saved, while the current pair is drawn and changed by scripts. Setters
 * go through Change, which brackets the change and then discards or invalidates the drawn surface.
 */
#include "PolygonObject.h"

#include <Inkwell/GraphicsEx.h>
#include <Inkwell/PenEx.h>
#include <Inkwell/SolidBrushEx.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A turned point far out may leave the 32-bit range: clamped, as the read coordinates are.
LONG PolygonObjectCoordinate(double v)
{
    // std::clamp does not catch NaN, and casting NaN to an integer is undefined, so it is handled
    // first. Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
    if (std::isnan(v))
        return 0;
    return static_cast<LONG>(std::clamp(std::floor(v + 0.5), static_cast<double>(INT_MIN),
                                        static_cast<double>(INT_MAX)));
}

// A point plus an arrow barb's offset, clamped where the point lies at the edge of the range.
int PolygonObjectOffset(int v, int offset)
{
    // The sum is made in 64 bits because an int sum could overflow before the clamp sees it:
    // INT_MAX plus 10 stays INT_MAX.
    return static_cast<int>(std::clamp(static_cast<long long>(v) + offset,
                                       static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

// Radians in one degree; rotation is held in degrees and converted at each use.
const double kPolygonDegrees = 0.01745329252;

// Swaps red and blue, since a COLORREF has red in the low byte and GDI+ wants it in bits 16 to 23:
// 0x000000FF becomes 0xFFFF0000. The top byte is replaced by full opacity, so the hidden flag
// never reaches the drawing.
Gdiplus::ARGB PolygonArgb(DWORD color)
{
    return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

/// The part of the polyline from distance s to distance e along it: the first point moved
/// forward within its segment, the last one back within its own.
std::vector<Gdiplus::PointF> PolygonPart(const std::vector<Gdiplus::PointF>& points, double s,
                                         double e)
{
    // For the points (0,0), (10,0), (10,10) with s = 5 and e = 15, the first segment gives (5,0)
    // and (10,0), the second adds (10,5). The corner between them is kept.
    std::vector<Gdiplus::PointF> part;
    double walked = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Gdiplus::PointF& a = points[i - 1];
        const Gdiplus::PointF& b = points[i];
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        const double from = walked;
        const double to = walked + length;
        walked = to;
        // Segments wholly outside the range are passed over, but walked has already been advanced
        // for them. A zero length must be skipped too, because the interpolation divides by it.
        if (to < s || from > e || length == 0)
            continue;
        auto at = [&](double d) {
            const double f = std::clamp((d - from) / length, 0.0, 1.0);
            return Gdiplus::PointF(static_cast<Gdiplus::REAL>(a.X + (b.X - a.X) * f),
                                   static_cast<Gdiplus::REAL>(a.Y + (b.Y - a.Y) * f));
        };
        // Only the first segment reached adds its start; each later one begins where the previous
        // one ended, so its end point is enough.
        if (part.empty())
            part.push_back(at(std::max(s, from)));
        part.push_back(at(std::min(e, to)));
    }
    return part;
}

} // namespace

CPolygonObject::CPolygonObject()
{
    // Until a view maps the colours or a script sets them, the drawn colours equal the stored
    // ones.
    m_currentColor = m_color;
    m_currentBkColor = m_bkColor;
}

void CPolygonObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

POINT CPolygonObject::GetRotationCenter()
{
    // The centre is the middle of the position plus an offset, so it travels with the object. The
    // division is in integers: sides 0 and 101 give 50.
    const RECT& r = GetRect();
    return POINT{(r.left + r.right) / 2 + m_centerOffset.x,
                 (r.top + r.bottom) / 2 + m_centerOffset.y};
}

// Turns a point in place about the rotation centre, with the angle in radians. As y grows
// downwards, a positive angle is clockwise on the screen: about (0,0), a quarter turn takes (10,0)
// to (0,10).
void CPolygonObject::Turn(double& x, double& y, double angle) const
{
    const POINT centre = const_cast<CPolygonObject*>(this)->GetRotationCenter();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Both differences are taken before x is overwritten, since the new y needs the old x as well.
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    x = dx * c - dy * s + centre.x;
    y = dy * c + dx * s + centre.y;
}

POINT CPolygonObject::TurnPoint(POINT point, double angle) const
{
    double x = point.x;
    double y = point.y;
    Turn(x, y, angle);
    return POINT{PolygonObjectCoordinate(x), PolygonObjectCoordinate(y)};
}

void CPolygonObject::GetTurnedPoints(std::vector<POINT>& points)
{
    POINT* pPoints = nullptr;
    int count = 0;
    m_data.GetPoints(pPoints, count);
    points.assign(pPoints, pPoints + count);
    // GetPoints hands over an array made with new[]; it is copied into the vector and must be
    // freed here.
    delete[] pPoints;
    if (m_rotation != 0)
        for (POINT& p : points)
            p = TurnPoint(p, m_rotation * kPolygonDegrees);
}

// Computes the two barb ends of a head whose tip is (x,y) and whose line runs towards (nx,ny). The
// barbs lie 45 degrees to either side of that direction: tip (0,0), neighbour (100,0) and size 10
// give (7,-7) and (7,7), the fractions being cut off.
void CPolygonObject::CalcArrow(int x, int y, int nx, int ny, int& x1, int& y1, int& x2, int& y2)
{
    // Converted before subtracting, because the difference of two clamped coordinates can exceed
    // the int range.
    const double dx = static_cast<double>(nx) - x;
    const double dy = static_cast<double>(ny) - y;
    // atan covers only the right half plane and cannot take a vertical line. The vertical case is
    // set by hand, and half a turn is added when the neighbour lies to the left. Two coincident
    // points count as pointing up.
    double a = dx != 0 ? std::atan(dy / dx) : (dy > 0 ? 1.5707963267948966 : -1.5707963267948966);
    if (dx < 0)
        a += 3.141592653589793;
    // The second barb is this direction plus 90 degrees, whose cosine is -sin(b) and whose sine is
    // cos(b), so one angle serves both.
    const double b = a - 0.7853981633974483;
    const double length = m_arrowSize;
    x1 = PolygonObjectOffset(x, static_cast<int>(length * std::cos(b)));
    y1 = PolygonObjectOffset(y, static_cast<int>(length * std::sin(b)));
    x2 = PolygonObjectOffset(x, -static_cast<int>(length * std::sin(b)));
    y2 = PolygonObjectOffset(y, static_cast<int>(length * std::cos(b)));
}

// Recomputes the barbs of both ends from the turned points, even when no arrow is switched on, so
// switching one on later finds valid positions. At least two points are needed to give a
// direction.
void CPolygonObject::UpdateArrows()
{
    std::vector<POINT> points;
    GetTurnedPoints(points);
    if (points.size() < 2)
        return;
    int x1, y1, x2, y2;
    CalcArrow(points[0].x, points[0].y, points[1].x, points[1].y, x1, y1, x2, y2);
    m_startBarbs[0] = POINT{x1, y1};
    m_startBarbs[1] = POINT{x2, y2};
    const size_t n = points.size();
    // The neighbour is the last point but one, so the barbs lead back along the line from its end.
    CalcArrow(points[n - 1].x, points[n - 1].y, points[n - 2].x, points[n - 2].y, x1, y1, x2, y2);
    m_endBarbs[0] = POINT{x1, y1};
    m_endBarbs[1] = POINT{x2, y2};
}

// Tells how far the barbs of the enabled arrows stick out of the position. Left and top are zero
// or negative, right and bottom zero or positive: with sides 10 and 50, barbs at x = 4 and x = 55
// give left -6 and right 5.
void CPolygonObject::GetArrowMargins(int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    const RECT& r = GetRect();
    auto reach = [&](const POINT* barbs) {
        for (int i = 0; i < 2; ++i) {
            left = std::min<int>(left, barbs[i].x - r.left);
            top = std::min<int>(top, barbs[i].y - r.top);
            right = std::max<int>(right, barbs[i].x - r.right);
            bottom = std::max<int>(bottom, barbs[i].y - r.bottom);
        }
    };
    if (m_arrowType & kStartArrow)
        reach(m_startBarbs);
    if (m_arrowType & kEndArrow)
        reach(m_endBarbs);
}

// Returns the area the drawn surface must cover: the position, widened by the turned points, the
// arrow heads and the pen. DrawPlug uses the same corner as its origin, so the two must agree.
RECT CPolygonObject::GetObjectSurfaceRectPlug()
{
    RECT bounds = GetRect();
    std::vector<POINT> points;
    GetTurnedPoints(points);
    for (const POINT& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    int left, top, right, bottom;
    GetArrowMargins(left, top, right, bottom);
    // The margins are signed, so they are added on all four sides, while the pen width is taken
    // off at left and top. With side 10, margin -6 and width 3 the left edge becomes 1.
    bounds.left += left - m_width;
    bounds.top += top - m_width;
    bounds.right += right + m_width;
    bounds.bottom += bottom + m_width;
    return bounds;
}

BOOL CPolygonObject::InsideObj(POINT point)
{
    // Thick lines and arrow heads are tested against drawn pixels, where their real shape is. Thin
    // lines without arrows are tested by geometry further down, which needs no surface.
    if (m_width > 2 || (m_arrowType & (kStartArrow | kEndArrow))) {
        // The drawn surface decides; outside a shown page there is none.
        const RECT surface = GetObjectSurfaceRect();
        if (!PtInRect(&surface, point))
            return FALSE;
        CAdvSurface* pSurface = GetObjectSurface(nullptr);
        if (!pSurface)
            return FALSE;
        // Stays true when the surface has neither a readable alpha channel nor readable pixels, so
        // the whole surface rectangle then counts as a hit.
        BOOL bInside = TRUE;
        const int x = point.x - surface.left;
        const int y = point.y - surface.top;
        // The surface's own size is checked as well as the rectangle, because the indexes below go
        // straight into its memory.
        const bool bWithin =
            x >= 0 && y >= 0 && x < pSurface->GetWidth() && y < pSurface->GetHeight();
        if (!bWithin) {
            bInside = FALSE;
        } else if (pSurface->GetColorKey() == -1) {
            if (CAlphaChannel* pAlpha = pSurface->GetAlphaChannel()) {
                if (const BYTE* pBits = pAlpha->Lock()) {
                    // The alpha channel holds one byte a pixel; even a faint antialiased edge
                    // counts as inside.
                    bInside = pBits[static_cast<size_t>(pAlpha->GetPitch()) * y + x] != 0;
                    pAlpha->Unlock();
                }
            }
        } else if (const BYTE* pBits = pSurface->Lock()) {
            const DWORD pixel = reinterpret_cast<const DWORD*>(
                pBits + static_cast<size_t>(pSurface->GetPitch()) * y)[x];
            bInside = (pixel & 0xFFFFFF) != 0xFF00FF;
            pSurface->Unlock();
        }
        // Reached by every path that got a surface, so each one taken is given back.
        ReleaseObjectSurface(pSurface, 0);
        return bInside;
    }
    // Turning the one point backwards gives the same answer as turning the whole outline forwards,
    // and m_data can then test its unturned points.
    const POINT turned = m_rotation != 0 ? TurnPoint(point, -m_rotation * kPolygonDegrees) : point;
    if (m_data.IsClosed())
        return m_data.IsInside(turned) ? TRUE : FALSE;
    BezierPoints outline;
    m_data.GetOutline(outline);
    const CPolygonData::Point p{static_cast<double>(turned.x), static_cast<double>(turned.y)};
    // Distances are compared squared, which saves the root. With width 2 the limit is 4, so a
    // point 2 units from the line hits and one 3 units away (9) misses.
    const double reach = static_cast<double>(m_width) * m_width;
    for (size_t i = 1; i < outline.size(); ++i)
        if (CPolygonData::PointSegmentDistance2(p, outline[i - 1], outline[i]) <= reach)
            return TRUE;
    return FALSE;
}

void CPolygonObject::FitPoints()
{
    RECT inner = GetRect();
    // Keeps half the pen width plus one unit free on each side, so the stroke stays within the
    // position: width 5 gives margin 3, and sides 0 and 100 become 3 and 97.
    const int margin = m_width / 2 + 1;
    InflateRect(&inner, -margin, -margin);
    m_data.FitToRect(inner);
}

BOOL CPolygonObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    // The order matters: fitting moves the points, and the barbs are derived from them.
    FitPoints();
    UpdateArrows();
    return TRUE;
}

BOOL CPolygonObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    return TRUE;
}

BOOL CPolygonObject::PrepareForScreen(CPx8View* pView, CAdvSurface*)
{
    if (!pView)
        return TRUE;
    const DWORD stored[2] = {m_color, m_bkColor};
    // Preset with the stored colours, so an entry the view leaves alone keeps its value.
    DWORD mapped[2] = {m_color, m_bkColor};
    pView->MapColor(mapped, stored, 2, 0);
    // The mapping starts from the stored colours, so a colour or visibility set by a script is
    // replaced here. The hidden flag comes from the stored colour, as only the lower 24 bits of
    // the mapped one are used.
    m_currentColor = (mapped[0] & 0xFFFFFF) | (m_color & kHidden);
    m_currentBkColor = (mapped[1] & 0xFFFFFF) | (m_bkColor & kHidden);
    return TRUE;
}

void CPolygonObject::Animate(const RECT& rect, CPx8View* pView)
{
    // This is a reference to the position, so the sizes must be compared before the base class is
    // called and may change it.
    const RECT& old = GetRect();
    const bool bResized = rect.right - rect.left != old.right - old.left
                          || rect.bottom - rect.top != old.bottom - old.top;
    CLayoutObject::Animate(rect, pView);
    // The same margin as in FitPoints, so a moved polygon keeps the inset it was fitted with. A
    // pure move shifts the points without scaling them again.
    const int margin = m_width / 2 + 1;
    if (bResized)
        FitPoints();
    else
        m_data.MoveTo(POINT{rect.left + margin, rect.top + margin});
    // The barbs are absolute coordinates and do not follow the points by themselves.
    UpdateArrows();
}

void CPolygonObject::PrepareOwnSurface(CAdvSurface* pSurface, CPx8View* pView)
{
    if (CAlphaChannel* pAlpha = pSurface->GetAlphaChannel()) {
        // Antialiased edges blend with what is already on the surface. Filling it with the colour
        // of the outermost figure, the line or else the fill, keeps a foreign fringe off those
        // edges; the zero alpha keeps the rest invisible.
        const DWORD edge = (m_currentColor & kHidden) ? m_currentBkColor : m_currentColor;
        pSurface->Fill(nullptr, edge & 0xFFFFFF, nullptr);
        pAlpha->Fill(nullptr, 0);
    } else {
        DWORD key = 0xFF00FF;
        DWORD nearKey = 0xFE00FE;
        if (pView)
            pView->GetColorKeys(key, nearKey);
        // Without an alpha channel, transparency comes from the key: whatever the figures leave
        // uncovered keeps this colour.
        pSurface->SetColorKey(static_cast<int>(key));
        pSurface->Fill(nullptr, key, nullptr);
    }
}

void CPolygonObject::DrawPlug(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip,
                              CPx8View* pView, DRAWCONTEXT context)
{
    if (!pTarget)
        return;
    POINT shift = pOffset ? *pOffset : POINT{0, 0};
    if (context == DRAW_PLUGSURFACE) {
        // The own surface covers the points and the arrows, not only the position.
        const RECT bounds = GetObjectSurfaceRectPlug();
        // The caller's offset is ignored here: the top left corner of the bounds becomes the
        // surface's origin. With bounds starting at x = 1, a point at x = 10 is drawn at 9.
        shift = {-bounds.left, -bounds.top};
        PrepareOwnSurface(pTarget, pView);
    }
    PolygonPointF* pOutline = nullptr;
    int count = 0;
    // This array and the control points below are also made with new[] and belong to the caller,
    // so each is copied and freed at once, on the early return too.
    m_data.GetPointsF(pOutline, count);
    if (!pOutline || count == 0) {
        delete[] pOutline;
        return;
    }
    std::vector<Gdiplus::PointF> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(pOutline[i].X, pOutline[i].Y);
    delete[] pOutline;
    PolygonPointF* pControls = nullptr;
    int controls = 0;
    m_data.GetBezierPoints(pControls, controls);
    std::vector<Gdiplus::PointF> bezier;
    for (int i = 0; i < controls; ++i)
        bezier.emplace_back(pControls[i].X, pControls[i].Y);
    delete[] pControls;
    const double dx = shift.x;
    const double dy = shift.y;
    const double angle = m_rotation * kPolygonDegrees;
    // Turned about the centre of the unmoved position, then moved: the same as turning the
    // moved points about the moved centre.
    auto place = [&](std::vector<Gdiplus::PointF>& list) {
        for (Gdiplus::PointF& p : list) {
            double x = p.X;
            double y = p.Y;
            if (m_rotation != 0)
                Turn(x, y, angle);
            p = Gdiplus::PointF(static_cast<Gdiplus::REAL>(x + dx),
                                static_cast<Gdiplus::REAL>(y + dy));
        }
    };
    place(points);
    place(bezier);

    const bool bLineHidden = (m_currentColor & kHidden) != 0;
    const bool bFillHidden = (m_currentBkColor & kHidden) != 0;
    const DWORD lineColor = bLineHidden ? m_currentBkColor : m_currentColor;
    // Start and end are percentages of the line's length; 0 and 100 draw all of it, and only then
    // can the curve be used.
    const bool bPartial = m_end < 100 || (m_start > 0 && points.size() >= 2);
    // The low six bits select the head: 0 is two open strokes, 1 is a filled triangle, and other
    // values draw no head.
    const int kind = m_arrowType & 0x3F;
    // A head is shown only if its own end of the line is drawn: a start of 10 drops the start
    // arrow, an end of 90 the end arrow.
    const bool bStartArrow = (m_arrowType & kStartArrow) && m_start == 0 && m_end > 0;
    const bool bEndArrow = (m_arrowType & kEndArrow) && m_end == 100 && m_start < 100;
    std::vector<Gdiplus::PointF> part;
    if (bPartial) {
        double total = 0;
        for (size_t i = 1; i < points.size(); ++i)
            total += std::hypot(points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y);
        // With a length of 200, start 25 and end 75 give the stretch from 50 to 150. The smaller
        // of the two is used as start, so a start past the end yields an empty stretch and not a
        // reversed one.
        part = PolygonPart(points, std::min(m_start, m_end) * total * 0.01, total * m_end * 0.01);
    }
    // The tip has already been turned and shifted by place; the barbs are stored turned, so only
    // the shift is added to them.
    auto head = [&](const POINT* pBarbs, const Gdiplus::PointF& tip) {
        return std::vector<Gdiplus::PointF>{
            tip,
            Gdiplus::PointF(static_cast<Gdiplus::REAL>(pBarbs[0].x + dx),
                            static_cast<Gdiplus::REAL>(pBarbs[0].y + dy)),
            Gdiplus::PointF(static_cast<Gdiplus::REAL>(pBarbs[1].x + dx),
                            static_cast<Gdiplus::REAL>(pBarbs[1].y + dy))};
    };

    // Every figure once in colour, and again in white on the alpha channel so that it holds
    // the shape.
    auto figures = [&](Inkwell::GraphicsEx& graphics, Gdiplus::ARGB line, Gdiplus::ARGB fill) {
        // Value 2 is the high quality mode of GDI+, which smooths edges. It is set on both passes,
        // so the alpha edge matches the colour edge.
        if (m_bAntialiased)
            graphics.SetSmoothingMode(static_cast<Gdiplus::SmoothingMode>(2));
        Inkwell::PenEx pen(line, static_cast<Gdiplus::REAL>(m_width)); // round caps
        // The fill covers the whole polygon even when the line is drawn in part. With alternate
        // filling, areas enclosed twice by a self-crossing outline stay empty.
        if (m_data.IsClosed() && !bFillHidden && points.size() >= 3) {
            Inkwell::SolidBrushEx brush(fill);
            graphics.FillPolygon(&brush, points.data(), static_cast<INT>(points.size()),
                                 Gdiplus::FillModeAlternate);
        }
        // Leaving here also drops the arrow heads, which belong to the line.
        if (bLineHidden)
            return;
        if (bPartial) {
            if (part.size() >= 2)
                graphics.DrawLines(&pen, part.data(), static_cast<INT>(part.size()));
        } else if (bezier.size() < 4
                   || graphics.DrawBeziers(&pen, bezier.data(), static_cast<INT>(bezier.size()))
                          != Gdiplus::Ok) {
            // Straight segments replace the curve when there are too few control points for one,
            // or when GDI+ refuses them.
            if (points.size() >= 2)
                graphics.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
        }
        for (int end = 0; end < 2 && points.size() >= 2; ++end) {
            if (!(end == 0 ? bStartArrow : bEndArrow) || (kind != 0 && kind != 1))
                continue;
            const std::vector<Gdiplus::PointF> arrow = head(
                end == 0 ? m_startBarbs : m_endBarbs, end == 0 ? points.front() : points.back());
            // The filled head is outlined with the same pen, so its corners are rounded and
            // widened like the line. The open head is two strokes, each from a barb to the tip at
            // index 0.
            if (kind == 1) {
                Inkwell::SolidBrushEx brush(line);
                graphics.FillPolygon(&brush, arrow.data(), 3, Gdiplus::FillModeAlternate);
                graphics.DrawPolygon(&pen, arrow.data(), 3);
            } else {
                graphics.DrawLine(&pen, arrow[1].X, arrow[1].Y, arrow[0].X, arrow[0].Y);
                graphics.DrawLine(&pen, arrow[2].X, arrow[2].Y, arrow[0].X, arrow[0].Y);
            }
        }
    };

    CSurfaceDC dc(pTarget, pClip);
    if (!dc.GetHDC())
        return;
    {
        // The inner block ends the graphics object before its device context is used again or
        // released.
        Inkwell::GraphicsEx graphics(dc.GetHDC());
        figures(graphics, PolygonArgb(lineColor), PolygonArgb(m_currentBkColor));
    }
    if (CAlphaChannel* pAlpha = pTarget->GetAlphaChannel()) {
        // The alpha channel has a device context of its own, so the clip has to be set on it
        // separately and is removed before the context goes back.
        if (HDC hAlpha = pAlpha->GetDC()) {
            if (pClip)
                IntersectClipRect(hAlpha, pClip->left, pClip->top, pClip->right, pClip->bottom);
            {
                Inkwell::GraphicsEx graphics(hAlpha);
                figures(graphics, 0xFFFFFFFFu, 0xFFFFFFFFu);
            }
            SelectClipRgn(hAlpha, nullptr);
            pAlpha->ReleaseDC(hAlpha);
            // GDI may batch its drawing; flushing makes the alpha bytes complete before they are
            // read directly from memory.
            GdiFlush();
        }
    }
    dc.Release();
}

// Runs a change between the base class's brackets. Negative reasons destroy the drawn surface
// inside the brackets, for changes such as rotation that need a new one; positive reasons are
// flags passed on for invalidation after the closing bracket; zero does neither.
template <class F> HRESULT CPolygonObject::Change(F change, int reasons)
{
    StartChangeProperties(nullptr);
    change();
    if (reasons < 0)
        DestroyObjectSurface();
    EndChangeProperties(nullptr);
    if (reasons > 0)
        InvalidateObjectSurface(reasons);
    return S_OK;
}

// The body of every getter: a null result pointer gives E_POINTER. The macro contains the return
// statements and leaves the last semicolon to its user.
#define POLYGON_GET(value)                                                                         \
    if (!pValue)                                                                                   \
        return E_POINTER;                                                                          \
    *pValue = (value);                                                                             \
    return S_OK

HRESULT CPolygonObject::get_Closed(SHORT* pValue)
{
    POLYGON_GET(m_data.IsClosed() ? 1 : 0);
}

HRESULT CPolygonObject::get_Antialiasing(SHORT* pValue)
{
    POLYGON_GET(m_bAntialiased);
}

HRESULT CPolygonObject::put_Antialiasing(SHORT value)
{
    // The plug surface gains or loses its alpha channel.
    return Change([&] { m_bAntialiased = value != 0 ? 1 : 0; }, -1);
}

HRESULT CPolygonObject::get_ArrowType(SHORT* pValue)
{
    // Only the kind of head is reported, without the flags for start and end.
    POLYGON_GET(static_cast<SHORT>(m_arrowType & 1));
}

HRESULT CPolygonObject::put_ArrowType(SHORT value)
{
    return Change(
        [&] {
            // The start and end flags are masked out of the new value and carried over from the
            // old one, so they change only through their own properties.
            m_arrowType = static_cast<WORD>((static_cast<WORD>(value) & ~(kStartArrow | kEndArrow))
                                            | (m_arrowType & (kStartArrow | kEndArrow)));
            UpdateArrows();
        },
        15);
}

HRESULT CPolygonObject::get_ArrowSize(SHORT* pValue)
{
    POLYGON_GET(m_arrowSize);
}

HRESULT CPolygonObject::put_ArrowSize(SHORT value)
{
    return Change(
        [&] {
            // Held between 2 and 200: 0 becomes 2 and 500 becomes 200.
            m_arrowSize = static_cast<short>(std::clamp<int>(value, 2, 200));
            UpdateArrows();
        },
        15);
}

HRESULT CPolygonObject::get_EndArrow(SHORT* pValue)
{
    POLYGON_GET((m_arrowType & kEndArrow) ? 1 : 0);
}

HRESULT CPolygonObject::put_EndArrow(SHORT value)
{
    return Change(
        [&] {
            m_arrowType =
                static_cast<WORD>(value ? m_arrowType | kEndArrow : m_arrowType & ~kEndArrow);
            UpdateArrows();
        },
        15);
}

HRESULT CPolygonObject::get_StartArrow(SHORT* pValue)
{
    POLYGON_GET((m_arrowType & kStartArrow) ? 1 : 0);
}

HRESULT CPolygonObject::put_StartArrow(SHORT value)
{
    return Change(
        [&] {
            m_arrowType =
                static_cast<WORD>(value ? m_arrowType | kStartArrow : m_arrowType & ~kStartArrow);
            UpdateArrows();
        },
        15);
}

HRESULT CPolygonObject::get_Width(LONG* pValue)
{
    POLYGON_GET(m_width);
}

HRESULT CPolygonObject::put_Width(LONG value)
{
    return Change(
        [&] {
            // Held between 1 and 50. The width determines the margin, so the points are fitted
            // again, and after them the barbs.
            m_width = static_cast<short>(std::clamp<LONG>(value, 1, 50));
            FitPoints();
            UpdateArrows();
        },
        15);
}

HRESULT CPolygonObject::get_Color(ULONG* pValue)
{
    POLYGON_GET(m_currentColor & 0xFFFFFF);
}

HRESULT CPolygonObject::put_Color(ULONG value)
{
    // Changes the drawn colour only; saving still writes the stored one. The whole value is taken,
    // top byte included, so a plain colour also makes a hidden line visible.
    return Change([&] { m_currentColor = value; }, 12);
}

HRESULT CPolygonObject::get_BkColor(ULONG* pValue)
{
    POLYGON_GET(m_currentBkColor & 0xFFFFFF);
}

HRESULT CPolygonObject::put_BkColor(ULONG value)
{
    return Change([&] { m_currentBkColor = value; }, 12);
}

HRESULT CPolygonObject::get_VisibleLine(SHORT* pValue)
{
    POLYGON_GET((m_currentColor & kHidden) ? 0 : 1);
}

HRESULT CPolygonObject::put_VisibleLine(SHORT value)
{
    return Change(
        [&] { m_currentColor = value ? m_currentColor & 0x00FFFFFF : m_currentColor | kHidden; },
        15);
}

HRESULT CPolygonObject::get_VisibleFill(SHORT* pValue)
{
    POLYGON_GET((m_currentBkColor & kHidden) ? 0 : 1);
}

HRESULT CPolygonObject::put_VisibleFill(SHORT value)
{
    return Change(
        [&] {
            m_currentBkColor = value ? m_currentBkColor & 0x00FFFFFF : m_currentBkColor | kHidden;
        },
        15);
}

HRESULT CPolygonObject::get_Rotate(double* pValue)
{
    POLYGON_GET(m_rotation);
}

HRESULT CPolygonObject::put_Rotate(double value)
{
    return Change(
        [&] {
            m_rotation = value;
            // The barbs are stored turned, so a new angle or a new centre makes the old ones
            // stale.
            UpdateArrows();
        },
        -1);
}

HRESULT CPolygonObject::get_RotateCenterX(LONG* pValue)
{
    POLYGON_GET(m_centerOffset.x);
}

HRESULT CPolygonObject::put_RotateCenterX(LONG value)
{
    return Change(
        [&] {
            // An offset from the middle of the position, not a layout coordinate: 0 turns the
            // polygon about its middle.
            m_centerOffset.x = value;
            UpdateArrows();
        },
        -1);
}

HRESULT CPolygonObject::get_RotateCenterY(LONG* pValue)
{
    POLYGON_GET(m_centerOffset.y);
}

HRESULT CPolygonObject::put_RotateCenterY(LONG value)
{
    return Change(
        [&] {
            m_centerOffset.y = value;
            UpdateArrows();
        },
        -1);
}

HRESULT CPolygonObject::get_Start(double* pValue)
{
    POLYGON_GET(m_start);
}

HRESULT CPolygonObject::put_Start(double value)
{
    // The barbs depend on the points and not on the drawn stretch, so they need no update here or
    // in put_End.
    return Change([&] { m_start = value; }, 15);
}

HRESULT CPolygonObject::get_End(double* pValue)
{
    POLYGON_GET(m_end);
}

HRESULT CPolygonObject::put_End(double value)
{
    return Change([&] { m_end = value; }, 15);
}

#undef POLYGON_GET

bool CPolygonObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    // The stored colours are written, so a script's or view's colours do not end up in the
    // document.
    pStorage->Save("Color", static_cast<DWORD>(m_color));
    pStorage->Save("BkColor", static_cast<DWORD>(m_bkColor));
    pStorage->Save("ArrowSize", static_cast<SHORT>(m_arrowSize));
    pStorage->Save("ArrowType", static_cast<WORD>(m_arrowType));
    // The key's spelling is part of the storage format and must stay the same here and in Load.
    pStorage->Save("Antialized", m_bAntialiased != 0);
    pStorage->Save("Width", static_cast<SHORT>(m_width));
    pStorage->Save("Rotate", m_rotation);
    pStorage->Save("RotateCenter", m_centerOffset);
    pStorage->Save("Start", m_start);
    pStorage->Save("End", m_end);
    return m_data.Save(pStorage);
}

bool CPolygonObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    // The locals start with the current values, so an entry that is not filled in leaves its
    // member unchanged.
    DWORD color = m_color;
    DWORD bkColor = m_bkColor;
    SHORT arrowSize = m_arrowSize;
    WORD arrowType = m_arrowType;
    bool bAntialiased = m_bAntialiased != 0;
    SHORT width = m_width;
    pStorage->Load("Color", color);
    pStorage->Load("BkColor", bkColor);
    pStorage->Load("ArrowSize", arrowSize);
    pStorage->Load("ArrowType", arrowType);
    pStorage->Load("Antialized", bAntialiased);
    pStorage->Load("Width", width);
    pStorage->Load("Rotate", m_rotation);
    pStorage->Load("RotateCenter", m_centerOffset);
    pStorage->Load("Start", m_start);
    pStorage->Load("End", m_end);
    m_color = color;
    m_bkColor = bkColor;
    m_arrowSize = arrowSize;
    m_arrowType = arrowType;
    m_bAntialiased = bAntialiased ? 1 : 0;
    m_width = width;
    m_currentColor = m_color;
    m_currentBkColor = m_bkColor;
    const bool bLoaded = m_data.Load(pStorage);
    // Comes last because the barbs need the points as well as the rotation, centre and arrow size.
    UpdateArrows();
    return bLoaded;
}

// Reads the binary form, whose fields depend on the version: 2 adds the position, the fill colour
// and a full point list, 3 the antialiasing, 4 the rotation and its centre. There are no field
// names, so the order of the reads is the format. Returns 1, or the error code of a failed read.
int CPolygonObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        if (version >= 2) {
            short sides[4] = {};
            in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
            SetRect({sides[0], sides[1], sides[2], sides[3]});
        }
        unsigned int color = 0;
        in >> color;
        m_color = color;
        // Version 1 has an extra value here, which must be read to keep the following fields in
        // step.
        if (version == 1) {
            short unused = 0;
            in >> unused;
        }
        in >> m_width;
        if (version >= 2) {
            unsigned int bkColor = 0;
            in >> bkColor;
            m_bkColor = bkColor;
        }
        in >> m_arrowSize >> m_arrowType;
        if (version >= 2) {
            m_data.LoadM7(pStream, version);
        } else {
            short unused = 0;
            short line[4] = {};
            in >> unused >> line[0] >> line[1] >> line[2] >> line[3];
            // A version 1 object is a single line, stored as x and y of both ends; the old points
            // go first so that exactly these two remain.
            m_data.DeleteAllNodes();
            m_data.InsertPoint(m_data.GetNodeListEnd(), POINT{line[0], line[1]});
            m_data.InsertPoint(m_data.GetNodeListEnd(), POINT{line[2], line[3]});
        }
        if (version >= 3)
            in >> m_bAntialiased;
        if (version >= 4) {
            short x = 0;
            short y = 0;
            in >> m_rotation >> x >> y;
            m_centerOffset = POINT{x, y};
        }
        m_currentColor = m_color;
        m_currentBkColor = m_bkColor;
        UpdateArrows();
        if (version == 1) {
            // A line of the first version: the position encloses it, its width and arrows.
            SetRect(m_data.GetBounds());
            // Builds on the position just set, so the order counts: the surface rectangle always
            // includes the current position. Bounds of 10,10,50,10 with width 2 and no arrows
            // become 8,8,52,12.
            SetRect(GetObjectSurfaceRectPlug());
        }
    } catch (const CHResultExcept& e) {
        // Values read before the failure stay, so the drawn colours are brought in line with them.
        m_currentColor = m_color;
        m_currentBkColor = m_bkColor;
        return e.m_hr;
    }
    return 1;
}

int CPolygonObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // Writes the fields in the order LoadM7Plug reads them for version 4. The casts fix each
        // side at 16 bits, the size the loader expects; a wider value would shift all that
        // follows.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom);
        out << static_cast<unsigned int>(m_color) << m_width << static_cast<unsigned int>(m_bkColor)
            << m_arrowSize << m_arrowType;
        m_data.SaveM7(pStream);
        out << m_bAntialiased << m_rotation << static_cast<short>(m_centerOffset.x)
            << static_cast<short>(m_centerOffset.y);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
