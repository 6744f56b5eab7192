#include "PlanningFixture.h"

#include <NdBase/DrawInfo.h>
#include <NdBase/HumanResource.h>

namespace {

using namespace planning_test;
using TaskDrawingTest = PlanningTest;

constexpr Gdiplus::ARGB kFill = 0xFFFF0000;
constexpr Gdiplus::ARGB kBorder = 0xFF00FF00;

class Canvas
{
public:
    Canvas()
        : m_bitmap(200, 40)
        , m_graphics(&m_bitmap)
    {
        m_graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        m_info.pGraphics = &m_graphics;
    }

    void Draw(CTaskTimeInfo* pTask, int layer)
    {
        m_info.nLayer = layer;
        pTask->DrawTask(m_info);
    }

    void Clip(Gdiplus::Rect rect) { m_graphics.SetClip(rect); }

    /// Pixels right of `left` that something was drawn on.
    int CountDrawnFrom(int left)
    {
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = left; x < 200; ++x)
                count += Pixel(x, y) != 0xFFFFFFFF ? 1 : 0;
        return count;
    }

    Gdiplus::ARGB Pixel(int x, int y)
    {
        Gdiplus::Color color;
        m_bitmap.GetPixel(x, y, &color);
        return color.GetValue();
    }

private:
    Gdiplus::Bitmap m_bitmap;
    Gdiplus::Graphics m_graphics;
    DrawInfo m_info;
};

TEST_F(TaskDrawingTest, ThePercentStripCoversItsShareOfTheBar)
{
    CNode* pNode = AddNode();
    CTaskTimeInfo* pTask = TaskOf(pNode);
    pTask->SetDuration(kWorkDay, false);
    pTask->SetTaskColor1(kFill);
    pTask->SetTaskColor2(kBorder);
    pTask->SetGanttRect(Gdiplus::Rect(10, 0, 61, 17));
    pNode->SetPercentComplete(50);
    Canvas canvas;
    canvas.Draw(pTask, 3);
    // The bar is drawn 3 below the row; the strip fills rows 6 to 10 for (61 - 1) * 50 %.
    EXPECT_EQ(canvas.Pixel(10 + 29, 8), kBorder);
    EXPECT_NE(canvas.Pixel(10 + 30, 8), kBorder);
    EXPECT_EQ(canvas.Pixel(10 + 60, 8), kBorder); // the right edge
}

TEST_F(TaskDrawingTest, OnlyTheBarLayerDrawsTheBar)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetTaskColor2(kBorder);
    pTask->SetGanttRect(Gdiplus::Rect(10, 0, 61, 17));
    Canvas canvas;
    canvas.Draw(pTask, 0);
    canvas.Draw(pTask, 4);
    EXPECT_EQ(canvas.Pixel(10 + 20, 3), 0xFFFFFFFFU);
    canvas.Draw(pTask, 3);
    EXPECT_EQ(canvas.Pixel(10 + 20, 3), kBorder);
}

TEST_F(TaskDrawingTest, ATaskWithoutDurationIsADiamond)
{
    CTaskTimeInfo* pTask = TaskOf(AddNode());
    pTask->SetGanttRect(Gdiplus::Rect(50, 0, 40, 17));
    EXPECT_EQ(pTask->GetGanttRect().Width, 9);
    Canvas canvas;
    canvas.Draw(pTask, 3);
    EXPECT_EQ(canvas.Pixel(50 + 1, 8), 0xFF000000U); // centre of the diamond at x - 5
}

TEST_F(TaskDrawingTest, ASummaryBracketIsAtLeastOnePixelWide)
{
    CNode* pSummaryNode = AddNode();
    AddTask(pSummaryNode);
    CTaskTimeInfo* pSummary = TaskOf(pSummaryNode);
    pSummary->SetGanttRect(Gdiplus::Rect(50, 0, 0, 17));
    EXPECT_EQ(pSummary->GetGanttRect().Width, 1);
}

TEST_F(TaskDrawingTest, CriticalTasksTakeTheCriticalPathColourWhileItIsShown)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetTaskColor2(kBorder);
    Plan();
    ASSERT_EQ(pTask->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pTask->GetBorderColor().GetValue(), kBorder);
    m_pProject->ShowCriticalPath(true);
    EXPECT_EQ(pTask->GetBorderColor().GetValue(), m_document.GetGanttCritPathColor().GetValue());
    pTask->SetTotalSlack(kHour);
    EXPECT_EQ(pTask->GetBorderColor().GetValue(), kBorder);
}

TEST_F(TaskDrawingTest, TheLabelEndIsTheBarEndWithoutLabels)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetGanttRect(Gdiplus::Rect(10, 0, 61, 17));
    EXPECT_EQ(pTask->GetTaskAndTextRightPos(), 71);
    pTask->SetShowTaskName(true); // the node has no name
    EXPECT_EQ(pTask->GetTaskAndTextRightPos(), 81);
}

TEST_F(TaskDrawingTest, AMissingDeadlinePictureDrawsNothing)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetDeadline(At(2026, 1, 9, 17));
    pTask->SetDeadLineRect(Gdiplus::Rect(100, 4, 11, 12));
    Canvas canvas;
    canvas.Draw(pTask, 4);
    EXPECT_EQ(canvas.Pixel(105, 10), 0xFFFFFFFFU);
}

// Labels take a clip of their own, so a row whose label lies above the visible part must skip
// them rather than draw over what is shown there.
TEST_F(TaskDrawingTest, LabelsAboveTheVisibleClipAreNotDrawn)
{
    m_factory.RegisterFactoryClass<CHumanResource>();
    m_document.CreateResource("Anna", RT_HUMAN);
    CNode* pNode = AddNode();
    pNode->SetResourcesFromString("Anna");
    CTaskTimeInfo* pTask = TaskOf(pNode);
    pTask->SetDuration(kWorkDay, false);
    pTask->SetTaskColor1(kFill);
    pTask->SetShowResources(true);
    pTask->SetGanttRect(Gdiplus::Rect(10, 0, 61, 17));
    const struct
    {
        int clipTop;
        bool bLabel;
    } cases[] = {{15, true}, {20, true}, {25, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipTop);
        Canvas canvas;
        canvas.Clip(Gdiplus::Rect(0, c.clipTop, 200, 40 - c.clipTop));
        canvas.Draw(pTask, 3);
        EXPECT_EQ(canvas.CountDrawnFrom(80) > 0, c.bLabel);
    }
}

} // namespace
