#pragma once

#include <afxcmn.h>

#include <memory>

class CPreviewPopupWnd;

/// The template page's list of thumbnails: an icon view whose items carry their picture's path.
class CThumbnailListCtrl : public CListCtrl
{
public:
    CThumbnailListCtrl();
    ~CThumbnailListCtrl() override;

    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverDelay = 1000;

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

    /// The enlarged picture under a resting pointer; null while none shows.
    CPreviewPopupWnd* GetPreviewWindow() const { return m_pPreview.get(); }
    /// The item the pointer rests on; -1 for none.
    int GetHoveredItem() const { return m_nHovered; }

protected:
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void FreeItemTexts();
    void ClosePreview();
    void StopHover();
    void OpenPreview(int nItem, CPoint screen);

    bool m_bStretch = true;
    int m_nThumbnailWidth = 50;
    int m_nThumbnailHeight = 50;
    int m_nPreviewWidth = 296;
    int m_nPreviewHeight = 222;
    CImageList m_images;
    int m_nHovered = -1;
    std::unique_ptr<CPreviewPopupWnd> m_pPreview;
};
