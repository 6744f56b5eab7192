#pragma once

#include "PageItemDef.h"

#include <pagedefs_export.h>

/// Horizontal alignment of a text: 0 left, 1 centred, 2 right.
enum TEXTALIGNMENT { TEXTALIGN_LEFT = 0, TEXTALIGN_CENTER = 1, TEXTALIGN_RIGHT = 2 };

/// A text on a template page, with its font and colour; it can measure itself so that items
/// made for map nodes grow to fit their names.
class PAGEDEFS_EXPORT CTextDef : public virtual CPageItemDef
{
public:
    CTextDef() = default;

    virtual int GetTextIsFixed() { return m_bTextIsFixed; }
    virtual void SetTextIsFixed(int bFixed) { m_bTextIsFixed = bFixed; }
    /// Stores the text; with `bGrow` the item widens and heightens to the measured text, never
    /// shrinking.
    virtual void SetText(CString text, int bGrow);
    virtual CString GetText() { return m_textStr; }
    virtual void SetTextAlignment(TEXTALIGNMENT alignment) { m_textAlignment = alignment; }
    virtual TEXTALIGNMENT GetTextAlignment() { return static_cast<TEXTALIGNMENT>(m_textAlignment); }
    virtual void SetHorizontalTextMargin(int margin) { m_iHorizontalTextMargin = margin; }
    virtual int GetHorizontalTextMargin() { return m_iHorizontalTextMargin; }
    virtual void SetTextColor(DWORD color) { m_textColor = color; }
    virtual DWORD GetTextColor() { return m_textColor; }
    virtual void SetFontFace(CString face) { m_fontFace = face; }
    virtual CString GetFontFace() { return m_fontFace; }
    virtual void SetFontSize(int size) { m_iFontSize = size; }
    virtual int GetFontSize() { return m_iFontSize; }
    virtual void SetFontWeight(int weight) { m_iFontWeight = weight; }
    virtual int GetFontWeight() { return m_iFontWeight; }
    virtual void SetFontItalic(int bItalic) { m_bItalic = bItalic; }
    virtual int GetFontItalic() { return m_bItalic; }
    virtual void SetFontUnderline(int bUnderline) { m_bUnderline = bUnderline; }
    virtual int GetFontUnderline() { return m_bUnderline; }

    int CloneFrom(CPageItemDef* pSource) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    /// The text's size in this font on the screen, widened by the margins and 2 pixels.
    virtual CSize CalculateTextExtent(CString text);

    CString m_textStr;
    DWORD m_textColor = 0;
    CString m_fontFace = "Arial";
    int m_iFontSize = 14; // character height in pixels
    int m_iFontWeight = 400;
    int m_bItalic = 0;
    int m_bUnderline = 0;
    int m_iHorizontalTextMargin = 0;
    int m_textAlignment = TEXTALIGN_CENTER;
    int m_bTextIsFixed = 0;
};
