#include <winext/ETreeCtrl.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

const GUID kFolder = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 1}};
const GUID kNote = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 2}};
const GUID kBroken = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 3}};

struct Counters
{
    int bitmaps = 0;
    int brokenBitmaps = 0;
    int expands = 0;
    int collapses = 0;
    int destroyed = 0;
    std::string renamed;
};

class Node : public ETreeCtrl::ETreeData
{
public:
    Node(std::string text, int children, const GUID& kind, Counters& counters)
        : m_text(std::move(text))
        , m_children(children)
        , m_counters(counters)
    {
        m_imageGuid = kind;
    }
    ~Node() override { ++m_counters.destroyed; }

    CString GetDisplayText() override { return m_text.c_str(); }
    bool GetImageBitmap(CBitmap* bitmap, COLORREF& mask) override
    {
        if (m_imageGuid == kBroken) {
            ++m_counters.brokenBitmaps;
            return false;
        }
        ++m_counters.bitmaps;
        CClientDC screen(nullptr);
        bitmap->CreateCompatibleBitmap(&screen, 16, 16);
        mask = RGB(255, 0, 255);
        return true;
    }
    int GetChildren() override { return m_children > 0 ? 1 : 0; }
    void Expand(HTREEITEM item) override
    {
        ++m_counters.expands;
        for (int i = 0; i < m_children; ++i)
            m_pTree->InsertItem(new Node(m_text + "." + std::to_string(i), 0, kNote, m_counters),
                                item);
    }
    void Collapse(HTREEITEM) override { ++m_counters.collapses; }
    bool CanRename() override { return renamable; }
    bool Rename(const char* text, HTREEITEM) override
    {
        m_counters.renamed = text;
        return true;
    }

    bool renamable = false;

private:
    std::string m_text;
    int m_children;
    Counters& m_counters;
};

// Counts the drag starts it signals to itself.
class DragTree : public ETreeCtrl
{
public:
    DragTree()
        : ETreeCtrl(16, 16, 4)
    {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY
            && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(TVN_BEGINDRAGA))
            ++drags;
        return ETreeCtrl::WindowProc(message, wParam, lParam);
    }
    void OnNotifyMultiSelect() override { ++multiSelects; }
    int drags = 0;
    int multiSelects = 0;
};

class TreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Tree", WS_POPUP | WS_VISIBLE, 0, 0, 240, 300,
                          nullptr, nullptr);
        ASSERT_TRUE(
            m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                          CRect(0, 0, 240, 300), &m_parent, 7));
    }
    void TearDown() override
    {
        m_tree.DestroyWindow();
        m_parent.DestroyWindow();
    }
    Node* Add(const std::string& text, int children, const GUID& kind, HTREEITEM parent = TVI_ROOT)
    {
        auto* node = new Node(text, children, kind, m_counters);
        m_items.push_back(m_tree.InsertItem(node, parent));
        return node;
    }
    void Click(HTREEITEM item, UINT keys = 0)
    {
        const CPoint at = Label(item);
        m_tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
        m_tree.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
    }
    CPoint Label(HTREEITEM item)
    {
        CRect rect;
        m_tree.GetItemRect(item, &rect, TRUE);
        return rect.CenterPoint();
    }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> texts;
        for (HTREEITEM item = m_tree.GetFirstSelectedItem(); item;
             item = m_tree.GetNextSelectedItem(item))
            texts.emplace_back(m_tree.GetItemText(item).GetString());
        return texts;
    }

    Counters m_counters;
    CWnd m_parent;
    DragTree m_tree;
    std::vector<HTREEITEM> m_items;
};

TEST_F(TreeCtrlTest, ItemsOfOneKindShareOneImage)
{
    Node* a = Add("A", 0, kFolder);
    Node* b = Add("B", 0, kFolder);
    Node* c = Add("C", 0, kNote);
    Node* broken = Add("D", 0, kBroken);
    EXPECT_EQ(m_tree.GetItemText(m_items[1]), "B"); // asked through the display callback
    m_tree.Invalidate();
    m_tree.UpdateWindow();
    platform::PumpMessages();

    const int folder = a->GetImageIndex();
    EXPECT_EQ(b->GetImageIndex(), folder);
    EXPECT_NE(c->GetImageIndex(), folder);
    EXPECT_EQ(m_tree.GetImageIndexFromGUID(kFolder), folder);
    EXPECT_EQ(m_counters.bitmaps, 2);
    const int before = m_counters.brokenBitmaps;
    EXPECT_EQ(broken->GetImageIndex(), -1);
    EXPECT_EQ(broken->GetImageIndex(), -1);
    EXPECT_EQ(m_counters.brokenBitmaps, before + 2); // asked each time
    EXPECT_EQ(m_tree.GetImageIndexFromGUID(kBroken), -1);
    EXPECT_EQ(m_tree.InsertItem(static_cast<ETreeCtrl::ETreeData*>(nullptr)), nullptr);
    EXPECT_EQ(m_tree.AddImage(nullptr, 0, kNote), 0);
}

TEST_F(TreeCtrlTest, ChildrenLiveOnlyWhileTheirNodeIsExpanded)
{
    Add("Root", 3, kFolder);
    HTREEITEM root = m_items[0];
    EXPECT_EQ(m_tree.GetChildItem(root), nullptr);
    m_tree.SelectItem(root);
    m_tree.SendMessage(WM_KEYDOWN, VK_ADD); // as a person expands it
    EXPECT_EQ(m_counters.expands, 1);
    ASSERT_NE(m_tree.GetChildItem(root), nullptr);
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetChildItem(root)), "Root.0");

    m_tree.SendMessage(WM_KEYDOWN, VK_SUBTRACT);
    EXPECT_EQ(m_counters.collapses, 1);
    EXPECT_EQ(m_counters.destroyed, 3);
    EXPECT_EQ(m_tree.GetChildItem(root), nullptr);
    m_tree.SendMessage(WM_KEYDOWN, VK_ADD);
    EXPECT_EQ(m_counters.expands, 2);
    EXPECT_NE(m_tree.GetChildItem(root), nullptr);

    m_tree.DeleteAllItems();
    EXPECT_EQ(m_counters.destroyed, 3 + 3 + 1);
}

TEST_F(TreeCtrlTest, CtrlClicksToggleAnywhereOrAmongSiblingsOnly)
{
    Add("A", 2, kFolder);
    Add("B", 2, kFolder);
    m_tree.Expand(m_items[0], TVE_EXPAND);
    m_tree.Expand(m_items[1], TVE_EXPAND);
    HTREEITEM a0 = m_tree.GetChildItem(m_items[0]);
    HTREEITEM a1 = m_tree.GetNextSiblingItem(a0);
    HTREEITEM b0 = m_tree.GetChildItem(m_items[1]);

    m_tree.SetMultiSelect(ETreeCtrl::MULTISELECT_ANY);
    Click(a0);
    Click(b0, MK_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A.0", "B.0"}));
    Click(b0, MK_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A.0"}));
    EXPECT_EQ(m_tree.multiSelects, 2 + 1); // two Ctrl clicks, one selection change
    Click(a1, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A.0", "A.1"}));

    m_tree.SetMultiSelect(ETreeCtrl::MULTISELECT_SIBLINGS);
    Click(b0, MK_CONTROL); // another parent: refused
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A.0", "A.1"}));
    EXPECT_EQ(m_tree.GetSelectedItemsCount(), 2);
    m_tree.RemoveSelection();
    EXPECT_EQ(m_tree.GetSelectedItemsCount(), 0);
}

TEST_F(TreeCtrlTest, PressingOnASelectionReducesItOnReleaseOrDragsItAll)
{
    Add("A", 0, kNote);
    Add("B", 0, kNote);
    Add("C", 0, kNote);
    m_tree.SetMultiSelect(ETreeCtrl::MULTISELECT_ANY);
    Click(m_items[0]);
    Click(m_items[2], MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A", "B", "C"}));

    // Press on B and move away: a drag of all three.
    const CPoint b = Label(m_items[1]);
    m_tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    m_tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x + 3, b.y));
    EXPECT_EQ(m_tree.drags, 0);
    m_tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x + 6, b.y));
    EXPECT_EQ(m_tree.drags, 1);
    m_tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x + 6, b.y));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(GetCapture(), nullptr);

    // Press and release on B without moving: only B stays.
    Click(m_items[1]);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(m_tree.GetSelectedItem(), m_items[1]);
}

TEST_F(TreeCtrlTest, ASecondClickOnTheOnlySelectedLabelRenames)
{
    Node* a = Add("A", 0, kNote);
    Add("B", 0, kNote);
    m_tree.SetMultiSelect(ETreeCtrl::MULTISELECT_ANY);
    Click(m_items[1]);
    Click(m_items[1]); // not renamable
    EXPECT_EQ(m_tree.GetEditControl(), nullptr);

    a->renamable = true;
    Click(m_items[0]);
    Click(m_items[0]);
    CEdit* edit = m_tree.GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("Renamed");
    m_tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(m_counters.renamed, "Renamed");
}

} // namespace
