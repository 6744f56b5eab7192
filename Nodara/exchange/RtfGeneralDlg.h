#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

class CRtfExport;

/// The General page of the advanced RTF export: map picture, numbering, what the branches
/// bring along and the file to write.
class CRtfGeneralDlg : public EDialog
{
public:
    /// `title` is the map's title, for the file proposed when the settings name none.
    CRtfGeneralDlg(CRtfExport* pSettings, const CString& title, CWnd* pParent);
    ~CRtfGeneralDlg() override;

    BOOL OnInitDialog() override;
    /// Writes the page into the settings.
    void Apply();

    /// The file offered when the settings name no existing one: the documents folder and the
    /// map's title without "*" and its first ".ndp" or ".ndt", as RTF.
    static CString ProposedPath(const CString& folder, const CString& title);

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnUseNumbering();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    CRtfExport* m_pSettings;
    CString m_title;
};
