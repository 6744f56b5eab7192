/*
 * Checks that ImageEx plays animated GIFs and starts no animation for anything that cannot move.
 * The pictures are built byte by byte as tiny two-colour GIFs, so the tests know each frame's
 * colour and delay exactly. They are written to files through the fixture and loaded by path.
 * Playing is watched by pumping messages and reading pixels from the window's back buffer.
 */
#include "ShelfFixture.h"

#include <Shelf/ImageEx.h>

#include <platform/Text.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using shelftest::ShelfFixture;

/// A 2 x 2 GIF with one frame per colour index and delay (hundredths of a second); palette
/// entry 0 red, 1 blue. The picture data clears the code table before each pixel, so every code
/// stays three bits wide.
std::string ImageExTestGif(const std::vector<std::pair<int, int>>& frames)
{
    std::string gif = "GIF89a";
    // GIF numbers take two bytes, low byte first: 300 becomes 0x2C 0x01.
    const auto word = [&gif](int value) {
        gif += static_cast<char>(value & 0xFF);
        gif += static_cast<char>((value >> 8) & 0xFF);
    };
    word(2);
    word(2);
    // The length is given explicitly here and below, because the bytes contain zeros at which a
    // plain literal would end.
    gif += std::string("\x80\x00\x00", 3);
    gif += std::string("\xFF\x00\x00\x00\x00\xFF", 6);
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const auto& [index, delay] : frames) {
        gif += std::string("\x21\xF9\x04\x00", 4);
        word(delay);
        gif += std::string("\x00\x00", 2);
        gif += std::string("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
        gif += '\x02';
        std::vector<int> codes;
        for (int pixel = 0; pixel < 4; ++pixel) {
            // With a starting code size of two bits, 4 clears the code table and 5, added after
            // the last pixel, ends the data.
            codes.push_back(4);
            codes.push_back(index);
        }
        codes.push_back(5);
        std::string data;
        unsigned bits = 0;
        int count = 0;
        for (int code : codes) {
            // Codes are packed from the low bit up. For colour 1 the first three codes are 4, 1,
            // 4: bits is then 0x10C with count 9, so 0x0C goes out and one bit stays behind.
            bits |= static_cast<unsigned>(code) << count;
            count += 3;
            while (count >= 8) {
                data += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        }
        // Nine codes of three bits make 27 bits: three full bytes and this last one with three
        // bits. The size of 4 fits the single length byte that follows.
        if (count > 0)
            data += static_cast<char>(bits & 0xFF);
        gif += static_cast<char>(data.size());
        gif += data;
        gif += '\x00';
    }
    gif += '\x3B';
    return gif;
}

class ImageExTest : public ShelfFixture
{
protected:
    std::u16string GifFile(const std::string& name, const std::vector<std::pair<int, int>>& frames)
    {
        return platform::Utf16FromAnsi(Write(name, ImageExTestGif(frames)).c_str());
    }
    // The pointer is valid as long as text lives, which is why the tests keep their paths in named
    // variables.
    static const WCHAR* W(const std::u16string& text)
    {
        return reinterpret_cast<const WCHAR*>(text.c_str());
    }
};

TEST_F(ImageExTest, AnAnimatedGifGivesItsFramesAndTheirDelays)
{
    const std::u16string path = GifFile("moving.gif", {{0, 7}, {1, 3}, {0, 25}});
    ImageEx image(W(path));
    EXPECT_TRUE(image.IsInitialized());
    EXPECT_TRUE(image.IsAnimatedGIF());
    EXPECT_EQ(image.GetSize(), CSize(2, 2));
    // Delays are stored in hundredths of a second and reported in milliseconds, so 7 gives 70.
    EXPECT_EQ(image.GetFrameDelay(0), 70u);
    EXPECT_EQ(image.GetFrameDelay(1), 30u);
    EXPECT_EQ(image.GetFrameDelay(2), 250u);
    EXPECT_EQ(image.GetFrameDelay(3), 0u); // past the last frame
}

TEST_F(ImageExTest, WhatCannotAnimateStartsNoThread)
{
    const std::u16string still = GifFile("still.gif", {{0, 10}});
    ImageEx single(W(still));
    ImageEx missing("GIF", "NoSuchPicture");
    const std::u16string nowhere = platform::Utf16FromAnsi((m_dir + "/none.gif").c_str());
    ImageEx absent(W(nowhere));
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "gif", WS_POPUP | WS_VISIBLE, 0, 0, 40,
                                40, nullptr, nullptr));
    // A single frame, a missing resource and a missing file must all behave alike: no animation
    // starts, and pausing has no effect.
    for (ImageEx* pImage : {&single, &missing, &absent}) {
        EXPECT_FALSE(pImage->IsAnimatedGIF());
        EXPECT_FALSE(pImage->InitAnimation(window.GetSafeHwnd(), CPoint(0, 0)));
        EXPECT_FALSE(pImage->IsAnimating());
        pImage->SetPause(true);
        EXPECT_FALSE(pImage->IsPaused());
    }
    EXPECT_TRUE(single.IsInitialized());
    EXPECT_FALSE(missing.IsInitialized());
    EXPECT_FALSE(absent.IsInitialized());
    window.DestroyWindow();
}

TEST_F(ImageExTest, TheAnimationDrawsIntoTheWindowPausesAndEndsWhenDestroyed)
{
    const std::u16string path = GifFile("moving.gif", {{0, 1}, {1, 1}});
    ImageEx image(W(path));
    CWnd window;
    ASSERT_TRUE(window.CreateEx(
        0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), "gif",
        WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
    platform::PumpMessages();
    EXPECT_TRUE(image.InitAnimation(window.GetSafeHwnd(), CPoint(10, 10)));
    EXPECT_FALSE(image.InitAnimation(window.GetSafeHwnd(), CPoint(10, 10))); // plays already
    EXPECT_TRUE(image.IsAnimating());

    // Both colours show at the point within a few frames of 10 milliseconds.
    bool red = false;
    bool blue = false;
    // Gives up after 500 rounds of at least 2 milliseconds, so after a second or more, and stops
    // as soon as both colours were seen.
    for (int i = 0; i < 500 && !(red && blue); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        platform::PumpMessages();
        // The picture covers points 10 and 11 in both directions, so 11, 11 is its last pixel.
        const COLORREF pixel = platform::GetBackBufferPixel(window.GetSafeHwnd(), 11, 11);
        red = red || pixel == RGB(255, 0, 0);
        blue = blue || pixel == RGB(0, 0, 255);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    // Outside the picture the window's white brush must still show.
    EXPECT_EQ(platform::GetBackBufferPixel(window.GetSafeHwnd(), 5, 5), RGB(255, 255, 255));

    image.SetPause(true);
    EXPECT_TRUE(image.IsPaused());
    // Destroying wakes the paused worker and waits for its end.
    image.Destroy();
    EXPECT_FALSE(image.IsAnimating());
    EXPECT_FALSE(image.IsPaused());
    platform::PumpMessages();
    window.DestroyWindow();
}

} // namespace
