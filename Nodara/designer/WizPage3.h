#pragma once

#include "ThumbnailListCtrl.h"
#include "WizPageBase.h"

#include <afxcmn.h>

/// The wizard's "Select Template" page: template categories in a tree, their templates as
/// thumbnails.
class CWizPage3 : public CWizPageBase
{
public:
    CWizPage3();
    ~CWizPage3() override;

    /// The predefined templates' root, the user's template folder (both ending in a separator)
    /// and the interface language the display names are looked up in.
    void SetFolders(const CString& rootFolder, const CString& userFolder, const CString& language)
    {
        m_rootFolder = rootFolder;
        m_userFolder = userFolder;
        m_language = language;
    }
    /// Rebuilds the tree, offering "Last Used Template" when `bPrevious`, and empties the list.
    void FillTemplateTree(bool bPrevious);
    /// Selects the category and the thumbnail of a template path or "PrevUsedTemplate"; false
    /// when either is not found.
    bool SelectTemplate(CString path);
    /// The selected thumbnail's template; empty when none is selected.
    CString GetSelectedTemplatePath() const;

    CTreeCtrl& GetTree() { return m_tree; }
    CThumbnailListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnDestroy();
    afx_msg void OnCategoryChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnCategoryExpanded(NMHDR* pNotify, LRESULT* pResult);
    afx_msg LRESULT OnDeleteTemplate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowCategory();
    void FreeTreeTexts(HTREEITEM hItem);
    HTREEITEM InsertCategory(const CString& name, const CString& text, HTREEITEM hParent);
    static const CString* ItemText(const CTreeCtrl& tree, HTREEITEM hItem);

    CTreeCtrl m_tree;
    CThumbnailListCtrl m_list;
    CImageList m_folderImages;
    CString m_rootFolder;
    CString m_userFolder;
    CString m_language;
};
