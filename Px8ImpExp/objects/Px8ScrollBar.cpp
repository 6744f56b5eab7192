/*
 * Turns an owner's mouse messages and timer ticks into a limited position and paints the result
 * with GDI. A press sets bits in m_pressed; moves, repeats and the release read those bits to
 * decide what an event means, and each handler resets the result it fills. Along and Span reduce
 * the geometry to one axis, so the same arithmetic serves both orientations. Painting reads
 * colours from m_display only: the setters put the plain colours there and MapColors puts the
 * view's in their place, so MapColors has to run again after a setter.
 */
#include "Px8ScrollBar.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>

#include <algorithm>

namespace {

// Slots of m_display. MapColors fills its source array in this same order, so the two must change
// together.
enum ScrollBarColour { kFrame, kPaper, kBar, kButton, kLight, kDark };

} // namespace

COLORREF AdjustBrightness(COLORREF color, int delta)
{
    // The sum is limited as an int, before RGB cuts it to a byte. The default button 0xC8D0D4 has
    // red 212, green 208 and blue 200: +64 saturates all three to white, where 276 would otherwise
    // wrap to 20, and -64 gives 148, 144 and 136.
    const auto channel = [delta](int value) { return std::clamp(value + delta, 0, 255); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

CPx8ScrollBar::CPx8ScrollBar(BOOL bVertical)
    : m_bVertical(bVertical)
{
    // The setters run on the members' own defaults because m_display and the two shades start at
    // zero.
    SetFrameColor(m_frame);
    SetPaperColor(m_paper);
    SetBarColor(m_bar);
    SetButtonColor(m_button);
}

CPx8ScrollBar::CPx8ScrollBar(const CPx8ScrollBar& other)
    : m_bVertical(other.m_bVertical)
{
    *this = other;
}

CPx8ScrollBar& CPx8ScrollBar::operator=(const CPx8ScrollBar& other)
{
    if (this == &other)
        return *this;
    m_bVertical = other.m_bVertical;
    m_rect = other.m_rect;
    m_position = other.m_position;
    m_range = other.m_range;
    m_page = other.m_page;
    // With nothing pressed the drag anchors need no copying: they are read only while kDragging is
    // set.
    m_pressed = 0;
    // Going through the setters fills m_display with unmapped colours, so the copy needs its own
    // MapColors call.
    SetFrameColor(other.m_frame);
    SetPaperColor(other.m_paper);
    SetBarColor(other.m_bar);
    SetButtonColor(other.m_button);
    return *this;
}

void CPx8ScrollBar::SetPosition(int position)
{
    m_position = std::min(std::max(position, 0), m_range);
}

void CPx8ScrollBar::SetRange(int range)
{
    // A range and a page of at least 1 keep m_range + m_page, the divisor in the thumb arithmetic,
    // above zero. Set the range before the page and the position, since both are limited against
    // it.
    m_range = range > 0 ? range : 1;
    m_position = std::min(m_position, m_range);
}

void CPx8ScrollBar::SetPage(int page)
{
    m_page = std::min(page > 0 ? page : 1, m_range);
}

void CPx8ScrollBar::SetFrameColor(COLORREF color)
{
    m_frame = color;
    m_display[kFrame] = color;
}

void CPx8ScrollBar::SetPaperColor(COLORREF color)
{
    m_paper = color;
    m_display[kPaper] = color;
}

void CPx8ScrollBar::SetBarColor(COLORREF color)
{
    m_bar = color;
    m_display[kBar] = color;
}

void CPx8ScrollBar::SetButtonColor(COLORREF color)
{
    m_button = color;
    // Both shades come from the plain colour and are mapped as entries of their own, not derived
    // from the mapped button.
    m_light = AdjustBrightness(color, 64);
    m_dark = AdjustBrightness(color, -64);
    m_display[kButton] = m_button;
    m_display[kLight] = m_light;
    m_display[kDark] = m_dark;
}

void CPx8ScrollBar::MapColors(CPx8View* pView)
{
    // Mapping starts from the stored colours each time, so repeated calls do not build on an
    // earlier result. Without a view m_display stays as it is.
    const DWORD stored[6] = {m_frame, m_paper, m_bar, m_button, m_light, m_dark};
    if (pView)
        pView->MapColor(m_display, stored, 6, 0);
}

void CPx8ScrollBar::LoadColorsM7(CJInStream* pStream)
{
    CJInStreamWrapper in(pStream);
    // All four values are read into locals first: a short read throws before any colour has
    // changed.
    DWORD frame = 0;
    DWORD paper = 0;
    DWORD bar = 0;
    DWORD button = 0;
    in >> frame >> paper >> bar >> button;
    m_frame = frame;
    m_paper = paper;
    m_bar = bar;
    // The shades are not in the stream, so the button needs its setter to derive them. The other
    // three reach m_display with the next MapColors.
    SetButtonColor(button);
}

void CPx8ScrollBar::SaveColorsM7(CJOutStream* pStream)
{
    CJOutStreamWrapper out(pStream);
    out << static_cast<DWORD>(m_frame) << static_cast<DWORD>(m_paper) << static_cast<DWORD>(m_bar)
        << static_cast<DWORD>(m_button);
}

RECT CPx8ScrollBar::Span(int a, int b) const
{
    if (m_bVertical)
        return {m_rect.left, a, m_rect.right, b};
    return {a, m_rect.top, b, m_rect.bottom};
}

int CPx8ScrollBar::ThumbOffset(int position) const
{
    const int length = TrackEnd() - TrackStart();
    // The whole track stands for range + page. With a track of 100 pixels, range 90 and page 10,
    // position 45 lies at 45 and position 90 at 90, which leaves 10 pixels for the thumb. The
    // double keeps length * position from overflowing an int.
    return static_cast<int>(static_cast<double>(length) * position / (m_range + m_page));
}

int CPx8ScrollBar::ThumbLength() const
{
    const int length = TrackEnd() - TrackStart();
    // A small page in a long range would leave almost nothing to grab: 100 pixels, range 990 and
    // page 10 give 1, raised to 7.
    return std::max(static_cast<int>(static_cast<double>(length) * m_page / (m_range + m_page)),
                    kMinThumb);
}

void CPx8ScrollBar::GetThumb(int& start, int& length) const
{
    length = ThumbLength();
    start = TrackStart() + ThumbOffset(m_position);
    // The raised minimum can push the thumb past the track. In that example position 990 has
    // offset 99, and 99 + 7 exceeds 100, so the thumb moves back to start at 93.
    if (start + length > TrackEnd())
        start = TrackEnd() - length;
}

// Reverses ThumbOffset, always from the state at the press, so rounding does not add up over many
// moves. With track 100, range 90 and page 10, a drag from position 45 by 10 pixels gives 100 * 55
// / 100 = 55. The result can lie outside 0..range; SetPosition limits it.
int CPx8ScrollBar::DragPosition(POINT point) const
{
    const int length = TrackEnd() - TrackStart();
    // A bar too short for a track has no scale to convert by, and a zero length would divide by
    // zero.
    if (length <= 0)
        return m_position;
    const int moved = Along(point) - Along(m_dragPoint);
    return (m_range + m_page) * (ThumbOffset(m_dragPosition) + moved) / length;
}

void CPx8ScrollBar::DrawBox(HDC hdc, const RECT& box, bool bSunken)
{
    // Swapping the two pens is all that makes the box look pressed in.
    HPEN light = CreatePen(PS_SOLID, 1, m_display[bSunken ? kDark : kLight]);
    HPEN dark = CreatePen(PS_SOLID, 1, m_display[bSunken ? kLight : kDark]);
    HGDIOBJ oldPen = SelectObject(hdc, light);
    // The edges run one pixel inside the box, leaving its outermost pixel for the frame lines.
    // LineTo omits its end point, so each corner is painted by the line that starts there.
    MoveToEx(hdc, box.left + 1, box.bottom - 2, nullptr);
    LineTo(hdc, box.left + 1, box.top + 1);
    LineTo(hdc, box.right - 2, box.top + 1);
    SelectObject(hdc, dark);
    LineTo(hdc, box.right - 2, box.bottom - 2);
    LineTo(hdc, box.left + 1, box.bottom - 2);
    // GDI does not delete a pen that is still selected, so the old one goes back first.
    SelectObject(hdc, oldPen);
    DeleteObject(light);
    DeleteObject(dark);
    const RECT inside = {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    HBRUSH face = CreateSolidBrush(m_display[kButton]);
    FillRect(hdc, &inside, face);
    DeleteObject(face);
}

void CPx8ScrollBar::DrawArrow(HDC hdc, int x, int y, bool bFirst)
{
    const int t = Thickness();
    // The arrow is laid out in sixths of the thickness. At 18 pixels u is 3: a vertical first
    // arrow has its base from x + 6 to x + 12 and its tip at x + 9, three pixels above the base.
    // Below 6 pixels u is 0 and the corners coincide.
    const int u = t / 6;
    // The tip on the middle corner: up and left on the first button, down and right on the
    // second.
    const int back = bFirst ? u : 0;
    const int tip = bFirst ? 0 : u;
    POINT corners[3];
    if (m_bVertical) {
        const int y1 = y + (t - u) / 2;
        corners[0] = {x + 2 * u, y1 + back};
        corners[1] = {x + 3 * u, y1 + tip};
        corners[2] = {x + 4 * u, y1 + back};
    } else {
        const int x1 = x + (t - u) / 2;
        corners[0] = {x1 + back, y + 2 * u};
        corners[1] = {x1 + tip, y + 3 * u};
        corners[2] = {x1 + back, y + 4 * u};
    }
    HPEN pen = CreatePen(PS_SOLID, 1, m_display[kFrame]);
    HBRUSH brush = CreateSolidBrush(m_display[kFrame]);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    Polygon(hdc, corners, 3);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void CPx8ScrollBar::DrawButton(HDC hdc, bool bFirst, bool bSunken)
{
    // A pressed first button reaches one pixel into the track.
    const RECT box =
        bFirst ? Span(Start(), TrackStart() + (bSunken ? 1 : 0)) : Span(TrackEnd(), End());
    DrawBox(hdc, box, bSunken);
    const int shift = bSunken ? 1 : 0;
    DrawArrow(hdc, box.left + shift, box.top + shift, bFirst);
}

void CPx8ScrollBar::DrawThumbAndTrack(HDC hdc, int thumbStart)
{
    const int length = ThumbLength();
    DrawBox(hdc, Span(thumbStart, thumbStart + length + 1), false);
    HPEN pen = CreatePen(PS_SOLID, 1, m_display[kFrame]);
    HBRUSH brush = CreateSolidBrush(m_display[kBar]);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    // Both track pieces overlap the thumb box by one pixel. DrawBox leaves that pixel alone, so
    // the frame-coloured outline of each piece closes the thumb's ends.
    const RECT before = Span(TrackStart(), thumbStart + 1);
    const RECT after = Span(thumbStart + length, TrackEnd() + 1);
    Rectangle(hdc, before.left, before.top, before.right, before.bottom);
    Rectangle(hdc, after.left, after.top, after.right, after.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void CPx8ScrollBar::DrawBar(HDC hdc)
{
    if (!hdc)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, m_display[kFrame]);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
    int start = 0;
    int length = 0;
    GetThumb(start, length);
    DrawThumbAndTrack(hdc, start);
    DrawButton(hdc, true, (m_pressed & kFirstHeld) != 0);
    DrawButton(hdc, false, (m_pressed & kSecondHeld) != 0);
}

void CPx8ScrollBar::OnLButtonDown(ScrollBarResult& result, HDC hdc, POINT point)
{
    result = {};
    if (!PtInRect(&m_rect, point))
        return;
    result.handled = 1;
    const int q = Along(point);
    if (q < TrackStart()) {
        // An arrow press reports no action yet; the step comes from the repeat timer or the
        // release.
        m_pressed = kFirstHeld;
        if (hdc)
            DrawButton(hdc, true, true);
        return;
    }
    if (q >= TrackEnd()) {
        // Two bits, unlike the first button: kSecondPressed remembers the press while the pointer
        // is away, so coming back can set kSecondHeld again.
        m_pressed = kSecondPressed | kSecondHeld;
        if (hdc)
            DrawButton(hdc, false, true);
        return;
    }
    const int s = TrackStart();
    const int e = TrackEnd();
    const int c = s + ThumbOffset(m_position);
    const int thumbEnd = c + ThumbLength();
    // Two pixels beside each end of the thumb count as thumb, so a near miss starts a drag. With
    // the thumb from 50 to 60, 47 pages back, 48 to 61 drag and 62 pages forward.
    if (s < c - 2 && q >= s && q < c - 2) {
        SetPosition(m_position - m_page);
        DrawBar(hdc);
        result.action = ScrollBarResult::kPageBack;
        result.position = m_position;
        return;
    }
    if (thumbEnd + 2 < e && q >= thumbEnd + 2 && q < e) {
        SetPosition(m_position + m_page);
        DrawBar(hdc);
        result.action = ScrollBarResult::kPageForward;
        result.position = m_position;
        return;
    }
    m_dragPosition = m_position;
    m_dragPoint = point;
    m_pressed = kDragging;
}

void CPx8ScrollBar::OnMouseMove(ScrollBarResult& result, HDC hdc, POINT point)
{
    result = {};
    const int q = Along(point);
    const RECT first = Span(Start(), TrackStart() + 1);
    const RECT second = Span(TrackEnd(), End());
    if (m_pressed & kFirstHeld) {
        if (!PtInRect(&first, point)) {
            // This is the button's only bit, so returning to it does not press it again and a
            // release outside steps nothing.
            m_pressed &= ~kFirstHeld;
            if (hdc)
                DrawButton(hdc, true, false);
        }
    } else if (m_pressed & kSecondPressed) {
        const bool inside = PtInRect(&second, point) != 0;
        if ((m_pressed & kSecondHeld) && !inside) {
            m_pressed &= ~kSecondHeld;
            if (hdc)
                DrawButton(hdc, false, false);
        } else if (!(m_pressed & kSecondHeld) && inside) {
            m_pressed |= kSecondHeld;
            if (hdc)
                DrawButton(hdc, false, true);
        }
    } else if (m_pressed & kDragging) {
        const int position = DragPosition(point);
        const int before = m_position;
        if (position != m_position)
            SetPosition(position);
        if (hdc) {
            // The thumb is drawn where the pointer has carried it, not at the offset of the
            // whole-numbered position, so it glides even when one position spans many pixels.
            int start = TrackStart() + ThumbOffset(m_dragPosition) + q - Along(m_dragPoint);
            start = std::max(start, TrackStart());
            start = std::min(start, TrackEnd() - ThumbLength());
            DrawThumbAndTrack(hdc, start);
        }
        // Moves too small to change the position redraw the thumb but report no action.
        if (m_position != before) {
            result.action = ScrollBarResult::kThumbMoved;
            result.position = m_position;
        }
    }
}

void CPx8ScrollBar::OnLButtonUp(ScrollBarResult& result, HDC hdc, POINT point)
{
    result = {};
    if (m_pressed & kFirstHeld) {
        if (m_position > 0) {
            SetPosition(m_position - 1);
            result.action = ScrollBarResult::kStepBack;
        }
        // Cleared before drawing, because DrawBar paints a button sunken as long as its bit is
        // set.
        m_pressed = 0;
        DrawBar(hdc);
    } else if ((m_pressed & kSecondPressed) && (m_pressed & kSecondHeld)) {
        SetPosition(m_position + 1);
        result.action = ScrollBarResult::kStepForward;
        m_pressed = 0;
        DrawBar(hdc);
    } else if (m_pressed & kDragging) {
        // The end of a drag sets no action; the owner finds the final position in the result.
        const int position = DragPosition(point);
        m_pressed = 0;
        if (position != m_position) {
            SetPosition(position);
            DrawBar(hdc);
        }
    }
    m_pressed = 0;
    result.position = m_position;
}

void CPx8ScrollBar::OnRepeatTimer(ScrollBarResult& result, HDC hdc)
{
    result = {};
    // At either limit the action stays kNone, while the position is still reported.
    if ((m_pressed & kFirstHeld) && m_position > 0) {
        SetPosition(m_position - 1);
        DrawBar(hdc);
        result.action = ScrollBarResult::kStepBack;
    } else if ((m_pressed & kSecondPressed) && m_position < m_range) {
        SetPosition(m_position + 1);
        DrawBar(hdc);
        result.action = ScrollBarResult::kStepForward;
    }
    result.position = m_position;
}
