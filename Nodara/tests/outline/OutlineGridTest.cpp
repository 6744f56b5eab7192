/*
 * Runs the whole outline, a view with its toolbar, grid and states, over a small real map and
 * checks the map, the grid and the undo list against each other. Mouse, key and command messages
 * go in at the grid or the view as a person's would; the cells and states turn them into changes
 * of the map, and the grid is then filled again from the map. Most tests therefore pump messages
 * between an action and its checks and look rows up again by node, since rows shift. Columns are
 * switched by command and their layout is kept from one outline to the next, so tests start by
 * hiding the optional ones where it matters. Printing, file drops and message boxes go through
 * hooks that answer in place of a person.
 */
#include "../states/MapViewFixture.h"
#include "document/LookupHookT.h"
#include "editing/FindReplaceDlg.h"
#include "outline/GridCellBranch.h"
#include "outline/GridCellCompletion.h"
#include "outline/GridCellIcon.h"
#include "outline/GridCellPriority.h"
#include "outline/GridCellTaskTime.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/InPlaceDurationEdit.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlineView.h"
#include "outline/StateOutlineFindReplace.h"
#include "outline/StateOutlineMoveBranches.h"
#include "outline/StateToolTipOutline.h"
#include "res/OutlineRes.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ImageView.h>
#include <NdBase/Node.h>
#include <NdBase/ResourceBase.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>
#include <Speller/SCManager.h>
#include <Speller/resource.h>

#include <BCGPToolbarComboBoxButton.h>
#include <GridCtrlEx.h>
#include <InPlaceDateTime.h>
#include <InPlaceEdit.h>
#include <InPlaceList.h>
#include <afxctrls.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mapviewtest::CAppSandbox;
using mapviewtest::MapViewTest;
using mapviewtest::WritePicture;

// Centre with Branch 1 (1a, which holds 1a-i), a collapsed Branch 2 (2a, 2b) and Branch 3,
// shown as an outline in a view of its own.
class OutlineGridTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        BuildMap(3);
        m_pBranch1 = Child(Main(), 0);
        m_pBranch2 = Child(Main(), 1);
        m_pBranch3 = Child(Main(), 2);
        m_p1a = AddNode(m_pBranch1, "1a");
        m_p1ai = AddNode(m_p1a, "1a-i");
        m_p2a = AddNode(m_pBranch2, "2a");
        m_p2b = AddNode(m_pBranch2, "2b");
        // Collapsed only after its two children are in, so the map holds branches that the outline
        // must leave out.
        m_pBranch2->SetCollapsed(true);
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState("Made"); // the steps below are the tests' own

        // The view's toolbar and pictures come from the program's resources.
        m_hPreviousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        CCreateContext context;
        // The new view finds its document through this context, so it has to be filled in before
        // Create.
        context.m_pCurrentDoc = m_pDocument;
        m_pOutline = new COutlineView;
        ASSERT_TRUE(m_pOutline->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480),
                                       &m_parent, AFX_IDW_PANE_FIRST, &context));
        m_pGrid = m_pOutline->GetGrid();
        ASSERT_NE(m_pGrid, nullptr);
        // Without numbering the cell texts are the bare branch names that the tests compare with.
        m_pGrid->SetShowNumbering(false);
        m_pGrid->Refill(Root());
        // GridKey sends keys to the window that has the focus, so the grid must have it before the
        // first key.
        m_pGrid->SetFocus();
        Pump();
    }
    void TearDown() override
    {
        if (m_pOutline && m_pOutline->GetSafeHwnd())
            m_pOutline->DestroyWindow(); // the view deletes itself
        Pump();
        AfxSetResourceHandle(m_hPreviousResources);
    }

    std::vector<std::string> RowTexts()
    {
        std::vector<std::string> texts;
        const int col = m_pGrid->GetBranchColumn();
        // Starts at 1 because row 0 is the heading.
        for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
            texts.emplace_back(m_pGrid->GetItemText(r, col).GetString());
        return texts;
    }
    CPoint CentreOf(CBaseNode* pNode)
    {
        CRect rect;
        m_pGrid->GetCellRect(m_pGrid->GetRowOfNode(pNode), m_pGrid->GetBranchColumn(), &rect);
        // The point is at mid height but 20 pixels inside the right edge, not in the middle of the
        // cell, so it does not depend on how far the branch is indented.
        return CPoint(rect.right - 20, rect.CenterPoint().y);
    }
    void ClickRow(CBaseNode* pNode, UINT nFlags = 0)
    {
        const CPoint pt = CentreOf(pNode);
        // Sends the press and the release, since a press alone would leave the grid and its move
        // state waiting for the button to come up.
        m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(pt.x, pt.y));
        m_pGrid->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(pt.x, pt.y));
        Pump();
    }
    void GridKey(UINT vk)
    {
        MSG msg{::GetFocus(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
        // Follows a real message loop: the parent windows may take the key as a shortcut first,
        // and only a key that none of them took goes to the focused window. Without the first
        // step, keys handled in PreTranslateMessage would do nothing here.
        if (!CWnd::WalkPreTranslateTree(m_parent.GetSafeHwnd(), &msg))
            ::SendMessage(::GetFocus(), WM_KEYDOWN, vk, 0);
        Pump();
    }
    std::vector<CBaseNode*> DocumentSelection()
    {
        std::vector<CBaseNode*> nodes;
        // The document counts its selected objects from 1. The order is kept, because some tests
        // check in which order branches were added.
        for (int i = 1; i <= m_pDocument->GetCount(); ++i)
            nodes.push_back(dynamic_cast<CBaseNode*>(m_pDocument->GetAt(i)));
        return nodes;
    }

    /// Gives the map a time type of that class and lets the outline rebuild its columns.
    void UseTimeType(const char* pszType)
    {
        auto* pType = m_pDocument->CreateTypedObject<CTimeType>(pszType);
        ASSERT_NE(pType, nullptr);
        m_pDocument->SetTimeType(pType);
        // The new time type alone does not change the grid; this call makes the view rebuild its
        // columns to fit it.
        m_pDocument->UpdateAllViews(nullptr);
        Pump();
        // An earlier test may have left its layout under the same key.
        for (int i = 0; i < m_pGrid->GetColumnTypeCount(); ++i)
            if (m_pGrid->GetColumnType(i)->m_bHideable)
                m_pGrid->ShowColumn(i, FALSE);
        Pump();
    }
    /// Opens the cell's own editor as a person's F2 would.
    CWnd* StartEdit(int row, int col, UINT nChar = 0)
    {
        // Returns null when there is no such cell or when the cell refuses to be edited, so
        // callers check the result before they type into it.
        CGridCellBase* pCell = m_pGrid->GetCell(row, col);
        CRect rect;
        m_pGrid->GetCellRect(row, col, &rect);
        if (!pCell || !pCell->Edit(row, col, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, nChar))
            return nullptr;
        return pCell->GetEditWnd();
    }
    std::string Text(CBaseNode* pNode, int col)
    {
        return m_pGrid->GetItemText(m_pGrid->GetRowOfNode(pNode), col).GetString();
    }

    HINSTANCE m_hPreviousResources = nullptr;
    COutlineView* m_pOutline = nullptr;
    COutlineGridCtrl* m_pGrid = nullptr;
    CBaseNode* m_pBranch1 = nullptr;
    CBaseNode* m_pBranch2 = nullptr;
    CBaseNode* m_pBranch3 = nullptr;
    CBaseNode* m_p1a = nullptr;
    CBaseNode* m_p1ai = nullptr;
    CBaseNode* m_p2a = nullptr;
    CBaseNode* m_p2b = nullptr;
};

TEST_F(OutlineGridTest, RowsFollowTheTreeWithoutTheChildrenOfCollapsedBranches)
{
    const std::vector<std::string> expected = {"Centre", "Branch 1", "1a",
                                               "1a-i",   "Branch 2", "Branch 3"};
    EXPECT_EQ(RowTexts(), expected);
    // The rows count from the heading: Centre 1, Branch 1 2, 1a 3, 1a-i 4, the collapsed Branch 2
    // 5 and Branch 3 6. A node without a row gives -1.
    EXPECT_EQ(m_pGrid->GetRowOfNode(Main()), 1);
    EXPECT_EQ(m_pGrid->GetRowOfNode(m_p1ai), 4);
    EXPECT_EQ(m_pGrid->GetRowOfNode(m_pBranch3), 6);
    EXPECT_EQ(m_pGrid->GetRowOfNode(m_p2a), -1);
    EXPECT_EQ(m_pGrid->GetRowOfNode(Root()), -1); // the map itself has no row

    // From the map down, main topics and branches are head rows; deeper rows are not.
    const int col = m_pGrid->GetBranchColumn();
    EXPECT_EQ(m_pGrid->GetCell(1, col)->GetBackClr(), RGB(236, 237, 239));
    EXPECT_EQ(m_pGrid->GetCell(2, col)->GetBackClr(), RGB(236, 237, 239));
    EXPECT_EQ(m_pGrid->GetCell(1, col)->GetFont()->lfWeight, FW_BOLD);
    EXPECT_EQ(m_pGrid->GetCell(3, col)->GetBackClr(), CLR_DEFAULT);
    EXPECT_EQ(m_pGrid->GetCell(3, col)->GetFont()->lfWeight, FW_NORMAL);

    // The first level is outdented: main topics sit one step left of nothing.
    EXPECT_EQ(m_pGrid->GetIndent(Main()), -12);
    EXPECT_EQ(m_pGrid->GetIndent(m_pBranch1), 0);
    EXPECT_EQ(m_pGrid->GetIndent(m_p1ai), 24);
    m_pGrid->SetOutdentFirstLevel(false);
    EXPECT_EQ(m_pGrid->GetIndent(Main()), 12);
    // Switched back on because the indent checked after the next refill, 0 for a child of the
    // shown root, depends on it.
    m_pGrid->SetOutdentFirstLevel(true);

    // A collapsed root still shows its children; the root and the next level are head rows.
    ASSERT_TRUE(m_pGrid->Refill(m_pBranch2));
    // Branch 2 is still collapsed in the map, yet as the root of the outline it lists its
    // children.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Branch 2", "2a", "2b"}));
    EXPECT_EQ(m_pGrid->GetCell(2, col)->GetBackClr(), RGB(236, 237, 239));
    EXPECT_EQ(m_pGrid->GetIndent(m_p2a), 0);
    // Surplus rows went, missing ones come back.
    ASSERT_TRUE(m_pGrid->Refill(Root()));
    EXPECT_EQ(RowTexts(), expected);
    // A grid that was never filled has no root to fall back on, so a null root fails. A grid
    // already showing a map takes null as a request to refill with its present root.
    EXPECT_FALSE(COutlineGridCtrl().Refill(nullptr));
}

TEST_F(OutlineGridTest, NamesWithLineBreaksShowOnOneLineAndComeBackWhole)
{
    mapviewtest::SetText(m_pBranch3, "two\nlines");
    m_pGrid->Refill(nullptr);
    const int col = m_pGrid->GetBranchColumn();
    const int row = m_pGrid->GetRowOfNode(m_pBranch3);
    // The line break is shown as a no-break space, the two bytes C2 A0 in UTF-8. On the way back
    // each no-break space becomes a line break, including one that the edit has added.
    EXPECT_STREQ(m_pGrid->GetItemText(row, col), "two\xC2\xA0lines");
    m_pGrid->GetBranchCell(row, col)->SetText("two\xC2\xA0lines\xC2\xA0now");
    EXPECT_EQ(mapviewtest::TextOf(m_pBranch3), "two\nlines\nnow");
}

TEST_F(OutlineGridTest, RenamingInPlaceIsOneNamedUndoStep)
{
    struct Case
    {
        const char* name;
        int how; // 0 F2, 1 typing, 2 double click
        const char* typed;
        const char* result;
    };
    const Case cases[] = {{"F2", 0, "Plans", "Plans"},
                          {"typing", 1, "Xyz", "Xyz"},
                          {"double click", 2, "Done", "Done"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of steps is taken anew in each round, so every way of starting the edit has
        // to prove that it adds exactly one.
        const size_t nSteps = UndoNames().size();
        ClickRow(m_pBranch3); // a second click on the selected row would edit it already
        ClickRow(m_pBranch1);
        const int row = m_pGrid->GetRowOfNode(m_pBranch1);
        const int col = m_pGrid->GetBranchColumn();
        CGridCellBranch* pCell = m_pGrid->GetBranchCell(row, col);
        if (c.how == 0) {
            GridKey(VK_F2);
        } else if (c.how == 1) {
            // The first character opens the editor and is already in it, so only the rest of the
            // text, from typed + 1, is sent further down.
            m_pGrid->SendMessage(WM_CHAR, static_cast<WPARAM>(c.typed[0]), 0);
        } else {
            const CPoint pt = CentreOf(m_pBranch1);
            m_pGrid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        }
        ASSERT_TRUE(pCell->IsEditing());
        CWnd* pEdit = pCell->GetEditWnd();
        ASSERT_NE(pEdit, nullptr);
        if (c.how == 1) {
            platform::SendTestText(pEdit->m_hWnd, c.typed + 1);
        } else {
            CString shown;
            pEdit->GetWindowText(shown);
            EXPECT_EQ(std::string(shown.GetString()), mapviewtest::TextOf(m_pBranch1));
            platform::SendTestText(pEdit->m_hWnd, c.typed); // replaces the selected name
        }
        platform::SendTestKeyStroke(pEdit->m_hWnd, VK_RETURN);
        Pump();
        EXPECT_EQ(mapviewtest::TextOf(m_pBranch1), c.result);
        const std::vector<std::string> names = UndoNames();
        ASSERT_EQ(names.size(), nSteps + 1);
        // The newest step comes first in the list, and its name carries the new branch name.
        EXPECT_EQ(names.front(), std::string("Name changed ") + c.result);
        EXPECT_STREQ(m_pGrid->GetItemText(m_pGrid->GetRowOfNode(m_pBranch1), col), c.result);
    }

    // Escape and an unchanged name record nothing.
    const size_t nSteps = UndoNames().size();
    // Branch 1 is still the selected row from the last round, so F2 opens it without another
    // click.
    GridKey(VK_F2);
    CGridCellBranch* pCell =
        m_pGrid->GetBranchCell(m_pGrid->GetRowOfNode(m_pBranch1), m_pGrid->GetBranchColumn());
    ASSERT_NE(pCell, nullptr);
    platform::SendTestKeyStroke(pCell->GetEditWnd()->m_hWnd, VK_ESCAPE);
    Pump();
    GridKey(VK_F2);
    platform::SendTestKeyStroke(pCell->GetEditWnd()->m_hWnd, VK_RETURN);
    Pump();
    EXPECT_EQ(UndoNames().size(), nSteps);

    // Undo brings the old name back into the map and the outline.
    m_pDocument->Undo(1);
    Pump();
    // The three rounds named the branch Plans, Xyz and Done. One step back from Done is Xyz, which
    // also shows that the cancelled edits above left no step in between.
    EXPECT_EQ(mapviewtest::TextOf(m_pBranch1), "Xyz");
    EXPECT_STREQ(m_pGrid->GetItemText(m_pGrid->GetRowOfNode(m_pBranch1), 0), "Xyz");
}

TEST_F(OutlineGridTest, SelectionIsSharedWithTheMapBothWays)
{
    ClickRow(m_pBranch1);
    EXPECT_EQ(DocumentSelection(), std::vector<CBaseNode*>{m_pBranch1});

    // Shift-extending adds the newly covered branches in the order they are reached.
    platform::SetTestKeyState(VK_SHIFT, true);
    // The shift state is set for the whole walk because the grid reads it for each key. It must be
    // released again, or later clicks would extend the selection too.
    GridKey(VK_DOWN);
    GridKey(VK_DOWN);
    platform::SetTestKeyState(VK_SHIFT, false);
    EXPECT_EQ(DocumentSelection(), (std::vector<CBaseNode*>{m_pBranch1, m_p1a, m_p1ai}));

    ClickRow(m_p1ai);
    platform::SetTestKeyState(VK_SHIFT, true);
    GridKey(VK_UP);
    GridKey(VK_UP);
    platform::SetTestKeyState(VK_SHIFT, false);
    // The same three branches as before but reached from below, so the order is reversed.
    EXPECT_EQ(DocumentSelection(), (std::vector<CBaseNode*>{m_p1ai, m_p1a, m_pBranch1}));

    // The map's selection shows in the outline.
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(m_pBranch3, false);
    // The selection is changed first and announced with one call. The outline follows that notice,
    // and the check on the document afterwards shows that following it did not alter the map's
    // selection in turn.
    m_pDocument->NotifyWindows(CSelectSet::SELECTION_ADDED);
    Pump();
    const int col = m_pGrid->GetBranchColumn();
    EXPECT_EQ(m_pGrid->GetSelectedCount(), 1);
    EXPECT_TRUE(m_pGrid->IsCellSelected(m_pGrid->GetRowOfNode(m_pBranch3), col));
    EXPECT_EQ(DocumentSelection(), std::vector<CBaseNode*>{m_pBranch3});

    // A click below the rows selects the map itself.
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 460));
    m_pGrid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 460));
    Pump();
    EXPECT_EQ(DocumentSelection(), std::vector<CBaseNode*>{Root()});
}

// Stands in for a menu item or button: it records what a command handler sets instead of passing
// it to a real control. A check of -1 means that the handler set none.
struct OutlineGridCmdUI : CCmdUI
{
    void Enable(BOOL bOn) override { m_bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    bool m_bEnabled = false;
    int m_nCheck = -1;
};

// The map's commands reach the outline's states through the view, as the menus and keys send
// them.
TEST_F(OutlineGridTest, CutCopyPasteAndFilterWorkFromTheView)
{
    const auto update = [this](UINT nID) {
        OutlineGridCmdUI ui;
        ui.m_nID = nID;
        // The view has to answer that it handles the command at all. A command nobody handles
        // would otherwise look the same as one that is switched off.
        EXPECT_TRUE(m_pOutline->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << nID;
        return ui;
    };
    ClickRow(m_pBranch3);
    for (UINT nID : {ID_EDIT_CUT, ID_EDIT_COPY, ID_STATE_FILTER})
        EXPECT_TRUE(update(nID).m_bEnabled) << nID;
    EXPECT_EQ(update(ID_VIEW_AS_OUTLINE).m_nCheck, 1);
    EXPECT_EQ(update(ID_VIEW_AS_MINDMAP).m_nCheck, 0);

    m_pOutline->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    ClickRow(m_p1a);
    EXPECT_TRUE(update(ID_EDIT_PASTE).m_bEnabled);
    m_pOutline->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    Pump();
    ASSERT_EQ(m_p1a->GetSubNodes().size(), 2u);
    // 1a now has two children, and the test does not depend on which side the paste went: the one
    // that is not 1a-i is the new one.
    CBaseNode* pPasted = Child(m_p1a, 0) == m_p1ai ? Child(m_p1a, 1) : Child(m_p1a, 0);
    EXPECT_EQ(mapviewtest::TextOf(pPasted), "Branch 3");
    EXPECT_GT(m_pGrid->GetRowOfNode(pPasted), 0);
    EXPECT_EQ(UndoNames().front(), "Paste");

    ClickRow(m_pBranch3);
    m_pOutline->SendMessage(WM_COMMAND, ID_EDIT_CUT);
    Pump();
    // Cutting takes Branch 3 out of the three main branches. The undo list names the step
    // "Delete", the same as for the delete key.
    EXPECT_EQ(Main()->GetSubNodes().size(), 2u);
    EXPECT_EQ(RowTexts().back(), "Branch 2");
    EXPECT_EQ(UndoNames().front(), "Delete");

    // Filter shows only the selected branch's rows.
    ClickRow(m_p1a);
    m_pOutline->SendMessage(WM_COMMAND, ID_STATE_FILTER);
    Pump();
    // The filtered branch becomes the first row, and a branch outside it has no row until the
    // filter is switched off.
    EXPECT_EQ(RowTexts().front(), "1a");
    EXPECT_EQ(m_pGrid->GetRowOfNode(m_pBranch2), -1);
    m_pOutline->SendMessage(WM_COMMAND, ID_STATE_FILTER_OFF);
    Pump();
    EXPECT_GT(m_pGrid->GetRowOfNode(m_pBranch2), 0);
}

TEST_F(OutlineGridTest, TheBoxOfASelectedBranchExpandsItAsOneStep)
{
    ClickRow(m_pBranch2);
    const int row = m_pGrid->GetRowOfNode(m_pBranch2);
    // The branch column holds cells of different kinds, so the cast checks that this one really
    // has a box to click.
    auto* pCell =
        dynamic_cast<CGridCellTreeCtrl*>(m_pGrid->GetCell(row, m_pGrid->GetBranchColumn()));
    ASSERT_NE(pCell, nullptr);
    m_pGrid->Invalidate();
    m_pGrid->UpdateWindow(); // the box is where the cell was painted
    const CPoint box = pCell->GetBoxRect().CenterPoint();
    m_pGrid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
    m_pGrid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
    Pump();
    EXPECT_FALSE(m_pBranch2->IsCollapsed());
    // Once expanded, 2a takes the row below Branch 2 and 2b the one after it, hence + 2.
    EXPECT_EQ(m_pGrid->GetRowOfNode(m_p2b), m_pGrid->GetRowOfNode(m_pBranch2) + 2);
    // The step name really ends in a space, and the comparison needs it.
    EXPECT_EQ(UndoNames().front(), "Branch expanded ");
}

TEST_F(OutlineGridTest, TheOutlineAsAPersonSeesIt)
{
    ClickRow(m_p1a);
    m_pGrid->Invalidate();
    m_pGrid->UpdateWindow();
    const std::string path = ::testing::TempDir() + "outline-rows.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pGrid->GetSafeHwnd(), path.c_str()));
    // Head rows are grey behind their text, the heading dark.
    CRect rect;
    m_pGrid->GetCellRect(2, 0, &rect);
    // Row 2 is Branch 1, a head row. The pixel is taken from the top right corner, away from the
    // text, so it shows the background alone.
    EXPECT_EQ(platform::GetBackBufferPixel(m_pGrid->GetSafeHwnd(), rect.right - 3, rect.top + 3),
              RGB(236, 237, 239));
    m_pGrid->GetCellRect(0, 0, &rect);
    EXPECT_EQ(platform::GetBackBufferPixel(m_pGrid->GetSafeHwnd(), rect.right - 5, rect.top + 4),
              RGB(62, 68, 90));
}

TEST_F(OutlineGridTest, InsertEnterAndDeleteChangeTheTreeAsNamedSteps)
{
    const int col = m_pGrid->GetBranchColumn();
    // Expects the new branch to be in editing already; it does not open the editor itself. It
    // returns nothing because the ASSERT macros only work in functions without a result.
    auto typeIntoNewBranch = [&](CBaseNode* pNew, const char* text) {
        ASSERT_NE(pNew, nullptr);
        CGridCellBranch* pCell = m_pGrid->GetBranchCell(m_pGrid->GetRowOfNode(pNew), col);
        ASSERT_NE(pCell, nullptr);
        ASSERT_TRUE(pCell->IsEditing());
        platform::SendTestText(pCell->GetEditWnd()->m_hWnd, text);
        platform::SendTestKeyStroke(pCell->GetEditWnd()->m_hWnd, VK_RETURN);
        Pump();
    };

    // Insert adds a first sub-branch and renames it at once.
    ClickRow(m_p1a);
    GridKey(VK_INSERT);
    typeIntoNewBranch(Child(m_p1a, 0), "first");
    EXPECT_EQ(mapviewtest::TextOf(Child(m_p1a, 0)), "first");
    EXPECT_EQ(Child(m_p1a, 1), m_p1ai);
    std::vector<std::string> names = UndoNames();
    // Insert leaves two steps: the added branch first, then the name typed into it. The newest is
    // at the front, so the adding is found at index 1.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[1], "Add Idea");
    EXPECT_EQ(names.front(), "Name changed first");

    // Enter adds a sibling directly below.
    ClickRow(m_pBranch1);
    GridKey(VK_RETURN);
    typeIntoNewBranch(Child(Main(), 1), "after one");
    EXPECT_EQ(mapviewtest::TextOf(Child(Main(), 1)), "after one");
    EXPECT_EQ(Child(Main(), 2), m_pBranch2);
    // Among its siblings the new branch follows Branch 1 directly, but in the outline it comes
    // after Branch 1's whole subtree, whose last row is 1a-i.
    EXPECT_EQ(m_pGrid->GetRowOfNode(Child(Main(), 1)), m_pGrid->GetRowOfNode(m_p1ai) + 1);

    // Delete removes the selected branch.
    ClickRow(m_pBranch3);
    GridKey(VK_DELETE);
    // Three branches, one added by Enter and one deleted here leave three.
    EXPECT_EQ(Main()->GetSubNodes().size(), 3u);
    EXPECT_EQ(UndoNames().front(), "Delete");
    EXPECT_EQ(RowTexts().back(), "Branch 2");
}

TEST_F(OutlineGridTest, TheToolbarIndentsOutdentsAndPicksTheNumbering)
{
    CBCGToolbarNoSaveEx& bar = m_pOutline->GetToolbar();
    ASSERT_NE(bar.m_hWnd, nullptr);
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_STATE_OUTDENT));
    EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_STATE_INDENT));
    EXPECT_EQ(bar.GetItemID(3), static_cast<UINT>(ID_OUTLINE_NUMBERING_SCHEME));
    // The grid starts below the bar and fills the rest.
    CRect barRect, gridRect, client;
    bar.GetWindowRect(&barRect);
    m_pGrid->GetWindowRect(&gridRect);
    m_pOutline->GetClientRect(&client);
    EXPECT_GT(barRect.Height(), 0);
    // Both rectangles are in screen coordinates, so the edges can be compared directly, and the
    // heights have to add up to the client area.
    EXPECT_EQ(gridRect.top, barRect.bottom);
    EXPECT_EQ(gridRect.Height(), client.Height() - barRect.Height());

    ClickRow(m_pBranch3);
    // Indenting puts the branch below the sibling above it, here Branch 2, although that one is
    // collapsed.
    bar.SendCommand(ID_STATE_INDENT);
    Pump();
    EXPECT_EQ(m_pBranch3->GetParentNode(), m_pBranch2);
    EXPECT_EQ(UndoNames().front(), "Indent");
    ClickRow(m_p1ai);
    // Outdenting makes 1a-i a sibling of its former parent and places it directly after 1a. That
    // leaves 1a without children, so the two rows are neighbours.
    bar.SendCommand(ID_STATE_OUTDENT);
    Pump();
    EXPECT_EQ(m_p1ai->GetParentNode(), m_pBranch1);
    EXPECT_EQ(UndoNames().front(), "Outdent");
    EXPECT_EQ(m_pGrid->GetRowOfNode(m_p1ai), m_pGrid->GetRowOfNode(m_p1a) + 1);

    auto* pBox = dynamic_cast<CBCGPToolbarComboBoxButton*>(bar.GetButton(3));
    ASSERT_NE(pBox, nullptr);
    ASSERT_EQ(pBox->GetCount(), m_pGrid->GetSchemeCount());
    ASSERT_GT(pBox->GetCount(), 1);
    for (int i = 1; i < pBox->GetCount(); ++i)
        EXPECT_STRNE(pBox->GetItem(i), pBox->GetItem(0)) << "each scheme once";
    EXPECT_EQ(pBox->GetCurSel(), 0);
    pBox->SelectItem(1);
    Pump();
    // The box lists the schemes in the grid's own order, so the chosen index is also the index of
    // the scheme.
    EXPECT_EQ(m_pGrid->GetCurrentScheme(), 1);
    // The scheme already current leaves the box on it.
    pBox->SelectItem(1);
    Pump();
    EXPECT_EQ(pBox->GetCurSel(), 1);
    EXPECT_EQ(m_pGrid->GetCurrentScheme(), 1);
}

TEST_F(OutlineGridTest, TheHeadingMenuShowsTheSmallColumnsWithTheirPictures)
{
    EXPECT_EQ(m_pOutline->GetColumnStateKey(), "OutlineState");
    // Seven column types can be shown, but a fresh outline starts with the names alone.
    ASSERT_EQ(m_pGrid->GetColumnTypeCount(), 7);
    EXPECT_EQ(m_pGrid->GetColumnCount(), 1);
    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    ASSERT_NE(pNote, nullptr);
    auto* p1a = dynamic_cast<CNode*>(m_p1a);
    pNote->SetOwner(p1a);
    p1a->SetTextNote(pNote);
    pNote->SetText("A comment");

    m_pGrid->Refill(Root());
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 1); // Comment
    Pump();
    ASSERT_EQ(m_pGrid->GetColumnCount(), 2);
    // The comment column is placed to the left of the names, so the branch column moves from 0 to
    // 1. Tests that show small columns must ask for its position again.
    EXPECT_EQ(m_pGrid->GetBranchColumn(), 1);
    // Returns -2 for a cell that is no icon cell, which keeps it apart from -1, an icon cell
    // without a picture.
    auto imageAt = [&](int row) {
        auto* pCell = dynamic_cast<CGridCellIcon*>(m_pGrid->GetCell(row, 0));
        return pCell ? pCell->GetImage() : -2;
    };
    EXPECT_EQ(imageAt(0), 1); // the heading shows the column's picture
    EXPECT_EQ(imageAt(m_pGrid->GetRowOfNode(m_p1a)), 1);
    EXPECT_EQ(imageAt(m_pGrid->GetRowOfNode(m_pBranch1)), -1);
    EXPECT_EQ(std::string(m_pGrid->GetItemText(m_pGrid->GetRowOfNode(m_p1a), 1)), "1a");

    m_pGrid->Invalidate();
    m_pGrid->UpdateWindow();
    const std::string path = ::testing::TempDir() + "outline-comment-column.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pGrid->GetSafeHwnd(), path.c_str()));

    // The same command hides the column again, which also leaves the stored layout as it was for
    // the next outline.
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 1);
    Pump();
    EXPECT_EQ(m_pGrid->GetColumnCount(), 1);
}

TEST_F(OutlineGridTest, CompletionAndPriorityShowTheirStepsAndEditAsNamedSteps)
{
    // Percentages are rounded to the nearest ten: 44 gives step 4, 45 gives step 5 and 95 already
    // gives the last step, 10.
    const std::pair<int, int> completion[] = {{0, 0}, {44, 4}, {45, 5}, {95, 10}, {100, 10}};
    for (auto [percent, index] : completion)
        EXPECT_EQ(CGridCellCompletion::ToIndex(percent), index) << percent;
    // Three steps stand for the range 0 to 1000: up to 350 is the first, 351 to 749 the middle and
    // from 750 the last. Values outside the range, such as -1 and 1001, fall to the middle.
    const std::pair<int, int> priority[] = {{0, 0},   {350, 0},  {351, 1}, {749, 1},
                                            {750, 2}, {1000, 2}, {-1, 1},  {1001, 1}};
    for (auto [value, index] : priority)
        EXPECT_EQ(CGridCellPriority::ToIndex(value), index) << value;

    // A task map gets the task columns under a key of their own.
    UseTimeType("CTimeTypeTaskManagement");
    EXPECT_EQ(m_pOutline->GetColumnStateKey(), "OutlineStateTask");
    ASSERT_EQ(m_pGrid->GetColumnTypeCount(), 10);
    // Both values lie between the steps: 600 shows as the middle entry and 44 percent as 40. This
    // lets the test see whether an edit that changes nothing rounds the stored value.
    m_pBranch1->SetPriority(600);
    m_pBranch1->SetPercentComplete(44);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Set");
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 7); // Priority
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 8); // Completion
    Pump();
    ASSERT_EQ(m_pGrid->GetColumnCount(), 3);
    const int row = m_pGrid->GetRowOfNode(m_pBranch1);
    EXPECT_EQ(std::string(m_pGrid->GetItemText(row, 1)), "Normal");
    EXPECT_EQ(std::string(m_pGrid->GetItemText(row, 2)), "40");

    auto choose = [&](int col, const char* text) {
        CGridCellBase* pCell = m_pGrid->GetCell(row, col);
        ASSERT_NE(pCell, nullptr);
        CRect rect;
        m_pGrid->GetCellRect(row, col, &rect);
        ASSERT_TRUE(pCell->Edit(row, col, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0));
        auto* pList = dynamic_cast<CInPlaceList*>(pCell->GetEditWnd());
        ASSERT_NE(pList, nullptr);
        // The search starts at the top of the list and needs the full text, so an entry that
        // merely begins with it is not taken.
        pList->SetCurSel(pList->FindStringExact(-1, text));
        pList->EndEdit();
        Pump();
    };
    const size_t steps = UndoNames().size();
    // Choosing the entry already shown must not write that entry's own value back. The 600 stays
    // and no step is saved, whereas High stores 1000.
    choose(1, "Normal"); // the entry shown keeps a value between the steps
    EXPECT_EQ(m_pBranch1->GetPriority(), 600);
    EXPECT_EQ(UndoNames().size(), steps);
    choose(1, "High");
    EXPECT_EQ(m_pBranch1->GetPriority(), 1000);
    EXPECT_EQ(UndoNames().front(), "Priority changed");
    choose(2, "30");
    EXPECT_EQ(m_pBranch1->GetPercentComplete(), 30);
    EXPECT_EQ(UndoNames().front(), "Completion changed");
    EXPECT_EQ(std::string(m_pGrid->GetItemText(m_pGrid->GetRowOfNode(m_pBranch1), 2)), "30");

    // Hides both columns again, because the layout is kept under the task key and later task maps
    // would start with it.
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 7);
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 8);
}

TEST_F(OutlineGridTest, TaskDatesArePickedWithinTheTaskRangeAndClearedWithDelete)
{
    UseTimeType("CTimeTypeTaskManagement");
    ASSERT_EQ(m_pGrid->GetColumnTypeCount(), 10);
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 5); // Start
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 6); // End
    Pump();
    ASSERT_EQ(m_pGrid->GetColumnCount(), 3);
    const int row = m_pGrid->GetRowOfNode(m_pBranch1);
    ASSERT_EQ(m_pBranch1->GetTimeInfo(), nullptr);
    EXPECT_EQ(Text(m_pBranch1, 1), "");
    // The end cell is locked while the branch has no time info. It opens once a start date has
    // created one.
    EXPECT_TRUE(m_pGrid->GetItemState(row, 2) & GVIS_READONLY); // no end without dates

    const COleDateTime first(1984, 1, 1, 0, 0, 0);
    const COleDateTime last(2049, 12, 31, 0, 0, 0);
    const COleDateTime start(2012, 3, 5, 0, 0, 0);
    auto* pPicker = dynamic_cast<CInPlaceDateTime*>(StartEdit(row, 1));
    ASSERT_NE(pPicker, nullptr);
    COleDateTime low;
    COleDateTime high;
    pPicker->GetRange(&low, &high);
    EXPECT_TRUE(low == first);
    EXPECT_TRUE(high == last);
    // A date before the range is pulled to its first day, so 1970 shows as 1 January 1984.
    pPicker->SetTime(COleDateTime(1970, 5, 5, 0, 0, 0));
    COleDateTime shown;
    ASSERT_TRUE(pPicker->GetTime(shown));
    EXPECT_TRUE(shown == first);
    pPicker->SetTime(start);
    pPicker->EndEdit();
    Pump();
    // The branch had no time info before; committing the picker created it. The pointer is used
    // again below, because changing or clearing the end keeps the same object.
    CTimeInfo* pInfo = m_pBranch1->GetTimeInfo();
    ASSERT_NE(pInfo, nullptr);
    EXPECT_TRUE(CTimeTask(pInfo->GetStartTime()).GetAsOleDateTime() == start);
    EXPECT_EQ(UndoNames().front(), "Task start date changed");
    EXPECT_EQ(Text(m_pBranch1, 1), start.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT).GetString());
    EXPECT_FALSE(m_pGrid->GetItemState(row, 2) & GVIS_READONLY);

    // Without a project the end cannot be picked before the start.
    const COleDateTime end(2012, 3, 9, 0, 0, 0);
    pPicker = dynamic_cast<CInPlaceDateTime*>(StartEdit(row, 2));
    ASSERT_NE(pPicker, nullptr);
    pPicker->GetRange(&low, &high);
    // The lower limit of the end picker is the start just chosen, no longer the beginning of the
    // whole range.
    EXPECT_TRUE(low == start);
    pPicker->SetTime(end);
    pPicker->EndEdit();
    Pump();
    // An end that is set has the resolution 2 here, and after clearing it is -1. The resolution,
    // not the end time, tells whether there is an end.
    EXPECT_EQ(pInfo->GetEndFormatResolution(), 2);
    EXPECT_TRUE(CTimeTask(pInfo->GetEndTime()).GetAsOleDateTime() == end);
    EXPECT_EQ(UndoNames().front(), "Task end date changed");
    EXPECT_EQ(Text(m_pBranch1, 2), end.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT).GetString());

    // A picker left with its date records nothing.
    const size_t steps = UndoNames().size();
    pPicker = dynamic_cast<CInPlaceDateTime*>(StartEdit(row, 1));
    ASSERT_NE(pPicker, nullptr);
    // The edit ends with the date it was opened with, so the number of steps must stay the same.
    pPicker->EndEdit();
    Pump();
    EXPECT_EQ(UndoNames().size(), steps);

    // Delete on the end takes the end only; on the start the whole dates.
    auto* pEndCell = dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, 2));
    ASSERT_NE(pEndCell, nullptr);
    EXPECT_TRUE(pEndCell->ClearValue());
    EXPECT_EQ(UndoNames().front(), "Time info end time changed");
    EXPECT_EQ(pInfo->GetEndFormatResolution(), -1);
    EXPECT_TRUE(CTimeTask(pInfo->GetStartTime()).GetAsOleDateTime() == start);
    EXPECT_EQ(Text(m_pBranch1, 2), "");
    // Clearing the end keeps the time info and its start, so a new end can still be picked.
    EXPECT_FALSE(m_pGrid->GetItemState(row, 2) & GVIS_READONLY);
    // The cell is fetched again after the change instead of reusing the earlier pointer.
    // ClearValue returns false when there is nothing left to clear.
    pEndCell = dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, 2));
    EXPECT_FALSE(pEndCell->ClearValue());
    auto* pStartCell = dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, 1));
    ASSERT_NE(pStartCell, nullptr);
    EXPECT_TRUE(pStartCell->ClearValue());
    EXPECT_EQ(UndoNames().front(), "Time info removed");
    // Removing the start removes the whole time info, so pInfo must not be used from here on. The
    // end cell is locked again as at the beginning.
    EXPECT_EQ(m_pBranch1->GetTimeInfo(), nullptr);
    EXPECT_TRUE(m_pGrid->GetItemState(row, 2) & GVIS_READONLY);
}

TEST_F(OutlineGridTest, ClearingATaskEndInAProjectKeepsItsStart)
{
    UseTimeType("CTimeTypeProjectManagement");
    // A project map has a duration column in front of these two, so start and end are one command
    // further on than in a task map.
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 6); // Start
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 7); // End
    Pump();
    const int row = m_pGrid->GetRowOfNode(m_p1ai);
    // In a project the branch already has time info when the time type is set; the test does not
    // have to create any.
    CTimeInfo* pInfo = m_p1ai->GetTimeInfo();
    ASSERT_NE(pInfo, nullptr);
    // Copied before the clearing, so that the check compares with the old value. The start must be
    // exactly the same, not moved along with the end.
    const double start = pInfo->GetStartTime();
    auto* pEndCell = dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, 2));
    ASSERT_NE(pEndCell, nullptr);
    ASSERT_TRUE(pEndCell->ClearValue());
    EXPECT_EQ(pInfo->GetEndFormatResolution(), -1);
    EXPECT_EQ(pInfo->GetStartTime(), start);
}

TEST_F(OutlineGridTest, ProjectPriorityIsANumberKeptWithinItsRange)
{
    UseTimeType("CTimeTypeProjectManagement");
    EXPECT_EQ(m_pOutline->GetColumnStateKey(), "OutlineStatePM");
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 8); // Priority
    Pump();
    const int row = m_pGrid->GetRowOfNode(m_pBranch1);
    m_pBranch1->SetPriority(500);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Set");
    m_pGrid->Refill(Root());
    EXPECT_EQ(Text(m_pBranch1, 1), "500");

    auto* pEdit = dynamic_cast<CInPlaceEdit*>(StartEdit(row, 1));
    ASSERT_NE(pEdit, nullptr);
    CString text;
    // The limits apply to the text while it is being edited, before Enter: 1500 becomes 1000, an
    // empty text becomes 0 and a leading zero is dropped. The 7 left at the end is what Enter
    // stores.
    pEdit->SetWindowText("1500");
    pEdit->GetWindowText(text);
    EXPECT_STREQ(text, "1000");
    pEdit->SetWindowText("");
    pEdit->GetWindowText(text);
    EXPECT_STREQ(text, "0");
    pEdit->SetWindowText("07");
    pEdit->GetWindowText(text);
    EXPECT_STREQ(text, "7");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_RETURN);
    Pump();
    EXPECT_EQ(m_pBranch1->GetPriority(), 7);
    EXPECT_EQ(UndoNames().front(), "Priority changed");

    // Escape keeps the priority the branch had.
    const size_t steps = UndoNames().size();
    pEdit = dynamic_cast<CInPlaceEdit*>(StartEdit(row, 1));
    ASSERT_NE(pEdit, nullptr);
    // 900 is within the range and would be accepted, so the old 7 can only come from the cancelled
    // edit.
    pEdit->SetWindowText("900");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_ESCAPE);
    Pump();
    EXPECT_EQ(m_pBranch1->GetPriority(), 7);
    EXPECT_EQ(UndoNames().size(), steps);
    EXPECT_EQ(Text(m_pBranch1, 1), "7");
}

TEST_F(OutlineGridTest, ResourceNamesAddAndRemoveResourcesWithoutRegardToCase)
{
    UseTimeType("CTimeTypeProjectManagement");
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 10); // Resources
    Pump();
    const int row = m_pGrid->GetRowOfNode(m_p1a);
    auto names = [&] {
        std::vector<std::string> result;
        // Reads the names from the branch itself, so the checks cover the map as well as the cell
        // text.
        for (CResourceBase* pResource : m_p1a->GetResources())
            result.emplace_back(pResource->GetName().GetString());
        return result;
    };
    auto type = [&](const char* text) {
        CWnd* pEdit = StartEdit(row, 1);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetWindowText(text);
        platform::SendTestKeyStroke(pEdit->m_hWnd, VK_RETURN);
        Pump();
    };
    // Names are separated by semicolons. Spaces around them are cut off and empty parts are
    // dropped, so this input yields two resources.
    type(" Anna; Bob ;; ");
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_EQ(UndoNames().front(), "Resource changed");
    EXPECT_EQ(Text(m_p1a, 1), "Anna;Bob");
    // The typed list replaces the old one. The name matches an existing resource in spite of its
    // small first letter, so that resource stays with its own spelling and the one left out is
    // removed.
    type("bob");
    EXPECT_EQ(names(), (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(Text(m_p1a, 1), "Bob");

    auto* pCell = dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, 1));
    ASSERT_NE(pCell, nullptr);
    EXPECT_TRUE(pCell->ClearValue());
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(UndoNames().front(), "Resource changed");
    pCell = dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, 1));
    EXPECT_FALSE(pCell->ClearValue());
}

TEST_F(OutlineGridTest, TimeInformationCellsShowTheTimesAndClearWithDelete)
{
    UseTimeType("CTimeTypeDate");
    EXPECT_EQ(m_pOutline->GetColumnStateKey(), "OutlineState");
    ASSERT_EQ(m_pGrid->GetColumnTypeCount(), 7);
    CTimeInfo* pInfo = m_pDocument->GetTimeType()->CreateTimeInfo(m_pBranch3);
    ASSERT_NE(pInfo, nullptr);
    // The resolution is set along with each time. Without an end resolution the end would count as
    // not set, as the clearing further down shows.
    pInfo->SetStartFormatResolution(2);
    pInfo->SetStartTime(CTimeTask(2015, 7, 1, 0, 0, 0), false);
    pInfo->SetEndFormatResolution(2);
    pInfo->SetEndTime(CTimeTask(2015, 7, 20, 0, 0, 0), false);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Dated");
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 5); // Start Time
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 6); // End Time
    Pump();
    ASSERT_EQ(m_pGrid->GetColumnCount(), 3);
    const int row = m_pGrid->GetRowOfNode(m_pBranch3);
    EXPECT_FALSE(pInfo->GetFormattedStartTime().IsEmpty());
    // The cell must show the same text that the time info formats, so the test does not depend on
    // the date format of the machine.
    EXPECT_EQ(Text(m_pBranch3, 1), pInfo->GetFormattedStartTime().GetString());
    EXPECT_EQ(Text(m_pBranch3, 2), pInfo->GetFormattedEndTime().GetString());
    EXPECT_EQ(Text(m_pBranch1, 1), "");

    // Looks the cell up anew on each use, so a check after ClearValue sees the cell that the grid
    // holds then.
    auto cell = [&](int col) { return dynamic_cast<CGridCellNdBase*>(m_pGrid->GetCell(row, col)); };
    ASSERT_NE(cell(2), nullptr);
    EXPECT_TRUE(cell(2)->ClearValue());
    EXPECT_EQ(UndoNames().front(), "Time info end time changed");
    EXPECT_EQ(Text(m_pBranch3, 2), "");
    EXPECT_FALSE(cell(2)->ClearValue());
    // With the end gone already, clearing the start takes the rest, and the branch is left without
    // time info.
    EXPECT_TRUE(cell(1)->ClearValue());
    EXPECT_EQ(UndoNames().front(), "Time info removed");
    EXPECT_EQ(m_pBranch3->GetTimeInfo(), nullptr);
    EXPECT_EQ(Text(m_pBranch3, 1), "");
    EXPECT_FALSE(cell(1)->ClearValue());
}

TEST_F(OutlineGridTest, FindNextInTheOutlineSelectsTheRowOfTheMatchWithoutFloatingComments)
{
    auto* pFind = LookupHookT<CStateOutlineFindReplace>(m_pGrid);
    ASSERT_NE(pFind, nullptr);
    auto* pDialog = new CFindReplaceDlg; // deletes itself with its window
    ASSERT_TRUE(pDialog->Create(TRUE, "", "", FR_HIDEUPDOWN, &m_parent));
    CButton branches;
    CButton floating;
    // The two boxes are created by hand with the ids the state looks for. This shows that the
    // outline leaves branch text available and disables floating comments, which have no row to be
    // found in.
    branches.Create("&Branch text", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(4, 4, 120, 20),
                    pDialog, CFindReplaceDlg::IDC_LOOK_IN_BRANCH_TEXT);
    floating.Create("&Floating comments", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                    CRect(4, 24, 120, 40), pDialog, CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS);
    branches.SetCheck(BST_CHECKED);
    pFind->EnableLookIn(pDialog);
    EXPECT_TRUE(branches.IsWindowEnabled());
    EXPECT_FALSE(floating.IsWindowEnabled());

    // The search goes through the document's view, so the outline must be the one it finds first.
    ASSERT_EQ(m_pDocument->GetFirstEnabledView(), m_pOutline);
    std::strncpy(pDialog->m_fr.lpstrFindWhat, "a-i", pDialog->m_fr.wFindWhatLen - 1);
    // Answers No to any question the search may ask, since a real message box would stop the test.
    platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDNO; });
    ASSERT_TRUE(pFind->FindNext(pDialog));
    Pump();
    const int row = m_pGrid->GetRowOfNode(m_p1ai);
    const int col = m_pGrid->GetBranchColumn();
    EXPECT_TRUE(m_pGrid->GetFocusCell() == CCellID(row, col));
    EXPECT_TRUE(m_pGrid->GetItemState(row, col) & GVIS_SELECTED);
    auto* pEdit = dynamic_cast<CEdit*>(m_pGrid->GetCell(row, col)->GetEditWnd());
    ASSERT_NE(pEdit, nullptr);
    int start = -1;
    int end = -1;
    pEdit->GetSel(start, end);
    // "a-i" covers the characters 1 to 3 of "1a-i", and the end of a selection is the position
    // after the last one, so 1 and 4. The match is shown by opening the cell's editor with just
    // that part selected.
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    // The editor opened by the search is closed while the dialog and the hook are still in place.
    pFind->EndOtherEdits();
    Pump();
    platform::SetMessageBoxHook(nullptr);
    pDialog->DestroyWindow();
    Pump();
}

TEST_F(OutlineGridTest, ProjectDurationsShowAndEditAsNumberAndUnit)
{
    UseTimeType("CTimeTypeProjectManagement");
    ASSERT_EQ(m_pGrid->GetColumnTypeCount(), 11);
    m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 5); // Duration
    Pump();
    // A project gives the branch task time info, the kind that has a duration. The cast fails for
    // plain time info.
    auto* pTask = dynamic_cast<CTaskTimeInfo*>(m_p1ai->GetTimeInfo());
    ASSERT_NE(pTask, nullptr);
    const CDurationFormatter formatter;
    pTask->SetDurationFormat(DF_DAYS, false);
    pTask->SetDuration(formatter.UnitsToSpan(2.5, DF_DAYS, pTask->GetProject()), false);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState("Set");
    m_pGrid->Refill(Root());
    // The separator and the unit name come from the same formatter as the cell text, so the
    // expected value holds under any regional setting.
    const std::string half = "2" + std::string(CDurationFormatter::GetDecimalSeparator()) + "5 ";
    EXPECT_EQ(Text(m_p1ai, 1), half + formatter.FormatUnit(2.5, DF_DAYS).GetString());
    // A summary task's duration follows its sub-tasks.
    const int summaryRow = m_pGrid->GetRowOfNode(m_p1a);
    // 1a contains 1a-i, which makes it a summary task. Its cell is read-only, while the leaf below
    // it can be edited.
    EXPECT_TRUE(m_pGrid->GetItemState(summaryRow, 1) & GVIS_READONLY);

    const int row = m_pGrid->GetRowOfNode(m_p1ai);
    EXPECT_FALSE(m_pGrid->GetItemState(row, 1) & GVIS_READONLY);
    auto* pEdit = dynamic_cast<CInPlaceDurationEdit*>(StartEdit(row, 1));
    ASSERT_NE(pEdit, nullptr);
    // Number and unit are typed as one text, and the cell then shows the unit in the formatter's
    // own form.
    pEdit->SetWindowText("3 days");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_RETURN);
    Pump();
    EXPECT_EQ(Text(m_p1ai, 1), "3 " + std::string(formatter.FormatUnit(3, DF_DAYS).GetString()));
    EXPECT_EQ(UndoNames().front(), "Task duration changed");

    // Escape puts back what the cell showed and changes nothing.
    const size_t steps = UndoNames().size();
    pEdit = dynamic_cast<CInPlaceDurationEdit*>(StartEdit(row, 1));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetWindowText("9 days");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_ESCAPE);
    Pump();
    EXPECT_EQ(UndoNames().size(), steps);
    EXPECT_EQ(Text(m_p1ai, 1), "3 " + std::string(formatter.FormatUnit(3, DF_DAYS).GetString()));
}

TEST_F(OutlineGridTest, TheTipShowsTheTextOfTheCellUnderTheMouse)
{
    auto* pTip = LookupHookT<CStateToolTipOutline>(m_pGrid);
    ASSERT_NE(pTip, nullptr);
    ASSERT_TRUE(pTip->IsTipEnabled());
    ASSERT_NE(pTip->GetToolTipCtrl().GetSafeHwnd(), nullptr);
    // Asks the tooltip control for the text it holds for the grid, whether or not the tip is
    // visible at the moment.
    auto tipText = [&] {
        CString text;
        pTip->GetToolTipCtrl().GetText(text, m_pGrid, 0);
        return std::string(text.GetString());
    };
    auto moveTo = [&](CPoint pt) {
        m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        Pump();
    };
    platform::UseTestClock(1000);
    // Restores the real clock when the test ends, also when an ASSERT returns early. Otherwise the
    // following tests would run on a clock that stands still.
    struct RealClock
    {
        ~RealClock() { platform::UseRealClock(); }
    } realClock;
    const int row = m_pGrid->GetRowOfNode(m_p1ai);
    const int col = m_pGrid->GetBranchColumn();
    moveTo(CentreOf(m_p1ai));
    EXPECT_EQ(pTip->GetTipCell(), m_pGrid->GetCell(row, col));
    EXPECT_EQ(tipText(), "1a-i");
    moveTo(CentreOf(m_pBranch3));
    EXPECT_EQ(tipText(), "Branch 3");

    // One step onto a cell and a rest is enough for the tip to show.
    platform::AdvanceTestClock(1000);
    // Moving the test clock forward makes the tip's delay pass at once, and the pump lets the
    // timer act on it.
    Pump();
    EXPECT_TRUE(pTip->GetToolTipCtrl().IsWindowVisible());

    // Below the rows there is no cell: the tip goes, keeping its text.
    CRect client;
    m_pGrid->GetClientRect(&client);
    moveTo(CPoint(20, client.bottom - 5));
    EXPECT_EQ(pTip->GetTipCell(), nullptr);
    EXPECT_EQ(tipText(), "Branch 3");

    // A change of the map forgets the cell and empties the tip.
    moveTo(CentreOf(m_p1a));
    ASSERT_NE(pTip->GetTipCell(), nullptr);
    // The notice is given to the tip directly. After a change the cell it remembers may no longer
    // exist, so it has to drop the pointer and the text together.
    pTip->OnNotify(CMindMapBaseDoc::NOTICE_MODIFIED);
    EXPECT_EQ(pTip->GetTipCell(), nullptr);
    EXPECT_EQ(tipText(), "");
}

TEST_F(OutlineGridTest, TheTipLetsGoOfAClosingMap)
{
    auto* pTip = LookupHookT<CStateToolTipOutline>(m_pGrid);
    ASSERT_NE(pTip, nullptr);
    ASSERT_TRUE(m_pDocument->IsObserver(pTip));
    // The map is deleted after its closing notice, while the grid and its tip may stay.
    pTip->OnNotify(CMindMapBaseDoc::NOTICE_CLOSING);
    EXPECT_FALSE(m_pDocument->IsObserver(pTip));
}

TEST_F(OutlineGridTest, AMisspeltWordInABranchNameOffersItsCorrectionsInTheCellMenu)
{
    CSCManager::GetInstance()->CheckSpellingAsYouType(true);
    CBaseNode* pNode = AddNode(m_pBranch3, "the brwn fox");
    m_pDocument->UpdateDirtyObjects();
    m_pGrid->Refill(Root());
    const int row = m_pGrid->GetRowOfNode(pNode);
    auto* pCell = m_pGrid->GetBranchCell(row, m_pGrid->GetBranchColumn());
    ASSERT_NE(pCell, nullptr);
    // The word list is brought up to date here, so the test does not wait for the grid to do it.
    pCell->UpdateMisspeltWords();
    ASSERT_EQ(pCell->GetMisspeltWords().size(), 1u);
    // The pair is the start and the length of the word: "brwn" begins at character 4 of "the brwn
    // fox" and has 4 characters.
    EXPECT_EQ(pCell->GetMisspeltWords()[0], std::make_pair(4, 4));
    CPoint onWord = pCell->GetWordRects()[0].CenterPoint();
    EXPECT_EQ(pCell->GetHotWordPositions(onWord, nullptr, nullptr), "brwn");

    // Off the word the menu stays as it was; on it a Corrections submenu comes first.
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_OUTLINE_EDIT_CELL, "&Edit");
    // Eight pixels left of the marked word is still inside the name but no longer on the word.
    CPoint offWord(pCell->GetWordRects()[0].left - 8, onWord.y);
    pCell->FillPopupMenu(menu.GetSafeHmenu(), offWord);
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    pCell->FillPopupMenu(menu.GetSafeHmenu(), onWord);
    // The menu grows from one entry to three, with the submenu at position 0, ahead of the Edit
    // entry that was there.
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    CString title;
    menu.GetMenuString(0, title, MF_BYPOSITION);
    EXPECT_EQ(title, "&Corrections");
    CMenu* pCorrections = menu.GetSubMenu(0);
    ASSERT_NE(pCorrections, nullptr);
    CString first;
    pCorrections->GetMenuString(0, first, MF_BYPOSITION);
    EXPECT_EQ(first, "brown");
    // The ids of the suggestions count up from this one, so the first entry and the command sent
    // below belong together.
    EXPECT_EQ(pCorrections->GetMenuItemID(0), static_cast<UINT>(ID_SPELL_SUGGESTION_FIRST));

    // Choosing it renames the branch with one step.
    EXPECT_TRUE(pCell->CmdReplaceWithSuggestion(ID_SPELL_SUGGESTION_FIRST));
    EXPECT_EQ(std::string(dynamic_cast<CNode*>(pNode)->GetName()), "the brown fox");
    EXPECT_EQ(UndoNames().front(), "Name changed the brown fox");
}

TEST_F(OutlineGridTest, ABranchMovesOnlyWhereItDoesNotLandInItsOwnSubtree)
{
    using S = CStateOutlineMoveBranches;
    // A drop onto a target makes it the new parent, while a drop before or after it takes the
    // target's own parent. The subtree rule applies to that new parent, which is why 1a-i may go
    // before Branch 1 but Branch 1 may not go beside 1a.
    struct Case
    {
        CBaseNode* pNode;
        CBaseNode* pTarget;
        int nPosition;
        bool bAllowed;
    };
    const Case cases[] = {
        {m_p1a, m_pBranch3, S::DROP_ONTO, true},
        {m_p1a, m_pBranch1, S::DROP_ONTO, false},  // already its parent
        {m_pBranch1, m_p1ai, S::DROP_ONTO, false}, // into its own subtree
        {m_pBranch1, m_pBranch1, S::DROP_ONTO, false},
        {m_pBranch3, m_pBranch1, S::DROP_AFTER, true},
        {m_pBranch2, m_pBranch1, S::DROP_AFTER, false}, // it is there already
        {m_pBranch1, m_p1a, S::DROP_AFTER, false},      // the last child of its own branch
        {m_pBranch1, m_p1ai, S::DROP_BEFORE, false},
        {m_p1ai, m_pBranch1, S::DROP_BEFORE, true},
        {m_p1a, m_pBranch2, S::DROP_NONE, false},
        {nullptr, m_pBranch2, S::DROP_ONTO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(S::IsMoveAllowed(c.pNode, c.pTarget, c.nPosition), c.bAllowed);
    }
}

TEST_F(OutlineGridTest, DraggingARowOntoAnotherMakesItsBranchASubBranchThere)
{
    auto* pMove = LookupHookT<CStateOutlineMoveBranches>(m_pGrid);
    ASSERT_NE(pMove, nullptr);
    auto send = [&](UINT message, UINT flags, CPoint pt) {
        m_pGrid->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
        Pump();
    };
    CRect target;
    // Measured before the drag begins, while the rows are where the test expects them.
    m_pGrid->GetCellRect(m_pGrid->GetRowOfNode(m_p1a), m_pGrid->GetBranchColumn(), &target);
    const CPoint from = CentreOf(m_pBranch3);
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    // The press only remembers the branch. The state becomes active once the mouse has moved far
    // enough.
    EXPECT_EQ(pMove->GetPressedNode(), m_pBranch3);
    // Three pixels are still a click.
    send(WM_MOUSEMOVE, MK_LBUTTON, from + CPoint(3, 0));
    EXPECT_FALSE(pMove->IsActive());
    // One more pixel downwards turns the same three pixels into a drag, so both directions count
    // towards the distance.
    send(WM_MOUSEMOVE, MK_LBUTTON, from + CPoint(3, 1));
    EXPECT_TRUE(pMove->IsActive());
    // The top quarter of a row is before it, the bottom quarter after it, the rest onto it.
    send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(target.CenterPoint().x, target.top + 1));
    EXPECT_EQ(pMove->GetDropPosition(), CStateOutlineMoveBranches::DROP_BEFORE);
    send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(target.CenterPoint().x, target.bottom - 1));
    EXPECT_EQ(pMove->GetDropPosition(), CStateOutlineMoveBranches::DROP_AFTER);
    send(WM_MOUSEMOVE, MK_LBUTTON, target.CenterPoint());
    EXPECT_EQ(pMove->GetTargetNode(), m_p1a);
    EXPECT_EQ(pMove->GetDropPosition(), CStateOutlineMoveBranches::DROP_ONTO);
    // Releasing the button carries out the last position shown, onto 1a, and ends the state.
    send(WM_LBUTTONUP, 0, target.CenterPoint());
    EXPECT_FALSE(pMove->IsActive());
    EXPECT_EQ(m_pBranch3->GetParentNode(), m_p1a);
    EXPECT_EQ(UndoNames().front(), "Move");
}

TEST_F(OutlineGridTest, CtrlUpAndDownMoveTheSelectedBranchAmongItsSiblings)
{
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(m_pBranch3, false);
    auto key = [&](UINT vk) {
        platform::SetTestKeyState(VK_CONTROL, true);
        MSG msg{m_pGrid->GetSafeHwnd(), WM_KEYDOWN, vk, 0, 0, {0, 0}};
        // The key goes straight to PreTranslateMessage, where the grid takes it, and the result
        // says whether it did. The control state is put back before returning, so it cannot affect
        // the clicks and keys that follow.
        const BOOL bTaken = m_pGrid->PreTranslateMessage(&msg);
        platform::SetTestKeyState(VK_CONTROL, false);
        return bTaken;
    };
    auto order = [&] {
        std::vector<CBaseNode*> nodes(Main()->GetSubNodes().begin(), Main()->GetSubNodes().end());
        return nodes;
    };
    EXPECT_TRUE(key(VK_UP));
    EXPECT_EQ(order(), (std::vector<CBaseNode*>{m_pBranch1, m_pBranch3, m_pBranch2}));
    EXPECT_EQ(UndoNames().front(), "Move branch up");
    Pump();
    // The moved branch must still be the one selected object, since the next key acts on the
    // selection.
    ASSERT_EQ(m_pDocument->GetCount(), 1);
    ASSERT_EQ(m_pDocument->GetAt(1), static_cast<CDisplayableObject*>(m_pBranch3));
    EXPECT_TRUE(key(VK_DOWN));
    EXPECT_EQ(order(), (std::vector<CBaseNode*>{m_pBranch1, m_pBranch2, m_pBranch3}));
    EXPECT_EQ(UndoNames().front(), "Move branch down");
    // At the end of the list nothing moves and no step is saved.
    const size_t steps = UndoNames().size();
    // The key is still taken at the end of the list, so it does not go on to move the focus cell,
    // but it leaves no step behind.
    EXPECT_TRUE(key(VK_DOWN));
    EXPECT_EQ(UndoNames().size(), steps);
}

/// A shell file list, as a drag from the desktop carries it.
HGLOBAL OutlineDropFiles(const std::vector<std::string>& files)
{
    // The list is the shell's narrow form: each name ends in a zero byte and one more zero byte
    // ends the list. The names follow directly after the header, whose pFiles gives their offset
    // from the start of the block.
    std::string names;
    for (const std::string& file : files)
        names += file + '\0';
    names += '\0';
    DROPFILES header{};
    header.pFiles = sizeof header;
    // The block is movable, so it has to be locked to get an address and unlocked before it is
    // passed on. The caller hands it to a data source, which takes it over.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, sizeof header + names.size());
    auto* p = static_cast<char*>(::GlobalLock(hGlobal));
    std::memcpy(p, &header, sizeof header);
    std::memcpy(p + sizeof header, names.data(), names.size());
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

CString OutlinePicturePath(CBaseNode* pNode)
{
    auto* pTopic = dynamic_cast<CNode*>(pNode);
    // Gives an empty path both for a node that is no topic and for a topic without a picture, so
    // callers can compare without asking first.
    auto* pImage = pTopic ? dynamic_cast<CImageView*>(pTopic->GetObjectA("CImageView")) : nullptr;
    return pImage ? pImage->GetPath() : CString();
}

TEST_F(OutlineGridTest, FilesDroppedOnABranchRowAttachToItOrBecomeItsPicture)
{
    CAppSandbox sandbox;
    // The first setting stops the program from asking what to do with a dropped picture, and the
    // second gives the answer. With 1106 a picture becomes the branch's picture, and with 1108
    // further down it is attached like any other file.
    sandbox.App().WriteProfileInt("Options", "ShowDropPictureDialog", 0);
    sandbox.App().WriteProfileInt("Options", "DropPictureState", 1106);
    std::vector<std::string> questions;
    // Collects the questions and answers No to each. An empty list later proves that nothing was
    // asked.
    platform::SetMessageBoxHook([&questions](HWND, const char* text, const char*, UINT) {
        questions.emplace_back(text);
        return IDNO;
    });
    const std::string first = WritePicture("nodara-outline-drop-1.bmp", 8);
    const std::string second = WritePicture("nodara-outline-drop-2.bmp", 8);
    const std::string doc =
        (std::filesystem::temp_directory_path() / "nodara-outline-drop.doc").string();
    std::ofstream(doc) << "words";
    const int col = m_pGrid->GetBranchColumn();
    const auto highlighted = [&](CBaseNode* pNode) {
        return (m_pGrid->GetItemState(m_pGrid->GetRowOfNode(pNode), col) & GVIS_DROPHILITED) != 0;
    };
    const auto drop = [&](const std::vector<std::string>& files, CBaseNode* pOnto) {
        COleDataSource source;
        source.CacheGlobalData(CF_HDROP, OutlineDropFiles(files));
        COleDataObject data;
        // Neither call counts a reference: the source owns the data object and the target only
        // borrows it. The source is declared first, so it outlives the target.
        data.Attach(source.GetIDataObject(FALSE), FALSE);
        EXPECT_NE(m_pGrid->OnDragEnter(&data, MK_LBUTTON, CentreOf(pOnto)), DWORD(DROPEFFECT_NONE));
        // A drop follows the order of a real drag: enter, over, then drop with the effect that
        // over returned.
        EXPECT_EQ(m_pGrid->OnDragOver(&data, MK_LBUTTON, CentreOf(pOnto)), DWORD(DROPEFFECT_LINK));
        return m_pGrid->OnDrop(&data, DROPEFFECT_LINK, CentreOf(pOnto));
    };

    {
        // The highlight follows the row under the mouse; the heading takes nothing.
        COleDataSource source;
        source.CacheGlobalData(CF_HDROP, OutlineDropFiles({doc}));
        COleDataObject data;
        data.Attach(source.GetIDataObject(FALSE), FALSE);
        EXPECT_EQ(m_pGrid->OnDragEnter(&data, MK_LBUTTON, CentreOf(m_pBranch1)),
                  DWORD(DROPEFFECT_MOVE));
        EXPECT_EQ(m_pGrid->OnDragEnter(&data, MK_LBUTTON | MK_CONTROL, CentreOf(m_pBranch1)),
                  DWORD(DROPEFFECT_COPY));
        EXPECT_TRUE(highlighted(m_pBranch1));
        EXPECT_EQ(m_pGrid->OnDragOver(&data, MK_LBUTTON, CentreOf(m_pBranch3)),
                  DWORD(DROPEFFECT_LINK));
        // Moving to another row has to clear the old highlight before it sets the new one, and the
        // heading clears it altogether.
        EXPECT_FALSE(highlighted(m_pBranch1));
        EXPECT_TRUE(highlighted(m_pBranch3));
        CRect heading;
        m_pGrid->GetCellRect(0, col, &heading);
        EXPECT_EQ(m_pGrid->OnDragOver(&data, MK_LBUTTON, heading.CenterPoint()),
                  DWORD(DROPEFFECT_NONE));
        EXPECT_FALSE(highlighted(m_pBranch3));
        EXPECT_FALSE(m_pGrid->OnDrop(&data, DROPEFFECT_LINK, heading.CenterPoint()));
        // With drops switched off the grid takes nothing.
        m_pGrid->EnableDragAndDrop(FALSE);
        EXPECT_EQ(m_pGrid->OnDragEnter(&data, MK_LBUTTON, CentreOf(m_pBranch1)),
                  DWORD(DROPEFFECT_NONE));
        // Switched on again, because the drops below use the same grid.
        m_pGrid->EnableDragAndDrop(TRUE);
    }

    const size_t nSteps = UndoNames().size();
    // Two files in one drop take two ways: the document becomes an attached object and the picture
    // the branch's picture. Together they are one undo step.
    EXPECT_TRUE(drop({doc, first}, m_pBranch3));
    EXPECT_EQ(DocumentSelection(), std::vector<CBaseNode*>{m_pBranch3});
    EXPECT_EQ(m_pBranch3->GetResourceList().size(), 1u);
    EXPECT_EQ(std::string(OutlinePicturePath(m_pBranch3).GetString()), first);
    EXPECT_FALSE(highlighted(m_pBranch3));
    ASSERT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Resource added");
    EXPECT_TRUE(questions.empty());

    // Replacing an existing picture is asked; No keeps it and the next file still attaches.
    EXPECT_TRUE(drop({second, doc}, m_pBranch3));
    EXPECT_EQ(questions, std::vector<std::string>{"Replace current branch picture?"});
    EXPECT_EQ(std::string(OutlinePicturePath(m_pBranch3).GetString()), first);
    // The refused picture is not attached in its place. The second object is the document, which
    // was dropped once more.
    EXPECT_EQ(m_pBranch3->GetResourceList().size(), 2u);

    // As attached files, pictures join the branch's objects.
    sandbox.App().WriteProfileInt("Options", "DropPictureState", 1108);
    EXPECT_TRUE(drop({second}, m_p1a));
    EXPECT_EQ(m_p1a->GetResourceList().size(), 1u);
    EXPECT_TRUE(OutlinePicturePath(m_p1a).IsEmpty());

    // The layout rebuilt for another time type still takes files.
    UseTimeType("CTimeTypeTaskManagement");
    // The columns are rebuilt for the new time type, and the setting for drops has to survive
    // that.
    EXPECT_TRUE(m_pGrid->GetDragAndDrop());

    platform::SetMessageBoxHook(nullptr);
    for (const std::string& path : {first, second, doc})
        std::filesystem::remove(path);
}

TEST_F(OutlineGridTest, PrintAllLaysEveryRowAndColumnEdgeToEdge)
{
    UseTimeType("CTimeTypeTaskManagement");
    for (int i = 0; i < m_pGrid->GetColumnTypeCount(); ++i)
        m_pGrid->ShowColumn(i, TRUE);
    Pump();
    CSize size;
    // Without a device context the call only measures, which gives the size needed to create the
    // page below.
    m_pGrid->PrintAll(nullptr, &size);
    long nWidth = 0;
    for (int c = 0; c < m_pGrid->GetColumnCount(); ++c)
        nWidth += m_pGrid->GetColumnWidth(c);
    long nHeight = 0;
    for (int r = 0; r < m_pGrid->GetRowCount(); ++r)
        nHeight += m_pGrid->GetRowHeight(r);
    EXPECT_EQ(size.cx, nWidth);
    EXPECT_EQ(size.cy, nHeight);

    // Drawn on a white page the size of the grid, the last row's name is there.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx + 40;
    // A negative height puts the top row first in memory, so the pixel x, y is found at y times
    // the width plus x. At 32 bits a pixel fills one DWORD, and the rows need no padding.
    info.bmiHeader.biHeight = -(size.cy + 40);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    CDC dc;
    dc.Attach(hDC);
    dc.FillSolidRect(0, 0, size.cx + 40, size.cy + 40, RGB(255, 255, 255));
    m_pGrid->PrintAll(&dc, &size);
    // Counts the pixels that are not white. The highest byte of each pixel carries no colour, so
    // it is masked out.
    const auto inked = [&](const CRect& rect) {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                n += (static_cast<const DWORD*>(pBits)[y * (size.cx + 40) + x] & 0xFFFFFF)
                             != 0xFFFFFF
                         ? 1
                         : 0;
        return n;
    };
    const int nLastRow = m_pGrid->GetRowCount() - 1;
    const int nTop = static_cast<int>(size.cy) - m_pGrid->GetRowHeight(nLastRow);
    int nLeft = 0;
    // The names start after all columns in front of them. One pixel per column is added for the
    // line drawn between columns.
    for (int c = 0; c < m_pGrid->GetBranchColumn(); ++c)
        nLeft += m_pGrid->GetColumnWidth(c) + 1;
    // The area reaches nLastRow pixels further down than the measured height, one for each row
    // above the last, to leave room for the lines between rows.
    EXPECT_GT(inked(CRect(nLeft, nTop, nLeft + m_pGrid->GetColumnWidth(m_pGrid->GetBranchColumn()),
                          static_cast<int>(size.cy) + nLastRow)),
              0);
    // Nothing beyond the grid's edge.
    EXPECT_EQ(inked(CRect(0, static_cast<int>(size.cy) + nLastRow + 2, size.cx, size.cy + 40)), 0);
    // The context is detached because it is deleted by hand below; otherwise the CDC object would
    // delete it a second time. The bitmap must be out of the context before it can be deleted.
    dc.Detach();
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}

TEST_F(OutlineGridTest, EachPrintCommandPrintsTheOutlineThroughThePrintDialog)
{
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "nodara-outline-print.pdf").string();
    for (const UINT nCommand : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(nCommand);
        // Removes the result of the round before, so the page found afterwards was printed by this
        // command.
        std::filesystem::remove(pdf);
        int nAsked = 0;
        platform::SetCommonDialogHook([&](const platform::CommonDialogRequest& request,
                                          platform::CommonDialogAnswer& answer) {
            ++nAsked;
            // The print dialog asks for the file itself: that is the only question.
            EXPECT_EQ(request.kind, platform::CommonDialog::Print);
            answer.printer = "Print to PDF file";
            answer.outputFile = pdf;
            return true;
        });
        m_pOutline->SendMessage(WM_COMMAND, nCommand);
        Pump();
        // Both commands, the preview one included, go through the print dialog exactly once.
        EXPECT_EQ(nAsked, 1);
        std::ifstream in(pdf, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        // The PDF is read as raw bytes, and a page object in it is enough to show that something
        // was printed.
        EXPECT_NE(content.str().find("/Type /Page"), std::string::npos);
    }
    platform::SetCommonDialogHook(nullptr);
    std::filesystem::remove(pdf);
}

TEST_F(OutlineGridTest, ThePrintTakesThePaperAndOrientationOfPrintSetup)
{
    CAppSandbox sandbox;
    const std::string pdf = (sandbox.Folder() / "outline-a5.pdf").string();
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            answer.printer = "Print to PDF file";
            // One hook serves two dialogs. Print setup is recognised by its flag and gets paper
            // and orientation, while the print dialog gets only the file. The paper used must
            // therefore have been carried over from the setup.
            if (request.flags & PD_PRINTSETUP) {
                answer.landscape = true;
                // The paper is given in hundredths of a millimetre and upright, 148 by 210. The
                // turning comes from landscape alone.
                answer.paper = {14800, 21000}; // A5
            } else {
                answer.outputFile = pdf;
            }
            return true;
        });
    sandbox.App().OnFilePrintSetup();
    m_pOutline->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    Pump();
    platform::SetCommonDialogHook(nullptr);
    std::ifstream in(pdf, std::ios::binary);
    // The extra brackets round the first iterator keep the line from being read as the declaration
    // of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch media;
    ASSERT_TRUE(
        std::regex_search(text, media, std::regex("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")));
    // A5 turned: 210 by 148 millimetres, in points.
    EXPECT_NEAR(std::stod(media[1]), 210 / 25.4 * 72, 1.0);
    // A point is 1/72 inch and an inch is 25.4 millimetres, so 148 becomes about 419.5 and 210
    // about 595.3. One point of tolerance allows for rounding.
    EXPECT_NEAR(std::stod(media[2]), 148 / 25.4 * 72, 1.0);
}

TEST_F(OutlineGridTest, ThePrintDialogProposesTheMapsNameAsAPdf)
{
    CAppSandbox sandbox;
    const std::filesystem::path home = sandbox.Folder() / "home";
    std::filesystem::create_directories(home / "maps");
    const char* pszHome = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may not stay valid after the environment is
    // changed.
    const std::string oldHome = pszHome ? pszHome : "";
    setenv("HOME", home.c_str(), 1);
    std::vector<platform::CommonDialogRequest> asked;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer&) {
            asked.push_back(request);
            // Returning false cancels the dialog, so nothing is printed and only the proposed
            // folder and name are recorded.
            return false;
        });
    // A new map is named after its title in the home folder; a saved one sits by its file.
    m_pDocument->SetTitle("Map1");
    m_pOutline->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // FALSE keeps the path out of the list of recent files. The document only takes the name; no
    // file has to exist there.
    m_pDocument->SetPathName((home / "maps" / "Garden plan.ndp").c_str(), FALSE);
    m_pOutline->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    Pump();
    platform::SetCommonDialogHook(nullptr);
    // HOME is put back before the assertions, since a failing ASSERT returns at once and would
    // leave later tests with the temporary folder.
    if (oldHome.empty())
        unsetenv("HOME");
    else
        setenv("HOME", oldHome.c_str(), 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].folder, home.string());
    EXPECT_EQ(asked[0].fileName, "Map1.pdf");
    EXPECT_EQ(asked[1].folder, (home / "maps").string());
    // The map's own extension is replaced by .pdf, and the space in the name is kept.
    EXPECT_EQ(asked[1].fileName, "Garden plan.pdf");
}

} // namespace
