#pragma once

#include "PageItemDef.h"

#include <Vault/VaultList.h>

#include <pagedefs_export.h>

class CFileHandle;

/// The top or left bar of a page: navigation items on a background colour or picture, and
/// which kinds of links may be placed on it.
class PAGEDEFS_EXPORT CBarDef : public virtual CPageItemDef
{
public:
    CBarDef() = default;

    virtual int HasBackgroundImage() { return m_bUseBckgImage; }
    virtual void UseBackgroundImage(int bUse) { m_bUseBckgImage = bUse; }
    /// Makes the bar's own handle on first use; the picture is used when the path is not empty.
    virtual void SetBackgroundImage(CString path);
    virtual CString GetBackgroundImage();
    /// May be null; owned by the bar.
    virtual CFileHandle* GetbackgroundImageFileHandle() { return m_pBckgImageFile; }
    virtual void SetBackgroundColor(DWORD color) { m_bckgColor = color; }
    virtual DWORD GetBackgroundColor() { return m_bckgColor; }
    /// The bar owns the item from here on; 1.
    virtual int AddChildItem(CPageItemDef* pItem);
    /// Null past the end.
    virtual CPageItemDef* GetChildItem(int index);
    virtual int GetBarCanHaveRegularLinks() { return m_bBarCanHaveRegularLinks; }
    virtual void SetBarCanHaveRegularLinks(int bCan) { m_bBarCanHaveRegularLinks = bCan; }
    virtual int GetBarCanHaveHomeLink() { return m_bBarCanHaveHomeLink; }
    virtual void SetBarCanHaveHomeLink(int bCan) { m_bBarCanHaveHomeLink = bCan; }
    virtual int GetBarCanHaveSiteMapLink() { return m_bBarCanHaveSiteMapLink; }
    virtual void SetBarCanHaveSiteMapLink(int bCan) { m_bBarCanHaveSiteMapLink = bCan; }

    int CloneFrom(CPageItemDef* pSource) override;
    /// Lays out each item's children, then grows (never shrinks) to hold every item.
    void AutoPositionChildItems() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    int GetChildItemCount() const { return static_cast<int>(m_childItemsList.size()); }

protected:
    int m_bUseBckgImage = 0;
    CFileHandle* m_pBckgImageFile = nullptr; // owned
    DWORD m_bckgColor = 0;
    CVaultList<CPageItemDef*> m_childItemsList; // owned, in order
    int m_bBarCanHaveRegularLinks = 1;
    int m_bBarCanHaveHomeLink = 0;
    int m_bBarCanHaveSiteMapLink = 0;
};
