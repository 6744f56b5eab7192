#pragma once

#include <Shelf/Preview.h>

#include <afxcmn.h>
#include <shelf_export.h>

#include <atomic>
#include <mutex>
#include <set>

class CResourceItem;
class CShelfTreeNode;

/// The catalogue's thumbnail grid: the selected category's items on a fixed grid, their
/// thumbnails made by a worker thread as entries are painted, a hover card and the drag of an
/// item onto a map.
class SHELF_EXPORT CShelfListCtrl : public CListCtrl
{
    DECLARE_DYNAMIC(CShelfListCtrl)
public:
    static constexpr UINT kPreviewTimer = 36768;
    static constexpr UINT WM_THUMBNAIL_READY = WM_APP + 4013;
    static constexpr UINT WM_RESOURCE_DRAGGED = WM_APP + 4014;

    CShelfListCtrl();
    ~CShelfListCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    CString GetFilter() const { return m_sFilter; }
    void SetFilter(CString filter) { m_sFilter = filter; }
    /// Shows the items of `pNode`; null empties the list.
    void Update(CShelfTreeNode* pNode);
    /// 0 added, 1 left out by the filter, 2 its file is missing, -1 the grid is full.
    int AddResourceItem(CResourceItem* pItem, bool bRedraw);
    /// Places every entry again on the grid for a client `width`.
    void UpdateView(int width, int height);
    CResourceItem* GetSelectedResourceItem();
    int HittestIcon(CPoint point);
    void ShowPreview(int index);
    void AddPendingThumbnail(int index);
    void ClearPendingThumbnailList();
    /// The worker's body; ends once the stop event is signalled.
    void StartThumbnailCreator();
    /// Hold while an item the list may show is deleted: the worker draws no item fetched before,
    /// and the list lets go of `pGoing` at once, so neither the worker nor a paint reaches it
    /// before the list is filled again.
    std::unique_lock<std::recursive_mutex> HoldItems(const CResourceItem* pGoing = nullptr);

    int GetMinWidth() const { return 20; }
    int GetMinHeight() const { return 20; }
    CPreview& GetPreview() { return m_preview; }
    int GetHotItem() const { return m_nHotItem; }

    /// A movable block in the shell's file-drop layout naming `path`, narrow characters;
    /// null when memory runs out.
    static HGLOBAL MakeDropFiles(const CString& path);
    /// The grid place after `last` in a client `width` pixels wide.
    static CPoint NextGridPlace(CPoint last, int width);

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnThumbnailReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CResourceItem* ItemAt(int index) const;
    /// The entry's icon rectangle, narrowed to the framed thumbnail square.
    CRect ThumbnailRect(int index) const;
    void HidePreview();

    CString m_sFilter;
    int m_nThumbnailSize = 50;
    CImageList m_imageList;
    bool m_bBusy = false;
    int m_nHorizontalSpacing = 62;
    int m_nVerticalSpacing = 58;
    int m_nHotItem = -1;
    CPoint m_lastPosition{-1, -1};
    CWnd m_owner;
    CPreview m_preview;
    std::set<int> m_pendingThumbnails;
    HANDLE m_hWorkEvent = nullptr;
    HANDLE m_hStopEvent = nullptr;
    HANDLE m_hWorker = nullptr;
    // Guards the pending thumbnails and the client size the worker reads.
    std::mutex m_lock;
    CRect m_client;
    // Held by the worker while it draws an item, and by whoever deletes items; deletions on the
    // interface thread nest.
    std::recursive_mutex m_itemLock;
    std::atomic<unsigned> m_itemGeneration{0};
};
