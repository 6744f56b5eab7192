// A combo button for font sizes in points.

#include "BCGCBProInc.h"

#include <cstdlib>

// Converts between the combo's text, a size in points, and twips, of which a point has 20.
IMPLEMENT_SERIAL(CBCGPToolbarFontSizeCombo, CBCGPToolbarComboBoxButton, 1)

CBCGPToolbarFontSizeCombo::CBCGPToolbarFontSizeCombo(UINT uiID, int iImage, DWORD dwStyle,
                                                     int iWidth)
    : CBCGPToolbarComboBoxButton(uiID, iImage, dwStyle, iWidth)
{}

int CBCGPToolbarFontSizeCombo::GetTwipSize() const
{
    const CString text = GetText();
    char* end = nullptr;
    const double points = strtod(text, &end);
    if (text.IsEmpty() || end == static_cast<LPCTSTR>(text) || points <= 0)
        return -1;
    // Adding 0.5 rounds to the nearest twip: "10.5" gives 210. Text after the number is ignored,
    // so "12 pt" gives 240.
    return static_cast<int>(points * 20 + 0.5);
}

void CBCGPToolbarFontSizeCombo::SetTwipSize(int nSize)
{
    if (nSize <= 0) {
        SetText("");
        return;
    }
    CString text;
    // Whole points are written without a decimal: 240 becomes "12", 210 becomes "10.5".
    if (nSize % 20 == 0)
        text.Format("%d", nSize / 20);
    else
        text.Format("%.1f", nSize / 20.0);
    SetText(text);
}
