#pragma once

#include "BaseNode.h"
#include "ItemObject.h"

#include <Vault/VaultList.h>

#include <ndbase_export.h>

class CBaseView;
class CContainerItem;

/// A node whose content views sit in container items, rows or columns; it sizes itself from
/// them, asks the map root for its final rectangle and places the items.
class NDBASE_EXPORT CContainerNode : public CBaseNode
{
public:
    CContainerNode() = default;

    virtual void SetArrangement(Arrange arrangement);
    virtual int GetTopGap();
    virtual int GetBottomGap();
    virtual int GetLeftGap();
    virtual int GetRightGap();
    virtual void SetTopGap(int nGap);
    virtual void SetBottomGap(int nGap);
    virtual void SetLeftGap(int nGap);
    virtual void SetRightGap(int nGap);
    virtual void SetGaps(int nLeft, int nTop, int nRight, int nBottom);
    /// False when unchanged.
    virtual bool SetColumnsGap(int nGap);
    virtual int GetColumnsGap();
    /// The index of the item whose first entry holds a view of the same type; -1 for none.
    virtual int GetIndex(CBaseView* pView);
    /// Puts the view into the item with that index, made when there is none; the node owns the
    /// view.
    virtual bool AddObject(CBaseView* pView, int nIndex, Arrange arrange, int nGap);
    /// The view loses its owner; false when no item held it.
    virtual bool RemoveObject(CBaseView* pView);
    /// Sizes the node to the rectangle; nothing here.
    virtual void UpdateSize(Gdiplus::Rect rect);
    /// The view under the last point hit test, or null.
    virtual CBaseView* GetSelectedItem();
    bool IsHoovered() override = 0;

    void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive) override;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    using CBaseNode::HitTest;
    void SetHoovered(bool bHoovered) override;
    void SetSelected(bool bSelected) override;
    void SetFixedPosition(Gdiplus::Point point) override;
    void Move(Gdiplus::Point offset, bool bNotify) override;
    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void ParentNotify(CBaseView* pView) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Sizes the node from its items and places them; nothing without a graphic engine.
    void CalculateNewSize();
    /// The first view of that type name in any item.
    CBaseView* GetObjectA(CString typeName);
    /// The alignment of the first entry whose view has the same type; 0 for none.
    Arrange GetArrangeMent(CBaseView* pView);
    Arrange GetArrangeMent() const { return m_arrangement; }
    CVaultList<CContainerItem*>& GetObjectList() { return m_containerItems; }

protected:
    virtual void ArrangeBottom(CGDIRect content);
    virtual void ArrangeTop(CGDIRect content);
    virtual void ArrangeCenter(CGDIRect content);
    /// Made and owned by the node when there is none with that index.
    CContainerItem* GetContainerItem(int nIndex);
    /// Moves the view's entry into the item with that index.
    void ReArrangeObject(CBaseView* pView, int nIndex, Arrange arrange);

    CVaultList<CContainerItem*> m_containerItems;
    int m_nTopGap = 0;
    int m_nUnused = 10;
    int m_nBottomGap = 0;
    int m_nLeftGap = 0;
    int m_nRightGap = 0;
    int m_nColumnsGap = 3;
    CBaseView* m_pSelectedItem = nullptr;
    Arrange m_arrangement = 0x101;
};
