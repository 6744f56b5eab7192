/*
 * Common ground for the GDI+ tests: a fixture that keeps the library running while a test body
 * executes, and helpers that read a pixel as an ARGB value, take it apart and compare it.
 */
#pragma once

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <string>

namespace gdiplus_test {

/// Starts GDI+ for a test and shuts it down after.
class GdiplusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

    // Filled by startup and handed back at shutdown, which needs the same value.
    ULONG_PTR m_token = 0;
};

// Widens byte by byte, so it is right only for ASCII text.
inline std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

inline int Red(Gdiplus::ARGB c)
{
    return (c >> 16) & 0xFF;
}
inline int Green(Gdiplus::ARGB c)
{
    return (c >> 8) & 0xFF;
}
inline int Blue(Gdiplus::ARGB c)
{
    return c & 0xFF;
}
inline int Alpha(Gdiplus::ARGB c)
{
    return (c >> 24) & 0xFF;
}

inline Gdiplus::ARGB PixelAt(Gdiplus::Bitmap& bitmap, int x, int y)
{
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
}

/// Within tolerance per channel.
inline ::testing::AssertionResult Near(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance)
{
    // Compares alpha, red, green and blue one by one; a difference equal to the tolerance still
    // passes, and the first larger one fails with both colours shown.
    for (int shift : {24, 16, 8, 0}) {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace gdiplus_test
