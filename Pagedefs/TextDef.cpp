/*
 * Holds a text with its font settings and measures it through GDI, so that an item can grow to
 * fit. SetText stores the text and takes the larger of the current and the measured size. Changing
 * the font or margin afterwards does not measure again, so these should be set before a growing
 * SetText. Cloning, saving and loading each add the text fields to those of the base item.
 */
#include "TextDef.h"

#include "internal/Owned.h"

#include <Vault/Storage.h>

#include <windows.h>

#include <algorithm>

void CTextDef::SetText(CString text, int bGrow)
{
    m_textStr = text;
    const CSize extent = CalculateTextExtent(text);
    if (bGrow) {
        m_iWidth = std::max<int>(m_iWidth, extent.cx);
        m_iHeight = std::max<int>(m_iHeight, extent.cy);
    }
}

CSize CTextDef::CalculateTextExtent(CString text)
{
    // A memory context of the screen: measuring needs no window and no printer.
    HDC hDC = CreateCompatibleDC(nullptr);
    // A negative height asks GDI for character height rather than cell height, which would include
    // internal leading.
    HFONT hFont = CreateFontA(-m_iFontSize, 0, 0, 0, m_iFontWeight, m_bItalic, m_bUnderline, FALSE,
                              ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH, m_fontFace);
    HGDIOBJ hOldFont = SelectObject(hDC, hFont);
    const int nOldMode = SetBkMode(hDC, TRANSPARENT);
    // Stays zero if measuring fails, so the result is then only the margins and the 2 pixels.
    SIZE size = {0, 0};
    // Measures a single line; line breaks in the text do not add height.
    GetTextExtentPoint32A(hDC, text, text.GetLength(), &size);
    SetBkMode(hDC, nOldMode);
    // The font must be out of the context before it is deleted, as GDI does not delete a selected
    // font.
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
    DeleteDC(hDC);
    // A measured width of 80 with margin 5 gives 80 + 10 + 2 = 92; the height gets no margin.
    return CSize(size.cx + 2 * m_iHorizontalTextMargin + 2, size.cy);
}

int CTextDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pText = dynamic_cast<CTextDef*>(pSource);
    // The class is tested first, so a source that is not a text changes nothing, not even the
    // position.
    if (!pText || !CPageItemDef::CloneFrom(pSource))
        return 0;
    m_textStr = pText->m_textStr;
    m_textColor = pText->m_textColor;
    m_fontFace = pText->m_fontFace;
    m_iFontSize = pText->m_iFontSize;
    m_iFontWeight = pText->m_iFontWeight;
    m_bItalic = pText->m_bItalic;
    m_bUnderline = pText->m_bUnderline;
    m_textAlignment = pText->m_textAlignment;
    m_iHorizontalTextMargin = pText->m_iHorizontalTextMargin;
    m_bTextIsFixed = pText->m_bTextIsFixed;
    return 1;
}

bool CTextDef::Save(CStorage* pStorage, bool bDeep)
{
    return pStorage->Save("m_textStr", m_textStr) && pStorage->Save("m_textColor", m_textColor)
           && pStorage->Save("m_fontFace", m_fontFace) && pStorage->Save("m_iFontSize", m_iFontSize)
           && pStorage->Save("m_iFontWeight", m_iFontWeight)
           && pStorage->Save("m_bItalic", m_bItalic) && pStorage->Save("m_bUnderline", m_bUnderline)
           && pStorage->Save("m_iHorizontalTextMargin", m_iHorizontalTextMargin)
           && pStorage->Save("m_textAlignment", m_textAlignment)
           && pStorage->Save("m_bTextIsFixed", m_bTextIsFixed)
           && CPageItemDef::Save(pStorage, bDeep);
}

bool CTextDef::Load(CStorage* pStorage)
{
    if (!CPageItemDef::Load(pStorage))
        return false;
    using namespace pagedefs::internal;
    const RunKey run[] = {Key("m_textStr", m_textStr),
                          Key("m_textColor", m_textColor),
                          Key("m_fontFace", m_fontFace),
                          Key("m_iFontSize", m_iFontSize),
                          Key("m_iFontWeight", m_iFontWeight),
                          Key("m_bItalic", m_bItalic),
                          Key("m_bUnderline", m_bUnderline),
                          Key("m_iHorizontalTextMargin", m_iHorizontalTextMargin),
                          Key("m_textAlignment", m_textAlignment),
                          Key("m_bTextIsFixed", m_bTextIsFixed)};
    // The result is not used: once the base has loaded, the text counts as loaded.
    LoadRun(pStorage, run, std::size(run));
    return true;
}
