#pragma once

#include <afxtempl.h>
#include <afxwin.h>
#include <winext_export.h>

/// A font family as the enumeration reports it, with the enumeration's font type flags.
struct LOGFONTex
{
    LOGFONTA lf;
    DWORD type;
};

/// An owner-drawn combo box of the display's font families, each marked with a glyph for
/// TrueType and device fonts. The list is filled when it first drops down.
class WINEXT_EXPORT CFontsCombo : public CComboBox
{
public:
    /// glyphBitmap: two 16 x 15 glyphs side by side, device font at x 0, TrueType at x 16;
    /// white is transparent.
    explicit CFontsCombo(UINT glyphBitmap);
    ~CFontsCombo() override;

    virtual void UpdateFonts();
    /// Selects the entry that begins with the face; otherwise only shows it in the edit field.
    virtual void SelectFont(const char* faceName);
    /// Null when nothing is selected; valid until the list is refilled.
    virtual LOGFONTex* GetSelectedFont();

    /// Stores the description without a list entry; its index.
    int AddFont(LOGFONTex font);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnDropDown();
    DECLARE_MESSAGE_MAP()

private:
    static int CALLBACK EnumFamily(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type,
                                   LPARAM data);
    const LOGFONTex* FontOfItem(int item) const;

    CBitmap m_glyphs;
    UINT m_glyphBitmap;
    CArray<LOGFONTex, LOGFONTex&> m_fonts;
};
