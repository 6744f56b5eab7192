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
    CMindMapDoc* m_pActive = nullptr;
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
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_panel.m_pActive = m_pDocument;
        ASSERT_TRUE(m_panel.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE,
                                     CRect(0, 0, 300, 400), &m_parent, 0));
    }
    void TearDown() override
    {
        m_panel.DestroyWindow();
        Pump();
        AfxSetResourceHandle(m_hPreviousResources);
    }
    void Refresh()
    {
        m_panel.SendMessage(WM_NODARA_REFRESH_OUTLINE_PANEL);
        Pump();
    }
    std::vector<std::string> RowTexts()
    {
        COutlineGridCtrl* pGrid = m_panel.GetGrid();
        std::vector<std::string> texts;
        const int col = pGrid->GetBranchColumn();
        for (int r = 1; r < pGrid->GetRowCount(); ++r)
            texts.emplace_back(pGrid->GetItemText(r, col).GetString());
        return texts;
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
    const int nameColumn = m_panel.GetGrid()->GetBranchColumn();
    ASSERT_GE(nameColumn, 0);

    auto* pProject =
        m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    m_pDocument->SetTimeType(pProject);
    EXPECT_EQ(m_panel.GetColumnStateKey(), "TimelineOutlinePM");
    Refresh();
    EXPECT_EQ(m_panel.GetGrid()->GetBranchColumn(), nameColumn);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Centre", "Branch 1", "Branch 2", "Branch 3"}));
    m_panel.m_pActive = nullptr;
    EXPECT_EQ(m_panel.GetColumnStateKey(), "TimelineOutline");
}

} // namespace
