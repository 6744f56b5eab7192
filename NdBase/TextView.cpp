#include "TextView.h"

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
    SetDrawingLayer(3);
    m_pStringFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
    m_pStringFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

CTextView::~CTextView() = default;

bool CTextView::Create(CString text, Gdiplus::Point centre, CFontInfo* pFont,
                       unsigned int nTextColorID, unsigned int nBGColorID)
{
    if (nBGColorID != 0)
        m_bgColor.SetID(nBGColorID);
    else
        m_bgColor.SetValue(0x00000000);
    m_textColor.SetID(nTextColorID);
    m_pFont = pFont ? std::make_unique<CFontInfo>(*pFont) : std::make_unique<CFontInfo>();
    SetCenterPoint(centre);
    SetText(text);
    Update(2);
    return true;
}

void CTextView::SetSelectColor(Gdiplus::Color color)
{
    m_selectColor = color;
    Update(2);
}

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
    if (nAlignment < 0 || nAlignment > 2 || nAlignment == GetStringAlignment())
        return;
    SetDirty();
    m_pStringFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(nAlignment));
}

void CTextView::DoWordWrap(bool bWrap)
{
    if (bWrap == m_bWordWrap)
        return;
    SetDirty();
    m_nMaxWidthBeforeWrap = 200;
    SetWidth(200);
    m_bWordWrap = bWrap;
    // Flags of the wrapping and the plain format: no clipping, trailing blanks measured, and
    // for wrapping a line limit.
    m_pStringFormat->SetFormatFlags(bWrap ? 0x6800 : 0x4800);
    UpdateTextRect();
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
}

void CTextView::SetText(CString text)
{
    if (text == m_strText)
        return;
    SetDirty();
    m_strText = text.IsEmpty() ? CString(" ") : text;
    UpdateTextRect();
}

int CTextView::ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord)
{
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
    const DWORD textColor = m_textColor.pColor ? m_textColor.pColor->GetValue() : 0xFF000000;
    const DWORD bgColor = m_bgColor.pColor ? m_bgColor.pColor->GetValue() : 0;
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, m_strText, 0, 255, 0);
    properties += ConvertToColorTag(PROP_TAB_TEXT, PROP_TEXT_COLOR, textColor, textColor, true);
    properties += ConvertToFontTag(PROP_TAB_TEXT, PROP_FONT, m_pFont.get(), m_pFont.get());
    if (m_strText.Find('\n') >= 0 || m_bWordWrap) {
        const CString choices[] = {PROP_ALIGN_LEFT, PROP_ALIGN_CENTER, PROP_ALIGN_RIGHT};
        const int alignment = GetStringAlignment();
        CString list;
        list.Format("%s\t%s\t%s", choices[0].GetString(), choices[1].GetString(),
                    choices[2].GetString());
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
    const CString face = m_pFont ? m_pFont->GetFontName() : CString();
    const int size = m_pFont ? m_pFont->GetFontHeight() : 0;
    const int style = m_pFont ? m_pFont->GetFontStyle() : 0;
    if (id == PROP_NAME) {
        SetText(value);
    } else if (id == PROP_TEXT_COLOR || id == PROP_TEXT_BG_COLOR) {
        ColorStruct& color = id == PROP_TEXT_COLOR ? m_textColor : m_bgColor;
        const DWORD argb = ndbase::internal::ColorFromText(value);
        if (!color.pColor || color.pColor->GetValue() != argb) {
            SetDirty();
            color.SetValue(argb);
            Update(2);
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
        const int bit = id == PROP_BOLD ? 1 : 2;
        CFontInfo font(face, size, (style & ~bit) | (value == "1" ? bit : 0));
        SetFontInfo(&font);
    }
    return true;
}

void CTextView::UpdateRegion()
{
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
}

void CTextView::UpdateTextRect()
{
    auto* pEngine = dynamic_cast<CDrawingEngine*>(GetGraphicEngine());
    Gdiplus::Graphics* pGraphics = pEngine ? pEngine->GetStdGraphics() : nullptr;
    if (!pGraphics || !m_pFont || !m_pFont->GetFont())
        return; // nothing to measure with: the view keeps its size
    const CStringW text(m_strText);
    Gdiplus::RectF box;
    if (m_bWordWrap) {
        const Gdiplus::REAL width =
            static_cast<Gdiplus::REAL>(std::max(GetWidth(), m_nMaxWidthBeforeWrap));
        pGraphics->MeasureString(text.GetString(), text.GetLength(), m_pFont->GetFont(),
                                 Gdiplus::RectF(0, 0, width, 100000), m_pStringFormat.get(), &box);
    } else {
        pGraphics->MeasureString(text.GetString(), text.GetLength(), m_pFont->GetFont(),
                                 Gdiplus::PointF(0, 0), m_pStringFormat.get(), &box);
    }
    SetWidth(static_cast<unsigned int>(std::ceil(box.Width)) + 2);
    SetHeight(static_cast<unsigned int>(std::ceil(box.Height)) + 2);
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
}

bool CTextView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Text", m_strText);
    if (m_pFont)
        pStorage->Save("FontInfo", m_pFont->ConvertDataToString());
    m_bgColor.Save(pStorage, "BGColor");
    m_textColor.Save(pStorage, "TextColor");
    pStorage->Save("Align", static_cast<LONG>(GetStringAlignment()));
    pStorage->Save("DoWordWrap", m_bWordWrap);
    pStorage->Save("MaxWidthBeforeWrap", static_cast<LONG>(m_nMaxWidthBeforeWrap));
    return CNodeView::Save(pStorage, bDeep);
}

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
    if (align < 0 || align > 2)
        align = 0;
    m_pStringFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(align));
    pStorage->Load("DoWordWrap", m_bWordWrap);
    m_pStringFormat->SetFormatFlags(m_bWordWrap ? 0x6800 : 0x4800);
    LONG maxWidth = 0;
    if (pStorage->Load("MaxWidthBeforeWrap", maxWidth))
        m_nMaxWidthBeforeWrap = maxWidth;
    return CNodeView::Load(pStorage);
}
