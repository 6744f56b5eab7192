#pragma once

#include <afxwin.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

/// The New Map page of the new-document dialog: the empty maps of each kind.
class CNewMapTabDlg : public CDialog
{
public:
    static constexpr int EMPTY_MAPS = 6;

    explicit CNewMapTabDlg(CWnd* pParent = nullptr);

    /// The file a new map of the kind at `nIndex` opens: "<TemplatePath>NewMaps/Empty ….ndt".
    static CString GetEmptyMapPath(const CString& templatePath, int nIndex);
    /// The picture the page shows for that kind: the empty map's path with ".bmp".
    static CString GetEmptyMapPicturePath(const CString& templatePath, int nIndex);
    /// The kinds the page offers, in list order: those whose empty map is installed.
    static std::vector<int> GetInstalledKinds(const CString& templatePath);
    static constexpr int ITEM_HEIGHT = 108;
    static constexpr int PICTURE_SIDE = 100;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnListDoubleClick();
    afx_msg void OnDestroy();
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    /// The kind of the selected row, or -1.
    int GetSelectedKind() const;

    CListBox m_list;
    /// Null where a kind has no picture (its empty map is not installed).
    std::unique_ptr<Gdiplus::Bitmap> m_pictures[EMPTY_MAPS];
};
