#include "ShelfFixture.h"

#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfCWnd.h>
#include <Shelf/ShelfConnectNode.h>
#include <Shelf/ShelfParasiteNode.h>
#include <Shelf/ShelfSearchNode.h>

#include <shellapi.h>
#include <winreg.h>
#include <winuser_clipboard.h>

#include <platform/WindowTest.h>

#include <fstream>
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
        ShelfFixture::SetUp();
        setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
        platform::ResetRegistryForTests();
        CShelfApp::GetThis()->InitShelfModule("Nodara Test", 32);
        fs::copy(SHELF_TEST_CATALOGUE, m_dir + "/base", fs::copy_options::recursive);
        Profile()->WriteProfileString("Options", "ShelfBasePath", (m_dir + "/base").c_str());
        Profile()->WriteProfileString("Options", "ShelfUserPath", (m_dir + "/repo").c_str());
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "pane", WS_POPUP | WS_VISIBLE, 0, 0,
                                    300, 500, nullptr, nullptr));
    }
    void TearDown() override
    {
        m_pWnd.reset();
        m_host.DestroyWindow();
        platform::PumpMessages();
        platform::ResetRegistryForTests();
        ShelfFixture::TearDown();
    }
    static CWinApp* Profile() { return AfxGetApp() ? AfxGetApp() : CShelfApp::GetThis(); }

    /// A new window as the pane makes it: created, item types registered, then loaded.
    CShelfCWnd& Open(bool bLoad = true)
    {
        m_pWnd = std::make_unique<CShelfCWnd>();
        m_pWnd->RegisterFactoryClass<CImageResourceItem>("shelf.png");
        m_pWnd->RegisterFactoryClass<CUnknownResourceItem>("shelfunknown");
        m_pWnd->RegisterFactoryClass<ShelfCWndTestUserItem>("user.png");
        m_pWnd->RegisterFactoryClass<CUnknownResourceItem>("userunknown");
        m_pWnd->RegisterFactoryClass<CImageResourceItem>("custom.png");
        EXPECT_TRUE(m_pWnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500),
                                   &m_host, 39320));
        if (bLoad)
            m_pWnd->Load();
        platform::PumpMessages();
        return *m_pWnd;
    }
    /// Saves the state and destroys the window, as the pane does when it goes.
    void Close()
    {
        m_pWnd->SaveState();
        m_pWnd.reset();
        platform::PumpMessages();
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CShelfTreeCtrl& tree = m_pWnd->GetTreeCtrl();
        for (int i = 0; i < tree.GetCount(); ++i)
            rows.push_back(
                static_cast<CArborNode*>(tree.GetItemDataPtr(i))->GetNodeName().GetString());
        return rows;
    }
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
        ASSERT_NE(tree.GetItemRect(pNode->GetIndex(), &row), LB_ERR);
        platform::SendTestClick(tree.GetSafeHwnd(), platform::TestButton::Left, row.left + 63,
                                row.CenterPoint().y + 3);
        platform::PumpMessages();
    }
    CRect ChildRect(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(&rect);
        m_pWnd->ScreenToClient(&rect);
        return rect;
    }

    CWnd m_host;
    std::unique_ptr<CShelfCWnd> m_pWnd;
};

TEST_F(ShelfCWndTest, TheDefaultTreeListsTheUserAreaTheFoldersThenFavoritesAndRecent)
{
    CShelfCWnd& wnd = Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Arrows", "Shapes", "Weather",
                                                "Favorites", "Recent"}));
    EXPECT_TRUE(fs::is_directory(m_dir + "/repo/UserArea"));
    EXPECT_EQ(wnd.GetRepositoryFolder(), (m_dir + "/repo/").c_str());

    CComboBox& box = wnd.GetCategoryBox();
    std::vector<std::string> scopes;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetLBText(i, text);
        scopes.push_back(text.GetString());
    }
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
    pShapes->GetResourceList().front()->SetFilter("outline");
    wnd.SetFilter("MindMap");
    EXPECT_EQ(wnd.GetFilter(), "mindmap");
    platform::PumpMessages();
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 4);

    wnd.SetFilter("MINDMAP");
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, wnd.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
}

TEST_F(ShelfCWndTest, TheLayoutSplitsTheSpaceAndKeepsBothPartsAtLeast20PixelsHigh)
{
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
        EXPECT_EQ(tree.top, box.bottom + 4);
        EXPECT_EQ(list.top, tree.bottom + 4);
        EXPECT_EQ(list.bottom, 500 - 7);
        if (c.half) {
            EXPECT_LE(std::abs(tree.Height() - list.Height()), 1);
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
    EXPECT_EQ(wnd.GetTreeHeight(), 0);
    m_host.ShowWindow(SW_SHOW);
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
    platform::SendTestMouse(hWnd, platform::TestMouse::Press, platform::TestButton::Left, 50,
                            tree.bottom + 1);
    // Above the tree's least height the band stays where it was last allowed.
    platform::SendTestMouse(hWnd, platform::TestMouse::Move, platform::TestButton::Left, 50,
                            tree.top + 60);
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
        CResourceItem* pStar = pShapes->FindResourceByFileName("Star.png", false, true);
        ASSERT_NE(pStar, nullptr);
        wnd.GetFavoritesNode()->AddResourceItem(pStar);
        wnd.SendMessage(CShelfCWnd::WM_ADD_TO_RECENT, reinterpret_cast<WPARAM>(pStar));
        wnd.CreateSearchNode();
        wnd.CreateSearchNode();
        EXPECT_EQ(Rows().size(), 7u);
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
        EXPECT_EQ(pNode->GetResourceList().front(),
                  TopLevel("Shapes")->FindResourceByFileName("Star.png", false, true));
    }
    EXPECT_EQ(wnd.GetTreeCtrl().GetSelectedNode(), TopLevel("Shapes"));
    EXPECT_EQ(wnd.GetListCtrl().GetItemCount(), 5);
    EXPECT_EQ(wnd.GetMainUserNode(), TopLevel("User Area"));
}

TEST_F(ShelfCWndTest, AStoredSelectionThatIsGoneSelectsTheFirstRow)
{
    {
        CShelfCWnd& wnd = Open();
        wnd.CreateSearchNode();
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
        wnd.SetUserCategoryFolder((m_dir + "/elsewhere").c_str());
        Close();
    }
    fs::create_directories(m_dir + "/other/Plants");
    Profile()->WriteProfileString("Options", "ShelfBasePath", (m_dir + "/other/").c_str());
    CShelfCWnd& wnd = Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Plants", "Favorites", "Recent"}));
    EXPECT_EQ(wnd.GetBaseFolder(), (m_dir + "/other").c_str());
    // The stored user folder belonged to the dropped catalogue.
    EXPECT_EQ(wnd.GetUserCategoryFolder(), (m_dir + "/repo/UserArea").c_str());
}

TEST_F(ShelfCWndTest, ADamagedRepositoryGivesTheDefaultTree)
{
    fs::create_directories(m_dir + "/repo");
    Write("repo/shelf.prj", std::string("\x01\x02garbage that is no object stream", 33));
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"User Area", "Arrows", "Shapes", "Weather",
                                                "Favorites", "Recent"}));
}

TEST_F(ShelfCWndTest, TheRepositoryFolderIsFoundOrMade)
{
    CShelfCWnd& wnd = Open(false);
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
        ASSERT_TRUE(wnd.InitRepositoryPath());
        EXPECT_EQ(wnd.GetRepositoryFolder(), c.expected.c_str());
        EXPECT_EQ(Profile()->GetProfileString("Options", "ShelfUserPath", ""), c.expected.c_str());
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    EXPECT_EQ(CShelfCWnd::CreateDirectoryStructure(""), 0);
}

TEST_F(ShelfCWndTest, DeletingObjectsTellsTheSpecialCategories)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pArrows = TopLevel("Arrows");
    CResourceItem* pUp = pArrows->FindResourceByFileName("Up.png", false, true);
    auto* pFavorites = dynamic_cast<CShelfParasiteNode*>(wnd.GetFavoritesNode());
    pFavorites->AddResourceItem(pUp);
    const CString path = pUp->GetResource();
    pArrows->DeleteResourceItem(pUp);
    EXPECT_TRUE(pFavorites->GetResourceList().empty());
    EXPECT_EQ(pFavorites->GetPendingPaths().count(path), 1u);

    wnd.GetRecentNode()->Delete();
    EXPECT_EQ(wnd.GetRecentNode(), nullptr);
}

TEST_F(ShelfCWndTest, TheDeleteKeyDeletesOnlyWhereTheMenuOffersDelete)
{
    CShelfCWnd& wnd = Open();
    CShelfTreeNode* pUser = wnd.GetMainUserNode();
    const std::string mine = std::string(pUser->GetBaseFolder()) + "/Mine.png";
    fs::copy_file(m_dir + "/base/Arrows/Up.png", mine);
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
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetSelectionMark(0);
        platform::SetTestKeyState(VK_CONTROL, key == 'X');
        list.SendMessage(WM_KEYDOWN, key, 0);
        platform::ResetTestKeyState();
        platform::PumpMessages();
    };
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

    pressDelete(pUser, VK_DELETE); // the user's own file goes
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

    CResourceItem* pCopied = wnd.GetCopyResourceItem();
    ASSERT_NE(pCopied, nullptr);
    EXPECT_EQ(pCopied, list.GetSelectedResourceItem());
    EXPECT_TRUE(
        IsClipboardFormatAvailable(RegisterClipboardFormatA("Shelf ResourceItem Available")));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE hDrop = GetClipboardData(CF_HDROP);
    ASSERT_NE(hDrop, nullptr);
    char path[MAX_PATH] = {};
    EXPECT_EQ(DragQueryFileA(static_cast<HDROP>(hDrop), 0xFFFFFFFF, nullptr, 0), 1u);
    DragQueryFileA(static_cast<HDROP>(hDrop), 0, path, MAX_PATH);
    CloseClipboard();
    EXPECT_EQ(CString(path), pCopied->GetResource());
}

/// A connected folder of many files in nested folders, so that a rescan takes a while.
class ShelfCWndRescanTest : public ShelfCWndTest
{
protected:
    CShelfConnectNode* Connect()
    {
        for (int folder = 0; folder < 20; ++folder)
            for (int file = 0; file < 100; ++file)
                Write("linked/f" + std::to_string(folder) + "/sub/p" + std::to_string(file)
                      + ".png");
        auto* pNode = dynamic_cast<CShelfConnectNode*>(
            m_pWnd->CPOM::CreateObject("CShelfConnectNode", ID_NULL_OBJECT));
        m_pWnd->GetMainUserNode()->AddChild(pNode);
        pNode->SetBaseFolder((m_dir + "/linked").c_str(), false);
        pNode->SetIncludeSubDir(true);
        return pNode;
    }
};

/// The threads of this process, as the kernel counts them.
int ShelfCWndTestThreadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

TEST_F(ShelfCWndRescanTest, DestroyingTheWindowWaitsUntilTheRescanHasEnded)
{
    Open();
    CShelfConnectNode* pNode = Connect();
    const int threadsBefore = ShelfCWndTestThreadCount();
    ASSERT_TRUE(pNode->StartRefresh());
    EXPECT_FALSE(pNode->StartRefresh());
    // The node goes with the window's tree, so only the process can say the worker has ended.
    m_pWnd->DestroyWindow();
    EXPECT_LE(ShelfCWndTestThreadCount(), threadsBefore);
}

TEST_F(ShelfCWndRescanTest, AStoppedRescanEndsEarlyAndStillReports)
{
    CShelfCWnd& wnd = Open();
    CShelfConnectNode* pNode = Connect();
    ASSERT_TRUE(pNode->StartRefresh());
    pNode->StopRefresh();
    pNode->WaitForRefresh();
    EXPECT_FALSE(pNode->IsRefreshing());
    platform::PumpMessages();
    EXPECT_TRUE(wnd.GetRefreshingFolders().empty());

    // A full rescan lists every subfolder as a node that stores nothing.
    ASSERT_TRUE(pNode->StartRefresh());
    EXPECT_TRUE(pNode->GetChildList().empty()); // nothing shows while it runs
    pNode->WaitForRefresh();
    platform::PumpMessages();
    EXPECT_EQ(pNode->GetChildList().size(), 20u);
    EXPECT_TRUE(wnd.GetRefreshingFolders().empty());

    // Deleting the node waits for its rescan as well.
    ASSERT_TRUE(pNode->StartRefresh());
    pNode->Delete();
    platform::PumpMessages();
}

} // namespace
