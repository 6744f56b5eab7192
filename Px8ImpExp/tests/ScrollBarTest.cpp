// The drawn scroll bar: limits, colours, the thumb, and what presses, moves, releases and
// repeats do.

#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/Px8ScrollBar.h>
#include <Px8ImpExp/SurfaceDC.h>

#include <string>
#include <vector>

namespace {

/// A vertical bar 16 wide and 216 high: arrows of 16, a track of 184 from 16 to 200.
CPx8ScrollBar TallBar(int range, int page, int position)
{
    // TRUE gives the vertical form; the colour and drawing tests pass FALSE for a horizontal bar.
    CPx8ScrollBar bar(TRUE);
    bar.SetBarRect({0, 0, 16, 216});
    // The range is set first because page and position are limited by it and a new bar's range is
    // 1. With the page set first, a request for 10 would meet that limit of 1.
    bar.SetRange(range);
    bar.SetPage(page);
    bar.SetPosition(position);
    return bar;
}

} // namespace

// The setters bring a value outside its limits to the nearest permitted one instead of refusing
// it. The shades are the button colour moved by 64 per channel.
TEST(ScrollBar, LimitsAndShades)
{
    CPx8ScrollBar bar(TRUE);
    EXPECT_EQ(bar.GetRange(), 1);
    EXPECT_EQ(bar.GetPage(), 1);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(bar.GetLightColor(), 0xFFFFFFu) << "every channel limited to 255";
    // The default button colour is 0xC8D0D4, so 0xC8 - 0x40 = 0x88, 0xD0 - 0x40 = 0x90 and 0xD4 -
    // 0x40 = 0x94. Adding 0x40 instead would exceed 255 in all three channels, which gives the
    // white light colour.
    EXPECT_EQ(bar.GetDarkColor(), 0x889094u);
    // A range of 0 is raised to 1, the least a bar can have.
    bar.SetRange(0);
    EXPECT_EQ(bar.GetRange(), 1);
    bar.SetRange(10);
    bar.SetPage(50);
    EXPECT_EQ(bar.GetPage(), 10);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.SetPosition(12);
    EXPECT_EQ(bar.GetPosition(), 10);
    bar.SetRange(4);
    EXPECT_EQ(bar.GetPosition(), 4) << "the position follows the range down";
    // Channels saturate separately: 250 + 64 stops at 255, while 10 and 128 become 74 and 192.
    EXPECT_EQ(AdjustBrightness(RGB(250, 10, 128), 64), RGB(255, 74, 192));
    // Downwards, 10 - 64 stops at 0 instead of borrowing from the neighbouring channel.
    EXPECT_EQ(AdjustBrightness(RGB(250, 10, 128), -64), RGB(186, 0, 64));
}

// The expected values follow start = 16 + 184 * position / (range + page) and length = 184 * page
// / (range + page), both rounded down. A length under 7 becomes 7, and a thumb that would then
// pass 200 is moved back: for 1000/1/1000 the start would be 199, so it becomes 200 - 7 = 193.
TEST(ScrollBar, ThumbTable)
{
    struct Case
    {
        int range;
        int page;
        int position;
        int start;
        int length;
    } const cases[] = {
        {1, 1, 0, 16, 92},                             // 184 * 1 / 2
        {1, 1, 1, 108, 92},      {100, 10, 0, 16, 16}, // 184 * 10 / 110 = 16.7
        {100, 10, 50, 99, 16},                         // 16 + 184 * 50 / 110 = 16 + 83.6
        {100, 10, 100, 183, 16},                       // 16 + 167 = 183, ends at 199
        {1000, 1, 0, 16, 7},                           // at least seven pixels
        {1000, 1, 1000, 193, 7},                       // moved back to end at the track's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + "/" + std::to_string(c.page) + "/"
                     + std::to_string(c.position));
        const CPx8ScrollBar bar = TallBar(c.range, c.page, c.position);
        int start = 0;
        int length = 0;
        bar.GetThumb(start, length);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
    }
}

// Each case plays a series of mouse and timer events on one bar of range 10 and page 2. Actions 1
// and 2 are steps by the upper and lower arrow, 3 and 4 are pages back and forward, and 0 means
// that nothing happened. An arrow acts on release or on a repeat, whereas a press in the track
// pages at once.
TEST(ScrollBar, ArrowsStepAndCancel)
{
    struct Step
    {
        enum Kind { Down, Move, Up, Repeat } kind;
        POINT point;
        int action;
        // For a press with action 0 and for a move this value is not compared, so the table holds
        // 0 there.
        int position;
    };
    struct Case
    {
        const char* name;
        int start;
        std::vector<Step> steps;
    } const cases[] = {
        {"the upper arrow steps back on release",
         5,
         {{Step::Down, {8, 8}, 0, 0}, {Step::Up, {8, 8}, 1, 4}}},
        {"leaving the upper arrow cancels",
         5,
         {{Step::Down, {8, 8}, 0, 0}, {Step::Move, {8, 40}, 0, 0}, {Step::Up, {8, 8}, 0, 5}}},
        {"coming back to the lower arrow re-arms it",
         5,
         {{Step::Down, {8, 210}, 0, 0},
          {Step::Move, {8, 100}, 0, 0},
          {Step::Move, {8, 205}, 0, 0},
          {Step::Up, {8, 205}, 2, 6}}},
        {"the lower arrow at the end still reports a step",
         10,
         {{Step::Down, {8, 210}, 0, 0}, {Step::Up, {8, 210}, 2, 10}}},
        {"holding an arrow repeats",
         5,
         {{Step::Down, {8, 8}, 0, 0},
          {Step::Repeat, {}, 1, 4},
          {Step::Repeat, {}, 1, 3},
          {Step::Up, {8, 8}, 1, 2}}},
        {"the lower arrow repeats off the button too",
         8,
         {{Step::Down, {8, 210}, 0, 0},
          {Step::Move, {8, 50}, 0, 0},
          {Step::Repeat, {}, 2, 9},
          {Step::Repeat, {}, 2, 10},
          {Step::Repeat, {}, 0, 10},
          {Step::Up, {8, 50}, 0, 10}}},
        {"a press above the thumb pages back",
         8,
         {{Step::Down, {8, 20}, 3, 6}, {Step::Up, {8, 20}, 0, 6}}},
        {"a press below the thumb pages forward",
         0,
         {{Step::Down, {8, 190}, 4, 2}, {Step::Up, {8, 190}, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case keeps a press or position from reaching the next one; within a
        // case the steps build on each other.
        CPx8ScrollBar bar = TallBar(10, 2, c.start);
        for (const Step& step : c.steps) {
            // A new result per step makes sure that an action reported earlier is not mistaken for
            // this step's.
            ScrollBarResult result;
            switch (step.kind) {
            case Step::Down:
                // No device context is passed, so these cases check the input logic without any
                // drawing.
                bar.OnLButtonDown(result, nullptr, step.point);
                EXPECT_EQ(result.handled, 1);
                if (step.action) {
                    EXPECT_EQ(result.position, step.position);
                }
                break;
            case Step::Move:
                bar.OnMouseMove(result, nullptr, step.point);
                break;
            case Step::Up:
                bar.OnLButtonUp(result, nullptr, step.point);
                // The position is compared even when the release does nothing, which shows that a
                // cancelled press left it alone.
                EXPECT_EQ(result.position, step.position);
                EXPECT_EQ(bar.GetPressed(), 0);
                break;
            case Step::Repeat:
                // A repeat does not depend on the pointer still being over the arrow. At the end
                // of the range it reports 0, unlike a release there, which still reports action 2
                // with the position unchanged.
                bar.OnRepeatTimer(result, nullptr);
                EXPECT_EQ(result.position, step.position);
                break;
            }
            EXPECT_EQ(result.action, step.action);
        }
    }
    ScrollBarResult outside;
    CPx8ScrollBar bar = TallBar(10, 2, 3);
    // The point (30, 30) is to the right of the 16-pixel bar, so the press is left for others to
    // handle.
    bar.OnLButtonDown(outside, nullptr, {30, 30});
    EXPECT_EQ(outside.handled, 0);
    EXPECT_EQ(outside.action, 0);
}

// The position comes from the distance to the point of the press, not to the last move, so
// overshooting the track loses nothing.
TEST(ScrollBar, DraggingTheThumbFollowsThePointer)
{
    // Range 100 and page 10 over a 184-pixel track: 110 positions, one per 1.67 pixels.
    CPx8ScrollBar bar = TallBar(100, 10, 0);
    ScrollBarResult result;
    // At position 0 the thumb covers 16 to 32, so a press at 20 takes hold of it rather than
    // paging.
    bar.OnLButtonDown(result, nullptr, {8, 20});
    EXPECT_EQ(bar.GetPressed(), CPx8ScrollBar::kDragging);
    // One pixel gives 110 * 1 / 184 = 0, so no movement is reported.
    bar.OnMouseMove(result, nullptr, {8, 21});
    EXPECT_EQ(result.action, 0) << "less than one position";
    bar.OnMouseMove(result, nullptr, {8, 112});
    EXPECT_EQ(result.action, ScrollBarResult::kThumbMoved);
    EXPECT_EQ(result.position, 110 * 92 / 184);
    // 480 pixels would be position 286.
    bar.OnMouseMove(result, nullptr, {8, 500});
    EXPECT_EQ(result.position, 100) << "limited to the range";
    // The release applies its own point too: 10 pixels from the press give 5, although the last
    // move had reached 100.
    bar.OnLButtonUp(result, nullptr, {8, 30});
    EXPECT_EQ(result.position, 110 * 10 / 184);
    EXPECT_EQ(bar.GetPressed(), 0);
}

TEST(ScrollBar, ColoursRoundTripThroughTheStream)
{
    CPx8ScrollBar bar(FALSE);
    bar.SetFrameColor(0x010203);
    bar.SetPaperColor(0x040506);
    bar.SetBarColor(0x070809);
    bar.SetButtonColor(0x808080);
    CJOutStream out;
    bar.SaveColorsM7(&out);
    std::vector<BYTE> bytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    ASSERT_EQ(bytes.size(), 1u + 16u);

    // The copy starts with the default colours, so equal values can only have come from the
    // stream.
    CPx8ScrollBar copy(TRUE);
    CJInStream in(bytes.data(), static_cast<DWORD>(bytes.size()), false);
    copy.LoadColorsM7(&in);
    EXPECT_EQ(copy.GetFrameColor(), 0x010203u);
    EXPECT_EQ(copy.GetPaperColor(), 0x040506u);
    EXPECT_EQ(copy.GetBarColor(), 0x070809u);
    // The light and dark shades match the loaded button colour, 0x80 plus and minus 0x40.
    EXPECT_EQ(copy.GetLightColor(), 0xC0C0C0u);
    EXPECT_EQ(copy.GetDarkColor(), 0x404040u);

    // Cutting two bytes leaves the last value incomplete. The load has to throw before it stores
    // the button colour, which therefore keeps its default.
    bytes.resize(bytes.size() - 2);
    CJInStream shortIn(bytes.data(), static_cast<DWORD>(bytes.size()), false);
    CPx8ScrollBar damaged(TRUE);
    EXPECT_THROW(damaged.LoadColorsM7(&shortIn), CHResultExcept);
    EXPECT_EQ(damaged.GetButtonColor(), 0xC8D0D4u) << "a short read changes nothing";
}

class ScrollBarDrawTest : public SurfaceFixture
{
};

TEST_F(ScrollBarDrawTest, BarsDrawButtonsTrackAndThumb)
{
    Held<CAdvSurface> surface(Make(260, 240, RGB(255, 255, 255)));
    CPx8ScrollBar vertical = TallBar(100, 20, 40);
    CPx8ScrollBar horizontal(FALSE);
    horizontal.SetBarRect({30, 200, 250, 218});
    horizontal.SetRange(10);
    horizontal.SetPage(5);
    {
        // The inner scope gives the device context back before the pixels are saved and read
        // below.
        CSurfaceDC dc(surface.p, nullptr);
        vertical.DrawBar(dc);
        ScrollBarResult result;
        // The press also passes the device context. The point lies in the last 18 pixels of a bar
        // 18 high, where the right arrow is.
        horizontal.OnLButtonDown(result, dc, {240, 210}); // the right arrow held down
        horizontal.DrawBar(dc);
    }
    EXPECT_TRUE(surfacepng::Save(surface.p, PX8_GALLERY_DIR "/scroll-bars.png", 3));
    int start = 0;
    int length = 0;
    vertical.GetThumb(start, length);
    // The thumb runs from 77 for 30 pixels, so this reads y = 92. A COLORREF keeps red in its low
    // byte and a pixel keeps blue there, hence the default 0xC8D0D4 reads as 0xD4D0C8.
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 8, start + length / 2) & 0xFFFFFF, 0xD4D0C8u)
        << "the thumb's face";
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 8, 20) & 0xFFFFFF, 0xF2F2F2u) << "the track";
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 0, 100) & 0xFFFFFF, 0u) << "the outline";
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 0, 0) & 0xFFFFFF, 0u) << "the outline's corner";
    // The up arrow's tip: u = 16 / 6 = 2, y' = (16 - 2) / 2 = 7; the tip at (6, 7).
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 6, 8) & 0xFFFFFF, 0u) << "the arrow";
    EXPECT_EQ(SurfaceFixture::Pixel(surface.p, 233, 205) & 0xFFFFFF, 0x949088u)
        << "a held arrow is sunken: its upper-left edge is dark";
}
