#pragma once

#include "PageItemDef.h"

#include <Vault/VaultList.h>

#include <pagedefs_export.h>

/// Alignment of a group's rows: 0 left, 1 centred, 2 right.
enum ITEMALIGNMENT { ITEMALIGN_LEFT = 0, ITEMALIGN_CENTER = 1, ITEMALIGN_RIGHT = 2 };

/// An item that makes one item per map node from its item template and lays them out in rows.
class PAGEDEFS_EXPORT CPageItemGroupDef : public virtual CPageItemDef
{
public:
    CPageItemGroupDef() = default;

    virtual int GetExtendToRightParentEdge() { return m_bExtendToRightParentEdge; }
    virtual void SetExtendToRightParentEdge(int bExtend) { m_bExtendToRightParentEdge = bExtend; }
    /// 0, with nothing changed, for inverted limits; else 1.
    virtual int SetChildPosProperties(int gapX, int gapY, int minWidth, int maxWidth, int minHeight,
                                      int maxHeight, ITEMALIGNMENT alignment);
    virtual int GetChildItemGapX() { return m_iGapX; }
    virtual int GetChildItemGapY() { return m_iGapY; }
    virtual int GetChildItemMinWidth() { return m_iMinItemWidth; }
    virtual int GetChildItemMaxWidth() { return m_iMaxItemWidth; }
    virtual int GetChildItemMinHeight() { return m_iMinItemHeight; }
    virtual int GetChildItemMaxHeight() { return m_iMaxItemHeight; }
    virtual ITEMALIGNMENT GetChildItemAlignment()
    {
        return static_cast<ITEMALIGNMENT>(m_alignment);
    }
    virtual void SetMakeAllChildItemsSameWidth(int bSame) { m_bMakeAllChildItemsSameWidth = bSame; }
    virtual int GetMakeAllChildItemsSameWidth() { return m_bMakeAllChildItemsSameWidth; }
    /// The group owns the template from here on (an earlier one stays); 0 for null.
    virtual int SetChildItemDefinitionObject(CPageItemDef* pItem);
    /// A copy of the template for one map object, a text getting `text` and growing to fit
    /// it; 0, adding nothing, without a template or when the copy fails.
    virtual int CreateNewChildItem(GUID linkId, CString text);
    /// Drops the items and keeps the template.
    virtual void ClearChildItems();
    virtual int GetChildItemCount() { return static_cast<int>(m_childItemsList.size()); }

    int CloneFrom(CPageItemDef* pSource) override;
    /// Rows of items; the group grows to hold them but never shrinks.
    void AutoPositionChildItems() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    CPageItemDef* GetChildItemDefinitionObject() const { return m_pChildItemDef; }
    const CVaultList<CPageItemDef*>& GetChildItems() const { return m_childItemsList; }

protected:
    int m_bExtendToRightParentEdge = 0;
    // A new group lays out with no gaps and no limits until it is given its own.
    int m_iGapX = 0;
    int m_iGapY = 0;
    int m_iMinItemWidth = 0;
    int m_iMaxItemWidth = 0;
    int m_iMinItemHeight = 0;
    int m_iMaxItemHeight = 0;
    int m_alignment = ITEMALIGN_LEFT;
    int m_bMakeAllChildItemsSameWidth = 1;
    CPageItemDef* m_pChildItemDef = nullptr;    // owned item template
    CVaultList<CPageItemDef*> m_childItemsList; // owned, in order
};
