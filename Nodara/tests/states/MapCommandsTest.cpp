// The map's own commands as the view's menus and toolbars reach them: detail levels and
// automatic layout.

#include "MapViewFixture.h"
#include "res/DocumentRes.h"

#include <NdBase/Layout.h>

namespace mapviewtest {
namespace {

/// The command's state as a menu would show it.
class CCommandsProbeCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    bool m_bEnabled = false;
    int m_nCheck = -1;
};

class MapCommandsTest : public MapViewTest
{
protected:
    MapCommandsTest()
    {
        // Three levels below the document node: Centre, its branches, and two leaves.
        BuildMap(3);
        AddNode(Child(Main(), 0), "Leaf a");
        AddNode(Child(Main(), 0), "Leaf b");
        m_pDocument->UpdateDirtyObjects();
        OpenView();
    }

    CCommandsProbeCmdUI Update(UINT nID)
    {
        CCommandsProbeCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << nID;
        return ui;
    }
};

TEST_F(MapCommandsTest, DetailLevelsAreOfferedAsDeepAsTheMapGoes)
{
    // Depth 3: a level n needs n + 1 levels to show anything hidden.
    ASSERT_EQ(Root()->GetNodeDepth(), 3);
    const bool expected[] = {true, true, false, false, true};
    for (UINT nID = ID_DOC_DETAIL_LEVEL_1; nID <= ID_DOC_ALL_LEVELS; ++nID)
        EXPECT_EQ(Update(nID).m_bEnabled, expected[nID - ID_DOC_DETAIL_LEVEL_1]) << nID;

    // A deeper path under the last branch counts as one under the first.
    AddNode(AddNode(Child(Main(), 2), "Leaf c"), "Below c");
    const bool deeper[] = {true, true, true, false, true};
    for (UINT nID = ID_DOC_DETAIL_LEVEL_1; nID <= ID_DOC_ALL_LEVELS; ++nID)
        EXPECT_EQ(Update(nID).m_bEnabled, deeper[nID - ID_DOC_DETAIL_LEVEL_1]) << nID;
}

TEST_F(MapCommandsTest, ADetailLevelCollapsesBelowItAndAllLevelsOpensEverything)
{
    CBaseNode* pBranch = Child(Main(), 0);
    Command(ID_DOC_DETAIL_LEVEL_1);
    EXPECT_FALSE(Main()->IsCollapsed());
    EXPECT_TRUE(pBranch->IsCollapsed());
    EXPECT_EQ(UndoNames().front(), "Detail level changed");
    EXPECT_EQ(m_pDocument->GetCount(), 0) << "the selection is cleared";

    Command(ID_DOC_DETAIL_LEVEL_1 + 1);
    EXPECT_FALSE(pBranch->IsCollapsed());
    EXPECT_TRUE(Child(pBranch, 0)->IsCollapsed());

    Command(ID_DOC_DETAIL_LEVEL_1);
    Command(ID_DOC_ALL_LEVELS);
    EXPECT_FALSE(pBranch->IsCollapsed());
    EXPECT_FALSE(Child(pBranch, 0)->IsCollapsed());

    // Undo goes back one level change at a time.
    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_TRUE(Child(Main(), 0)->IsCollapsed());
}

TEST_F(MapCommandsTest, AutoLayoutOffKeepsAMovedTopicAndOnPutsItBack)
{
    EXPECT_EQ(Update(ID_DOC_AUTOLAYOUT).m_nCheck, 1);
    CBaseNode* pBranch = Child(Main(), 1);
    const Gdiplus::Point laidOut = pBranch->GetFixedPosition(Gdiplus::Point(0, 0));

    Command(ID_DOC_AUTOLAYOUT);
    EXPECT_FALSE(m_pDocument->IsAutoLayout());
    EXPECT_EQ(Update(ID_DOC_AUTOLAYOUT).m_nCheck, 0);
    ASSERT_NE(Main()->GetLayout(), nullptr);
    EXPECT_FALSE(Main()->GetLayout()->IsLayoutEnabled());
    EXPECT_EQ(UndoNames().front(), "Autolayout disabled");
    EXPECT_TRUE(m_pDocument->IsModified());

    // Moved by hand while the layout is off, the topic stays where it was put.
    pBranch->MoveRecursive(Gdiplus::Point(0, 300), true);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_EQ(pBranch->GetFixedPosition(Gdiplus::Point(0, 0)).Y, laidOut.Y + 300);

    Command(ID_DOC_AUTOLAYOUT);
    EXPECT_TRUE(m_pDocument->IsAutoLayout());
    EXPECT_TRUE(Main()->GetLayout()->IsLayoutEnabled());
    EXPECT_EQ(UndoNames().front(), "Autolayout enabled");
    const Gdiplus::Point back = pBranch->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_EQ(back.X, laidOut.X);
    EXPECT_EQ(back.Y, laidOut.Y);
}

} // namespace
} // namespace mapviewtest
