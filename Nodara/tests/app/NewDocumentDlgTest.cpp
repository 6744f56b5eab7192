/*
 * Checks the "New" dialog from its helpers up to the whole window. The first tests call static
 * functions for the stored tab, the paths of empty maps and the scan for templates, on plain
 * values or a small folder tree. Later ones create the dialog or its Templates page on files
 * prepared beforehand, then read lists, icons and pixels. The files and the profile settings have
 * to be in place before a window is created, because the window fills its lists from them. The
 * preview tests also depend on time and pump messages while they wait.
 */
#include "app/NewDocumentDlg.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NewMapTabDlg.h"
#include "app/TemplateTabDialog1.h"
#include "res/DocumentRes.h"

#include <gdiplus.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(NewDocumentDlgTest, AnUnknownStoredTabOpensTheTemplates)
{
    // 0 and 1 are the two tabs and stay as they are; 7 and -1 name no tab and fall back to 1, the
    // templates.
    for (auto [stored, shown] :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{7, 1}, std::pair{-1, 1}})
        EXPECT_EQ(CNewDocumentDlg::TabForSetting(stored), shown) << stored;
}

TEST(NewDocumentDlgTest, EachKindOfNewMapOpensItsEmptyMap)
{
    // The separator follows the folder's style and is added when it is missing: "/opt/nodara" and
    // "/opt/nodara/" lead to the same kind of path, and a folder with backslashes goes on with
    // them. Kind 6 does not exist and an empty folder gives no place to look, so both answer an
    // empty path.
    EXPECT_EQ(CNewMapTabDlg::GetEmptyMapPath("/opt/nodara/", 0),
              "/opt/nodara/NewMaps/Empty MindMap.ndt");
    EXPECT_EQ(CNewMapTabDlg::GetEmptyMapPath("/opt/nodara", 5),
              "/opt/nodara/NewMaps/Empty Gantt.ndt");
    EXPECT_EQ(CNewMapTabDlg::GetEmptyMapPath("C:\\Nodara\\", 2),
              "C:\\Nodara\\NewMaps\\Empty LeftRight.ndt");
    EXPECT_TRUE(CNewMapTabDlg::GetEmptyMapPath("/opt/nodara/", 6).IsEmpty());
    EXPECT_TRUE(CNewMapTabDlg::GetEmptyMapPath("", 0).IsEmpty());
}

TEST(NewDocumentDlgTest, OnlyTemplatesInsideTheFoldersAreOffered)
{
    // The process number in the name keeps test programs that run at the same time out of each
    // other's folders.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir())
                                       / ("NodaraTemplates-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Business" / "Plans");
    std::filesystem::create_directories(root / "School");
    for (const char* pszFile : {"Loose.ndt", "Business/Meeting.ndt", "Business/Meeting.jpg",
                                "Business/Plans/Quarter.ndt", "School/notes.txt"})
        std::ofstream(root / pszFile) << "x";

    std::vector<CTemplateTabDialog1::Folder> folders;
    // The -1 is the parent number given to the top folders. Deeper ones carry their parent's index
    // in the same vector: "Plans" is entry 1 and has the parent 0, "Business". A folder is
    // followed by its subfolders before the next one, so "School" is entry 2.
    CTemplateTabDialog1::ScanFolders(root.string().c_str(), -1, folders);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].name, "Business");
    EXPECT_EQ(folders[0].nParent, -1);
    // The picture Meeting.jpg beside the template is not counted as one.
    ASSERT_EQ(folders[0].templates.size(), 1u);
    EXPECT_NE(folders[0].templates[0].Find("Meeting.ndt"), -1);
    EXPECT_EQ(folders[1].name, "Plans");
    EXPECT_EQ(folders[1].nParent, 0);
    EXPECT_EQ(folders[1].templates.size(), 1u);
    EXPECT_EQ(folders[2].name, "School");
    // A folder without templates is still listed, and its text file is passed over.
    EXPECT_TRUE(folders[2].templates.empty());
    // Loose.ndt lies directly in the root, outside every folder, so it must not turn up anywhere.
    for (const auto& folder : folders)
        for (const CString& path : folder.templates)
            EXPECT_EQ(path.Find("Loose"), -1);

    // This form of the call reports an error instead of throwing, so a failed clean-up does not
    // fail the test.
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

} // namespace

#include "../document/TestMap.h"
#include "document/MindMapDoc.h"
#include "res/DocumentRes.h"
#include "stock/StockMaps.h"

#include <platform/WindowTest.h>

namespace {

using NewDocumentDialogTest = doctest::DocumentTest;

TEST_F(NewDocumentDialogTest, TheDialogShowsItsTwoPagesAndTheKindsOfNewMap)
{
    std::filesystem::create_directories(m_folder / "Templates" / "Business");
    std::ofstream(m_folder / "Templates" / "Business" / "Meeting.ndt") << "x";
    m_app.m_templatePath = (m_folder.string() + "/").c_str();
    // The mind map and its picture, as the build writes them, and a Gantt map without one; the
    // other kinds are not installed.
    std::filesystem::create_directories(m_folder / "NewMaps");
    {
        // The stock document lives only in this block; by the time the dialog is created, just its
        // files remain.
        CMindMapDoc stock;
        stock.m_bAutoDelete = FALSE;
        ASSERT_TRUE(stockmaps::BuildMindMap(stock, "Central Topic", IDocumentView::VIEW_MAP));
        auto pPicture = stockmaps::RenderPreview(stock, 100, 100);
        ASSERT_NE(pPicture, nullptr);
        ASSERT_TRUE(
            stockmaps::SavePicture(*pPicture, "image/bmp",
                                   CNewMapTabDlg::GetEmptyMapPicturePath(m_app.m_templatePath, 0)));
        ASSERT_TRUE(stockmaps::WriteTemplate(
            stock, CNewMapTabDlg::GetEmptyMapPath(m_app.m_templatePath, 0)));
        // One letter is enough as content, because the file's presence puts the kind into the
        // list.
        std::ofstream(CNewMapTabDlg::GetEmptyMapPath(m_app.m_templatePath, 5).GetString()) << "x";
    }
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    CNewDocumentDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_NEW_DOCUMENT, nullptr));
    dialog.ShowWindow(SW_SHOWNOACTIVATE);
    dialog.UpdateWindow();
    auto* pTabs = static_cast<CTabCtrl*>(dialog.GetDlgItem(IDC_NEWDOC_TABS));
    ASSERT_NE(pTabs, nullptr);
    EXPECT_EQ(pTabs->GetItemCount(), 2);
    EXPECT_EQ(pTabs->GetCurSel(), 0);
    const HWND hPage = ::GetWindow(dialog.GetSafeHwnd(), GW_CHILD);
    CWnd* pList = nullptr;
    // The pages are children of the dialog and the list is a child of one page. GetDlgItem() looks
    // at direct children only, so each child of the dialog is asked in turn.
    for (HWND hChild = hPage; hChild && !pList; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (HWND hList = ::GetDlgItem(hChild, IDC_NEWMAP_LIST))
            pList = CWnd::FromHandle(hList);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->SendMessage(LB_GETCOUNT), 2);
    std::vector<std::string> labels;
    for (int nRow = 0; nRow < 2; ++nRow) {
        // LB_GETTEXT does not know the size of the buffer, so it has to be larger than the longest
        // label.
        char label[64] = "";
        pList->SendMessage(LB_GETTEXT, nRow, reinterpret_cast<LPARAM>(label));
        labels.emplace_back(label);
    }
    // Kinds 0 and 5 are the installed ones, and they appear in the order of their numbers.
    EXPECT_EQ(labels, (std::vector<std::string>{"Mind Map", "Gantt"}));
    EXPECT_TRUE(pList->IsWindowVisible());
    // Paints the dialog and its children before the call returns, since the pixels read below come
    // from what has been drawn.
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
    platform::SaveWindowImage(dialog.GetSafeHwnd(),
                              (m_folder.parent_path() / "newdocument.png").c_str());
    // Each kind is a row with its picture card at the left: the mind map's shows its topic's
    // light fill and dark text, a kind without a picture an empty white card.
    auto inked = [pList](int nRow) {
        int nColoured = 0;
        // Looks at every second pixel of a square of 100 by 100 that starts 4 pixels inside the
        // row, 2500 samples in all.
        for (int y = 4; y < 104; y += 2)
            for (int x = 4; x < 104; x += 2) {
                const COLORREF c = platform::GetBackBufferPixel(
                    pList->GetSafeHwnd(), x, nRow * CNewMapTabDlg::ITEM_HEIGHT + y);
                // CLR_INVALID means that no pixel could be read, so it does not count as colour.
                nColoured += c != RGB(255, 255, 255) && c != CLR_INVALID ? 1 : 0;
            }
        return nColoured;
    };
    // More than 50 of the 2500 samples, or 2 percent, must be coloured, which a bare frame line or
    // a single spot would hardly reach; the empty card must have none.
    EXPECT_GT(inked(0), 50);
    EXPECT_EQ(inked(1), 0);
    dialog.DestroyWindow();
    AfxSetResourceHandle(hPrevious);
}

} // namespace

namespace {

/// The Templates page in a window of its own, showing a folder of two templates, one with a
/// picture beside it.
class TemplatePreviewTest : public ProfileTest
{
protected:
    // The folder, the picture and the two profile settings come first, because the page reads them
    // when it is created. Its list then has two rows, Meeting as item 0 and Plain as item 1.
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        // The setting names the folder above; the page adds "Templates" to it, hence the doubled
        // name in the path.
        const std::filesystem::path folder = m_dir / "templates/Templates/Business";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Meeting.ndt") << "x";
        std::ofstream(folder / "Plain.ndt") << "x";
        // The unusual size of 40 by 20 lets a test recognise this picture by its width.
        Gdiplus::Bitmap picture(40, 20, Gdiplus::PixelFormat32bppARGB);
        CLSID jpeg{};
        ASSERT_TRUE(TemplatePreviewJpegEncoder(jpeg));
        // GDI+ takes file names as wide text only.
        const CStringW path((folder / "Meeting.jpg").c_str());
        ASSERT_EQ(picture.Save(path.GetString(), &jpeg, nullptr), Gdiplus::Ok);
        m_app->WriteProfileString("Options", "TemplatePath", (m_dir / "templates/").c_str());
        m_app->WriteProfileString("Options", "DefaultTemplateFolder",
                                  (folder.string() + "/").c_str());
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "New", WS_POPUP | WS_VISIBLE,
                          CRect(0, 0, 700, 500), nullptr, 0);
        ASSERT_TRUE(m_page.Create(IDD_TEMPLATE_PAGE, &m_parent));
        m_page.ShowWindow(SW_SHOW);
        ASSERT_EQ(m_page.GetList().GetItemCount(), 2);
    }
    // The page goes before the window that contains it, and the application object last.
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_parent.DestroyWindow();
        m_app.reset();
        ProfileTest::TearDown();
    }
    // GDI+ saves by the class id of an encoder, which has to be looked up by its MIME type.
    // Answers false if there is none for JPEG.
    static bool TemplatePreviewJpegEncoder(CLSID& clsid)
    {
        UINT nCount = 0;
        UINT nBytes = 0;
        Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes);
        // The size is asked for in bytes and is larger than the array of entries alone: the names
        // the entries point to lie in the same block. The buffer must therefore live until the
        // comparison is done.
        std::vector<BYTE> buffer(nBytes);
        auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs);
        for (UINT i = 0; i < nCount; ++i)
            if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType))
                == u"image/jpeg") {
                clsid = pCodecs[i].Clsid;
                return true;
            }
        return false;
    }
    /// Moves the mouse onto the item's label, or off every item for -1.
    void MoveTo(int nItem)
    {
        CListCtrl& list = m_page.GetList();
        CRect rect;
        if (nItem >= 0) {
            list.GetItemRect(nItem, &rect, LVIR_LABEL);
        } else {
            list.GetClientRect(&rect);
            // A square of 2 pixels close to the lower right corner; its centre is 3 pixels from
            // both edges. Two items leave that corner of the list empty.
            rect = CRect(rect.right - 4, rect.bottom - 4, rect.right - 2, rect.bottom - 2);
        }
        platform::SendTestMouse(list.GetSafeHwnd(), platform::TestMouse::Move,
                                platform::TestButton::None, rect.CenterPoint().x,
                                rect.CenterPoint().y);
        // The move has been handled when this returns, so a test can check its effect at once.
        platform::PumpMessages();
    }
    void Rest(int nMilliseconds)
    {
        // Sleeps in steps of 20 milliseconds and handles messages in between, because the
        // preview's timer only fires while messages are pumped. Rest(700) makes 35 steps and lasts
        // at least 700 milliseconds.
        for (int waited = 0; waited < nMilliseconds; waited += 20) {
            platform::PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        platform::PumpMessages();
    }
    bool Shown() { return m_page.GetPreview().IsWindowVisible() != FALSE; }
    /// Pumps until the preview shows; only a limit no healthy run reaches ends the wait.
    bool WaitUntilShown()
    {
        // The steady clock does not jump when the system time is set, so the limit holds.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!Shown() && std::chrono::steady_clock::now() < giveUp)
            Rest(20);
        return Shown();
    }

    std::unique_ptr<CMindMapApp> m_app;
    CWnd m_parent;
    CTemplateTabDialog1 m_page;
};

TEST_F(TemplatePreviewTest, ThePictureShowsOnlyAfterTheMouseRestsAndGoesAtOnceOffTheItems)
{
    // Not before the mouse has rested: a busy machine may see it later, never sooner.
    const auto moved = std::chrono::steady_clock::now();
    // The time was taken before the move, so the measured span includes the whole delay and can
    // only be too long, never too short.
    MoveTo(0);
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_GE(std::chrono::steady_clock::now() - moved,
              std::chrono::milliseconds(CTemplateTabDialog1::kPreviewDelay));
    ASSERT_NE(m_page.GetPreview().GetImage(), nullptr);
    EXPECT_EQ(m_page.GetPreview().GetImage()->GetWidth(), 40u);
    // Below the item, at its left edge.
    CRect item;
    m_page.GetList().GetItemRect(0, &item, LVIR_BOUNDS);
    // The item's rectangle is in the list's coordinates, the preview's window in those of the
    // screen.
    m_page.GetList().ClientToScreen(&item);
    CRect preview;
    m_page.GetPreview().GetWindowRect(&preview);
    EXPECT_EQ(preview.TopLeft(), CPoint(item.left, item.bottom));
    // The window has its full size although the picture is only 40 by 20.
    EXPECT_EQ(preview.Size(), CSize(200, 200));

    MoveTo(-1);
    // Checked without a rest in between: hiding does not wait for a timer.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(::GetCapture(), nullptr);
    // Leaving before the time is up shows nothing later either.
    MoveTo(0);
    MoveTo(-1);
    // The rest has to stay longer than kPreviewDelay. With a shorter one this check would pass
    // before a forgotten timer had its chance to fire.
    Rest(700);
    EXPECT_FALSE(Shown());
}

TEST_F(TemplatePreviewTest, FoldersAndTemplatesShowTheirIconsAndAnOpenFolderItsOpenOne)
{
    // Gives "Business" a child, so it can be expanded. The fixture's page was filled before this
    // folder existed, which is why a second page is created.
    std::filesystem::create_directories(m_dir / "templates/Templates/Business/Quarterly");
    CTemplateTabDialog1 page;
    ASSERT_TRUE(page.Create(IDD_TEMPLATE_PAGE, &m_parent));
    CTreeCtrl& tree = page.GetTree();
    ASSERT_NE(tree.GetImageList(TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 2);
    // Reads the normal and the selected icon together. Both must be the same number, or a folder
    // would change its look merely by being selected: 0 is the closed folder, 1 the open one.
    const auto image = [&tree](HTREEITEM hItem) {
        int nImage = -1;
        int nSelected = -1;
        tree.GetItemImage(hItem, nImage, nSelected);
        return std::make_pair(nImage, nSelected);
    };
    HTREEITEM hBusiness = nullptr;
    for (HTREEITEM hItem = tree.GetRootItem(); hItem; hItem = tree.GetNextSiblingItem(hItem)) {
        EXPECT_EQ(image(hItem), std::make_pair(0, 0)) << tree.GetItemText(hItem).GetString();
        if (tree.GetItemText(hItem) == "Business")
            hBusiness = hItem;
    }
    ASSERT_NE(hBusiness, nullptr);
    tree.Expand(hBusiness, TVE_EXPAND);
    platform::PumpMessages();
    EXPECT_EQ(image(hBusiness), std::make_pair(1, 1));
    // Opening a folder changes its own icon only; the child stays closed.
    EXPECT_EQ(image(tree.GetChildItem(hBusiness)), std::make_pair(0, 0));
    // Collapsed from the keyboard, as a person does it.
    tree.SelectItem(hBusiness);
    // The left arrow key collapses the selected folder, so the selection just above is needed.
    tree.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    platform::PumpMessages();
    EXPECT_EQ(image(hBusiness), std::make_pair(0, 0));

    // Each template of the list has the template icon.
    CListCtrl& list = m_page.GetList();
    ASSERT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    // Set to a value that is no icon, so the 0 below must come from the list.
    item.iImage = -1;
    ASSERT_TRUE(list.GetItem(&item));
    EXPECT_EQ(item.iImage, 0);
    page.DestroyWindow();
}

TEST_F(TemplatePreviewTest, ATemplateWithoutAPictureShowsAWhiteCard)
{
    // Item 1 is Plain.ndt, which has no picture beside it.
    MoveTo(1);
    Rest(700);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(m_page.GetPreview().GetImage(), nullptr);
    // Moves off the item so that the preview is closed before the page is destroyed.
    MoveTo(-1);
}

} // namespace

namespace {

class NewDocumentPagesTest : public ProfileTest
{
};

TEST_F(NewDocumentPagesTest, TheShownPageTakesTheMouseOverTheTabControl)
{
    CMindMapApp app;
    app.SetRegistryKey("Tarnvale");
    app.SetAppRegEntry("Nodara 2.0 QX");
    // Written before the dialog is created, so that it opens on the templates and their list is
    // the visible one.
    app.WriteProfileInt("Options", "DefaultNewDocumentTab", CNewDocumentDlg::TAB_TEMPLATES);
    CNewDocumentDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_NEW_DOCUMENT, nullptr));
    dialog.ShowWindow(SW_SHOW);
    HWND hList = nullptr;
    ::EnumChildWindows(
        dialog.GetSafeHwnd(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            // The enumeration also goes through the children of children and so reaches the list
            // inside its page. TRUE goes on with the next window; FALSE ends the search once the
            // handle is stored.
            if (::GetDlgCtrlID(hWnd) != IDC_TEMPLATE_LIST)
                return TRUE;
            *reinterpret_cast<HWND*>(lParam) = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&hList));
    ASSERT_NE(hList, nullptr);
    RECT rect{};
    ::GetWindowRect(hList, &rect);
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // WindowFromPoint() answers the window on top at that point. If the tab control lay above the
    // page, it would be returned here and would take the clicks meant for the list.
    EXPECT_EQ(::WindowFromPoint(centre), hList);
    dialog.DestroyWindow();
}

} // namespace
