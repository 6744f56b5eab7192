#pragma once

#include <winext/EDialog.h>

#include <afxcmn.h>

#include <memory>

class CSummaryInfo;
class CDocPropGeneralDlg;
class CDocPropSummaryDlg;
class CDocPropStatisticsDlg;

/// "Properties" of a map: its file (General), its summary fields (Summary) and its dates and
/// editing time (Statistics), one page per tab. OK hands the summary edits to the map.
class CDocPropertiesDlg : public EDialog
{
public:
    explicit CDocPropertiesDlg(CSummaryInfo* pSummary, CWnd* pParent = nullptr);
    ~CDocPropertiesDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetPageCount() const { return 3; }
    /// The page of that tab, or null before the dialog is made.
    CWnd* GetPage(int nPage) const;
    CTabCtrl& GetTabs() { return m_tabs; }
    /// Ctrl+Tab and Ctrl+Shift+Tab: the neighbouring tab, when there is one.
    void StepTab(int nStep);

protected:
    void OnOK() override;
    afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelectedPage();

    CSummaryInfo* m_pSummary;
    CTabCtrl m_tabs;
    std::unique_ptr<CDocPropGeneralDlg> m_pGeneral;
    std::unique_ptr<CDocPropSummaryDlg> m_pSummaryPage;
    std::unique_ptr<CDocPropStatisticsDlg> m_pStatistics;
};
