// Panning the map with Shift and the left button, and indenting and outdenting branches.

#include "MapViewFixture.h"
#include "res/StatesRes.h"
#include "states/StateMousePan.h"
#include "states/StateOutdentIndent.h"

#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace mapviewtest {
namespace {

// Runs commands and mouse messages against a map view and checks the resulting tree, scroll
// position and undo list. The constructor builds the same small map for each test and records the
// undo count it starts from, so the tests compare against m_nSteps. Run replaces the selection and
// sends a command, and Texts reads a topic's children back in order. Mouse takes its flags from
// the simulated key state, so a test has to set the keys before it sends the message.
class PanIndentTest : public MapViewTest
{
protected:
    PanIndentTest()
    {
        // Centre > Branch 1 (A, B, C, D), Branch 2.
        BuildMap(2);
        for (const char* pszText : {"A", "B", "C", "D"})
            AddNode(Child(Main(), 0), pszText);
        m_pDocument->UpdateDirtyObjects();
        OpenView();
        // The outline grids carry this state; here it sits on the map view.
        m_pView->AddHook(new CStateOutdentIndent);
        // Read last, so the steps recorded while the map was built belong to the baseline.
        m_nSteps = UndoNames().size();
    }

    // The simulated keys are not part of this object, so a Shift or button left down by a failed
    // assertion would still be down in the next test.
    ~PanIndentTest() override { platform::ResetTestKeyState(); }

    CBaseNode* Leaf(int n) { return Child(Child(Main(), 0), n); }

    static std::vector<std::string> Texts(CBaseNode* pParent)
    {
        std::vector<std::string> texts;
        for (CBaseNode* pNode : pParent->GetSubNodes())
            texts.push_back(TextOf(pNode));
        return texts;
    }

    void Run(UINT nID, std::initializer_list<CBaseNode*> nodes)
    {
        // The qualified name picks the CSelectSet version of Clear, whatever the document class
        // itself declares under that name.
        m_pDocument->CSelectSet::Clear(false);
        for (CBaseNode* pNode : nodes)
            m_pDocument->ToggleSelect(pNode, false);
        Command(nID);
    }

    void Mouse(UINT message, int x, int y)
    {
        // GetKeyState sets the high bit while a key is down. The message flags therefore agree
        // with what the state sees if it asks for the key itself.
        const UINT nFlags = (::GetKeyState(VK_SHIFT) & 0x8000 ? MK_SHIFT : 0)
                            | (::GetKeyState(VK_LBUTTON) & 0x8000 ? MK_LBUTTON : 0);
        Send(message, nFlags, MAKELPARAM(x, y));
    }

    size_t m_nSteps = 0;
};

TEST_F(PanIndentTest, IndentingTheFirstChildOrOutdentingAMainTopicDoesNothing)
{
    // A has no sibling before it that could become its parent, and Main already sits directly
    // under the root.
    Run(ID_STATE_INDENT, {Leaf(0)});
    Run(ID_STATE_OUTDENT, {Main()});
    EXPECT_EQ(Texts(Child(Main(), 0)), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(Main()->GetParentNode(), Root());
    EXPECT_EQ(UndoNames().size(), m_nSteps);
}

TEST_F(PanIndentTest, OutdentTakesTheFollowingSiblingsAlong)
{
    // Fetched before the command: afterwards Branch 1 holds A alone, and Leaf(1) would find
    // nothing.
    CBaseNode* pB = Leaf(1);
    Run(ID_STATE_OUTDENT, {pB});
    EXPECT_EQ(Texts(Main()), (std::vector<std::string>{"Branch 1", "B", "Branch 2"}));
    EXPECT_EQ(Texts(pB), (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(Texts(Child(Main(), 0)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(UndoNames().size(), m_nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Outdent");
}

TEST_F(PanIndentTest, IndentingARunOfSiblingsKeepsTheirOrder)
{
    // The new parent is the sibling just before the run. B, C and D all go under A, not B under A,
    // C under B and so on.
    CBaseNode* pA = Leaf(0);
    // Selected from the last: the first of the run still goes first.
    Run(ID_STATE_INDENT, {Leaf(3), Leaf(1), Leaf(2)});
    EXPECT_EQ(Texts(pA), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(Texts(Child(Main(), 0)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(UndoNames().size(), m_nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Indent");
}

TEST_F(PanIndentTest, ShiftDragPansTheMapUntilShiftIsReleased)
{
    // At 100 per cent the map is larger than the window and has room to scroll both ways.
    m_pDocument->SetZoomFactor(100);
    m_pView->UpdateScrollSizes();
    m_pView->ScrollToPosition(CPoint(500, 500));
    // A position cut off at the scroll range would upset the sums below, so the test stops here if
    // (500, 500) was not reached.
    ASSERT_EQ(m_pView->GetScrollPosition(), CPoint(500, 500));
    platform::SetTestKeyState(VK_SHIFT, true);
    platform::SetTestKeyState(VK_LBUTTON, true);
    Mouse(WM_LBUTTONDOWN, 40, 440);
    Mouse(WM_MOUSEMOVE, 70, 430);
    // The map follows the hand, so the scroll position moves against the mouse: 30 to the right
    // gives 500 - 30 = 470, 10 up gives 500 + 10 = 510.
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(470, 510));
    auto* pPan = dynamic_cast<CStateMousePan*>(m_pView->LookupHook("CStateMousePan"));
    ASSERT_NE(pPan, nullptr);
    EXPECT_TRUE(pPan->IsActive());

    platform::SetTestKeyState(VK_SHIFT, false);
    // The left button is still down, so it is the missing Shift that ends the pan. Had it gone on,
    // another 30 to the right would give 440.
    Mouse(WM_MOUSEMOVE, 100, 430);
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(470, 510));
    EXPECT_FALSE(pPan->IsActive());
    platform::SetTestKeyState(VK_LBUTTON, false);
    Mouse(WM_LBUTTONUP, 100, 430);
}

} // namespace
} // namespace mapviewtest
