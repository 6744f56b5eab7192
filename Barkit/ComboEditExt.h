#pragma once

#include <afxwin.h>
#include <barkit_export.h>

class CComboBoxExt;

/// The edit part of CComboBoxExt: hovering it counts as hovering the combo box.
class BARKIT_EXPORT CComboEditExt : public CEdit
{
public:
    CComboBoxExt* GetComboBox();

    /// Set after Delete or Backspace, so the next change is not completed.
    bool m_bCompletionOff = false;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
