#pragma once

#include <afxwin.h>

/// A combo box of the eight combinations of bold, italic and underline; the selected index
/// reads bold + 2 x italic + 4 x underline.
class CFontStyleComboBox : public CComboBox
{
public:
    BOOL FillAndSelect(bool bBold, bool bItalic, bool bUnderline);
    /// The item texts in index order.
    static CString StyleText(int nIndex);
};
