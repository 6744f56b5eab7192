/*
 * Checks controls made for use in a drop-down: numbering and picking in the tree, counting rows in
 * the list, and the starting size and growth of the table view. Each test creates its control as a
 * child of a plain frame window that the fixture makes anew. The sinks are called directly and
 * mouse moves are sent as messages, so no popup has to be opened.
 */
#include <Barkit/ListCtrlEx.h>
#include <Barkit/TableView.h>
#include <Barkit/TreeCtrlEx.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>

namespace {

class PopupControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0,
                                     0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override { m_frame.DestroyWindow(); }

    CWnd m_frame;
};

TEST_F(PopupControlsTest, TreeItemsCountAlongTheTopLevel)
{
    CTreeCtrlEx tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                            CRect(0, 0, 200, 200), &m_frame, 1));
    const HTREEITEM first = tree.InsertItem("Maps");
    tree.InsertItem("Plans");
    const HTREEITEM third = tree.InsertItem("Notes");
    // Inserted last but under the first item, so it must not count as a fourth top-level item.
    const HTREEITEM child = tree.InsertItem("Draft", first);
    EXPECT_EQ(tree.GetItemPos(first), 1);
    EXPECT_EQ(tree.GetItemPos(third), 3);
    EXPECT_EQ(tree.GetItemPos(nullptr), 0);
    // The walk passes the three top-level items without a match and stops one further, at 4.
    EXPECT_EQ(tree.GetItemPos(child), 4);
    EXPECT_EQ(tree.GetSink()->OnPopupKeyDown(VK_RETURN, 1, 0), IPopupCtrlEvent::Accept);
    EXPECT_EQ(tree.GetSink()->OnPopupKeyDown(VK_DOWN, 1, 0), IPopupCtrlEvent::HandleNormally);
}

TEST_F(PopupControlsTest, TreeAcceptsAReleaseOnALabelPressedThere)
{
    CTreeCtrlEx tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                            CRect(0, 0, 200, 200), &m_frame, 1));
    const HTREEITEM first = tree.InsertItem("Maps");
    // The child is there to give the first item an expand button that can be pressed.
    tree.InsertItem("Draft", first);
    CRect label;
    tree.GetItemRect(first, &label, TRUE);
    const CPoint onLabel = label.CenterPoint();
    UINT flags = 0;
    ASSERT_EQ(tree.HitTest(onLabel, &flags), first);
    // The expand button lies left of the label.
    CPoint onButton(label.left - 8, onLabel.y);
    tree.HitTest(onButton, &flags);
    ASSERT_TRUE(flags & (TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT));

    auto* sink = tree.GetSink();
    sink->OnPopupLButtonDown(0, onButton.x, onButton.y);
    // The press was on the button, so even a release on the label picks nothing.
    EXPECT_EQ(sink->OnPopupLButtonUp(0, onLabel.x, onLabel.y), IPopupCtrlEvent::HandleNormally);
    // A new press replaces what the sink remembered, and the same release now accepts.
    sink->OnPopupLButtonDown(0, onLabel.x, onLabel.y);
    EXPECT_EQ(sink->OnPopupLButtonUp(0, onLabel.x, onLabel.y), IPopupCtrlEvent::Accept);
}

TEST_F(PopupControlsTest, ListCountsRowsFromTheTop)
{
    CListCtrlEx list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                            CRect(0, 0, 150, 100), &m_frame, 1));
    for (int i = 0; i < 5; ++i)
        list.InsertItem(i, ("Step " + std::to_string(i + 1)).c_str());
    ASSERT_TRUE(list.GetSink()->OnInitPopup());
    // Preparing the popup adds two rows below the five steps; the last one, row 6, shows the
    // count.
    EXPECT_EQ(list.GetItemCount(), 7);
    CRect window;
    list.GetWindowRect(&window);
    // The window is fitted to its rows: 7 row heights plus 2.
    EXPECT_EQ(window.Height(), 7 * list.GetRowHeight() + 2);
    CRect fourth;
    list.GetItemRect(3, &fourth, LVIR_BOUNDS);
    // Two pixels below the top edge of row 3 is inside that row, and rows 0 to 3 make a count of
    // 4.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, fourth.top + 2));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetItemText(6, 0), "4 s"); // no caption was set
    CRect counter;
    list.GetItemRect(6, &counter, LVIR_BOUNDS);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, counter.top + 2));
    // The counter row is not a step: the pointer on it keeps the last count and does not give 7.
    EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(PopupControlsTest, TableViewStartsWithTenRowsAndTheScrollAllowance)
{
    CTableView view;
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE,
                              CRect(0, 0, 10, 10), &m_frame, 3));
    EXPECT_EQ(view.GetVisibleRows(), 10);
    EXPECT_EQ(view.GetScrollAllowance(), 20);
    CRect client;
    view.GetClientRect(&client);
    // The view sets its own size, so the 10 by 10 asked for at creation does not last.
    EXPECT_EQ(client.Size(), CSize(100, 200));
    view.SetText("action");
    view.DeleteAllItems();
    view.InsertItem(0, "A rather long name of an action to take back");
    view.GetClientRect(&client);
    // The long text widens the view as soon as it is inserted, while a single row leaves the
    // height at 200.
    EXPECT_GT(client.Width(), 100);
    EXPECT_EQ(client.Height(), 200);
    view.DestroyWindow();
}

} // namespace
