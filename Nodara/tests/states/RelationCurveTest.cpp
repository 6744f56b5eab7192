// Bending and re-attaching a curved relation by dragging its handles.

#include "MapViewFixture.h"
#include "states/StateRelationLinkBezier.h"

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/RelationLinkBezier.h>

#include <algorithm>
#include <string>
#include <vector>

namespace mapviewtest {
namespace {

class RelationCurveTest : public MapViewTest
{
protected:
    // Saving the state closes the set-up as its own undo step, and the steps are counted last, so
    // a test can expect exactly one more after a drag. If the relation or its link is of another
    // type the pointers stay null, which the tests assert before using them.
    RelationCurveTest()
    {
        BuildMap(3);
        OpenView();
        auto* pRoot = dynamic_cast<CDocumentNode*>(Root());
        m_pRelation = dynamic_cast<CBranchRelationObjectRes*>(pRoot->InsertBranchRelation(
            Child(Main(), 0), Child(Main(), 1), "CBranchRelationObjectRes"));
        m_pDocument->UpdateDirtyObjects();
        m_pLink = m_pRelation ? dynamic_cast<CRelationLinkBezier*>(m_pRelation->GetObjectLink())
                              : nullptr;
        m_pDocument->SaveState("setup");
        m_pDocument->CSelectSet::Clear(false);
        if (m_pRelation)
            m_pDocument->ToggleSelect(m_pRelation, false);
        m_nSteps = UndoNames().size();
    }

    /// Presses at the map point, moves by the offset in two steps and lets go.
    void Drag(Gdiplus::Point from, Gdiplus::Point by)
    {
        // Callers give map coordinates, while mouse messages need window positions, so both ends
        // are converted first and the middle is taken between the converted points.
        const Gdiplus::Point start = m_pDocument->VDocToPaper(from);
        const Gdiplus::Point end =
            m_pDocument->VDocToPaper(Gdiplus::Point(from.X + by.X, from.Y + by.Y));
        const Gdiplus::Point middle((start.X + end.X) / 2, (start.Y + end.Y) / 2);
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(start.X, start.Y));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.X, start.Y));
        // Read between the press and the first move, because the release ends the drag and the
        // state would no longer show what was grabbed.
        m_nPartAtPress = State()->GetDragPart();
        m_bActiveAtPress = State()->IsActive();
        Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle.X, middle.Y));
        Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.X, end.Y));
        Send(WM_LBUTTONUP, 0, MAKELPARAM(end.X, end.Y));
        Pump();
    }

    // Looks the state up by name in the view each time; the result is null if it is not there or
    // has another type.
    CStateRelationLinkBezier* State() const
    {
        return dynamic_cast<CStateRelationLinkBezier*>(
            m_pView->LookupHook("CStateRelationLinkBezier"));
    }

    CBranchRelationObjectRes* m_pRelation = nullptr;
    CRelationLinkBezier* m_pLink = nullptr;
    size_t m_nSteps = 0;
    int m_nPartAtPress = 0;
    bool m_bActiveAtPress = false;
};

TEST_F(RelationCurveTest, DraggingAControlPointBendsTheCurveInOneStep)
{
    ASSERT_NE(m_pLink, nullptr);
    ASSERT_NE(State(), nullptr);
    const Gdiplus::Point before = m_pLink->GetCtrlPointPos1();
    Drag(before, Gdiplus::Point(40, 30));
    EXPECT_TRUE(m_bActiveAtPress);
    EXPECT_EQ(m_nPartAtPress, CStateRelationLinkBezier::DRAG_CONTROL_1);
    const Gdiplus::Point after = m_pLink->GetCtrlPointPos1();
    // The two units of tolerance cover rounding on the way from the map to whole window pixels and
    // back.
    EXPECT_NEAR(after.X - before.X, 40, 2);
    EXPECT_NEAR(after.Y - before.Y, 30, 2);
    EXPECT_FALSE(State()->IsActive());
    // The press, two moves and the release together must add a single undo step, not one for each
    // move.
    ASSERT_EQ(UndoNames().size(), m_nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Branch connection moved");
}

TEST_F(RelationCurveTest, AControlHandleReachesFiveUnitsAndAnEndTen)
{
    ASSERT_NE(m_pLink, nullptr);
    struct Case
    {
        Gdiplus::Point at;
        bool bActive;
        int nPart;
    };
    const Gdiplus::Point c1 = m_pLink->GetCtrlPointPos1();
    const Gdiplus::Point start = m_pLink->GetStartPointPos();
    // Four units beside the control point is within its reach of five; six in both directions is
    // about 8.5 away and misses. Nine below the start point is hit only because an end reaches
    // ten.
    const Case cases[] = {
        {Gdiplus::Point(c1.X + 4, c1.Y), true, CStateRelationLinkBezier::DRAG_CONTROL_1},
        {Gdiplus::Point(c1.X + 6, c1.Y + 6), false, 0},
        {Gdiplus::Point(start.X, start.Y + 9), true, CStateRelationLinkBezier::DRAG_START},
    };
    for (const Case& c : cases) {
        m_nPartAtPress = 0;
        // A zero offset makes this a press and release on the spot, which tests the reach without
        // bending the curve for the next case.
        Drag(c.at, Gdiplus::Point(0, 0));
        EXPECT_EQ(m_bActiveAtPress, c.bActive) << c.at.X << "," << c.at.Y;
        // The part means something only when the press took hold, so the miss is judged by the
        // active flag alone.
        if (c.bActive) {
            EXPECT_EQ(m_nPartAtPress, c.nPart);
        }
    }
    // Nothing moved: no step says it did. (Selecting the relation grew its bounds by the
    // handles, which the undo list holds as an unnamed change still open.)
    const std::vector<std::string> names = UndoNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Branch connection moved"), 0);
}

} // namespace
} // namespace mapviewtest
