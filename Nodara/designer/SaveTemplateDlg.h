#pragma once

#include <winext/NewIconButton.h>

#include <afxcmn.h>
#include <afxwin.h>

/// Names a user template: lists the templates of a folder, checks the typed name and asks
/// before an existing one is overwritten.
class CSaveTemplateDlg : public CDialog
{
public:
    explicit CSaveTemplateDlg(CWnd* pParent = nullptr);

    /// The folder whose templates are listed, with its trailing separator; set before DoModal.
    void SetFolder(const CString& folder) { m_folder = folder; }
    /// The wizard mode, for the help topic.
    void SetMode(int nMode) { m_nMode = nMode; }
    /// After Save: the name + ".tdf".
    const CString& GetFileName() const { return m_fileName; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnItemClicked(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnItemDoubleClicked(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void TakeSelectedName();

    CString m_folder;
    CString m_fileName;
    int m_nMode = 0;
    CListCtrl m_list;
    CImageList m_icons;
    CNewIconButton m_helpButton{CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT};
};
