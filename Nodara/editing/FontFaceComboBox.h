#pragma once

#include <afxwin.h>

/// A combo box of the installed font families, for dialogs that pick a face.
class CFontFaceComboBox : public CComboBox
{
public:
    /// Fills the box with the families of the ANSI character set and selects the face, or the
    /// first family when it is not installed.
    BOOL FillAndSelect(const CString& face);
};
