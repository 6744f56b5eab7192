#pragma once

// The warning before the map's kind of time changes between timeline, task list and project
// plan; the template says which change.

#include <afxwin.h>

class CConvertTimeScaleWarningDlg : public CDialog
{
public:
    CConvertTimeScaleWarningDlg(UINT nTemplate, CWnd* pParent = nullptr);

    /// The help topic of a warning.
    static DWORD HelpContext(UINT nTemplate);

protected:
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    UINT m_nTemplate;
};
