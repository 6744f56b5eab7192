/*
 * Checks the wrappers of the tab, tooltip, progress, spin, slider, date, calendar and extended
 * combo box controls, and the emptying of the temporary handle maps. The fixture supplies a
 * visible parent and a test clock, and each test creates its controls as locals. Values set are
 * read back through the wrappers, while behaviour that hangs on input or time is reached by
 * sending events, moving the clock and pumping messages. Notifications are caught either by the
 * control itself through reflection or by the parent's message map. The handle map test needs no
 * fixture: it calls the application's OnIdle directly.
 */
#include <afxcmn.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

// A tab control that handles its own selection change and draws its own tabs, as the modules'
// tab controls do.
class CReflectingTabs : public CTabCtrl
{
public:
    std::vector<int> m_changed;
    std::vector<UINT> m_drawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { m_drawn.push_back(lpDIS->itemID); }

protected:
    void OnSelChange(NMHDR*, LRESULT* pResult)
    {
        // TCN_SELCHANGE arrives after the selection has moved, so GetCurSel already gives the new
        // tab.
        m_changed.push_back(GetCurSel());
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Reflection hands the notification sent to the parent back to the control, so a plain CWnd serves
// as parent.
BEGIN_MESSAGE_MAP(CReflectingTabs, CTabCtrl)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

class CmnSmallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UseTestClock(1000000);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The tests' controls are locals and already gone here. The pump then works off leftover
        // messages before the clock is switched back.
        m_parent.DestroyWindow();
        platform::PumpMessages();
        platform::UseRealClock();
    }
    CWnd m_parent;
};

TEST_F(CmnSmallTest, TabCtrlWrappersAndReflectedNotifications)
{
    CReflectingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH,
                            CRect(10, 10, 310, 210), &m_parent, 5));
    EXPECT_EQ(tabs.InsertItem(0, "One"), 0);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Two", 0, 42), 1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    // SetItemSize returns the size it replaces: nothing at first, then the 80 by 22 set one line
    // earlier. With TCS_FIXEDWIDTH the last width, 70, is what the tab rectangle shows.
    EXPECT_EQ(tabs.SetItemSize(CSize(80, 22)), CSize(0, 0));
    EXPECT_EQ(tabs.SetItemSize(CSize(70, 20)), CSize(80, 22));
    CRect rc;
    ASSERT_TRUE(tabs.GetItemRect(1, &rc));
    EXPECT_EQ(rc.Width(), 70);
    TCITEM item{};
    // The mask picks the fields GetItem fills; here that is just the 42 given at insertion.
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(item.lParam, 42);
    TCHITTESTINFO hit{};
    hit.pt = rc.CenterPoint();
    EXPECT_EQ(tabs.HitTest(&hit), 1);

    // The first tab inserted is the current one, so clicking the centre of tab 1 is a true change
    // and gives a single notification.
    platform::SendTestClick(tabs.GetSafeHwnd(), platform::TestButton::Left, hit.pt.x, hit.pt.y);
    platform::PumpMessages();
    EXPECT_EQ(tabs.m_changed, (std::vector<int>{1}));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(tabs.GetCurFocus(), 1);
    EXPECT_FALSE(tabs.m_drawn.empty()); // owner drawing reflected to the control
    EXPECT_EQ(tabs.GetRowCount(), 1);

    // FALSE turns a window rectangle into the display area below the tabs, whose top may not cut
    // into the tab row.
    CRect display(0, 0, 300, 200);
    tabs.AdjustRect(FALSE, &display);
    EXPECT_GE(display.top, rc.bottom);
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetCurSel(), -1);
}

} // namespace

namespace {

TEST_F(CmnSmallTest, ToolTipCtrlShowsToolsOfAWindowAndOfItsRectangles)
{
    CWnd button;
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30,
                                m_parent.GetSafeHwnd(), nullptr));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&m_parent, TTS_ALWAYSTIP));
    ASSERT_TRUE(tips.AddTool(&button, "The button"));
    CRect area(100, 100, 200, 150);
    // A rectangle tool is known by its owner window together with an id, here 5, and later calls
    // must pass both. The button's tool is found by its window alone.
    ASSERT_TRUE(tips.AddTool(&m_parent, "The area", &area, 5));
    EXPECT_EQ(tips.GetToolCount(), 2);
    // The call returns the former width; -1 means that no limit was set.
    EXPECT_EQ(tips.SetMaxTipWidth(300), -1);
    EXPECT_EQ(tips.GetMaxTipWidth(), 300);
    tips.SetDelayTime(TTDT_INITIAL, 250);
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 250);

    TOOLINFO ti{};
    ASSERT_TRUE(tips.GetToolInfo(ti, &button));
    // For a whole window, AddTool passes the window itself as the id and lets the tooltip subclass
    // it. The tooltip therefore sees the mouse without any RelayEvent call here.
    EXPECT_TRUE(ti.uFlags & TTF_IDISHWND);
    EXPECT_TRUE(ti.uFlags & TTF_SUBCLASS);
    tips.UpdateTipText("Renamed", &m_parent, 5);
    CString text;
    tips.GetText(text, &m_parent, 5);
    EXPECT_EQ(std::string(text), "Renamed");

    // Hovering the button, in the parent's window coordinates.
    CRect wr, br;
    // Both rectangles are in screen coordinates, so subtracting the corners gives the button's
    // offset within the parent, and 5 more pixels land inside it.
    m_parent.GetWindowRect(&wr);
    button.GetWindowRect(&br);
    platform::SendTestMouse(m_parent.GetSafeHwnd(), platform::TestMouse::Move,
                            platform::TestButton::None, br.left - wr.left + 5, br.top - wr.top + 5);
    platform::PumpMessages();
    // The first pump delivers the move and starts the initial delay. The clock then advances by
    // exactly the 250 set above, and the second pump lets the tip appear.
    platform::AdvanceTestClock(250);
    platform::PumpMessages();
    EXPECT_TRUE(tips.IsWindowVisible());
    // Pop hides the tip but keeps its tools; the count drops from 2 to 1 through DelTool.
    tips.Pop();
    EXPECT_FALSE(tips.IsWindowVisible());
    tips.DelTool(&button);
    EXPECT_EQ(tips.GetToolCount(), 1);
}

} // namespace

namespace {

// A dialog-like parent that counts the spin's and the slider's notifications through its map.
class CScrollParent : public CWnd
{
public:
    std::vector<int> m_deltas;
    std::vector<UINT> m_sliderCodes;

protected:
    // Runs before the spin's position changes. iDelta is the proposed step, and a result of 0 lets
    // it go ahead, where a nonzero one would block it.
    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_deltas.push_back(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
        *pResult = 0;
    }
    // A trackbar reports through WM_HSCROLL, so the code received here is one of the TB_ values.
    void OnHScroll(UINT nSBCode, UINT, CScrollBar*) { m_sliderCodes.push_back(nSBCode); }
    DECLARE_MESSAGE_MAP()
};

// The 21 has to match the control id the spin is created with, or OnDeltaPos is not called.
BEGIN_MESSAGE_MAP(CScrollParent, CWnd)
ON_NOTIFY(UDN_DELTAPOS, 21, OnDeltaPos)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

TEST_F(CmnSmallTest, ProgressSpinAndSliderWrappers)
{
    CScrollParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "scroll parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                300, nullptr, nullptr));
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 20));
    progress.SetRange32(0, 1000);
    // Both start at values the range does not give, so the checks prove that GetRange wrote them.
    int lo = 1, hi = 0;
    progress.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1000);
    // SetPos and OffsetPos return the position before the call: 0, then 400. The bar ends at 400 +
    // 100 = 500.
    EXPECT_EQ(progress.SetPos(400), 0);
    EXPECT_EQ(progress.OffsetPos(100), 400);
    EXPECT_EQ(progress.GetPos(), 500);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 50, 90, 72), &parent, 22));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT writes the position into the buddy's text, and UDS_ALIGNRIGHT places the
    // spin at the buddy's right edge once SetBuddy is called.
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 22),
                            &parent, 21));
    spin.SetBuddy(&edit);
    EXPECT_EQ(spin.GetBuddy()->GetSafeHwnd(), edit.GetSafeHwnd());
    spin.SetRange(0, 10);
    int low = 0, high = 0;
    spin.GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);
    spin.SetPos(4);
    CRect sr;
    spin.GetClientRect(&sr);
    // Two pixels from the top is the up arrow, so the position goes from 4 to 5 with a delta of 1
    // and the edit shows the new number.
    platform::SendTestClick(spin.GetSafeHwnd(), platform::TestButton::Left, sr.Width() / 2, 2);
    platform::PumpMessages();
    EXPECT_EQ(parent.m_deltas, (std::vector<int>{1}));
    EXPECT_EQ(spin.GetPos32(), 5);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::string(text), "5");

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS, CRect(10, 100, 227, 130), &parent, 23));
    slider.SetRange(0, 20, TRUE);
    slider.SetTicFreq(5);
    // A mark each 5 units over 0 to 20 gives 5, 10 and 15, and the two ends bring the count to 5.
    EXPECT_EQ(slider.GetNumTics(), 5u);
    slider.SetPos(10);
    EXPECT_EQ(slider.GetPos(), 10);
    slider.SetFocus();
    platform::SendTestKeyStroke(slider.GetSafeHwnd(), VK_RIGHT);
    platform::PumpMessages();
    EXPECT_EQ(slider.GetPos(), 11);
    // The key press sends TB_LINEDOWN and its release TB_ENDTRACK.
    EXPECT_EQ(parent.m_sliderCodes, (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK}));
    // Takes the child windows with it while their wrapper objects are still in scope.
    parent.DestroyWindow();
}

} // namespace

namespace {

TEST_F(CmnSmallTest, DateTimeCtrlTakesOleDatesRangesAndNoDate)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_SHOWNONE, CRect(10, 10, 210, 34), &m_parent, 31));
    ASSERT_TRUE(picker.SetFormat("yyyy-MM-dd"));
    const COleDateTime low(2024, 3, 1, 0, 0, 0), high(2024, 3, 31, 0, 0, 0);
    ASSERT_TRUE(picker.SetRange(&low, &high));
    // A date past the upper limit is accepted but moved to the limit, so the call succeeds.
    ASSERT_TRUE(picker.SetTime(COleDateTime(2024, 4, 15, 0, 0, 0)));
    COleDateTime got;
    ASSERT_TRUE(picker.GetTime(got));
    EXPECT_EQ(got.GetMonth(), 3); // held to the range
    EXPECT_EQ(got.GetDay(), 31);
    CString text;
    picker.GetWindowText(text);
    EXPECT_EQ(std::string(text), "2024-03-31");
    COleDateTime from, to;
    EXPECT_EQ(picker.GetRange(&from, &to), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(from.GetDay(), 1);

    // DTS_SHOWNONE allows an empty picker, and a null pointer selects it; the cast picks the
    // SYSTEMTIME overload. The empty state reads back as a null status in one form and as GDT_NONE
    // in the other.
    ASSERT_TRUE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    ASSERT_TRUE(picker.GetTime(got));
    EXPECT_EQ(got.GetStatus(), COleDateTime::null);
    SYSTEMTIME st{};
    EXPECT_EQ(picker.GetTime(&st), static_cast<DWORD>(GDT_NONE));
    // Unlike null, which means no date, an invalid date is refused.
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(picker.SetTime(bad));
}

} // namespace

namespace {

TEST_F(CmnSmallTest, MonthCalCtrlSelectionAndRange)
{
    CMonthCalCtrl cal;
    // The window is just 10 by 10 pixels, so the width checked below must come from the calendar's
    // own layout.
    ASSERT_TRUE(cal.Create(WS_VISIBLE, CRect(10, 10, 20, 20), &m_parent, 41));
    CRect need;
    ASSERT_TRUE(cal.GetMinReqRect(&need));
    EXPECT_GT(need.Width(), 100);
    const COleDateTime low(2024, 5, 1, 0, 0, 0), high(2024, 5, 31, 0, 0, 0);
    ASSERT_TRUE(cal.SetRange(&low, &high));
    ASSERT_TRUE(cal.SetCurSel(COleDateTime(2024, 5, 20, 0, 0, 0)));
    // The calendar rejects a date outside its range instead of moving it to the limit as the date
    // picker does, and the 20th stays selected.
    EXPECT_FALSE(cal.SetCurSel(COleDateTime(2024, 6, 2, 0, 0, 0)));
    COleDateTime sel;
    ASSERT_TRUE(cal.GetCurSel(sel));
    EXPECT_EQ(sel.GetDay(), 20);
    COleDateTime from, to;
    EXPECT_EQ(cal.GetRange(&from, &to), static_cast<DWORD>(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(to.GetDay(), 31);
}

// A temporary wrapper still in its map is found again as it was left; one made anew after the
// map was emptied holds its handle.
TEST(TempMaps, AreEmptiedWhenTheThreadGoesIdle)
{
    CWinApp app("TempMapTest");
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC screen = ::GetDC(nullptr);
    // Clearing the handle marks each temporary wrapper. Once idle processing has emptied the maps,
    // the lookups below must give wrappers that hold the handles again.
    CImageList::FromHandle(images)->m_hImageList = nullptr;
    CGdiObject::FromHandle(brush)->m_hObject = nullptr;
    CDC::FromHandle(screen)->m_hDC = nullptr;

    app.OnIdle(0);
    EXPECT_EQ(CImageList::FromHandle(images)->m_hImageList, images);
    EXPECT_EQ(CGdiObject::FromHandle(brush)->m_hObject, brush);
    EXPECT_EQ(CDC::FromHandle(screen)->m_hDC, screen);

    // The lookups above refilled the maps with wrappers that still hold their handles, so this
    // pass shows that dropping such a wrapper does not delete the object behind it.
    app.OnIdle(0); // the handles are left alone
    EXPECT_EQ(ImageList_GetImageCount(images), 0);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    ImageList_Destroy(images);
    DeleteObject(brush);
    ::ReleaseDC(nullptr, screen);
}

} // namespace

namespace {

TEST_F(CmnSmallTest, ComboBoxExWrappersReachTheControlAndItsParts)
{
    CComboBoxEx box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 170, 130), &m_parent, 6));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
    EXPECT_EQ(box.SetImageList(&images), nullptr);
    EXPECT_EQ(box.GetImageList()->GetSafeHandle(), images.GetSafeHandle());

    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_LPARAM;
    // An index of -1 appends, so using the structure twice yields entries 0 and 1. Both carry
    // lParam 5.
    item.iItem = -1;
    item.pszText = const_cast<LPSTR>("first");
    item.lParam = 5;
    EXPECT_EQ(box.InsertItem(&item), 0);
    item.pszText = const_cast<LPSTR>("second");
    EXPECT_EQ(box.InsertItem(&item), 1);
    EXPECT_EQ(box.GetCount(), 2); // the combo box's own calls still work
    EXPECT_EQ(box.SetCurSel(1), 1);

    char text[16] = "";
    COMBOBOXEXITEM got{};
    got.mask = CBEIF_TEXT | CBEIF_LPARAM;
    got.iItem = 1;
    got.pszText = text;
    // Tells the control how much it may write into the caller's buffer.
    got.cchTextMax = sizeof text;
    ASSERT_TRUE(box.GetItem(&got));
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(got.lParam, 5);

    CComboBox* combo = box.GetComboBoxCtrl();
    ASSERT_NE(combo, nullptr);
    // The combo box is a child window of the control, and asking for it again must return the same
    // wrapper.
    EXPECT_EQ(combo->GetParent()->GetSafeHwnd(), box.GetSafeHwnd());
    EXPECT_EQ(box.GetComboBoxCtrl(), combo);
    CEdit* edit = box.GetEditCtrl();
    ASSERT_NE(edit, nullptr);
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(shown, "second");

    // The wrapped inner combo box must not take the drawing of its items from the control.
    box.SetCurSel(0);
    // The list has to be open and painted before its pixels can be read.
    combo->ShowDropDown(TRUE);
    platform::PumpMessages();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(combo->GetComboBoxInfo(&info));
    // Rows are h pixels high, so h / 2 is the middle of row 0 and h + h / 2 that of row 1; with h
    // at 16 these are 8 and 24.
    const int h = combo->GetItemHeight(0);
    // Texts stand after the room kept for an image: 2 + 16 + 4 pixels in.
    EXPECT_EQ(platform::GetBackBufferPixel(info.hwndList, 23, h / 2),
              GetSysColor(COLOR_HIGHLIGHT)); // the selected item, drawn by the control
    EXPECT_EQ(platform::GetBackBufferPixel(info.hwndList, 23, h + h / 2),
              GetSysColor(COLOR_WINDOW));
    combo->ShowDropDown(FALSE);

    // A mask of 0 applies the whole style value, and the return value is the former style.
    EXPECT_EQ(box.SetExtendedStyle(0, CBES_EX_CASESENSITIVE), 0u);
    EXPECT_EQ(box.GetExtendedStyle(), DWORD{CBES_EX_CASESENSITIVE});
    EXPECT_FALSE(box.HasEditChanged());
    // DeleteItem returns how many entries are left: 2 - 1 = 1.
    EXPECT_EQ(box.DeleteItem(0), 1);
    box.DestroyWindow();
}

} // namespace
