#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <vector>

/// The objects panel's list of attached objects (each item's data is the object it shows). It
/// tells its owner window about selection, activation, renaming, deletion and reordering, and
/// lets the user reorder items by dragging them.
class CObjectListCtrl : public CListCtrl
{
public:
    // Messages to the owner (the reorder goes to the parent window).
    static constexpr UINT WM_ITEM_MOVED = 0x8000 + 10;
    static constexpr UINT WM_ITEM_SELECTION = 0x8000 + 402;
    static constexpr UINT WM_ITEM_EXECUTE = 0x8000 + 417;
    static constexpr UINT WM_ITEMS_DELETE = 0x8000 + 418;
    static constexpr UINT WM_ITEM_EDIT_LINK = 0x8000 + 419;
    static constexpr UINT WM_ITEM_RENAMED = 0x8000 + 423;

    /// Where a drag would put the dragged item: a line above or below `nItem`, -1 for none.
    struct InsertMark
    {
        int nItem = -1;
        bool bBelow = false;
        bool operator==(const InsertMark&) const = default;
    };

    CObjectListCtrl();
    ~CObjectListCtrl() override;

    void SetOwnerWindow(CWnd* pOwner) { m_pOwnerWnd = pOwner; }
    void AllowDrag(bool bAllow) { m_bAllowDrag = bAllow; }
    /// Off while the owner refills the list, so that refilling sends no selection messages.
    void SetNotify(bool bNotify) { m_bCreated = bNotify; }
    bool IsDragging() const { return m_bDragging; }
    const InsertMark& GetInsertMark() const { return m_mark; }

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    /// The mark for dragging `nDragged` over `nOver` (-1 none), on its lower half or not. No
    /// mark where dropping would leave the item where it is.
    static InsertMark MarkFor(int nDragged, int nOver, bool bLowerHalf);
    /// The index a drop on the mark asks for: the marked item, one further when below it.
    static int InsertionIndex(const InsertMark& mark) { return mark.nItem + (mark.bBelow ? 1 : 0); }

protected:
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDelete();
    afx_msg void OnExecute();
    afx_msg void OnEditLink();
    afx_msg void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<int> SelectedItems() const;
    void PostToOwner(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawMark(const InsertMark& mark, COLORREF colour);
    void EndDrag();

    CWnd* m_pOwnerWnd = nullptr;
    bool m_bEditing = false;
    bool m_bCreated = false;
    std::vector<int> m_selection;
    std::unique_ptr<CImageList> m_pDragImage;
    bool m_bDragging = false;
    int m_nDragItem = -1;
    int m_nDropItem = -1;
    InsertMark m_mark;
    bool m_bAllowDrag = true;
    bool m_bSizing = false;
};
