#pragma once

#include <afxwin.h>

/// The New Map page of the new-document dialog: the empty maps of each kind.
class CNewMapTabDlg : public CDialog
{
public:
    static constexpr int EMPTY_MAPS = 6;

    explicit CNewMapTabDlg(CWnd* pParent = nullptr);

    /// The file a new map of the kind at `nIndex` opens: "<TemplatePath>NewMaps/Empty ….ndt".
    static CString GetEmptyMapPath(const CString& templatePath, int nIndex);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnListDoubleClick();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CListBox m_list;
};
