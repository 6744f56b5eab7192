#pragma once

#include <afxcmn.h>

/// The template page's list of thumbnails: an icon view whose items carry their picture's path.
class CThumbnailListCtrl : public CListCtrl
{
public:
    CThumbnailListCtrl() = default;
    ~CThumbnailListCtrl() override;

    /// Cell picture size in pixels; the icon spacing leaves room for the name below.
    void SetThumbnailSize(int nWidth, int nHeight, bool bStretch);
    void SetPreviewSize(int nWidth, int nHeight)
    {
        m_nPreviewWidth = nWidth;
        m_nPreviewHeight = nHeight;
    }
    /// Appends an item named `text` showing the picture; a picture that cannot be loaded still
    /// gets its item, without a picture.
    bool AddThumbnail(const CString& path, const CString& text);
    void RemoveAllThumbnails();
    /// False with `path` unchanged for an index outside the list; false with it emptied for an
    /// item without a path.
    bool GetItemPath(int nItem, CString& path) const;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    void FreeItemTexts();

    bool m_bStretch = true;
    int m_nThumbnailWidth = 50;
    int m_nThumbnailHeight = 50;
    int m_nPreviewWidth = 296;
    int m_nPreviewHeight = 222;
    CImageList m_images;
};
