/*
 * Runs a whole export and writes the site's pages. Execute passes the stored settings to DoExport,
 * which names every page first, then writes the site map or time-line index, then the node pages,
 * and finally copies the files registered along the way. Each node page and the site-map page
 * comes from BuildPageHtml, which fills one shared page model with that node's titles and links,
 * asks it for the HTML and has the generated items cleared. Names, the site-map id and the picture
 * size are members that later steps read, so the order of the steps matters. Cancel travels as an
 * exception out of Tic and ends in DoExport's catch.
 */
#include "res/WebRes.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlPage.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <Pagedefs/BarDef.h>
#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/LevelListDef.h>
#include <Pagedefs/PageDef.h>
#include <Pagedefs/PageDefinitionGenerator.h>
#include <Pagedefs/PageItemGroupDef.h>
#include <Pagedefs/StringTree.h>
#include <Pagedefs/TextDef.h>
#include <Pagedefs/TreeListDef.h>
#include <Tools/FileNames.h>
#include <Vault/POM.h>

#include <afxwin.h>
#include <mmsystem.h>
#include <objbase.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

// The export run and the pages it writes; kept apart from the settings and file names so
// the page writers, which ask the export for those, do not depend on the run.

namespace {

/// A node's name as a link label.
CString HtmlExportLinkLabel(CNode* pNode)
{
    // A line break becomes one space whichever form it has: "A\r\nB" and "A\nB" both give "A B".
    CString name = pNode->GetName();
    name.Replace("\n", " ");
    name.Remove('\r');
    return name;
}

/// Runs `f` when it goes out of scope, on a return or an exception alike.
template <class F> struct HtmlExportRunOnExit
{
    // Called from a destructor, so it must not throw: an exception leaving it would end the
    // program. Copying the holder would run it once per copy.
    F f;
    ~HtmlExportRunOnExit() { f(); }
};

// An id without a string resource gives an empty text.
CString HtmlExportString(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

} // namespace

// Expects bare "\n" line ends; a "\r\n" already in the HTML would come out as "\r\r\n". The target
// folder must exist, because a stream that failed to open also fails the write and throws, which
// ends the export with -1.
void CHtmlExport::WritePageFile(const CString& path, const CString& html)
{
    CString text = html;
    text.Replace("\n", "\r\n");
    // Binary mode keeps the runtime from expanding the line ends a second time.
    std::ofstream file(path.GetString(), std::ios::binary | std::ios::trunc);
    file.write(text.GetString(), text.GetLength());
    if (!file)
        throw std::runtime_error("page not written");
}

// Returns what DoExport returns: 0 when finished, -1 when failed or cancelled.
int CHtmlExport::Execute()
{
    std::srand(::timeGetTime());
    return DoExport(m_htmlExportPath, m_pRootNode, m_bPreview);
}

// Adds the direct children only, in the node's own order. Subnodes that are not a CNode, or are
// left out of the export, get no link. A null node or group adds nothing.
void CHtmlExport::AddChildNodeLinks(CBaseNode* pNode, CPageItemGroupDef* pGroup)
{
    if (!pNode || !pGroup)
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        auto* pChild = dynamic_cast<CNode*>(pSub);
        if (pChild && pChild->IncludeInExport())
            pGroup->CreateNewChildItem(pChild->GetObjectId(), HtmlExportLinkLabel(pChild));
    }
}

// Returns an empty string without a node, without a page definition, or when the page is not a
// CHtmlPage. With `bSiteMap` the same model is used, but titles come from the string resources and
// the page is told the picture's size.
CString CHtmlExport::BuildPageHtml(CBaseNode* pNode, bool bSiteMap)
{
    if (!pNode || !m_pPageRoot)
        return CString();
    // Home links and the locator path lead to this node; where the lookup finds none, the node
    // stands in for itself.
    CBaseNode* pMain = pNode->GetNode(1);
    if (!pMain)
        pMain = pNode;

    CContentAreaDef* pArea = m_pPageRoot->GetContentArea();
    if (pArea) {
        std::vector<WHERE_AM_I_LOCATOR_LINK>* pLocator = pArea->GetWhereAmILocatorLinks();
        // The list belongs to the content area and outlives the page, so the last page's steps
        // must go first.
        pLocator->clear();
        for (CBaseNode* pStep = pNode; pStep; pStep = pStep->GetParentNode()) {
            // Walking upwards and inserting at the front gives the path from the top down: for C
            // below B below A the list grows as C, then B C, then A B C.
            pLocator->insert(pLocator->begin(), WHERE_AM_I_LOCATOR_LINK{GetOneLineNodeName(pStep),
                                                                        pStep->GetObjectId()});
            if (pStep == pMain)
                break;
        }
        // The area stores the choice for buttons while the export keeps the one for text, hence
        // the negation. These are set before GetHtml is given the export.
        m_bPlaceTextDocOnText = !pArea->GetPlaceTextDocumentsOnButtons();
        m_bPlaceSoundOnText = !pArea->GetPlaceSoundOnButtons();
        m_bPlaceBranchOnText = !pArea->GetPlaceBranchConnectionsOnButtons();
        m_defaultButton = pArea->GetBtnFile();
    }

    CPageDef* pPage = m_pPageRoot->GetPage();
    CBarDef* pTop = m_pPageRoot->GetTopBar();
    CBarDef* pLeft = m_pPageRoot->GetLeftBar();
    const auto titleOf = [](CBarDef* pBar) {
        return pBar ? dynamic_cast<CTextDef*>(pBar->GetChildItem(0)) : nullptr;
    };
    // A text item in first place is the bar's title and pushes the content to index 1; without a
    // title the content is at index 0.
    const auto contentOf = [&](CBarDef* pBar) {
        return pBar ? pBar->GetChildItem(titleOf(pBar) ? 1 : 0) : nullptr;
    };
    auto* pTopGroup = dynamic_cast<CPageItemGroupDef*>(contentOf(pTop));
    // This and the next two casts look at the same item of the left bar; its class decides which
    // way of listing links is used below.
    auto* pLeftGroup = dynamic_cast<CPageItemGroupDef*>(contentOf(pLeft));
    auto* pTreeList = dynamic_cast<CTreeListDef*>(contentOf(pLeft));
    auto* pLevelList = dynamic_cast<CLevelListDef*>(contentOf(pLeft));

    const bool bTimeline = m_bTimelineMode;
    for (CBarDef* pBar : {pTop, pLeft}) {
        CTextDef* pTitle = titleOf(pBar);
        if (!pTitle || pTitle->GetTextIsFixed())
            continue;
        pTitle->SetText(bSiteMap ? HtmlExportString(bTimeline ? IDS_WEB_TIMELINE : IDS_WEB_SITE_MAP)
                                 : GetOneLineNodeName(pNode),
                        0);
    }

    // Collects the entries for a tree or level list in the left bar. Home and site map go in
    // first, so they stand above the node entries fillLeft adds.
    CStringTree tree;
    if (m_bIncludeHome) {
        const CString home = HtmlExportString(IDS_WEB_HOME);
        if (pTop && pTop->GetBarCanHaveHomeLink() && pTopGroup)
            pTopGroup->CreateNewChildItem(pMain->GetObjectId(), home);
        // Both bars may carry a home link. A tree list gets no separate one here, as its tree is
        // built from pMain anyway.
        if (pLeft && pLeft->GetBarCanHaveHomeLink()) {
            if (pLeftGroup)
                pLeftGroup->CreateNewChildItem(pMain->GetObjectId(), home);
            else if (pLevelList)
                tree.AddChild(home, pMain->GetObjectId());
        }
    }
    // Site-map links lead somewhere only when the run wrote a site map.
    if (m_bSiteMapAllowed && m_bIncludeSiteMap && !IsEqualGUID(m_siteMapId, GUID{})) {
        const CString label = HtmlExportString(bTimeline ? IDS_WEB_TIMELINE : IDS_WEB_SITE_MAP);
        // Unlike the home link, this goes into one bar only: the left bar is tried when the top
        // one cannot take it.
        if (pTop && pTop->GetBarCanHaveSiteMapLink() && pTopGroup)
            pTopGroup->CreateNewChildItem(m_siteMapId, label);
        else if (pLeft && pLeft->GetBarCanHaveSiteMapLink()) {
            if (pLeftGroup)
                pLeftGroup->CreateNewChildItem(m_siteMapId, label);
            else if (pLevelList || pTreeList)
                tree.AddChild(label, m_siteMapId);
        }
    }

    if (pPage) {
        // `bGroupToo` false keeps node links out of a left group, which is still positioned for
        // its home and site-map links. Tree and level lists ignore the flag.
        const auto fillLeft = [&](bool bGroupToo) {
            if (!pLeft)
                return;
            if (pLeftGroup) {
                // A node without subnodes lists its parent's children instead, so a leaf page
                // still offers its siblings.
                if (bGroupToo && pLeft->GetBarCanHaveRegularLinks())
                    AddChildNodeLinks(pNode->GetSubNodes().empty() && pNode->GetParentNode()
                                          ? pNode->GetParentNode()
                                          : pNode,
                                      pLeftGroup);
                pLeft->AutoPositionChildItems();
            } else if (pTreeList && pLeft->GetBarCanHaveRegularLinks()) {
                CStringTree* pEntry = tree.AddChild(CString());
                BuildStringTree(pMain, *pEntry, -1);
                pTreeList->SetTreeStrings(tree);
                pTreeList->AutoPositionChildItems();
            } else if (pLevelList) {
                // Built apart and then appended, which leaves the entries already in `tree` in
                // front.
                CStringTree levels;
                if (pLeft->GetBarCanHaveRegularLinks())
                    BuildLevelListStyleStringTree(pNode, levels);
                for (const CStringTree& entry : levels.m_children)
                    tree.m_children.push_back(entry);
                pLevelList->SetTreeStrings(tree);
                pLevelList->AutoPositionChildItems();
            }
        };
        if (pTop && pLeft) {
            if (pTopGroup && pTop->GetBarCanHaveRegularLinks()) {
                AddChildNodeLinks(pMain, pTopGroup);
                pTop->AutoPositionChildItems();
            }
            // The top bar lists the children of pMain. On pMain's own page a left group would
            // repeat them, so it gets none there.
            fillLeft(pNode != pMain);
        } else if (pLeft) {
            fillLeft(true);
        } else if (pTop && pTopGroup) {
            if (pTop->GetBarCanHaveRegularLinks())
                AddChildNodeLinks(pNode, pTopGroup);
            // Positioned even without regular links, since a home or site-map link may have been
            // added.
            pTop->AutoPositionChildItems();
        }
    }

    auto* pHtmlPage = dynamic_cast<CHtmlPage*>(pPage);
    if (!pHtmlPage)
        return CString();
    auto* pContainer =
        dynamic_cast<CHtmlExportPageContainer*>(pNode->GetContainer("CHtmlExportPageContainer"));
    // Null for a node without a stored layout.
    SetPageContainer(pContainer);
    // A Cancel seen while the page is made (its buttons drawn) leaves the page model as a
    // finished page does.
    const auto clear = [this, pHtmlPage] {
        pHtmlPage->ClearGeneratedItems();
        SetPageContainer(nullptr);
    };
    const HtmlExportRunOnExit<decltype(clear)> onExit{clear};
    if (pContainer) {
        // Must precede GetHtml: objects that have no cell yet are given one here.
        pContainer->AutoPlaceObjects(this, m_nDefaultPlacement);
        pContainer->SetNodeId(pNode->GetObjectId());
    }
    pHtmlPage->AutoPositionChildItems();
    // The size is set by RenderMapImage, so the map picture has to be drawn before the site-map
    // page is built; it is 0 by 0 until then.
    pHtmlPage->SetSiteMap(bSiteMap, m_siteMapSize.cx, m_siteMapSize.cy);
    pHtmlPage->SetTitle(bSiteMap ? HtmlExportString(IDS_WEB_SITE_MAP_TITLE)
                                 : GetOneLineNodeName(pNode));
    // The returned string is complete before onExit clears the model it was made from.
    return pHtmlPage->GetHtml(this);
}

// Returns 0, or -1 for any exception, Cancel included. On success m_startPage holds the page to
// open.
int CHtmlExport::DoExport(CString folder, CBaseNode* pRoot, bool bPreview)
{
    // The work folder's pictures are copied into the site by the end; a finished, failed or
    // cancelled export leaves none behind.
    struct HtmlExportRunWorkFolderSweep
    {
        // Declared outside the try block, so it runs after the catch as well. Only the folder's
        // contents go, not the folder. A failed removal does not stop the sweep, because the
        // increment sets the error code anew.
        ~HtmlExportRunWorkFolderSweep()
        {
            std::error_code ignored;
            for (std::filesystem::directory_iterator it(GetWorkFolder().GetString(), ignored), end;
                 !ignored && it != end; it.increment(ignored))
                std::filesystem::remove_all(it->path(), ignored);
        }
    } sweep;
    try {
        CNdBaseDocument* pDocument = pRoot ? pRoot->GetNdBaseDocument() : nullptr;
        m_bTimelineMode = m_bSiteMapAllowed && GetTimeLineDocumentNode(pDocument) != nullptr;
        if (m_pPageRoot)
            m_bIncludeTVLogo = m_pPageRoot->GetIncludeTVLogo() != 0;
        std::error_code ignored;
        std::filesystem::create_directories(GetWorkFolder().GetString(), ignored);
        CString cookie = "nd_cookie_";
        for (int i = 0; i < 6; ++i)
            cookie += GetRandomCharacter();
        m_cookieName = ReplaceInvalidCharacters(cookie);
        // File names are appended directly later on: "C:\out" becomes "C:\out/", and a page then
        // "C:\out/a.htm".
        if (folder.IsEmpty() || (folder.Right(1) != "/" && folder.Right(1) != "\\"))
            folder += "/";
        // Has to come before the first file is written, as the index or site map already lands in
        // this folder during set-up.
        CleanExportFolder(folder, "spd");
        m_imageOptimizer.Clear();
        m_imageOptimizer.SetOutputFolder(folder);
        m_bPreview = bPreview;
        SetProgressDescription(HtmlExportString(IDS_WEB_INITIALIZING));
        SetCurrentProgressTic(0);

        ResetNames();
        m_pRootNode = pRoot;
        m_pageNames.clear();
        // BuildPageHtml takes a non-zero id as proof that a site map exists; one left from an
        // earlier run would yield links to a page this run may not write.
        m_siteMapId = GUID{};
        m_siteMapSize = CSize(0, 0);
        m_startPage.Empty();
        // Names come before any page, since links and the areas of the image map are looked up in
        // m_pageNames.
        if (pRoot)
            BuildPageNames(pRoot, bPreview, true, m_bTimelineMode);
        // The set-up's pieces are long on a large map: Cancel is seen between them.
        Tic(0);
        CWinApp* pApp = AfxGetApp();
        // The setting must end with a separator, because the file names are joined to it as they
        // are.
        const CString resources =
            pApp ? pApp->GetProfileString("Options\\Html", "ResourceHtmlPath", "") : CString();
        AddExportFile(kExportRoot, resources + "obj_embed_functions.js", false, -1, -1, false,
                      false, false);
        AddExportFile(kFileFolder, resources + "img/blank.png", false, -1, -1, false, false, false);
        // A time line gets its index whether or not a site map is asked for; a preview gets
        // neither, and its id stays zero.
        if (!bPreview && ((m_bSiteMapAllowed && m_bIncludeSiteMap) || m_bTimelineMode)) {
            ::CoCreateGuid(&m_siteMapId);
            std::filesystem::create_directories(folder.GetString(), ignored);
            if (m_bTimelineMode) {
                const CString name = MakeUniqueFileName("index.htm", false, 50);
                m_pageNames[m_siteMapId] = name;
                WriteTimelineIndexPage(folder + name);
                Tic(0);
            } else {
                const CString name = MakeUniqueFileName("sitemap.htm", false, 50);
                m_pageNames[m_siteMapId] = name;
                // Two files make up the site map: this one holds the picture with its areas, the
                // one named in m_pageNames is the regular page around it.
                WriteSiteMapImagePage(folder + "_sitemap.htm");
                Tic(0);
                WritePageFile(folder + name, BuildPageHtml(pRoot, true));
                Tic(0);
            }
        }

        SetMaxProgressTic(static_cast<int>(m_pageNames.size()));
        SetProgressDescription(HtmlExportString(IDS_WEB_EXPORTING_PAGES));
        SetCurrentProgressTic(0);
        // A new export folder is made before its first page.
        std::filesystem::create_directories(folder.GetString(), ignored);
        CPOM* pTable = pRoot ? pRoot->GetPOM() : nullptr;
        // A copy: writing a page may not add names, but the map must not move under the walk.
        const PageNames pages = m_pageNames;
        for (const auto& [id, name] : pages) {
            // Already written during set-up, and its id belongs to no node.
            if (IsEqualGUID(id, m_siteMapId))
                continue;
            auto* pNode = pTable ? dynamic_cast<CBaseNode*>(pTable->GetObjectA(id)) : nullptr;
            WritePageFile(folder + name, BuildPageHtml(pNode, false));
            Tic(1);
            // A preview consists of the first page in the map's order.
            if (bPreview)
                break;
        }

        SetMaxProgressTic(static_cast<int>(m_exportFiles.size()));
        SetProgressDescription(HtmlExportString(IDS_WEB_EXPORTING_OBJECTS));
        SetCurrentProgressTic(0);
        for (const char* pszSub : {"", "img", "ndfiles"})
            std::filesystem::create_directories((folder + pszSub).GetString(), ignored);
        for (CFolderHandle* pFolder : m_additionalFolders) {
            if (!pFolder)
                continue;
            CString source = pFolder->GetFolderPath();
            // With a trailing separator filename() would be empty and the contents would land in
            // the export folder itself; "C:\data\docs\" trimmed gives the subfolder "docs".
            source.TrimRight(" \\/");
            const std::filesystem::path from(source.GetString());
            std::filesystem::copy(from, std::filesystem::path(folder.GetString()) / from.filename(),
                                  std::filesystem::copy_options::recursive
                                      | std::filesystem::copy_options::overwrite_existing,
                                  ignored);
        }
        // Errors are ignored file by file, so a missing source costs only that file and not the
        // export.
        for (const auto& [source, target] : m_exportFiles) {
            const std::filesystem::path to((folder + target).GetString());
            std::filesystem::create_directories(to.parent_path(), ignored);
            std::filesystem::copy_file(source.GetString(), to,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
            // A copy can inherit the source's read-only state, which would block the new time
            // stamp below and the overwriting by a later run.
            std::filesystem::permissions(
                to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::add, ignored);
            std::filesystem::last_write_time(to, std::filesystem::file_time_type::clock::now(),
                                             ignored);
            Tic(1);
        }
        if (m_bUseImageOptimizer) {
            SetCurrentProgressTic(0);
            SetMaxProgressTic(m_imageOptimizer.GetCount());
            SetProgressDescription(HtmlExportString(IDS_WEB_OPTIMIZING_IMAGES));
            // One image per step, with a Tic after each, so Cancel is seen between images.
            m_imageOptimizer.BeginProcessing();
            while (m_imageOptimizer.ProcessNext())
                Tic(1);
        }
        // A full time-line export opens at its index, any other at the root's page. Without a
        // matching name the start page is just the folder.
        const auto start = m_bTimelineMode && !bPreview ? m_pageNames.find(m_siteMapId)
                           : pRoot                      ? m_pageNames.find(pRoot->GetObjectId())
                                                        : m_pageNames.end();
        m_startPage = folder + (start != m_pageNames.end() ? start->second : CString());
        return 0;
    } catch (...) {
        // Pages already written stay in the export folder; once the names were reset, m_startPage
        // is left empty.
        return -1;
    }
}
