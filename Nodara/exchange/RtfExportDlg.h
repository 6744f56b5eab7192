#pragma once

#include <winext/EDialog.h>
#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

#include <memory>

class CRtfAttachObjsDlg;
class CRtfExport;
class CRtfGeneralDlg;

/// The advanced RTF export: general choices with the file, and attached objects, on two tabs.
/// Export writes the pages into the map's settings and closes once the file may be written;
/// RunExport then writes it.
class CRtfExportDlg : public EDialog
{
public:
    /// `title` is the map's title, for the file proposed when the settings name none.
    CRtfExportDlg(CRtfExport* pSettings, const CString& title, CWnd* pParent = nullptr);
    ~CRtfExportDlg() override;

    BOOL OnInitDialog() override;
    /// After Export: the run and its outcome told, the document opened when the person wants
    /// it. False when the run failed.
    bool RunExport(CWnd* pParent);

    CWnd* GetPage(int nPage) const;
    static constexpr int GetPageCount() { return 2; }

protected:
    void OnOK() override;
    afx_msg void OnTabChanged(NMHDR* pHeader, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelectedPage();

    CRtfExport* m_pSettings;
    CTabCtrlCustom m_tabs;
    std::unique_ptr<CRtfGeneralDlg> m_pGeneral;
    std::unique_ptr<CRtfAttachObjsDlg> m_pObjects;
};
