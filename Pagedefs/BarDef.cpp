/*
 * Holds a page bar's navigation items, its background colour or picture, and the flags for which
 * links it may carry, and copies, stores, lays out and releases them. The bar owns both the items
 * and the picture handle, so cloning builds its own copies, and an object that goes away elsewhere
 * has to be reported through RemoveChild. Loading fills the base part first, then the bar's own
 * values in runs of keys.
 */
#include "BarDef.h"

#include "internal/ItemCopies.h"
#include "internal/Owned.h"

#include <NdBase/FileHandle.h>
#include <Vault/Storage.h>

using namespace pagedefs::internal;

void CBarDef::SetBackgroundImage(CString path)
{
    SetHandlePath(m_pBckgImageFile, this, path);
    // The flag follows the latest path: an empty one switches the picture off. A
    // UseBackgroundImage call meant to differ from this has to come after the path is set.
    m_bUseBckgImage = path.IsEmpty() ? 0 : 1;
}

CString CBarDef::GetBackgroundImage()
{
    return HandlePath(m_pBckgImageFile);
}

int CBarDef::AddChildItem(CPageItemDef* pItem)
{
    if (!pItem)
        return 0;
    pItem->SetOwner(this);
    m_childItemsList.push_back(pItem);
    return 1;
}

CPageItemDef* CBarDef::GetChildItem(int index)
{
    if (index < 0)
        return nullptr;
    // Walks the list while counting the index down. With three items, index 2 passes the first at
    // 2 and the second at 1, and returns the third at 0; index 3 runs out of items and gives null.
    for (CPageItemDef* pItem : m_childItemsList) {
        if (index-- == 0)
            return pItem;
    }
    return nullptr;
}

int CBarDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pBar = dynamic_cast<CBarDef*>(pSource);
    // A null source or one that is no bar fails the cast and returns before anything in this bar
    // changes.
    if (!pBar || !CPageItemDef::CloneFrom(pSource))
        return 0;
    // The old items and picture must go before the copies arrive, or the copied items would join
    // the existing ones in the list.
    DeleteAllChildren();
    m_bUseBckgImage = pBar->m_bUseBckgImage;
    m_bckgColor = pBar->m_bckgColor;
    m_bBarCanHaveRegularLinks = pBar->m_bBarCanHaveRegularLinks;
    m_bBarCanHaveHomeLink = pBar->m_bBarCanHaveHomeLink;
    m_bBarCanHaveSiteMapLink = pBar->m_bBarCanHaveSiteMapLink;
    SetBackgroundImage(pBar->GetBackgroundImage());
    return CopyItems(pBar->m_childItemsList, m_childItemsList, this) ? 1 : 0;
}

void CBarDef::AutoPositionChildItems()
{
    for (CPageItemDef* pItem : m_childItemsList) {
        if (!pItem)
            continue;
        pItem->AutoPositionChildItems();
        const CRect rect = pItem->GetPositionRect();
        // The right and bottom edges are compared with the size, not the item's own width and
        // height. With a width of 100, an item spanning 60 to 140 widens the bar to 140, while one
        // ending at 90 changes nothing.
        if (rect.right > m_iWidth)
            m_iWidth = rect.right;
        if (rect.bottom > m_iHeight)
            m_iHeight = rect.bottom;
    }
}

bool CBarDef::Save(CStorage* pStorage, bool bDeep)
{
    // The chain stops at the first failed write, and the values already written are not taken back
    // here.
    return pStorage->Save("m_bUseBckgImage", m_bUseBckgImage)
           && pStorage->SaveObjectRef("m_pBckgImageFile", m_pBckgImageFile, true)
           && pStorage->Save("m_bckgColor", m_bckgColor)
           && m_childItemsList.SaveText(pStorage, "m_childItemsList", true)
           && pStorage->Save("m_bBarCanHaveRegularLinks", m_bBarCanHaveRegularLinks)
           && pStorage->Save("m_bBarCanHaveHomeLink", m_bBarCanHaveHomeLink)
           && pStorage->Save("m_bBarCanHaveSiteMapLink", m_bBarCanHaveSiteMapLink)
           && CPageItemDef::Save(pStorage, bDeep);
}

bool CBarDef::Load(CStorage* pStorage)
{
    if (!CPageItemDef::Load(pStorage))
        return false;
    const RunKey head[] = {Key("m_bUseBckgImage", m_bUseBckgImage),
                           Key("m_bckgColor", m_bckgColor)};
    // If this run fails, the items and link flags are not read, but the picture is still loaded
    // and the result stays true.
    if (LoadRun(pStorage, head, std::size(head))) {
        // A missing list does not end the run.
        m_childItemsList.LoadText(pStorage, "m_childItemsList");
        KeepOwnItems(m_childItemsList, pStorage, this);
        const RunKey tail[] = {Key("m_bBarCanHaveRegularLinks", m_bBarCanHaveRegularLinks),
                               Key("m_bBarCanHaveHomeLink", m_bBarCanHaveHomeLink),
                               Key("m_bBarCanHaveSiteMapLink", m_bBarCanHaveSiteMapLink)};
        LoadRun(pStorage, tail, std::size(tail));
    }
    m_pBckgImageFile = LoadOwnedRef<CFileHandle>(pStorage, "m_pBckgImageFile", this);
    return true;
}

void CBarDef::DeleteAllChildren()
{
    m_childItemsList.DeleteAll();
    DropOwned(m_pBckgImageFile);
}

bool CBarDef::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    // Only forgets the pointer; nothing is deleted here. The handle is compared as a CChild
    // because that is the type the caller passes.
    if (m_pBckgImageFile && static_cast<CChild*>(m_pBckgImageFile) == pChild) {
        m_pBckgImageFile = nullptr;
        return true;
    }
    return RemoveListed(m_childItemsList, pChild);
}
