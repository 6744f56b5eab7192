#pragma once

#include "TextBaseElement.h"

#include <Px8ImpExp/StringEx.h>

class CFontElement;

/// A run of characters in one font of the fonts pool and one colour.
class PX8IMPEXP_EXPORT CTextElement : public CTextBaseElement
{
public:
    static constexpr BYTE kNormal = 0;
    static constexpr BYTE kSubscript = 1;
    static constexpr BYTE kSuperscript = 2;

    CTextElement() = default;
    ~CTextElement() override;
    static const char* _GetType() { return "CTextElement"; }

    /// Takes the font (face, -|height|, ...) from the pool and drops control characters.
    virtual void Init(const char* pszText, const char* pszFace, int height, int weight, BOOL italic,
                      BOOL underline, COLORREF color, BYTE charset, BYTE pitchAndFamily,
                      BYTE subSuperScript);
    /// Removes every character below code 32, tabs included.
    virtual void StripControlChars();

    void SaveM7(CJOutStreamWrapper& out) override;
    void LoadM7(CJInStreamWrapper& in, WORD version) override;
    BYTE GetKind() const override { return kKindText; }
    short GetAscent() const override;
    short GetDescent() const override;
    int GetLength() const override { return m_text.GetLength(); }
    /// x is not used.
    int Measure(HDC hdc, int x) override;
    void Draw(HDC hdc) override;
    void Render(CAdvSurface* pSurface, CTextRender& render) override;
    void MapColors(CPx8View* pView) override;
    /// The text with its face, size, weight, style, colour, charset and script.
    void WriteToRichEdit(CRichEditCtrl& edit) override;

    /// For a sub- or superscript run, a font two thirds the size, which the caller deletes;
    /// else null.
    HFONT MakeScriptFont() const;
    /// Pixels below the baseline (negative: above) a sub- or superscript run sits.
    int GetBaselineOffset() const;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const CStringEx& GetText() const { return m_text; }
    CFontElement* GetFontElement() const { return m_pFont; }
    COLORREF GetColor() const { return m_color; }
    COLORREF GetDisplayColor() const { return m_displayColor; }
    BYTE GetSubSuperScript() const { return m_subSuperScript; }
    int GetWidthCache() const { return m_widthCache; }
    void SetWidthCache(int width) { m_widthCache = width; }

protected:
    void Destroy() override;
    /// Gives the current font back to the pool and takes this one.
    void TakeFont(const char* pszFace, int height, int weight, BOOL italic, BOOL underline,
                  BYTE charset, BYTE pitchAndFamily);
    void ReleaseFont();

private:
    CFontElement* m_pFont = nullptr;
    COLORREF m_color = 0;
    int m_widthCache = 0;
    CStringEx m_text;
    COLORREF m_displayColor = 0;
    BYTE m_subSuperScript = kNormal;
};
