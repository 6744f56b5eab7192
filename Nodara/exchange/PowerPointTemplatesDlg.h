#pragma once

#include <Tools/ImageListBox.h>

#include <afxwin.h>

#include <utility>
#include <vector>

class CPowerPointExportDlg;

/// The export dialog's "Templates" page: the installation's designs as thumbnails, or a design
/// file of the user's own.
class CPowerPointTemplatesDlg : public CDialog
{
public:
    explicit CPowerPointTemplatesDlg(CPowerPointExportDlg* pParent);

    /// The designs of "Templates.ini" in the language's section: display name and path, in file
    /// order.
    static std::vector<std::pair<CString, CString>> ReadTemplateList(const CString& resourceFolder,
                                                                     const CString& language);

    BOOL OnInitDialog() override;
    /// The choice into the profile and the export settings.
    void Apply();

    CImageListBox m_list;

protected:
    afx_msg void OnListNotify(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnUseFile();
    afx_msg void OnBrowse();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    void EnableFile(bool bEnable);

    CPowerPointExportDlg* m_pOwner;
};
