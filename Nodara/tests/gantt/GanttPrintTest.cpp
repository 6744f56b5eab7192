// The whole Gantt chart drawn off screen, and printed with its task list.

#include "../document/TestMap.h"
#include "../states/MapViewFixture.h"
#include "app/NodaraPrint.h"
#include "gantt/GantView.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GanttOutlineView.h"
#include "tasks/TimeScaleUnits.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/WeekDay.h>

#include <afxdocview.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gantprinttest {
namespace {

/// A 32-bit top-down memory DC to draw into and read back.
class CChartPicture
{
public:
    CChartPicture(int nWidth, int nHeight)
        : m_nWidth(nWidth)
        , m_nHeight(nHeight)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = -nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hBitmap = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        m_dc.Attach(m_hDC);
        m_dc.FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
    }
    ~CChartPicture()
    {
        m_dc.Detach();
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    CDC* DC() { return &m_dc; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    /// 0xRRGGBB.
    DWORD At(int x, int y) const
    {
        return static_cast<const DWORD*>(m_pBits)[y * m_nWidth + x] & 0xFFFFFF;
    }
    /// Pixels of exactly that colour within the rectangle.
    int Count(DWORD colour, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += At(x, y) == colour ? 1 : 0;
        return n;
    }
    int Inked(int x0, int y0, int x1, int y1) const
    {
        return (x1 - x0) * (y1 - y0) - Count(0xFFFFFF, x0, y0, x1, y1);
    }
    /// Kept as a PNG for a person to look at.
    void Keep(const char* pszName) const
    {
        Gdiplus::Bitmap bitmap(m_nWidth, m_nHeight, m_nWidth * 4, Gdiplus::PixelFormat32bppRGB,
                               static_cast<BYTE*>(m_pBits));
        KeepPng(bitmap, pszName);
    }
    /// In NODARA_RENDER_DIR, else the temporary folder.
    static void KeepPng(Gdiplus::Bitmap& bitmap, const char* pszName)
    {
        const char* pszDir = std::getenv("NODARA_RENDER_DIR");
        const std::filesystem::path folder =
            pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path();
        const std::string path = (folder / pszName).string();
        UINT count = 0;
        UINT size = 0;
        if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok)
            return;
        std::vector<BYTE> buffer(size);
        auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
        const CStringW wide(path.c_str());
        for (UINT i = 0; i < count; ++i)
            if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType))
                == u"image/png")
                bitmap.Save(wide.GetString(), &pCodecs[i].Clsid);
    }

private:
    int m_nWidth;
    int m_nHeight;
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pBits = nullptr;
    CDC m_dc;
};

class CGanttPrintChart : public CGantView
{
public:
    void Open(CMindMapDoc* pDocument, CWnd* pParent, int width, int height)
    {
        pDocument->AddView(this);
        Create(nullptr, "chart", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), pParent, 1,
               nullptr);
        OnInitialUpdate();
    }
};

/// The task list beside the chart, as the Gantt window has it.
class CGanttPrintList : public CGanttOutlineView
{
public:
    void Open(CMindMapDoc* pDocument, CWnd* pParent)
    {
        pDocument->AddView(this);
        Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), pParent, 2, nullptr);
        OnInitialUpdate();
    }
};

constexpr double kGanttPrintDay = 86400;

/// More than a shade apart in any channel.
bool GanttPrintUnlike(DWORD a, DWORD b)
{
    for (int nShift = 0; nShift < 24; nShift += 8) {
        const int d =
            static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF);
        if (d > 64 || d < -64)
            return true;
    }
    return false;
}

class GanttPrintTest : public doctest::DocumentTest
{
protected:
    GanttPrintTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "gantt", WS_POPUP, 0, 0, 900, 400, nullptr,
                          nullptr);
    }
    ~GanttPrintTest() override
    {
        // A view deletes itself when its window goes; one never opened is deleted here.
        if (m_chart.GetSafeHwnd())
            m_chart.DestroyWindow();
        else
            delete &m_chart;
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    /// A project of `n` main topics, each a task of a working day, one after the other from
    /// Monday 7 March 2005.
    void MakeProject(int n)
    {
        doctest::BuildMap(*m_pDocument, n, 0);
        m_pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(m_pProject);
        m_pProject->SetProjectStartDate(m_monday);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_tasks.push_back(dynamic_cast<CTaskTimeInfo*>(m_pProject->CreateTimeInfo(pMain)));
        for (int i = 0; i < n; ++i)
            Place(i, i, i + 1);
        m_pDocument->UpdateDirtyObjects();
    }
    /// The task over whole working days counted from the Monday, from the opening of the
    /// first to the close of the day before `toDay`: its bar fills those days.
    void Place(int i, int fromDay, int toDay)
    {
        const double m = m_monday.GetTime();
        m_tasks[i]->SetMileStone(false);
        m_tasks[i]->SetStartTime(m + fromDay * kGanttPrintDay + WorkTime(false), false);
        m_tasks[i]->SetEndTime(m + (toDay - 1) * kGanttPrintDay + WorkTime(true), false);
    }
    /// Seconds from midnight at which the Monday's work starts or ends.
    double WorkTime(bool bEnd)
    {
        CWeekDay* pDay = m_pProject->GetDay(m_monday);
        const CTimeTask time = bEnd ? pDay->GetEndWorkingTime() : pDay->GetStartWorkingTime();
        return std::fmod(time.GetTime(), kGanttPrintDay);
    }

    const CTimeTask m_monday{2005, 3, 7, 0, 0, 0};
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CTimeTypeProjectManagement* m_pProject = nullptr;
    std::vector<CTaskTimeInfo*> m_tasks;
    CWnd m_parent;
    CGanttPrintChart& m_chart = *new CGanttPrintChart;
    HINSTANCE m_hPrevious;
};

TEST_F(GanttPrintTest, TheWholeChartIsDrawnIntoADeviceContext)
{
    MakeProject(3);
    // The last task a month on, far beyond the narrow window's right edge.
    Place(2, 30, 31);
    m_chart.Open(m_pDocument.get(), &m_parent, 200, 300);
    ASSERT_EQ(m_chart.GetBottomUnit(), "1D");
    const double viewStart = m_chart.GetViewStart().GetTime();
    const int screenWidth = m_chart.GetTimeScale().GetChartWidth();
    const Gdiplus::Rect onScreen = m_tasks[2]->GetGanttRect();

    const int width = m_chart.GetChartWidth();
    // From a day before the first task to two days past the last bar and its text.
    EXPECT_GE(width, m_tasks[2]->GetTaskAndTextRightPos() + 19);
    EXPECT_EQ(width % 19, 0) << "ends on a whole day";
    EXPECT_GT(width, 31 * 19);

    const int header = m_chart.GetHeaderHeight();
    CChartPicture picture(width + 20, header + 3 * 19 + 20);
    CSize size;
    m_chart.DrawChartTo(picture.DC(), &size, 1.0f);
    picture.Keep("gantt-chart-whole.png");
    EXPECT_EQ(size.cx, width);
    EXPECT_EQ(size.cy, header - 1 + 3 * 19 + 1);

    // The header's dark top tier along the whole width.
    EXPECT_GT(picture.Count(0x3F445A, 0, 1, 60, 15), 300);
    EXPECT_GT(picture.Count(0x3F445A, width - 60, 1, width, 15), 300);
    // Each bar where the layout put it, the far one included; nothing between the rows' bars.
    const int x0 = 19; // Monday: the chart starts a day earlier
    const struct
    {
        int task;
        int day;
    } bars[] = {{0, 0}, {1, 1}, {2, 30}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.task);
        const int top = header + bar.task * 19;
        EXPECT_GT(picture.Inked(x0 + bar.day * 19 + 3, top + 6, x0 + bar.day * 19 + 16, top + 13),
                  20);
    }
    for (int row : {0, 2})
        EXPECT_EQ(picture.Inked(x0 + 10 * 19 + 2, header + row * 19 + 1, x0 + 11 * 19 - 2,
                                header + row * 19 + 16),
                  0)
            << "a working day without bars stays white";
    // The weekend is hatched, not woven as on screen.
    const int saturday = x0 + 5 * 19;
    EXPECT_GT(picture.Count(0xE6E7EB, saturday + 1, header + 2, saturday + 18, header + 50), 20);
    EXPECT_EQ(picture.Count(0xD3DCEC, 0, header, width, header + 3 * 19), 0);
    // A black frame closes the chart: its right side and the line under the last row.
    const int lastLine = header - 1 + 3 * 19;
    EXPECT_EQ(picture.At(width, header + 10), 0x000000u);
    EXPECT_EQ(picture.At(width / 2, lastLine), 0x000000u);
    EXPECT_EQ(picture.Inked(0, lastLine + 2, width + 20, lastLine + 20), 0);

    // The window goes on showing what it showed.
    EXPECT_EQ(m_chart.GetViewStart().GetTime(), viewStart);
    EXPECT_EQ(m_chart.GetTimeScale().GetChartWidth(), screenWidth);
    EXPECT_EQ(m_tasks[2]->GetGanttRect().X, onScreen.X);
    EXPECT_EQ(m_tasks[2]->GetGanttRect().Width, onScreen.Width);
}

TEST_F(GanttPrintTest, ThePageScaleEnlargesTheWholeChart)
{
    MakeProject(2);
    m_chart.Open(m_pDocument.get(), &m_parent, 600, 300);
    const int width = m_chart.GetChartWidth();
    const int header = m_chart.GetHeaderHeight();
    CChartPicture picture(2 * width + 20, 2 * (header + 2 * 19) + 20);
    CSize size;
    m_chart.DrawChartTo(picture.DC(), &size, 2.0f);
    // The size is in the chart's own pixels; the picture is twice as large.
    EXPECT_EQ(size.cx, width);
    const int lastLine = header - 1 + 2 * 19;
    EXPECT_EQ(picture.Inked(0, 2 * lastLine + 4, picture.Width(), picture.Height()), 0);
    EXPECT_GT(picture.Inked(2 * width - 30, 2 * header, 2 * width + 4, 2 * lastLine + 2), 0);
    // The second task's bar, a day after the first, at twice its place.
    const int x = 2 * (19 + 19);
    EXPECT_GT(picture.Inked(x + 8, 2 * (header + 19) + 12, x + 30, 2 * (header + 19) + 24), 100);
}

TEST_F(GanttPrintTest, WithoutADocumentNothingIsDrawn)
{
    CChartPicture picture(50, 50);
    CSize size(7, 7);
    m_chart.DrawChartTo(picture.DC(), &size, 1.0f);
    EXPECT_EQ(size, CSize(0, 0));
    EXPECT_EQ(picture.Inked(0, 0, 50, 50), 0);
    EXPECT_EQ(m_chart.GetChartWidth(), 0);
}

/// The chart and its task list in one document, with a printer page of 400 by 300 dots at one
/// dot per hundredth of an inch.
class GanttPrintJobTest : public GanttPrintTest
{
protected:
    GanttPrintJobTest()
    {
        MakeProject(3);
        m_pList->Open(m_pDocument.get(), &m_parent);
        m_chart.Open(m_pDocument.get(), &m_parent, 500, 300);
        SetPage();
    }
    ~GanttPrintJobTest() override
    {
        platform::SetCommonDialogHook(nullptr);
        if (m_pList->GetSafeHwnd())
            m_pList->DestroyWindow();
    }
    void SetPage()
    {
        CNodaraPrint::PageLayout& layout = m_chart.GetPrintHelper().GetPageLayout();
        layout.fResolution = 1.0f;
        layout.fPageWidth = 400;
        layout.fPageHeight = 300;
    }
    void PrintPage(CChartPicture& page, UINT nPage)
    {
        CPrintInfo info;
        info.m_nCurPage = nPage;
        m_chart.GetPrintHelper().PrintPage(page.DC(), &info);
    }
    /// The grid's printed width, where the chart begins.
    int GridWidth() const
    {
        COutlineGridCtrl* pGrid = m_pList->GetGanttGrid();
        return pGrid->GetTotalExtent().cx + pGrid->GetColumnCount();
    }

    mapviewtest::CAppSandbox m_sandbox; // the preview's template and the printer settings
    CGanttPrintList* m_pList = new CGanttPrintList; // deletes itself with its window
};

TEST_F(GanttPrintJobTest, ThePreviewShowsTheTaskListAndTheWholeChart2000PixelsWide)
{
    CNodaraPrint& print = m_chart.GetPrintHelper();
    print.RenderPreviewImage(m_pDocument->GetDrawNode());
    auto* pImage = dynamic_cast<Gdiplus::Bitmap*>(print.GetPreviewImage());
    ASSERT_NE(pImage, nullptr);
    CChartPicture::KeepPng(*pImage, "gantt-preview.png");
    const int grid = GridWidth();
    const int chart = m_chart.GetChartWidth();
    const float scale = print.GetGanttImageScale();
    EXPECT_FLOAT_EQ(scale, 2000.0f / static_cast<float>(grid + chart + 1));
    EXPECT_EQ(pImage->GetWidth(), 2000u);
    EXPECT_FLOAT_EQ(print.GetPreviewSize().Width, 2000.0f);
    EXPECT_FLOAT_EQ(print.GetPreviewSize().Height, static_cast<float>(pImage->GetHeight()));
    const auto pixel = [pImage](float x, float y) {
        Gdiplus::Color colour;
        pImage->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &colour);
        return static_cast<DWORD>(colour.GetValue() & 0xFFFFFF);
    };
    // The chart right of the grid, its header at the same scale as its rows: the dark top
    // tier from end to end, the first row's white below it.
    EXPECT_FALSE(GanttPrintUnlike(pixel((grid + 10) * scale, 5 * scale), 0x3F445A));
    EXPECT_FALSE(GanttPrintUnlike(pixel((grid + chart - 10) * scale, 5 * scale), 0x3F445A));
    EXPECT_EQ(pixel((grid + 19 * 3 + 9) * scale, (m_chart.GetHeaderHeight() + 8) * scale),
              0xFFFFFFu);
    // The frame's right side is in the picture, in its last chart pixel, not cut off.
    int framed = 0;
    const int firstFrameColumn = 2000 - static_cast<int>(std::ceil(2 * scale)) - 1;
    for (int x = firstFrameColumn; x < 2000; ++x)
        framed +=
            pixel(static_cast<float>(x), (m_chart.GetHeaderHeight() + 10) * scale) == 0 ? 1 : 0;
    EXPECT_GT(framed, 0);
    // The grid's task names are on the left.
    int inked = 0;
    for (float y = (m_chart.GetHeaderHeight() + 2) * scale; y < pImage->GetHeight(); y += 1)
        for (float x = 0; x < (grid - 2) * scale; x += 1)
            inked += pixel(x, y) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(inked, 20);
}

TEST_F(GanttPrintJobTest, ASpreadOfPagesIsCutFromOneGanttPicture)
{
    CNodaraPrint& print = m_chart.GetPrintHelper();
    print.RenderPreviewImage(m_pDocument->GetDrawNode());
    CNodaraPrint::PageLayout& layout = print.GetPageLayout();
    // At zoom 0.4 the 2000-unit picture is 800 dots wide: one wide page, or two side by side.
    layout.fZoom = 0.4f;
    layout.nOffsetX = 10;
    layout.nOffsetY = 20;
    layout.fPageWidth = 800;
    CChartPicture wide(800, 300);
    PrintPage(wide, 1);
    layout.fPageWidth = 400;
    layout.nColumns = 2;
    CChartPicture left(400, 300);
    CChartPicture right(400, 300);
    PrintPage(left, 1);
    PrintPage(right, 2);
    right.Keep("gantt-print-page2.png");
    ASSERT_GT(right.Inked(0, 0, 400, 300), 100);
    int different = 0;
    for (int y = 0; y < 300; y += 3) {
        for (int x = 0; x < 400; x += 3) {
            different += GanttPrintUnlike(left.At(x, y), wide.At(x, y)) ? 1 : 0;
            different += GanttPrintUnlike(right.At(x, y), wide.At(x + 400, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
    // The offset: white above and left of the spread's picture.
    EXPECT_EQ(left.Inked(0, 0, 400, 19), 0);
    EXPECT_EQ(left.Inked(0, 0, 9, 300), 0);
    EXPECT_GT(left.Inked(10, 20, 400, 300), 0);
}

TEST_F(GanttPrintJobTest, PrintGoesThroughThePreviewIntoAPdfFile)
{
    const std::string pdf = (m_sandbox.Folder() / "gantt-print.pdf").string();
    // From the chart, and from the task list, which has the focus in a new Gantt window.
    const struct
    {
        CWnd* pTarget;
        UINT command;
    } cases[] = {{&m_chart, ID_FILE_PRINT},
                 {m_pList, ID_FILE_PRINT},
                 {&m_chart, ID_FILE_PRINT_PREVIEW},
                 {m_pList, ID_FILE_PRINT_PREVIEW}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(pdf);
        m_pDocument->SetLastPrintedTime(0);
        int asked = 0;
        int maxPage = 0;
        platform::SetCommonDialogHook([&](const platform::CommonDialogRequest& request,
                                          platform::CommonDialogAnswer& answer) {
            ++asked;
            maxPage = request.maxPage;
            answer.printer = "Print to PDF file";
            answer.outputFile = pdf;
            return request.kind == platform::CommonDialog::Print;
        });
        {
            mapviewtest::CAnswerDialog preview({}, true); // "Print" in the preview
            c.pTarget->SendMessage(WM_COMMAND, c.command);
            EXPECT_EQ(preview.m_nShown, 1);
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(maxPage, m_chart.GetPrintHelper().GetPageCount());
        std::ifstream in(pdf, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_NE(content.str().find("/Type /Page"), std::string::npos);
        int64_t printed = 0;
        m_pDocument->GetLastPrintedTime(printed);
        EXPECT_NE(printed, 0);
        EXPECT_FALSE(m_chart.GetPrintHelper().IsPrinting());
    }
}

TEST_F(GanttPrintJobTest, ClosingThePreviewPrintsNothing)
{
    int64_t before = -1;
    m_pDocument->GetLastPrintedTime(before);
    bool asked = false;
    platform::SetCommonDialogHook(
        [&asked](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) {
            asked = true;
            return false;
        });
    {
        mapviewtest::CAnswerDialog preview({}, false);
        m_chart.SendMessage(WM_COMMAND, ID_FILE_PRINT);
        EXPECT_EQ(preview.m_nShown, 1);
    }
    EXPECT_FALSE(asked);
    int64_t after = -1;
    m_pDocument->GetLastPrintedTime(after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(m_chart.GetPrintHelper().IsPrinting());
}

} // namespace
} // namespace gantprinttest
