/*
 * Drives a complete catalogue window as its pane and a user would. ShelfCWndTest makes a host
 * window and a private copy of the catalogue; Open creates, registers and loads, Close saves and
 * destroys. The tests click rows, send keys and commands or drop data, pump messages so that
 * posted work runs, and then check tree, list, message boxes and files. Derived fixtures add
 * recorded message boxes, a test clock for searches and a large connected folder for rescans. The
 * profile and the files in m_dir outlive a window, which is how one Open passes state to the next
 * within a test.
 */
#include "ShelfFixture.h"

#include <Shelf/FileExistDlg.h>
#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfCWnd.h>
#include <Shelf/ShelfConnectNode.h>
#include <Shelf/ShelfParasiteNode.h>
#include <Shelf/ShelfSearchNode.h>

#include <processthreadsapi.h>
#include <shellapi.h>
#include <winreg.h>
#include <winuser_clipboard.h>

#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using shelftest::ShelfFixture;

/// A user's picture, which the user may delete, as the program registers it.
class ShelfCWndTestUserItem : public CImageResourceItem
{
public:
    bool CanUserDelete() override { return true; }
};
namespace fs = std::filesystem;

/// A catalogue window over a copy of the standard catalogue, its settings and repository in the
/// fixture's folder.
class ShelfCWndTest : public ShelfFixture
{
protected:
    void SetUp() override
    {
        // The order counts: the base fixture provides m_dir, the environment points there before
        // the registry is reset, and the module has its name before the first profile write.
        ShelfFixture::SetUp();
        setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
        platform::ResetRegistryForTests();
        CShelfApp::GetThis()->InitShelfModule("Nodara Test", 32);
        // Tests delete and add files below the base folder, so they work on a copy and leave the
        // original catalogue alone.
        fs::copy(SHELF_TEST_CATALOGUE, m_dir + "/base", fs::copy_options::recursive);
        Profile()->WriteProfileString("Options", "ShelfBasePath", (m_dir + "/base").c_str());
        Profile()->WriteProfileString("Options", "ShelfUserPath", (m_dir + "/repo").c_str());
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "pane", WS_POPUP | WS_VISIBLE, 0, 0,
                                    300, 500, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The catalogue window goes before its parent. The pump then runs what was posted on the
        // way out, while the registry and the folder still exist.
        m_pWnd.reset();
        m_host.DestroyWindow();
        platform::PumpMessages();
        platform::ResetRegistryForTests();
        ShelfFixture::TearDown();
    }
    // Falls back to the module's own object when the test program has no application object.
    static CWinApp* Profile() { return AfxGetApp() ? AfxGetApp() : CShelfApp::GetThis(); }

    /// A new window as the pane makes it: created, item types registered, then loaded.
    CShelfCWnd& Open(bool bLoad = true, std::unique_ptr<CShelfCWnd> pWnd = nullptr)
    {
        // A test may bring its own window subclass. The assignment also destroys a window still
        // held from an earlier Open.
        m_pWnd = pWnd ? std::move(pWnd) : std::make_unique<CShelfCWnd>();
        // Load creates items through these names, so the registrations have to come first.
        // user.png gets the class that allows deletion, which lets the delete tests remove the
        // user's own picture while standard ones stay.
        m_pWnd->RegisterFactoryClass<CImageResourceItem>("shelf.png");
        m_pWnd->RegisterFactoryClass<CUnknownResourceItem>("shelfunknown");
        m_pWnd->RegisterFactoryClass<ShelfCWndTestUserItem>("user.png");
        m_pWnd->RegisterFactoryClass<CUnknownResourceItem>("userunknown");
        m_pWnd->RegisterFactoryClass<CImageResourceItem>("custom.png");
        EXPECT_TRUE(m_pWnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500),
                                   &m_host, 39320));
        // Tests of the layout or the repository folder pass false: they need the window and its
        // controls but no catalogue in the tree.
        if (bLoad)
            m_pWnd->Load();
        platform::PumpMessages();
        return *m_pWnd;
    }
    /// Saves the state and destroys the window, as the pane does when it goes.
    void Close()
    {
        // Saving needs the live window and its tree, so it comes before the reset. Tests that
        // reset m_pWnd directly skip it.
        m_pWnd->SaveState();
        m_pWnd.reset();
        platform::PumpMessages();
    }
    // Gives the names in the order of the tree control's entries, by index, and not by walking the
    // nodes.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CShelfTreeCtrl& tree = m_pWnd->GetTreeCtrl();
        for (int i = 0; i < tree.GetCount(); ++i)
            rows.push_back(
                static_cast<CArborNode*>(tree.GetItemDataPtr(i))->GetNodeName().GetString());
        return rows;
    }
    // Looks at the top level alone. Gives null when no node there has the name or when the one
    // found is no CShelfTreeNode.
    CShelfTreeNode* TopLevel(const char* name)
    {
        for (CArborNode* pNode : m_pWnd->GetTreeCtrl().GetChildList())
            if (pNode->GetNodeName() == name)
                return dynamic_cast<CShelfTreeNode*>(pNode);
        return nullptr;
    }
    /// Clicks the category's row, as a person picks it.
    void Pick(CArborNode* pNode)
    {
        CShelfTreeCtrl& tree = m_pWnd->GetTreeCtrl();
        CRect row;
        // A failed assertion leaves just this helper, so the test goes on with the selection it
        // had before.
        ASSERT_NE(tree.GetItemRect(pNode->GetIndex(), &row), LB_ERR);
        platform::SendTestClick(tree.GetSafeHwnd(), platform::TestButton::Left, row.left + 63,
                                row.CenterPoint().y + 3);
        // The list fills from posted messages; without the pump the caller would count the items
        // of the previous category.
        platform::PumpMessages();
    }
    // Gives the outer rectangle in the catalogue window's client coordinates, so the edges of
    // different controls can be compared directly.
    CRect ChildRect(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(&rect);
        m_pWnd->ScreenToClient(&rect);
        return rect;
    }

    // Declared before m_pWnd: members are destroyed in reverse order, so even without TearDown the
    // child window would go before its parent.
    CWnd m_host;
    std::unique_ptr<CShelfCWnd> m_pWnd;
};

TEST_F(ShelfCWndTest, TheDefaultTreeListsTheUserAreaTheFoldersThenFavoritesAndRecent)
{
    CShelfCWnd& wnd = Open();
    // The three folders of the catalogue copy stand between the user area and the two special
    // categories.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Arrows", "Shapes", "Weather",
                                                "Favorites", "Recent"}));
    // Loading makes the user's folder on disk. The setting was stored without a slash at the end,
    // and the repository folder comes back with one.
    EXPECT_TRUE(fs::is_directory(m_dir + "/repo/UserArea"));
    EXPECT_EQ(wnd.GetRepositoryFolder(), (m_dir + "/repo/").c_str());

    CComboBox& box = wnd.GetCategoryBox();
    std::vector<std::string> scopes;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetLBText(i, text);
        scopes.push_back(text.GetString());
    }
    // The search box offers the tree's categories without Favorites and Recent, then All. Index 4
    // is therefore All, the choice at the start.
    EXPECT_EQ(scopes,
              (std::vector<std::string>{"User Area", "Arrows", "Shapes", "Weather", "All"}));
    EXPECT_EQ(box.GetCurSel(), 4);
    EXPECT_EQ(wnd.GetTreeCtrl().GetCurSel(), 0);
}

TEST_F(ShelfCWndTest, PickingACategoryShowsItsItems)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pShapes = TopLevel("Shapes");
    ASSERT_NE(pShapes, nullptr);
    Pick(pShapes);
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), pShapes);
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 5);
    // The second pick has to replace the first category's items: 4 entries, not 5 + 4.
    Pick(TopLevel("Arrows"));
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 4);
    // Gone with its parent, the thumbnail worker ends before the items go.
    m_host.DestroyWindow();
    platform::PumpMessages();
}

TEST_F(ShelfCWndTest, AFilterRefillsTheListOnlyWhenItChanges)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pShapes = TopLevel("Shapes");
    Pick(pShapes);
    // One of the five items gets a filter that lacks mindmap, so four are left once the list has
    // been refilled.
    pShapes->GetResourceList().front()->SetFilter("outline");
    wnd.SetFilter("MindMap");
    EXPECT_EQ(wnd.GetFilter(), "mindmap");
    // SetFilter stores the lower-case text at once but leaves the refill to a posted message, so
    // the count is right after the pump.
    platform::PumpMessages();
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 4);

    // In lower case this is the filter already set, so no refill may be waiting. The queue is
    // looked at before any pump, which would swallow the message, and PM_NOREMOVE leaves it as it
    // was.
    wnd.SetFilter("MINDMAP");
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, wnd.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
}

TEST_F(ShelfCWndTest, TheLayoutSplitsTheSpaceAndKeepsBothPartsAtLeast20PixelsHigh)
{
    // A stored 0 means no height yet and splits the space in half. 150 fits as it stands, 5 is
    // raised to 20, and 5000 is cut until the list keeps 20. An expected value of -1 marks the
    // case where the list is measured and not the tree.
    const struct
    {
        int stored;
        bool half;
        int expected;
    } cases[] = {{0, true, 0}, {150, false, 150}, {5, false, 20}, {5000, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Profile()->WriteProfileInt("shelf", "ShelfTreeHeight", c.stored);
        CShelfCWnd& wnd = Open(false);
        const CRect tree = ChildRect(wnd.GetTreeCtrl());
        const CRect list = ChildRect(wnd.GetListCtrl());
        const CRect box = ChildRect(wnd.GetCategoryBox());
        // Gaps of 4 pixels part the box, the tree and the list, and 7 pixels stay free below the
        // list in a window 500 high.
        EXPECT_EQ(tree.top, box.bottom + 4);
        EXPECT_EQ(list.top, tree.bottom + 4);
        EXPECT_EQ(list.bottom, 500 - 7);
        if (c.half) {
            // An odd number of pixels can't be halved, so the two parts may differ by one.
            EXPECT_LE(std::abs(tree.Height() - list.Height()), 1);
            // With nothing stored, the height worked out by the layout becomes the one that is
            // kept.
            EXPECT_EQ(wnd.GetTreeHeight(), tree.Height());
        } else {
            if (c.expected > 0)
                EXPECT_EQ(tree.Height(), c.expected);
            else
                EXPECT_EQ(list.Height(), 20);
            // A height cut short to fit this size is not the one kept.
            EXPECT_EQ(wnd.GetTreeHeight(), c.stored);
        }
        m_pWnd.reset();
    }
}

TEST_F(ShelfCWndTest, AHiddenPanelKeepsItsTreeHeightUntilShown)
{
    m_host.ShowWindow(SW_HIDE);
    CShelfCWnd& wnd = Open(false);
    // Under a hidden host no layout counts, so the height stays at 0, the value for none chosen
    // yet.
    EXPECT_EQ(wnd.GetTreeHeight(), 0);
    m_host.ShowWindow(SW_SHOW);
    // The first resize while the window is visible fixes the height: half the free space of a
    // window 400 high, which is more than 100.
    wnd.MoveWindow(0, 0, 300, 400);
    EXPECT_GT(wnd.GetTreeHeight(), 100);
    EXPECT_EQ(wnd.GetTreeHeight(), ChildRect(wnd.GetTreeCtrl()).Height());
}

TEST_F(ShelfCWndTest, DraggingTheSplitterStopsAt20PixelsOfTree)
{
    Profile()->WriteProfileInt("shelf", "ShelfTreeHeight", 150);
    CShelfCWnd& wnd = Open(false);
    const CRect tree = ChildRect(wnd.GetTreeCtrl());
    const HWND hWnd = wnd.GetSafeHwnd();
    // The press lands in the 4-pixel gap below the tree, which belongs to the catalogue window
    // itself, so that window gets the drag.
    platform::SendTestMouse(hWnd, platform::TestMouse::Press, platform::TestButton::Left, 50,
                            tree.bottom + 1);
    // Above the tree's least height the band stays where it was last allowed.
    platform::SendTestMouse(hWnd, platform::TestMouse::Move, platform::TestButton::Left, 50,
                            tree.top + 60);
    // 60 pixels of tree were allowed, 5 are below the minimum of 20. The release happens at 5 as
    // well, yet the result must be 60: the last allowed place, not the minimum.
    platform::SendTestMouse(hWnd, platform::TestMouse::Move, platform::TestButton::Left, 50,
                            tree.top + 5);
    platform::SendTestMouse(hWnd, platform::TestMouse::Release, platform::TestButton::Left, 50,
                            tree.top + 5);
    platform::PumpMessages();
    EXPECT_EQ(wnd.GetTreeHeight(), 60);
    EXPECT_EQ(ChildRect(wnd.GetTreeCtrl()).Height(), 60);
}

TEST_F(ShelfCWndTest, TheCatalogueSurvivesARestartWithoutItsSearchResults)
{
    {
        CShelfCWnd& wnd = Open();
        CShelfTreeNode* pShapes = TopLevel("Shapes");
        // The item belongs to Shapes; Favorites and Recent below merely refer to it.
        CResourceItem* pStar = pShapes->FindResourceByFileName("Star.png", false, true);
        ASSERT_NE(pStar, nullptr);
        wnd.GetFavoritesNode()->AddResourceItem(pStar);
        // The item travels as a pointer in the message's first parameter. SendMessage returns
        // after it was handled, so no pump is needed.
        wnd.SendMessage(CShelfCWnd::WM_ADD_TO_RECENT, reinterpret_cast<WPARAM>(pStar));
        wnd.CreateSearchNode();
        // The second call must reuse the search category: six default rows and one more make
        // seven.
        wnd.CreateSearchNode();
        EXPECT_EQ(Rows().size(), 7u);
        // The search category holds a result at the time of saving, so the test shows that neither
        // the category nor its content comes back.
        wnd.GetSearchNode()->AddResourceItem(pStar);
        Pick(pShapes);
        Close();
    }
    ASSERT_TRUE(fs::exists(m_dir + "/repo/shelf.prj"));

    CShelfCWnd& wnd = Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Arrows", "Shapes", "Weather",
                                                "Favorites", "Recent"}));
    EXPECT_EQ(wnd.GetSearchNode(), nullptr);
    ASSERT_NE(wnd.GetFavoritesNode(), nullptr);
    ASSERT_NE(wnd.GetRecentNode(), nullptr);
    for (CShelfTreeNode* pNode : {wnd.GetFavoritesNode(), wnd.GetRecentNode()}) {
        ASSERT_EQ(pNode->GetResourceList().size(), 1u);
        // The pointers are compared: after loading, both special categories must refer to the very
        // item listed under Shapes, not to a copy of it.
        EXPECT_EQ(pNode->GetResourceList().front(),
                  TopLevel("Shapes")->FindResourceByFileName("Star.png", false, true));
    }
    // Shapes was picked last before Close, so it is selected again and its five items fill the
    // list without a click.
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), TopLevel("Shapes"));
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 5);
    EXPECT_EQ(wnd.GetMainUserNode(), TopLevel("User Area"));
}

TEST_F(ShelfCWndTest, AStoredSelectionThatIsGoneSelectsTheFirstRow)
{
    {
        CShelfCWnd& wnd = Open();
        wnd.CreateSearchNode();
        // The search category isn't kept across a restart, so the saved selection names a node
        // that the next window doesn't have.
        Pick(wnd.GetSearchNode());
        Close();
    }
    CShelfCWnd& wnd = Open();
    EXPECT_EQ(wnd.GetTreeCtrl().GetCurSel(), 0);
}

TEST_F(ShelfCWndTest, AnotherBaseFolderDropsTheStoredCatalogue)
{
    {
        CShelfCWnd& wnd = Open();
        // A user folder that differs from the default shows later whether anything of the dropped
        // catalogue was taken over.
        wnd.SetUserCategoryFolder((m_dir + "/elsewhere").c_str());
        Close();
    }
    fs::create_directories(m_dir + "/other/Plants");
    // The saved catalogue was built for the folder base. With another base folder the tree is made
    // anew, and Plants, the one subfolder there, takes the place of the three old ones.
    Profile()->WriteProfileString("Options", "ShelfBasePath", (m_dir + "/other/").c_str());
    CShelfCWnd& wnd = Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Plants", "Favorites", "Recent"}));
    // The slash at the end of the setting is dropped.
    EXPECT_EQ(wnd.GetBaseFolder(), (m_dir + "/other").c_str());
    // The stored user folder belonged to the dropped catalogue.
    EXPECT_EQ(wnd.GetUserCategoryFolder(), (m_dir + "/repo/UserArea").c_str());
}

TEST_F(ShelfCWndTest, WithoutAnInstalledCatalogueTheTreeHoldsOnlyTheUsersCategories)
{
    // An empty base folder once walked the whole file system from its root.
    for (const std::string& base : {std::string(), m_dir + "/missing"}) {
        SCOPED_TRACE(base);
        Profile()->WriteProfileString("Options", "ShelfBasePath", base.c_str());
        CShelfCWnd& wnd = Open();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Favorites", "Recent"}));
        // A folder that doesn't exist is treated like an empty setting: the base folder comes back
        // empty, and the tree is still usable.
        EXPECT_EQ(wnd.GetBaseFolder(), "");
        m_pWnd.reset();
        platform::PumpMessages();
    }
}

TEST_F(ShelfCWndTest, ADamagedRepositoryGivesTheDefaultTree)
{
    fs::create_directories(m_dir + "/repo");
    // The file lies there before Open, so loading meets it, can't read it and has to build the
    // tree from the folders instead.
    Write("repo/shelf.prj", std::string("\x01\x02garbage that is no object stream", 33));
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Arrows", "Shapes", "Weather",
                                                "Favorites", "Recent"}));
}

TEST_F(ShelfCWndTest, TheRepositoryFolderIsFoundOrMade)
{
    CShelfCWnd& wnd = Open(false);
    // The fallback lies below the XDG_DATA_HOME set in SetUp and carries the name given to
    // InitShelfModule.
    const std::string fallback = m_dir + "/data/Tarnvale/Nodara Test/Shelf";
    const struct
    {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"", fallback + "/"},
        {"/proc/no/such/folder", fallback + "/"}, // cannot be made
        {m_dir + "/mine", m_dir + "/mine/"},
        {m_dir + "/mine/", m_dir + "/mine/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Profile()->WriteProfileString("Options", "ShelfUserPath", c.stored.c_str());
        // The one window is asked again after each change of the setting. It must read the new
        // value, make the folder and write the path it settled on back to the profile, so a stored
        // path that can't be used is replaced there too.
        ASSERT_TRUE(wnd.InitRepositoryPath());
        EXPECT_EQ(wnd.GetRepositoryFolder(), c.expected.c_str());
        EXPECT_EQ(Profile()->GetProfileString("Options", "ShelfUserPath", ""), c.expected.c_str());
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // An empty path holds nothing to create and must end at once with 0.
    EXPECT_EQ(CShelfCWnd::CreateDirectoryStructure(""), 0);
}

TEST_F(ShelfCWndTest, DeletingObjectsTellsTheSpecialCategories)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pArrows = TopLevel("Arrows");
    CResourceItem* pUp = pArrows->FindResourceByFileName("Up.png", false, true);
    auto* pFavorites = dynamic_cast<CShelfParasiteNode*>(wnd.GetFavoritesNode());
    pFavorites->AddResourceItem(pUp);
    // Copied out now, because the item is gone after the next line and its path is still needed
    // for the comparison.
    const CString path = pUp->GetResource();
    pArrows->DeleteResourceItem(pUp);
    EXPECT_TRUE(pFavorites->GetResourceList().empty());
    // The favourite leaves the visible list, but its path is remembered among the pending ones.
    EXPECT_EQ(pFavorites->GetPendingPaths().count(path), 1u);

    // The window keeps a pointer to this category and has to clear it when the node is deleted, or
    // it would dangle.
    wnd.GetRecentNode()->Delete();
    EXPECT_EQ(wnd.GetRecentNode(), nullptr);
}

TEST_F(ShelfCWndTest, TheDeleteKeyDeletesOnlyWhereTheMenuOffersDelete)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pUser = wnd.GetMainUserNode();
    const std::string mine = std::string(pUser->GetBaseFolder()) + "/Mine.png";
    // The picture arrives after the catalogue was loaded, so the node doesn't list it yet.
    fs::copy_file(m_dir + "/base/Arrows/Up.png", mine);
    // Moving the node off its folder and back, now with true, makes it list the new file.
    pUser->SetBaseFolder("", false);
    pUser->SetBaseFolder(mine.substr(0, mine.rfind('/')).c_str(), true);
    CResourceItem* pMine = pUser->FindResourceByFileName("Mine.png", false, true);
    CResourceItem* pStar = TopLevel("Shapes")->FindResourceByFileName("Star.png", false, true);
    ASSERT_TRUE(pMine && pStar);
    wnd.CreateSearchNode();
    wnd.GetSearchNode()->AddResourceItem(pMine);
    wnd.GetFavoritesNode()->AddResourceItem(pStar);

    // Each key goes to the list with the category's first item selected.
    auto pressDelete = [&](CShelfTreeNode* pNode, int key) {
        Pick(pNode);
        CShelfListCtrl& list = wnd.GetListCtrl();
        // A delete acts on the selected entry, so the state and the selection mark are both set by
        // hand, as no mouse click does it here.
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetSelectionMark(0);
        // Control counts as held for X alone, so X arrives as Ctrl+X and the Delete key as a plain
        // key. The state is reset right after the message, or the next click would happen with
        // Control down.
        platform::SetTestKeyState(VK_CONTROL, key == 'X');
        list.SendMessage(WM_KEYDOWN, key, 0);
        platform::ResetTestKeyState();
        platform::PumpMessages();
    };
    // Neither the Delete key nor cutting may touch an item of the standard catalogue: the same
    // item and its file must still be there.
    pressDelete(TopLevel("Shapes"), VK_DELETE); // a standard picture
    pressDelete(TopLevel("Shapes"), 'X');
    EXPECT_EQ(TopLevel("Shapes")->FindResourceByFileName("Star.png", false, true), pStar);
    EXPECT_TRUE(fs::exists(m_dir + "/base/Shapes/Star.png"));

    pressDelete(wnd.GetSearchNode(), VK_DELETE); // a user's file among the results
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_EQ(wnd.GetSearchNode()->GetResourceList().size(), 1u);

    pressDelete(wnd.GetFavoritesNode(), VK_DELETE); // leaves the favourites only
    EXPECT_TRUE(wnd.GetFavoritesNode()->GetResourceList().empty());
    EXPECT_TRUE(fs::exists(m_dir + "/base/Shapes/Star.png"));

    // The user's own file goes. The list refreshes later, from a posted message: until then
    // neither its paint nor its thumbnail worker may reach the deleted item.
    Pick(pUser);
    CShelfListCtrl& list = wnd.GetListCtrl();
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(0);
    // The command deletes whatever is selected, so the test first makes sure that it is the user's
    // picture.
    ASSERT_EQ(list.GetSelectedResourceItem(), pMine);
    wnd.SendMessage(WM_COMMAND, 30045);
    // SendMessage has returned with the item deleted, and the posted refresh hasn't run yet: this
    // is the gap in which a stale entry would show. pMine is compared as an address and not
    // followed.
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_NE(reinterpret_cast<CResourceItem*>(list.GetItemData(i)), pMine) << "entry " << i;
    platform::PumpMessages();
    // After the pump the file, the entry in the user's category and the search result that
    // referred to it are all gone.
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_EQ(pUser->FindResourceByFileName("Mine.png", false, true), nullptr);
    EXPECT_TRUE(wnd.GetSearchNode()->GetResourceList().empty());
}

TEST_F(ShelfCWndTest, CopyPutsTheFileAndTheCataloguesMarkOnTheClipboard)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pShapes = TopLevel("Shapes");
    Pick(pShapes);
    CShelfListCtrl& list = wnd.GetListCtrl();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(1);
    platform::SetTestKeyState(VK_CONTROL, true);
    list.SendMessage(WM_KEYDOWN, 'C', 0);
    platform::ResetTestKeyState();
    platform::PumpMessages();

    // Inside the program the copied item is kept as a pointer, and the registered format marks the
    // clipboard content as the catalogue's. The file list beside it is what other programs can
    // paste.
    CResourceItem* pCopied = wnd.GetCopyResourceItem();
    ASSERT_NE(pCopied, nullptr);
    EXPECT_EQ(pCopied, list.GetSelectedResourceItem());
    EXPECT_TRUE(
        IsClipboardFormatAvailable(RegisterClipboardFormatA("Shelf ResourceItem Available")));
    // The data can be read while the clipboard is open, and the handle stays the clipboard's: the
    // path is copied out before the close, and nothing is freed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE hDrop = GetClipboardData(CF_HDROP);
    ASSERT_NE(hDrop, nullptr);
    char path[MAX_PATH] = {};
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileA(static_cast<HDROP>(hDrop), 0xFFFFFFFF, nullptr, 0), 1u);
    DragQueryFileA(static_cast<HDROP>(hDrop), 0, path, MAX_PATH);
    CloseClipboard();
    EXPECT_EQ(CString(path), pCopied->GetResource());
}

TEST(ShelfCWndFilterTest, TheFileDialogFilterListsEachExtensionOnce)
{
    // The extensions may be parted by semicolons, commas or blanks, and a bare .jpg gets its star.
    // The list then appears twice, as the text shown and as the pattern, and two bars end it. No
    // extensions at all give *.*.
    const struct
    {
        const char* extensions;
        const char* filter;
    } cases[] = {
        {".jpg;.png", "*.jpg;*.png|*.jpg;*.png||"},
        {".jpg, .png .gif", "*.jpg;*.png;*.gif|*.jpg;*.png;*.gif||"},
        {"*.*", "*.*|*.*||"},
        {"", "*.*|*.*||"},
        {"*.bmp", "*.bmp|*.bmp||"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CShelfCWnd::CreateFileFilter(c.extensions), c.filter) << c.extensions;
}

/// A window whose file-exists and rename questions answer from a script.
class ShelfCWndScriptedWindow : public CShelfCWnd
{
public:
    // Used up from the front, one answer for each question. An empty list means Cancel.
    std::vector<INT_PTR> m_existsAnswers;
    std::vector<CString> m_names; // each rename answer; none left cancels
    // The questions in the order they came, so a test can also prove that nothing was asked.
    std::vector<CString> m_asked;

protected:
    INT_PTR AskFileExists(const CString& fileName) override
    {
        m_asked.push_back("exists:" + fileName);
        // A question the script didn't expect is cancelled, so it can't open a real dialog and
        // block the run.
        if (m_existsAnswers.empty())
            return IDCANCEL;
        const INT_PTR answer = m_existsAnswers.front();
        m_existsAnswers.erase(m_existsAnswers.begin());
        return answer;
    }
    // The name comes in as the one offered and goes out as the one chosen. On false it stays as it
    // was.
    bool AskNewFileName(CString& name) override
    {
        m_asked.push_back("rename:" + name);
        if (m_names.empty())
            return false;
        name = m_names.front();
        m_names.erase(m_names.begin());
        return true;
    }
};

// Adds a hook that answers message boxes with m_boxAnswer and records their texts, so that no box
// waits for a click. Tests change the answer between commands to go through the No and the Yes of
// the same question.
class ShelfCWndCommandTest : public ShelfCWndTest
{
protected:
    void SetUp() override
    {
        ShelfCWndTest::SetUp();
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_boxes.emplace_back(text);
            return m_boxAnswer;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        platform::SetMessageBoxHook(nullptr);
        ShelfCWndTest::TearDown();
    }
    ShelfCWndScriptedWindow& OpenScripted()
    {
        auto pWnd = std::make_unique<ShelfCWndScriptedWindow>();
        // The plain pointer stays good after the move, since ownership passes to m_pWnd and the
        // object stays where it is.
        auto* pScripted = pWnd.get();
        Open(true, std::move(pWnd));
        return *pScripted;
    }
    std::string UserFolder() { return std::string(m_pWnd->GetMainUserNode()->GetBaseFolder()); }
    // Sorted, so that a comparison doesn't depend on the order in which the files were found or
    // added.
    std::vector<std::string> Listed(CShelfTreeNode* pNode)
    {
        std::vector<std::string> names;
        for (CResourceItem* pItem : pNode->GetResourceList())
            names.push_back(std::string(pItem->GetResourceFile()));
        std::sort(names.begin(), names.end());
        return names;
    }
    /// Puts the files on the clipboard as the file manager's Copy does.
    void CopyFiles(const std::vector<std::string>& paths)
    {
        std::string names;
        // The format wants each path ended by a zero byte and one more zero after the last, which
        // marks the end of the list.
        for (const std::string& path : paths)
            names += path + '\0';
        names += '\0';
        // The block begins with the 20-byte DROPFILES header. Its first field gives the offset of
        // the names, and the rest stays zero, which also says that the names are in narrow
        // characters.
        HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20 + names.size());
        auto* pBytes = static_cast<char*>(GlobalLock(hDrop));
        const DWORD offset = 20;
        std::memcpy(pBytes, &offset, 4);
        std::memcpy(pBytes + 20, names.data(), names.size());
        GlobalUnlock(hDrop);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // From here on the memory belongs to the clipboard and must not be freed by the test.
        SetClipboardData(CF_HDROP, hDrop);
        CloseClipboard();
    }
    void Command(UINT id)
    {
        m_pWnd->SendMessage(WM_COMMAND, id, 0);
        platform::PumpMessages();
    }

    std::vector<std::string> m_boxes;
    int m_boxAnswer = IDOK;
};

TEST_F(ShelfCWndCommandTest, AddingAFileWhoseNameIsTakenAsksWhatToDo)
{
    ShelfCWndScriptedWindow& wnd = OpenScripted();
    CShelfTreeNode* pUser = wnd.GetMainUserNode();
    const std::string source = Write("src/Sea.png", "new");
    // The side file lies next to the source picture and has to travel with it: the copy's
    // description is read from it.
    Write("src/Sea.ini", "[General]\nDescription=The sea\n");
    // Without a category the file goes to the main user category.
    ASSERT_TRUE(wnd.AddUserElement(source.c_str(), nullptr, false));
    EXPECT_EQ(Listed(pUser), (std::vector<std::string>{"Sea.png"}));
    EXPECT_TRUE(fs::exists(UserFolder() + "/Sea.ini"));
    EXPECT_EQ(pUser->FindResourceByFileName("Sea.png", false, true)->GetDescription(), "The sea");

    // The same path listed already is refused at once.
    const std::string listed = UserFolder() + "/Sea.png";
    EXPECT_FALSE(wnd.AddUserElement(listed.c_str(), pUser, false));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"File already exists!"}));
    EXPECT_TRUE(wnd.m_asked.empty());

    // Cancel keeps the category's file.
    std::ofstream(listed, std::ios::binary) << "old";
    EXPECT_FALSE(wnd.AddUserElement(source.c_str(), pUser, false));
    EXPECT_EQ(wnd.m_asked, (std::vector<CString>{"exists:Sea.png"}));
    // Read wants a path relative to the fixture's folder, so m_dir and the slash after it are cut
    // off.
    EXPECT_EQ(Read(listed.substr(m_dir.size() + 1)), "old");

    // Rename asks again while the new name is taken too, then copies under the free one.
    Write("repo/UserArea/Beach.png", "taken");
    wnd.m_asked.clear();
    // Beach.png was put on disk without being listed, so the name counts as taken by the file
    // alone. The question is repeated with Beach as the offered name, and Coast is free. The names
    // carry no extension; .png is added again for the copy.
    wnd.m_existsAnswers = {CFileExistDlg::kRename};
    wnd.m_names = {"Beach", "Coast"};
    EXPECT_TRUE(wnd.AddUserElement(source.c_str(), pUser, false));
    EXPECT_EQ(wnd.m_asked, (std::vector<CString>{"exists:Sea.png", "rename:Sea", "rename:Beach"}));
    EXPECT_EQ(Read("repo/UserArea/Coast.png"), "new");
    EXPECT_TRUE(fs::exists(UserFolder() + "/Coast.ini"));
    EXPECT_EQ(Read("repo/UserArea/Beach.png"), "taken");

    // Replace drops the listed item with its file and copies the new one in its place.
    wnd.m_asked.clear();
    // Sea.png holds old at this point, so reading new afterwards proves that the file was
    // replaced, and the sorted list shows that the item isn't there twice.
    wnd.m_existsAnswers = {IDOK};
    EXPECT_TRUE(wnd.AddUserElement(source.c_str(), pUser, false));
    EXPECT_EQ(wnd.m_asked, (std::vector<CString>{"exists:Sea.png"}));
    EXPECT_EQ(Read("repo/UserArea/Sea.png"), "new");
    EXPECT_EQ(Listed(pUser), (std::vector<std::string>{"Coast.png", "Sea.png"}));

    // Replace over a file the category doesn't list copies the new content too.
    Write("repo/UserArea/Beach.png", "taken");
    const std::string beach = Write("src/Beach.png", "fresh");
    wnd.m_existsAnswers = {IDOK};
    EXPECT_TRUE(wnd.AddUserElement(beach.c_str(), pUser, false));
    EXPECT_EQ(Read("repo/UserArea/Beach.png"), "fresh");
}

TEST_F(ShelfCWndCommandTest, AUserItemWhoseFileCannotBeDeletedIsReportedByTheWindow)
{
    ShelfCWndScriptedWindow& wnd = OpenScripted();
    CShelfTreeNode* pUser = wnd.GetMainUserNode();
    ASSERT_TRUE(wnd.AddUserElement(Write("src/Sea.png", "sea").c_str(), nullptr, false));
    CResourceItem* pItem = pUser->FindResourceByFileName("Sea.png", false, true);
    ASSERT_NE(pItem, nullptr);
    const std::string file = UserFolder() + "/Sea.png";
    // Just the file loses its write permission, the folder stays writable. A delete that went by
    // the folder alone would succeed, but the file's own protection has to be respected.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // The item is passed by pointer, and the deletion is over when the call returns. The single
    // box proves that the failure is reported once.
    wnd.SendMessage(CShelfCWnd::WM_RESOURCE_DELETED, reinterpret_cast<WPARAM>(pItem), 0);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Cannot delete Sea.png. Access denied."}));
    EXPECT_TRUE(fs::exists(file));
    // The permission is given back so that no read-only file is left for the cleanup.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ShelfCWndCommandTest, PastingFilesAddsThemToTheSelectedCategory)
{
    CShelfCWnd& wnd = Open();
    const std::string sea = Write("src/Sea.png");
    const std::string note = Write("src/Note.txt");
    CopyFiles({sea, note});

    // A user category copies the files in.
    Pick(wnd.GetMainUserNode());
    // Both files enter the user's category, the text file included, since user categories take
    // files of other types as well.
    Command(30043);
    EXPECT_EQ(Listed(wnd.GetMainUserNode()), (std::vector<std::string>{"Note.txt", "Sea.png"}));
    EXPECT_TRUE(fs::exists(UserFolder() + "/Sea.png"));

    // A standard category links to the files it accepts where they lie.
    CShelfTreeNode* pShapes = TopLevel("Shapes");
    const size_t before = pShapes->GetResourceList().size();
    Pick(pShapes);
    Command(30043);
    // Two files are on the clipboard, but the count rises by one: the category accepts the picture
    // and leaves the text file out.
    ASSERT_EQ(pShapes->GetResourceList().size(), before + 1);
    // The link is found under the full path of the source, and no copy may appear in the
    // category's own folder.
    CResourceItem* pLinked = pShapes->FindResourceByFileName(sea.c_str(), false, false);
    ASSERT_NE(pLinked, nullptr);
    EXPECT_FALSE(fs::exists(m_dir + "/base/Shapes/Sea.png"));

    // Search results take no files.
    wnd.CreateSearchNode();
    Pick(wnd.GetSearchNode());
    Command(30043);
    EXPECT_TRUE(wnd.GetSearchNode()->GetResourceList().empty());
}

TEST_F(ShelfCWndCommandTest, ACopiedItemDropsOnFavouritesButNeverOnItsOwnCategoryOrSearchResults)
{
    CShelfCWnd& wnd = Open();
    wnd.CreateSearchNode();
    CShelfTreeNode* pShapes = TopLevel("Shapes");
    Pick(pShapes);
    CShelfListCtrl& list = wnd.GetListCtrl();
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(0);
    Command(30036);
    CResourceItem* pCopied = wnd.GetCopyResourceItem();
    ASSERT_NE(pCopied, nullptr);

    // Where each category's row lies in the window.
    const auto rowPoint = [&](CArborNode* pNode) {
        CRect row;
        wnd.GetTreeCtrl().GetItemRect(pNode->GetIndex(), &row);
        CPoint point = row.CenterPoint();
        wnd.GetTreeCtrl().ClientToScreen(&point);
        wnd.ScreenToClient(&point);
        return point;
    };
    COleDataObject data;
    // The data copied by the command stands in for a dragged object, which spares the test a real
    // drag.
    ASSERT_TRUE(data.AttachClipboard());
    // The effect depends on the target: a standard category and the favourites link to the item,
    // the user's category copies the file, and the other two refuse.
    const struct
    {
        CShelfTreeNode* pNode;
        DROPEFFECT effect;
    } cases[] = {
        {pShapes, DROPEFFECT_NONE}, // the item's own category
        {wnd.GetSearchNode(), DROPEFFECT_NONE},
        {TopLevel("Weather"), DROPEFFECT_LINK},
        {wnd.GetMainUserNode(), DROPEFFECT_COPY},
        {wnd.GetFavoritesNode(), DROPEFFECT_LINK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pNode->GetNodeName()));
        EXPECT_EQ(wnd.GetHotItem(rowPoint(c.pNode)), c.pNode);
        // Each case enters anew before it moves, as a drag that comes from outside the window
        // does.
        wnd.OnDragEnter(&wnd, &data, 0, rowPoint(c.pNode));
        EXPECT_EQ(wnd.OnDragOver(&wnd, &data, 0, rowPoint(c.pNode)), c.effect);
    }
    EXPECT_TRUE(wnd.OnDrop(&wnd, &data, DROPEFFECT_LINK, rowPoint(wnd.GetFavoritesNode())));
    EXPECT_EQ(Listed(wnd.GetFavoritesNode()),
              (std::vector<std::string>{std::string(pCopied->GetResourceFile())}));
    // The drop itself has to refuse too, even when the caller passes an effect that was never
    // offered for this row.
    EXPECT_FALSE(wnd.OnDrop(&wnd, &data, DROPEFFECT_LINK, rowPoint(wnd.GetSearchNode())));
    EXPECT_TRUE(wnd.GetSearchNode()->GetResourceList().empty());
}

TEST_F(ShelfCWndCommandTest, UserCategoriesAreMadeNumberedAndDeletedAfterTheQuestion)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pUser = wnd.GetMainUserNode();
    // Each new category is renamed in place at once; leaving the field keeps the offered name.
    for (int i = 0; i < 2; ++i) {
        // A new category becomes the selected one, so the user area is selected again; otherwise
        // the second would be made inside the first.
        wnd.SelectNode(pUser);
        Command(30010);
        // The field takes the focus after its first moments; only then does leaving it count.
        Sleep(30);
        platform::PumpMessages();
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), 0x9999);
        // The field lies over the new category's row, not over another.
        CRect field;
        ::GetWindowRect(GetFocus(), &field);
        CRect row;
        wnd.GetTreeCtrl().GetItemRect(wnd.GetTreeCtrl().GetCurSel(), &row);
        wnd.GetTreeCtrl().ClientToScreen(&row);
        EXPECT_TRUE(row.PtInRect(field.CenterPoint()));
        // Taking the focus away ends the renaming with the name that was offered.
        wnd.GetTreeCtrl().SetFocus();
        platform::PumpMessages();
    }
    std::vector<std::string> names;
    for (CArborNode* pChild : pUser->GetChildList())
        names.push_back(std::string(pChild->GetNodeName()));
    // Both were offered the same name, so the second got a number. Its folder on disk carries the
    // number as well.
    EXPECT_EQ(names, (std::vector<std::string>{"New Category", "New Category (1)"}));
    EXPECT_TRUE(fs::is_directory(UserFolder() + "/New Category (1)"));
    auto* pSecond = dynamic_cast<CShelfTreeNode*>(pUser->GetChildList().back());
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), pSecond);

    // No keeps it, Yes deletes the folder and selects the parent; the user area stays.
    m_boxAnswer = IDNO;
    Command(30013);
    EXPECT_TRUE(fs::is_directory(UserFolder() + "/New Category (1)"));
    ASSERT_EQ(m_boxes.size(), 1u);
    // The category's name is part of the question, which shows that the command works on the
    // selected node.
    EXPECT_EQ(m_boxes[0], "Are you sure you want to remove the category New Category (1) and all "
                          "its contents?\nYou will not be able to undo this operation.");
    m_boxAnswer = IDYES;
    Command(30013);
    EXPECT_FALSE(fs::exists(UserFolder() + "/New Category (1)"));
    EXPECT_TRUE(fs::is_directory(UserFolder() + "/New Category"));
    EXPECT_EQ(pUser->GetChildList().size(), 1u);
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), pUser);
    // The user area itself is selected now. The command must leave it alone without even asking,
    // so the number of boxes stays at two.
    Command(30013);
    EXPECT_TRUE(fs::is_directory(UserFolder()));
    EXPECT_EQ(m_boxes.size(), 2u);
}

// A read-only category keeps its name: the window says so once, from the tree's key and from
// the rename command alike, and no field opens.
TEST_F(ShelfCWndCommandTest, RenamingAReadOnlyCategoryTellsWhyAndOpensNoField)
{
    const std::string folder = m_dir + "/repo/UserArea/Locked";
    // The folder exists before the window opens, so loading lists it as a child of the user area.
    fs::create_directories(folder);
    CShelfCWnd& wnd = Open();
    CArborNode* pLocked = nullptr;
    for (CArborNode* pChild : wnd.GetMainUserNode()->GetChildList())
        if (pChild->GetNodeName() == "Locked")
            pLocked = pChild;
    ASSERT_NE(pLocked, nullptr);
    // Opens the user area and rebuilds the rows, so that Locked has a row that can be selected.
    wnd.GetMainUserNode()->Expand(false);
    int row = 0;
    wnd.GetTreeCtrl().UpdateList(row);
    // Write permission goes after loading, so the refusal has to come from the folder's state at
    // the time of renaming.
    fs::permissions(folder,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::function<void()> asks[] = {
        [&wnd] { wnd.GetTreeCtrl().SendMessage(WM_KEYDOWN, VK_F2, 0); },
        [this] { Command(30054); },
    };
    for (const auto& ask : asks) {
        // Emptied for each way of asking, so that exactly one box is checked for both.
        m_boxes.clear();
        ASSERT_TRUE(wnd.SelectNode(pLocked));
        wnd.GetTreeCtrl().SetFocus();
        platform::PumpMessages();
        ask();
        platform::PumpMessages();
        EXPECT_EQ(m_boxes, (std::vector<std::string>{"Read Only"}));
        EXPECT_NE(GetDlgCtrlID(GetFocus()), 0x9999);
        // The window has fetched the reason in order to show it, so nothing may be left that could
        // be reported a second time.
        EXPECT_TRUE(static_cast<CShelfTreeNode*>(pLocked)->TakeFailure().IsEmpty());
    }
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(pLocked->GetNodeName(), "Locked");
}

// Carries the script to the timer callback, which has no parameter to pass it in. It holds one
// script at a time.
std::function<void(HWND)> g_shelfCWndTestScript;

// Called every 10 ms until the active window is a dialog, whose standard class name is #32770. It
// then stops its timer and runs the script once. The ticks arrive through the dialog's own message
// loop, as the command that opened it hasn't returned yet.
void CALLBACK ShelfCWndTestRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hDialog = GetActiveWindow();
    char name[16] = {};
    if (!hDialog || !GetClassNameA(hDialog, name, sizeof name) || strcmp(name, "#32770") != 0)
        return;
    // The timer stops before the script runs: the script may let messages through, and another
    // tick would find g_shelfCWndTestScript already moved away.
    KillTimer(nullptr, id);
    auto script = std::move(g_shelfCWndTestScript);
    script(hDialog);
}

/// Runs the command; the dialog it opens is driven by `script`.
void ShelfCWndTestCommandWithDialog(CWnd& wnd, UINT id, std::function<void(HWND)> script)
{
    g_shelfCWndTestScript = std::move(script);
    // The timer has to be set first, because SendMessage doesn't return until the dialog has
    // closed.
    SetTimer(nullptr, 0, 10, ShelfCWndTestRunScript);
    wnd.SendMessage(WM_COMMAND, id, 0);
    platform::PumpMessages();
}

std::string ShelfCWndTestItemText(HWND hDialog, int id)
{
    char text[512] = {};
    GetDlgItemTextA(hDialog, id, text, sizeof text);
    return text;
}

TEST_F(ShelfCWndCommandTest, AConnectedFolderIsNamedAfterItsFolderScannedModifiedAndDisconnected)
{
    CShelfCWnd& wnd = Open();
    Write("linked/Pics/a.png");
    Write("linked/Pics/c.txt");
    Write("linked/Pics/sub/b.png");
    CShelfTreeNode* pUser = wnd.GetMainUserNode();
    Pick(pUser);
    const std::string folder = m_dir + "/linked/Pics";
    std::string offeredFilter;
    // The script captures local variables by reference. That holds because the command returns
    // after the dialog has closed, while they are still alive.
    ShelfCWndTestCommandWithDialog(wnd, 30046, [&](HWND hDialog) {
        offeredFilter = ShelfCWndTestItemText(hDialog, 30020);
        // A folder that isn't there keeps the dialog open.
        SetDlgItemTextA(hDialog, 30023, (m_dir + "/nowhere").c_str());
        SendMessageA(GetDlgItem(hDialog, IDOK), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindow(hDialog));
        // The slash at the end is typed on purpose: the node's folder has to come back without it,
        // and the name Pics is taken from the last part of the path.
        SetDlgItemTextA(hDialog, 30023, (folder + "/").c_str());
        CheckDlgButton(hDialog, 30029, BST_CHECKED);
        SendMessageA(GetDlgItem(hDialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(offeredFilter, "Image filter: (*.jpg *.png *.bmp *.gif *.wmf *.emf)");
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Please select a valid path."}));
    ASSERT_EQ(pUser->GetChildList().size(), 1u);
    auto* pNode = dynamic_cast<CShelfConnectNode*>(pUser->GetChildList().front());
    ASSERT_NE(pNode, nullptr);
    // The folder is scanned on a thread of its own. Waiting ends the scan, and the pump then
    // brings its result into the tree.
    pNode->WaitForRefresh();
    platform::PumpMessages();
    EXPECT_EQ(pNode->GetNodeName(), "Pics");
    EXPECT_EQ(pNode->GetBaseFolder(), folder.c_str());
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), pNode);
    // c.txt doesn't fit the image filter and is left out. The picture in sub belongs to a child
    // category and not to this list.
    EXPECT_EQ(Listed(pNode), (std::vector<std::string>{"a.png"}));
    ASSERT_EQ(pNode->GetChildList().size(), 1u);
    auto* pSub = dynamic_cast<CShelfTreeNode*>(pNode->GetChildList().front());
    EXPECT_EQ(Listed(pSub), (std::vector<std::string>{"b.png"}));

    // Modify shows what was chosen; Cancel changes nothing.
    std::string shownFolder;
    UINT shownSubfolders = 0;
    // The dialog is cancelled after its fields were read, so the values come from the node and
    // show that folder, filter and subfolder choice were kept.
    ShelfCWndTestCommandWithDialog(wnd, 30059, [&](HWND hDialog) {
        shownFolder = ShelfCWndTestItemText(hDialog, 30023);
        offeredFilter = ShelfCWndTestItemText(hDialog, 30020);
        shownSubfolders = IsDlgButtonChecked(hDialog, 30029);
        SendMessageA(GetDlgItem(hDialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(offeredFilter, "Image filter: (*.jpg *.png *.bmp *.gif *.wmf *.emf)");
    EXPECT_EQ(shownSubfolders, static_cast<UINT>(BST_CHECKED));

    // Disconnecting lets go of the category and keeps the folder.
    Command(30062);
    EXPECT_TRUE(pUser->GetChildList().empty());
    // A connected folder belongs to the user and not to the catalogue, so its files have to
    // outlive the category.
    EXPECT_TRUE(fs::exists(folder + "/sub/b.png"));
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), pUser);
    // The folder field's completer reads folders on a thread of its own; it goes with the
    // dialog's controls once their deferred deletion has run.
    for (int i = 0; i < 20; ++i) {
        Sleep(5);
        platform::PumpMessages();
    }
}

class ShelfCWndSearchTest : public ShelfCWndTest
{
protected:
    void SetUp() override
    {
        ShelfCWndTest::SetUp();
        // Time now moves only when Wait advances it, so the delay before a search can be checked
        // to the millisecond and doesn't depend on the machine's speed.
        platform::UseTestClock(1000);
    }
    void TearDown() override
    {
        platform::UseRealClock();
        ShelfCWndTest::TearDown();
    }
    // Gives an empty list both when there is no search category and when it holds nothing; tests
    // that must tell the two apart look at GetSearchNode.
    std::vector<std::string> Found()
    {
        std::vector<std::string> names;
        if (CShelfTreeNode* pNode = m_pWnd->GetSearchNode())
            for (CResourceItem* pItem : pNode->GetResourceList())
                names.push_back(std::string(pItem->GetResourceFile()));
        std::sort(names.begin(), names.end());
        return names;
    }
    void Type(const char* text)
    {
        // Replaces the whole text of the field, and the change is what starts the delay before a
        // search.
        m_pWnd->GetSearchField().SetWindowText(text);
        platform::PumpMessages();
    }
    void Wait(DWORD ms)
    {
        // The clock moves first, then the pump delivers the timers that have become due.
        platform::AdvanceTestClock(ms);
        platform::PumpMessages();
    }
    void PressEnter()
    {
        // The key goes straight to PreTranslateMessage, where the window catches Enter before the
        // edit field would see it.
        MSG msg{m_pWnd->GetSearchField().GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
        m_pWnd->GetSearchField().SetFocus();
        m_pWnd->PreTranslateMessage(&msg);
        platform::PumpMessages();
    }
    /// The earlier search texts the profile keeps for the search field.
    std::vector<std::string> StoredTexts()
    {
        std::vector<std::string> texts;
        // The texts are stored as the names of registry values, so the names are listed and the
        // data is ignored. A key that was never made gives an empty list.
        HKEY hKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER,
                          "software\\Tarnvale\\Nodara Test\\Options\\RecentSearch", 0, KEY_READ,
                          &hKey)
            != ERROR_SUCCESS)
            return texts;
        for (DWORD i = 0;; ++i) {
            char name[256] = {};
            // Set anew in each turn, because the call overwrites it with the length of the name it
            // found.
            DWORD size = sizeof name;
            if (RegEnumValueA(hKey, i, name, &size, nullptr, nullptr, nullptr, nullptr)
                != ERROR_SUCCESS)
                break;
            texts.emplace_back(name);
        }
        RegCloseKey(hKey);
        return texts;
    }
};

TEST_F(ShelfCWndSearchTest, TypingThreeCharactersSearchesHalfASecondLater)
{
    CShelfCWnd& wnd = Open();
    // Two characters are too few: even twice the delay starts no search.
    Type("su");
    Wait(1000);
    EXPECT_EQ(wnd.GetSearchNode(), nullptr);

    Type("Sun");
    // 499 ms are just short of the half second; 2 more make 501 and pass it.
    Wait(499);
    EXPECT_EQ(wnd.GetSearchNode(), nullptr);
    Wait(2);
    ASSERT_NE(wnd.GetSearchNode(), nullptr);
    EXPECT_FALSE(wnd.IsSearching());
    // Partlycloudy.png is found although its name lacks sun, so a search covers more than file
    // names.
    EXPECT_EQ(Found(), (std::vector<std::string>{"Partlycloudy.png", "Sun.png"}));
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), wnd.GetSearchNode());
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 2);
    EXPECT_EQ(dynamic_cast<CShelfSearchNode*>(wnd.GetSearchNode())->GetFoundText(), " (2 found)");

    // Searching the same text again lists each result once more and stores the text once.
    Type("sun ");
    Type("sun");
    Wait(600);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Partlycloudy.png", "Sun.png"}));
    EXPECT_EQ(StoredTexts(), (std::vector<std::string>{"sun"}));
}

TEST_F(ShelfCWndSearchTest, TheCategoryBoxLimitsTheSearchAndAllSkipsTheSpecialCategories)
{
    CShelfCWnd& wnd = Open();
    CResourceItem* pStar = TopLevel("Shapes")->FindResourceByFileName("Star.png", false, true);
    // Star.png now stands in three categories, so a search over All that also walked Favorites and
    // Recent would list it more than once.
    wnd.GetFavoritesNode()->AddResourceItem(pStar);
    wnd.GetRecentNode()->AddResourceItem(pStar);

    const struct
    {
        const char* scope;
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"Shapes", "sun", {}},
        {"Weather", "sun", {"Partlycloudy.png", "Sun.png"}},
        {"All", "star", {"Star.png"}},
        {"All", "cloud", {"Cloud.png", "Partlycloudy.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + ":" + c.text);
        CComboBox& box = wnd.GetCategoryBox();
        // The whole entry has to match, and -1 starts the search at the first one.
        box.SetCurSel(box.FindStringExact(-1, c.scope));
        Type(c.text);
        PressEnter(); // at once, whatever the length
        EXPECT_EQ(Found(), c.found);
    }
}

TEST_F(ShelfCWndSearchTest, EnterDuringASearchStopsIt)
{
    CShelfCWnd& wnd = Open();
    Type("a");
    // Waiting in the queue, the key reaches the window while the search walks the tree.
    wnd.GetSearchField().SetFocus();
    // Posted and not sent, so the key stays in the queue until the running search lets messages
    // through.
    wnd.GetSearchField().PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    // Stands for a click on the search button. It returns when the search is over, so the state
    // can be checked without a pump.
    wnd.SendMessage(
        WM_COMMAND, MAKEWPARAM(CShelfCWnd::kSearchButtonId, BN_CLICKED),
        reinterpret_cast<LPARAM>(wnd.GetDlgItem(CShelfCWnd::kSearchButtonId)->GetSafeHwnd()));
    EXPECT_FALSE(wnd.IsSearching());
    EXPECT_TRUE(Found().empty());
    // The same text now runs to its end and finds something, which proves that the empty result
    // came from the stop and not from a lack of matches.
    PressEnter();
    EXPECT_FALSE(Found().empty());
}

/// A connected folder whose rescan thread carries a thread-local mark, which goes only when
/// the thread has ended.
class ShelfCWndTestConnectNode : public CShelfConnectNode
{
public:
    struct Mark
    {
        // s_nMarked counts the threads ever marked, s_nLive those that haven't ended yet.
        Mark() { ++s_nMarked, ++s_nLive; }
        ~Mark() { --s_nLive; }
    };
    // Atomic, because the rescan thread changes the counters and the test's thread reads them.
    static inline std::atomic<int> s_nMarked{0};
    static inline std::atomic<int> s_nLive{0};
    static inline DWORD s_nWindowThread = 0;

    // Asked at the start of every rescan, and on its thread.
    bool IsRefreshStopped() override
    {
        // The window's own thread must not be marked: its thread-local object would last as long
        // as that thread, and s_nLive would not return to zero while the test runs.
        if (GetCurrentThreadId() != s_nWindowThread)
            thread_local Mark mark;
        return CShelfConnectNode::IsRefreshStopped();
    }
};

/// A connected folder of many files in nested folders, so that a rescan takes a while.
class ShelfCWndRescanTest : public ShelfCWndTest
{
protected:
    CShelfConnectNode* Connect()
    {
        // 20 folders with 100 pictures each, 2000 files in all, every one a level further down in
        // sub.
        for (int folder = 0; folder < 20; ++folder)
            for (int file = 0; file < 100; ++file)
                Write("linked/f" + std::to_string(folder) + "/sub/p" + std::to_string(file)
                      + ".png");
        // Set before the first rescan starts, since IsRefreshStopped compares with it on the other
        // thread.
        ShelfCWndTestConnectNode::s_nWindowThread = GetCurrentThreadId();
        // The node is created by its registered name, so the class has to be known to the window
        // before CreateObject.
        m_pWnd->RegisterFactoryClass<ShelfCWndTestConnectNode>("ShelfCWndTestConnectNode");
        auto* pNode = dynamic_cast<CShelfConnectNode*>(
            m_pWnd->CPOM::CreateObject("ShelfCWndTestConnectNode", ID_NULL_OBJECT));
        m_pWnd->GetMainUserNode()->AddChild(pNode);
        // No rescan is under way when Connect returns; the tests start theirs with StartRefresh,
        // which refuses while one runs.
        pNode->SetBaseFolder((m_dir + "/linked").c_str(), false);
        pNode->SetIncludeSubDir(true);
        return pNode;
    }
};

TEST_F(ShelfCWndRescanTest, DestroyingTheWindowWaitsUntilTheRescanHasEnded)
{
    Open();
    CShelfConnectNode* pNode = Connect();
    // The counters are shared by the tests of one run, so the check below goes by the difference
    // and not by an absolute number.
    const int nMarked = ShelfCWndTestConnectNode::s_nMarked;
    ASSERT_TRUE(pNode->StartRefresh());
    EXPECT_FALSE(pNode->StartRefresh());
    // The node goes with the window's tree: only the rescan thread's own mark can say that
    // nothing of the rescan runs on.
    m_pWnd->DestroyWindow();
    // One more mark means that the rescan really ran on one thread of its own, and no live mark
    // means that this thread has ended, not merely that it was told to stop.
    EXPECT_EQ(ShelfCWndTestConnectNode::s_nMarked, nMarked + 1);
    EXPECT_EQ(ShelfCWndTestConnectNode::s_nLive, 0);
}

TEST_F(ShelfCWndRescanTest, AStoppedRescanEndsEarlyAndStillReports)
{
    CShelfCWnd& wnd = Open();
    CShelfConnectNode* pNode = Connect();
    ASSERT_TRUE(pNode->StartRefresh());
    // StopRefresh just asks for the end. WaitForRefresh then waits for it, after which the node no
    // longer counts as refreshing.
    pNode->StopRefresh();
    pNode->WaitForRefresh();
    EXPECT_FALSE(pNode->IsRefreshing());
    platform::PumpMessages();
    // The window drops the folder from its list when the report arrives, so a stopped scan has to
    // report like a full one or the folder would stay listed.
    EXPECT_TRUE(wnd.GetRefreshingFolders().empty());

    // A full rescan lists every subfolder as a node that stores nothing.
    ASSERT_TRUE(pNode->StartRefresh());
    EXPECT_TRUE(pNode->GetChildList().empty()); // nothing shows while it runs
    pNode->WaitForRefresh();
    platform::PumpMessages();
    // The 20 folders lie directly below the connected one, and the sub folders are children of
    // those, so they don't count here.
    EXPECT_EQ(pNode->GetChildList().size(), 20u);
    EXPECT_TRUE(wnd.GetRefreshingFolders().empty());

    // Deleting the node waits for its rescan as well.
    ASSERT_TRUE(pNode->StartRefresh());
    // Deleted in the middle of a rescan whose thread still uses the node. The pump then delivers
    // what the rescan posted, which must not reach the deleted node.
    pNode->Delete();
    platform::PumpMessages();
}

} // namespace
