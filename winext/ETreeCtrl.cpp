#include "ETreeCtrl.h"

#include "EApplication.h"

#include <mmsystem.h>

#include <cstdlib>

// ETreeData

const char* ETreeCtrl::ETreeData::GetTextWithCache()
{
    m_textCache = GetDisplayText();
    return m_textCache;
}

int ETreeCtrl::ETreeData::GetImageIndex()
{
    if (m_nImage != -1)
        return m_nImage;
    if (!m_pTree)
        return -1;
    const int shared = m_pTree->GetImageIndexFromGUID(m_imageGuid);
    if (shared != -1)
        return m_nImage = shared;
    auto* bitmap = new CBitmap;
    COLORREF mask = 0;
    if (!GetImageBitmap(bitmap, mask)) {
        delete bitmap;
        return -1; // asked again at the next paint
    }
    return m_nImage = m_pTree->AddImage(bitmap, mask, m_imageGuid);
}

// ETreeCtrl

BEGIN_MESSAGE_MAP(ETreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_GETDISPINFOA, OnGetDispInfo)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItem)
ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITA, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDITA, OnEndLabelEdit)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

ETreeCtrl::ETreeCtrl() = default;

ETreeCtrl::ETreeCtrl(int cx, int cy, int grow)
{
    m_images.Create(cx, cy, ILC_MASK | ILC_COLORDDB, 1, grow);
}

ETreeCtrl::~ETreeCtrl() = default;

void ETreeCtrl::PreSubclassWindow()
{
    if (m_images.GetSafeHandle())
        SetImageList(&m_images, TVSIL_NORMAL);
    CTreeCtrl::PreSubclassWindow();
}

int ETreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CTreeCtrl::OnCreate(lpCreateStruct);
}

ETreeCtrl::ETreeData* ETreeCtrl::DataOf(HTREEITEM item) const
{
    return item ? reinterpret_cast<ETreeData*>(GetItemData(item)) : nullptr;
}

HTREEITEM ETreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after)
{
    return CTreeCtrl::InsertItem(text, parent, after);
}

HTREEITEM ETreeCtrl::InsertItem(ETreeData* data, HTREEITEM parent, HTREEITEM after)
{
    if (!data)
        return nullptr;
    data->m_pTree = this;
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    TVITEMA& item = insert.item;
    item.mask =
        TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = item.iSelectedImage = I_IMAGECALLBACK;
    item.cChildren = I_CHILDRENCALLBACK;
    item.lParam = reinterpret_cast<LPARAM>(data);
    item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(data->GetStateImageIndex()));
    item.stateMask = TVIS_STATEIMAGEMASK;
    HTREEITEM inserted = CTreeCtrl::InsertItem(&insert);
    if (!inserted)
        delete data; // owned from the call on
    return inserted;
}

int ETreeCtrl::AddImage(CBitmap* bitmap, COLORREF mask, const GUID& kind)
{
    if (!bitmap)
        return 0;
    const int index = m_images.Add(bitmap, mask);
    delete bitmap;
    m_guidImages[kind] = index;
    return index;
}

int ETreeCtrl::GetImageIndexFromGUID(const GUID& kind) const
{
    const auto found = m_guidImages.find(kind);
    return found == m_guidImages.end() ? -1 : found->second;
}

BOOL ETreeCtrl::DeleteAllItems()
{
    RemoveSelection();
    SetRedraw(FALSE);
    const BOOL result = CTreeCtrl::DeleteAllItems();
    SetRedraw(TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    return result;
}

HTREEITEM ETreeCtrl::GetFirstSelectedItem()
{
    for (HTREEITEM item = GetRootItem(); item; item = GetNextVisibleItem(item))
        if (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED)
            return item;
    return nullptr;
}

HTREEITEM ETreeCtrl::GetNextSelectedItem(HTREEITEM item)
{
    for (item = item ? GetNextVisibleItem(item) : nullptr; item; item = GetNextVisibleItem(item))
        if (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED)
            return item;
    return nullptr;
}

int ETreeCtrl::GetSelectedItemsCount()
{
    int count = 0;
    for (HTREEITEM item = GetFirstSelectedItem(); item; item = GetNextSelectedItem(item))
        ++count;
    return count;
}

void ETreeCtrl::RemoveSelection()
{
    for (HTREEITEM item = GetRootItem(); item; item = GetNextVisibleItem(item))
        SetSelected(item, false);
}

void ETreeCtrl::SetSelected(HTREEITEM item, bool selected)
{
    SetItemState(item, selected ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

void ETreeCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFOA*>(pNMHDR);
    *pResult = 0;
    ETreeData* data = reinterpret_cast<ETreeData*>(info->item.lParam);
    if (!data)
        data = DataOf(info->item.hItem);
    if (!data)
        return;
    TVITEMA& item = info->item;
    if (item.mask & TVIF_TEXT)
        item.pszText = const_cast<char*>(data->GetTextWithCache());
    if (item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE))
        item.iImage = item.iSelectedImage = data->GetImageIndex();
    if (item.mask & TVIF_CHILDREN)
        item.cChildren = data->GetChildren();
}

void ETreeCtrl::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* view = reinterpret_cast<NMTREEVIEWA*>(pNMHDR);
    *pResult = 0;
    HTREEITEM item = view->itemNew.hItem;
    ETreeData* data = DataOf(item);
    if (!data)
        return;
    if (view->action & TVE_EXPAND) {
        data->Expand(item);
        return;
    }
    if (view->action & TVE_COLLAPSE) {
        data->Collapse(item);
        // The next expansion asks the data object again.
        while (HTREEITEM child = GetChildItem(item))
            DeleteItem(child);
        SetItemState(item, 0, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    }
}

void ETreeCtrl::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* view = reinterpret_cast<NMTREEVIEWA*>(pNMHDR);
    delete reinterpret_cast<ETreeData*>(view->itemOld.lParam);
    *pResult = 0;
}

void ETreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    if (m_multiSelect != MULTISELECT_NONE)
        OnNotifyMultiSelect();
    *pResult = 0;
}

void ETreeCtrl::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    ETreeData* data = DataOf(GetSelectedItem());
    if (!data || !data->CanRename()) {
        *pResult = TRUE;
        return;
    }
    if (auto* app = dynamic_cast<EApplication*>(AfxGetApp()))
        app->EnableAccelerator(FALSE);
    *pResult = FALSE;
}

void ETreeCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFOA*>(pNMHDR);
    if (auto* app = dynamic_cast<EApplication*>(AfxGetApp()))
        app->EnableAccelerator(TRUE);
    *pResult = FALSE;
    if (!info->item.pszText)
        return; // cancelled
    HTREEITEM caret = GetSelectedItem();
    if (ETreeData* data = DataOf(caret))
        *pResult = data->Rename(info->item.pszText, caret) ? TRUE : FALSE;
}

void ETreeCtrl::SelectRange(HTREEITEM item)
{
    HTREEITEM caret = GetSelectedItem();
    if (!caret) {
        RemoveSelection();
        SelectItem(item);
        return;
    }
    HTREEITEM first = nullptr;
    HTREEITEM last = nullptr;
    for (HTREEITEM sibling = caret; sibling && !first; sibling = GetNextSiblingItem(sibling))
        if (sibling == item)
            first = caret, last = item;
    for (HTREEITEM sibling = item; sibling && !first; sibling = GetNextSiblingItem(sibling))
        if (sibling == caret)
            first = item, last = caret;
    if (!first)
        return;
    for (HTREEITEM sibling = first;; sibling = GetNextSiblingItem(sibling)) {
        SetSelected(sibling, true);
        if (sibling == last)
            break;
    }
}

void ETreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_multiSelect == MULTISELECT_NONE) {
        CTreeCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    m_downPoint = point;
    m_bSelectOnUp = false;
    HTREEITEM caret = GetSelectedItem();
    UINT flags = 0;
    HTREEITEM hit = HitTest(point, &flags);

    // A slow second click on the label of the only selected item renames it on release.
    const DWORD now = timeGetTime();
    if (GetFocus() == this && hit && hit == caret && GetSelectedItemsCount() == 1
        && (flags & TVHT_ONITEMLABEL) && now - m_lastDown < 4 * GetDoubleClickTime()) {
        m_editOnUp = hit;
        return;
    }
    m_lastDown = now;
    SetFocus();
    m_bDragArmed = true;
    SetCapture();

    const bool onItem = hit && (flags & TVHT_ONITEM);
    if (nFlags & MK_CONTROL) {
        if (onItem) {
            if (m_multiSelect == MULTISELECT_SIBLINGS && caret
                && GetParentItem(hit) != GetParentItem(caret)) {
                MessageBeep(MB_OK);
                return;
            }
            SetSelected(hit, !(GetItemState(hit, TVIS_SELECTED) & TVIS_SELECTED));
            OnNotifyMultiSelect();
        }
    } else if (nFlags & MK_SHIFT) {
        if (onItem) {
            SelectRange(hit);
            OnNotifyMultiSelect();
        }
    } else if (onItem && hit == caret) {
        SetSelected(caret, true);
    } else if (onItem && (GetItemState(hit, TVIS_SELECTED) & TVIS_SELECTED)) {
        m_bSelectOnUp = true; // may start a drag of the whole selection
    } else if (onItem) {
        RemoveSelection();
        SelectItem(hit);
    } else {
        RemoveSelection();
        SelectItem(nullptr);
    }
    if (!onItem) {
        m_bDragArmed = false;
        ReleaseCapture();
        CTreeCtrl::OnLButtonDown(nFlags, point);
    }
}

void ETreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CTreeCtrl::OnMouseMove(nFlags, point);
    if (!m_bDragArmed)
        return;
    if (std::abs(point.x - m_downPoint.x) <= 4 && std::abs(point.y - m_downPoint.y) <= 4)
        return;
    m_bDragArmed = false;
    m_bSelectOnUp = false;
    ReleaseCapture();
    NMHDR header{m_hWnd, 0, static_cast<UINT>(TVN_BEGINDRAGA)};
    SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void ETreeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_multiSelect == MULTISELECT_NONE) {
        ReleaseCapture();
        CTreeCtrl::OnLButtonUp(nFlags, point);
        return;
    }
    ReleaseCapture();
    m_bDragArmed = false;
    if (m_editOnUp) {
        HTREEITEM item = m_editOnUp;
        m_editOnUp = nullptr;
        EditLabel(item);
    } else if (m_bSelectOnUp) {
        m_bSelectOnUp = false;
        if (HTREEITEM hit = HitTest(point)) {
            RemoveSelection();
            SelectItem(hit);
            SetSelected(hit, true);
        }
    }
}

void ETreeCtrl::OnKillFocus(CWnd*) {}
