#pragma once

#include <afxwin.h>

/// A combo box of point sizes that takes only whole, positive numbers: a typed text that is
/// none is refused with a warning and the last valid size comes back.
class CFontSizeComboBox : public CComboBox
{
public:
    /// Fills the box with the usual sizes and selects the size, inserted in order when it is
    /// not among them.
    BOOL FillAndSelect(int nPoints);
    /// Empty or digits only with a value above 0.
    static bool IsValidSize(const CString& text);

protected:
    afx_msg BOOL OnEditChange();
    afx_msg BOOL OnKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strLastValid;
};
