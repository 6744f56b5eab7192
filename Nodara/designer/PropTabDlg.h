#pragma once

#include <winext/NewIconButton.h>
#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

#include <vector>

/// What the bar and content-area property dialogs share: a tab control whose tabs show child
/// dialogs as pages, and the help button. Nothing is written before OK.
class CPropTabDlg : public CDialog
{
public:
    CPropTabDlg(UINT nIDTemplate, CWnd* pParent);

    /// The owning wizard's mode: the help topic follows it.
    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }

protected:
    BOOL OnInitDialog() override;
    /// Appends a tab titled by the string `nTextID`.
    void AddTab(UINT nTextID);
    /// Moves every page into the tab control's display area; the first tab's page shows.
    void PlacePages();
    /// The page that tab `nTab` shows; null for none.
    virtual CWnd* PageOfTab(int nTab) = 0;
    /// Every page made, whether a tab shows it or not.
    virtual std::vector<CWnd*> Pages() = 0;

    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPageOfTab(int nTab);

    CTabCtrlCustom m_tabs{1};
    CNewIconButton m_helpButton{CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT};
    int m_nMode = 0;
};
