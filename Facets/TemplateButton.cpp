/*
 * Loads a ten-line button description with its pictures and draws buttons of varying width from
 * them. Loading cuts a state's picture into two caps and a middle piece, which Compose later puts
 * together at the requested size. Render measures a caption, derives the width from it, calls
 * Compose and then draws the text on top. Loading has to come first, because until then the states
 * hold no pictures and the drawing methods return null. Bitmaps handed out are allocated with new
 * and belong to the caller.
 */
#include "TemplateButton.h"

#include <Palettizer/8BitIndexed.h>
#include <Tools/FontInfo.h>

#include <cstdlib>
#include <vector>

namespace {

CStringW Wide(const CString& text)
{
    return CStringW(text.GetString());
}

std::unique_ptr<Gdiplus::Bitmap> Piece(Gdiplus::Bitmap& picture, int x, int width, int height)
{
    auto piece = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(piece.get());
    g.SetPageUnit(Gdiplus::UnitPixel);
    g.DrawImage(&picture, 0, 0, x, 0, width, height, Gdiplus::UnitPixel);
    return piece;
}

bool PngEncoder(CLSID& clsid)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The size counts bytes, not records: the strings that the records point to lie in the same
    // buffer, so it must outlive the loop. The CLSID is copied out by value.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::u16string(reinterpret_cast<const char16_t*>(codecs[i].MimeType)) == u"image/png") {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

CTemplateButton::CTemplateButton() = default;
CTemplateButton::CTemplateButton(const CTemplateButton& other) = default;
CTemplateButton& CTemplateButton::operator=(const CTemplateButton& other) = default;
CTemplateButton::~CTemplateButton() = default;

bool CTemplateButton::LoadButton(CString path)
{
    // Checked before Reset, so a missing file leaves the template as it was.
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    Reset();
    m_descriptionFile = ExtractFileName(path);
    m_descriptionFolder = ExtractFilePath(path);
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return false;
    CString lines[10];
    // All ten lines must be present; a shorter file is refused before any setting is taken from
    // it.
    for (CString& line : lines) {
        if (!file.ReadString(line))
            return false;
        line.TrimRight("\r\n");
    }
    file.Close();

    m_pFontInfo = std::make_unique<CFontInfo>();
    m_pFontInfo->SetFontInfo(lines[0]);
    m_fontFace = m_pFontInfo->GetFontName();
    m_fontSize = m_pFontInfo->GetFontHeight();
    m_fontStyle = m_pFontInfo->GetFontStyle();
    // The style is a set of bits: 5 would mean bold (1) and underline (4) without italic.
    m_bold = (m_fontStyle & 1) != 0;
    m_italic = (m_fontStyle & 2) != 0;
    m_underline = (m_fontStyle & 4) != 0;

    const int comma = lines[1].Find(',');
    if (comma < 0)
        return false;
    m_horizontal = static_cast<Gdiplus::StringAlignment>(atoi(lines[1].Left(comma)));
    m_vertical = static_cast<Gdiplus::StringAlignment>(atoi(lines[1].Mid(comma + 1)));
    if (!StringToColor(lines[2], m_textColor))
        return false;
    if (!StringToRect(lines[3], m_textGaps))
        return false;
    // Set before the pictures load, because LoadStateImage cuts them by this width.
    m_capWidth = atoi(lines[4]);
    m_minWidth = atoi(lines[5]);
    // Compared as text, so "01" or an empty line is refused where atoi would have accepted it.
    if (lines[6] != "0" && lines[6] != "1")
        return false;
    m_fitMode = atoi(lines[6]);

    if (!LoadStateImage(Normal, lines[7]))
        return false;
    for (State state : {Hover, Activate}) {
        const CString& line = lines[state == Hover ? 8 : 9];
        CString picture = m_descriptionFolder + line;
        picture.Replace('\\', '/');
        if (GetFileAttributes(picture) == INVALID_FILE_ATTRIBUTES)
            continue; // an optional state
        if (!LoadStateImage(state, line))
            return false;
    }
    return true;
}

// Reads one state's picture and cuts it up. The record ends up either filled or cleared, so a set
// loaded flag afterwards means that image and middle exist.
bool CTemplateButton::LoadStateImage(State state, const CString& line)
{
    StateImage& record = m_states[state];
    CString path = m_descriptionFolder + line;
    path.Replace('\\', '/');
    record.path = path;
    record.loaded = true;
    auto picture = std::make_unique<Gdiplus::Bitmap>(Wide(path).GetString());
    const int width =
        picture->GetLastStatus() == Gdiplus::Ok ? static_cast<int>(picture->GetWidth()) : 0;
    const int height = width > 0 ? static_cast<int>(picture->GetHeight()) : 0;
    const int cap = m_capWidth;
    // A picture that leaves no middle between its caps cannot be widened; a negative cap
    // width cannot be cut at all.
    if (width <= 0 || height <= 0 || cap < 0 || width - 2 * cap <= 0) {
        record.Clear();
        return false;
    }
    // For a picture 50 pixels wide with caps of 10, left covers columns 0 to 9, middle 10 to 39
    // and right 40 to 49. With a cap of 0 the middle is the whole picture and both caps stay null.
    record.left = cap > 0 ? Piece(*picture, 0, cap, height) : nullptr;
    record.middle = Piece(*picture, cap, width - 2 * cap, height);
    record.right = cap > 0 ? Piece(*picture, width - cap, cap, height) : nullptr;
    record.image = std::move(picture);
    return true;
}

Gdiplus::Bitmap* CTemplateButton::Compose(State state, int width, int height)
{
    const StateImage& record = m_states[state];
    if (!record.loaded || !record.image || !record.middle || width <= 0 || height <= 0)
        return nullptr;
    auto* bitmap = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(bitmap);
    g.Clear(Gdiplus::Color(0x00FFFFFF));
    const int cap = m_capWidth;
    if (record.left)
        g.DrawImage(record.left.get(), 0, 0, cap, height);
    if (record.right)
        g.DrawImage(record.right.get(), width - cap, 0, cap, height);
    // The clip keeps the middle off the caps: with width 60 and cap 10, just columns 10 to 49 can
    // be painted.
    g.SetClip(Gdiplus::Rect(cap, 0, width - 2 * cap, height));
    if (m_fitMode == 1) {
        // Tiles keep their own size. With width 60, cap 10 and a step of 20 they start at 10, 30
        // and 50, and the clip hides the last. The step is at least 1, because loading refuses a
        // picture without a middle, so the loop ends.
        const int step = static_cast<int>(record.middle->GetWidth());
        for (int x = cap; x <= width; x += step)
            g.DrawImage(record.middle.get(), x, 0, step,
                        static_cast<int>(record.middle->GetHeight()));
    } else {
        // One stretched copy fills the gap; its 5 extra pixels are cut off by the clip.
        g.DrawImage(record.middle.get(), cap, 0, width - 2 * cap + 5, height);
    }
    g.ResetClip();
    return bitmap;
}

Gdiplus::Bitmap* CTemplateButton::Render(State state, const CString& caption, bool drawCaption)
{
    const StateImage& record = m_states[state];
    if (!record.loaded || !record.image)
        return nullptr;
    // Nothing is drawn on this surface; it gives MeasureString a Graphics before the real bitmap's
    // width is known.
    Gdiplus::Bitmap surface(500, 500, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics measure(&surface);
    const CString face = m_pFontInfo ? m_pFontInfo->GetFontName() : m_fontFace;
    const int size = m_pFontInfo ? m_pFontInfo->GetFontHeight() : m_fontSize;
    const int style = m_pFontInfo ? m_pFontInfo->GetFontStyle() : m_fontStyle;
    Gdiplus::FontFamily family(Wide(face).GetString());
    const Gdiplus::FontFamily* use =
        family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
    auto font = std::make_unique<Gdiplus::Font>(use, static_cast<Gdiplus::REAL>(size), style,
                                                Gdiplus::UnitPoint);
    if (!font->IsAvailable())
        font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(),
                                               static_cast<Gdiplus::REAL>(size), style,
                                               Gdiplus::UnitPoint);
    // Cloned because GenericTypographic returns a shared object that must not be changed.
    std::unique_ptr<Gdiplus::StringFormat> format(
        Gdiplus::StringFormat::GenericTypographic()->Clone());
    format->SetAlignment(m_horizontal);
    format->SetLineAlignment(m_vertical);
    format->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);

    const CStringW text = Wide(caption.IsEmpty() ? CString(" ") : caption);
    Gdiplus::RectF bounds;
    measure.MeasureString(text.GetString(), text.GetLength(), font.get(), Gdiplus::PointF(0, 0),
                          format.get(), &bounds);
    const int textWidth = static_cast<int>(bounds.Width);
    // A text 42.7 wide with gaps of 10 on both sides gives 42 + 10 + 10 = 62. The caption counts
    // here even when it is not drawn.
    int width = textWidth + m_textGaps.left + m_textGaps.right;
    if (width < m_minWidth)
        width = m_minWidth;
    const int height = static_cast<int>(record.image->GetHeight());
    Gdiplus::Bitmap* bitmap = Compose(state, width, height);
    if (bitmap && drawCaption) {
        Gdiplus::Graphics g(bitmap);
        // For a button of 62 by 30 with gaps of 10, the layout starts at 10, 9 and measures 41 by
        // 9. NoWrap and NoClip keep a slightly larger caption on one line and uncut.
        const Gdiplus::RectF layout(
            static_cast<Gdiplus::REAL>(m_textGaps.left),
            static_cast<Gdiplus::REAL>(m_textGaps.top - 1),
            static_cast<Gdiplus::REAL>(width - m_textGaps.left - m_textGaps.right - 1),
            static_cast<Gdiplus::REAL>(height - m_textGaps.top - m_textGaps.bottom - 1));
        Gdiplus::SolidBrush brush(m_textColor);
        const CStringW shown = Wide(caption);
        g.DrawString(shown.GetString(), shown.GetLength(), font.get(), layout, format.get(),
                     &brush);
    }
    return bitmap;
}

Gdiplus::Bitmap* CTemplateButton::GetImageNormal(CString caption, bool drawCaption)
{
    return Render(Normal, caption, drawCaption);
}

Gdiplus::Bitmap* CTemplateButton::GetImageHover(CString caption, bool drawCaption)
{
    return Render(Hover, caption, drawCaption);
}

Gdiplus::Bitmap* CTemplateButton::GetImageActivate(CString caption, bool drawCaption)
{
    return Render(Activate, caption, drawCaption);
}

// Goes straight to Compose, so font, gaps and minimum width have no say in the size.
Gdiplus::Bitmap* CTemplateButton::GetImageNormal(Gdiplus::Size size)
{
    return Compose(Normal, size.Width, size.Height);
}

Gdiplus::Bitmap* CTemplateButton::GetImageHover(Gdiplus::Size size)
{
    return Compose(Hover, size.Width, size.Height);
}

Gdiplus::Bitmap* CTemplateButton::GetImageActivate(Gdiplus::Size size)
{
    return Compose(Activate, size.Width, size.Height);
}

bool CTemplateButton::SaveBitmapAsPng(CString path, Gdiplus::Bitmap* bitmap)
{
    if (!bitmap || bitmap->GetWidth() == 0)
        return false;
    Gdiplus::Bitmap* indexed = nullptr;
    C8BitIndexed converter;
    if (!converter.ConvertBitmap(bitmap, &indexed) || !indexed)
        return false;
    CLSID clsid;
    const bool saved =
        PngEncoder(clsid) && indexed->Save(Wide(path).GetString(), &clsid, nullptr) == Gdiplus::Ok;
    // The converted copy belongs to this function and is freed whether or not the save worked.
    delete indexed;
    return saved;
}
