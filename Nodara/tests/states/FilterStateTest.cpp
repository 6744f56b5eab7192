// Showing one branch of the map and the whole map again.

#include "MapViewFixture.h"
#include "document/LookupHookT.h"
#include "outline/StateFilter.h"
#include "res/StatesRes.h"

#include <string>

namespace mapviewtest {
namespace {

// Checks the state that shows a single branch: when its two commands are enabled and checked,
// which node the document then draws, and what undo brings back. The tests change the selection,
// ask for the command state through this recording object, run the commands and compare the draw
// node.
struct FilterCmdUI : CCmdUI
{
    void Enable(BOOL bOn) override { m_bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    bool m_bEnabled = false;
    // Stays -1 if the handler never calls SetCheck, so that differs from an explicit 0.
    int m_nCheck = -1;
};

class FilterStateTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        BuildMap(2);
        OpenView();
    }
    CStateFilter* Filter() const { return LookupHookT<CStateFilter>(m_pView); }
    // Asks the state's own OnCmdMsg directly, not the command routing. Each call starts from a new
    // object, so nothing is left over from an earlier answer.
    FilterCmdUI Update(UINT nID)
    {
        FilterCmdUI ui;
        Filter()->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    void SelectOnly(CBaseNode* pNode)
    {
        // Emptied first, so the toggle that follows can only add the node.
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);
        m_pDocument->ToggleSelect(pNode, true);
    }
};

TEST_F(FilterStateTest, FilterShowsOneBranchAndFilterOffTheWholeMap)
{
    ASSERT_NE(Filter(), nullptr);
    CBaseNode* pBranch = Child(Main(), 1);
    EXPECT_FALSE(Filter()->IsFiltered());
    EXPECT_FALSE(Update(ID_STATE_FILTER).m_bEnabled); // nothing selected
    EXPECT_FALSE(Update(ID_STATE_FILTER_OFF).m_bEnabled);
    // The off command works as a mark too: with the whole map shown it is checked but disabled,
    // and while a branch is shown it is the other way round.
    EXPECT_EQ(Update(ID_STATE_FILTER_OFF).m_nCheck, 1);

    SelectOnly(pBranch);
    EXPECT_TRUE(Update(ID_STATE_FILTER).m_bEnabled);
    Command(ID_STATE_FILTER);
    EXPECT_EQ(m_pDocument->GetDrawNode(), pBranch);
    EXPECT_TRUE(Filter()->IsFiltered());
    EXPECT_EQ(UndoNames().front(), "Filter changed");
    // The branch drawn already cannot be filtered again.
    EXPECT_FALSE(Update(ID_STATE_FILTER).m_bEnabled);
    EXPECT_EQ(Update(ID_STATE_FILTER).m_nCheck, 1);
    EXPECT_TRUE(Update(ID_STATE_FILTER_OFF).m_bEnabled);
    EXPECT_EQ(Update(ID_STATE_FILTER_OFF).m_nCheck, 0);

    Command(ID_STATE_FILTER_OFF);
    EXPECT_EQ(m_pDocument->GetDrawNode(), m_pDocument->GetDocumentNode());
    EXPECT_FALSE(Filter()->IsFiltered());
    // SetFilter answers false when the node is already the one drawn, and for null.
    EXPECT_FALSE(Filter()->SetFilter(Filter()->GetUnfilteredRoot()));
    EXPECT_FALSE(Filter()->SetFilter(nullptr));

    // One step back undoes the filter-off command, so that command has its own undo step and the
    // two refused calls added none.
    m_pDocument->Undo(1);
    EXPECT_EQ(m_pDocument->GetDrawNode(), pBranch);
}

TEST_F(FilterStateTest, OnlyOneSelectedTopicCanBeFiltered)
{
    m_pDocument->ToggleSelect(Child(Main(), 0), true);
    m_pDocument->ToggleSelect(Child(Main(), 1), true);
    EXPECT_FALSE(Filter()->CanFilter());
    // The command is sent although CanFilter said no: the map must stay whole even then.
    Command(ID_STATE_FILTER);
    EXPECT_FALSE(Filter()->IsFiltered());
}

} // namespace
} // namespace mapviewtest
