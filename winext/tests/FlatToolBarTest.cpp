// The flat toolbar: how each button state looks, the hot frame that follows the pointer and
// leaves with it, the owner's custom draw, the switch back to the framework's look, and the
// layout the frame asks of the bar.

#include "data/winextTestIds.h"

#include <winext/ToolBarEx.h>

#include <afxpriv.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

/// Records the custom-draw stages the bar sends and answers them as the test says.
class CustomDrawFrame : public CFrameWnd
{
public:
    std::vector<std::pair<DWORD, UINT>> m_stages; // stage, item state
    std::vector<DWORD_PTR> m_items;
    LRESULT m_prePaint = CDRF_DODEFAULT;
    DWORD_PTR m_skip = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        if (nm->hdr.code != NM_CUSTOMDRAW)
            return CFrameWnd::OnNotify(wParam, lParam, pResult);
        m_stages.emplace_back(nm->dwDrawStage, nm->uItemState);
        if (nm->dwDrawStage == CDDS_PREPAINT)
            *pResult = m_prePaint;
        else if (nm->dwDrawStage == CDDS_ITEMPREPAINT) {
            m_items.push_back(nm->dwItemSpec);
            *pResult = nm->dwItemSpec == m_skip ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
        } else {
            *pResult = 0;
        }
        return TRUE;
    }
};

/// A frame with the flat bar on top: A, B (checked), a separator and C (disabled).
class FlatToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UseTestClock(1000000);
        m_pFrame = new CustomDrawFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Flat", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CRect(0, 0, 300, 160)));
        // The left border and the flat look's shift make room for the gripper.
        ASSERT_TRUE(m_bar.CreateEx(m_pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                   CRect(6, 2, 2, 2), AFX_IDW_TOOLBAR + 1));
        ASSERT_TRUE(m_bar.LoadToolBar(IDR_FLATBAR));
        m_bar.SetButtonStyle(1, m_bar.GetButtonStyle(1) | TBBS_CHECKED);
        m_bar.SetButtonStyle(3, m_bar.GetButtonStyle(3) | TBBS_DISABLED);
        m_pFrame->RecalcLayout();
        Repaint();
    }
    void TearDown() override
    {
        m_pFrame->DestroyWindow();
        platform::PumpMessages();
        platform::UseRealClock();
    }
    void Repaint()
    {
        m_bar.Invalidate();
        m_bar.UpdateWindow();
        platform::PumpMessages();
    }
    CRect Item(int i)
    {
        CRect rc;
        m_bar.GetItemRect(i, &rc);
        return rc;
    }
    COLORREF At(int x, int y) { return platform::GetBackBufferPixel(m_bar.m_hWnd, x, y); }
    /// Moves the pointer over a point of the bar's client area.
    void Hover(int x, int y)
    {
        CPoint p(x, y);
        m_bar.ClientToScreen(&p);
        CRect window;
        m_bar.GetWindowRect(&window);
        platform::SendTestMouse(m_bar.m_hWnd, platform::TestMouse::Move, platform::TestButton::None,
                                p.x - window.left, p.y - window.top);
        platform::PumpMessages();
        m_bar.UpdateWindow();
    }

    CustomDrawFrame* m_pFrame = nullptr;
    CToolBarEx m_bar;
    const COLORREF m_face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF m_hilight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF m_shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF m_light = ::GetSysColor(COLOR_3DLIGHT) == ::GetSysColor(COLOR_BTNFACE)
                                 ? ::GetSysColor(COLOR_BTNHIGHLIGHT)
                                 : ::GetSysColor(COLOR_3DLIGHT);
};

TEST_F(FlatToolBarTest, ButtonsShowTheirStateFlat)
{
    const CRect a = Item(0), b = Item(1), sep = Item(2), c = Item(3);
    EXPECT_EQ(sep.Width(), 6); // a flat bar's separator
    // The gripper: two raised bars, 3 pixels wide each, 4 pixels in from the window's edge.
    CWindowDC dc(&m_bar);
    EXPECT_EQ(dc.GetPixel(4, 8), m_hilight);
    EXPECT_EQ(dc.GetPixel(6, 8), m_shadow);
    EXPECT_EQ(dc.GetPixel(7, 8), m_hilight);
    EXPECT_EQ(dc.GetPixel(9, 8), m_shadow);
    const std::string png = ::testing::TempDir() + "nodara-flat-toolbar.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pFrame->m_hWnd, png.c_str()));

    // A plain button shows no frame; its image (red) is centred.
    EXPECT_EQ(At(a.left, a.top), m_face);
    EXPECT_EQ(At(a.left + a.Width() / 2, a.top + a.Height() / 2), RGB(200, 0, 0));
    // Checked and not hot: sunken, an inner face frame, the light colour inside.
    EXPECT_EQ(At(b.left, b.top), m_shadow);
    EXPECT_EQ(At(b.right - 1, b.bottom - 1), m_hilight);
    EXPECT_EQ(At(b.left + 1, b.top + 1), m_face);
    EXPECT_EQ(At(b.left + 2, b.top + 2), m_light);
    EXPECT_EQ(At(b.left + b.Width() / 2 + 1, b.top + b.Height() / 2 + 1), RGB(0, 160, 0));
    // The separator: shadow and highlight in its middle.
    const int x = sep.left + sep.Width() / 2 - 1;
    EXPECT_EQ(At(x, sep.top + 5), m_shadow);
    EXPECT_EQ(At(x + 1, sep.top + 5), m_hilight);
    // Disabled: embossed, no blue left.
    bool blue = false, embossed = false;
    for (int yy = c.top; yy < c.bottom; ++yy)
        for (int xx = c.left; xx < c.right; ++xx) {
            blue = blue || At(xx, yy) == RGB(0, 0, 200);
            embossed = embossed || At(xx, yy) == m_shadow;
        }
    EXPECT_FALSE(blue);
    EXPECT_TRUE(embossed);

    // Under the pointer: A raised; B sunken on the face colour.
    Hover(a.left + 3, a.top + 3);
    EXPECT_EQ(m_bar.GetHotButton(), 0);
    EXPECT_EQ(At(a.left, a.top), m_hilight);
    EXPECT_EQ(At(a.right - 1, a.bottom - 1), m_shadow);
    Hover(b.left + 3, b.top + 3);
    EXPECT_EQ(At(a.left, a.top), m_face);
    EXPECT_EQ(At(b.left, b.top), m_shadow);
    EXPECT_EQ(At(b.left + 2, b.top + 2), m_face);
    // Disabled buttons and separators are never hot.
    Hover(c.left + 3, c.top + 3);
    EXPECT_EQ(m_bar.GetHotButton(), -1);
}

TEST_F(FlatToolBarTest, TheHotFrameLeavesWithThePointerWithinAQuarterSecond)
{
    const CRect a = Item(0);
    Hover(a.left + 3, a.top + 3);
    ASSERT_EQ(m_bar.GetHotButton(), 0);
    // Still over the bar: the frame stays.
    platform::AdvanceTestClock(300);
    platform::PumpMessages();
    EXPECT_EQ(m_bar.GetHotButton(), 0);
    // Away from the bar, no move reaches it; the timer notices.
    ::SetCursorPos(250, 140);
    platform::AdvanceTestClock(250);
    platform::PumpMessages();
    m_bar.UpdateWindow();
    EXPECT_EQ(m_bar.GetHotButton(), -1);
    EXPECT_EQ(At(a.left, a.top), m_face);
}

TEST_F(FlatToolBarTest, WideSeparatorsAreNotDrawnAndTheFlatLookCanBeSwitchedOff)
{
    TBBUTTON sep{};
    m_bar._GetButton(2, &sep);
    sep.iBitmap = 20; // room for a control
    m_bar._SetButton(2, &sep);
    Repaint();
    const CRect wide = Item(2);
    ASSERT_EQ(wide.Width(), 20);
    for (int x = wide.left; x < wide.right; ++x)
        EXPECT_EQ(At(x, wide.top + 5), m_face) << x;

    // The framework's painting, which draws every separator, and no gripper.
    CRect before;
    m_bar.GetClientRect(&before);
    m_bar.ClientToScreen(&before);
    m_bar.SetFlatLook(FALSE);
    EXPECT_FALSE(m_bar.IsFlatLook());
    Repaint();
    const CRect now = Item(2);
    bool etched = false;
    for (int x = now.left; x < now.right; ++x)
        etched = etched || At(x, now.top + 5) == m_shadow;
    EXPECT_TRUE(etched);
    CRect after;
    m_bar.GetClientRect(&after);
    m_bar.ClientToScreen(&after);
    EXPECT_EQ(after.left, before.left - 4);
}

TEST_F(FlatToolBarTest, TheOwnerDrawsWhatItAsksForAndSkipsWhatItWants)
{
    m_pFrame->m_prePaint = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    m_pFrame->m_skip = ID_FLAT_A;
    m_pFrame->m_stages.clear();
    Repaint();
    ASSERT_GE(m_pFrame->m_stages.size(), 5u);
    EXPECT_EQ(m_pFrame->m_stages.front().first, DWORD(CDDS_PREPAINT));
    EXPECT_EQ(m_pFrame->m_stages.back().first, DWORD(CDDS_POSTPAINT));
    const std::vector<DWORD_PTR> items = {ID_FLAT_A, ID_FLAT_B, ID_FLAT_C};
    EXPECT_EQ(m_pFrame->m_items, items);
    // B is checked, C disabled.
    std::vector<UINT> states;
    for (const auto& [stage, state] : m_pFrame->m_stages)
        if (stage == CDDS_ITEMPREPAINT)
            states.push_back(state);
    const std::vector<UINT> expected = {0, CDIS_CHECKED, CDIS_DISABLED};
    EXPECT_EQ(states, expected);
    // A was left to the owner: no image of ours.
    const CRect a = Item(0);
    EXPECT_NE(At(a.left + a.Width() / 2, a.top + a.Height() / 2), RGB(200, 0, 0));
}

TEST_F(FlatToolBarTest, LayoutLinesButtonsUpOrStacksThemAndADoubleClickLeavesTheBarDocked)
{
    const CSize horz = m_bar.CalcFixedLayout(FALSE, TRUE);
    // Three buttons of 23, a separator of 6, the borders and the gripper's 4.
    EXPECT_EQ(horz.cx, 3 * 23 + 6 + 6 + 2 + 4);
    EXPECT_EQ(horz.cy, 22 + 2 + 2);
    TBBUTTON buttons[4];
    for (int i = 0; i < 4; ++i)
        m_bar._GetButton(i, &buttons[i]);
    // Disabled C reads as the framework's disabled bit.
    EXPECT_TRUE(buttons[3].fsState & TBSTATE_ENABLED);
    EXPECT_FALSE(buttons[0].fsState & TBSTATE_ENABLED);
    m_bar.SizeToolBar(buttons, 4, 0, FALSE); // as narrow as it goes: one button per row
    const CSize stacked = m_bar.CalcSize(buttons, 4);
    EXPECT_EQ(stacked.cx, 23);
    EXPECT_EQ(stacked.cy, 3 * 22 + 6);

    // No docking frame that can dock: the double click changes nothing.
    m_bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_FALSE(m_bar.IsFloating());
}

} // namespace

namespace {

// The mouse as a person drags: each event to the window holding the capture, or else to hWnd.
void DragMouse(HWND hWnd, platform::TestMouse kind, CPoint ptScreen)
{
    HWND target = ::GetCapture() ? ::GetCapture() : hWnd;
    RECT window{};
    ::GetWindowRect(target, &window);
    platform::SendTestMouse(target, kind, platform::TestButton::Left, ptScreen.x - window.left,
                            ptScreen.y - window.top);
    platform::PumpMessages();
}

} // namespace

TEST_F(FlatToolBarTest, ItsGripperDragsTheBarToAnotherSide)
{
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_TOP);
    CRect bar;
    m_bar.GetWindowRect(&bar);
    CRect client;
    m_pFrame->GetClientRect(&client);
    m_pFrame->ClientToScreen(&client);
    // The gripper lies left of the first button, in the shifted border.
    const CPoint grip(bar.left + 3, bar.CenterPoint().y);
    const CPoint left(client.left + 2, client.CenterPoint().y + 20);
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Press, grip);
    ASSERT_NE(m_bar.m_pDockContext, nullptr);
    EXPECT_TRUE(m_bar.m_pDockContext->IsDragging());
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Move, grip + CSize(12, 12));
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Move, left);
    DragMouse(m_bar.m_hWnd, platform::TestMouse::Release, left);
    EXPECT_EQ(m_bar.GetParent(), m_pFrame->GetDlgItem(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(m_bar.IsHorz());
    CRect after;
    m_bar.GetWindowRect(&after);
    EXPECT_EQ(after.left, client.left);
    EXPECT_GT(after.Height(), after.Width());
}
