/*
 * Drives the three hover states of the outline grid: the comment popup, the branch picture preview
 * and the list of attached objects. A test puts the real cursor on a cell, sends the grid the
 * message that cell would send, and then fires the state's timer by hand instead of waiting. The
 * timer handler opens or closes the window depending on where the cursor is at that moment, so the
 * cursor has to be placed before the timer fires. The states are looked up on the grid itself,
 * which is also the state manager that owns the timers.
 */
#include "../states/MapViewFixture.h"
#include "app/PreviewTemplateWnd.h"
#include "document/LookupHookT.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlineView.h"
#include "outline/StateHoverBranchPicture.h"
#include "outline/StateHoverComment.h"
#include "outline/StateHoverResources.h"
#include "res/OutlineRes.h"
#include "states/ObjectListPopup.h"

#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TextNote.h>

#include <GridCtrlEx.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <string>

namespace {

using mapviewtest::MapViewTest;

// Branch 1 and Branch 3 carry comments, Branch 2 a picture whose file is gone and Branch 3 an
// attached object; the outline shows the picture, comment and attached-objects columns (0 to 2)
// before the names (3).
class HoverStatesTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        BuildMap(3);
        for (int i : {0, 2}) {
            auto* pNode = dynamic_cast<CNode*>(Child(Main(), i));
            auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
            ASSERT_NE(pNote, nullptr);
            pNote->SetOwner(pNode);
            pNode->SetTextNote(pNote);
            pNote->SetText(("Comment " + std::to_string(i + 1)).c_str());
        }
        const std::string gone = mapviewtest::WritePicture("nodara-hover-picture.bmp", 12);
        ASSERT_TRUE(Child(Main(), 1)->UpdateProperty("268", gone.c_str()));
        // The file goes only after the branch has taken its path, so the branch still has a
        // picture while there is nothing left to load.
        std::filesystem::remove(gone);
        auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>("CTextObjectRes");
        ASSERT_NE(pObject, nullptr);
        ASSERT_TRUE(Branch(2)->AddResourceObject(pObject));
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState("Made");

        m_hPreviousResources = AfxGetResourceHandle();
        // The outline view loads its resources from the program's own module. The previous handle
        // is kept so that TearDown can put it back for the tests that follow.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        CCreateContext context;
        context.m_pCurrentDoc = m_pDocument;
        m_pOutline = new COutlineView;
        ASSERT_TRUE(m_pOutline->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480),
                                       &m_parent, AFX_IDW_PANE_FIRST, &context));
        m_pGrid = m_pOutline->GetGrid();
        ASSERT_NE(m_pGrid, nullptr);
        // The column commands below switch a column on or off. Hiding everything first makes each
        // of them switch its column on, whatever layout an earlier outline left behind.
        for (int i = 0; i < m_pGrid->GetColumnTypeCount(); ++i)
            if (m_pGrid->GetColumnType(i)->m_bHideable)
                m_pGrid->ShowColumn(i, FALSE);
        m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 0); // Branch Picture
        m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 1); // Comment
        m_pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 2); // Attached Objects
        m_pGrid->Refill(Root());
        Pump();
        // Three small columns and the names. The tests address cells by these positions, so a
        // different count would point them at the wrong cells.
        ASSERT_EQ(m_pGrid->GetColumnCount(), 4);
    }
    void TearDown() override
    {
        // The view keeps its layout for the next outline: leave it as it was found.
        for (int i = 0; m_pGrid && i < m_pGrid->GetColumnTypeCount(); ++i)
            if (m_pGrid->GetColumnType(i)->m_bHideable)
                m_pGrid->ShowColumn(i, FALSE);
        if (m_pOutline && m_pOutline->GetSafeHwnd())
            m_pOutline->DestroyWindow();
        Pump();
        AfxSetResourceHandle(m_hPreviousResources);
    }

    CNode* Branch(int i) { return dynamic_cast<CNode*>(Child(Main(), i)); }
    /// The mouse rests on the cell: the cursor goes there and the cell tells the grid.
    void Hover(int i, int col, UINT message, LPARAM lParam = 0)
    {
        PointAt(i, col);
        // The message carries a pointer to this local id. That works because SendMessage returns
        // only after the grid has handled it; a posted message would read the id after it is gone.
        const GUID id = Branch(i)->GetObjectId();
        m_pGrid->SendMessage(message, reinterpret_cast<WPARAM>(&id), lParam);
    }
    void PointAt(int i, int col)
    {
        CRect rect;
        m_pGrid->GetCellRect(m_pGrid->GetRowOfNode(Branch(i)), col, &rect);
        CPoint point = rect.CenterPoint();
        // The cell rectangle is in the grid's client coordinates, while the cursor is set in
        // screen coordinates.
        m_pGrid->ClientToScreen(&point);
        ::SetCursorPos(point.x, point.y);
    }
    /// Half a second passes for the state timer.
    void Elapse(UINT nID)
    {
        // The handler is called directly, so no real time passes. The check before it proves that
        // the state really started its timer. A failed check leaves only this helper, and the test
        // itself goes on.
        CStateManager* pManager = m_pGrid;
        ASSERT_TRUE(pManager->IsTimerRunning(nID));
        pManager->OnTimer(nID);
        Pump();
    }

    HINSTANCE m_hPreviousResources = nullptr;
    COutlineView* m_pOutline = nullptr;
    COutlineGridCtrl* m_pGrid = nullptr;
};

TEST(HoverPreviewPlace, StaysInsideTheWorkArea)
{
    // The preview is 150 pixels square, so its corner can be at most 1000 - 150 = 850 across and
    // 700 - 150 = 550 down. Each direction is limited by itself: 900, 100 becomes 850, 100. The
    // last case lies exactly on the limit and stays.
    const CRect work(0, 0, 1000, 700);
    const struct
    {
        CPoint corner;
        CPoint place;
    } cases[] = {
        {{100, 100}, {100, 100}}, {{900, 100}, {850, 100}}, {{100, 600}, {100, 550}},
        {{990, 690}, {850, 550}}, {{850, 550}, {850, 550}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStateHoverBranchPicture::PlacePreview(c.corner, work), c.place);
}

TEST_F(HoverStatesTest, TheCommentOfTheLastHoveredCellOpensAfterTheFirstHalfSecond)
{
    auto* pState = LookupHookT<CStateHoverComment>(m_pGrid);
    ASSERT_NE(pState, nullptr);
    Hover(0, 1, WM_OUTLINE_HOVER_COMMENT);
    Hover(2, 1, WM_OUTLINE_HOVER_COMMENT); // the running timer is not restarted
    Elapse(CStateHoverComment::TIMER_HOVER);
    ASSERT_TRUE(pState->IsActive());
    EXPECT_TRUE(pState->GetPopup().IsVisible());
    // The first hover started the timer and the second only replaced the node, so the popup opens
    // for the later branch, which also becomes the selected one.
    EXPECT_EQ(pState->GetNode(), Branch(2));
    EXPECT_EQ(Selected(), Branch(2));
    EXPECT_FALSE(pState->GetPopup().IsEditing());
    EXPECT_TRUE(pState->GetShownCell() == CCellID(m_pGrid->GetRowOfNode(Branch(2)), 1));

    // A click on the open comment's cell puts it into editing.
    Hover(2, 1, WM_OUTLINE_HOVER_COMMENT, 1);
    EXPECT_TRUE(pState->GetPopup().IsEditing());

    // Closing it keeps what was typed.
    pState->GetPopup().GetEdit().SetWindowText("Changed");
    // Text set from code does not count as typing, so the edit is marked as modified by hand for
    // the commit to have a change to keep.
    pState->GetPopup().GetEdit().SetModify(TRUE);
    pState->CommitNotePopup();
    EXPECT_FALSE(pState->IsActive());
    EXPECT_EQ(std::string(Branch(2)->GetTextNote()->GetText()), "Changed");
}

TEST_F(HoverStatesTest, AClickSoonAfterArrivingOpensTheCommentForEditing)
{
    auto* pState = LookupHookT<CStateHoverComment>(m_pGrid);
    ASSERT_NE(pState, nullptr);
    Hover(0, 1, WM_OUTLINE_HOVER_COMMENT);
    // The click arrives while the timer is still running and nothing is open yet. It has to be
    // remembered until the popup opens.
    Hover(0, 1, WM_OUTLINE_HOVER_COMMENT, 1);
    Elapse(CStateHoverComment::TIMER_HOVER);
    ASSERT_TRUE(pState->IsActive());
    EXPECT_TRUE(pState->GetPopup().IsEditing());

    // Leaving the cell: the next half second closes it.
    pState->GetPopup().SetEditing(false);
    PointAt(1, 3);
    CStateManager* pManager = m_pGrid;
    // Elapse insists on a running timer, so the test starts it itself with the usual 500
    // milliseconds.
    pManager->StartTimer(CStateHoverComment::TIMER_HOVER, pState, 500);
    Elapse(CStateHoverComment::TIMER_HOVER);
    EXPECT_FALSE(pState->IsActive());
    EXPECT_FALSE(pState->GetPopup().IsVisible());
}

TEST_F(HoverStatesTest, APictureWhoseFileIsGoneShowsAnEmptyPreviewBesideItsCell)
{
    auto* pState = LookupHookT<CStateHoverBranchPicture>(m_pGrid);
    ASSERT_NE(pState, nullptr);
    Hover(1, 0, WM_OUTLINE_HOVER_PICTURE);
    Elapse(CStateHoverBranchPicture::TIMER_HOVER);
    ASSERT_TRUE(pState->IsActive());
    CPreviewTemplateWnd* pPreview = pState->GetPreview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_TRUE(pPreview->IsWindowVisible());
    EXPECT_EQ(pPreview->GetImage(), nullptr);
    CRect window;
    pPreview->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(150, 150));
    CRect cell;
    m_pGrid->GetCellRect(m_pGrid->GetRowOfNode(Branch(1)), 0, &cell);
    // The preview hangs from the top right corner of the cell. The corner is turned into screen
    // coordinates because the work area it is fitted into is given in them.
    CPoint corner(cell.right, cell.top);
    m_pGrid->ClientToScreen(&corner);
    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(window.TopLeft(), CStateHoverBranchPicture::PlacePreview(corner, work));

    // While the mouse stays the preview stays; once it left the cell the preview goes.
    Elapse(CStateHoverBranchPicture::TIMER_HOVER);
    EXPECT_NE(pState->GetPreview(), nullptr);
    PointAt(0, 3);
    // The timer must still run after the tick before, since Elapse checks it. The state goes on
    // looking for the cursor for as long as the preview is open.
    Elapse(CStateHoverBranchPicture::TIMER_HOVER);
    EXPECT_EQ(pState->GetPreview(), nullptr);
    EXPECT_FALSE(pState->IsActive());
}

TEST_F(HoverStatesTest, AttachedObjectsListBesideTheirCellUntilTheMouseLeavesIt)
{
    auto* pState = LookupHookT<CStateHoverResources>(m_pGrid);
    ASSERT_NE(pState, nullptr);
    // A branch without attached objects lists nothing.
    Hover(0, 2, WM_OUTLINE_HOVER_RESOURCES);
    Elapse(CStateHoverResources::TIMER_HOVER);
    EXPECT_FALSE(pState->IsActive());

    Hover(2, 2, WM_OUTLINE_HOVER_RESOURCES);
    Elapse(CStateHoverResources::TIMER_HOVER);
    ASSERT_TRUE(pState->IsActive());
    ASSERT_NE(pState->GetPopup(), nullptr);
    EXPECT_TRUE(pState->GetPopup()->IsShown());
    EXPECT_EQ(pState->GetNode(), Branch(2));
    CRect cell;
    m_pGrid->GetCellRect(m_pGrid->GetRowOfNode(Branch(2)), 2, &cell);
    EXPECT_EQ(pState->GetAnchorPoint(), CPoint(cell.right, cell.top));
    CPoint centre = cell.CenterPoint();
    // The cell takes the place of the object dot in this state: a point on it counts as a hit on
    // the dot, and a point on the name column counts as nothing.
    EXPECT_EQ(pState->HitTest(centre), CStateObjectDot::HIT_DOT);

    // The mouse leaves the cell: half a second later the list closes.
    for (int i = 0; i < 100 && pState->GetPopup()->IsAnimating(); ++i) {
        ::Sleep(20);
        Pump();
    }
    CRect name;
    m_pGrid->GetCellRect(m_pGrid->GetRowOfNode(Branch(0)), 3, &name);
    EXPECT_EQ(pState->HitTest(name.CenterPoint()), CStateObjectDot::HIT_NOTHING);
    // This move onto the name cell starts the closing timer, which the next line needs to find
    // running.
    m_pGrid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(name.CenterPoint().x, name.CenterPoint().y));
    Elapse(CStateObjectDot::TIMER_HOVER_CLOSE);
    EXPECT_FALSE(pState->IsActive());
    EXPECT_FALSE(pState->GetPopup()->IsShown());
    EXPECT_TRUE(pState->GetShownCell() == CCellID(-1, -1));
}

} // namespace
