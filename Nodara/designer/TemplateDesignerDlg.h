#pragma once

#include <afxwin.h>

class CPageDefinitionGenerator;

/// Which bars a template's page has, with the designers of each bar and of the content area.
/// Bars ticked on are made at once and designers edit the template in place, so Cancel undoes
/// only what waits for OK: deleting unticked bars and the default geometry.
class CTemplateDesignerDlg : public CDialog
{
public:
    /// `pTemplate` is not owned and may be null.
    CTemplateDesignerDlg(CPageDefinitionGenerator* pTemplate, CWnd* pParent = nullptr);

    /// The folder the content-area designer scans for button styles.
    void SetButtonFolder(const CString& folder) { m_buttonFolder = folder; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTopBar();
    afx_msg void OnSideBar();
    afx_msg void OnContentArea();
    afx_msg void OnHasSideBar();
    afx_msg void OnHasTopBar();
    DECLARE_MESSAGE_MAP()

private:
    CPageDefinitionGenerator* m_pTemplate;
    CString m_buttonFolder;
    CButton m_hasSideBar;
    CButton m_hasTopBar;
};
