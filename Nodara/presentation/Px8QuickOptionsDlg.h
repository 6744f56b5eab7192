#pragma once

#include <winext/NewIconButton.h>
#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

#include <memory>

class CDialogSelectPlacement;
class CPx8Export;
class CPx8IncludeDlg;

/// The quick presentation export's "Options": the objects to include on one tab and, when the
/// map has branch connections, sounds or text documents, where their links go on another.
/// The export changes only on OK.
class CPx8QuickOptionsDlg : public CDialog
{
public:
    CPx8QuickOptionsDlg(CWnd* pParent, CPx8Export* pExport);
    ~CPx8QuickOptionsDlg() override;

    CPx8IncludeDlg* GetIncludePage() const { return m_pIncludePage.get(); }
    /// Null when the map has nothing whose link could be placed.
    CDialogSelectPlacement* GetPlacementPage() const { return m_pPlacementPage.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg void OnTabChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int nTab);

    CPx8Export* m_pExport;
    CTabCtrlCustom m_tabs;
    CNewIconButton m_helpButton;
    std::unique_ptr<CPx8IncludeDlg> m_pIncludePage;
    std::unique_ptr<CDialogSelectPlacement> m_pPlacementPage;
};
