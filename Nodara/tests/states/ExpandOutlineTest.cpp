// The outline preview that a time-line topic's collapse marker opens: its place and size, what
// closes it and what closing selects.

#include "MapViewFixture.h"
#include "document/LookupHookT.h"
#include "outline/OutlineGridCtrl.h"
#include "res/resource.h"
#include "states/StateExpandOutline.h"
#include "states/StateTimeBarSelection.h"
#include "timeline/StateEditNodesTimeLine.h"

#include <NdBase/CollapsedView.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>

#include <platform/DialogTest.h>

#include <functional>
#include <string>
#include <vector>

namespace mapviewtest {
namespace {

// Opens the outline preview of a time line directly through its state and checks where the grid
// lies, how large it gets, what closes it and which topic is selected afterwards. BuildLine has to
// come first in a time-line test: it builds the map, opens the view and only then can find the
// state among the view's hooks. State and grid are shared by all steps of a test, so a preview is
// closed before the next case opens its own.
class ExpandOutlineTest : public MapViewTest
{
protected:
    /// A time line with main topics "A" (with `nRows` sub topics) and "B" (with two).
    void BuildLine(int nRows)
    {
        // The preview exists only for time lines, so the document gets a root of that style before
        // any topic is added.
        CDocumentNode* pRoot = m_pDocument->GetStyleDocumentNode("CTimeLineDocumentNode");
        ASSERT_NE(pRoot, nullptr);
        m_pDocument->SetDocumentNode(pRoot);
        m_pMain = AddNode(pRoot, "A");
        m_pOther = AddNode(pRoot, "B");
        for (int i = 0; i < nRows; ++i)
            AddNode(m_pMain, "A." + std::to_string(i + 1));
        AddNode(m_pOther, "B.1");
        AddNode(m_pOther, "B.2");
        m_pDocument->UpdateDirtyObjects();
        // The first move over the line asks for a time scale.
        platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        // Opened after the message box hook is set, so that a question is answered with OK and
        // does not block the test.
        OpenView();
        // The state is a hook of the view and can be looked up only once the view is open.
        m_pState = LookupHookT<CStateExpandOutline>(m_pView);
        ASSERT_NE(m_pState, nullptr);
        ASSERT_NE(m_pState->GetGrid()->GetSafeHwnd(), nullptr);
    }
    // The hook would otherwise outlive the test and answer message boxes in later ones.
    void TearDown() override { platform::SetMessageBoxHook(nullptr); }

    bool Open() const
    {
        // Both halves matter: an active state with a hidden grid, or a visible grid without its
        // state, does not count as open.
        return m_pState->IsActive() && ::IsWindowVisible(m_pState->GetGrid()->GetSafeHwnd());
    }
    CRect GridRect() const
    {
        CRect rect;
        m_pState->GetGrid()->GetWindowRect(&rect);
        // Converted to the view's client coordinates, the ones in which ShowPreview is given its
        // point.
        m_pView->ScreenToClient(&rect);
        return rect;
    }
    void SelectOnly(CDisplayableObject* pObject)
    {
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);
        m_pDocument->ToggleSelect(pObject, true);
    }

    CBaseNode* m_pOther = nullptr;
    CStateExpandOutline* m_pState = nullptr;
};

TEST_F(ExpandOutlineTest, ATimeLineKeepsThePreviewHiddenBesideTheMapUntilAMarkerIsClicked)
{
    BuildLine(1);
    // The grid waits hidden beside the map, bound to no document.
    EXPECT_FALSE(::IsWindowVisible(m_pState->GetGrid()->GetSafeHwnd()));
    EXPECT_EQ(m_pState->GetGrid()->GetParent(), m_pView);
    // A hidden grid holds no document, and closing a preview brings it back to this condition.
    EXPECT_EQ(m_pState->GetGrid()->GetDocument(), nullptr);
    EXPECT_STREQ(CStateExpandOutline::ColumnStateName(m_pDocument), "OutlineStatePreview");
}

TEST_F(ExpandOutlineTest, AMindMapHasNoPreview)
{
    BuildMap(2);
    OpenView();
    // Looked up by class name; null means the hook was not installed for this kind of map.
    EXPECT_EQ(m_pView->LookupHook("CStateExpandOutline"), nullptr);
}

TEST_F(ExpandOutlineTest, APreviewFitsItsRowsUpToSixHundredPixelsEachWay)
{
    BuildLine(80);
    struct Case
    {
        CBaseNode* pBranch;
        int nRows;
        bool bClamped;
    };
    // The small branch B runs first and must fit completely; A with its 80 rows must hit the
    // limit.
    for (const Case c : {Case{m_pOther, 2, false}, Case{m_pMain, 80, true}}) {
        SCOPED_TRACE(c.nRows);
        m_pState->ShowPreview(c.pBranch, CPoint(20, 30));
        ASSERT_TRUE(Open());
        COutlineGridCtrl* pGrid = m_pState->GetGrid();
        EXPECT_EQ(pGrid->GetRootNode(), c.pBranch);
        // For B this makes 4 rows, for A 82.
        EXPECT_EQ(pGrid->GetRowCount(), c.nRows + 2); // the heading, the branch and its rows
        const CRect rect = GridRect();
        // A preview taller than the view scrolls the map, and itself with it.
        if (!c.bClamped) {
            EXPECT_EQ(rect.left, 20);
            EXPECT_EQ(rect.top, 30);
        }
        EXPECT_LE(rect.Width(), CStateExpandOutline::kMaxPreviewSize);
        EXPECT_LE(rect.Height(), CStateExpandOutline::kMaxPreviewSize);
        // The height equals the limit exactly when the rows do not fit. The next check is the
        // other side of it: only then is the window lower than its rows together.
        EXPECT_EQ(rect.Height() == CStateExpandOutline::kMaxPreviewSize, c.bClamped);
        EXPECT_EQ(rect.Height() < pGrid->GetTotalRowHeight(), c.bClamped);
        m_pState->Close();
        EXPECT_FALSE(Open());
        EXPECT_EQ(pGrid->GetDocument(), nullptr);
    }
}

TEST_F(ExpandOutlineTest, EveryClosingTriggerClosesAndAZoomStillHappens)
{
    BuildLine(3);
    struct Case
    {
        const char* pszWhat;
        std::function<void()> act;
    };
    // The triggers arrive by different ways: as window messages, through the state's own handlers,
    // or as notices from the document. False from OnCmdMsg means that the state closes the preview
    // but leaves the zoom command to others.
    const std::vector<Case> cases = {
        {"Escape",
         [&] {
             MSG msg{m_pView->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
             EXPECT_TRUE(m_pState->PreTranslateMessage(&msg));
         }},
        {"left click", [&] { Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }},
        {"right click", [&] { Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)); }},
        {"zoom set", [&] { Send(CMindMapView::WM_SET_ZOOM, 150, 0); }},
        {"zoom in message", [&] { Send(WM_COMMAND, ID_ZOOM_IN, 0); }},
        {"zoom out command",
         [&] { EXPECT_FALSE(m_pState->OnCmdMsg(ID_ZOOM_OUT, CN_COMMAND, nullptr, nullptr)); }},
        {"filter changed",
         [&] { m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_AFTER_DRAW_NODE); }},
        {"time type changing",
         [&] { m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_BEFORE_TIME_TYPE); }},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, since the one before has closed it.
        m_pState->ShowPreview(m_pMain, CPoint(10, 10));
        ASSERT_TRUE(Open()) << c.pszWhat;
        c.act();
        EXPECT_FALSE(Open()) << c.pszWhat;
    }
    // The zoom message still reaches the view.
    m_pState->ShowPreview(m_pMain, CPoint(10, 10));
    Send(CMindMapView::WM_SET_ZOOM, 150, 0);
    EXPECT_EQ(m_pDocument->GetZoomFactor(), 150);

    // Escape while a cell is edited belongs to the editor; updating the zoom's button keeps it.
    m_pState->ShowPreview(m_pMain, CPoint(10, 10));
    // A plain state made active on the grid plays the part of a running cell edit.
    CState editing;
    m_pState->GetGrid()->AddHook(&editing);
    m_pState->GetGrid()->SetActiveState(&editing);
    MSG msg{m_pView->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
    // False leaves the key to others, and the preview is still open when Open() is checked below.
    EXPECT_FALSE(m_pState->PreTranslateMessage(&msg));
    EXPECT_FALSE(m_pState->OnCmdMsg(ID_ZOOM_OUT, CN_UPDATE_COMMAND_UI, nullptr, nullptr));
    // The toolbar's idle update asks whether anyone handles the zoom: that is no zoom.
    AFX_CMDHANDLERINFO info{};
    EXPECT_FALSE(m_pState->OnCmdMsg(ID_ZOOM_OUT, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(Open());
    // The state lives on this test's stack, so the grid must let go of it, first as the active
    // state and then as a hook, before it goes out of scope.
    m_pState->GetGrid()->SetActiveState(nullptr);
    m_pState->GetGrid()->RemoveHook(&editing);
    m_pState->Close();
}

TEST_F(ExpandOutlineTest, ClosingSelectsTheCurrentRowsTopicInsteadOfTheFormerSelection)
{
    BuildLine(3);
    // Selects a topic outside the previewed branch, so that a selection made by closing can be
    // told from the old one.
    SelectOnly(m_pOther);
    m_pState->ShowPreview(m_pMain, CPoint(10, 10));
    COutlineGridCtrl* pGrid = m_pState->GetGrid();
    const int nRow = pGrid->GetRowOfNode(Child(m_pMain, 1));
    // Row 0 is the heading, so a topic's row must be greater than 0.
    ASSERT_GT(nRow, 0);
    // The focus cell decides the current row, here that of "A.2".
    pGrid->SetFocusCell(nRow, pGrid->GetBranchColumn(nRow));
    // The point (5, 5) lies outside the preview, which begins at (10, 10), so the click reaches
    // the map.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(Open());
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), Child(m_pMain, 1));

    // Without a current row the map keeps what it had.
    SelectOnly(m_pOther);
    m_pState->ShowPreview(m_pMain, CPoint(10, 10));
    // The cell (-1, -1) means there is no current row, so closing has no topic to select.
    pGrid->SetFocusCell(-1, -1);
    m_pState->Close();
    EXPECT_EQ(Selected(), m_pOther);
}

TEST_F(ExpandOutlineTest, ThePreviewFollowsItsMarkerAndClosesWhenItsBranchGoes)
{
    BuildLine(3);
    auto* pNode = dynamic_cast<CNode*>(m_pMain);
    ASSERT_NE(pNode, nullptr);
    // The marker is what the preview follows, so the branch must have one before anything is
    // moved.
    ASSERT_NE(pNode->GetColapsedView(), nullptr);
    m_pState->ShowPreview(m_pMain, CPoint(10, 10));
    const CRect before = GridRect();
    // Nothing moved: the preview stays where it was opened.
    m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    EXPECT_EQ(GridRect(), before);

    m_pMain->MoveRecursive(Gdiplus::Point(40, 25), true);
    // The notice is what makes the preview look for its marker again after the move.
    m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    const CGDIRect marker = pNode->GetColapsedView()->GetBoundingRect();
    const Gdiplus::Point corner = m_pDocument->VDocToPaper(
        Gdiplus::Point(static_cast<int>(marker.right), static_cast<int>(marker.bottom)));
    const CRect after = GridRect();
    // The preview now hangs at the marker's lower right corner. It does not simply shift from (10,
    // 10) by the distance the branch moved.
    EXPECT_EQ(after.left, corner.X);
    EXPECT_EQ(after.top, corner.Y);
    EXPECT_EQ(after.Size(), before.Size());
    EXPECT_TRUE(Open());

    // The branch goes (as an undo of its making would take it).
    if (CLayout* pLayout = Root()->GetLayout())
        pLayout->NodeRemoved(m_pMain);
    // The layout has been told first, so that it no longer counts on a topic that is about to go.
    m_pMain->Delete();
    m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    // The grid must drop the deleted branch as its root, not merely be hidden.
    EXPECT_EQ(m_pState->GetGrid()->GetRootNode(), nullptr);
    EXPECT_FALSE(Open());
}

} // namespace
} // namespace mapviewtest
