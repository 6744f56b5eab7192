#include "FontInfo.h"

#include <gdiplus.h>
#include <wingdi.h>
#include <winuser_rect.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pixels per point at 96 dpi, and inches per point, as floats: sizes in maps depend on them.
constexpr float kPointsToPixels = 1.3333334f;
constexpr float kPerPoint = 0.013888889f;
constexpr int kFaceLength = 49;

// atoi as the C run time reads it, saturating where a 32-bit long would. Reads up to the
// first zero, as of a C string.
int ReadInt(std::string_view text)
{
    const char* p = text.data();
    const char* const pEnd = p + text.size();
    while (p < pEnd && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    const bool negative = p < pEnd && *p == '-';
    if (p < pEnd && (*p == '-' || *p == '+'))
        ++p;
    long long value = 0;
    for (; p < pEnd && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Takes the text before the first tab off text; empty, with text unchanged, without a tab.
// Views, not copies: every topic of a map stores a font text, and each is parsed on open.
std::string_view TakeField(std::string_view& text)
{
    const std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos)
        return {};
    const std::string_view field = text.substr(0, tab);
    text.remove_prefix(tab + 1);
    return field;
}

// A face of plain ASCII widens byte by byte, as any conversion would; nearly every face is,
// and each view of a map sets one on open. False, with nothing written, for any other face.
bool CopyPlainAsciiFace(std::string_view face, WCHAR* pFaceName)
{
    if (!std::all_of(face.begin(), face.end(),
                     [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; }))
        return false;
    const std::size_t length = std::min(face.size(), static_cast<std::size_t>(kFaceLength));
    std::copy_n(face.data(), length, pFaceName);
    pFaceName[length] = 0;
    return true;
}

int Negated(int value)
{
    return value == INT_MIN ? INT_MAX : -value;
}

// A device context without a resolution (a null or stale handle) is taken as the screen's.
int PixelsPerInch(HDC dc)
{
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}

// A map describes the font of every topic, nearly always with the same few faces, sizes and
// styles. Making a font looks its family up on each call; copying one made before only copies
// what the lookup found. Faces not installed are looked up again each time: they may be added
// while the program runs.
std::unique_ptr<Gdiplus::Font> MakeFont(const WCHAR* face, float emSize, int style)
{
    struct Prototype
    {
        std::u16string face;
        std::uint32_t emBits; // the size's bits: only exactly the same size is copied
        int style;
        std::unique_ptr<Gdiplus::Font> font;
    };
    static std::mutex lock;
    static std::vector<Prototype> prototypes;

    const std::u16string_view name(face);
    const auto emBits = std::bit_cast<std::uint32_t>(emSize);
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (const Prototype& p : prototypes) {
            if (p.emBits == emBits && p.style == style && p.face == name)
                return std::unique_ptr<Gdiplus::Font>(p.font->Clone());
        }
    }
    const Gdiplus::FontFamily family(face);
    if (!family.IsAvailable())
        return std::make_unique<Gdiplus::Font>(face, emSize, style, Gdiplus::UnitPixel);
    auto font = std::make_unique<Gdiplus::Font>(&family, emSize, style, Gdiplus::UnitPixel);
    // A font that failed is not kept. Reading its status cleared it, so the caller gets one
    // made again, which still answers the failure.
    if (font->GetLastStatus() != Gdiplus::Ok)
        return std::make_unique<Gdiplus::Font>(&family, emSize, style, Gdiplus::UnitPixel);
    const std::lock_guard<std::mutex> guard(lock);
    if (prototypes.size() < 64)
        prototypes.push_back(Prototype{std::u16string(name), emBits, style,
                                       std::unique_ptr<Gdiplus::Font>(font->Clone())});
    return font;
}

} // namespace

CFontInfo::CFontInfo() = default;

CFontInfo::CFontInfo(CString text)
{
    SetFontInfo(text);
}

CFontInfo::CFontInfo(CString face, int size, int style)
{
    SetFontInfo(face, size, style);
}

CFontInfo::CFontInfo(CFontInfo* other)
{
    SetFontInfo(other);
}

CFontInfo::CFontInfo(const CFontInfo& other)
{
    SetFontInfo(const_cast<CFontInfo*>(&other));
}

CFontInfo& CFontInfo::operator=(const CFontInfo& other)
{
    SetFontInfo(const_cast<CFontInfo*>(&other));
    return *this;
}

CFontInfo::~CFontInfo() = default;

bool CFontInfo::SetFontInfo(CString text)
{
    if (text.IsEmpty()) {
        m_pFont.reset();
        m_bFontPending = false;
        return false;
    }
    std::string_view rest(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const std::string_view face = TakeField(rest);
    if (!CopyPlainAsciiFace(face, m_faceName))
        SetFaceName(CString(face.data(), static_cast<int>(face.size())));
    m_size = ReadInt(TakeField(rest));
    m_style = ReadInt(rest);
    Rebuild(static_cast<float>(m_size) * kPointsToPixels);
    return true;
}

bool CFontInfo::SetFontInfo(CString face, int size, int style)
{
    SetFaceName(face);
    m_size = size;
    m_style = style;
    Rebuild(static_cast<float>(m_size) * kPointsToPixels);
    return true;
}

bool CFontInfo::SetFontInfo(CFontInfo* other)
{
    if (!other)
        return false;
    // Read everything first: other may be this description.
    const CString face = other->GetFontName();
    const int size = other->m_size;
    const int style = other->m_style;
    return SetFontInfo(face, size, style);
}

void CFontInfo::SetFont(HDC dc, LOGFONTA* logFont)
{
    if (!logFont)
        return;
    const int dpi = PixelsPerInch(dc);
    m_style = GetStyle(logFont);
    // The face buffer of a LOGFONT need not end in a zero.
    SetFaceName(
        CString(logFont->lfFaceName, static_cast<int>(strnlen(logFont->lfFaceName, LF_FACESIZE))));
    m_size = Negated(MulDiv(logFont->lfHeight, 72, dpi));
    Rebuild(static_cast<float>(dpi) * static_cast<float>(m_size) * kPerPoint);
}

Gdiplus::Font* CFontInfo::GetFont() const
{
    if (m_bFontPending) {
        m_bFontPending = false;
        m_pFont = MakeFont(m_faceName, m_emSize, m_style);
    }
    return m_pFont.get();
}

int CFontInfo::GetFontHeight() const
{
    return m_size;
}

int CFontInfo::GetFontStyle() const
{
    return m_style;
}

CString CFontInfo::GetFontName() const
{
    CString name;
    name.Format("%ls", static_cast<const WCHAR*>(m_faceName));
    return name;
}

CString CFontInfo::ConvertDataToString() const
{
    CString text;
    text.Format("%ls\t%d\t%d", static_cast<const WCHAR*>(m_faceName), m_size, m_style);
    return text;
}

int CFontInfo::GetStyle(LOGFONTA* logFont)
{
    if (!logFont)
        return 0;
    int style = logFont->lfStrikeOut ? Gdiplus::FontStyleStrikeout : 0;
    if (logFont->lfItalic)
        style += Gdiplus::FontStyleItalic;
    if (logFont->lfUnderline)
        style += Gdiplus::FontStyleUnderline;
    if (logFont->lfWeight > FW_NORMAL)
        style += Gdiplus::FontStyleBold;
    return style;
}

LOGFONTA CFontInfo::GetLogFont(HDC dc) const
{
    LOGFONTA logFont{};
    logFont.lfHeight = 13;
    std::strcpy(logFont.lfFaceName, "Verdana");
    Gdiplus::Font* pFont = GetFont();
    if (!pFont)
        return logFont;
    const Gdiplus::Graphics graphics(dc);
    pFont->GetLogFontA(&graphics, &logFont);
    logFont.lfHeight = Negated(MulDiv(m_size, PixelsPerInch(dc), 72));
    return logFont;
}

bool CFontInfo::IsEqual(CFontInfo* other) const
{
    return other && m_size == other->m_size && m_style == other->m_style
           && GetFontName() == other->GetFontName();
}

void CFontInfo::SetFaceName(const CString& face)
{
    if (CopyPlainAsciiFace(
            std::string_view(face.GetString(), static_cast<std::size_t>(face.GetLength())),
            m_faceName))
        return;
    const CStringW wide(face);
    int length = std::min(wide.GetLength(), kFaceLength);
    // Never keep half of a surrogate pair.
    if (length == kFaceLength && length < wide.GetLength() && (wide[length - 1] & 0xFC00) == 0xD800)
        --length;
    std::memcpy(m_faceName, wide.GetString(), static_cast<size_t>(length) * sizeof(WCHAR));
    m_faceName[length] = 0;
}

void CFontInfo::Rebuild(float emSize)
{
    m_pFont.reset();
    m_emSize = emSize;
    m_bFontPending = true;
}
