/*
 * Checks the image list, tree and list view wrappers against live controls and bitmaps. The
 * fixture provides a visible parent and a test clock, and each test builds its controls on that
 * parent and mostly reads back what it set. Two small subclasses record what reaches the control
 * itself: the tree its reflected selection changes, the list its owner-draw requests. The image
 * list test also follows handle ownership from wrapper to wrapper, ending with a handle that the
 * test must destroy itself.
 */
#include <afxcmn.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

// A tree that handles its own selection change, as the modules' trees do.
class CReflectingTree : public CTreeCtrl
{
public:
    std::vector<HTREEITEM> m_selected;

protected:
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // itemNew is the item just selected; its handle is logged so the test can compare it with
        // the one it chose.
        m_selected.push_back(reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem);
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingTree, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

class COwnerList : public CListCtrl
{
public:
    std::vector<UINT> m_drawn;
    // Logs the row and fills it with black, so the test can tell both that the request arrived and
    // that its drawing reached the window.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_drawn.push_back(lpDIS->itemID);
        FillRect(lpDIS->hDC, &lpDIS->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

class CmnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UseTestClock(1000000);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::PumpMessages();
        platform::UseRealClock();
    }
    CWnd m_parent;
};

TEST_F(CmnTest, ImageListOwnsItsHandleAndDrawsThroughACdc)
{
    CImageList images;
    ASSERT_TRUE(images.Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1));
    // An image list made by Create is in the permanent map, so looking up its handle gives this
    // very object and not a temporary one.
    EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap strip;
    CClientDC screen(nullptr);
    // Made from the screen DC because a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 16, 8));
    CBitmap* old = memory.SelectObject(&strip);
    memory.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
    memory.FillSolidRect(8, 0, 8, 8, RGB(255, 0, 255));
    // The strip must be out of the DC before the image list reads it, since a bitmap can be
    // selected into one DC at a time.
    memory.SelectObject(old);
    // Add returns the index of the first new image. The 16 pixel strip is cut into two 8 pixel
    // images, and magenta pixels become transparent.
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);

    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 10, 10));
    old = memory.SelectObject(&canvas);
    memory.FillSolidRect(0, 0, 10, 10, RGB(255, 255, 255));
    // Image 0 is red and image 1 entirely transparent, so drawing both at (1, 1) leaves red at (2,
    // 2). The pixel at (0, 0) lies outside and stays white.
    EXPECT_TRUE(images.Draw(&memory, 0, CPoint(1, 1), ILD_TRANSPARENT));
    EXPECT_TRUE(images.Draw(&memory, 1, CPoint(1, 1), ILD_TRANSPARENT));
    EXPECT_EQ(memory.GetPixel(2, 2), RGB(255, 0, 0)); // the second image is all mask
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(255, 255, 255));
    memory.SelectObject(old);

    CImageList copy;
    ASSERT_TRUE(copy.Create(&images));
    EXPECT_EQ(copy.GetImageCount(), 2);
    // Detach gives up ownership and removes the permanent entry, so the later FromHandle call has
    // to make a temporary wrapper.
    HIMAGELIST detached = copy.Detach();
    EXPECT_EQ(copy.m_hImageList, nullptr);
    EXPECT_EQ(CImageList::FromHandlePermanent(detached), nullptr);
    CImageList* temporary = CImageList::FromHandle(detached);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetImageCount(), 2);
    CImageList::DeleteTempMap(); // leaves the handle alone
    EXPECT_EQ(ImageList_GetImageCount(detached), 2);
    // No wrapper owns the detached handle any more, so it is freed by hand.
    ImageList_Destroy(detached);
}

TEST_F(CmnTest, TreeCtrlWrappersAndReflectedNotifications)
{
    CReflectingTree tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_CHECKBOXES, CRect(10, 10, 210, 160),
                            &m_parent, 7));
    HTREEITEM root = tree.InsertItem("root");
    const std::string longText(700, 'x');
    HTREEITEM child = tree.InsertItem(longText.c_str(), 1, 2, root);
    ASSERT_TRUE(root && child);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), child);
    EXPECT_EQ(tree.GetParentItem(child), root);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(child));
    EXPECT_EQ(std::string(tree.GetItemText(child)), longText); // longer than one buffer
    int image = 0, selected = 0;
    ASSERT_TRUE(tree.GetItemImage(child, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
    ASSERT_TRUE(tree.SetItemData(child, 77));
    EXPECT_EQ(tree.GetItemData(child), 77u);
    ASSERT_TRUE(tree.SetItemText(root, "renamed"));
    EXPECT_EQ(std::string(tree.GetItemText(root)), "renamed");
    EXPECT_FALSE(tree.GetCheck(root));
    tree.SetCheck(root);
    EXPECT_TRUE(tree.GetCheck(root));

    // The root was still collapsed; selecting its child opens it, which the TVIS_EXPANDED check
    // below relies on. The notification is sent during the call, so no pump is needed.
    ASSERT_TRUE(tree.SelectItem(child));
    EXPECT_EQ(tree.m_selected, (std::vector<HTREEITEM>{child}));
    EXPECT_EQ(tree.GetSelectedItem(), child);
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);

    CRect label;
    // TRUE asks for the label's rectangle alone, so a point 2 pixels inside it must hit the label
    // and not the button or check box.
    ASSERT_TRUE(tree.GetItemRect(root, &label, TRUE));
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(CPoint(label.left + 2, label.CenterPoint().y), &flags), root);
    EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));

    CEdit* edit = tree.EditLabel(root);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tree.GetEditControl(), edit);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(std::string(text), "renamed");
    // TRUE cancels the edit, and the edit window goes away with it.
    tree.EndEditLabelNow(TRUE);
    EXPECT_FALSE(::IsWindow(edit->m_hWnd));

    // The caller owns the image list that CreateDragImage returns, hence the unique_ptr.
    std::unique_ptr<CImageList> drag(tree.CreateDragImage(child));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetImageCount(), 1);
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(CmnTest, ListCtrlWrappersSelectionPositionsAndOwnerDraw)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(10, 10, 310, 210), &m_parent, 8));
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80), 1);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "row" + std::to_string(i);
        EXPECT_EQ(list.InsertItem(i, name.c_str()), i);
        list.SetItemText(i, 1, std::to_string(i * 5).c_str());
        // The data falls as the index rises: 300, 299, 298. Sorting by it in ascending order
        // therefore reverses the rows.
        list.SetItemData(i, 300 - i);
    }
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), "5");
    EXPECT_EQ(list.GetItemData(2), 298u);
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list.GetColumnWidth(1), 80);

    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // A position is pointer-like and null ends the loop, so the position of index 0 must itself be
    // something other than null.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{0, 2})); // item 0 is not a null position
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    // The callback receives the items' data, not their indices. Comparing 298 with 300 gives -2,
    // which puts row2 first.
    ASSERT_TRUE(
        list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0));
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "row2");

    CRect bounds;
    ASSERT_TRUE(list.GetItemRect(1, &bounds, LVIR_BOUNDS));
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
    // The second column starts where the first, 120 pixels wide, ends.
    EXPECT_EQ(cell.left, 120);
    EXPECT_EQ(cell.top, bounds.top);
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(CPoint(20, bounds.CenterPoint().y), &flags), 1);
    EXPECT_TRUE(flags & LVHT_ONITEM);

    // The check boxes exist through this extended style, so it is set before any check is read or
    // changed.
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_CHECKBOXES));
    EXPECT_FALSE(list.GetCheck(1));
    list.SetCheck(1);
    EXPECT_TRUE(list.GetCheck(1));
    list.DestroyWindow();

    COwnerList owner;
    ASSERT_TRUE(owner.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(10, 10, 310, 210),
                             &m_parent, 9));
    owner.InsertColumn(0, "Only", LVCFMT_LEFT, 200);
    owner.InsertItem(0, "a");
    owner.InsertItem(1, "b");
    owner.UpdateWindow();
    platform::PumpMessages();
    // Each row must be drawn exactly once and in order; a repeated paint would add entries and
    // fail the comparison.
    EXPECT_EQ(owner.m_drawn, (std::vector<UINT>{0, 1}));
    CRect row;
    owner.GetItemRect(1, &row, LVIR_BOUNDS);
    // x 50 lies inside the 200 pixel column, where the fill from DrawItem should show.
    EXPECT_EQ(platform::GetBackBufferPixel(owner.m_hWnd, 50, row.top + 2), RGB(0, 0, 0));
}

} // namespace
