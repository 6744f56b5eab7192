#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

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
        m_bEraseDcMatches = pDC && pDC->GetSafeHdc() == reinterpret_cast<HDC>(pMsg->wParam);
        return TRUE;
    }
    afx_msg void OnPaint()
    {
        ++m_nPainted;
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
    wnd.UpdateWindow();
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
    platform::PumpMessages();
    CDC* pDC = wnd.GetDC();
    ASSERT_NE(pDC, nullptr);
    pDC->FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
    EXPECT_EQ(wnd.ReleaseDC(pDC), 1);
    EXPECT_EQ(platform::GetBackBufferPixel(wnd.m_hWnd, 5, 5), RGB(0, 0, 255));
    wnd.DestroyWindow();
}

} // namespace
