#pragma once

// The warning before the map's kind of time changes between timeline, task list and project
// plan; the template says which change.

#include <winext/NewIconButton.h>

#include <afxwin.h>

class CConvertTimeScaleWarningDlg : public CDialog
{
public:
    CConvertTimeScaleWarningDlg(UINT nTemplate, CWnd* pParent = nullptr);

    /// The help topic of a warning.
    static DWORD HelpContext(UINT nTemplate);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    UINT m_nTemplate;
    CNewIconButton m_helpButton{CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT};
};
