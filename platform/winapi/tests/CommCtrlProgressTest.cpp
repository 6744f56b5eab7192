/*
 * Drives the progress bar control by messages and checks the values they return, the update region
 * and the pixels left in the back buffer. The shared fixture makes the bars as children of its
 * parent window, and they are destroyed with it. A pixel is read only after Pump(), because
 * painting runs from the message queue. State carries over from one row of a case table to the
 * next, so the rows cannot be reordered or run alone.
 */
#include "CommCtrlTest.h"

using commctrltest::CommCtrlTest;

namespace {

using ProgressTest = CommCtrlTest;

TEST_F(ProgressTest, PositionStaysInTheRangeAndStepsWrap)
{
    HWND bar = Create(PROGRESS_CLASSA, 0, 10, 10, 200, 20, 1);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 50)), MAKELPARAM(0, 100));
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 10); // pulled into the new range

    struct Case
    {
        UINT msg;
        WPARAM wParam;
        int before;
        int after;
    };
    // Each message returns the position it replaces, so a row's before is the after of the row
    // above. The step is still the default 10: from 45 it would reach 55, which is 5 past the
    // limit of 50, and the bar goes on at 10 + 5 = 15.
    const Case cases[] = {
        {PBM_SETPOS, 30, 10, 30},   {PBM_SETPOS, 500, 30, 50}, {PBM_SETPOS, 0, 50, 10},
        {PBM_DELTAPOS, 15, 10, 25}, {PBM_STEPIT, 0, 25, 35},   {PBM_STEPIT, 0, 35, 45},
        {PBM_STEPIT, 0, 45, 15}, // past the end: round again from the start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(bar, c.msg, c.wParam, 0), c.before) << c.msg;
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.after) << c.msg;
    }
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 5, 0), 10);

    PBRANGE range{};
    // These limits do not fit the 16-bit halves that PBM_SETRANGE packs into one LPARAM.
    SendMessageA(bar, PBM_SETRANGE32, -1000, 100000);
    SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, -1000);
    EXPECT_EQ(range.iHigh, 100000);
    // An empty range draws no bar and divides by nothing.
    SendMessageA(bar, PBM_SETRANGE32, 7, 7);
    // The position was 15, so the empty range has pulled it to its single value.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 7);
    InvalidateRect(bar, nullptr, TRUE);
    Pump();
}

TEST_F(ProgressTest, FillsItsShareInTheBarColour)
{
    HWND bar = Create(PROGRESS_CLASSA, PBS_SMOOTH, 10, 10, 202, 20, 1);
    SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    EXPECT_EQ(SendMessageA(bar, PBM_SETBKCOLOR, 0, RGB(0, 255, 0)), CLR_DEFAULT);
    // The edge takes a pixel on each side, leaving 200 to fill, and 25 of 100 fills 50 of them.
    // Columns 49 and 53 lie just either side of where the fill ends.
    SendMessageA(bar, PBM_SETPOS, 25, 0);
    Pump();
    EXPECT_EQ(platform::GetBackBufferPixel(bar, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(bar, 49, 10), RGB(255, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(bar, 53, 10), RGB(0, 255, 0));

    HWND up = Create(PROGRESS_CLASSA, PBS_VERTICAL | PBS_SMOOTH, 250, 10, 20, 102, 2);
    SendMessageA(up, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    // A vertical bar fills from the bottom, so at half way row 95 is filled and row 5 is not.
    SendMessageA(up, PBM_SETPOS, 50, 0);
    Pump();
    EXPECT_EQ(platform::GetBackBufferPixel(up, 10, 95), RGB(255, 0, 0));
    EXPECT_NE(platform::GetBackBufferPixel(up, 10, 5), RGB(255, 0, 0));
}

// A long job steps the bar thousands of times; only a step that fills another pixel repaints.
TEST_F(ProgressTest, OnlyAChangeThatMovesTheBarRepaintsIt)
{
    HWND bar = Create(PROGRESS_CLASSA, PBS_SMOOTH, 10, 10, 102, 20, 1); // a bar of 100 pixels
    SendMessageA(bar, PBM_SETRANGE32, 0, 10000);
    Pump();
    struct Case
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool bRepainted;
    };
    // One pixel stands for 100 units here. Position 50 fills no pixel, 150 fills one and 160 still
    // one; with the range cut to 1000 the same 160 fills 16.
    const Case cases[] = {
        {"within the first pixel", PBM_SETPOS, 50, 0, false},
        {"into the second pixel", PBM_SETPOS, 150, 0, true},
        {"a step within it", PBM_DELTAPOS, 10, 0, false},
        {"the same range again", PBM_SETRANGE32, 0, 10000, false},
        {"a shorter range", PBM_SETRANGE32, 0, 1000, true},
        {"back to the start", PBM_SETPOS, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the update region, so that what GetUpdateRect finds comes from this row's
        // message. A Pump() before the check would paint and empty it again.
        ValidateRect(bar, nullptr);
        SendMessageA(bar, c.msg, c.wParam, c.lParam);
        EXPECT_EQ(GetUpdateRect(bar, nullptr, FALSE) != FALSE, c.bRepainted);
    }
}

TEST_F(ProgressTest, BlocksLeaveGapsAndTheMarqueeMovesOnTheClock)
{
    HWND bar = Create(PROGRESS_CLASSA, 0, 10, 10, 202, 20, 1);
    SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    // At the full position each pixel that is not red is a gap between blocks, not an unfilled
    // remainder.
    SendMessageA(bar, PBM_SETPOS, 100, 0);
    Pump();
    int gaps = 0;
    for (int x = 1; x < 200; ++x)
        gaps += platform::GetBackBufferPixel(bar, x, 10) != RGB(255, 0, 0);
    EXPECT_GT(gaps, 5);

    HWND marquee = Create(PROGRESS_CLASSA, PBS_MARQUEE, 10, 50, 202, 20, 2);
    SendMessageA(marquee, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    SendMessageA(marquee, PBM_SETMARQUEE, TRUE, 50);
    Pump();
    // Finds the leftmost red column on row 10, or -1 if the row has none.
    auto firstRed = [&] {
        for (int x = 0; x < 202; ++x)
            if (platform::GetBackBufferPixel(marquee, x, 10) == RGB(255, 0, 0))
                return x;
        return -1;
    };
    const int before = firstRed();
    // One marquee interval, as set by PBM_SETMARQUEE above.
    platform::AdvanceTestClock(50);
    Pump();
    EXPECT_GT(firstRed(), before);
    SendMessageA(marquee, PBM_SETMARQUEE, FALSE, 0);
}

} // namespace
