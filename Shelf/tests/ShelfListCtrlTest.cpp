/*
 * Exercises the catalogue's list window: its drop block, grid layout, filter, selection, key
 * commands, thumbnails and preview card. Except for the drop test, each test puts a real list into
 * a parent window that records commands, fills it from Category and drives it with calls and
 * window messages. CreateList is left to the tests because the width decides the layout. Commands
 * and finished thumbnails arrive through the message queue, so tests that wait for them must pump
 * messages before checking.
 */
#include "ShelfFixture.h"

#include <Shelf/ShelfApp.h>
#include <Shelf/ShelfListCtrl.h>

#include <platform/WindowTest.h>

#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using shelftest::ShelfFixture;

/// Records the commands the list posts to its parent.
class CShelfListCtrlTestParent : public CWnd
{
public:
    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the command id; the high word, which can hold a notification code, is
        // left out of the record.
        m_commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class ShelfListCtrlTest : public ShelfFixture
{
protected:
    void SetUp() override
    {
        ShelfFixture::SetUp();
        CShelfApp::GetThis();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // parent window.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE,
                                      0, 0, 400, 400, nullptr, nullptr));
    }
    void TearDown() override
    {
        // A test may have destroyed the list already. The child goes before its parent, and both
        // go before the base class removes the picture files.
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
        m_parent.DestroyWindow();
        // Clears the control key state that a key test may have left set, so that it does not leak
        // into the next test.
        platform::ResetTestKeyState();
        ShelfFixture::TearDown();
    }
    void CreateList(int width, int height = 300)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, width, height),
                                  &m_parent, 1));
    }
    /// A category "Cats" with `count` copies of one of our standard pictures.
    CShelfTreeNode* Category(int count)
    {
        // Node creates the folder that the copies go into, so it has to run first. A test can call
        // Category once only, since copy_file throws when the target exists.
        CShelfTreeNode* pNode = Node("Cats");
        for (int i = 0; i < count; ++i) {
            const std::string path = m_dir + "/Cats/cat" + std::to_string(i) + ".png";
            std::filesystem::copy_file(SHELF_TEST_CATALOGUE "/Arrows/Up.png", path);
            auto* pItem = Make<CResourceItem>("shelf.png");
            pItem->SetResource(path.c_str());
            pNode->AddResourceItem(pItem);
        }
        return pNode;
    }
    static CResourceItem* At(CShelfTreeNode* pNode, int index)
    {
        // `index` must be below the size of the list, because std::next does not check for the
        // end.
        return *std::next(pNode->GetResourceList().begin(), index);
    }
    std::vector<CPoint> Positions()
    {
        std::vector<CPoint> places;
        for (int i = 0; i < m_list.GetItemCount(); ++i) {
            CPoint place;
            m_list.GetItemPosition(i, &place);
            places.push_back(place);
        }
        return places;
    }

    CShelfListCtrlTestParent m_parent;
    CShelfListCtrl m_list;
};

TEST(ShelfListCtrlDropTest, TheDraggedFileIsAFileDropBlock)
{
    HGLOBAL hDrop = CShelfListCtrl::MakeDropFiles("/m/Sea.png");
    ASSERT_NE(hDrop, nullptr);
    // The 10 is the length of "/m/Sea.png"; the 2 are the zero that ends the path and the zero of
    // the empty name.
    ASSERT_EQ(GlobalSize(hDrop), 20u + 10u + 2u);
    const auto* pBytes = static_cast<const unsigned char*>(GlobalLock(hDrop));
    // Copied while the block is locked, as the pointer must not be used after the unlock.
    const std::vector<unsigned char> bytes(pBytes, pBytes + 32);
    GlobalUnlock(hDrop);
    GlobalFree(hDrop);
    // Offset of the list 20, drop point (0, 0), client area, narrow characters, then the path
    // and the empty name that ends the list.
    std::vector<unsigned char> expected = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,  0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (char c : std::string("/m/Sea.png"))
        expected.push_back(static_cast<unsigned char>(c));
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(bytes, expected);
}

TEST_F(ShelfListCtrlTest, ItemsSitOnTheGridOfTheClientWidth)
{
    // Cells are 62 wide and 58 high. After x = 124 the next cell would span 186 to 248, past the
    // width of 200, so it wraps to the next row; after x = 62 the next one ends at 186 and fits.
    EXPECT_EQ(CShelfListCtrl::NextGridPlace(CPoint(124, 0), 200), CPoint(0, 58));
    EXPECT_EQ(CShelfListCtrl::NextGridPlace(CPoint(62, 0), 200), CPoint(124, 0));

    CreateList(200);
    CShelfTreeNode* pNode = Category(5);
    m_list.Update(pNode);
    EXPECT_EQ(Positions(), (std::vector<CPoint>{{0, 0}, {62, 0}, {124, 0}, {0, 58}, {62, 58}}));

    // Resizing alone has to lay the items out again, without another Update. At width 300 the
    // fourth cell ends at 248 and fits, while a fifth would end at 310 and wraps.
    m_list.MoveWindow(0, 0, 300, 300);
    EXPECT_EQ(Positions(), (std::vector<CPoint>{{0, 0}, {62, 0}, {124, 0}, {186, 0}, {0, 58}}));
}

TEST_F(ShelfListCtrlTest, FilterAndMissingFilesKeepItemsOut)
{
    CreateList(200);
    CShelfTreeNode* pNode = Category(3);
    At(pNode, 0)->SetFilter("mind;outline");
    At(pNode, 1)->SetFilter("outline");
    m_list.SetFilter("mind");
    // The result tells what became of the item: 0 means it was listed, 1 that its filter text
    // lacks the wanted word, 2 that its file is gone.
    EXPECT_EQ(m_list.AddResourceItem(At(pNode, 0), true), 0);
    EXPECT_EQ(m_list.AddResourceItem(At(pNode, 1), true), 1);
    EXPECT_EQ(m_list.AddResourceItem(At(pNode, 2), true), 0); // no filter text: always shown
    std::filesystem::remove(At(pNode, 2)->GetResource().GetString());
    EXPECT_EQ(m_list.AddResourceItem(At(pNode, 2), true), 2);
    // These are the two calls that returned 0. The refused second call for item 2 does not take
    // its earlier entry away.
    EXPECT_EQ(m_list.GetItemCount(), 2);
}

TEST_F(ShelfListCtrlTest, RefreshKeepsTheSelectedItemAtItsIndex)
{
    CreateList(200);
    CShelfTreeNode* pNode = Category(4);
    m_list.Update(pNode);
    m_list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // A list control keeps the selection mark apart from the item state, so both are set, as a
    // click would do.
    m_list.SetSelectionMark(2);
    CResourceItem* pSelected = m_list.GetSelectedResourceItem();
    ASSERT_EQ(pSelected, At(pNode, 2));

    // Nothing selects the item again here: Update itself has to restore the selection.
    m_list.Update(pNode);
    EXPECT_EQ(m_list.GetSelectedResourceItem(), pSelected);

    // A null category empties the list, and the selected item becomes null with it.
    m_list.Update(nullptr);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(m_list.GetSelectedResourceItem(), nullptr);
}

TEST_F(ShelfListCtrlTest, KeysPostTheEditCommandsToTheParent)
{
    CreateList(200);
    struct Case
    {
        int vk;
        bool ctrl;
        UINT command; // 0: nothing posted
    };
    // The control key counts both ways: C without it posts nothing, and neither does Delete with
    // it.
    const Case cases[] = {
        {VK_DELETE, false, 30045}, {'C', true, 30036}, {'X', true, 30033},
        {'V', true, 30043},        {'C', false, 0},    {VK_DELETE, true, 0},
    };
    for (const Case& c : cases) {
        m_parent.m_commands.clear();
        platform::SetTestKeyState(VK_CONTROL, c.ctrl);
        m_list.SendMessage(WM_KEYDOWN, c.vk, 0);
        // The command is posted rather than sent, so it reaches the parent only once messages are
        // pumped.
        platform::PumpMessages();
        const std::vector<UINT> expected =
            c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{};
        EXPECT_EQ(m_parent.m_commands, expected) << "key " << c.vk << " ctrl " << c.ctrl;
    }
}

TEST_F(ShelfListCtrlTest, PaintedEntriesGetThumbnailsFromTheWorker)
{
    CreateList(200);
    CShelfTreeNode* pNode = Category(3);
    m_list.Update(pNode);
    m_list.UpdateWindow(); // the first paint queues the entries, it does not wait for them
    Gdiplus::Bitmap canvas(60, 60, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&canvas);
    bool made = false;
    // The worker runs beside other test programs: give it time on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!made && std::chrono::steady_clock::now() < deadline) {
        // Finished thumbnails come back as posted messages, so sleeping without pumping would
        // never complete the loop.
        platform::PumpMessages();
        made = true;
        // DrawThumbnail reports whether there was a thumbnail to draw; the canvas only serves this
        // question. After the first item without one, the others are not asked in this round.
        for (int i = 0; i < 3; ++i)
            made = made && At(pNode, i)->DrawThumbnail(&graphics, Gdiplus::Rect(0, 0, 42, 48));
        if (!made)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(made);

    // Each entry is a framed white square with its thumbnail, light grey unless selected.
    m_list.Invalidate();
    m_list.UpdateWindow();
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(m_list.GetSafeHwnd(), "ShelfThumbnailGrid.png"));
    CRect square;
    m_list.GetItemRect(1, &square, LVIR_ICON);
    // Taking 4 off the left and right and 1 off the top and bottom leaves the framed square. Its
    // left column is the grey frame, and one pixel further in it is white.
    square.DeflateRect(4, 1);
    EXPECT_EQ(
        platform::GetBackBufferPixel(m_list.GetSafeHwnd(), square.left, square.CenterPoint().y),
        RGB(200, 200, 200));
    EXPECT_EQ(platform::GetBackBufferPixel(m_list.GetSafeHwnd(), square.left + 1, square.top + 1),
              RGB(255, 255, 255));

    // Destroying the list ends the worker; no thumbnail is posted to a window that is gone.
    m_list.Update(pNode);
    m_list.UpdateWindow();
    m_list.DestroyWindow();
    // Pumping after the destruction gives a late message from the worker the chance to turn up
    // within this test.
    platform::PumpMessages();
}

TEST_F(ShelfListCtrlTest, TheCardOpensOnTheHotEntryAndLeavingItHidesIt)
{
    CreateList(200);
    m_list.Update(Category(2));
    CRect icon;
    m_list.GetItemRect(1, &icon, LVIR_ICON);
    // Mouse messages carry client coordinates, the same ones that GetItemRect returns, so no
    // conversion is needed.
    const LPARAM over = MAKELPARAM(icon.CenterPoint().x, icon.CenterPoint().y);
    m_list.SendMessage(WM_MOUSEMOVE, 0, over);
    // Moving onto an entry makes it hot at once, but its card does not open in the same step.
    EXPECT_EQ(m_list.GetHotItem(), 1);
    EXPECT_FALSE(m_list.GetPreview().IsWindowVisible());

    m_list.ShowPreview(0); // only the hot entry shows its card
    EXPECT_FALSE(m_list.GetPreview().IsWindowVisible());

    m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, over); // a click opens it at once
    EXPECT_TRUE(m_list.GetPreview().IsWindowVisible());
    EXPECT_EQ(m_list.GetPreview().GetResourceItem(), m_list.GetSelectedResourceItem());
    m_list.SendMessage(WM_LBUTTONUP, 0, over);

    // The point lies inside the 200 by 300 client area but below the single row of two entries, so
    // no entry is hot.
    m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(190, 250));
    EXPECT_EQ(m_list.GetHotItem(), -1);
    EXPECT_FALSE(m_list.GetPreview().IsWindowVisible());
}

} // namespace
