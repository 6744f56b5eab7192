// The page template of the presentation export: reading it, rendering its button pictures
// and filling its bars for each page.
#include "app/NdFileHandle.h"
#include "presentation/Px8Bar.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8LevelList.h"
#include "presentation/Px8Page.h"
#include "presentation/Px8SelectTemplatePagesDlg.h"
#include "res/PresentationRes.h"
#include "res/WebRes.h"
#include "web/ImageExport.h"

#include <Facets/TemplateButton.h>
#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <Pagedefs/BarDef.h>
#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/LevelListDef.h>
#include <Pagedefs/LinkDef.h>
#include <Pagedefs/PageDef.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Pagedefs/PageDefinitionGenerator.h>
#include <Pagedefs/PageItemGroupDef.h>
#include <Pagedefs/StringTree.h>
#include <Pagedefs/TextDef.h>
#include <Vault/FileHandler.h>
#include <Vault/StorageManager.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// A missing resource leaves the text empty, because LoadString then changes nothing.
CString Px8TemplateText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The error_code overload answers false for an unreadable path instead of throwing. A folder is
// not a regular file, so its path gives false too, which PrepareButtonImages relies on when the
// button name is empty.
bool Px8TemplateFileExists(const CString& path)
{
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), error);
}

CString Px8TemplateNodeName(CBaseNode* pNode)
{
    // The cast gives null both for a null pointer and for a node of another class; either way the
    // name is empty.
    auto* pMapNode = dynamic_cast<CNode*>(pNode);
    return pMapNode ? pMapNode->GetName() : CString();
}

/// The nodes a bar links to: the node's children, or its parent's when it has none. Nodes
/// left out of the export have no page to show.
std::vector<CBaseNode*> Px8TemplateLinkedNodes(CBaseNode* pNode)
{
    CBaseNode* pOwner = pNode;
    // Children are counted before the export filter is applied. A node whose three children are
    // all left out of the export therefore gives an empty list, not its siblings.
    bool bAny = false;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        bAny = bAny || dynamic_cast<CNode*>(pChild);
    // When the parent's children are taken, the node itself is among them if it is exported. A
    // childless node without a parent yields an empty list.
    if (!bAny && pNode->GetParentNode())
        pOwner = pNode->GetParentNode();
    std::vector<CBaseNode*> nodes;
    for (CBaseNode* pChild : pOwner->GetSubNodes())
        if (dynamic_cast<CNode*>(pChild) && pChild->IncludeInExport())
            nodes.push_back(pChild);
    return nodes;
}

} // namespace

// Replaces the current template with the first page generator in the storage and copies the
// settings which the rest of the export reads from members. A null manager means no template: the
// page size becomes 800 by 600 and the result is still true. False means the storage held no
// usable generator; the old template is gone by then.
bool CPx8Export::LoadTemplateSettings(CStorageManager* pManager)
{
    m_pageSize = {800, 600};
    ForgetTemplate();
    if (!pManager)
        return true;
    CPersistentObjectList generators;
    if (!pManager->GetObjectsByType("CPageDefinitionGenerator", generators) || generators.empty())
        return false;
    auto* pLoaded = dynamic_cast<CPersistentObject*>(generators.front());
    // The clone is made in m_modelTable because the loaded object sits in the caller's table,
    // which LoadTemplateFile clears soon after this call. Keeping the loaded pointer would leave
    // it dangling.
    CPersistentObject* pClone = pLoaded ? pLoaded->CloneObject(&m_modelTable) : nullptr;
    m_pTemplateGenerator = dynamic_cast<CPageDefinitionGenerator*>(pClone);
    if (!m_pTemplateGenerator) {
        // A clone of another class is not held by the member, so ForgetTemplate could not delete
        // it later; it has to go here.
        if (pClone)
            pClone->Delete();
        return false;
    }
    if (CPageDef* pPage = m_pTemplateGenerator->GetPage()) {
        m_pageSize = {pPage->GetWidth(), pPage->GetHeight()};
        m_siteKeywords = pPage->GetSiteKeywordsMetaData();
        m_siteDescription = pPage->GetSiteDescriptionMetaData();
    }
    if (CContentAreaDef* pArea = m_pTemplateGenerator->GetContentArea()) {
        m_templateButtonFile = pArea->GetBtnFile();
        // The three flags are the template's settings inverted: what is not placed on a button is
        // included as a hyperlink.
        m_bIncludeBranchRelationAsHyperlink = !pArea->GetPlaceBranchConnectionsOnButtons();
        m_bIncludeSoundsAsHyperlink = !pArea->GetPlaceSoundOnButtons();
        m_bIncludeTextDocumentsAsHyperlink = !pArea->GetPlaceTextDocumentsOnButtons();
        if (CLinkDef* pLink = pArea->GetLinkDefinitionObject()) {
            m_hyperlinkFontFace = pLink->GetFontFace();
            m_nHyperlinkFontSize = pLink->GetFontSize();
            // The weight is reduced to a switch: 400, the normal weight, gives 0 and 700 gives 1.
            m_bHyperlinkBold = pLink->GetFontWeight() > 400 ? 1 : 0;
            m_bHyperlinkItalic = pLink->GetFontItalic() != 0;
            m_bHyperlinkUnderline = pLink->GetFontUnderline();
            m_linkColor = pLink->GetTextColor();
            m_pressedLinkColor = pLink->GetPressedTextColor();
            m_hoverLinkColor = pLink->GetHoveredTextColor();
        }
    }
    return true;
}

bool CPx8Export::LoadTemplateFile(const CString& path)
{
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    CStorageManager* pManager = nullptr;
    CFileHandler handler;
    const int nLoaded = handler.LoadFile(path, &table, pManager, false, false);
    std::unique_ptr<CStorageManager> pOwned(pManager);
    if (nLoaded != -1 && pOwned)
        LoadTemplateSettings(pOwned.get());
    // The storage manager goes before the table it was loaded with is cleared. A generator taken
    // from it survives both, being a clone in m_modelTable.
    pOwned.reset();
    table.Clear();
    // Either kind of slash may end the folder, so the later one counts. In C:/maps/a.tpl the last
    // slash is at index 7, and the first eight characters, C:/maps/, become the image root with
    // its separator.
    const int nSlash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (m_pTemplateGenerator && nSlash >= 1)
        m_pTemplateGenerator->SetImageRootFolder(path.Left(nSlash + 1));
    return m_pTemplateGenerator != nullptr;
}

// Renders the template button in its three states as JPEG files in the export folder. The file
// members are emptied first and filled when a picture has really been saved, so an empty name
// after a true result means that this state has no picture. False means that no button could be
// loaded.
bool CPx8Export::PrepareButtonImages()
{
    m_buttonNormalFile.Empty();
    m_buttonHoverFile.Empty();
    m_buttonPressedFile.Empty();
    CString file = m_templateButtonFile;
    // The search goes from the template's own path to the same name below the ButtonPath option,
    // then to the default button there. An empty template name makes the second try the folder
    // itself, which is no regular file, so the default is taken. The default is not tested here;
    // LoadButton decides.
    if (!Px8TemplateFileExists(file)) {
        CWinApp* pApp = AfxGetApp();
        CString folder = pApp ? pApp->GetProfileString("Options", "ButtonPath", "") : CString();
        folder.TrimRight("\\/");
        folder += '/';
        file = folder + file;
        if (!Px8TemplateFileExists(file))
            file = folder
                   + (pApp ? pApp->GetProfileString("Options", "DefTemplateGeneratorBtnFile", "")
                           : CString());
    }
    if (!m_pTemplateButton)
        m_pTemplateButton = std::make_unique<CTemplateButton>();
    if (!m_pTemplateButton->LoadButton(file)) {
        m_pTemplateButton.reset();
        return false;
    }
    CLSID jpeg;
    const bool bEncoder = GetEncoderClsid(u"image/jpeg", &jpeg) >= 0;
    // The table pairs a render method with the member that receives its file name, so a further
    // state takes one more row and no new code in the loop.
    struct
    {
        Gdiplus::Bitmap* (CTemplateButton::*render)(CString, bool);
        const char* name;
        CString CPx8Export::*file;
    } const states[] = {
        {&CTemplateButton::GetImageNormal, "button_normal.jpg", &CPx8Export::m_buttonNormalFile},
        {&CTemplateButton::GetImageHover, "button_hover.jpg", &CPx8Export::m_buttonHoverFile},
        {&CTemplateButton::GetImageActivate, "button_active.jpg", &CPx8Export::m_buttonPressedFile},
    };
    for (const auto& state : states) {
        std::unique_ptr<Gdiplus::Bitmap> pImage(
            (m_pTemplateButton.get()->*state.render)("TestingTesting", false));
        // Without a JPEG encoder the pictures are skipped, yet the loaded button stays available
        // in m_pTemplateButton.
        if (!pImage || !bEncoder)
            continue;
        // The parts are joined without a separator, so m_exportFolder has to end in one.
        const CString path = m_exportFolder + state.name;
        if (pImage->Save(CStringW(path).GetString(), &jpeg, nullptr) == Gdiplus::Ok)
            this->*state.file = path;
    }
    return true;
}

// Fills the bars of the shared page model for one node, positions them, writes them to the page
// and then deletes the created items, so that the next page does not inherit this node's links.
// The bars are positioned before the end because the content origin is read from their rectangles.
void CPx8Export::LayoutTemplatePage(CPage* pPage, CBaseNode* pNode)
{
    if (!m_pTemplateGenerator || !pPage || !pNode)
        return;
    CBaseNode* pMain = pNode->GetNode(1);
    CPageDef* pDefinition = m_pTemplateGenerator->GetPage();
    if (!pDefinition)
        return;
    auto* pTop = dynamic_cast<CPx8Bar*>(m_pTemplateGenerator->GetTopBar());
    auto* pLeft = dynamic_cast<CPx8Bar*>(m_pTemplateGenerator->GetLeftBar());
    const CString name = Px8TemplateNodeName(pNode);
    const GUID mainId = pMain ? pMain->GetObjectId() : GUID{};
    const auto addLinks = [](CPageItemGroupDef* pGroup, const std::vector<CBaseNode*>& nodes) {
        for (CBaseNode* pLinked : nodes)
            pGroup->CreateNewChildItem(pLinked->GetObjectId(), Px8TemplateNodeName(pLinked));
    };

    if (pTop && pMain) {
        pTop->SetFixedHeight(true);
        auto* pTitle = dynamic_cast<CTextDef*>(pTop->GetChildItem(0));
        if (pTitle && !pTitle->GetTextIsFixed())
            pTitle->SetText(name, 0);
        if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pTop->GetChildItem(1))) {
            // Home is left off the main node's own page, where it would link to itself.
            if (pDefinition->GetShowHomeButton() && pTop->GetBarCanHaveHomeLink() && pNode != pMain)
                pGroup->CreateNewChildItem(mainId, Px8TemplateText(IDS_PX8_HOME));
            if (pTop->GetBarCanHaveRegularLinks()) {
                // With a left bar the links are divided: the top bar shows the main node's
                // exported branches whatever the page, and the left bar shows the node's own
                // surroundings. Without one, the top bar has to carry the node's links and the
                // back button too.
                if (pLeft) {
                    std::vector<CBaseNode*> branches;
                    for (CBaseNode* pChild : pMain->GetSubNodes())
                        if (dynamic_cast<CNode*>(pChild) && pChild->IncludeInExport())
                            branches.push_back(pChild);
                    addLinks(pGroup, branches);
                } else {
                    addLinks(pGroup, Px8TemplateLinkedNodes(pNode));
                    if (pDefinition->GetShowBackButton())
                        pGroup->CreateNewChildItem(m_backPageKey, Px8TemplateText(IDS_PX8_BACK));
                }
            }
            pGroup->AutoPositionChildItems();
        }
    }

    if (pLeft) {
        pLeft->SetFixedHeight(false);
        CPageItemDef* pFirst = pLeft->GetChildItem(0);
        // On the main page a top bar with regular links already lists the main branches, and the
        // left bar would repeat them. The flag is false in just that case.
        const bool bOwnLinks = pNode != pMain || !pTop || !pTop->GetBarCanHaveRegularLinks();
        if (auto* pText = dynamic_cast<CTextDef*>(pFirst)) {
            if (!pText->GetTextIsFixed())
                pText->SetText(name, 0);
            pText->AutoPositionChildItems();
        } else if (auto* pList = dynamic_cast<CPx8LevelList*>(pFirst)) {
            CStringTree tree;
            if (bOwnLinks) {
                if (pLeft->GetBarCanHaveHomeLink())
                    tree.AddChild(Px8TemplateText(IDS_WEB_HOME), mainId);
                // The levels are built in a tree of their own and their top entries are appended,
                // which puts them beside Home and not below it.
                CStringTree levels;
                BuildLevelListStyleStringTree(pNode, levels);
                for (const CStringTree& entry : levels.m_children)
                    tree.m_children.push_back(entry);
            }
            if (pDefinition->GetShowBackButton())
                tree.AddChild(Px8TemplateText(IDS_PX8_BACK), m_backPageKey);
            pList->SetTreeStrings(tree);
            pList->AutoPositionChildItems();
        } else if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pFirst)) {
            if (bOwnLinks) {
                if (pDefinition->GetShowHomeButton() && pLeft->GetBarCanHaveHomeLink()
                    && pNode != pMain)
                    pGroup->CreateNewChildItem(mainId, Px8TemplateText(IDS_PX8_HOME));
                addLinks(pGroup, Px8TemplateLinkedNodes(pNode));
            }
            if (pDefinition->GetShowBackButton())
                pGroup->CreateNewChildItem(m_backPageKey, Px8TemplateText(IDS_PX8_BACK));
            pGroup->AutoPositionChildItems();
        }
    }

    auto* pModelPage = dynamic_cast<CPx8Page*>(pDefinition);
    if (!pModelPage)
        return;
    pModelPage->AutoPositionChildItems();
    pModelPage->ExportToPage(pPage, this, m_lastObjectName);
    // The content starts right of the left bar and below the top bar, margins and link line. With
    // a left bar 150 wide, a top bar 60 high, a margin of 10, a locator offset of 5 and a link
    // font of 12, the origin is x = 150 and y = 60 + 10 + 5 + 12 + 14 = 101.
    m_origin.x = pLeft ? pLeft->GetPositionRect().Width() : 0;
    m_origin.y = pTop ? pTop->GetPositionRect().Height() : 0;
    if (CContentAreaDef* pArea = m_pTemplateGenerator->GetContentArea()) {
        m_origin.y += pArea->GetContentTopMargin() + pArea->GetWhereAmILocatorOffsetY();
        if (CLinkDef* pLink = pArea->GetLinkDefinitionObject())
            m_origin.y += pLink->GetFontSize() + 14;
    }
    pModelPage->DeleteCreatedItems();
}

CString CPx8Export::TemplateFilePath(const CString& folder, const CString& path)
{
    const bool bDrive = path.GetLength() >= 2 && path[1] == ':';
    const bool bRooted = !path.IsEmpty() && (path[0] == '/' || path[0] == '\\');
    return bDrive || bRooted ? path : folder + path;
}

// Setting the member to null is what tells LayoutTemplatePage and the button switches that there
// is no template. With none loaded, the call just clears the table.
void CPx8Export::ForgetTemplate()
{
    if (m_pTemplateGenerator)
        if (auto* pObject = dynamic_cast<CPersistentObject*>(m_pTemplateGenerator))
            pObject->Delete();
    m_pTemplateGenerator = nullptr;
    m_modelTable.Clear();
}

// Without a template, or a page in it, the answer is false.
bool CPx8Export::GetShowHomeButton() const
{
    CPageDef* pPage = m_pTemplateGenerator ? m_pTemplateGenerator->GetPage() : nullptr;
    return pPage && pPage->GetShowHomeButton();
}

bool CPx8Export::GetShowBackButton() const
{
    CPageDef* pPage = m_pTemplateGenerator ? m_pTemplateGenerator->GetPage() : nullptr;
    return pPage && pPage->GetShowBackButton();
}

// Changes the loaded model in memory, where LayoutTemplatePage reads it for the next page. Without
// a template the call does nothing, and a newly loaded template brings its own value, so set this
// after loading.
void CPx8Export::SetShowHomeButton(bool bShow)
{
    if (CPageDef* pPage = m_pTemplateGenerator ? m_pTemplateGenerator->GetPage() : nullptr)
        pPage->SetShowHomeButton(bShow ? 1 : 0);
}

// Works on the loaded model like SetShowHomeButton, with the same need to load the template first.
void CPx8Export::SetShowBackButton(bool bShow)
{
    if (CPageDef* pPage = m_pTemplateGenerator ? m_pTemplateGenerator->GetPage() : nullptr)
        pPage->SetShowBackButton(bShow ? 1 : 0);
}

// The dialog starts at the export root, and the caller gets DoModal's code unchanged.
int CPx8Export::SelectTemplatePages(CWnd* pParent)
{
    CPx8SelectTemplatePagesDlg dialog(pParent);
    dialog.SetStartNode(GetExportRoot());
    return static_cast<int>(dialog.DoModal());
}
