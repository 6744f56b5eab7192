#pragma once

#include "app/PreviewTemplateWnd.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

/// The Templates page of the new-document dialog: the template folders as a tree, the
/// templates of the chosen folder as a list.
class CTemplateTabDialog1 : public CDialog
{
public:
    /// One folder of the tree with the templates directly in it.
    struct Folder
    {
        CString path; // with a trailing separator
        CString name;
        int nParent = -1; // index of the parent folder, -1 at the top
        std::vector<CString> templates;
    };

    /// The template's picture shows once the mouse has rested on it this long.
    static constexpr UINT kPreviewTimer = 33392;
    static constexpr UINT kPreviewDelay = 500;

    explicit CTemplateTabDialog1(CWnd* pParent = nullptr);

    /// The folders below `root` (not `root` itself, whose own templates are not offered),
    /// depth first, each followed by its subfolders.
    static void ScanFolders(const CString& root, int nParent, std::vector<Folder>& folders);

    bool HasSelection() const;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    const std::vector<Folder>& GetFolders() const { return m_folders; }
    const CString& GetCurrentFolder() const { return m_strCurrentFolder; }
    CPreviewTemplateWnd& GetPreview() { return m_preview; }
    CListCtrl& GetList() { return m_list; }
    CTreeCtrl& GetTree() { return m_tree; }

protected:
    afx_msg void OnTreeSelChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnTreeExpanded(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnListActivate(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnListHotTrack(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ChooseItem(int nItem);
    void ShowFolder(int nFolder);
    void ShowPreview();
    void HidePreview();

    CTreeCtrl m_tree;
    CListCtrl m_list;
    CImageList m_templateImages;
    CImageList m_folderImages; // closed, then open
    std::vector<Folder> m_folders;
    CString m_strCurrentFolder;
    CString m_strDefaultFolder;
    CPreviewTemplateWnd m_preview;
    int m_nHotItem = -1;
};
