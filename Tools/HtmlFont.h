#pragma once

#include <afxstr.h>
#include <tools_export.h>
#include <windows.h>

/// The font description of one HTML font element: face, colour, size and a CSS style
/// attribute. Reading is forgiving in the element's own peculiar way: an attribute is the
/// first occurrence of its name, and one that lies inside the style attribute is not read.
class TOOLS_EXPORT CHtmlFont
{
public:
    enum eHeightType { eNone = 0, ePoints = 1, ePixels = 2 };

    CHtmlFont();

    /// Clears, keeps the element lower-cased and locates its style attribute; 1.
    int SetFont(CString& element);
    /// Reads every attribute of the element.
    void EvaluateFont();
    /// Reads the size only: the style's font-size first, else the HTML size number.
    void EvaluateSize();
    /// The opening tag for what is valid.
    CString GetFont();
    /// -1 unless a size is valid.
    int GetSize();
    /// A size in points.
    void SetFontSize(int size);
    void SetFontSizeValid(bool valid);

    bool IsFaceValid() const { return m_bFaceValid; }
    bool IsHeightValid() const { return m_bSizeValid; }
    bool IsHeightTypeValid() const { return m_bHeightTypeValid; }
    bool IsTextColorValid() const { return m_bTextColorValid; }
    bool IsBGColorValid() const { return m_bBGColorValid; }
    bool IsUnderlineValid() const { return m_bUnderlineValid; }
    bool IsItalicValid() const { return m_bItalicValid; }
    bool IsBoldValid() const { return m_bBoldValid; }

    /// No merge rule exists: always empty.
    CString MergeFonts(CString& first, CString& second);
    /// Drops empty font elements and, of two directly nested ones that close together, the
    /// outer; an unterminated opening tag ends the text.
    void CleanDoubleFonts(CString& html);

    /// "#rrggbb" in lower case.
    static CString ColorToText(COLORREF colour);
    /// 0xFF000000 for a text that is not 7 characters long, white for one with a character
    /// that is no hexadecimal digit.
    static COLORREF TextToColor(CString text);

    CString m_face;
    eHeightType m_heightType = eNone;
    int m_size = -1;
    COLORREF m_textColor = 0;
    COLORREF m_bgColor = 0;
    bool m_bUnderline = false;
    bool m_bItalic = false;
    bool m_bBold = false;

protected:
    void CleanFont();
    bool GetProperty(const char* name, CString& value);
    bool GetStyle(const char* name, CString& value);

private:
    bool m_bFaceValid = false;
    bool m_bSizeValid = false;
    bool m_bHeightTypeValid = false;
    bool m_bTextColorValid = false;
    bool m_bBGColorValid = false;
    bool m_bUnderlineValid = false;
    bool m_bItalicValid = false;
    bool m_bBoldValid = false;
    CString m_source;
    int m_styleStart = -1;
    int m_styleEnd = -1;
};
