#pragma once

#include <afxcmn.h>
#include <guiddef.h>
#include <winext_export.h>

#include <cstring>
#include <map>

/// A tree whose items are backed by data objects that supply text, image and children on
/// demand: children exist only while their node is expanded, one image is shared per image
/// kind (a GUID), and the selection may hold several items.
class WINEXT_EXPORT ETreeCtrl : public CTreeCtrl
{
public:
    enum MULTISELECT { MULTISELECT_NONE = 0, MULTISELECT_ANY = 1, MULTISELECT_SIBLINGS = 2 };

    /// One per item, owned by the tree from insertion until the item is deleted.
    class WINEXT_EXPORT ETreeData
    {
    public:
        ETreeData() = default;
        ETreeData(const ETreeData& other) = default;
        ETreeData& operator=(const ETreeData& other) = default;
        virtual ~ETreeData() = default;

        virtual CString GetDisplayText() = 0;
        /// True when it created *bitmap (the tree takes it) and chose its transparent colour.
        virtual bool GetImageBitmap(CBitmap* bitmap, COLORREF& mask) = 0;
        /// 1 when the item may have children.
        virtual int GetChildren() { return 0; }
        /// The shared image of the item's kind, made from GetImageBitmap the first time.
        virtual int GetImageIndex();
        virtual int GetStateImageIndex() { return 0; }
        /// Inserts the children.
        virtual void Expand(HTREEITEM item) {}
        virtual void Collapse(HTREEITEM item) {}
        virtual bool CanRename() { return false; }
        /// True accepts the new label.
        virtual bool Rename(const char* text, HTREEITEM item) { return false; }

        ETreeCtrl* m_pTree = nullptr;
        int m_nImage = -1;
        GUID m_imageGuid{};
        CString m_textCache;

    protected:
        const char* GetTextWithCache();

        friend class ETreeCtrl;
    };

    ETreeCtrl();
    /// With an image list of cx x cy images.
    ETreeCtrl(int cx, int cy, int grow);
    ~ETreeCtrl() override;

    /// After every selection change by Ctrl or Shift click and, with multiple selection, after
    /// TVN_SELCHANGED.
    virtual void OnNotifyMultiSelect() {}
    virtual BOOL DeleteAllItems();
    virtual HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT,
                                 HTREEITEM after = TVI_LAST);
    /// Null for a null data object.
    virtual HTREEITEM InsertItem(ETreeData* data, HTREEITEM parent = TVI_ROOT,
                                 HTREEITEM after = TVI_LAST);
    /// Takes and deletes the bitmap object; the image's index, 0 without a bitmap.
    virtual int AddImage(CBitmap* bitmap, COLORREF mask, const GUID& kind);
    virtual void SetMultiSelect(MULTISELECT mode) { m_multiSelect = mode; }
    virtual HTREEITEM GetFirstSelectedItem();
    virtual HTREEITEM GetNextSelectedItem(HTREEITEM item);
    virtual int GetSelectedItemsCount();
    virtual void RemoveSelection();

    int GetImageIndexFromGUID(const GUID& kind) const;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    struct GuidLess
    {
        bool operator()(const GUID& a, const GUID& b) const
        {
            return std::memcmp(&a, &b, sizeof(GUID)) < 0;
        }
    };

    ETreeData* DataOf(HTREEITEM item) const;
    void SelectRange(HTREEITEM item);
    void SetSelected(HTREEITEM item, bool selected);

    CImageList m_images;
    std::map<GUID, int, GuidLess> m_guidImages;
    MULTISELECT m_multiSelect = MULTISELECT_NONE;
    CPoint m_downPoint;
    bool m_bDragArmed = false;
    DWORD m_lastDown = 0;
    bool m_bSelectOnUp = false;
    HTREEITEM m_editOnUp = nullptr;
};
