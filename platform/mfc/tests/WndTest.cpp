/*
 * Checks how CWnd objects and window handles are tied together: creation, attaching, subclassing,
 * message dispatch, reflection, exceptions and destruction. CProbeWnd writes what its handlers
 * receive into its members, while PlainWndProc serves windows that no CWnd created and logs to
 * g_plainLog. Both answer WM_PROBE, one with wParam + lParam and the other with 100, so the result
 * tells which procedure handled it. The WndTest fixture clears the plain log before each test and
 * afterwards pumps the queue and frees temporary CWnd objects.
 */
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_PROBE = WM_APP + 1;
// No message map has an entry for it, so it falls through to the window's previous or default
// procedure.
constexpr UINT WM_UNMAPPED = WM_APP + 2;
// The number is known only at run time, so it cannot be a constant. The message map keeps the
// address of this variable and reads it when a message arrives.
const UINT g_nRegistered = RegisterWindowMessage("Nodara.WndTest.Registered");

// The messages a plain window procedure saw, for windows that are not CWnd objects.
std::vector<UINT> g_plainLog;

LRESULT CALLBACK PlainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_plainLog.push_back(message);
    if (message == WM_PROBE)
        return 100;
    return DefWindowProc(hWnd, message, wParam, lParam);
}

const char* PlainClass()
{
    // A class name can be registered only once per process, so the static runs the registration on
    // the first call and keeps its outcome. If it failed, the null name makes window creation fail
    // too.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlainWndProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "NodaraWndTestPlain";
        return RegisterClass(&wc) != 0;
    }();
    return registered ? "NodaraWndTestPlain" : nullptr;
}

// With a parent it makes a visible child, otherwise a popup. For a child the menu argument of
// CreateWindowEx carries the control id, and for a popup the default 0 means no menu.
HWND CreatePlain(HWND hParent = nullptr, int nID = 0)
{
    const DWORD style = hParent ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    return CreateWindowEx(0, PlainClass(), "plain", style, 0, 0, 50, 20, hParent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)),
                          GetModuleHandle(nullptr), nullptr);
}

class CProbeWnd : public CWnd
{
public:
    std::vector<std::string> m_log;
    CString m_strCreateName;
    // Starts at a value that none of the WM_SIZE types has, so a missing message shows.
    UINT m_nSizeType = 99;
    CSize m_size;
    UINT m_nClickFlags = 0;
    CPoint m_click{-1, -1};
    MSG m_current{};
    bool m_bPreSubclassed = false;
    bool* m_pDeleted = nullptr; // set when the object deletes itself
    bool m_bSelfDelete = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        m_log.push_back("create");
        m_strCreateName = lpCreateStruct->lpszName;
        // A result of -1 here would abort the creation.
        return CWnd::OnCreate(lpCreateStruct);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_nSizeType = nType;
        m_size = CSize(cx, cy);
        CWnd::OnSize(nType, cx, cy);
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_log.push_back("lbuttondown");
        m_nClickFlags = nFlags;
        m_click = point;
    }
    afx_msg void OnDestroy()
    {
        m_log.push_back("destroy");
        CWnd::OnDestroy();
    }
    afx_msg void OnNcDestroy()
    {
        m_log.push_back("ncdestroy");
        // Must come last. The base detaches the handle and then calls PostNcDestroy, which may
        // delete this object, so no member may be touched afterwards. It also explains why
        // "postncdestroy" follows "ncdestroy" in the log.
        CWnd::OnNcDestroy();
    }
    afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam)
    {
        // Copied, because the current message is valid only while this handler runs.
        m_current = *GetCurrentMessage();
        return static_cast<LRESULT>(wParam + lParam);
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        m_log.push_back("registered");
        return static_cast<LRESULT>(wParam * 2);
    }
    // Runs both when a window is created and when an existing one is subclassed.
    void PreSubclassWindow() override { m_bPreSubclassed = true; }
    void PostNcDestroy() override
    {
        m_log.push_back("postncdestroy");
        // m_pDeleted must be set when m_bSelfDelete is. The flag is written before the delete
        // because the pointer is a member.
        if (m_bSelfDelete) {
            *m_pDeleted = true;
            delete this;
        }
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_MESSAGE(WM_PROBE, OnProbe)
ON_REGISTERED_MESSAGE(g_nRegistered, OnRegistered)
END_MESSAGE_MAP()

// A window that adds to its base's map: the derived entry wins, the rest are inherited.
class CDerivedProbeWnd : public CProbeWnd
{
public:
    int m_nDerivedSizes = 0;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        ++m_nDerivedSizes;
        // The derived entry replaces the base's, so m_size is recorded only because of this call.
        CProbeWnd::OnSize(nType, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbeWnd, CProbeWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

class WndTest : public ::testing::Test
{
protected:
    void SetUp() override { g_plainLog.clear(); }
    void TearDown() override
    {
        // Messages still queued are handled first, then the temporaries go, so no test finds a
        // CWnd left by an earlier one.
        platform::PumpMessages();
        CWnd::DeleteTempMap();
    }

    // Returns the result instead of asserting, because one test expects the creation to fail. The
    // popup has no border, so its client area is the full 200 by 100.
    static BOOL CreatePopup(CWnd& wnd, const char* name = "Probe")
    {
        return wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), name, WS_POPUP | WS_VISIBLE, 10, 20,
                            200, 100, nullptr, nullptr);
    }
};

TEST_F(WndTest, CreateRoutesWmCreateThroughTheMessageMap)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd, "Probe"));
    ASSERT_NE(wnd.m_hWnd, nullptr);
    ASSERT_FALSE(wnd.m_log.empty());
    EXPECT_EQ(wnd.m_log.front(), "create");
    EXPECT_EQ(wnd.m_strCreateName, "Probe");
    EXPECT_TRUE(wnd.m_bPreSubclassed);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    // The window runs the procedure shared by MFC windows, which finds the object from the handle.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC)),
              AfxGetAfxWndProc());
    wnd.DestroyWindow();
}

TEST_F(WndTest, HandlersReceiveCrackedArguments)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));

    // Sent by hand with made-up numbers; the window itself keeps its size.
    wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(120, 80));
    EXPECT_EQ(wnd.m_nSizeType, static_cast<UINT>(SIZE_MAXIMIZED));
    EXPECT_EQ(wnd.m_size, CSize(120, 80));

    // Coordinates left of or above the client area arrive negative.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT,
                    MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(7)));
    // -5 travels as the word 0xFFFB and must be sign-extended; read as unsigned it would be 65531.
    EXPECT_EQ(wnd.m_click, CPoint(-5, 7));
    EXPECT_EQ(wnd.m_nClickFlags, static_cast<UINT>(MK_LBUTTON | MK_SHIFT));

    EXPECT_EQ(wnd.SendMessage(WM_PROBE, 3, 4), 7);
    EXPECT_EQ(wnd.m_current.message, WM_PROBE);
    EXPECT_EQ(wnd.m_current.hwnd, wnd.m_hWnd);
    EXPECT_EQ(wnd.m_current.wParam, 3u);
    EXPECT_EQ(wnd.m_current.lParam, 4);
    EXPECT_EQ(wnd.SendMessage(g_nRegistered, 21), 42);
    wnd.DestroyWindow();
}

TEST_F(WndTest, ClickFromTheHostArrivesInClientCoordinates)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    platform::PumpMessages();
    ASSERT_TRUE(platform::SendTestClick(wnd.m_hWnd, platform::TestButton::Left, 30, 40));
    platform::PumpMessages();
    // The window stands at (10, 20), so a click passed on in screen coordinates would arrive as
    // (40, 60).
    EXPECT_EQ(wnd.m_click, CPoint(30, 40));
    EXPECT_TRUE(wnd.m_nClickFlags & MK_LBUTTON);
    wnd.DestroyWindow();
}

TEST_F(WndTest, DerivedMapOverridesAndInherits)
{
    CDerivedProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    // Creation may already have sent WM_SIZE, so the test counts from here and not from zero.
    const int nBefore = wnd.m_nDerivedSizes;
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(7, 9));
    EXPECT_EQ(wnd.m_nDerivedSizes, nBefore + 1);
    EXPECT_EQ(wnd.m_size, CSize(7, 9));
    // WM_PROBE has no entry in the derived map and is found in the base's: 1 + 1 gives 2.
    EXPECT_EQ(wnd.SendMessage(WM_PROBE, 1, 1), 2);
    wnd.DestroyWindow();
}

TEST_F(WndTest, UnmappedMessagesReachDefWindowProc)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd, "first"));
    // WM_SETTEXT and WM_GETTEXT are not in the map, so the text is kept by the default procedure.
    wnd.SetWindowText("second");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, "second");
    EXPECT_EQ(wnd.GetWindowTextLength(), 6);
    wnd.DestroyWindow();
}

TEST_F(WndTest, DestroyRunsDestroyThenNcDestroyThenPostNcDestroy)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    // Kept aside because m_hWnd is null once the window is gone.
    HWND hWnd = wnd.m_hWnd;
    wnd.m_log.clear();
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_log, (std::vector<std::string>{"destroy", "ncdestroy", "postncdestroy"}));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_FALSE(IsWindow(hWnd));
    // A second call has no handle to destroy and returns FALSE.
    EXPECT_FALSE(wnd.DestroyWindow());
}

TEST_F(WndTest, WindowDeletingItselfInPostNcDestroyIsNotTouchedAfterwards)
{
    bool bDeleted = false;
    // On the heap, since the object deletes itself in PostNcDestroy.
    auto* pWnd = new CProbeWnd;
    pWnd->m_bSelfDelete = true;
    pWnd->m_pDeleted = &bDeleted;
    ASSERT_TRUE(CreatePopup(*pWnd));
    // Read now, because pWnd dangles after the window is destroyed.
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd); // destroyed from outside: the object still hears of it
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// A sibling that destroys another window of the same parent as it goes, as a docking bar
// destroys its column's slider.
class CSiblingDestroyerWnd : public CWnd
{
public:
    CProbeWnd* m_pSibling = nullptr;
    bool m_bSiblingWasGoing = false;

protected:
    afx_msg void OnDestroy()
    {
        // Looked up before the call below, so it shows whether the sibling had already received
        // WM_DESTROY from the parent's destruction.
        m_bSiblingWasGoing =
            std::count(m_pSibling->m_log.begin(), m_pSibling->m_log.end(), std::string("destroy"))
            > 0;
        // A nested call on a window that is between its WM_DESTROY and its WM_NCDESTROY.
        m_pSibling->DestroyWindow();
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSiblingDestroyerWnd, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(WndTest, DestroyingAWindowWhoseDestructionIsUnderWayStillEndsInPostNcDestroy)
{
    CProbeWnd parent;
    ASSERT_TRUE(CreatePopup(parent));
    bool bDeleted = false;
    auto* pSibling = new CProbeWnd;
    pSibling->m_bSelfDelete = true;
    pSibling->m_pDeleted = &bDeleted;
    // A null class name selects the default MFC window class.
    ASSERT_TRUE(pSibling->Create(nullptr, "sibling", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10),
                                 &parent, 1));
    const HWND hSibling = pSibling->m_hWnd;
    CSiblingDestroyerWnd destroyer;
    destroyer.m_pSibling = pSibling;
    ASSERT_TRUE(destroyer.Create(nullptr, "destroyer", WS_CHILD | WS_VISIBLE, CRect(0, 10, 10, 20),
                                 &parent, 2));
    parent.DestroyWindow();
    // Confirms that the test reached the nested case; if the windows went in the other order, the
    // checks below would prove less.
    EXPECT_TRUE(destroyer.m_bSiblingWasGoing);
    // The sibling's object is still told of the end of its window, and deletes itself.
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(hSibling), nullptr);
    EXPECT_FALSE(IsWindow(hSibling));
}

TEST_F(WndTest, DestructorDestroysAnAttachedWindow)
{
    HWND hWnd = nullptr;
    {
        // The CWnd destructor runs after the CProbeWnd part is gone, so the last messages reach
        // the base's map and not the handlers of CProbeWnd.
        CProbeWnd wnd;
        ASSERT_TRUE(CreatePopup(wnd));
        hWnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(WndTest, FromHandleGivesTemporariesForForeignWindows)
{
    HWND hPlain = CreatePlain();
    ASSERT_NE(hPlain, nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hPlain), nullptr);

    // The temporary object is kept in a map, and asking again for the same handle gives the same
    // pointer until DeleteTempMap. Code must not hold such a pointer longer than that.
    CWnd* pTemp = CWnd::FromHandle(hPlain);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, hPlain);
    EXPECT_EQ(CWnd::FromHandle(hPlain), pTemp);
    EXPECT_EQ(pTemp->SendMessage(WM_PROBE), 100);

    // Freeing the temporaries leaves the window alone.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(hPlain));

    CWnd wnd;
    ASSERT_TRUE(wnd.Attach(hPlain));
    // Attach makes wnd the permanent object for the handle, and FromHandle prefers it to a
    // temporary one.
    EXPECT_EQ(CWnd::FromHandle(hPlain), &wnd);
    EXPECT_FALSE(CWnd().Attach(hPlain)); // one object per window
    // Gives the window back before wnd goes out of scope, since the destructor destroys a window
    // that is still attached.
    EXPECT_EQ(wnd.Detach(), hPlain);
    EXPECT_EQ(CWnd::FromHandlePermanent(hPlain), nullptr);
    DestroyWindow(hPlain);
}

TEST_F(WndTest, TemporaryOfADestroyedWindowIsReplaced)
{
    HWND hPlain = CreatePlain();
    CWnd* pTemp = CWnd::FromHandle(hPlain);
    ASSERT_NE(pTemp, nullptr);
    // Destroying through a temporary object also clears the handle it holds.
    EXPECT_TRUE(pTemp->DestroyWindow());
    EXPECT_EQ(pTemp->m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(hPlain));
}

TEST_F(WndTest, GetSafeHwndOfAnObjectWithoutAWindow)
{
    CWnd none;
    EXPECT_EQ(none.GetSafeHwnd(), nullptr);
    // Goes through the conversion operator, which must agree with GetSafeHwnd.
    EXPECT_EQ(static_cast<HWND>(none), nullptr);
    HWND hPlain = CreatePlain();
    CWnd attached;
    ASSERT_TRUE(attached.Attach(hPlain));
    EXPECT_EQ(attached.GetSafeHwnd(), hPlain);
    EXPECT_EQ(attached.Detach(), hPlain);
    EXPECT_EQ(attached.GetSafeHwnd(), nullptr);
    DestroyWindow(hPlain);
}

TEST_F(WndTest, SubclassedWindowSeesMapFirstAndItsOwnProcedureForTheRest)
{
    HWND hPlain = CreatePlain();
    ASSERT_NE(hPlain, nullptr);
    // Kept to show later that unsubclassing restores exactly this procedure.
    const LONG_PTR original = GetWindowLongPtr(hPlain, GWLP_WNDPROC);
    {
        CProbeWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hPlain));
        EXPECT_TRUE(wnd.m_bPreSubclassed);
        g_plainLog.clear();

        // 5 + 6 from OnProbe. The plain procedure would have returned 100 and logged the message.
        EXPECT_EQ(SendMessage(hPlain, WM_PROBE, 5, 6), 11); // the map took it
        EXPECT_TRUE(g_plainLog.empty());
        EXPECT_EQ(SendMessage(hPlain, WM_UNMAPPED, 0, 0), 0); // passed on
        EXPECT_EQ(g_plainLog, std::vector<UINT>{WM_UNMAPPED});

        // Has to happen before the end of this block, or the destructor would destroy the window.
        EXPECT_EQ(wnd.UnsubclassWindow(), hPlain);
        EXPECT_EQ(GetWindowLongPtr(hPlain, GWLP_WNDPROC), original);
        EXPECT_EQ(SendMessage(hPlain, WM_PROBE, 5, 6), 100);
    }
    EXPECT_TRUE(IsWindow(hPlain)); // unsubclassed: no longer the object's to destroy
    DestroyWindow(hPlain);
}

TEST_F(WndTest, SubclassedWindowGetsItsProcedureBackOnDestruction)
{
    HWND hPlain = CreatePlain();
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hPlain));
    g_plainLog.clear();
    // Destroyed through the handle and not the object, which must still learn of it and drop its
    // handle.
    DestroyWindow(hPlain);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // The original procedure still saw the end of its window.
    EXPECT_NE(std::find(g_plainLog.begin(), g_plainLog.end(), static_cast<UINT>(WM_NCDESTROY)),
              g_plainLog.end());
    EXPECT_EQ(wnd.m_log.back(), "postncdestroy");
}

TEST_F(WndTest, SubclassDlgItemFindsTheChildById)
{
    CProbeWnd parent;
    ASSERT_TRUE(CreatePopup(parent));
    HWND hChild = CreatePlain(parent.m_hWnd, 42);
    ASSERT_NE(hChild, nullptr);
    EXPECT_EQ(parent.GetDlgItem(42)->GetSafeHwnd(), hChild);
    EXPECT_EQ(parent.GetDlgItem(43), nullptr);

    CProbeWnd child;
    // A failed lookup leaves the object without a window, so it can still be used for id 42 on the
    // next line.
    EXPECT_FALSE(child.SubclassDlgItem(43, &parent));
    ASSERT_TRUE(child.SubclassDlgItem(42, &parent));
    EXPECT_EQ(child.m_hWnd, hChild);
    EXPECT_EQ(child.GetDlgCtrlID(), 42);
    // The parent has a permanent object, so the same pointer comes back and not a temporary.
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(child.GetTopLevelParent(), &parent);
    parent.DestroyWindow(); // takes the child along
    EXPECT_EQ(child.m_hWnd, nullptr);
}

// A control that handles its own notifications by reflection.
class CReflectingCtrl : public CWnd
{
public:
    int m_nClicks = 0;
    int m_nChanges = 0;
    int m_nNotifies = 0;
    // Returned by OnChange: TRUE ends the handling at the control, FALSE lets the notification go
    // on to the parent.
    BOOL m_bChangeTaken = TRUE;
    HBRUSH m_hbr = nullptr;

protected:
    afx_msg void OnClicked() { ++m_nClicks; }
    afx_msg BOOL OnChange()
    {
        ++m_nChanges;
        return m_bChangeTaken;
    }
    // What is stored through pResult becomes the result of the WM_NOTIFY that the parent received.
    afx_msg void OnCustom(NMHDR*, LRESULT* pResult)
    {
        ++m_nNotifies;
        *pResult = 77;
    }
    // The brush returned here is used as the answer to the color message.
    afx_msg HBRUSH CtlColor(CDC*, UINT) { return m_hbr; }
    DECLARE_MESSAGE_MAP()
};

constexpr UINT kNotifyCustom = 0x1234;

BEGIN_MESSAGE_MAP(CReflectingCtrl, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
ON_NOTIFY_REFLECT(kNotifyCustom, OnCustom)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CNotifiedParent : public CWnd
{
public:
    int m_nParentClicks = 0;
    int m_nParentChanges = 0;

protected:
    afx_msg void OnClicked() { ++m_nParentClicks; }
    afx_msg void OnChange() { ++m_nParentChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifiedParent, CWnd)
ON_BN_CLICKED(7, OnClicked)
ON_EN_CHANGE(7, OnChange)
END_MESSAGE_MAP()

TEST_F(WndTest, ControlsHandleReflectedNotificationsBeforeTheirParent)
{
    CNotifiedParent parent;
    ASSERT_TRUE(CreatePopup(parent));
    CReflectingCtrl ctrl;
    // Reflection needs a permanent CWnd for the control's handle, and subclassing the plain window
    // provides it.
    ASSERT_TRUE(ctrl.SubclassWindow(CreatePlain(parent.m_hWnd, 7)));

    // Sent to the parent as a control would do it: id in the low word, code in the high word, the
    // control's handle in lParam.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED),
                       reinterpret_cast<LPARAM>(ctrl.m_hWnd));
    EXPECT_EQ(ctrl.m_nClicks, 1);
    EXPECT_EQ(parent.m_nParentClicks, 0);

    // An _EX reflection handler that returns FALSE lets the parent handle it too.
    ctrl.m_bChangeTaken = FALSE;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), reinterpret_cast<LPARAM>(ctrl.m_hWnd));
    EXPECT_EQ(ctrl.m_nChanges, 1);
    EXPECT_EQ(parent.m_nParentChanges, 1);
    ctrl.m_bChangeTaken = TRUE;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), reinterpret_cast<LPARAM>(ctrl.m_hWnd));
    // Stays at 1 from the previous round, because this time the control kept the change for
    // itself.
    EXPECT_EQ(parent.m_nParentChanges, 1);

    NMHDR nmhdr{ctrl.m_hWnd, 7, kNotifyCustom};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&nmhdr)), 77);
    EXPECT_EQ(ctrl.m_nNotifies, 1);

    // A system brush, which is not to be deleted by the caller.
    ctrl.m_hbr = GetSysColorBrush(COLOR_WINDOW);
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(ctrl.m_hWnd)),
              reinterpret_cast<LRESULT>(ctrl.m_hbr));
    parent.DestroyWindow();
}

TEST_F(WndTest, NotificationsWithoutAnObjectGoToTheParentsMap)
{
    CNotifiedParent parent;
    ASSERT_TRUE(CreatePopup(parent));
    // A bare handle without a permanent object. Nothing can be reflected to it, so the parent's
    // entry for id 7 runs.
    HWND hChild = CreatePlain(parent.m_hWnd, 7);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(hChild));
    EXPECT_EQ(parent.m_nParentClicks, 1);
    parent.DestroyWindow();
}

// Handlers that fail by throwing, as MFC code does.
class CThrowingWnd : public CWnd
{
public:
    bool m_bFailCreate = false;
    int m_nPostNcDestroy = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        // Thrown while CreateEx is still waiting for the result of WM_CREATE.
        if (m_bFailCreate)
            AfxThrowUserException();
        return CWnd::OnCreate(lpCreateStruct);
    }
    // Not a CException, so together with OnCreate both MFC and standard exceptions are covered.
    afx_msg LRESULT OnProbe(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    void PostNcDestroy() override { ++m_nPostNcDestroy; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

TEST_F(WndTest, ExceptionsStopAtTheWindowProcedure)
{
    CThrowingWnd failing;
    failing.m_bFailCreate = true;
    EXPECT_FALSE(CreatePopup(failing));
    EXPECT_EQ(failing.m_hWnd, nullptr);
    // Even a failed creation ends in PostNcDestroy, exactly once. Classes that delete themselves
    // there rely on it, and a caller must not delete such an object again.
    EXPECT_EQ(failing.m_nPostNcDestroy, 1);

    CThrowingWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    // The exception does not reach SendMessage's caller, which gets 0 instead.
    EXPECT_EQ(wnd.SendMessage(WM_PROBE, 1, 2), 0);
    EXPECT_TRUE(IsWindow(wnd.m_hWnd)); // still usable afterwards
    wnd.DestroyWindow();
}

TEST_F(WndTest, WrappersReachTheWindow)
{
    CProbeWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    wnd.MoveWindow(CRect(5, 6, 105, 56));
    CRect rcWindow;
    wnd.GetWindowRect(&rcWindow);
    // Left, top, right and bottom, so the window is 100 wide and 50 high.
    EXPECT_EQ(rcWindow, CRect(5, 6, 105, 56));
    CRect rcClient;
    wnd.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient, CRect(0, 0, 100, 50)); // a popup without border: all client

    CPoint pt(1, 2);
    wnd.ClientToScreen(&pt);
    // The client origin is at (5, 6), so (1, 2) becomes (6, 8).
    EXPECT_EQ(pt, CPoint(6, 8));
    wnd.ScreenToClient(&pt);
    EXPECT_EQ(pt, CPoint(1, 2));

    EXPECT_TRUE(wnd.ModifyStyle(0, WS_DISABLED));
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_DISABLED)); // no change
    EXPECT_TRUE(wnd.GetStyle() & WS_DISABLED);
    // Cleared again so that the remaining checks run on an enabled window.
    wnd.ModifyStyle(WS_DISABLED, 0);

    // The handle is just a value to the property list; 0x55 is stored and returned without being
    // used as an object.
    EXPECT_TRUE(wnd.SetProp("Nodara.Key", reinterpret_cast<HANDLE>(0x55)));
    EXPECT_EQ(wnd.GetProp("Nodara.Key"), reinterpret_cast<HANDLE>(0x55));
    // Removing returns the stored value, so its owner can still free what it stands for.
    EXPECT_EQ(wnd.RemoveProp("Nodara.Key"), reinterpret_cast<HANDLE>(0x55));

    wnd.ShowWindow(SW_HIDE);
    EXPECT_FALSE(wnd.IsWindowVisible());
    wnd.ShowWindow(SW_SHOW);
    EXPECT_TRUE(wnd.IsWindowVisible());
    wnd.DestroyWindow();
}

} // namespace
