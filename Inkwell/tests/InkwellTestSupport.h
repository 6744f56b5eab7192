#pragma once

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// A white memory DC of the size for the drawing tests; its picture can be saved as PNG.
class MemoryCanvas
{
public:
    MemoryCanvas(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }

    // For a person to look at: the test folder's <name>.png (GDI+ linked for this only).
    void Save(const char* name)
    {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
            return;
        SelectObject(m_dc, m_old);
        {
            Gdiplus::Bitmap picture(m_bitmap, nullptr);
            CLSID png{};
            UINT count = 0, size = 0;
            Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size);
            std::string buffer(size, '\0');
            auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
            Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs);
            for (UINT i = 0; i < count; ++i)
                if (std::u16string_view(codecs[i].MimeType) == u"image/png")
                    png = codecs[i].Clsid;
            std::u16string path;
            for (const char c : ::testing::TempDir() + name + ".png")
                path += static_cast<char16_t>(c);
            picture.Save(path.c_str(), &png, nullptr);
        }
        m_old = SelectObject(m_dc, m_bitmap);
        Gdiplus::GdiplusShutdown(token);
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};
