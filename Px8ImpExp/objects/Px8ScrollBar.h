#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CJInStream;
class CJOutStream;
class CPx8View;

/// Each of the red, green and blue bytes plus delta, limited to 0..255.
PX8IMPEXP_EXPORT COLORREF AdjustBrightness(COLORREF color, int delta);

/// What a press, move, release or repeat on a scroll bar did, for its owner to apply.
struct ScrollBarResult
{
    static constexpr int kNone = 0;
    static constexpr int kStepBack = 1;
    static constexpr int kStepForward = 2;
    static constexpr int kPageBack = 3;
    static constexpr int kPageForward = 4;
    static constexpr int kThumbMoved = 5;

    int handled = 0;
    int action = kNone;
    int position = 0;
};

/// A windowless scroll bar that its owner draws into its own device context and feeds with
/// the mouse and a repeat timer: arrows at both ends, a track and a thumb as long as the
/// visible part.
class PX8IMPEXP_EXPORT CPx8ScrollBar
{
public:
    static constexpr int kFirstHeld = 1;
    static constexpr int kSecondPressed = 4;
    static constexpr int kSecondHeld = 8;
    static constexpr int kDragging = 16;
    static constexpr int kMinThumb = 7;

    explicit CPx8ScrollBar(BOOL bVertical);
    /// Orientation, rectangle, position, range, page and colours; nothing is pressed.
    CPx8ScrollBar(const CPx8ScrollBar& other);
    CPx8ScrollBar& operator=(const CPx8ScrollBar& other);
    virtual ~CPx8ScrollBar() = default;

    virtual void DrawBar(HDC hdc);
    // The handlers draw what changed when they get a device context.
    virtual void OnLButtonDown(ScrollBarResult& result, HDC hdc, POINT point);
    virtual void OnLButtonUp(ScrollBarResult& result, HDC hdc, POINT point);
    virtual void OnMouseMove(ScrollBarResult& result, HDC hdc, POINT point);
    /// The owner's 100 ms timer while an arrow is held.
    virtual void OnRepeatTimer(ScrollBarResult& result, HDC hdc);
    virtual void SetBarRect(const RECT& rect) { m_rect = rect; }
    /// Limited to 0..range.
    virtual void SetPosition(int position);
    /// At least 1; the position follows.
    virtual void SetRange(int range);
    /// 1..range.
    virtual void SetPage(int page);
    virtual void SetFrameColor(COLORREF color);
    virtual void SetPaperColor(COLORREF color);
    virtual void SetBarColor(COLORREF color);
    /// Also the light and dark shades of the raised edges.
    virtual void SetButtonColor(COLORREF color);
    virtual void MapColors(CPx8View* pView);
    /// Frame, paper, bar and button colours; a short read or failed write throws E_FAIL.
    virtual void LoadColorsM7(CJInStream* pStream);
    virtual void SaveColorsM7(CJOutStream* pStream);

    const RECT& GetBarRect() const { return m_rect; }
    int GetPosition() const { return m_position; }
    int GetRange() const { return m_range; }
    int GetPage() const { return m_page; }
    int GetPressed() const { return m_pressed; }
    BOOL IsVertical() const { return m_bVertical; }
    COLORREF GetFrameColor() const { return m_frame; }
    COLORREF GetPaperColor() const { return m_paper; }
    COLORREF GetBarColor() const { return m_bar; }
    COLORREF GetButtonColor() const { return m_button; }
    COLORREF GetLightColor() const { return m_light; }
    COLORREF GetDarkColor() const { return m_dark; }
    /// The thumb's start and length along the bar.
    void GetThumb(int& start, int& length) const;

private:
    // Along the bar: its start and end, the track's start s and end e; across: thickness.
    int Start() const { return m_bVertical ? m_rect.top : m_rect.left; }
    int End() const { return m_bVertical ? m_rect.bottom : m_rect.right; }
    int Thickness() const
    {
        return m_bVertical ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
    }
    int TrackStart() const { return Start() + Thickness(); }
    int TrackEnd() const { return End() - Thickness(); }
    int Along(POINT point) const { return m_bVertical ? point.y : point.x; }
    /// The rectangle from a to b along the bar, across all its thickness.
    RECT Span(int a, int b) const;
    int ThumbOffset(int position) const;
    int ThumbLength() const;
    int DragPosition(POINT point) const;
    void DrawThumbAndTrack(HDC hdc, int thumbStart);
    void DrawBox(HDC hdc, const RECT& box, bool bSunken);
    void DrawArrow(HDC hdc, int x, int y, bool bFirst);
    void DrawButton(HDC hdc, bool bFirst, bool bSunken);

    RECT m_rect = {0, 0, 0, 0};
    int m_position = 0;
    int m_range = 1;
    int m_page = 1;
    int m_pressed = 0;
    int m_dragPosition = 0;
    POINT m_dragPoint = {0, 0};
    COLORREF m_frame = 0;
    COLORREF m_paper = 0xC8D0D4;
    COLORREF m_bar = 0xF2F2F2;
    COLORREF m_button = 0xC8D0D4;
    COLORREF m_light = 0;
    COLORREF m_dark = 0;
    // The colours as the view shows them; frame, paper, bar, button, light, dark.
    DWORD m_display[6] = {};
    BOOL m_bVertical;
};
