#pragma once

#include <Vault/Child.h>
#include <Vault/Owner.h>

#include <afxwin.h>
#include <pagedefs_export.h>

/// Base of every rectangle on a template page: a position and size relative to its owner, a
/// visibility flag and the id of the map object the item stands for.
class PAGEDEFS_EXPORT CPageItemDef : public virtual CChild, public virtual COwner
{
public:
    CPageItemDef() = default;
    ~CPageItemDef() override = default; // what it owns goes in Destroy, through Delete

    virtual void SetLinkId(GUID linkId) { m_linkId = linkId; }
    /// Copies another item of this item's class into it; 0 when the source is of another
    /// class (nothing changes) or a copy of an owned item failed.
    virtual int CloneFrom(CPageItemDef* pSource);
    /// (x, y, x + width, y + height), relative to the owner.
    virtual CRect GetPositionRect();
    virtual void SetPositionRect(CRect& rect);
    /// The rectangle in page coordinates: offset by every enclosing page item.
    virtual CRect GetGlobalPositionRect();
    /// Lays out the item's own children; nothing for a plain item.
    virtual void AutoPositionChildItems() {}
    /// The image folder of the page the item is on; empty off a page.
    virtual CString GetImageRootFolder();
    virtual int GetIsVisible() { return m_bIsVisible; }
    virtual void SetIsVisible(int bVisible) { m_bIsVisible = bVisible; }

    void DeleteAllChildren() override {}
    bool RemoveChild(CChild* pChild) override { return false; }
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const GUID& GetLinkId() const { return m_linkId; }

protected:
    /// A rectangle given in this item's coordinates, in page coordinates.
    virtual CRect LocalToGlobal(CRect rect);
    void Destroy() override;

    int m_iPosX = 0;
    int m_iPosY = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_bIsVisible = 1;
    GUID m_linkId = ID_NULL_OBJECT; // not stored
};
