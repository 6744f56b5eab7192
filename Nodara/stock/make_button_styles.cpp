// Writes the button styles of the style chooser into the button folder given on the command
// line: one sub-folder per style with its ten-line ".btn" description and the pictures of its
// three states (normal, hovered, pressed), drawn here.

#include <gdiplus.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// All state pictures have this size, and the outlines receive it as their width and height. A
// changed height must still leave room for the corner arcs.
constexpr int kStyleWidth = 120;
constexpr int kStyleHeight = 30;

/// One state's look: its fill from top to bottom, its edge and its caption colour.
struct StyleColors
{
    Gdiplus::Color top;
    Gdiplus::Color bottom;
    Gdiplus::Color edge;
};

/// The outline of a style in its picture; the caps at both ends keep the outline's ends when the
/// engine widens the middle for a longer caption.
using StyleOutline = std::function<void(Gdiplus::GraphicsPath&, int, int)>;

struct ButtonStyle
{
    const char* folder;
    // The stem also names the pictures: plain.btn goes with plain.png, plain_over.png and
    // plain_down.png.
    const char* file;
    const char* textColor; // "#AARRGGBB"
    // Pixels at each end that are not stretched. It must cover the shaped part of the outline:
    // Arrow's head begins 15 pixels before the right side, and its cap is 16.
    int nCap;
    StyleOutline outline;
    StyleColors states[3]; // normal, hovered, pressed
    bool bGloss;           // a light band over the upper half
    float fEdgeWidth;
};

// Goes clockwise from the top left corner. GDI+ joins consecutive arcs with straight lines, which
// gives the top, right and bottom sides, and CloseFigure adds the left one. Twice the radius must
// fit into the height less one, so 14 is the largest radius for a height of 30.
void RoundedOutline(Gdiplus::GraphicsPath& path, int width, int height, int radius)
{
    const int d = radius * 2;
    // Angles run clockwise from the positive x axis, so 180 starts at the leftmost point. With
    // width 120 and radius 12, d is 24 and the right-hand arcs lie between 95 and 119.
    path.AddArc(0, 0, d, d, 180, 90);
    path.AddArc(width - 1 - d, 0, d, d, 270, 90);
    path.AddArc(width - 1 - d, height - 1 - d, d, d, 0, 90);
    path.AddArc(0, height - 1 - d, d, d, 90, 90);
    path.CloseFigure();
}

// The table is built at the first call and kept until the program ends, so the reference stays
// valid. Equal top and bottom colours give a flat fill, as in Plain and Outline; the other styles
// are darker at the top when pressed, the reverse of their normal state.
const std::vector<ButtonStyle>& ButtonStyles()
{
    using Gdiplus::Color;
    static const std::vector<ButtonStyle> styles = {
        {"Plain",
         "plain.btn",
         "#ffffffff",
         4,
         [](Gdiplus::GraphicsPath& path, int w, int h) {
             // The far sides lie at w - 1 and h - 1, here 119 and 29, so that the edge is drawn on
             // the last column and row and not beyond the picture.
             path.AddRectangle(Gdiplus::Rect(0, 0, w - 1, h - 1));
         },
         {{Color(255, 74, 110, 160), Color(255, 74, 110, 160), Color(255, 40, 66, 104)},
          {Color(255, 96, 134, 186), Color(255, 96, 134, 186), Color(255, 40, 66, 104)},
          {Color(255, 52, 82, 124), Color(255, 52, 82, 124), Color(255, 28, 46, 76)}},
         false,
         1.0f},
        {"Rounded",
         "rounded.btn",
         "#ffffffff",
         14,
         [](Gdiplus::GraphicsPath& path, int w, int h) { RoundedOutline(path, w, h, 12); },
         {{Color(255, 92, 170, 96), Color(255, 46, 120, 52), Color(255, 30, 86, 34)},
          {Color(255, 120, 196, 124), Color(255, 66, 146, 72), Color(255, 30, 86, 34)},
          {Color(255, 40, 108, 46), Color(255, 70, 150, 76), Color(255, 22, 66, 26)}},
         false,
         1.0f},
        {"Tab",
         "tab.btn",
         "#ff2a2a2a",
         10,
         [](Gdiplus::GraphicsPath& path, int w, int h) {
             // The sides lean inwards by 6 pixels, from the bottom corners up to small arcs of
             // radius 3; closing the figure draws the base. The shaped part reaches 9 to 10 pixels
             // in from either end, which the cap of 10 covers.
             path.AddLine(0, h - 1, 6, 2);
             path.AddArc(6, 0, 6, 6, 180, 90);
             path.AddArc(w - 13, 0, 6, 6, 270, 90);
             path.AddLine(w - 7, 2, w - 1, h - 1);
             path.CloseFigure();
         },
         {{Color(255, 246, 240, 222), Color(255, 222, 210, 176), Color(255, 150, 130, 90)},
          {Color(255, 255, 250, 236), Color(255, 238, 226, 194), Color(255, 150, 130, 90)},
          {Color(255, 214, 200, 160), Color(255, 236, 226, 196), Color(255, 120, 100, 64)}},
         false,
         1.0f},
        {"Arrow",
         "arrow.btn",
         "#ffffffff",
         16,
         [](Gdiplus::GraphicsPath& path, int w, int h) {
             // The body ends at w - 15, here 105, and the tip is at 119, 15, half way down.
             path.AddLine(0, 0, w - 15, 0);
             path.AddLine(w - 15, 0, w - 1, h / 2);
             path.AddLine(w - 1, h / 2, w - 15, h - 1);
             path.AddLine(w - 15, h - 1, 0, h - 1);
             path.CloseFigure();
         },
         {{Color(255, 226, 120, 52), Color(255, 196, 84, 24), Color(255, 140, 56, 12)},
          {Color(255, 244, 148, 80), Color(255, 218, 108, 44), Color(255, 140, 56, 12)},
          {Color(255, 176, 72, 20), Color(255, 206, 100, 40), Color(255, 110, 42, 8)}},
         false,
         1.0f},
        {"Glass",
         "glass.btn",
         "#ffffffff",
         14,
         [](Gdiplus::GraphicsPath& path, int w, int h) { RoundedOutline(path, w, h, 8); },
         {{Color(255, 90, 150, 220), Color(255, 20, 70, 150), Color(255, 14, 44, 100)},
          {Color(255, 120, 180, 240), Color(255, 40, 100, 180), Color(255, 14, 44, 100)},
          {Color(255, 20, 66, 140), Color(255, 60, 120, 200), Color(255, 10, 32, 80)}},
         true,
         1.0f},
        {"Outline",
         "outline.btn",
         "#ff1f3a5f",
         10,
         [](Gdiplus::GraphicsPath& path, int w, int h) { RoundedOutline(path, w, h, 5); },
         {{Color(255, 255, 255, 255), Color(255, 255, 255, 255), Color(255, 31, 58, 95)},
          {Color(255, 232, 240, 250), Color(255, 232, 240, 250), Color(255, 31, 58, 95)},
          {Color(255, 206, 220, 238), Color(255, 206, 220, 238), Color(255, 20, 40, 70)}},
         false,
         2.0f},
    };
    return styles;
}

// Decodes the path's UTF-8 into 16-bit units, one for each character, as GDI+ takes wide file
// names.
std::u16string WidePath(const fs::path& path)
{
    const std::u8string text = path.u8string();
    std::u16string wide;
    // Our folders are the build tree's: their names need no more than the basic plane.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length and gives the top bits; each following byte adds six. For
        // the bytes C3 A9, n is 2, the lead leaves 3, and 3 shifted by six with 29 hex added gives
        // E9.
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // The size test keeps a sequence cut short at the end from reading past the text.
        for (int k = 1; k < n && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        wide.push_back(static_cast<char16_t>(code));
        i += n;
    }
    return wide;
}

// Finds the PNG encoder by its MIME type; false when there is none or the file cannot be written.
// GDI+ must be running.
bool SaveStylePng(Gdiplus::Bitmap& picture, const fs::path& path)
{
    UINT nCount = 0;
    UINT nBytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok)
        return false;
    std::vector<BYTE> buffer(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i)
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == u"image/png")
            return picture.Save(reinterpret_cast<const WCHAR*>(WidePath(path).c_str()),
                                &pCodecs[i].Clsid, nullptr)
                   == Gdiplus::Ok;
    return false;
}

// Draws one state in layers: gradient, optional gloss, then the edge on top, so that the gloss
// does not lighten the edge line.
bool WriteStatePicture(const ButtonStyle& style, const StyleColors& colors, const fs::path& path)
{
    Gdiplus::Bitmap picture(kStyleWidth, kStyleHeight, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&picture);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Alpha 0 leaves everything outside the outline transparent, such as the rounded corners.
    graphics.Clear(Gdiplus::Color(0, 255, 255, 255));
    Gdiplus::GraphicsPath outline;
    style.outline(outline, kStyleWidth, kStyleHeight);
    // The gradient ends at 30, one below the last row, so it does not start over inside the
    // picture.
    Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 0), Gdiplus::Point(0, kStyleHeight),
                                      colors.top, colors.bottom);
    graphics.FillPath(&fill, &outline);
    if (style.bGloss) {
        // The clip keeps the band, a white of about 27 percent over the upper 15 rows, inside the
        // outline. It is lifted before the edge is drawn, or the outer half of that line would be
        // cut off.
        graphics.SetClip(&outline);
        Gdiplus::SolidBrush gloss(Gdiplus::Color(70, 255, 255, 255));
        graphics.FillRectangle(&gloss, 0, 0, kStyleWidth, kStyleHeight / 2);
        graphics.ResetClip();
    }
    Gdiplus::Pen edge(colors.edge, style.fEdgeWidth);
    graphics.DrawPath(&edge, &outline);
    return SaveStylePng(picture, path);
}

// Writes the three pictures first and the description last, so a picture that fails means no
// description is written in this run.
bool WriteButtonStyle(const ButtonStyle& style, const fs::path& root)
{
    const fs::path folder = root / style.folder;
    std::error_code error;
    // With the error code no exception is thrown; a folder that could not be made shows when the
    // first picture fails to save.
    fs::create_directories(folder, error);
    const std::string base = fs::path(style.file).stem().string();
    // In the same order as the states of ButtonStyle, since one index serves both.
    const char* suffixes[3] = {"", "_over", "_down"};
    for (int i = 0; i < 3; ++i)
        if (!WriteStatePicture(style, style.states[i], folder / (base + suffixes[i] + ".png")))
            return false;
    // Face, size and style; caption centred both ways; its colour; the gaps around it; the cap
    // width; the narrowest button; the middle stretched (0); the three state pictures.
    std::ofstream file(folder / style.file, std::ios::binary);
    // The lines carry no names, so their order is the format. Binary mode keeps each line end
    // exactly as written here.
    file << "Arial\t10\t1\r\n1,1\r\n"
         << style.textColor << "\r\n"
         << "10,5,10,5\r\n"
         << style.nCap << "\r\n"
         << 40 << "\r\n0\r\n"
         << base << ".png\r\n"
         << base << "_over.png\r\n"
         << base << "_down.png\r\n";
    // Also false when the file could not be opened.
    return static_cast<bool>(file);
}

} // namespace

// Returns 0 when every style was written, 1 when at least one failed, and 2 for a wrong command
// line. A failed style does not stop the ones after it.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <button folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // Must come before the first bitmap and the shutdown after the last. The bitmaps are locals of
    // WriteStatePicture and gone by then, but the style table lives on after main, so it should
    // hold no GDI+ object that needs the library, such as a path or brush.
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int nResult = 0;
    for (const ButtonStyle& style : ButtonStyles())
        if (!WriteButtonStyle(style, root)) {
            std::fprintf(stderr, "could not write the style %s\n", style.folder);
            nResult = 1;
        }
    Gdiplus::GdiplusShutdown(token);
    return nResult;
}
