#include "../document/TestMap.h"
#include "app/SplitterFrame.h"
#include "gantt/GantView.h"
#include "tasks/TimeScaleUnits.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A map's Gantt window as its document template makes it: the splitter frame, in an MDI
/// frame, with the task list and the chart sharing the chart's vertical bar.
class CGanttWindow
{
public:
    CGanttWindow(CMindMapDoc* pDocument, int width, int height)
    {
        m_pMain = new CMDIFrameWnd; // frames delete themselves with their windows
        m_pMain->Create(nullptr, "Nodara", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        CRect(0, 0, width + 40, height + 80));
        CCreateContext context;
        context.m_pCurrentDoc = pDocument;
        context.m_pNewViewClass = RUNTIME_CLASS(CGantView);
        m_pFrame = new CSplitterFrame;
        m_pFrame->Create(nullptr, "Gantt", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         CRect(0, 0, width, height), m_pMain, &context);
        m_pFrame->InitialUpdateFrame(pDocument, TRUE);
        platform::PumpMessages();
    }
    ~CGanttWindow()
    {
        m_pMain->DestroyWindow();
        platform::PumpMessages();
    }
    CSplitterFrame& Frame() const { return *m_pFrame; }
    CGantView& Chart() const
    {
        return *dynamic_cast<CGantView*>(m_pFrame->m_wndSplitter.GetPane(0, 1));
    }
    /// The chart's pixels as shown, row by row.
    std::vector<COLORREF> Pixels(int width, int height) const
    {
        Chart().RedrawWindow();
        platform::PumpMessages();
        std::vector<COLORREF> pixels;
        pixels.reserve(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(platform::GetBackBufferPixel(Chart().GetSafeHwnd(), x, y));
        return pixels;
    }

private:
    CMDIFrameWnd* m_pMain = nullptr;
    CSplitterFrame* m_pFrame = nullptr;
};

/// The same colour, but for the rounding of an anti-aliased edge drawn at another height.
bool Alike(COLORREF a, COLORREF b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF))
            > 2)
            return false;
    return true;
}

class GanttScrollTest : public doctest::DocumentTest
{
protected:
    GanttScrollTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    ~GanttScrollTest() override { AfxSetResourceHandle(m_hPrevious); }

    /// A plan of `n` main topics, each a task after the one before it; with links that reach
    /// far up and far down, deadlines and a milestone.
    void MakePlan(int n)
    {
        doctest::BuildMap(*m_pDocument, n, 0);
        auto* pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(pProject);
        pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_tasks.push_back(dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pMain)));
        for (int i = 1; i < n; ++i)
            m_tasks[i]->AddPredecessorTask(m_tasks[i - 1], LT_FINISH_TO_START);
        m_tasks[2]->AddPredecessorTask(m_tasks[n - 5], LT_FINISH_TO_FINISH); // from far below
        m_tasks[n - 3]->AddPredecessorTask(m_tasks[1], LT_START_TO_START);   // from far above
        m_tasks[n / 2]->AddPredecessorTask(m_tasks[3], LT_START_TO_FINISH);
        m_pDocument->UpdateTaskDependencies(); // one after the other
        m_pDocument->UpdateDirtyObjects();
        for (int i = 0; i < n; i += 7)
            m_tasks[i]->SetDeadline(CTimeTask(m_tasks[i]->GetEndTime() + 2 * 86400.0));
        m_tasks[n / 3]->SetMileStone(true);
        m_pDocument->UpdateDirtyObjects();
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::vector<CTaskTimeInfo*> m_tasks;
    HINSTANCE m_hPrevious;
};

TEST_F(GanttScrollTest, AScrolledChartShowsWhatTheWholeChartShowsThere)
{
    MakePlan(36);
    // The whole plan on one screen.
    std::vector<COLORREF> whole;
    int wholeWidth = 0;
    int wholeHeight = 0;
    int header = 0;
    {
        CGanttWindow window(m_pDocument.get(), 900, 800);
        CRect client;
        window.Chart().GetClientRect(&client);
        ASSERT_EQ(window.Frame().GetScrollMax(), 0) << "room for every row";
        wholeWidth = client.Width();
        wholeHeight = client.Height() - GetSystemMetrics(SM_CYHSCROLL);
        header = window.Chart().GetHeaderHeight();
        whole = window.Pixels(wholeWidth, wholeHeight);
    }
    CGanttWindow window(m_pDocument.get(), 900, 300);
    CRect client;
    window.Chart().GetClientRect(&client);
    const int width = std::min(client.Width(), wholeWidth);
    const int bottom = client.Height() - GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_GT(window.Frame().GetScrollMax(), 30 * CGantView::kRowHeight);
    // Whole rows in threes, so the weave of non-working time falls as on the whole chart.
    for (int rows : {0, 3, 12, 21}) {
        SCOPED_TRACE(rows);
        const int offset = rows * CGantView::kRowHeight;
        window.Frame().ScrollPanesTo(offset);
        ASSERT_EQ(window.Chart().GetRowScrollOffset(), offset);
        const std::vector<COLORREF> shown = window.Pixels(width, bottom);
        int nDiffering = 0;
        for (int y = header; y < bottom && y + offset < wholeHeight; ++y)
            for (int x = 0; x < width; ++x)
                if (!Alike(shown[static_cast<size_t>(y) * width + x],
                           whole[static_cast<size_t>(y + offset) * wholeWidth + x])) {
                    if (nDiffering++ == 0)
                        ADD_FAILURE() << "first at " << x << ", " << y;
                }
        EXPECT_EQ(nDiffering, 0);
    }
}

// A step along the time scale places only the bars it shows; what it draws, links from rows
// far off screen among it, and the bars others ask for after it are those of a whole layout.
TEST_F(GanttScrollTest, AStepAlongTimeDrawsAndPlacesAsAWholeLayoutDoes)
{
    MakePlan(36);
    CGanttWindow window(m_pDocument.get(), 900, 300);
    CGantView& chart = window.Chart();
    CRect client;
    chart.GetClientRect(&client);
    const int bottom = client.Height() - GetSystemMetrics(SM_CYHSCROLL);
    window.Frame().ScrollPanesTo(12 * CGantView::kRowHeight);
    for (UINT code : {SB_LINERIGHT, SB_PAGERIGHT, SB_LINELEFT}) {
        SCOPED_TRACE(code);
        chart.SendMessage(WM_HSCROLL, code, 0);
        const std::vector<COLORREF> stepped = window.Pixels(client.Width(), bottom);
        EXPECT_GT(chart.GetUnplacedRowCount(), 0) << "the rows off screen wait";
        CTaskTimeInfo* pFar = m_tasks[m_tasks.size() - 2];
        EXPECT_EQ(chart.FindTask(pFar->GetObjectId()), pFar);
        EXPECT_EQ(chart.GetUnplacedRowCount(), 0);
        std::vector<Gdiplus::Rect> placed;
        for (CTaskTimeInfo* pTask : m_tasks)
            placed.push_back(pTask->GetGanttRect());
        chart.LayoutTasks();
        for (size_t i = 0; i < m_tasks.size(); ++i)
            EXPECT_TRUE(placed[i].Equals(m_tasks[i]->GetGanttRect())) << "row " << i;
        EXPECT_EQ(stepped, window.Pixels(client.Width(), bottom));
    }
}

TEST_F(GanttScrollTest, DraggingTheThumbShowsTheDateAboveTheBarUntilItIsLetGo)
{
    MakePlan(60);
    CGanttWindow window(m_pDocument.get(), 900, 400);
    CGantView& chart = window.Chart();
    auto* pBar = static_cast<CScrollBar*>(chart.GetDlgItem(CGantView::kScrollBarId));
    ASSERT_NE(pBar, nullptr);
    CGanttViewToolTip& tip = chart.GetScrollToolTip();
    ASSERT_NE(tip.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(tip.IsWindowVisible());
    const double viewStart = chart.GetViewStart().GetTime();
    CRect bar;
    pBar->GetWindowRect(&bar);
    chart.ScreenToClient(&bar);
    const int y = bar.Height() / 2;
    const HWND hBar = pBar->GetSafeHwnd();
    const auto scrollInfo = [pBar]() {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        pBar->GetScrollInfo(&info);
        return info;
    };
    const auto trackPos = [&scrollInfo]() { return scrollInfo().nTrackPos; };
    // The middle of the thumb: square arrows at the ends, the thumb as long as the page.
    const SCROLLINFO before = scrollInfo();
    const int arrow = bar.Height();
    const int track = bar.Width() - 2 * arrow;
    const int thumb = track * static_cast<int>(before.nPage) / (before.nMax - before.nMin + 1);
    const int grip = arrow
                     + (track - thumb) * (before.nPos - before.nMin)
                           / std::max(pBar->GetScrollLimit() - before.nMin, 1)
                     + thumb / 2;
    const auto dateAt = [&chart](int pos) {
        const CString unit = chart.GetBottomUnit();
        const int step = std::max(chart.GetTimeScale().GetStepWidth(), 1);
        const int x = pos / step * chart.GetScrollScale() * step;
        CTimeTask reference = AddUnitSteps(chart.GetProjectStart(), unit);
        SnapTimeToUnitStep(reference, unit);
        CTimeTask time(reference.GetTime() + chart.XToTime(x).GetTime()
                       - chart.GetViewStart().GetTime());
        SnapTimeToUnitStep(time, unit);
        return chart.FormatDateText(time);
    };

    platform::SendTestMouse(hBar, platform::TestMouse::Press, platform::TestButton::Left, grip, y);
    platform::SendTestMouse(hBar, platform::TestMouse::Move, platform::TestButton::Left, grip + 60,
                            y);
    platform::PumpMessages();
    const int pos = trackPos();
    ASSERT_GT(pos, 0);
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetText(), dateAt(pos));
    EXPECT_DOUBLE_EQ(chart.GetViewStart().GetTime(), viewStart) << "the chart waits";
    // Over the thumb, 20 pixels above the bar.
    CRect placed;
    tip.GetWindowRect(&placed);
    chart.ScreenToClient(&placed);
    EXPECT_GE(placed.Width(), CGanttViewToolTip::kWidth);
    EXPECT_EQ(placed.Height(), CGanttViewToolTip::kHeight);
    EXPECT_EQ(placed.bottom, bar.top - 20);
    const int centre = pos * bar.Width() / pBar->GetScrollLimit();
    EXPECT_EQ(placed.left,
              std::clamp(centre - placed.Width() / 2, 0, bar.Width() - placed.Width()));

    // Further on only the date changes.
    platform::SendTestMouse(hBar, platform::TestMouse::Move, platform::TestButton::Left, grip + 120,
                            y);
    platform::PumpMessages();
    ASSERT_GT(trackPos(), pos);
    EXPECT_EQ(tip.GetText(), dateAt(trackPos()));
    CRect still;
    tip.GetWindowRect(&still);
    chart.ScreenToClient(&still);
    EXPECT_EQ(still, placed);

    // Let go, the label goes and the chart moves there.
    platform::SendTestMouse(hBar, platform::TestMouse::Release, platform::TestButton::Left,
                            grip + 120, y);
    platform::PumpMessages();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_GT(chart.GetViewStart().GetTime(), viewStart);
}

bool Dark(Gdiplus::Bitmap& image, int x, int y)
{
    Gdiplus::Color color;
    image.GetPixel(x, y, &color);
    return color.GetR() + color.GetG() + color.GetB() < 3 * 128;
}

// The date with its time of day stays inside the label's frame: the label grows to the
// text it is given, and the text is drawn no wider than it was measured.
TEST_F(GanttScrollTest, TheThumbsDateFitsInsideItsLabel)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "tip", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100,
                    nullptr, nullptr);
    CGanttViewToolTip tip;
    ASSERT_TRUE(tip.Create(&parent));
    tip.ShowWindow(SW_SHOW);
    for (const char* text : {"12/17/2026", "12/17/2026 12:00", "12/31/2026 23:45"}) {
        SCOPED_TRACE(text);
        tip.SetText(text);
        tip.UpdateWindow();
        platform::PumpMessages();
        const std::string path = (m_folder / "tip.png").string();
        ASSERT_TRUE(platform::SaveWindowImage(tip.GetSafeHwnd(), path.c_str()));
        const std::wstring wide(path.begin(), path.end());
        Gdiplus::Bitmap image(std::u16string(wide.begin(), wide.end()).c_str());
        ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
        CRect client;
        tip.GetClientRect(&client);
        // Dark pixels of the text: inside the frame (which is 1 pixel in from each side).
        int left = client.Width();
        int right = -1;
        for (int y = 3; y < client.Height() - 3; ++y)
            for (int x = 0; x < client.Width(); ++x)
                if (Dark(image, x, y) && x > 1 && x < client.Width() - 3) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left);
        EXPECT_GE(left, 4) << "the text touches the left of the frame";
        EXPECT_LE(right, client.Width() - 6) << "the text runs into the right of the frame";
        EXPECT_NEAR(left - 2, client.Width() - 3 - right, 3) << "the text is not centred";
    }
    tip.DestroyWindow();
    parent.DestroyWindow();
}
} // namespace
