#pragma once

#include <winext/NewIconButton.h>
#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

#include <memory>

class CDialogSelectPlacement;
class CHtmlExport;
class CHtmlIncludeDlg;

/// The quick export's "Options": the objects to include on one tab and, when the map has
/// branch connections, sounds or text documents, where their links go on another.
class CHtmlQuickOptionsDlg : public CDialog
{
public:
    CHtmlQuickOptionsDlg(CWnd* pParent, CHtmlExport* pExport);
    ~CHtmlQuickOptionsDlg() override;

    bool m_bHomeLinkPossible = false;
    bool m_bShowHome = false;
    bool m_bSiteMapLinkPossible = false;
    bool m_bShowSiteMap = false;
    bool m_bShowLocator = false;
    bool m_bIncludeLogo = true;

    CHtmlIncludeDlg* GetIncludePage() const { return m_pIncludePage.get(); }
    /// Null when the map has nothing whose link could be placed.
    CDialogSelectPlacement* GetPlacementPage() const { return m_pPlacementPage.get(); }
    CTabCtrl& GetTabs() { return m_tabs; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int nTab);

    CHtmlExport* m_pExport;
    CTabCtrlCustom m_tabs;
    CNewIconButton m_helpButton;
    std::unique_ptr<CHtmlIncludeDlg> m_pIncludePage;
    std::unique_ptr<CDialogSelectPlacement> m_pPlacementPage;
};
