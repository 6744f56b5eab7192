/*
 * Holds a text with its font, colours and alignment, sizes its box to that text and draws it.
 * Changes of text, font or wrapping lead to UpdateTextRect, which measures through
 * GetTextBoundingSize, resizes the box and notifies the owner node. The wrap flag, the flags of
 * m_pStringFormat and the maximum width belong together, because measuring and drawing share them.
 * Colours can be set by id, and CheckColors resolves them on first use once the view has an owner.
 * Load postpones the refresh of the wrap setting to the next Update.
 */
#include "TextView.h"

#include "DocumentNode.h"
#include "DrawingEngine.h"
#include "PropertyIds.h"
#include "internal/ViewDocument.h"

#include <Tools/TextSearch.h>
#include <Vault/Storage.h>

#include <cmath>
#include <cstdlib>

CTextView::CTextView()
    : m_pStringFormat(std::make_unique<Gdiplus::StringFormat>())
{
    // Set directly: an object being made has nothing drawn or stored to mark dirty.
    m_nDrawingLayer = 3;
    m_pStringFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
    // The vertical alignment stays centred from here on: SetStringAlignment and Load change only
    // the horizontal one, and Draw relies on this when it passes the middle of the box as origin.
    m_pStringFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

CTextView::~CTextView() = default;

bool CTextView::Create(CString text, Gdiplus::Point centre, CFontInfo* pFont,
                       unsigned int nTextColorID, unsigned int nBGColorID)
{
    // Background id 0 stands for no background: the fixed value 0 has alpha 0, and Draw skips the
    // fill for it.
    if (nBGColorID != 0)
        m_bgColor.SetID(nBGColorID);
    else
        m_bgColor.SetValue(0x00000000);
    m_textColor.SetID(nTextColorID);
    // The font is copied, so the caller keeps its own object; null gives a default CFontInfo.
    m_pFont = pFont ? std::make_unique<CFontInfo>(*pFont) : std::make_unique<CFontInfo>();
    SetText(text);
    // Sizing to the text grows the box from its corner: the centre is set once the size is known.
    SetCenterPoint(centre);
    Update(DIRTY_APPEARANCE);
    return true;
}

void CTextView::SetSelectColor(Gdiplus::Color color)
{
    m_selectColor = color;
    Update(DIRTY_APPEARANCE);
}

// A null or equal font is ignored, which avoids marking the view dirty for nothing. Otherwise the
// data is copied and the box measured again, since a new font changes the text's size.
void CTextView::SetFontInfo(CFontInfo* pFont)
{
    if (!pFont || (m_pFont && m_pFont->IsEqual(pFont)))
        return;
    SetDirty();
    if (m_pFont)
        m_pFont->SetFontInfo(pFont);
    else
        m_pFont = std::make_unique<CFontInfo>(*pFont);
    UpdateTextRect();
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
}

int CTextView::GetStringAlignment()
{
    return static_cast<int>(m_pStringFormat->GetAlignment());
}

void CTextView::SetStringAlignment(int nAlignment)
{
    // The accepted values 0, 1 and 2 are GDI+'s near, center and far; anything else leaves the
    // alignment as it is.
    if (nAlignment < 0 || nAlignment > 2 || nAlignment == GetStringAlignment())
        return;
    SetDirty();
    m_pStringFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(nAlignment));
}

// Switching either way starts again from a width of 200. Without that reset a box 350 wide would
// stay the layout width, because GetTextBoundingSize prefers the current width when it exceeds the
// maximum.
void CTextView::DoWordWrap(bool bWrap)
{
    if (bWrap == m_bWordWrap)
        return;
    SetDirty();
    m_nMaxWidthBeforeWrap = 200;
    SetWidth(200);
    m_bWordWrap = bWrap;
    // The format flags must follow the new wrap state before the text is measured, as measuring
    // without wrapping uses them as they stand.
    UpdateStringFormat(bWrap);
    UpdateTextRect();
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
}

void CTextView::SetText(CString text)
{
    if (text == m_strText)
        return;
    SetDirty();
    // An empty text is held as a single blank, so there is still a character to measure and the
    // box keeps a size.
    m_strText = text.IsEmpty() ? CString(" ") : text;
    // Takes over the document's wrap setting first, so that the measurement below already uses it.
    WordWrap(true);
    UpdateTextRect();
    // A new text of the old size changes no bounds, yet it must be drawn again.
    Update(DIRTY_APPEARANCE);
}

int CTextView::ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord)
{
    // The replacement runs on a copy; only if something matched does SetText store it, which also
    // marks the view dirty and fits the box again.
    CString text = m_strText;
    const int count = ::ReplaceAll(text, find, replace, matchCase, wholeWord);
    if (count > 0)
        SetText(text);
    return count;
}

int CTextView::FindTextA(CString find, int matchCase, int wholeWord)
{
    return ::FindTextA(m_strText, find, matchCase, wholeWord);
}

// Looks up only the colours that have no pointer yet, and can do so only with an owner. True means
// that the lookup was possible, not that both colours were found, so callers still test pColor for
// null.
bool CTextView::CheckColors()
{
    if (!GetOwner())
        return false;
    if (!m_bgColor.pColor)
        ndbase::internal::ResolveColor(this, m_bgColor);
    if (!m_textColor.pColor)
        ndbase::internal::ResolveColor(this, m_textColor);
    return true;
}

Gdiplus::Color* CTextView::GetTextColor()
{
    CheckColors();
    return m_textColor.pColor;
}

Gdiplus::Color* CTextView::GetBGColor()
{
    CheckColors();
    return m_bgColor.pColor;
}

bool CTextView::GetProperties(CString& properties)
{
    if (!CheckColors())
        return false;
    // A colour that could not be resolved is reported as opaque black for the text and as fully
    // transparent for the background.
    const DWORD textColor = m_textColor.pColor ? m_textColor.pColor->GetValue() : 0xFF000000;
    const DWORD bgColor = m_bgColor.pColor ? m_bgColor.pColor->GetValue() : 0;
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, m_strText, 0, 255, 0);
    properties += ConvertToColorTag(PROP_TAB_TEXT, PROP_TEXT_COLOR, textColor, textColor, true);
    properties += ConvertToFontTag(PROP_TAB_TEXT, PROP_FONT, m_pFont.get(), m_pFont.get());
    // Horizontal alignment is offered only where it can show: in a text with a line break or one
    // that may wrap.
    if (m_strText.Find('\n') >= 0 || m_bWordWrap) {
        const CString choices[] = {PROP_ALIGN_LEFT, PROP_ALIGN_CENTER, PROP_ALIGN_RIGHT};
        const int alignment = GetStringAlignment();
        CString list;
        list.Format("%s\t%s\t%s", choices[0].GetString(), choices[1].GetString(),
                    choices[2].GetString());
        // The index is checked again before it is used on the array; a value outside 0 to 2 shows
        // as centred.
        properties +=
            ConvertToComboBoxTag(PROP_TAB_TEXT, PROP_ALIGNMENT,
                                 choices[alignment >= 0 && alignment <= 2 ? alignment : 1], list);
    }
    properties += ConvertToColorTag(PROP_TAB_TEXT, PROP_TEXT_BG_COLOR, bgColor, bgColor, true);
    const CString face = m_pFont ? m_pFont->GetFontName() : CString();
    const int size = m_pFont ? m_pFont->GetFontHeight() : 0;
    const int style = m_pFont ? m_pFont->GetFontStyle() : 0;
    properties += ConvertToFontFaceTag(PROP_TAB_HIDDEN, PROP_FONT_FACE, face, face);
    properties += ConvertToFontSizeTag(PROP_TAB_HIDDEN, PROP_FONT_SIZE, size, size);
    properties += ConvertToFontTypeTag(PROP_TAB_HIDDEN, PROP_FONT_STYLE, style, style);
    return true;
}

bool CTextView::UpdateProperty(const CString& id, const CString& value)
{
    if (!CheckColors())
        return false;
    // The current font is split into its parts first, so that an edit of face, size or style alone
    // can build a new font that keeps the other two.
    const CString face = m_pFont ? m_pFont->GetFontName() : CString();
    const int size = m_pFont ? m_pFont->GetFontHeight() : 0;
    const int style = m_pFont ? m_pFont->GetFontStyle() : 0;
    if (id == PROP_NAME) {
        SetText(value);
    } else if (id == PROP_TEXT_COLOR || id == PROP_TEXT_BG_COLOR) {
        ColorStruct& color = id == PROP_TEXT_COLOR ? m_textColor : m_bgColor;
        const DWORD argb = ndbase::internal::ColorFromText(value);
        // An unresolved colour counts as different from any value, so the edit is still applied.
        if (!color.pColor || color.pColor->GetValue() != argb) {
            SetDirty();
            color.SetValue(argb);
            Update(DIRTY_APPEARANCE);
        }
    } else if (id == PROP_FONT) {
        CFontInfo font(value);
        SetFontInfo(&font);
    } else if (id == PROP_ALIGNMENT) {
        if (value == PROP_ALIGN_LEFT)
            SetStringAlignment(Gdiplus::StringAlignmentNear);
        else if (value == PROP_ALIGN_CENTER)
            SetStringAlignment(Gdiplus::StringAlignmentCenter);
        else if (value == PROP_ALIGN_RIGHT)
            SetStringAlignment(Gdiplus::StringAlignmentFar);
    } else if (id == PROP_FONT_FACE) {
        CFontInfo font(value, size, style);
        SetFontInfo(&font);
    } else if (id == PROP_FONT_SIZE) {
        CFontInfo font(face, std::atoi(value.GetString()), style);
        SetFontInfo(&font);
    } else if (id == PROP_BOLD || id == PROP_ITALIC) {
        // Only the named bit changes: with style 3, switching italic off gives 3 & ~2 = 1, which
        // leaves bold set.
        const int bit = id == PROP_BOLD ? 1 : 2;
        CFontInfo font(face, size, (style & ~bit) | (value == "1" ? bit : 0));
        SetFontInfo(&font);
    }
    // True is returned for an unhandled id as well; false comes only from the missing owner above.
    return true;
}

void CTextView::UpdateRegion()
{
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
}

// Without a refresh this just reports the flag. With one, the flag follows the document's setting,
// and a change marks the view dirty and fits the box again; if no document can be reached the flag
// stays as it is.
bool CTextView::WordWrap(bool bRefresh)
{
    if (bRefresh) {
        CGraphicEngine* pEngine = GetGraphicEngine();
        auto* pDocument =
            pEngine ? dynamic_cast<CDocumentNode*>(pEngine->GetDocumentNode()) : nullptr;
        if (pDocument && pDocument->WordWrapText() != m_bWordWrap) {
            SetDirty();
            m_bWordWrap = pDocument->WordWrapText();
            UpdateTextRect();
        }
    }
    return m_bWordWrap;
}

void CTextView::SetMaxWidthBeforeWrap(int nWidth)
{
    if (nWidth == m_nMaxWidthBeforeWrap)
        return;
    m_nMaxWidthBeforeWrap = nWidth;
    UpdateTextRect();
}

void CTextView::UpdateStringFormat(bool bWrap)
{
    // No clipping and trailing blanks measured; wrapping adds the line limit.
    m_pStringFormat->SetFormatFlags(bWrap ? 0x6800 : 0x4800);
}

Gdiplus::Size CTextView::GetTextBoundingSize(CString text, bool bUnwrapped)
{
    auto* pEngine = dynamic_cast<CDrawingEngine*>(GetGraphicEngine());
    Gdiplus::Graphics* pGraphics = pEngine ? pEngine->GetStdGraphics() : nullptr;
    // With nothing to measure with, the present size is returned, so the content size is not lost.
    if (!pGraphics || !m_pFont || !m_pFont->GetFont())
        return Gdiplus::Size(GetWidth(), GetHeight());
    const CStringW wide(text);
    Gdiplus::RectF box;
    if (!m_bWordWrap || bUnwrapped) {
        pGraphics->MeasureString(wide.GetString(), wide.GetLength(), m_pFont->GetFont(),
                                 Gdiplus::PointF(0, 0), m_pStringFormat.get(), &box);
        return Gdiplus::Size(static_cast<INT>(std::ceil(box.Width)),
                             static_cast<INT>(std::ceil(box.Height)));
    }
    // The natural width has to be taken without the line limit; the wrapping flags are put back
    // before the real layout is measured.
    UpdateStringFormat(false);
    pGraphics->MeasureString(wide.GetString(), wide.GetLength(), m_pFont->GetFont(),
                             Gdiplus::PointF(0, 0), m_pStringFormat.get(), &box);
    UpdateStringFormat(true);
    const Gdiplus::REAL natural = box.Width + 4;
    const Gdiplus::REAL maxWidth = static_cast<Gdiplus::REAL>(m_nMaxWidthBeforeWrap);
    // With a maximum of 200, a natural width of 150 is laid out at 150 and one of 500 at 200. A
    // box already 260 wide keeps 260, so a wider box is not narrowed by measuring.
    const Gdiplus::REAL layoutWidth = GetWidth() > m_nMaxWidthBeforeWrap
                                          ? static_cast<Gdiplus::REAL>(GetWidth())
                                          : std::min(natural, maxWidth);
    // The height of 100000 acts as no limit, so that all wrapped lines are counted.
    pGraphics->MeasureString(wide.GetString(), wide.GetLength(), m_pFont->GetFont(),
                             Gdiplus::RectF(0, 0, layoutWidth, 100000), m_pStringFormat.get(),
                             &box);
    return Gdiplus::Size(static_cast<INT>(std::ceil(box.Width)),
                         static_cast<INT>(std::ceil(box.Height)));
}

void CTextView::UpdateTextRect()
{
    const Gdiplus::Size size = GetTextBoundingSize(m_strText, false);
    // The sum is held at 0 or above before the cast, since a negative int would turn into a huge
    // unsigned width. The same holds for the height.
    SetWidth(static_cast<unsigned int>(std::max(0, size.Width + 2)));
    SetHeight(static_cast<unsigned int>(std::max(0, size.Height + 2)));
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
}

// Wraps the text within nWidth and then shrinks the box to the lines that result: if nWidth is 180
// and the widest line measures 150.7, the box becomes 154 wide. Returns true only if the width
// changed; text without wrapping is refused.
bool CTextView::SetTextWidth(int nWidth)
{
    auto* pEngine = dynamic_cast<CDrawingEngine*>(GetGraphicEngine());
    Gdiplus::Graphics* pGraphics = pEngine ? pEngine->GetStdGraphics() : nullptr;
    if (!m_bWordWrap || !pGraphics || !m_pFont || !m_pFont->GetFont())
        return false;
    const CStringW wide(m_strText);
    Gdiplus::RectF box;
    pGraphics->MeasureString(wide.GetString(), wide.GetLength(), m_pFont->GetFont(),
                             Gdiplus::RectF(m_boundingRect.left, m_boundingRect.top,
                                            static_cast<Gdiplus::REAL>(nWidth), 100000),
                             m_pStringFormat.get(), &box);
    const int width = static_cast<int>(box.Width + 4);
    if (width == GetWidth())
        return false;
    SetWidth(static_cast<unsigned int>(std::max(0, width)));
    SetHeight(static_cast<unsigned int>(std::max(0, static_cast<int>(box.Height + 4))));
    // The width reached becomes the new maximum, so later measurements wrap at it instead of at
    // the old limit.
    m_nMaxWidthBeforeWrap = width;
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
    return true;
}

void CTextView::Update(DirtyType type)
{
    if (m_bRefreshWrap) {
        // Cleared before the call, so an Update reached from inside WordWrap would not start the
        // refresh a second time.
        m_bRefreshWrap = false;
        WordWrap(true);
    }
    // Brings the format flags in line with the wrap flag, which Load or WordWrap may have changed.
    UpdateStringFormat(WordWrap(false));
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
    CDisplayableObject::Update(type);
}

bool CTextView::SetBoundingRect(Gdiplus::Rect rect)
{
    if (!CDisplayableObject::SetBoundingRect(rect))
        return false;
    // Null is passed here, whereas changes of text, font or wrapping pass this view to the same
    // method.
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(nullptr);
    return true;
}

void CTextView::Draw(const DrawInfo& info)
{
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    if (!pGraphics)
        return;
    // Pending drawing is flushed even if this view then turns out to have nothing to draw in this
    // pass.
    pGraphics->Flush();
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || !CheckColors()
        || !(info.nRenderMode & RENDER_SCREEN))
        return;
    const Gdiplus::Rect rect = m_boundingRect.GetRect();
    if (!ndbase::internal::MayShow(pGraphics, rect))
        return;
    // Compared with the whole of RENDER_PRINT, so a mode that has only some of its bits does not
    // count as printing.
    const bool bPrinting = (info.nRenderMode & RENDER_PRINT) == RENDER_PRINT;
    // A colour whose id the map's list lacks is no colour: nothing is filled or written.
    if (const Gdiplus::Color* pBG = m_bgColor.pColor; pBG && pBG->GetA() != 0) {
        // For printing the colour is replaced by its solid equivalent over white, so no
        // transparency is left in the fill.
        Gdiplus::SolidBrush brush(Gdiplus::Color(
            bPrinting ? ndbase::internal::SolidOverWhite(pBG->GetValue()) : pBG->GetValue()));
        pGraphics->FillRectangle(&brush, rect);
    }
    DWORD textColor = 0;
    bool bHasText = false;
    // The exact comparison keeps the selection colours out of printing and of other combined
    // modes, which use the normal text colour.
    if (IsSelected() && info.nRenderMode == RENDER_SCREEN) {
        pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        Gdiplus::SolidBrush select(m_selectColor);
        pGraphics->FillRectangle(&select, rect);
        pGraphics->SetSmoothingMode(info.eSmoothingMode);
        textColor = 0xFFFFFFFF;
        bHasText = true;
    } else if (m_textColor.pColor) {
        textColor = m_textColor.pColor->GetValue();
        // Printed text is made fully opaque: 0x80FF0000 becomes 0xFFFF0000.
        if (bPrinting)
            textColor |= 0xFF000000;
        bHasText = true;
    }
    if (!bHasText || !m_pFont || !m_pFont->GetFont())
        return;
    const CStringW wide(m_strText);
    Gdiplus::SolidBrush brush{Gdiplus::Color(textColor)};
    // Wrapped text needs the whole box as its layout area, and GDI+ then applies the alignment
    // within it.
    if (m_bWordWrap) {
        const Gdiplus::RectF box(m_boundingRect.left, m_boundingRect.top,
                                 m_boundingRect.right - m_boundingRect.left,
                                 m_boundingRect.bottom - m_boundingRect.top);
        pGraphics->DrawString(wide.GetString(), wide.GetLength(), m_pFont->GetFont(), box,
                              m_pStringFormat.get(), &brush);
        return;
    }
    // Text drawn at a point is aligned relative to that point, so the origin must move with the
    // alignment: for X = 10 and a width of 100 it is 10, 60 or 110.
    int x = rect.X;
    switch (m_pStringFormat->GetAlignment()) {
    case Gdiplus::StringAlignmentCenter:
        x = rect.X + rect.Width / 2;
        break;
    case Gdiplus::StringAlignmentFar:
        x = rect.X + rect.Width;
        break;
    default:
        break;
    }
    const Gdiplus::PointF origin(static_cast<Gdiplus::REAL>(x),
                                 static_cast<Gdiplus::REAL>(rect.Y + rect.Height / 2));
    pGraphics->DrawString(wide.GetString(), wide.GetLength(), m_pFont->GetFont(), origin,
                          m_pStringFormat.get(), &brush);
}

bool CTextView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Text", m_strText);
    // Without a font no entry is written, and Load then leaves the font of the object it fills
    // alone.
    if (m_pFont)
        pStorage->Save("FontInfo", m_pFont->ConvertDataToString());
    m_bgColor.Save(pStorage, "BGColor");
    m_textColor.Save(pStorage, "TextColor");
    pStorage->Save("Align", static_cast<LONG>(GetStringAlignment()));
    pStorage->Save("DoWordWrap", m_bWordWrap);
    pStorage->Save("MaxWidthBeforeWrap", static_cast<LONG>(m_nMaxWidthBeforeWrap));
    return CNodeView::Save(pStorage, bDeep);
}

// Fills the fields directly, without SetText or SetFontInfo, so nothing is measured or marked
// dirty by those setters. Entries for text, font, wrapping and maximum width that are missing
// leave the present values in place.
bool CTextView::Load(CStorage* pStorage)
{
    pStorage->Load("Text", m_strText);
    CString font;
    if (pStorage->Load("FontInfo", font)) {
        if (m_pFont)
            m_pFont->SetFontInfo(font);
        else
            m_pFont = std::make_unique<CFontInfo>(font);
    }
    m_bgColor.Load(pStorage, "BGColor");
    m_textColor.Load(pStorage, "TextColor");
    LONG align = 0; // a text stored without it is left-aligned
    pStorage->Load("Align", align);
    // A stored number outside GDI+'s three alignments is treated like a missing one.
    if (align < 0 || align > 2)
        align = 0;
    m_pStringFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(align));
    pStorage->Load("DoWordWrap", m_bWordWrap);
    UpdateStringFormat(m_bWordWrap);
    // The document's wrap setting is not asked for here; the next CTextView::Update does that and
    // measures again if it differs from the stored flag.
    m_bRefreshWrap = true;
    LONG maxWidth = 0;
    if (pStorage->Load("MaxWidthBeforeWrap", maxWidth))
        m_nMaxWidthBeforeWrap = maxWidth;
    return CNodeView::Load(pStorage);
}
