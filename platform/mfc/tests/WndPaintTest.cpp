/*
 * Checks that drawing reaches the window's back buffer and that scroll bar changes leave a correct
 * frame. CPaintedWnd fills itself with one color and counts its erase and paint calls, and the
 * tests read single pixels back. The scroll view test compares whole window images taken before
 * and after a forced repaint of the frame.
 */
#include <afxdocview.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class CPaintedWnd : public CWnd
{
public:
    COLORREF m_color = RGB(200, 30, 40);
    int m_nErased = 0;
    bool m_bEraseDcMatches = false;
    int m_nPainted = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        ++m_nErased;
        const MSG* pMsg = GetCurrentMessage();
        // WM_ERASEBKGND carries its device context in wParam, and the CDC handed to the handler
        // must wrap that same one.
        m_bEraseDcMatches = pDC && pDC->GetSafeHdc() == reinterpret_cast<HDC>(pMsg->wParam);
        return TRUE;
    }
    afx_msg void OnPaint()
    {
        ++m_nPainted;
        // Calls BeginPaint, which validates the window and sends the erase message if one is due.
        // Without it the window would stay invalid and be asked to paint again.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, m_color);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WndPaintTest, PaintHandlersDrawIntoTheBackBuffer)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                             nullptr, nullptr));
    wnd.Invalidate(TRUE);
    // Sends WM_PAINT at once, so the counters and the pixel can be read straight afterwards.
    wnd.UpdateWindow();
    // At least one, because showing the window may already have painted it.
    EXPECT_GE(wnd.m_nPainted, 1);
    EXPECT_GE(wnd.m_nErased, 1);
    EXPECT_TRUE(wnd.m_bEraseDcMatches);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd.m_hWnd, 30, 20), RGB(200, 30, 40));
    wnd.DestroyWindow();
}

TEST(WndPaintTest, GetDcDrawsOutsidePaintAndIsGivenBack)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                             nullptr, nullptr));
    // Lets pending paints finish first, or a later one could cover the blue square.
    platform::PumpMessages();
    CDC* pDC = wnd.GetDC();
    ASSERT_NE(pDC, nullptr);
    pDC->FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
    EXPECT_EQ(wnd.ReleaseDC(pDC), 1);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd.m_hWnd, 5, 5), RGB(0, 0, 255));
    wnd.DestroyWindow();
}

class CBlankScrollView : public CScrollView
{
public:
    using CScrollView::SetScrollSizes;
    // CView leaves this pure virtual. Drawing nothing keeps the client area the same, so images
    // differ only by the frame.
    void OnDraw(CDC*) override {}
};

std::string WindowImage(HWND hWnd)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "mfc-scroll-view-frame.png").string();
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(platform::SaveWindowImage(hWnd, path.c_str()));
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

TEST(WndPaintTest, ScrollSizesLeaveTheBarsAsAFullFramePaintDraws)
{
    // From no bars to one, to both, to changed thumbs, to the other one alone: after each
    // change the frame shows the bars as painting the whole frame again would.
    const CSize sizes[] = {{100, 80},   {900, 80},  {900, 700}, {2000, 3000},
                           {2000, 120}, {150, 900}, {160, 950}, {100, 80}};
    auto* pView = new CBlankScrollView; // a view deletes itself when its window goes
    CBlankScrollView& view = *pView;
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "",
                              WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 200, 150,
                              nullptr, nullptr));
    platform::PumpMessages();
    for (const CSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        // The window is 200 by 150, so 900x80 needs only the horizontal bar, 150x900 only the
        // vertical one, 900x700 both and 100x80 neither.
        view.SetScrollSizes(MM_TEXT, size);
        const std::string shown = WindowImage(view.m_hWnd);
        // A wParam of 1 stands for the whole frame instead of an update region.
        view.SendMessage(WM_NCPAINT, 1, 0);
        // Compared inside EXPECT_TRUE, so a mismatch does not print the image bytes.
        EXPECT_TRUE(shown == WindowImage(view.m_hWnd));
    }
    view.DestroyWindow();
}

} // namespace
