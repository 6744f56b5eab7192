/*
 * Gives the Windows common controls C++ classes whose inline methods pack their arguments into a
 * window message, send it and cast the result back, so the state lives in the control and not in
 * the C++ object. Image lists are handles instead of windows and go through the ImageList_
 * functions; the controls accept and return them as CImageList pointers. A control's window must
 * exist before these messages can reach it, so creation comes first. Structures travel by address,
 * and their mask fields choose what is read or written. Owner-drawn parts come back through the
 * parent to OnChildNotify and DrawItem.
 */
#pragma once

#pragma GCC visibility push(default)

// The common controls' MFC classes.
#include "afxoledate.h"
#include "afxtempl.h"
#include "afxwin.h"

#include <commctrl.h>

#include <memory>

/// Owns m_hImageList (destroyed with the object) unless it came from FromHandle, whose
/// temporary wrappers live until DeleteTempMap.
class CImageList : public CObject
{
    // Unlike the DECLARE_DYNAMIC of the control classes below, this also lets the run-time class
    // create an object, which needs the default constructor that follows.
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    // Copying is barred because two objects would then own one handle and both destructors would
    // destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Keep the handle, not the returned pointer, for later use: a temporary wrapper is gone after
    // DeleteTempMap.
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    // Looks for an existing owning object and makes no temporary wrapper, so the result is null
    // when the handle has no such object.
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);
    static void PASCAL DeleteTempMap();

    // Lets the object stand in for its handle in API calls; ownership stays here, so the receiver
    // must not destroy it.
    operator HIMAGELIST() const { return m_hImageList; }
    // Can be called through a null pointer and then gives null. The test goes through a helper
    // because a compiler may assume that a plain comparison of this with null is false.
    HIMAGELIST GetSafeHandle() const
    {
        return platform::IsNullObject(this) ? nullptr : m_hImageList;
    }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    /// A strip from the current resource module cut into images cx wide; crMask CLR_NONE makes
    /// no mask.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    // Builds a list from one image of each source, the second laid over the first and shifted by
    // dx and dy.
    BOOL Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx,
                int dy);
    BOOL Create(CImageList* pImageList);

    BOOL Attach(HIMAGELIST hImageList);
    // Gives up ownership: the caller must destroy the returned handle, since the destructor no
    // longer will.
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Growing the list this way adds slots without defined pictures; fill them with Replace before
    // drawing them.
    BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
    // Returns the previous colour. CLR_NONE makes images draw transparently through their mask
    // instead of over a solid background.
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
    {
        return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
    }

    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // Index -1 tells ImageList_ReplaceIcon to append, so the result is the new image's index, or
    // -1 on failure. The picture is copied and the icon stays the caller's to destroy.
    int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    // Later images move down by one: after removing image 2 of five, old images 3 and 4 are 2 and
    // 3, so stored indices need adjusting. Index -1 empties the list.
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    int Replace(int nImage, HICON hIcon)
    {
        return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
    }
    // Makes a new icon that the caller must release with DestroyIcon.
    HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, 0); }
    // Works within this one list, hence the same handle as target and source. ILCF_MOVE overwrites
    // iDst with iSrc, while ILCF_SWAP exchanges the two images.
    BOOL Copy(int iDst, int iSrc, UINT uFlags = ILCF_MOVE)
    {
        return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags);
    }

    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg,
                UINT nStyle);
    // Marks an image as an overlay. nOverlay counts from 1, and a draw call picks it by adding
    // INDEXTOOVERLAYMASK(nOverlay) to its style.
    BOOL SetOverlayImage(int nImage, int nOverlay)
    {
        return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
    }

    // Starts a drag; the hot spot is the cursor's place relative to the image's upper-left corner.
    // The usual order is BeginDrag, DragEnter, DragMove for the mouse moves, DragLeave, then
    // EndDrag.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot)
    {
        return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
    }
    // Static, like the other calls that steer a running drag, because the system keeps a single
    // current drag image that belongs to no particular CImageList object.
    static void PASCAL EndDrag() { ImageList_EndDrag(); }
    // The point is relative to the upper-left corner of the window given to DragEnter, borders and
    // caption included, so client coordinates must be converted first.
    static BOOL PASCAL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
    // Combines another image with the one being dragged, for instance a cursor shape; the hot spot
    // again is relative to the image's corner.
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot)
    {
        return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y);
    }
    // Hide the image with FALSE before repainting the window under it and show it again
    // afterwards, or the drag leaves traces on the screen.
    static BOOL PASCAL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
    // Wraps the system's own drag list in a temporary object, so the caller must neither delete
    // the wrapper nor destroy the list.
    static CImageList* PASCAL GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot)
    {
        return FromHandle(ImageList_GetDragImage(lpPoint, lpPointHotSpot));
    }
    static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL PASCAL DragLeave(CWnd* pWndLock);

    // Null until a list is created or attached. The inline methods hand it on without a check, so
    // a list has to be there first.
    HIMAGELIST m_hImageList = nullptr;
};

// Keeps two numberings apart: an item's index stays the same when the user drags it elsewhere,
// while its order is its current place from left to right.
class CHeaderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    // Set pHeaderItem->mask first, as it chooses the fields that are filled; for text, also supply
    // a buffer and its size.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos),
                                             reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem)
    {
        return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos),
                                             reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    // Returns the new item's index, or -1 on failure. A position at or past the end appends the
    // item.
    int InsertItem(int nPos, HDITEM* phdi)
    {
        return static_cast<int>(
            SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
    }
    BOOL DeleteItem(int nPos)
    {
        return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
    }
    // Does not move the header: it computes, from the rectangle in the structure, the size and
    // position the header should have and writes them to the WINDOWPOS there.
    BOOL Layout(HDLAYOUT* pHeaderLayout)
    {
        return static_cast<BOOL>(
            SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)));
    }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                             reinterpret_cast<LPARAM>(lpRect)));
    }
    // Besides returning the item's index, or -1, the control writes the index and the flags for
    // the part that was hit into the structure.
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo)
    {
        return static_cast<int>(
            SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
    }
    // Translates a left-to-right place into an index. If the order array is {2, 0, 1},
    // OrderToIndex(0) gives 2, because item 2 stands leftmost.
    int OrderToIndex(int nOrder) const
    {
        return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
    }
    // piArray needs room for iCount entries. The parameters come in the opposite order to
    // SetOrderArray, though both messages carry the count in wParam.
    BOOL GetOrderArray(LPINT piArray, int iCount) const
    {
        return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount),
                                             reinterpret_cast<LPARAM>(piArray)));
    }
    BOOL SetOrderArray(int iCount, LPINT piArray)
    {
        return static_cast<BOOL>(SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount),
                                             reinterpret_cast<LPARAM>(piArray)));
    }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    int SetBitmapMargin(int nWidth)
    {
        return static_cast<int>(SendMessage(HDM_SETBITMAPMARGIN, static_cast<WPARAM>(nWidth)));
    }
    int GetBitmapMargin() const { return static_cast<int>(SendMessage(HDM_GETBITMAPMARGIN)); }

    /// Called for items with HDF_OWNERDRAW; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Owner-draw requests are sent to the parent window, which reflects them to the control here.
    // A TRUE result tells the parent that the message has been dealt with.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Items are named by HTREEITEM handles that the control hands out; a handle is invalid once its
// item is deleted, and null stands for no item.
class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;
    ~CTreeCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID);

    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    // nMask uses the TVIF_ bits and decides which of the following values count; those without
    // their bit are ignored.
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    // Deletes the item's whole subtree with it, so stored handles of its descendants become
    // invalid too.
    BOOL DeleteItem(HTREEITEM hItem)
    {
        return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
    }
    // TVI_ROOT stands above the top-level items, so deleting below it empties the tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    // nCode is a TVE_ action. TVE_COLLAPSERESET, which must go together with TVE_COLLAPSE, also
    // deletes the children, so handles to them become invalid.
    BOOL Expand(HTREEITEM hItem, UINT nCode)
    {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
    void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);

    // The navigation getters below funnel through this call: hItem is the starting point and the
    // TVGN_ code the direction. Null means that nothing lies that way, which ends a walk.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    // To walk the children, start here and follow GetNextSiblingItem until null. When deleting on
    // the way, fetch the next sibling first, since the deleted handle can no longer be used.
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const
    {
        return GetNextItem(hItem, TVGN_PREVIOUS);
    }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    // Passes no item because the answer depends on the scroll position; the same holds for the
    // other getters here that describe the control as a whole.
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const
    {
        return GetNextItem(hItem, TVGN_NEXTVISIBLE);
    }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const
    {
        return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE);
    }
    // Gives the last item that expanded branches reveal, which may lie below the window's lower
    // edge and out of sight.
    HTREEITEM GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }

    // The code decides what happens: TVGN_CARET moves the selection, TVGN_DROPHILITE draws an item
    // as drop target, TVGN_FIRSTVISIBLE scrolls it to the top where possible. A null item clears
    // the selection or the highlight.
    BOOL Select(HTREEITEM hItem, UINT nCode)
    {
        return static_cast<BOOL>(
            SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    // The parent is notified and can refuse the change, so FALSE may mean a veto instead of a bad
    // handle.
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    // The drop highlight stays until it is cleared, so pass null when a drag ends.
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

    // pItem->hItem names the item and pItem->mask the fields wanted. Text is copied to the
    // caller's buffer, whose size goes in cchTextMax.
    BOOL GetItem(TVITEM* pItem) const
    {
        return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL SetItem(TVITEM* pItem)
    {
        return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
                 UINT nState, UINT nStateMask, LPARAM lParam);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const
    {
        return static_cast<UINT>(
            SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
    }
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // The check box is a state image whose index sits in bits 12 to 15. 0x2000 gives 2 - 1 = 1,
    // checked; 0x1000 gives 0, clear. With no state image, 0 - 1 wraps around as unsigned and so
    // also counts as not checked.
    BOOL GetCheck(HTREEITEM hItem) const
    {
        return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
    }
    // Writes state image 2 for checked or 1 for clear, so a checked item gets 0x2000. The mask
    // limits the change to those bits and leaves selection and expansion alone.
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE)
    {
        return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
    }
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;

    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
    // TRUE throws the typed text away and FALSE offers it to the parent as the new label.
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave)
    {
        return static_cast<BOOL>(
            SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
    }
    UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Fill in pt in client coordinates before the call. The flags written back tell whether icon,
    // label, button or empty space was hit.
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    /// A new image list the caller deletes.
    CImageList* CreateDragImage(HTREEITEM hItem);
    // Sorts the direct children by their text; with wParam 0, deeper levels keep their order.
    BOOL SortChildren(HTREEITEM hItem)
    {
        return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
    }
    // The callback receives the lParam values of two items, not their handles, so the items must
    // have been given data that it can compare.
    BOOL SortChildrenCB(LPTVSORTCB pSort)
    {
        return static_cast<BOOL>(
            SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
    }
    // FALSE is not an error: the result is non-zero when the tree scrolled without expanding a
    // parent.
    BOOL EnsureVisible(HTREEITEM hItem)
    {
        return static_cast<BOOL>(
            SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
    }
    // The mark is drawn after the item for TRUE and before it for FALSE; a null item removes it.
    BOOL SetInsertMark(HTREEITEM hItem, BOOL fAfter = TRUE)
    {
        return static_cast<BOOL>(SendMessage(TVM_SETINSERTMARK, static_cast<WPARAM>(fAfter),
                                             reinterpret_cast<LPARAM>(hItem)));
    }
    COLORREF SetInsertMarkColor(COLORREF clrNew)
    {
        return static_cast<COLORREF>(
            SendMessage(TVM_SETINSERTMARKCOLOR, 0, static_cast<LPARAM>(clrNew)));
    }
    // The cast through WORD prevents sign extension: -1, which restores the default height,
    // arrives as 0xFFFF and not with the upper bits set as well. The previous height is returned.
    SHORT SetItemHeight(SHORT cyHeight)
    {
        return static_cast<SHORT>(
            SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(static_cast<WORD>(cyHeight))));
    }
    SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
    // Returns the previous colour. A value of 0xFFFFFFFF, here and from GetBkColor, stands for the
    // system colour and is no real RGB value.
    COLORREF SetBkColor(COLORREF clr)
    {
        return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr)));
    }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
    COLORREF SetTextColor(COLORREF clr)
    {
        return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr)));
    }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
    // CLR_DEFAULT, the default argument, goes back to the standard line colour.
    COLORREF SetLineColor(COLORREF clrNew = CLR_DEFAULT)
    {
        return static_cast<COLORREF>(SendMessage(TVM_SETLINECOLOR, 0, static_cast<LPARAM>(clrNew)));
    }

private:
    // Const together with the mutable m_pEdit, so that the const GetEditControl can set the
    // wrapper too. The object owns the wrapper, and callers must not delete it.
    CEdit* WrapEdit(HWND hEdit) const;

    mutable std::unique_ptr<CEdit> m_pEdit; // wraps the label editor while one is open
};

// Rows and columns are addressed by index and not by handle, so inserting, deleting or sorting can
// make a stored index refer to another row.
class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    ~CListCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID);

    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // For an LVS_OWNERDATA list this sets the number of rows it claims to have; otherwise it
    // merely reserves memory and adds no rows.
    void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)); }
    // Meant for LVS_OWNERDATA lists: the default flag avoids repainting the whole control when the
    // changed rows are not in view.
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL)
    {
        return static_cast<BOOL>(
            SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(iCount), dwFlags));
    }
    // Creates the row, so iSubItem must be 0; fill the other columns with SetItemText. Use the
    // returned index, as a sorted list may place the row elsewhere than asked.
    int InsertItem(const LVITEM* pItem)
    {
        return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
                   int nImage, LPARAM lParam);
    // Rows below move up by one. To delete rows 1 and 2, take 2 first; after deleting 1, the old
    // row 2 would already be row 1.
    BOOL DeleteItem(int nItem)
    {
        return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }

    // Set mask, iItem and iSubItem beforehand. Read text through pItem->pszText afterwards,
    // because the control may point it at its own string instead of filling the caller's buffer.
    BOOL GetItem(LVITEM* pItem) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL SetItem(const LVITEM* pItem)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
    }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    UINT GetItemState(int nItem, UINT nMask) const
    {
        return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
    }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The control reads just state and stateMask from the structure. Row -1 applies the change to
    // the entire list.
    BOOL SetItemState(int nItem, LVITEM* pItem)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(pItem)));
    }
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // Decodes the state image as in CTreeCtrl::GetCheck: index 2 is checked, 1 is clear, and 0, a
    // list without check boxes, is reported as not checked.
    BOOL GetCheck(int nItem) const
    {
        return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
    }
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE)
    {
        return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    /// The position before the first selected item, for GetNextSelectedItem; NULL when none.
    POSITION GetFirstSelectedItemPosition() const;
    // Returns the row at pos and moves pos on to the next selected one. Loop while pos is not
    // NULL, testing it before the call.
    int GetNextSelectedItem(POSITION& pos) const;
    // The search leaves out nItem itself, so start with -1 to include row 0 and then pass the last
    // result back in. -1 also marks the end. The LVNI_ flags travel in the low word.
    int GetNextItem(int nItem, int nFlags) const
    {
        return static_cast<int>(
            SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
    }
    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    int SetSelectionMark(int iIndex)
    {
        return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex));
    }
    int GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
    int SetHotItem(int iIndex)
    {
        return static_cast<int>(SendMessage(LVM_SETHOTITEM, static_cast<WPARAM>(iIndex)));
    }
    // Searching starts after nStart, hence -1 to include row 0. To find repeated matches, pass the
    // previous result as nStart.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const
    {
        return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(nStart),
                                            reinterpret_cast<LPARAM>(pFindInfo)));
    }
    // The callback gets the lParam values of two rows and dwData as its third argument, so rows
    // need distinguishing item data. Row indices change, while item data moves with its row.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        return static_cast<BOOL>(
            SendMessage(LVM_SORTITEMS, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
    }
    // Here the callback gets current row indices instead of item data, so it can fetch texts with
    // GetItemText. In both variants it must not alter the list.
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
    {
        return static_cast<BOOL>(
            SendMessage(LVM_SORTITEMSEX, dwData, reinterpret_cast<LPARAM>(pfnCompare)));
    }
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETITEMPOSITION, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(lpPoint)));
    }
    // Uses the 32-bit message because the older one packs both coordinates into 16 bits apiece,
    // too little for x = 40000. Passing the address of the local pt works because SendMessage
    // returns after the control has read it.
    BOOL SetItemPosition(int nItem, POINT pt)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMPOSITION32, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(&pt)));
    }
    BOOL Arrange(UINT nCode) { return static_cast<BOOL>(SendMessage(LVM_ARRANGE, nCode)); }
    // Finds the row for a point in client coordinates, or -1. In report view the hit area may be
    // just the label; the flags in the structure tell more.
    int HitTest(LVHITTESTINFO* pHitTestInfo) const
    {
        return static_cast<int>(
            SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Also writes the column to iSubItem, which HitTest does not do.
    int SubItemHitTest(LPLVHITTESTINFO pInfo)
    {
        return static_cast<int>(
            SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
    }
    // With bPartialOK TRUE, a row that is already partly in view causes no scrolling.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK)
    {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem),
                                             static_cast<LPARAM>(bPartialOK)));
    }
    // The size is a distance from the current position, not a target; negative values scroll back.
    BOOL Scroll(CSize size)
    {
        return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
    }
    // Just marks the rows from nFirst to nLast, both included, as needing a repaint; call
    // UpdateWindow to see it at once.
    BOOL RedrawItems(int nFirst, int nLast)
    {
        return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
    }
    BOOL Update(int nItem)
    {
        return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    // Counts the rows that fit completely, so a partly shown row at the bottom is left out.
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    BOOL GetViewRect(LPRECT lpRect) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(lpRect)));
    }
    // Has a meaning in the icon views; in list and report view the call returns FALSE.
    BOOL GetOrigin(LPPOINT lpPoint) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint)));
    }
    // The width of the text alone: add some padding before using it as a column width, or the text
    // is cut off.
    int GetStringWidth(LPCTSTR lpsz) const
    {
        return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(lpsz)));
    }
    CSize SetIconSpacing(int cx, int cy);
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);

    // Returns the new column's index, or -1. Columns matter in report view, and the mask chooses
    // which fields are used.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol),
                                            reinterpret_cast<LPARAM>(pColumn)));
    }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol)
    {
        return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
    }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol),
                                             reinterpret_cast<LPARAM>(pColumn)));
    }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(nCol),
                                             reinterpret_cast<LPARAM>(pColumn)));
    }
    int GetColumnWidth(int nCol) const
    {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
    }
    // cx shares one 32-bit value with a zero high word, so 16 bits remain: 300 arrives as 300,
    // LVSCW_AUTOSIZE (-1) as 0xFFFF.
    BOOL SetColumnWidth(int nCol, int cx)
    {
        return static_cast<BOOL>(
            SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
    }
    // Fills piArray with column indices from left to right. Note the swapped parameters compared
    // with SetColumnOrderArray.
    BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
    BOOL SetColumnOrderArray(int iCount, LPINT piArray)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount),
                                             reinterpret_cast<LPARAM>(piArray)));
    }
    // The wrapper is a member of this object: do not delete it or keep it beyond the list
    // control's life.
    CHeaderCtrl* GetHeaderCtrl();
    DWORD GetExtendedStyle() const
    {
        return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
    }
    // A wParam of 0 means that no mask applies, so dwNewStyle replaces the whole set. With grid
    // lines (0x1) on, passing 0x20 for full-row select turns them off; pass GetExtendedStyle() |
    // 0x20, that is 0x21, to keep both.
    DWORD SetExtendedStyle(DWORD dwNewStyle)
    {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
    }
    CEdit* EditLabel(int nItem);
    CEdit* GetEditControl() const;
    /// A new image list the caller deletes; lpPoint gets the item's upper-left corner.
    CImageList* CreateDragImage(int nItem, LPPOINT lpPoint);
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    // Returns success, unlike CTreeCtrl::SetBkColor, which returns the previous colour; read the
    // old one beforehand if it must be restored.
    BOOL SetBkColor(COLORREF cr)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
    }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF cr)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
    }
    COLORREF GetTextBkColor() const
    {
        return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR));
    }
    // CLR_NONE lets the background show through behind the text.
    BOOL SetTextBkColor(COLORREF cr)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
    }
    UINT GetCallbackMask() const { return static_cast<UINT>(SendMessage(LVM_GETCALLBACKMASK)); }
    // State bits in the mask are no longer stored by the control, which asks the parent for them
    // with LVN_GETDISPINFO when it needs them.
    BOOL SetCallbackMask(UINT nMask)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCALLBACKMASK, nMask));
    }

    /// Called for LVS_OWNERDRAWFIXED rows; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Receives the row drawing requests that the parent reflects, the route by which DrawItem is
    // reached.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CEdit* WrapEdit(HWND hEdit) const;

    mutable std::unique_ptr<CEdit> m_pEdit; // wraps the label editor while one is open
    CHeaderCtrl m_header;                   // wraps the report view's header once asked for
};

// The control draws the tabs alone: showing the right page for the selected tab is the job of the
// surrounding window.
class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    // The mask chooses the fields; for text, pszText and cchTextMax must describe the caller's
    // buffer. The A message takes narrow strings.
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const
    {
        return static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(pTabCtrlItem)));
    }
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem)
    {
        return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(pTabCtrlItem)));
    }
    // Returns the new tab's index, or -1. Tabs from that place on move up by one.
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem)
    {
        return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(pTabCtrlItem)));
    }
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem)
    {
        return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const
    {
        return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem),
                                             reinterpret_cast<LPARAM>(lpRect)));
    }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // Returns the previous selection, or -1 if there was none. The parent gets no TCN_SELCHANGE
    // for a change made this way, so the caller must switch the page itself.
    int SetCurSel(int nItem)
    {
        return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
    }
    int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
    // Without TCS_BUTTONS, moving the focus also selects the tab and, unlike SetCurSel, notifies
    // the parent. With that style, focus and selection may differ.
    void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem)); }
    int HitTest(TCHITTESTINFO* pHitTestInfo) const
    {
        return static_cast<int>(
            SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
    }
    // Converts lpRect in place. FALSE turns the control's window rectangle into the area left for
    // the page; TRUE turns a wanted page area into the window rectangle around it.
    void AdjustRect(BOOL bLarger, LPRECT lpRect)
    {
        SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
    }
    CSize SetItemSize(CSize size);
    void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
    // Returns the previous minimum width; -1 goes back to the default.
    int SetMinTabWidth(int cx)
    {
        return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, static_cast<LPARAM>(cx)));
    }
    int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
    // Applies to button-style tabs. TRUE spares the tab that has the focus.
    void DeselectAll(BOOL fExcludeFocus)
    {
        SendMessage(TCM_DESELECTALL, static_cast<WPARAM>(fExcludeFocus));
    }
    // Highlighting is separate from the selection, so it stays until it is switched off. The flag
    // takes the low word of lParam.
    BOOL HighlightItem(int idItem, BOOL fHighlight = TRUE)
    {
        return static_cast<BOOL>(
            SendMessage(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(idItem), MAKELPARAM(fHighlight, 0)));
    }

    /// TCS_OWNERDRAWFIXED: reflected WM_DRAWITEM of each tab.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A tool is identified by its window together with its id, so later calls must repeat the pair
// given to AddTool to reach the same tool.
class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    /// Without nIDTool the tool is pWnd itself (TTF_IDISHWND); tools are always subclassed.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    // Takes the text from a string resource, where the overload above takes a string or, by
    // default, has the control ask for the text when the tip is about to show.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // Best used after GetToolInfo has filled the structure: change the wanted fields and send it
    // back, since the values in it replace the old ones.
    void SetToolInfo(LPTOOLINFO lpToolInfo)
    {
        SendMessage(TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(lpToolInfo));
    }
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
    // Shows the control a mouse message from the caller's loop. Tools added by AddTool are
    // subclassed and their mouse messages reach the control without this.
    void RelayEvent(LPMSG lpMsg)
    {
        SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
    }
    void Pop() { SendMessage(TTM_POP); }
    void Update() { SendMessage(TTM_UPDATE); }
    // A width also allows line breaks, so text containing newlines needs it; -1 returns to a
    // single line.
    int SetMaxTipWidth(int iWidth)
    {
        return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(iWidth)));
    }
    int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
    // TTDT_AUTOMATIC derives the three delays from one value: first appearance, display time and
    // the change from tool to tool.
    void SetDelayTime(UINT nDelay)
    {
        SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
    }
    // Sets one delay, named by a TTDT_ code, in milliseconds. The time has just the low 16 bits:
    // 70000 would arrive as 70000 - 65536 = 4464.
    void SetDelayTime(DWORD dwDuration, int iTime)
    {
        SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
    }
    int GetDelayTime(DWORD dwDuration) const
    {
        return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration));
    }
    // The tip colours travel in wParam, unlike the colours of the tree, list and progress
    // controls, which use lParam.
    void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
    void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
    COLORREF GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
    COLORREF GetTipTextColor() const
    {
        return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR));
    }
    void SetMargin(LPRECT lprc) { SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(lprc)); }
    void GetMargin(LPRECT lprc) const
    {
        SendMessage(TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(lprc));
    }

private:
    static void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool);
};

/// The toolbar control: buttons with images from image lists, sending WM_COMMAND and TBN_
/// notices to its parent. Image-list getters hand out temporary wrappers.
class CToolBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID);

    // Tells the control which TBBUTTON layout the caller was built with; send it before adding
    // buttons when the toolbar was not made by a class that does so.
    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, nSize); }
    // lpButtons must point to at least nNumButtons consecutive structures.
    BOOL AddButtons(int nNumButtons, LPCTBBUTTON lpButtons)
    {
        return Bool(SendMessage(TB_ADDBUTTONS, nNumButtons, reinterpret_cast<LPARAM>(lpButtons)));
    }
    BOOL InsertButton(int nIndex, LPCTBBUTTON lpButton)
    {
        return Bool(SendMessage(TB_INSERTBUTTON, nIndex, reinterpret_cast<LPARAM>(lpButton)));
    }
    // Works by position, and later buttons move down by one. Convert a command id with
    // CommandToIndex first.
    BOOL DeleteButton(int nIndex) { return Bool(SendMessage(TB_DELETEBUTTON, nIndex)); }
    BOOL MoveButton(UINT nOldPos, UINT nNewPos)
    {
        return Bool(SendMessage(TB_MOVEBUTTON, nOldPos, nNewPos));
    }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const
    {
        return Bool(SendMessage(TB_GETBUTTON, nIndex, reinterpret_cast<LPARAM>(lpButton)));
    }
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    // An unknown command gives -1, which is 0xFFFFFFFF after the cast, so compare with
    // static_cast<UINT>(-1) and not with "less than zero".
    UINT CommandToIndex(UINT nID) const
    {
        return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, nID));
    }
    BOOL SetCmdID(int nIndex, UINT nID) { return Bool(SendMessage(TB_SETCMDID, nIndex, nID)); }
    // Takes a position and fails for a hidden button; GetRect below takes a command id instead.
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return Bool(SendMessage(TB_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(lpRect)));
    }
    BOOL GetRect(int nID, LPRECT lpRect) const
    {
        return Bool(SendMessage(TB_GETRECT, nID, reinterpret_cast<LPARAM>(lpRect)));
    }
    /// The index of the button at the point; a separator's index as -index - 1, -1 for none.
    int HitTest(LPPOINT ppt) const
    {
        return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(ppt)));
    }
    BOOL SetButtonSize(CSize size)
    {
        return Bool(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    }
    // Set the image size before adding bitmaps, because it determines how they are cut up.
    BOOL SetBitmapSize(CSize size)
    {
        return Bool(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    }
    CSize GetButtonSize() const
    {
        // Width is in the low word and height in the high word: a 24 by 22 button gives
        // 0x00160018, split back into CSize(24, 22).
        const auto r = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
        return CSize(LOWORD(r), HIWORD(r));
    }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CImageList* SetHotImageList(CImageList* pImageList);
    CImageList* GetHotImageList() const;
    CImageList* SetDisabledImageList(CImageList* pImageList);
    CImageList* GetDisabledImageList() const;
    /// The index of the first added image, or -1.
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    BOOL ReplaceBitmap(LPTBREPLACEBITMAP pReplaceBitmap)
    {
        return Bool(SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(pReplaceBitmap)));
    }
    // Several strings can be added at once: each ends with a null and one more null ends the list.
    // The result is the index of the first new string, for use in TBBUTTON::iString.
    int AddStrings(LPCTSTR lpszStrings)
    {
        return static_cast<int>(
            SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszStrings)));
    }
    BOOL ChangeBitmap(int idButton, int iBitmap)
    {
        return Bool(SendMessage(TB_CHANGEBITMAP, idButton, iBitmap));
    }
    int GetBitmap(int nID) const { return static_cast<int>(SendMessage(TB_GETBITMAP, nID)); }
    // No buffer size is passed, so lpszText must be large enough. A null pointer returns just the
    // length, which allows sizing the buffer first; -1 means there is no such button.
    int GetButtonText(UINT idButton, LPTSTR lpszText) const
    {
        return static_cast<int>(
            SendMessage(TB_GETBUTTONTEXT, idButton, reinterpret_cast<LPARAM>(lpszText)));
    }
    CString GetButtonText(UINT idButton) const;
    /// The button's index, or -1.
    int GetButtonInfo(UINT nID, TBBUTTONINFO* ptbbi) const
    {
        return static_cast<int>(
            SendMessage(TB_GETBUTTONINFO, nID, reinterpret_cast<LPARAM>(ptbbi)));
    }
    // Set cbSize and dwMask first; dwMask names the fields that are applied. nID is a command id
    // unless the mask contains TBIF_BYINDEX.
    BOOL SetButtonInfo(UINT nID, TBBUTTONINFO* ptbbi)
    {
        return Bool(SendMessage(TB_SETBUTTONINFO, nID, reinterpret_cast<LPARAM>(ptbbi)));
    }

    // Like the state setters that follow, takes a command id and not a position. The flag is cut
    // to the low word, so pass TRUE or FALSE: a value such as 0x10000 would arrive as 0.
    BOOL EnableButton(int nID, BOOL bEnable = TRUE)
    {
        return Bool(SendMessage(TB_ENABLEBUTTON, nID, MAKELPARAM(bEnable, 0)));
    }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE)
    {
        return Bool(SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck, 0)));
    }
    BOOL PressButton(int nID, BOOL bPress = TRUE)
    {
        return Bool(SendMessage(TB_PRESSBUTTON, nID, MAKELPARAM(bPress, 0)));
    }
    BOOL HideButton(int nID, BOOL bHide = TRUE)
    {
        return Bool(SendMessage(TB_HIDEBUTTON, nID, MAKELPARAM(bHide, 0)));
    }
    // The third, greyed state, for example when a selection mixes bold and plain text.
    BOOL Indeterminate(int nID, BOOL bIndeterminate = TRUE)
    {
        return Bool(SendMessage(TB_INDETERMINATE, nID, MAKELPARAM(bIndeterminate, 0)));
    }
    BOOL IsButtonEnabled(int nID) const { return Is(TB_ISBUTTONENABLED, nID); }
    BOOL IsButtonChecked(int nID) const { return Is(TB_ISBUTTONCHECKED, nID); }
    BOOL IsButtonPressed(int nID) const { return Is(TB_ISBUTTONPRESSED, nID); }
    BOOL IsButtonHidden(int nID) const { return Is(TB_ISBUTTONHIDDEN, nID); }
    BOOL IsButtonIndeterminate(int nID) const { return Is(TB_ISBUTTONINDETERMINATE, nID); }
    // Replaces the whole set of TBSTATE_ bits: leaving out TBSTATE_ENABLED disables the button, so
    // combine with the result of GetState to change one bit.
    BOOL SetState(int nID, UINT nState) { return Bool(SendMessage(TB_SETSTATE, nID, nState)); }
    /// The TBSTATE_ bits, or -1 for an unknown command.
    int GetState(int nID) const { return static_cast<int>(SendMessage(TB_GETSTATE, nID)); }

    int GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
    // Returns the previous hot button's index, with -1 for none in both directions.
    int SetHotItem(int nHot) { return static_cast<int>(SendMessage(TB_SETHOTITEM, nHot)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
    // Sends no mask, so the given bits replace the current extended styles; combine with
    // GetExtendedStyle to add one.
    DWORD SetExtendedStyle(DWORD dwExStyle)
    {
        return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle));
    }
    DWORD GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
    void SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, dwStyle); }
    BOOL SetIndent(int iIndent) { return Bool(SendMessage(TB_SETINDENT, iIndent)); }
    BOOL SetMaxTextRows(int iMaxRows) { return Bool(SendMessage(TB_SETMAXTEXTROWS, iMaxRows)); }
    int GetRows() const { return static_cast<int>(SendMessage(TB_GETROWS)); }
    BOOL GetMaxSize(LPSIZE pSize) const
    {
        return Bool(SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(pSize)));
    }
    // Call it after changing button or bitmap sizes or adding strings, so that the toolbar fits
    // its new contents.
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    /// The window that gets the notices from now on; the previous one.
    HWND SetOwner(CWnd* pWnd)
    {
        return reinterpret_cast<HWND>(
            SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : nullptr)));
    }
    CToolTipCtrl* GetToolTips() const;
    // Set this before adding buttons: those already present are not registered with the new
    // tooltip control. A null pointer detaches the current one.
    void SetToolTips(CToolTipCtrl* pTip)
    {
        SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(pTip ? pTip->m_hWnd : nullptr));
    }

private:
    // Compares instead of casting, since LRESULT may be 64 bits wide: a result of 0x100000000
    // would become 0 when cut down to a BOOL.
    static BOOL Bool(LRESULT r) { return r != 0 ? TRUE : FALSE; }
    // Tests for greater than zero because the control answers -1 for an unknown command, which a
    // plain non-zero test would report as TRUE.
    BOOL Is(UINT msg, int nID) const { return SendMessage(msg, nID) > 0 ? TRUE : FALSE; }
};

class CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Packs the lower limit in the low word and the upper in the high word: 0 to 200 becomes
    // 0x00C80000. Larger limits need SetRange32.
    void SetRange(short nLower, short nUpper)
    {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
    }
    // One full parameter per limit. A negative limit such as -50 is sign-extended, and its low 32
    // bits still read -50.
    void SetRange32(int nLower, int nUpper)
    {
        SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
    }
    void GetRange(int& nLower, int& nUpper) const
    {
        // Zeroed first, so a control that does not answer yields 0 to 0 and not random values. The
        // message's own result holds a single limit, hence the structure.
        PBRANGE range{};
        SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        nLower = range.iLow;
        nUpper = range.iHigh;
    }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    // Returns the position before the change, as do OffsetPos and StepIt; use GetPos for the new
    // one.
    int SetPos(int nPos)
    {
        return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos)));
    }
    // Moves by nPos from the current position, backwards when it is negative.
    int OffsetPos(int nPos)
    {
        return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos)));
    }
    int SetStep(int nStep)
    {
        return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep)));
    }
    int GetStep() const { return static_cast<int>(SendMessage(PBM_GETSTEP)); }
    // Advances by the SetStep amount. Going past the upper limit starts again from the lower end,
    // so a loop with too many steps does not stay full.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF clrBar)
    {
        return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, clrBar));
    }
    COLORREF SetBkColor(COLORREF clrNew)
    {
        return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, clrNew));
    }
    COLORREF GetBarColor() const { return static_cast<COLORREF>(SendMessage(PBM_GETBARCOLOR)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(PBM_GETBKCOLOR)); }
    // Needs the PBS_MARQUEE style. nInterval is the time between animation steps in milliseconds.
    BOOL SetMarquee(BOOL fMarqueeMode, int nInterval)
    {
        return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, static_cast<WPARAM>(fMarqueeMode),
                                             static_cast<LPARAM>(nInterval)));
    }
};

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // pAccel points to nAccel entries, each pairing a holding time in seconds with a step; list
    // them by rising time.
    BOOL SetAccel(int nAccel, UDACCEL* pAccel)
    {
        return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel),
                                             reinterpret_cast<LPARAM>(pAccel)));
    }
    // Copies at most nAccel entries but returns how many the control was asked about or holds; use
    // nAccel 0 with a null pointer to get the count first.
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const
    {
        return static_cast<UINT>(SendMessage(UDM_GETACCEL, static_cast<WPARAM>(nAccel),
                                             reinterpret_cast<LPARAM>(pAccel)));
    }
    // Chooses decimal (10) or hexadecimal (16) display in the buddy. Returns the previous base, or
    // 0 when nBase is neither.
    int SetBase(int nBase)
    {
        return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase)));
    }
    UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
    // Returns the previous buddy. A null argument turns into a null handle, and the wrapper from
    // FromHandle may be temporary, so do not store it.
    CWnd* SetBuddy(CWnd* pWndBuddy)
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr))));
    }
    CWnd* GetBuddy() const
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)));
    }
    /// The position in the low word; a non-zero high word when the buddy's text is no number.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    // Carries 16 bits of nPos and returns the previous position; use SetPos32 for wider values.
    int SetPos(int nPos)
    {
        return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0)));
    }
    // lpbError, if given, is set when the position could not be read from the buddy, the case
    // GetPos shows in its high word.
    int GetPos32(LPBOOL lpbError = nullptr) const
    {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
    }
    int SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
    // Upper limit in the low word and lower in the high word, the reverse of
    // CProgressCtrl::SetRange. SetRange(-5, 100) sends 0xFFFB0064. A lower limit above the upper
    // one makes the arrows count the other way.
    void SetRange(short nLower, short nUpper)
    {
        SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower));
    }
    void SetRange32(int nLower, int nUpper)
    {
        SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
    }
    DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const
    {
        const DWORD r = GetRange();
        // The cast to short brings the sign back: from 0xFFFB0064 the high word 0xFFFB becomes -5
        // and the low word 0x0064 becomes 100.
        lower = static_cast<short>(HIWORD(r));
        upper = static_cast<short>(LOWORD(r));
    }
    // Both parameters carry addresses that the control writes through, so limits beyond 16 bits
    // come back whole.
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                    reinterpret_cast<LPARAM>(&upper));
    }
};

class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The line size is the step of the arrow keys; the page size below is that of Page Up, Page
    // Down and clicks beside the thumb. Both setters return the previous value.
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
    int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    void GetRange(int& nMin, int& nMax) const
    {
        nMin = GetRangeMin();
        nMax = GetRangeMax();
    }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMIN, bRedraw, nMin);
    }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE)
    {
        SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
    }
    // Sends the limits one after the other and holds back the repaint until the second, so the
    // intermediate range is not drawn.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE)
    {
        SetRangeMin(nMin, FALSE);
        SetRangeMax(nMax, bRedraw);
    }
    void GetSelection(int& nMin, int& nMax) const
    {
        nMin = static_cast<int>(SendMessage(TBM_GETSELSTART));
        nMax = static_cast<int>(SendMessage(TBM_GETSELEND));
    }
    // Needs the TBS_ENABLESELRANGE style. The start is set without a repaint and the end with one,
    // so the slider is drawn once.
    void SetSelection(int nMin, int nMax)
    {
        SendMessage(TBM_SETSELSTART, FALSE, nMin);
        SendMessage(TBM_SETSELEND, TRUE, nMax);
    }
    void ClearSel(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARSEL, bRedraw); }
    void GetChannelRect(LPRECT lprc) const
    {
        SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc));
    }
    void GetThumbRect(LPRECT lprc) const
    {
        SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc));
    }
    int GetThumbLength() const { return static_cast<int>(SendMessage(TBM_GETTHUMBLENGTH)); }
    // Takes effect with the TBS_FIXEDLENGTH style.
    void SetThumbLength(int nLength)
    {
        SendMessage(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(nLength));
    }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // TRUE asks for an immediate repaint at the new position; a position outside the range is
    // moved to the nearest limit.
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
    // Includes the marks at both ends, which GetTicArray and GetTic leave out. Range 0 to 10 with
    // a mark at 5 counts 3, while the array has one entry and GetTic(0) is 5.
    UINT GetNumTics() const { return static_cast<UINT>(SendMessage(TBM_GETNUMTICS)); }
    // Points into the control's own memory: do not free it, and fetch it again after marks change.
    DWORD* GetTicArray() const { return reinterpret_cast<DWORD*>(SendMessage(TBM_GETPTICS)); }
    int GetTic(int nTic) const
    {
        return static_cast<int>(SendMessage(TBM_GETTIC, static_cast<WPARAM>(nTic)));
    }
    // Gives the mark's place in client coordinates, where GetTic gives its value in the slider's
    // range.
    int GetTicPos(int nTic) const
    {
        return static_cast<int>(SendMessage(TBM_GETTICPOS, static_cast<WPARAM>(nTic)));
    }
    BOOL SetTic(int nTic) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic)); }
    // Needs the TBS_AUTOTICKS style; a frequency of 5 puts a mark at every fifth position.
    void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
    // The marks at the two ends stay.
    void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw); }
    // Attaches a window beside the slider: TRUE puts it left of a horizontal slider or above a
    // vertical one, FALSE at the other end. The previous buddy is returned.
    CWnd* SetBuddy(CWnd* pWndBuddy, BOOL fLocation = TRUE)
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            SendMessage(TBM_SETBUDDY, fLocation,
                        reinterpret_cast<LPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr))));
    }
    CWnd* GetBuddy(BOOL fLocation = TRUE) const
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TBM_GETBUDDY, fLocation)));
    }
};

class CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    /// GDT_VALID with the date, or GDT_NONE when DTS_SHOWNONE's box is clear.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const
    {
        return static_cast<DWORD>(
            SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
    }
    DWORD GetTime(CTime& timeDest) const;
    /// A clear box gives a null date; FALSE only when the control fails.
    BOOL GetTime(COleDateTime& timeDest) const;
    /// A null pointer clears DTS_SHOWNONE's box.
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE,
                                             reinterpret_cast<LPARAM>(pTimeNew)));
    }
    // Because pointers to SYSTEMTIME and to CTime both accept it, a bare nullptr argument is
    // ambiguous; call SetTime() without arguments to clear the box.
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(const COleDateTime& timeNew);
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    // The result's GDTR_MIN and GDTR_MAX bits tell which limits exist; look at them before using
    // the dates.
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    // A null pointer restores the format given by the window style. Literal text inside the format
    // goes in single quotes.
    BOOL SetFormat(LPCTSTR pstrFormat)
    {
        return static_cast<BOOL>(
            SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(pstrFormat)));
    }
};

class CMonthCalCtrl : public CWnd
{
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl() = default;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Works for a calendar with a single selected day and fails with MCS_MULTISELECT.
    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const
    {
        return static_cast<BOOL>(
            SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
    }
    BOOL GetCurSel(COleDateTime& refDateTime) const;
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL SetCurSel(const SYSTEMTIME* pDateTime)
    {
        return static_cast<BOOL>(
            SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
    }
    BOOL SetCurSel(const COleDateTime& refDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL GetToday(LPSYSTEMTIME pDateTime) const
    {
        return static_cast<BOOL>(SendMessage(MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime)));
    }
    // A null pointer lets the control follow the system date again; a date set here stays put.
    void SetToday(const SYSTEMTIME* pDateTime)
    {
        SendMessage(MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(pDateTime));
    }
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    // Gives the size one month needs, with left and top at 0, so right and bottom serve as width
    // and height when sizing the window.
    BOOL GetMinReqRect(RECT* pRect) const
    {
        return static_cast<BOOL>(
            SendMessage(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)));
    }
};

/// The extended combo box: items with images and indents. GetComboBoxCtrl and GetEditCtrl hand
/// out wrappers this object owns, valid while it lives.
class CComboBoxEx : public CComboBox
{
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    CComboBoxEx() = default;
    ~CComboBoxEx() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID);

    /// The index of the new item, or -1.
    int InsertItem(const COMBOBOXEXITEM* pCBItem)
    {
        return static_cast<int>(SendMessage(CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
    }
    /// The number of items left, or CB_ERR.
    int DeleteItem(int iIndex)
    {
        return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(iIndex)));
    }
    // iItem -1 addresses the item shown in the edit part; the mask chooses the fields that are
    // filled.
    BOOL GetItem(COMBOBOXEXITEM* pCBItem)
    {
        return static_cast<BOOL>(SendMessage(CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
    }
    BOOL SetItem(const COMBOBOXEXITEM* pCBItem)
    {
        return static_cast<BOOL>(SendMessage(CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
    }
    /// The previous list, a temporary wrapper; the control does not own either list.
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CComboBox* GetComboBoxCtrl();
    /// Null for a drop-down list, which has no edit.
    CEdit* GetEditCtrl();
    DWORD GetExtendedStyle() const
    {
        return static_cast<DWORD>(SendMessage(CBEM_GETEXTENDEDSTYLE));
    }
    // Bits outside dwExMask keep their value, so one style can be changed without reading the
    // others first. A mask of 0 makes dwExStyles replace the whole set.
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles)
    {
        return static_cast<DWORD>(SendMessage(CBEM_SETEXTENDEDSTYLE, dwExMask, dwExStyles));
    }
    // Reports whether the user has typed in the edit part, in which case its text may differ from
    // the selected item.
    BOOL HasEditChanged() { return static_cast<BOOL>(SendMessage(CBEM_HASEDITCHANGED)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The extended combo holds a real combo box and, in the editable styles, an edit as child
    // windows; these wrap the two, and unique_ptr lets either be absent.
    std::unique_ptr<CComboBox> m_pCombo;
    std::unique_ptr<CEdit> m_pEdit;
};

#include "afxrichedit.h"

#pragma GCC visibility pop
