#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

#include <vector>

class CMindMapDoc;

/// Edits the map's list of additional folders that the web export copies beside its pages.
class CAdditionalFoldersDlg : public EDialog
{
public:
    explicit CAdditionalFoldersDlg(CWnd* pParent = nullptr);

    void SetDocument(CMindMapDoc* pDocument) { m_pDocument = pDocument; }

    /// Why `path` cannot join `folders`: the string id of the message (0 when it can) and the
    /// name the message quotes. A folder is a sub-folder of another only where its path goes
    /// on with a separator after the other's, compared without regard to case.
    static UINT CheckNewFolder(const std::vector<CString>& folders, const CString& path,
                               CString& name);
    /// The folders of the files the map's objects use, without duplicates, sorted, both
    /// regardless of case.
    static std::vector<CString> UsedFolders(CMindMapDoc& document);
    /// Adds the folder to the list unless a check refuses it, which it then shows. False when
    /// refused or empty.
    bool AddFolder(CString path);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg void OnBrowse();
    afx_msg void OnAddUsed();
    afx_msg void OnRemove();
    afx_msg void OnFolderSelected();
    afx_msg void OnUsedSelected();
    DECLARE_MESSAGE_MAP()

private:
    void LayoutControls(int cx, int cy);

    CMindMapDoc* m_pDocument = nullptr;
    CListBox m_folders;
    CListBox m_used;
};
