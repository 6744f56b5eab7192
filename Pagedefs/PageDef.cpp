/*
 * Manages the parts of a page: creates and replaces its two bars and content area, lays them out,
 * and stores them with the page's settings. Layout runs from the top bar to the left bar to the
 * content area, because each step uses the rectangles settled before it. The image folder is kept
 * in a file handle created on demand. The part pointers may be null, and the methods here allow
 * for that.
 */
#include "PageDef.h"

#include "BarDef.h"
#include "ContentAreaDef.h"
#include "internal/Owned.h"
#include "internal/PageFolder.h"

#include <NdBase/FileHandle.h>
#include <Vault/Storage.h>

using namespace pagedefs::internal;

namespace {

/// A new part of `pszType` owned by the page in place of the one held.
template <class T> T* ReplacePagePart(CPageDef* pPage, T*& pPart, const char* pszType)
{
    // The old part goes first, so if creation fails the page is left without one. pPart refers to
    // the page's own member, which is therefore updated directly.
    DropOwned(pPart);
    pPart = CreateOwned<T>(pPage->GetPOM(), pszType);
    if (pPart)
        pPart->SetOwner(pPage);
    return pPart;
}

} // namespace

CBarDef* CPageDef::CreateNewTopBarDef()
{
    return ReplacePagePart(this, m_pTopBar, "CBarDef");
}

CBarDef* CPageDef::CreateNewLeftBarDef()
{
    return ReplacePagePart(this, m_pLeftBar, "CBarDef");
}

CContentAreaDef* CPageDef::CreateNewContentAreaDef()
{
    return ReplacePagePart(this, m_pContentArea, "CContentAreaDef");
}

void CPageDef::DeleteTopBarDef()
{
    DropOwned(m_pTopBar);
}

void CPageDef::DeleteLeftBarDef()
{
    DropOwned(m_pLeftBar);
}

void CPageDef::DeleteContentAreaDef()
{
    DropOwned(m_pContentArea);
}

// On a 640 by 480 page with a top bar from 0 to 60 and a left bar 150 wide, the left bar moves to
// (0, 60) and the content area becomes (150, 60, 640, 480).
void CPageDef::AutoPositionChildItems()
{
    if (m_pTopBar) {
        CRect rect = m_pTopBar->GetPositionRect();
        // Stretched before the bar positions its children, so that step already sees the page's
        // width.
        rect.right = rect.left + GetWidth();
        m_pTopBar->SetPositionRect(rect);
        m_pTopBar->AutoPositionChildItems();
    }
    if (m_pLeftBar)
        m_pLeftBar->AutoPositionChildItems();
    if (m_pTopBar && m_pLeftBar) {
        // Read after the bar has positioned its children, so a size changed by that step is used.
        // The move keeps width and height.
        const CRect left = m_pLeftBar->GetPositionRect();
        const int top = m_pTopBar->GetPositionRect().bottom;
        CRect moved(0, top, left.Width(), top + left.Height());
        m_pLeftBar->SetPositionRect(moved);
    }
    if (m_pContentArea) {
        int l = 0;
        int t = m_pTopBar ? m_pTopBar->GetPositionRect().bottom : 0;
        if (m_pLeftBar) {
            // With a left bar the content area starts level with it. If there is no top bar, the
            // left bar was not moved and its own top and right edge count.
            t = m_pLeftBar->GetPositionRect().top;
            l = m_pLeftBar->GetPositionRect().right;
        }
        CRect rect(l, t, GetWidth(), GetHeight());
        m_pContentArea->SetPositionRect(rect);
    }
}

CString CPageDef::GetImageRootFolder()
{
    // Creates the handle with an empty path when there is none yet; if that fails the caller gets
    // an empty string.
    if (!m_pImageFolderPath && !SetHandlePath(m_pImageFolderPath, this, CString()))
        return CString();
    return HandlePath(m_pImageFolderPath);
}

void CPageDef::SetImageRootFolder(CString path)
{
    // Called only for its side effect of creating the handle. If none can be made, the new path is
    // dropped.
    GetImageRootFolder();
    if (m_pImageFolderPath)
        m_pImageFolderPath->SetFilePath(path);
}

// A failure to write the first five values fails the save. The image folder, back button and
// height are written without checking the result.
bool CPageDef::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage->Save("m_iWidth", m_iWidth)
        || !pStorage->Save("m_siteDescriptionMetaData", m_siteDescriptionMetaData)
        || !pStorage->Save("m_siteKeywordsMetaData", m_siteKeywordsMetaData)
        || !pStorage->Save("m_bShowHomeButton", m_bShowHomeButton)
        || !pStorage->Save("m_bShowSiteMapButton", m_bShowSiteMapButton))
        return false;
    (void)pStorage->SaveObjectRef("ImageFolderPath", m_pImageFolderPath, true);
    (void)pStorage->Save("ShowBackButton", m_bShowBackButton);
    (void)pStorage->Save("m_iHeight", m_iHeight);
    // The bars and the content area are written only in a deep save, whereas the image folder
    // reference above is written in both kinds.
    if (bDeep
        && (!pStorage->SaveObjectRef("m_pTopBar", m_pTopBar, true)
            || !pStorage->SaveObjectRef("m_pLeftBar", m_pLeftBar, true)
            || !pStorage->SaveObjectRef("m_pContentArea", m_pContentArea, true)))
        return false;
    return CChild::Save(pStorage, bDeep);
}

bool CPageDef::Load(CStorage* pStorage)
{
    const RunKey run[] = {Key("m_iWidth", m_iWidth),
                          Key("m_siteDescriptionMetaData", m_siteDescriptionMetaData),
                          Key("m_siteKeywordsMetaData", m_siteKeywordsMetaData),
                          Key("m_bShowHomeButton", m_bShowHomeButton),
                          Key("m_bShowSiteMapButton", m_bShowSiteMapButton)};
    LoadRun(pStorage, run, std::size(run));
    m_pImageFolderPath = LoadOwnedRef<CFileHandle>(pStorage, "ImageFolderPath", this);
    // Templates of an older form keep the folder as a string.
    CString oldFolder;
    // Comes after the handle is loaded, so an old string, when present, sets the path on that
    // handle or on a new one.
    if (pStorage->Load("m_imageFolderPath", oldFolder))
        SetImageRootFolder(oldFolder);
    const RunKey back[] = {Key("ShowBackButton", m_bShowBackButton)};
    LoadRun(pStorage, back, 1);
    const RunKey height[] = {Key("m_iHeight", m_iHeight)};
    // Without a stored height the page gets a 4:3 shape from its width, so 800 gives 600. The
    // width must be loaded before this.
    if (!LoadRun(pStorage, height, 1))
        m_iHeight = m_iWidth * 3 / 4;
    m_pTopBar = LoadOwnedRef<CBarDef>(pStorage, "m_pTopBar", this);
    m_pLeftBar = LoadOwnedRef<CBarDef>(pStorage, "m_pLeftBar", this);
    m_pContentArea = LoadOwnedRef<CContentAreaDef>(pStorage, "m_pContentArea", this);
    // One bar cannot be both: both pointers would delete it.
    if (m_pLeftBar == m_pTopBar)
        m_pLeftBar = nullptr;
    return CChild::Load(pStorage);
}

void CPageDef::DeleteAllChildren()
{
    DeleteTopBarDef();
    DeleteLeftBarDef();
    DeleteContentAreaDef();
    DropOwned(m_pImageFolderPath);
}

// Clears the pointer to a part without deleting it, so the page no longer refers to it. Returns
// false for anything the page does not hold.
bool CPageDef::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    if (m_pTopBar && static_cast<CChild*>(m_pTopBar) == pChild) {
        m_pTopBar = nullptr;
        return true;
    }
    if (m_pLeftBar && static_cast<CChild*>(m_pLeftBar) == pChild) {
        m_pLeftBar = nullptr;
        return true;
    }
    if (m_pContentArea && static_cast<CChild*>(m_pContentArea) == pChild) {
        m_pContentArea = nullptr;
        return true;
    }
    if (m_pImageFolderPath && static_cast<CChild*>(m_pImageFolderPath) == pChild) {
        m_pImageFolderPath = nullptr;
        return true;
    }
    return false;
}

void CPageDef::Destroy()
{
    // The page inherits from both CChild and COwner, so both versions are called, the child's
    // first.
    CChild::Destroy();
    COwner::Destroy();
}

namespace pagedefs::internal {

// True means that the owner is a page, not that a folder is set: the folder may still be empty.
// For another owner or null it returns false and leaves the argument unchanged.
bool GetPageImageRootFolder(COwner* pOwner, CString& folder)
{
    auto* pPage = dynamic_cast<CPageDef*>(pOwner);
    if (!pPage)
        return false;
    folder = pPage->GetImageRootFolder();
    return true;
}

} // namespace pagedefs::internal
