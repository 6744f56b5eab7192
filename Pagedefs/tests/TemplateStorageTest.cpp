/*
 * Saves whole templates, reads them back, clones and deletes them, and checks that content, ids,
 * ownership and key order hold. Two templates are compared by turning both into text with
 * DescribeTemplate, which leaves out object ids, so an original and its clone can be equal. The
 * text comes from TemplateWriter, which walks from the root over the page to its bars and content
 * area and then down through their children. CRichFactory provides subclasses under the plain
 * class names, to show that the reading table's factory decides which classes are created. Tests
 * of the stored form look at the XML text instead.
 */
#include "PagedefsTestSupport.h"

#include <Vault/FileHandler.h>
#include <Vault/GuidText.h>
#include <Vault/XMLStorageManager.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pagedefs_test::PagedefsFixture;

// The program's own classes, standing in for the export's or the designer's richer ones.
class CRichPageDef : public CPageDef
{
};
class CRichBarDef : public CBarDef
{
};
class CRichLinkDef : public CLinkDef
{
};

class CRichFactory : public CFactory
{
public:
    // The rich classes are registered first under the plain names, and the shared registration
    // follows for the remaining kinds. The tests find rich objects afterwards, so a name that is
    // already taken keeps its first class, and this order has to stay.
    CRichFactory()
    {
        RegisterFactoryClass<CRichPageDef>("CPageDef");
        RegisterFactoryClass<CRichBarDef>("CBarDef");
        RegisterFactoryClass<CRichLinkDef>("CLinkDef");
        RegisterPageDefinitionClasses<CFileHandle>(*this);
    }
};

/// A template as text, with everything but object ids: equal texts are equal templates.
class TemplateWriter
{
public:
    // Text is added to m_out and not cleared, so one writer serves one description;
    // DescribeTemplate makes a new writer for each call. A root without a page gives just the
    // first line.
    std::string Describe(CPageDefinitionGenerator* pRoot)
    {
        m_out << "root logo=" << pRoot->GetIncludeTVLogo() << "\n";
        CPageDef* pPage = pRoot->GetPage();
        if (!pPage)
            return m_out.str();
        m_out << "page " << pPage->GetWidth() << "x" << pPage->GetHeight() << " '"
              << pPage->GetSiteDescriptionMetaData().GetString() << "' '"
              << pPage->GetSiteKeywordsMetaData().GetString() << "' img='"
              << pPage->GetImageRootFolder().GetString() << "' buttons "
              << pPage->GetShowHomeButton() << pPage->GetShowSiteMapButton()
              << pPage->GetShowBackButton() << "\n";
        // The parts may be null, as Item then writes nothing, and the fixed order makes a bar in
        // the wrong place show up as a difference.
        Item(pPage->GetTopBar(), 1);
        Item(pPage->GetLeftBar(), 1);
        Item(pPage->GetContentArea(), 1);
        return m_out.str();
    }

private:
    // Writes one item and then, one depth further in, the items below it. The checks are separate
    // ifs and not a chain, because an object that passes several casts must have the values of
    // each kind written, or a difference in them would go unnoticed.
    void Item(CPageItemDef* pItem, int depth)
    {
        if (!pItem)
            return;
        const CRect rect = pItem->GetPositionRect();
        // Two blanks per depth keep parent and child apart, so moving an item to another level
        // changes the text.
        m_out << std::string(depth * 2, ' ') << pItem->GetType().GetString() << " (" << rect.left
              << "," << rect.top << "," << rect.right << "," << rect.bottom << ") v"
              << pItem->GetIsVisible();
        if (auto* pText = dynamic_cast<CTextDef*>(pItem))
            m_out << " '" << pText->GetText().GetString() << "' "
                  << pText->GetFontFace().GetString() << " " << pText->GetFontSize() << "/"
                  << pText->GetFontWeight() << "/" << pText->GetFontItalic()
                  << pText->GetFontUnderline() << " c" << pText->GetTextColor() << " a"
                  << pText->GetTextAlignment();
        if (auto* pLink = dynamic_cast<CLinkDef*>(pItem))
            m_out << " p" << pLink->GetPressedTextColor() << " h" << pLink->GetHoveredTextColor();
        if (auto* pButton = dynamic_cast<CButtonDef*>(pItem))
            m_out << " [" << pButton->GetDefaultImagePath().GetString() << "|"
                  << pButton->GetHoveredImagePath().GetString() << "|"
                  << pButton->GetPressedImagePath().GetString() << "]";
        m_out << "\n";
        if (auto* pBar = dynamic_cast<CBarDef*>(pItem)) {
            m_out << std::string(depth * 2, ' ') << " bg " << pBar->GetBackgroundColor() << " "
                  << pBar->HasBackgroundImage() << " '" << pBar->GetBackgroundImage().GetString()
                  << "' links " << pBar->GetBarCanHaveRegularLinks()
                  << pBar->GetBarCanHaveHomeLink() << pBar->GetBarCanHaveSiteMapLink() << "\n";
            for (int n = 0; n < pBar->GetChildItemCount(); ++n)
                Item(pBar->GetChildItem(n), depth + 1);
        }
        if (auto* pArea = dynamic_cast<CContentAreaDef*>(pItem)) {
            m_out << std::string(depth * 2, ' ') << " area " << pArea->GetBackgroundColor() << " '"
                  << pArea->GetBackgroundImage().GetString() << "' "
                  << pArea->GetBackgroundImagePlacement() << " locator "
                  << pArea->GetShowWhereAmILocator() << " '"
                  << pArea->GetWhereAmILocatorSeperatorText().GetString() << "' margin "
                  << pArea->GetContentTopMargin() << "\n";
            Item(pArea->GetLinkDefinitionObject(), depth + 1);
        }
        if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pItem)) {
            m_out << std::string(depth * 2, ' ') << " group " << pGroup->GetChildItemGapX() << " "
                  << pGroup->GetChildItemGapY() << " " << pGroup->GetChildItemMinWidth() << "-"
                  << pGroup->GetChildItemMaxWidth() << " " << pGroup->GetChildItemMinHeight() << "-"
                  << pGroup->GetChildItemMaxHeight() << " a" << pGroup->GetChildItemAlignment()
                  << "\n";
            // The definition object is written ahead of the children, so a lost definition is
            // noticed even if the children are intact.
            Item(pGroup->GetChildItemDefinitionObject(), depth + 1);
            for (CPageItemDef* pChild : pGroup->GetChildItems())
                Item(pChild, depth + 1);
        }
        if (auto* pLevels = dynamic_cast<CLevelListDef*>(pItem)) {
            m_out << std::string(depth * 2, ' ') << " levels " << pLevels->GetMaxLevels();
            for (int level : pLevels->GetChildItemLevels())
                m_out << " " << level;
            m_out << "\n";
            for (CLinkDef* pChild : pLevels->GetChildItems())
                Item(pChild, depth + 1);
        }
        if (auto* pTree = dynamic_cast<CTreeListDef*>(pItem)) {
            m_out << std::string(depth * 2, ' ') << " tree '" << pTree->GetIconFile().GetString()
                  << "' " << pTree->HasIcons() << pTree->HasLines() << pTree->HasExpandButtons();
            Tree(pTree->GetTreeStrings());
            m_out << "\n";
        }
    }
    // Writes a name and then its children inside the same brackets. The tree from MakeTemplate
    // becomes (root (A (A1)) (B)), so nesting and order are both visible.
    void Tree(const CStringTree& tree)
    {
        m_out << " (" << tree.GetString();
        for (const CStringTree& child : tree.m_children)
            Tree(child);
        m_out << ")";
    }

    std::ostringstream m_out;
};

std::string DescribeTemplate(CPageDefinitionGenerator* pRoot)
{
    return TemplateWriter().Describe(pRoot);
}

class TemplateStorageTest : public PagedefsFixture
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Gives null for a table without a root, so callers must check before use.
    static CPageDefinitionGenerator* FirstRoot(CPOM& table)
    {
        CPersistentObjectList roots;
        table.GetObjectsByType("CPageDefinitionGenerator", roots);
        return roots.empty() ? nullptr : dynamic_cast<CPageDefinitionGenerator*>(roots.front());
    }

    // The prefix differs from the one in PageDefTest, so the two fixtures do not delete each
    // other's folder within one process.
    std::filesystem::path m_dir = std::filesystem::path(::testing::TempDir())
                                  / ("pagedefs-tdf-" + std::to_string(::getpid()));
};

TEST_F(TemplateStorageTest, ATemplateReadsBackEqualFromBothStorages)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    const std::string expected = DescribeTemplate(pRoot);
    // Makes sure the description reaches the buttons inside the group; two texts that both stopped
    // early would be equal too.
    ASSERT_NE(expected.find("CButtonDef"), std::string::npos) << expected;
    for (const char* pszKind : {"xml", "bin"}) {
        SCOPED_TRACE(pszKind);
        CPOM target(&m_factory);
        ASSERT_NE(LoadTree(target, SaveTree(m_table, pRoot, pszKind), pszKind), nullptr);
        CPageDefinitionGenerator* pLoaded = FirstRoot(target);
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_TRUE(IsEqualGUID(pLoaded->GetObjectId(), pRoot->GetObjectId()));
        EXPECT_EQ(DescribeTemplate(pLoaded), expected);
        // Everything the root owns comes back owned.
        EXPECT_EQ(pLoaded->GetPage()->GetOwner(), static_cast<COwner*>(pLoaded));
        EXPECT_EQ(pLoaded->GetTopBar()->GetOwner(), static_cast<COwner*>(pLoaded->GetPage()));
        // An equal count shows that no object was lost and none was added, which the description
        // would miss for an object that nothing points to.
        EXPECT_EQ(target.Size(), m_table.Size());
    }
}

TEST_F(TemplateStorageTest, ATemplateIsReadAsTheClassesOfTheFactoryThatReadsIt)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    CRichFactory rich;
    for (const char* pszKind : {"xml", "bin"}) {
        SCOPED_TRACE(pszKind);
        // The template was made with the plain factory; the stored class names are looked up again
        // in the factory of the table that reads them.
        CPOM target(&rich);
        ASSERT_NE(LoadTree(target, SaveTree(m_table, pRoot, pszKind), pszKind), nullptr);
        CPageDefinitionGenerator* pLoaded = FirstRoot(target);
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_NE(dynamic_cast<CRichPageDef*>(pLoaded->GetPage()), nullptr);
        EXPECT_NE(dynamic_cast<CRichBarDef*>(pLoaded->GetTopBar()), nullptr);
        EXPECT_NE(dynamic_cast<CRichLinkDef*>(pLoaded->GetTopBar()->GetChildItem(0)), nullptr);
        EXPECT_EQ(DescribeTemplate(pLoaded), DescribeTemplate(pRoot));
        // Copies made later follow the factory too.
        CStringTree tree("root");
        tree.AddChild("new");
        // Index 1 is the level list because MakeTemplate adds the group first.
        auto* pLevels = dynamic_cast<CLevelListDef*>(pLoaded->GetLeftBar()->GetChildItem(1));
        ASSERT_NE(pLevels, nullptr);
        // Setting the strings makes new links, so front() is one that did not come from the load.
        pLevels->SetTreeStrings(tree);
        EXPECT_NE(dynamic_cast<CRichLinkDef*>(pLevels->GetChildItems().front()), nullptr);
    }
}

TEST_F(TemplateStorageTest, AClonedTemplateHasFreshIdsAndTheSameContent)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    CRichFactory rich;
    CPOM target(&rich);
    // With another table given, the copies go there and are made by that table's factory; with
    // null further down they stay in the original's table.
    auto* pClone = dynamic_cast<CPageDefinitionGenerator*>(pRoot->CloneObject(&target));
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(DescribeTemplate(pClone), DescribeTemplate(pRoot));
    EXPECT_NE(dynamic_cast<CRichPageDef*>(pClone->GetPage()), nullptr);
    CPersistentObjectList copies;
    target.GetAllObjects(copies);
    EXPECT_EQ(copies.size(), static_cast<size_t>(m_table.Size()));
    // An id found in the old table would mean that a copy kept its original's id.
    for (CPersistentObject* pCopy : copies)
        EXPECT_EQ(m_table.GetObjectA(pCopy->GetObjectId()), nullptr);

    // A copy in the same table, and deleting the original leaves it whole.
    auto* pSibling = dynamic_cast<CPageDefinitionGenerator*>(pRoot->CloneObject(nullptr));
    ASSERT_NE(pSibling, nullptr);
    // Taken before the delete, because pRoot must not be used afterwards.
    const std::string expected = DescribeTemplate(pRoot);
    const int nBefore = m_table.Size();
    pRoot->Delete();
    // The table held the template and an equally large copy, so half of it must remain.
    EXPECT_EQ(m_table.Size(), nBefore / 2);
    EXPECT_EQ(DescribeTemplate(pSibling), expected);
}

TEST_F(TemplateStorageTest, DeletingTheRootDeletesEverythingItOwns)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    // Keeps the test from passing on a table that was nearly empty from the start.
    ASSERT_GT(m_table.Size(), 20);
    pRoot->Delete();
    EXPECT_EQ(m_table.Size(), 0);
}

TEST_F(TemplateStorageTest, ATemplateFileReadsBackEqualAndIsWellFormedXml)
{
    std::filesystem::create_directories(m_dir);
    // The blank and the ampersand in the name test path handling too, and they need the quotes in
    // the shell command below.
    const std::string path = (m_dir / "Blue & white.tdf").string();
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    {
        CXMLStorageManager manager(&m_table);
        ASSERT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), true));
        CFileHandler handler;
        ASSERT_EQ(handler.SaveFile(path.c_str(), &manager), CFileHandler::SAVED);
    }
    CPOM target(&m_factory);
    CStorageManager* pManager = nullptr;
    CFileHandler handler;
    ASSERT_EQ(handler.LoadFile(path.c_str(), &target, pManager, false, true), CFileHandler::LOADED);
    // LoadFile hands the manager out through pManager, and the test owns it from here; being
    // declared after target, it is destroyed first.
    std::unique_ptr<CStorageManager> owned(pManager);
    CPersistentObjectList roots;
    ASSERT_TRUE(pManager->GetObjectsByType("CPageDefinitionGenerator", roots));
    auto* pLoaded = dynamic_cast<CPageDefinitionGenerator*>(roots.front());
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(DescribeTemplate(pLoaded), DescribeTemplate(pRoot));

    // xmllint must be installed, as a command that cannot be found also returns a value other than
    // 0. --noout keeps it from printing the document, and 2>&1 joins its messages to the normal
    // output.
    const std::string command = "xmllint --noout '" + path + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "xmllint refused " << path;
}

TEST_F(TemplateStorageTest, EachDefinitionWritesItsKeysInItsOwnOrderThenItsBasesKeys)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    // MakeTemplate sets no image on the content area, and an unset file writes no key; the button
    // case below shows this, with no key for a pressed image.
    pRoot->GetContentArea()->SetBackgroundImage("/srv/t/paper.png");
    const std::string xml = SaveTree(m_table, pRoot, "xml");
    // The keys that item kinds share come after the kind's own. Owner leads, and the position keys
    // must stay in this order because loading stops at the first one that is missing.
    const std::vector<std::string> item = {"Owner",    "m_iPosX",   "m_iPosY",
                                           "m_iWidth", "m_iHeight", "m_bIsVisible"};
    const std::vector<std::string> text = {
        "m_textStr",       "m_textColor",   "m_fontFace",   "m_iFontSize",
        "m_iFontWeight",   "m_bItalic",     "m_bUnderline", "m_iHorizontalTextMargin",
        "m_textAlignment", "m_bTextIsFixed"};
    // Puts OId in front, which the tested records start with, and then appends the parts in the
    // order given.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all = {"OId"};
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> link = {"m_pressedTextColor", "m_hoveredTextColor"};
    // AttributeNames looks at the first element of a kind, so the bar case describes the top bar,
    // the one with a background image. The level list has one entry per link in m_childItemLevels:
    // A, A1 and B make three. The tree list writes a child before its parent and names it by its
    // indexes, so A1 is m_stringTree_0_0, A is m_stringTree_0, B is m_stringTree_1 and the root
    // comes last.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"CPageDefinitionGenerator", {"OId", "IncludeTVLogo", "m_pPageDef"}},
        {"CPageDef",
         {"OId", "m_iWidth", "m_siteDescriptionMetaData", "m_siteKeywordsMetaData",
          "m_bShowHomeButton", "m_bShowSiteMapButton", "ImageFolderPath", "ShowBackButton",
          "m_iHeight", "m_pTopBar", "m_pLeftBar", "m_pContentArea", "Owner"}},
        {"CBarDef",
         join({{"m_bUseBckgImage", "m_pBckgImageFile", "m_bckgColor", "m_childItemsList",
                "m_bBarCanHaveRegularLinks", "m_bBarCanHaveHomeLink", "m_bBarCanHaveSiteMapLink"},
               item})},
        {"CContentAreaDef",
         join({{"m_bckgColor", "m_bUseBckgImage", "m_pBckgImageFile", "m_bckgImagePlacement",
                "m_bPlaceBranchConnectionsOnButtons", "m_bPlaceSoundOnButtons",
                "m_bPlaceTextDocumentsOnButtons", "m_btnFile", "m_bShowWhereAmILocator",
                "m_bCenterAlignWhereAmILocator", "m_iWhereAmILocatorOffsetX",
                "m_iWhereAmILocatorOffsetY", "m_pLinkDef", "m_whereAmILocatorSeperatorText",
                "m_iContentTopMargin"},
               item})},
        {"CPageItemGroupDef",
         join({{"m_bExtendToRightParentEdge", "m_iGapX", "m_iGapY", "m_iMinItemWidth",
                "m_iMaxItemWidth", "m_iMinItemHeight", "m_iMaxItemHeight", "m_alignment",
                "m_bMakeAllChildItemsSameWidth", "m_pChildItemDef", "m_childItemsList"},
               item})},
        {"CButtonDef", join({{"m_pDefaultImageFile", "m_pHoveredImageFile"}, link, text, item})},
        {"CLinkDef", join({link, text, item})},
        {"CLevelListDef", join({{"m_iMaxLevels",
                                 "m_iIndentPerLevel",
                                 "m_iVerticalLineSpacing",
                                 "m_textColor",
                                 "m_pressedTextColor",
                                 "m_hoveredTextColor",
                                 "m_fontFace",
                                 "m_iFontSize",
                                 "m_iFontWeight_0",
                                 "m_iFontWeight_1",
                                 "m_iFontWeight_2",
                                 "m_bItalic_0",
                                 "m_bItalic_1",
                                 "m_bItalic_2",
                                 "m_bUnderline_0",
                                 "m_bUnderline_1",
                                 "m_bUnderline_2",
                                 "m_childItemsList",
                                 "m_childItemLevels_count",
                                 "m_childItemLevels_0",
                                 "m_childItemLevels_1",
                                 "m_childItemLevels_2"},
                                item})},
        {"CTreeListDef",
         join({{"m_stringTree_0_0", "m_stringTree_0", "m_stringTree_1", "m_stringTree",
                "m_iMaxLevels", "m_textColor", "m_pressedTextColor", "m_hoveredTextColor",
                "m_fontFace", "m_iFontSize", "m_iFontWeight", "m_bItalic", "m_bUnderline",
                "m_bUseIcons", "m_pIconFile", "m_bUseLines", "m_lineColor", "m_bUseExpandButtons"},
               item})},
    };
    for (const auto& [pszElement, expected] : cases) {
        SCOPED_TRACE(pszElement);
        EXPECT_EQ(AttributeNames(xml, pszElement), expected);
    }
}

TEST_F(TemplateStorageTest, AnItemListedTwiceInADamagedTemplateHasOneOwner)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    const std::string link =
        std::string(vault::GuidToString(pRoot->GetTopBar()->GetChildItem(0)->GetObjectId()));
    std::string xml = SaveTree(m_table, pRoot, "xml");
    // The left bar lists the top bar's first link as well, twice.
    const std::string leftId = std::string(vault::GuidToString(pRoot->GetLeftBar()->GetObjectId()));
    // Both bars are CBarDef elements, so the left one is found by its id, which is its first
    // attribute.
    const size_t nLeft = xml.find("<CBarDef OId=\"" + leftId + "\"");
    ASSERT_NE(nLeft, std::string::npos);
    // Points just behind the opening quote of the first list after that element's start, so the
    // added ids come before the bar's own.
    const size_t nList =
        xml.find("m_childItemsList=\"", nLeft) + std::string("m_childItemsList=\"").size();
    xml.insert(nList, link + ";" + link + ";");

    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
    CPageDefinitionGenerator* pLoaded = FirstRoot(target);
    ASSERT_NE(pLoaded, nullptr);
    // The left bar keeps its group and level list, and the stray link stays with the top bar,
    // which still has its two links and the tree list. With two owners the link would be deleted
    // twice.
    EXPECT_EQ(pLoaded->GetLeftBar()->GetChildItemCount(), 2);
    EXPECT_EQ(pLoaded->GetTopBar()->GetChildItemCount(), 3);
    pLoaded->Delete(); // each object once
    EXPECT_EQ(target.Size(), 0);
}

TEST_F(TemplateStorageTest, ChildListsAreStoredAsRegistryFormIdsEachClosedBySemicolon)
{
    CPageDefinitionGenerator* pRoot = MakeTemplate(m_table);
    const std::string xml = SaveTree(m_table, pRoot, "xml");
    CBarDef* pTop = pRoot->GetTopBar();
    std::string expected;
    for (int n = 0; n < pTop->GetChildItemCount(); ++n)
        expected += std::string(vault::GuidToString(pTop->GetChildItem(n)->GetObjectId())) + ";";
    // The registry form of an id has 32 digits, 4 hyphens and 2 braces, 38 characters, and the
    // semicolon makes 39. The top bar has three children. The last id needs its semicolon as well,
    // since an unclosed one is dropped on loading.
    EXPECT_EQ(expected.size(), 3u * 39u);
    EXPECT_NE(xml.find("m_childItemsList=\"" + expected + "\""), std::string::npos);
}

} // namespace
