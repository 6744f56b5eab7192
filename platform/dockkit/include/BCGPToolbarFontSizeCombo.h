#pragma once

#include "BCGPToolbarComboBoxButton.h"

/// A combo button for font sizes in points.
class DOCKKIT_EXPORT CBCGPToolbarFontSizeCombo : public CBCGPToolbarComboBoxButton
{
    DECLARE_SERIAL(CBCGPToolbarFontSizeCombo)
public:
    CBCGPToolbarFontSizeCombo() = default;
    CBCGPToolbarFontSizeCombo(UINT uiID, int iImage, DWORD dwStyle = CBS_DROPDOWN, int iWidth = 0);

    /// The size in the edit field in twips (points x 20), -1 when it is no number.
    int GetTwipSize() const;
    void SetTwipSize(int nSize);
};
