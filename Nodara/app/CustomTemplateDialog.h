#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CMindMapDoc;

/// The page of the save-as-template dialog: the user's templates, the name to save under and
/// the picture of the template chosen in the list. Saving writes "name.ndt" and "name.jpg"
/// into the user template folder.
class CCustomTemplateDialog : public CDialog
{
public:
    explicit CCustomTemplateDialog(CWnd* pParent = nullptr);

    void SetDocument(CMindMapDoc* pDocument) { m_pDocument = pDocument; }
    const CString& GetTemplateFolder() const { return m_strFolder; }

    /// The name a map's title proposes: without "*", ".ndp" and ".ndt", a valid file name.
    static CString ProposeName(const CString& title);
    /// `name` with the characters a file name cannot hold replaced by "_".
    static CString MakeValidFileName(CString name);
    /// The preview's size: at most about 200,000 pixels, keeping the proportions.
    static CSize PictureSize(int nWidth, int nHeight);
    /// Writes the template and then its picture into `folder` (with a trailing separator).
    /// The old files stay until the new ones are complete; false with `error` when the map
    /// could not be stored.
    static bool StoreTemplate(CMindMapDoc& document, const CString& folder, const CString& name,
                              CString& error);

    /// Saves under the typed name, asking before an existing template is replaced; false only
    /// when the map could not be stored (reported), so the dialog can stay open.
    bool Save();
    /// Deletes the template of the list item `nItem` (-1: the selected one) after asking.
    void DeleteTemplate(int nItem);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnNameChanged();
    afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnListKeyDown(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void EnableSave();

    CListCtrl m_list;
    CImageList m_images;
    CString m_strFolder;
    CString m_strPicture; // the picture of the chosen template, empty for none
    CMindMapDoc* m_pDocument = nullptr;
};
