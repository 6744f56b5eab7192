#pragma once

#include "DisplayableObject.h"
#include "ItemObject.h"

#include <Vault/VaultList.h>

#include <ndbase_export.h>

class CBaseView;

/// One row or column of a container node's content: its entries, placed within its bounds.
class NDBASE_EXPORT CContainerItem : public CDisplayableObject
{
public:
    CContainerItem() = default;

    /// Places the views within the item's bounds.
    virtual void CalculateNewSize();
    /// The item owns the new entry.
    virtual bool AddObject(CBaseView* pView, Arrange arrange, int nGap);
    /// A view of the item changed size: the item measures itself again.
    virtual void ParentNotify();
    /// The entry is deleted; the view is not.
    virtual bool RemoveObject(CBaseView* pView);

    void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive) override;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    void SetHoovered(bool bHoovered) override;
    void SetSelected(bool bSelected) override;
    void Move(Gdiplus::Point offset, bool bNotify) override;
    bool SetBoundingRect(Gdiplus::Rect rect) override;
    bool SetWidth(unsigned int nWidth) override;
    bool SetHeight(unsigned int nHeight) override;
    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void UpdateRegion() override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CItemObject* GetItemObject(CBaseView* pView);
    /// The first view of that type name.
    CBaseView* GetObjectA(CString typeName);
    unsigned int GetMaxWidth() const { return m_nMaxWidth; }
    unsigned int GetMaxHeight() const { return m_nMaxHeight; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    int GetIndex() const { return m_nIndex; }
    CVaultList<CItemObject*>& GetObjectList() { return m_objects; }

protected:
    /// The size the entries need; the item is marked dirty when it differs from the last.
    void CalculateMaxSize();

private:
    CVaultList<CItemObject*> m_objects;
    int m_nIndex = -1;
    unsigned int m_nMaxWidth = 0;
    unsigned int m_nMaxHeight = 0;
};
