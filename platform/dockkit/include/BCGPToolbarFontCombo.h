#pragma once

#include "BCGPToolbarComboBoxButton.h"

/// A combo button that lists the installed font families of a kind and character set.
class DOCKKIT_EXPORT CBCGPToolbarFontCombo : public CBCGPToolbarComboBoxButton
{
    DECLARE_SERIAL(CBCGPToolbarFontCombo)
public:
    CBCGPToolbarFontCombo();
    CBCGPToolbarFontCombo(UINT uiID, int iImage,
                          int nFontType = DEVICE_FONTTYPE | RASTER_FONTTYPE | TRUETYPE_FONTTYPE,
                          BYTE nCharSet = DEFAULT_CHARSET, DWORD dwStyle = CBS_DROPDOWN,
                          int iWidth = 0, BYTE nPitchAndFamily = DEFAULT_PITCH);

    void CopyFrom(const CBCGPToolbarButton& src) override;
    /// Selects the font of that name (and character set); an exact match unless bExact is FALSE,
    /// when a name that starts with it will do. FALSE when no item matches.
    BOOL SetFont(LPCTSTR lpszName, BYTE nCharSet = DEFAULT_CHARSET, BOOL bExact = FALSE);
    /// Fills the list again from the installed fonts.
    void RebuildFonts();

    int m_nFontType = TRUETYPE_FONTTYPE;
    BYTE m_nCharSet = DEFAULT_CHARSET;
    BYTE m_nPitchAndFamily = DEFAULT_PITCH;
};
