/*
 * Describes the content area of a page: its background, what is placed on buttons, the locator
 * line with its offsets and separator, the top margin and a link definition. The area owns the
 * background handle and the link definition. The link definition is made on first request, by
 * cloning or by loading, and each of these ways sets this area as its owner. Loading reads the
 * plain values in dependent runs of keys and the two owned objects separately.
 */
#include "ContentAreaDef.h"

#include "LinkDef.h"
#include "internal/Owned.h"

#include <NdBase/FileHandle.h>
#include <Vault/Storage.h>

using namespace pagedefs::internal;

void CContentAreaDef::SetBackgroundImage(CString path)
{
    SetHandlePath(m_pBckgImageFile, this, path);
    // Setting a path also decides whether the picture is used: a non-empty path turns it on, an
    // empty one turns it off.
    m_bUseBckgImage = path.IsEmpty() ? 0 : 1;
}

CString CContentAreaDef::GetBackgroundImage()
{
    return HandlePath(m_pBckgImageFile);
}

CLinkDef* CContentAreaDef::GetLinkDefinitionObject()
{
    // Created on first request, so this getter can change the area, and a later Save then writes
    // the new object. If creation fails the result is null and the next call tries again.
    if (!m_pLinkDef) {
        m_pLinkDef = CreateOwned<CLinkDef>(GetPOM(), "CLinkDef");
        if (m_pLinkDef)
            m_pLinkDef->SetOwner(this);
    }
    return m_pLinkDef;
}

int CContentAreaDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pArea = dynamic_cast<CContentAreaDef*>(pSource);
    if (!pArea || !CPageItemDef::CloneFrom(pSource))
        return 0;
    // Releases the area's own link definition and picture first, since the pointer to the link
    // definition is overwritten further down.
    DeleteAllChildren();
    m_bckgColor = pArea->m_bckgColor;
    m_bUseBckgImage = pArea->m_bUseBckgImage;
    SetBackgroundImage(pArea->GetBackgroundImage());
    m_bckgImagePlacement = pArea->m_bckgImagePlacement;
    m_bPlaceBranchConnectionsOnButtons = pArea->m_bPlaceBranchConnectionsOnButtons;
    m_bPlaceSoundOnButtons = pArea->m_bPlaceSoundOnButtons;
    m_bPlaceTextDocumentsOnButtons = pArea->m_bPlaceTextDocumentsOnButtons;
    m_btnFile = pArea->m_btnFile;
    m_bShowWhereAmILocator = pArea->m_bShowWhereAmILocator;
    m_bCenterAlignWhereAmILocator = pArea->m_bCenterAlignWhereAmILocator;
    m_whereAmILocatorSeperatorText = pArea->m_whereAmILocatorSeperatorText;
    m_iWhereAmILocatorOffsetX = pArea->m_iWhereAmILocatorOffsetX;
    m_iWhereAmILocatorOffsetY = pArea->m_iWhereAmILocatorOffsetY;
    m_iContentTopMargin = pArea->m_iContentTopMargin;
    // Reads the member directly, because GetLinkDefinitionObject would create a definition in a
    // source that has none. Without one in the source, none is made here.
    if (pArea->m_pLinkDef) {
        // Uses the source's own type instead of a fixed "CLinkDef", so a derived definition such
        // as a button is not cut down to a plain link.
        m_pLinkDef = CreateOwned<CLinkDef>(GetPOM(), pArea->m_pLinkDef->GetType());
        // A link definition that cannot be created or copied does not fail the clone; the result
        // is still 1.
        if (m_pLinkDef) {
            (void)m_pLinkDef->CloneFrom(pArea->m_pLinkDef);
            m_pLinkDef->SetOwner(this);
        }
    }
    return 1;
}

bool CContentAreaDef::Save(CStorage* pStorage, bool bDeep)
{
    // Writing ends at the first failure, with the base part last, so a false result can leave some
    // of the area's values already stored.
    return pStorage->Save("m_bckgColor", m_bckgColor)
           && pStorage->Save("m_bUseBckgImage", m_bUseBckgImage)
           && pStorage->SaveObjectRef("m_pBckgImageFile", m_pBckgImageFile, true)
           && pStorage->Save("m_bckgImagePlacement", m_bckgImagePlacement)
           && pStorage->Save("m_bPlaceBranchConnectionsOnButtons",
                             m_bPlaceBranchConnectionsOnButtons)
           && pStorage->Save("m_bPlaceSoundOnButtons", m_bPlaceSoundOnButtons)
           && pStorage->Save("m_bPlaceTextDocumentsOnButtons", m_bPlaceTextDocumentsOnButtons)
           && pStorage->Save("m_btnFile", m_btnFile)
           && pStorage->Save("m_bShowWhereAmILocator", m_bShowWhereAmILocator)
           && pStorage->Save("m_bCenterAlignWhereAmILocator", m_bCenterAlignWhereAmILocator)
           && pStorage->Save("m_iWhereAmILocatorOffsetX", m_iWhereAmILocatorOffsetX)
           && pStorage->Save("m_iWhereAmILocatorOffsetY", m_iWhereAmILocatorOffsetY)
           && pStorage->SaveObjectRef("m_pLinkDef", m_pLinkDef, true)
           && pStorage->Save("m_whereAmILocatorSeperatorText", m_whereAmILocatorSeperatorText)
           && pStorage->Save("m_iContentTopMargin", m_iContentTopMargin)
           && CPageItemDef::Save(pStorage, bDeep);
}

bool CContentAreaDef::Load(CStorage* pStorage)
{
    if (!CPageItemDef::Load(pStorage))
        return false;
    const RunKey look[] = {
        Key("m_bckgColor", m_bckgColor),
        Key("m_bUseBckgImage", m_bUseBckgImage),
        Key("m_bckgImagePlacement", m_bckgImagePlacement),
        Key("m_bPlaceBranchConnectionsOnButtons", m_bPlaceBranchConnectionsOnButtons),
        Key("m_bPlaceSoundOnButtons", m_bPlaceSoundOnButtons),
        Key("m_bPlaceTextDocumentsOnButtons", m_bPlaceTextDocumentsOnButtons),
        Key("m_btnFile", m_btnFile)};
    // Each run depends on the one before: the locator values are read only if this run succeeds,
    // and the separator and margin only if the locator run does. Values that are not reached do
    // not make Load fail.
    if (LoadRun(pStorage, look, std::size(look))) {
        const RunKey locator[] = {
            Key("m_bShowWhereAmILocator", m_bShowWhereAmILocator),
            Key("m_bCenterAlignWhereAmILocator", m_bCenterAlignWhereAmILocator),
            Key("m_iWhereAmILocatorOffsetX", m_iWhereAmILocatorOffsetX),
            Key("m_iWhereAmILocatorOffsetY", m_iWhereAmILocatorOffsetY)};
        if (LoadRun(pStorage, locator, std::size(locator))) {
            const RunKey separator[] = {
                Key("m_whereAmILocatorSeperatorText", m_whereAmILocatorSeperatorText)};
            const RunKey margin[] = {Key("m_iContentTopMargin", m_iContentTopMargin)};
            // Separator and margin are two runs of one key each, and neither result is checked, so
            // a missing separator text does not keep the margin from being read.
            LoadRun(pStorage, separator, 1);
            LoadRun(pStorage, margin, 1);
        }
    }
    // The owned objects are loaded outside the runs, so they are read even when a run above ended
    // early.
    m_pBckgImageFile = LoadOwnedRef<CFileHandle>(pStorage, "m_pBckgImageFile", this);
    m_pLinkDef = LoadOwnedRef<CLinkDef>(pStorage, "m_pLinkDef", this);
    // The owner is set again after loading, as it is after creating and cloning; a definition
    // absent from the storage is left out.
    if (m_pLinkDef)
        m_pLinkDef->SetOwner(this);
    return true;
}

void CContentAreaDef::DeleteAllChildren()
{
    DropOwned(m_pLinkDef);
    DropOwned(m_pBckgImageFile);
}

bool CContentAreaDef::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    // Clears the pointer without deleting the object, so that the area no longer refers to it.
    // False means the child is neither of the two owned objects.
    if (m_pLinkDef && static_cast<CChild*>(m_pLinkDef) == pChild) {
        m_pLinkDef = nullptr;
        return true;
    }
    if (m_pBckgImageFile && static_cast<CChild*>(m_pBckgImageFile) == pChild) {
        m_pBckgImageFile = nullptr;
        return true;
    }
    return false;
}
