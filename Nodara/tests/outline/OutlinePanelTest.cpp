/*
 * Drives an outline panel in a real window over a map with three branches, and checks when its
 * grid fills and which columns it gets. The test's subclass answers the panel's two questions
 * about its surroundings, which map is active and whether the bar shows, from plain fields. A test
 * therefore sets a field, sends the refresh message and reads the grid back as lists of strings,
 * which are compared whole, order included.
 */
#include "outline/OutlinePanel.h"

#include "../states/MapViewFixture.h"
#include "outline/OutlineGridCtrl.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mapviewtest::MapViewTest;

/// The panel with the active map and its bar's visibility given by the test.
class CTestOutlinePanel : public COutlinePanel
{
public:
    // Not owned. Null stands for no active map; SetUp points it at the fixture's document.
    CMindMapDoc* m_pActive = nullptr;
    // Starts false, so a test must turn it on before a refresh can fill the grid.
    bool m_bBarVisible = false;

protected:
    CMindMapDoc* GetActiveDocument() const override { return m_pActive; }
    bool IsBarVisible() const override { return m_bBarVisible; }
};

class OutlinePanelTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        BuildMap(3);
        m_hPreviousResources = AfxGetResourceHandle();
        // A null name gives the handle of the running executable, so resources are looked up there
        // from now until TearDown restores the old handle.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_panel.m_pActive = m_pDocument;
        ASSERT_TRUE(m_panel.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE,
                                     CRect(0, 0, 300, 400), &m_parent, 0));
    }
    void TearDown() override
    {
        // The window goes while the resource handle chosen for it is still set, and the pump
        // handles what its destruction posted.
        m_panel.DestroyWindow();
        Pump();
        AfxSetResourceHandle(m_hPreviousResources);
    }
    void Refresh()
    {
        // SendMessage returns once the panel has handled the refresh; the pump then takes care of
        // anything posted meanwhile.
        m_panel.SendMessage(WM_NODARA_REFRESH_OUTLINE_PANEL);
        Pump();
    }
    std::vector<std::string> RowTexts()
    {
        COutlineGridCtrl* pGrid = m_panel.GetGrid();
        std::vector<std::string> texts;
        const int col = pGrid->GetBranchColumn();
        // Row 0 holds the headings and is skipped, so an unfilled grid gives an empty list.
        for (int r = 1; r < pGrid->GetRowCount(); ++r)
            texts.emplace_back(pGrid->GetItemText(r, col).GetString());
        return texts;
    }

    std::vector<std::string> ColumnHeadings()
    {
        COutlineGridCtrl* pGrid = m_panel.GetGrid();
        std::vector<std::string> headings;
        for (int i = 0; i < pGrid->GetColumnTypeCount(); ++i)
            headings.emplace_back(pGrid->GetColumnType(i)->GetHeading().GetString());
        return headings;
    }

    HINSTANCE m_hPreviousResources = nullptr;
    CTestOutlinePanel m_panel;
};

TEST_F(OutlinePanelTest, FillsOnlyOnceItsBarShows)
{
    ASSERT_NE(m_panel.GetGrid()->GetSafeHwnd(), nullptr);
    Refresh();
    EXPECT_TRUE(RowTexts().empty());
    m_panel.m_bBarVisible = true;
    Refresh();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Centre", "Branch 1", "Branch 2", "Branch 3"}));
    // The names are the first thing in a row, not behind blank fixed cells.
    EXPECT_EQ(m_panel.GetGrid()->GetFixedColumnCount(), 0);
    EXPECT_EQ(m_panel.GetGrid()->GetBranchColumn(), 0);
    // The grid fills the panel.
    CRect rect;
    m_panel.GetGrid()->GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(300, 400));

    m_panel.m_pActive = nullptr; // no map: the rows stay
    Refresh();
    EXPECT_EQ(RowTexts().size(), 4u);
}

TEST_F(OutlinePanelTest, ColumnsFollowTheTimeTypeOfTheActiveMap)
{
    EXPECT_EQ(m_panel.GetColumnStateKey(), "TimelineOutline");
    m_panel.m_bBarVisible = true;
    Refresh();
    // Kept to show further down that the project columns do not move the name column.
    const int nameColumn = m_panel.GetGrid()->GetBranchColumn();
    ASSERT_GE(nameColumn, 0);
    const std::vector<std::string> common{"Branch Picture", "Comment", "Attached Objects", "Icons",
                                          "Branch Name"};
    auto plain = common;
    plain.insert(plain.end(), {"Start Time", "End Time"});
    EXPECT_EQ(ColumnHeadings(), plain);

    auto* pProject =
        m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    m_pDocument->SetTimeType(pProject);
    // The key follows the time type at once, before the refresh that rebuilds the columns.
    EXPECT_EQ(m_panel.GetColumnStateKey(), "TimelineOutlinePM");
    Refresh();
    auto project = common;
    project.insert(project.end(), {"Duration", "Start", "End"});
    EXPECT_EQ(ColumnHeadings(), project);
    EXPECT_EQ(m_panel.GetGrid()->GetBranchColumn(), nameColumn);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Centre", "Branch 1", "Branch 2", "Branch 3"}));
    // Without a map the key falls back to the plain one, although the grid last showed the project
    // columns.
    m_panel.m_pActive = nullptr;
    EXPECT_EQ(m_panel.GetColumnStateKey(), "TimelineOutline");
}

} // namespace
