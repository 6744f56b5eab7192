#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

class CPageDef;

/// The page-wide options of a template: which standard buttons its pages carry, the locator,
/// the logo and the site's meta texts. Nothing changes before OK.
class CGeneralPropDlg : public CDialog
{
public:
    /// `pPage` is not owned; the caller sets the wizard mode before the dialog runs.
    CGeneralPropDlg(CPageDef* pPage, CWnd* pParent = nullptr);

    void SetMode(int nMode) { m_nMode = nMode; }
    virtual int GetMode() const { return m_nMode; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CPageDef* m_pPage = nullptr;
    int m_nMode = 0;
    CNewIconButton m_helpButton{CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT};
};
