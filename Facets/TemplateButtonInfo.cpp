/*
 * Copies, clears and resets the data of a button template. Bitmaps and font info are held through
 * owning pointers, so assignment duplicates them instead of sharing, and both copy constructors
 * simply assign onto members that already hold their defaults. A field added to either type has to
 * be added to its assignment by hand, or copies lose it.
 */
#include "TemplateButtonInfo.h"

#include <Tools/FontInfo.h>

namespace {

// An absent bitmap stays absent, as with the caps of a template whose cap width is 0. The clone is
// 32-bit ARGB, which keeps transparency.
std::unique_ptr<Gdiplus::Bitmap> CopyOf(const std::unique_ptr<Gdiplus::Bitmap>& bitmap)
{
    if (!bitmap)
        return nullptr;
    return std::unique_ptr<Gdiplus::Bitmap>(
        bitmap->Clone(0, 0, static_cast<INT>(bitmap->GetWidth()),
                      static_cast<INT>(bitmap->GetHeight()), Gdiplus::PixelFormat32bppARGB));
}

} // namespace

CTemplateButtonInfo::StateImage::StateImage() = default;
CTemplateButtonInfo::StateImage::~StateImage() = default;

CTemplateButtonInfo::StateImage::StateImage(const StateImage& other)
{
    *this = other;
}

CTemplateButtonInfo::StateImage& CTemplateButtonInfo::StateImage::operator=(const StateImage& other)
{
    if (this == &other)
        return *this;
    // Each copy owns its pictures, so neither frees the other's.
    loaded = other.loaded;
    image = CopyOf(other.image);
    path = other.path;
    left = CopyOf(other.left);
    middle = CopyOf(other.middle);
    right = CopyOf(other.right);
    return *this;
}

void CTemplateButtonInfo::StateImage::Clear()
{
    loaded = false;
    image.reset();
    path.Empty();
    left.reset();
    middle.reset();
    right.reset();
}

CTemplateButtonInfo::CTemplateButtonInfo() = default;

CTemplateButtonInfo::CTemplateButtonInfo(const CTemplateButtonInfo& other)
    : CHelpers(other)
{
    *this = other;
}

CTemplateButtonInfo& CTemplateButtonInfo::operator=(const CTemplateButtonInfo& other)
{
    if (this == &other)
        return *this;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_underline = other.m_underline;
    m_fontFace = other.m_fontFace;
    m_fontStyle = other.m_fontStyle;
    m_fontSize = other.m_fontSize;
    m_textColor = other.m_textColor;
    m_horizontal = other.m_horizontal;
    m_vertical = other.m_vertical;
    m_fitMode = other.m_fitMode;
    m_textGaps = other.m_textGaps;
    m_capWidth = other.m_capWidth;
    m_minWidth = other.m_minWidth;
    for (int i = 0; i < 3; ++i)
        m_states[i] = other.m_states[i];
    m_descriptionFile = other.m_descriptionFile;
    m_descriptionFolder = other.m_descriptionFolder;
    // Null stays null, which makes a copied template fall back to the plain font fields just as
    // its source does.
    m_pFontInfo = other.m_pFontInfo ? std::make_unique<CFontInfo>(*other.m_pFontInfo) : nullptr;
    return *this;
}

// Defined here, where CFontInfo is complete, because destroying the unique_ptr needs the full
// type.
CTemplateButtonInfo::~CTemplateButtonInfo() = default;

// Repeats the initial values from the class definition; the two sets have to change together.
void CTemplateButtonInfo::Reset()
{
    m_bold = false;
    m_italic = false;
    m_underline = false;
    m_fontFace = "Arial";
    m_fontStyle = 0;
    m_fontSize = 12;
    m_textColor = Gdiplus::Color(0xFF000000);
    m_horizontal = Gdiplus::StringAlignmentCenter;
    m_vertical = Gdiplus::StringAlignmentCenter;
    m_fitMode = 0;
    m_textGaps = CRect(10, 10, 10, 10);
    m_capWidth = 10;
    m_minWidth = 30;
    for (StateImage& state : m_states)
        state.Clear();
    m_pFontInfo.reset();
}
