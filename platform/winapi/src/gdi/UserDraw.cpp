/*
 * Draws filled, framed, inverted and focus rectangles, 3D edges and the standard control faces on
 * a device context. Solid areas end in PatWith, which selects a brush, calls PatBlt and puts the
 * previous brush back; FillColor wraps it for a plain colour. DrawFrameControl usually lets
 * DrawEdge paint the border and shrink a working copy of the rectangle, then paints the symbol
 * inside through Glyph, which hands a QPainter to a callback. Colours come from SysColor unless a
 * caller passes a brush. FillRect and FrameRect also describe their output to an EMF recorder when
 * the scope yields one.
 */
#include "EmfRecorder.h"
#include "Gdi.h"

#include <winuser_draw.h>

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

// The window manager's colours when it is part of the library; the classic ones otherwise.
__attribute__((weak)) DWORD GetSysColor(int nIndex);

using namespace platform::internal;

namespace {

// The values are passed unchanged to GetSysColor, so they must stay equal to the Windows system
// colour indices.
enum SysColor {
    kWindow = 5,
    kWindowFrame = 6,
    kWindowText = 8,
    k3DFace = 15,
    k3DShadow = 16,
    kGrayText = 17,
    kBtnText = 18,
    k3DHilight = 20,
    k3DDkShadow = 21,
    k3DLight = 22,
};

// GetSysColor is a weak symbol, so its address is null when nothing defines it, and testing the
// address picks between the live colours and the fixed table. Indices without a case, such as
// kBtnText and kWindowText, come out black.
COLORREF SysColor(int index)
{
    if (GetSysColor)
        return GetSysColor(index);
    switch (index) {
    case kWindow:
        return RGB(255, 255, 255);
    case kWindowFrame:
        return RGB(100, 100, 100);
    case k3DFace:
        return RGB(240, 240, 240);
    case k3DShadow:
        return RGB(160, 160, 160);
    case kGrayText:
        return RGB(109, 109, 109);
    case k3DHilight:
        return RGB(255, 255, 255);
    case k3DDkShadow:
        return RGB(105, 105, 105);
    case k3DLight:
        return RGB(227, 227, 227);
    default:
        return RGB(0, 0, 0);
    }
}

// A brush argument: a real brush, or a system colour index plus one.
struct BrushArg
{
    // Values 1 to 31 can't be told from handles, so they are read as index plus one: 6 becomes
    // SysColor(5), the window colour. The offset keeps index 0 distinct from a null brush.
    // Anything else is passed on untouched.
    explicit BrushArg(HBRUSH brush)
    {
        const auto value = reinterpret_cast<UINT_PTR>(brush);
        if (value > 0 && value <= 31) {
            m_own = CreateSolidBrush(SysColor(static_cast<int>(value - 1)));
            m_brush = m_own;
        } else {
            m_brush = brush;
        }
    }
    // Only a brush made here is deleted; one supplied by the caller stays the caller's. The object
    // must therefore outlive every use of m_brush.
    ~BrushArg()
    {
        if (m_own)
            DeleteObject(m_own);
    }
    // A copy would hold the same m_own and delete it a second time.
    BrushArg(const BrushArg&) = delete;
    BrushArg& operator=(const BrushArg&) = delete;

    // The brush to draw with, whichever way it was obtained.
    HBRUSH m_brush = nullptr;
    // Set only when the constructor created the brush, and null otherwise.
    HBRUSH m_own = nullptr;
};

// An empty or negative size succeeds without touching the DC. Otherwise the brush is selected just
// for the PatBlt, so on return callers are free to delete it.
BOOL PatWith(HDC hdc, HBRUSH brush, int x, int y, int w, int h, DWORD rop)
{
    if (w <= 0 || h <= 0)
        return TRUE;
    HGDIOBJ old = SelectObject(hdc, brush);
    // A null result means the brush was not selected, and drawing on would use whatever brush the
    // DC already had.
    if (!old)
        return FALSE;
    const BOOL ok = PatBlt(hdc, x, y, w, h, rop);
    SelectObject(hdc, old);
    return ok;
}

// Takes edges rather than a size, with right and bottom exclusive: left 3 and right 4 fill one
// column. PatWith has already deselected the brush when it is deleted here.
BOOL FillColor(HDC hdc, int left, int top, int right, int bottom, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    const BOOL ok = PatWith(hdc, brush, left, top, right - left, bottom - top, PATCOPY);
    DeleteObject(brush);
    return ok;
}

} // namespace

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!lprc || !hbr)
        return 0;
    // Declared before the scope, so a temporary brush is destroyed last, after both recording and
    // drawing have used it.
    BrushArg brush(hbr);
    if (!Handle<Brush>(brush.m_brush))
        return 0;
    RecordScope scope(Handle<DC>(hDC));
    if (EmfRecorder* r = scope.Outer()) {
        // The brush is not selected into the DC yet, so it is given to the recorder explicitly,
        // ahead of the PatBlt record that depends on it.
        r->Sync(*Handle<DC>(hDC), Handle<Brush>(brush.m_brush));
        r->AddPatBlt(lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top,
                     PATCOPY);
    }
    return PatWith(hDC, brush.m_brush, lprc->left, lprc->top, lprc->right - lprc->left,
                   lprc->bottom - lprc->top, PATCOPY);
}

// Paints a border one unit thick, just inside the rectangle, as four strips. The strips overlap at
// the corners, which is harmless because PATCOPY writes the same colour twice.
int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!lprc || !hbr)
        return 0;
    BrushArg brush(hbr);
    if (!Handle<Brush>(brush.m_brush))
        return 0;
    const RECT r = *lprc;
    // An empty or inverted rectangle reports success, with nothing recorded or drawn.
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    RecordScope scope(Handle<DC>(hDC));
    if (EmfRecorder* rec = scope.Outer()) {
        rec->Sync(*Handle<DC>(hDC), Handle<Brush>(brush.m_brush));
        // These four records mirror the four PatWith calls below; a change to one set has to be
        // made in the other, or playback will differ from the screen.
        rec->AddPatBlt(r.left, r.top, r.right - r.left, 1, PATCOPY);
        rec->AddPatBlt(r.left, r.bottom - 1, r.right - r.left, 1, PATCOPY);
        rec->AddPatBlt(r.left, r.top, 1, r.bottom - r.top, PATCOPY);
        rec->AddPatBlt(r.right - 1, r.top, 1, r.bottom - r.top, PATCOPY);
    }
    PatWith(hDC, brush.m_brush, r.left, r.top, r.right - r.left, 1, PATCOPY);
    PatWith(hDC, brush.m_brush, r.left, r.bottom - 1, r.right - r.left, 1, PATCOPY);
    PatWith(hDC, brush.m_brush, r.left, r.top, 1, r.bottom - r.top, PATCOPY);
    PatWith(hDC, brush.m_brush, r.right - 1, r.top, 1, r.bottom - r.top, PATCOPY);
    return 1;
}

// DSTINVERT uses no brush, so this goes straight to PatBlt. Inverting the same rectangle twice
// restores it.
BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc)
{
    if (!lprc)
        return FALSE;
    return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top,
                  DSTINVERT);
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc)
{
    if (!lprc || !Handle<DC>(hDC))
        return FALSE;
    // Every other pixel of the border, inverted: drawing twice restores the screen.
    static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
    HBRUSH brush = CreatePatternBrush(pattern);
    // The text colour, background colour and brush origin changed below belong to the caller's DC,
    // and RestoreDC puts them back.
    const int saved = SaveDC(hDC);
    // A monochrome pattern brush takes its two colours from the DC's text and background colours.
    // Under PATINVERT, which is an XOR, black leaves a pixel alone and white flips it, so these
    // exact colours are needed.
    SetTextColor(hDC, RGB(0, 0, 0));
    SetBkColor(hDC, RGB(255, 255, 255));
    // A fixed origin ties the pattern to the DC rather than to the rectangle, so a second call
    // flips the same pixels back.
    SetBrushOrgEx(hDC, 0, 0, nullptr);
    const RECT r = *lprc;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w > 0 && h > 0) {
        // No pixel may be hit twice, since a second XOR would undo the first. The sides therefore
        // skip the top and bottom rows, and the size tests drop strips that would coincide: a
        // height of 1 draws only the top row, a height of 2 both rows and no sides, and a width of
        // 1 only the left side.
        PatWith(hDC, brush, r.left, r.top, w, 1, PATINVERT);
        if (h > 1)
            PatWith(hDC, brush, r.left, r.bottom - 1, w, 1, PATINVERT);
        if (h > 2) {
            PatWith(hDC, brush, r.left, r.top + 1, 1, h - 2, PATINVERT);
            if (w > 1)
                PatWith(hDC, brush, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
        }
    }
    RestoreDC(hDC, saved);
    DeleteObject(brush);
    DeleteObject(pattern);
    return TRUE;
}

// Works on a copy of the rectangle, painting the outer ring, then the inner ring, then the middle
// in whatever is left. The caller's rectangle changes only with BF_ADJUST, and then receives that
// remaining interior.
BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags)
{
    if (!qrc || !Handle<DC>(hdc))
        return FALSE;
    RECT r = *qrc;
    const bool soft = grfFlags & BF_SOFT;
    const bool mono = grfFlags & BF_MONO;
    const bool flat = grfFlags & BF_FLAT;
    // Top-left and bottom-right colours of the outer and inner borders.
    COLORREF outerTL = 0, outerBR = 0, innerTL = 0, innerBR = 0;
    const bool outer = edge & BDR_OUTER;
    const bool inner = edge & BDR_INNER;
    // Mono takes precedence over flat, and both ignore whether the edge is raised or sunken. The
    // edge bits still decide which rings are drawn.
    if (mono) {
        outerTL = outerBR = SysColor(kWindowFrame);
        innerTL = innerBR = SysColor(kWindow);
    } else if (flat) {
        outerTL = outerBR = SysColor(k3DShadow);
        innerTL = innerBR = SysColor(k3DFace);
    } else {
        // BF_SOFT swaps the top-left colours of the outer and inner rings; the bottom-right
        // colours stay the same. If both raised and sunken bits are set for a ring, raised wins.
        if (edge & BDR_RAISEDOUTER) {
            outerTL = SysColor(soft ? k3DHilight : k3DLight);
            outerBR = SysColor(k3DDkShadow);
        } else if (edge & BDR_SUNKENOUTER) {
            outerTL = SysColor(soft ? k3DDkShadow : k3DShadow);
            outerBR = SysColor(k3DHilight);
        }
        if (edge & BDR_RAISEDINNER) {
            innerTL = SysColor(soft ? k3DLight : k3DHilight);
            innerBR = SysColor(k3DShadow);
        } else if (edge & BDR_SUNKENINNER) {
            innerTL = SysColor(soft ? k3DShadow : k3DDkShadow);
            innerBR = SysColor(k3DLight);
        }
    }
    // A diagonal replaces the rings altogether: one line in the outer bottom-right colour, with no
    // middle fill and no adjustment of the rectangle.
    if (grfFlags & BF_DIAGONAL) {
        HPEN pen = CreatePen(PS_SOLID, 1, outerBR);
        HGDIOBJ old = SelectObject(hdc, pen);
        POINT start{}, end{};
        // Masking with BF_RECT leaves only the side bits, which name the corner where the line
        // ends; the case labels are masked the same way to match. LineTo leaves out its end point,
        // so each end lies one step beyond the corner. In a 10 by 10 square at 0,0, the line to
        // the top right runs from 0,9 towards 10,-1 and last paints 9,0.
        switch (grfFlags & BF_RECT) {
        case BF_DIAGONAL_ENDTOPRIGHT& BF_RECT:
            start = {r.left, r.bottom - 1};
            end = {r.right, r.top - 1};
            break;
        case BF_DIAGONAL_ENDTOPLEFT& BF_RECT:
            start = {r.right - 1, r.bottom - 1};
            end = {r.left - 1, r.top - 1};
            break;
        case BF_DIAGONAL_ENDBOTTOMLEFT& BF_RECT:
            start = {r.right - 1, r.top};
            end = {r.left - 1, r.bottom};
            break;
        default:
            start = {r.left, r.top};
            end = {r.right, r.bottom};
            break;
        }
        MoveToEx(hdc, start.x, start.y, nullptr);
        LineTo(hdc, end.x, end.y);
        SelectObject(hdc, old);
        DeleteObject(pen);
        return TRUE;
    }
    // Draws the requested sides, then moves r inwards on just those sides, so the next ring or the
    // middle starts inside. Top and left stop one unit short, leaving the top-right and
    // bottom-left corners to the bottom-right colour. With r at 0,0,10,10 the top covers x 0 to 8,
    // and the right side covers x 9 from y 0 to 9.
    auto ring = [&](COLORREF tl, COLORREF br) {
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        if (grfFlags & BF_TOP)
            FillColor(hdc, r.left, r.top, r.right - 1, r.top + 1, tl);
        if (grfFlags & BF_LEFT)
            FillColor(hdc, r.left, r.top, r.left + 1, r.bottom - 1, tl);
        if (grfFlags & BF_BOTTOM)
            FillColor(hdc, r.left, r.bottom - 1, r.right, r.bottom, br);
        if (grfFlags & BF_RIGHT)
            FillColor(hdc, r.right - 1, r.top, r.right, r.bottom, br);
        if (grfFlags & BF_LEFT)
            ++r.left;
        if (grfFlags & BF_TOP)
            ++r.top;
        if (grfFlags & BF_RIGHT)
            --r.right;
        if (grfFlags & BF_BOTTOM)
            --r.bottom;
    };
    if (outer)
        ring(outerTL, outerBR);
    if (inner)
        ring(innerTL, innerBR);
    if ((grfFlags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        FillColor(hdc, r.left, r.top, r.right, r.bottom,
                  SysColor(mono || flat ? kWindow : k3DFace));
    if (grfFlags & BF_ADJUST)
        *qrc = r;
    return TRUE;
}

namespace {

// Draws with Qt in logical coordinates of the DC, for the glyphs of frame controls.
void Glyph(HDC hdc, const RECT& r, const std::function<void(QPainter&, QRectF)>& draw)
{
    DC* dc = Handle<DC>(hdc);
    if (!dc)
        return;
    const QTransform t = LogicalToDevice(dc->m_s);
    // The box given to the callback is already mapped to device coordinates, so sizes and pen
    // widths worked out from it are in device units, unlike the logical rectangle passed in.
    const QRectF box = t.mapRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
    PaintOn(
        *dc, [&](QPainter& p) { draw(p, box); }, false);
}

void Arrow(HDC hdc, const RECT& r, int direction, COLORREF color)
{
    Glyph(hdc, r, [&](QPainter& p, QRectF box) {
        // The classic solid arrow: lines of 2n-1, 2n-3 … 1 pixels, so the 13 pixels inside a
        // 17-pixel button's edges get the usual 7-pixel arrow.
        const int n = std::max(2, (static_cast<int>(std::min(box.width(), box.height())) + 3) / 4);
        // Subtracting 1 gives the middle pixel of an odd width: 13 pixels from 0 centre on 6.
        // Lines then extend equally to both sides of it.
        const int cx = static_cast<int>(std::floor(box.left() + (box.width() - 1) / 2));
        const int cy = static_cast<int>(std::floor(box.top() + (box.height() - 1) / 2));
        const QColor c = ToQColor(color);
        for (int i = 0; i < n; ++i) {
            const int half = n - 1 - i; // line i's half length
            // The direction numbers equal the low two bits of the scroll button types, which
            // DrawFrameControl passes straight through. Up and left grow from the point, using i;
            // down and right shrink towards it, using half.
            switch (direction) {
            case 0: // up: the point first
                p.fillRect(QRect(cx - i, cy - n / 2 + i, 2 * i + 1, 1), c);
                break;
            case 1: // down
                p.fillRect(QRect(cx - half, cy - n / 2 + i, 2 * half + 1, 1), c);
                break;
            case 2: // left
                p.fillRect(QRect(cx - n / 2 + i, cy - i, 1, 2 * i + 1), c);
                break;
            default: // right
                p.fillRect(QRect(cx - n / 2 + i, cy - half, 1, 2 * half + 1), c);
                break;
            }
        }
    });
}

void CheckMark(HDC hdc, const RECT& r, COLORREF color)
{
    Glyph(hdc, r, [&](QPainter& p, QRectF box) {
        // Insets the tick by a fifth on each side. The pen grows with the box but is never thinner
        // than 1: a width of 13 gives 1, and 16 gives 2.
        const QRectF in =
            box.adjusted(box.width() / 5, box.height() / 5, -box.width() / 5, -box.height() / 5);
        QPen pen(ToQColor(color), std::max(1.0, std::floor(box.width() / 8)));
        p.setPen(pen);
        p.drawPolyline(QPolygonF() << QPointF(in.left(), in.center().y())
                                   << QPointF(in.left() + in.width() / 3, in.bottom())
                                   << QPointF(in.right(), in.top()));
    });
}

} // namespace

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState)
{
    if (!lprc || !Handle<DC>(hdc))
        return FALSE;
    RECT r = *lprc;
    // Checked counts as pushed here, so a checked push button looks sunken. The radio and check
    // box code tests DFCS_PUSHED by itself, so that being checked alone does not grey the field.
    const bool pushed = uState & (DFCS_PUSHED | DFCS_CHECKED);
    const bool inactive = uState & DFCS_INACTIVE;
    const COLORREF glyph = SysColor(inactive ? kGrayText : kBtnText);
    // BF_ADJUST makes DrawEdge shrink the local r, so symbols drawn afterwards fit inside the
    // border: two rings turn a 17-unit button into a 13-unit interior.
    const UINT edgeFlags = BF_RECT | BF_ADJUST | BF_MIDDLE | ((uState & DFCS_FLAT) ? BF_FLAT : 0)
                           | ((uState & DFCS_MONO) ? BF_MONO : 0);
    switch (uType) {
    case DFC_BUTTON: {
        // The low byte holds the kind of control; the state flags lie above it.
        const UINT kind = uState & 0xFF;
        if (kind & DFCS_BUTTONPUSH) {
            DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, edgeFlags | BF_SOFT);
            // r is now the interior left by DrawEdge, and it reaches the caller only on request.
            if (uState & DFCS_ADJUSTRECT)
                *lprc = r;
            return TRUE;
        }
        if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
            const bool checked = uState & DFCS_CHECKED;
            Glyph(hdc, r, [&](QPainter& p, QRectF box) {
                // An outline drawn with a one-pixel pen reaches one pixel past the right and
                // bottom of its shape, so the circle is made smaller to stay in the box.
                const QRectF circle = box.adjusted(0, 0, -1, -1);
                p.setPen(ToQColor(SysColor(k3DShadow)));
                p.setBrush(
                    ToQColor(SysColor((uState & DFCS_PUSHED) || inactive ? k3DFace : kWindow)));
                p.drawEllipse(circle);
                if (checked) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(ToQColor(glyph));
                    // The dot is inset by 1/3.5 of the circle on each side, leaving 3/7 of the
                    // diameter: about 5 pixels in a 12-pixel circle.
                    p.drawEllipse(circle.adjusted(circle.width() / 3.5, circle.height() / 3.5,
                                                  -circle.width() / 3.5, -circle.height() / 3.5));
                }
            });
            return TRUE;
        }
        // A check box: a sunken white square with a tick when checked (grey for 3-state).
        const bool indeterminate = (kind & DFCS_BUTTON3STATE) && (uState & DFCS_CHECKED);
        // BF_MIDDLE is left out because the interior gets its own colour just below, depending on
        // the state.
        DrawEdge(hdc, &r, EDGE_SUNKEN,
                 BF_RECT | BF_ADJUST | ((uState & DFCS_FLAT) ? BF_FLAT : 0)
                     | ((uState & DFCS_MONO) ? BF_MONO : 0));
        FillColor(
            hdc, r.left, r.top, r.right, r.bottom,
            SysColor((uState & DFCS_PUSHED) || inactive || indeterminate ? k3DFace : kWindow));
        if (uState & DFCS_CHECKED)
            CheckMark(hdc, r, indeterminate ? SysColor(k3DShadow) : glyph);
        return TRUE;
    }
    case DFC_SCROLL: {
        const UINT kind = uState & 0xFF;
        if (kind & (DFCS_SCROLLSIZEGRIP | DFCS_SCROLLSIZEGRIPRIGHT)) {
            FillColor(hdc, r.left, r.top, r.right, r.bottom, SysColor(k3DFace));
            Glyph(hdc, r, [&](QPainter& p, QRectF box) {
                p.setPen(ToQColor(SysColor(k3DShadow)));
                // Parallel diagonals 4 pixels apart, cutting the bottom-right corner. A width of
                // 13 gives three, at 3, 7 and 11.
                for (int i = 3; i < box.width(); i += 4)
                    p.drawLine(QPointF(box.right() - i, box.bottom()),
                               QPointF(box.right(), box.bottom() - i));
            });
            return TRUE;
        }
        DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED,
                 edgeFlags | ((uState & DFCS_FLAT) ? 0 : BF_SOFT));
        if (pushed) {
            // A pushed arrow moves down and right by one pixel.
            ++r.left;
            ++r.top;
            ++r.right;
            ++r.bottom;
        }
        // A combo box button shows the down arrow; for the plain arrows the low two bits are
        // already Arrow's direction.
        const int direction = kind == DFCS_SCROLLCOMBOBOX ? 1 : static_cast<int>(kind & 3);
        Arrow(hdc, r, direction, glyph);
        return TRUE;
    }
    case DFC_CAPTION: {
        DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, edgeFlags | BF_SOFT);
        const UINT kind = uState & 0xFF;
        Glyph(hdc, r, [&](QPainter& p, QRectF box) {
            const QRectF in = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4,
                                           -box.height() / 4);
            QPen pen(ToQColor(glyph), std::max(1.0, std::floor(box.width() / 10)));
            p.setPen(pen);
            switch (kind) {
            case DFCS_CAPTIONCLOSE:
                p.drawLine(in.topLeft(), in.bottomRight());
                p.drawLine(in.topRight(), in.bottomLeft());
                break;
            case DFCS_CAPTIONMIN:
                p.drawLine(in.bottomLeft(), in.bottomRight());
                break;
            case DFCS_CAPTIONMAX:
                p.drawRect(in);
                break;
            case DFCS_CAPTIONRESTORE:
                // Two overlapping frames, each two thirds of the area's size, one at the top right
                // and one at the bottom left. In a 6-pixel area both are 4 by 4, offset by 2.
                p.drawRect(in.adjusted(in.width() / 3, 0, 0, -in.height() / 3));
                p.drawRect(in.adjusted(0, in.height() / 3, -in.width() / 3, 0));
                break;
            // The help button and any unknown kind get a question mark.
            default:
                p.setFont(QFont(QStringLiteral("DejaVu Sans")));
                p.drawText(in, Qt::AlignCenter, QStringLiteral("?"));
                break;
            }
        });
        return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
        // Menu glyphs are black on white, to be used as masks.
        FillColor(hdc, r.left, r.top, r.right, r.bottom, RGB(255, 255, 255));
        const UINT kind = uState & 0xFF;
        if (kind == DFCS_MENUCHECK) {
            CheckMark(hdc, r, RGB(0, 0, 0));
        } else if (kind == DFCS_MENUBULLET) {
            Glyph(hdc, r, [&](QPainter& p, QRectF box) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                // A third of the width, but at least 2 pixels so that the bullet stays visible in
                // a tiny box.
                const double d = std::max(2.0, box.width() / 3);
                p.drawEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
            });
        } else {
            // DFCS_MENUARROWRIGHT selects the arrow that points left, despite its name; any other
            // remaining kind, including the plain menu arrow, points right.
            Arrow(hdc, r, kind == DFCS_MENUARROWRIGHT ? 2 : 3, RGB(0, 0, 0));
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
