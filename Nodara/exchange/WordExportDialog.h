#pragma once

#include <winext/EDialog.h>
#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

#include <memory>

class CBaseNode;
class CWordAttachObjectsDlg;
class CWordExport;
class CWordGeneralDlg;
class CWordTemplatesDlg;

/// The advanced Word export: templates, general choices and attached objects on three tabs.
/// Export writes the pages into the map's settings and closes; RunExport then asks for the
/// document and writes it.
class CWordExportDialog : public EDialog
{
public:
    CWordExportDialog(CWordExport* pSettings, CBaseNode* pRoot, CWnd* pParent = nullptr);
    ~CWordExportDialog() override;

    BOOL OnInitDialog() override;
    /// After Export: the target asked for, the run and its outcome told; false when the person
    /// cancelled the file or the run failed.
    bool RunExport(CWnd* pParent);

    /// The levels of the tree below and including `pRoot`: 1 for a lone topic.
    static int TreeDepth(CBaseNode* pRoot);

    CWnd* GetPage(int nPage) const;
    static constexpr int GetPageCount() { return 3; }

protected:
    void OnOK() override;
    afx_msg void OnTabChanged(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelectedPage();

    CWordExport* m_pSettings;
    CBaseNode* m_pRoot;
    CTabCtrlCustom m_tabs;
    std::unique_ptr<CWordTemplatesDlg> m_pTemplates;
    std::unique_ptr<CWordGeneralDlg> m_pGeneral;
    std::unique_ptr<CWordAttachObjectsDlg> m_pObjects;
};
