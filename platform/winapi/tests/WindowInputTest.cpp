// Input as Windows messages: mouse routing, double clicks, capture, keys with their flags,
// characters, key state, focus, wheel, context menus and mouse tracking.

#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <platform/WidgetWindow.h>

using namespace wintest;
using platform::TestButton;
using platform::TestMouse;

namespace {

// Drives a small window tree with synthetic input and checks which window messages come out, in
// what order and with which parameters. The fixture builds one popup with two children side by
// side, and the tests aim at them with coordinates of the popup. Input from the test helpers or
// from Qt events sent to the host widget is queued, PumpMessages delivers it, and the windows
// record what they receive in the shared Log(). A test therefore clears the log, injects input,
// pumps, and then reads the records. Time comes from a test clock and held keys from a key table,
// both of which the tests set themselves.
class WindowInputTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A popup has no frame: window and client coordinates are the same.
        m_top = Top(100, 50, 300, 200, WS_POPUP | WS_VISIBLE);
        // With these positions a point (x, y) of the popup is (100 + x, 50 + y) on the screen, (x
        // - 10, y - 10) in m_a and (x - 150, y - 10) in m_b. The point (30, 25) used by many tests
        // is thus (130, 75) on the screen and (20, 15) in m_a. The children cover y 10 to 89,
        // which leaves the lower half of the popup free.
        m_a = Child(m_top, 1, 10, 10, 100, 80);
        m_b = Child(m_top, 2, 150, 10, 100, 80);
        platform::PumpMessages();
        // Creating and showing the windows leaves messages of its own, so the log is emptied only
        // after the pump. Each test then starts with records of its own input.
        Log().clear();
    }

    // Collects the mouse messages of one window in the order of their arrival. WM_MOUSELEAVE lies
    // outside the WM_MOUSEFIRST to WM_MOUSELAST range and needs its own test. The result points
    // into Log(), so it must be read before the log is cleared or more messages are recorded.
    std::vector<const Record*> Mouse(HWND h)
    {
        std::vector<const Record*> out;
        for (const Record& r : Log())
            if (r.hwnd == h
                && ((r.msg >= WM_MOUSEFIRST && r.msg <= WM_MOUSELAST) || r.msg == WM_MOUSELEAVE))
                out.push_back(&r);
        return out;
    }

    HWND m_top = nullptr;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

TEST_F(WindowInputTest, ClickBecomesMessagesOfTheWindowUnderThePointer)
{
    // The click is aimed at the popup's coordinates, yet the hit test has to pick the child under
    // that point.
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    auto msgs = Mouse(m_a);
    // Three messages for one click: the helper moves the pointer first, then presses and releases.
    // The check is fatal because the lines below index into the vector.
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0]->msg, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(msgs[1]->msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(msgs[1]->wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(msgs[1]->lParam, MAKELPARAM(20, 15)); // client coordinates of the child
    EXPECT_EQ(msgs[2]->msg, static_cast<UINT>(WM_LBUTTONUP));
    // The button flags give the state after the event, so a release of the only button carries
    // none.
    EXPECT_EQ(msgs[2]->wParam, 0u);
    // The hit test and the cursor come first, sent.
    EXPECT_EQ(Messages(m_a, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN}).front(),
              static_cast<UINT>(WM_NCHITTEST));
    EXPECT_TRUE(Find(m_top, WM_SETCURSOR)); // the parent is asked about the cursor too
    EXPECT_TRUE(Mouse(m_top).empty());
    EXPECT_TRUE(Mouse(m_b).empty());
    POINT pt;
    GetCursorPos(&pt);
    // Screen position of the click: 100 + 30 and 50 + 25.
    EXPECT_EQ(pt.x, 130);
    EXPECT_EQ(pt.y, 75);
    // GetMessagePos packs the screen position of the last message taken into one DWORD, x in the
    // low word.
    EXPECT_EQ(GET_X_LPARAM(static_cast<LPARAM>(GetMessagePos())), 130);
}

TEST_F(WindowInputTest, DoubleClicksFollowWindowsRule)
{
    struct Case
    {
        const char* name;
        DWORD delay;
        int dx;
        bool dblClass;
        UINT second;
    };
    // The rows come in pairs around each limit. A gap of 500 ms still pairs and 501 does not; a
    // shift of 2 pixels still pairs and 3 does not. The last row meets both limits, but its class
    // lacks the style, so the second press stays a plain one.
    const Case cases[] = {
        {"quick", 200, 0, true, WM_LBUTTONDBLCLK},
        {"at the time limit", 500, 0, true, WM_LBUTTONDBLCLK},
        {"too slow", 501, 0, true, WM_LBUTTONDOWN},
        {"within the rectangle", 100, 2, true, WM_LBUTTONDBLCLK},
        {"outside the rectangle", 100, 3, true, WM_LBUTTONDOWN},
        {"class without CS_DBLCLKS", 100, 0, false, WM_LBUTTONDOWN},
    };
    // Height inside the temporary child, which starts at y 100 of the popup; the clicks land at
    // 120, below m_a and m_b.
    int y = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, since the class decides whether double clicks are reported
        // and a window keeps the class it was created with.
        HWND w = Child(m_top, 9, 0, 100, 300, 100, WS_CHILD | WS_VISIBLE, 0,
                       c.dblClass ? "NdRecord" : "NdRecordNoDbl");
        platform::AdvanceTestClock(10000); // forget earlier clicks
        Log().clear();
        platform::SendTestClick(m_top, TestButton::Left, 50, 100 + y);
        platform::AdvanceTestClock(c.delay);
        platform::SendTestClick(m_top, TestButton::Left, 50 + c.dx, 100 + y);
        platform::PumpMessages();
        // The double click replaces the second WM_LBUTTONDOWN and does not follow it, so both
        // outcomes have exactly two entries.
        EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
                  (std::vector<UINT>{WM_LBUTTONDOWN, c.second}));
        DestroyWindow(w);
    }
    // A third quick click starts a new pair.
    HWND w = Child(m_top, 9, 0, 100, 300, 100);
    platform::AdvanceTestClock(10000);
    Log().clear();
    // The presses are 50 ms apart, well within the limit. The second completes a pair and uses it
    // up, so the third has no partner and is a plain press again, although it is just as close to
    // the second.
    for (int i = 0; i < 3; ++i) {
        platform::SendTestClick(m_top, TestButton::Left, 50, 150);
        platform::AdvanceTestClock(50);
    }
    platform::PumpMessages();
    EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(WindowInputTest, QtsDoubleClickEventIsTheSecondPress)
{
    // What a widget gets from Qt for a double click: press, release, double click, release.
    struct Case
    {
        const char* cls;
        UINT second;
    };
    const Case cases[] = {{"NdRecord", WM_LBUTTONDBLCLK}, {"NdRecordNoDbl", WM_LBUTTONDOWN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        HWND w = Child(m_top, 9, 0, 100, 300, 100, WS_CHILD | WS_VISIBLE, 0, c.cls);
        platform::PumpMessages();
        platform::AdvanceTestClock(10000); // forget earlier clicks
        Log().clear();
        // The events go straight to the widget behind the window, past the test helpers, so this
        // covers the path from a Qt event to a message.
        QWidget* host = platform::GetHostWidget(w);
        ASSERT_TRUE(host);
        // Both points name the same spot: the popup at (100, 50) plus the child at (0, 100) plus
        // (20, 15) gives (120, 165).
        const QPointF local(20, 15), global(120, 165);
        // Qt sends its double click event in place of the second press, so there are four events
        // and not five.
        const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
        for (QEvent::Type type : types) {
            const bool down = type != QEvent::MouseButtonRelease;
            // The buttons argument is the state after the event, so it is empty for a release
            // while the button argument still names the left button.
            QMouseEvent e(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(host, &e);
        }
        platform::PumpMessages();
        EXPECT_EQ(Messages(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
                  (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP}));
        // Without CS_DBLCLKS the second press has the same message as the first. Both were made at
        // the same point, so the check holds whichever record Find returns.
        EXPECT_EQ(Find(w, c.second)->lParam, MAKELPARAM(20, 15));
        DestroyWindow(w);
    }
}

// While a window holds the capture, the position no longer chooses the target, but coordinates are
// still converted to the client area of the capturing window. They can therefore be negative or
// beyond its size.
TEST_F(WindowInputTest, CaptureRoutesEveryMouseMessageToItsWindow)
{
    HWND previous = SetCapture(m_a);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(GetCapture(), m_a);
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 200, 30); // over B
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 5, 5);    // over the parent
    platform::PumpMessages();
    auto msgs = Mouse(m_a);
    ASSERT_EQ(msgs.size(), 2u);
    // 200 - 10 and 30 - 10: the point over m_b, expressed in the client area of m_a.
    EXPECT_EQ(msgs[0]->lParam, MAKELPARAM(190, 20));
    // 5 - 10 is -5 on both axes. MAKELPARAM keeps 16 bits of each, so a handler must read them
    // back as signed values with GET_X_LPARAM and GET_Y_LPARAM.
    EXPECT_EQ(msgs[1]->lParam, MAKELPARAM(-5, -5));
    EXPECT_TRUE(Mouse(m_b).empty());
    EXPECT_FALSE(Find(m_a, WM_SETCURSOR)); // no cursor questions while captured

    Log().clear();
    SetCapture(m_b);
    // Found without pumping: the loser of the capture is told by a sent message, inside SetCapture
    // itself. Its lParam names the window that takes over.
    const Record* changed = Find(m_a, WM_CAPTURECHANGED);
    ASSERT_TRUE(changed);
    EXPECT_EQ(reinterpret_cast<HWND>(changed->lParam), m_b);
    ReleaseCapture();
    EXPECT_TRUE(Find(m_b, WM_CAPTURECHANGED));
    EXPECT_EQ(GetCapture(), nullptr);
    // WM_CANCELMODE's default releases the capture.
    SetCapture(m_a);
    SendMessageA(m_a, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The target of mouse input is settled when a message is taken from the queue, not when it is put
// in. Otherwise the move to x 200 would go to m_b, which lies under it, and a drag begun in a
// press handler would lose its first moves.
TEST_F(WindowInputTest, InputQueuedBeforeASetCaptureFollowsIt)
{
    // The handler of the press captures; the move already queued behind it goes to the capture.
    CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == m_a && m == WM_LBUTTONDOWN)
            SetCapture(h);
        return false;
    };
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 30, 30);
    platform::SendTestMouse(m_top, TestMouse::Press, TestButton::Left, 30, 30);
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 200, 30);
    platform::SendTestMouse(m_top, TestMouse::Release, TestButton::Left, 200, 30);
    platform::PumpMessages();
    EXPECT_EQ(Messages(m_a, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_TRUE(Mouse(m_b).empty());
    // The loop keeps the last move, the one after the press. It was injected with no button, yet
    // has to report the left button as held because the press came before it.
    const Record* move = nullptr;
    for (const Record& r : Log())
        if (r.hwnd == m_a && r.msg == WM_MOUSEMOVE)
            move = &r;
    EXPECT_EQ(move->wParam, static_cast<WPARAM>(MK_LBUTTON));
}

TEST_F(WindowInputTest, InputOverADisabledChildGoesToItsParent)
{
    EnableWindow(m_a, FALSE);
    Log().clear();
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    EXPECT_TRUE(Mouse(m_a).empty());
    EXPECT_EQ(Messages(m_top, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(WindowInputTest, ADisabledOwnerTakesNoClicksAndBringsItsModalWindowForward)
{
    // Made directly, because a popup takes the window passed as parent for its owner, and this one
    // must be owned by m_top. It stands at x 500, away from the click.
    HWND modal = CreateWindowExA(0, RecordClass(), "", WS_POPUP | WS_VISIBLE, 500, 50, 100, 100,
                                 m_top, nullptr, nullptr, nullptr);
    m_windows.push_back(modal);
    // Disabling the popup shuts out its children too: m_a is enabled itself, but the click over it
    // must reach neither window.
    EnableWindow(m_top, FALSE);
    SetActiveWindow(m_top); // as if the person had switched away and back
    Log().clear();
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    EXPECT_TRUE(Mouse(m_a).empty());
    EXPECT_TRUE(Mouse(m_top).empty());
    // The click on the disabled owner still has an effect: activation passes to the enabled popup
    // it owns.
    EXPECT_EQ(GetActiveWindow(), modal);
}

TEST_F(WindowInputTest, KeysCarryVirtualKeysScanCodesAndStateBits)
{
    SetFocus(m_a);
    // The key state is sampled inside the handler, because after the pump the key is up again and
    // the difference between the messages would be gone.
    std::vector<SHORT> stateInHandler;
    CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_KEYDOWN || m == WM_KEYUP)
            stateInHandler.push_back(GetKeyState('A'));
        return false;
    };
    Log().clear();
    platform::SendTestKey(m_top, 'A', true, "a");
    platform::SendTestKey(m_top, 'A', true, "a", true); // held: a repeat
    platform::SendTestKey(m_top, 'A', false, "a");
    platform::PumpMessages();
    std::vector<const Record*> keys;
    for (const Record& r : Log())
        if (r.hwnd == m_a && (r.msg == WM_KEYDOWN || r.msg == WM_KEYUP || r.msg == WM_CHAR))
            keys.push_back(&r);
    // Press, character, repeat, character, release. The release makes no character, and the repeat
    // makes one like the first press.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0]->msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[0]->wParam, static_cast<WPARAM>('A'));
    // The low word is the repeat count and the next byte the scan code. Bits 30 and 31 are clear,
    // as the key was up before and is now going down.
    EXPECT_EQ(static_cast<DWORD>(keys[0]->lParam), 0x001E0001u); // count 1, scan 0x1E
    EXPECT_EQ(keys[1]->msg, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(keys[1]->wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(keys[2]->msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(static_cast<DWORD>(keys[2]->lParam), 0x401E0001u); // previously down
    EXPECT_EQ(keys[3]->msg, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(keys[4]->msg, static_cast<UINT>(WM_KEYUP));
    // Bit 30 and bit 31 together give the leading 0xC. The cast to DWORD keeps the comparison to
    // 32 bits, whatever the upper half of a 64-bit LPARAM holds.
    EXPECT_EQ(static_cast<DWORD>(keys[4]->lParam), 0xC01E0001u); // previous state and transition
    ASSERT_EQ(stateInHandler.size(), 3u);
    EXPECT_LT(stateInHandler[0], 0); // down while its WM_KEYDOWN is handled
    EXPECT_GE(stateInHandler[2], 0);
}

TEST_F(WindowInputTest, ExtendedKeysAndAltMakeSystemKeys)
{
    SetFocus(m_a);
    Log().clear();
    platform::SendTestKey(m_top, VK_DELETE, true);
    platform::SendTestKey(m_top, VK_DELETE, false);
    platform::SendTestKey(m_top, VK_MENU, true);
    platform::SendTestKey(m_top, 'F', true, "f");
    platform::SendTestKey(m_top, 'F', false, "f");
    platform::SendTestKey(m_top, VK_MENU, false);
    platform::PumpMessages();
    std::vector<std::pair<UINT, WPARAM>> seen;
    const Record* altF = nullptr;
    for (const Record& r : Log())
        if (r.hwnd == m_a && r.msg >= WM_KEYFIRST && r.msg <= WM_KEYLAST) {
            seen.emplace_back(r.msg, r.wParam);
            // Alt itself arrives as WM_SYSKEYDOWN as well, so the key must be compared to find the
            // record of F.
            if (r.msg == WM_SYSKEYDOWN && r.wParam == 'F')
                altF = &r;
        }
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_DELETE}, {WM_KEYUP, VK_DELETE}, {WM_SYSKEYDOWN, VK_MENU},
        {WM_SYSKEYDOWN, 'F'},    {WM_SYSCHAR, 'f'},     {WM_SYSKEYUP, 'F'},
        {WM_SYSKEYUP, VK_MENU}};
    // With Alt down the press, the character and the release of F all change to their system
    // forms, and so do both messages of Alt. Delete, sent before Alt, keeps the ordinary ones.
    EXPECT_EQ(seen, expected);
    const Record* del = Find(m_a, WM_KEYDOWN);
    // Bit 24 tells the Delete key of the middle block from the one on the numeric keypad.
    EXPECT_TRUE(del->lParam & (1 << 24)); // Delete is an extended key
    ASSERT_TRUE(altF);
    // Bit 29 is the context code, set while Alt is held during the key press.
    EXPECT_TRUE(altF->lParam & (1 << 29)); // with Alt down
    EXPECT_FALSE(Find(m_a, WM_CHAR));      // Delete gives no character
}

TEST_F(WindowInputTest, TranslateMessageMakesCharactersFromTheKeyState)
{
    struct Case
    {
        int vk;
        bool shift;
        bool ctrl;
        std::vector<WPARAM> chars;
    };
    // A letter follows Shift, a digit becomes the sign above it, and Ctrl with a letter gives its
    // place in the alphabet: C is the third, so 3. The arrow and function keys have an empty list,
    // since they make no character.
    const Case cases[] = {
        {'Q', false, false, {'q'}},        {'Q', true, false, {'Q'}},
        {'1', true, false, {'!'}},         {VK_OEM_2, false, false, {'/'}},
        {VK_RETURN, false, false, {'\r'}}, {VK_BACK, false, false, {'\b'}},
        {'C', false, true, {3}},           {VK_LEFT, false, false, {}},
        {VK_F5, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        // Both modifiers are written in every round, so a case does not inherit Shift or Ctrl from
        // the one before.
        platform::SetTestKeyState(VK_SHIFT, c.shift);
        platform::SetTestKeyState(VK_CONTROL, c.ctrl);
        // A hand-made message with repeat count 1 and no scan code: the character has to come from
        // the virtual key and the key table alone.
        MSG msg{m_a, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1, 0, {0, 0}};
        // True even for the arrow and function keys: the result says that a key press was handled,
        // not that a character was made.
        EXPECT_TRUE(TranslateMessage(&msg));
        std::vector<WPARAM> got;
        MSG out;
        // TranslateMessage posts its characters, so they are fetched from the queue here. Draining
        // it also keeps leftovers out of the next case.
        while (PeekMessageA(&out, m_a, WM_CHAR, WM_CHAR, PM_REMOVE))
            got.push_back(out.wParam);
        EXPECT_EQ(got, c.chars);
    }
    MSG up{m_a, WM_KEYUP, 'Q', 1, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&up));
}

// The text a keyboard gives with Ctrl held: a control character for a letter, nothing for a
// digit or a sign, so such keys stay accelerators; Ctrl+Alt is AltGr and types.
TEST_F(WindowInputTest, CtrlWithADigitOrASignTypesNothing)
{
    struct Case
    {
        int vk;
        bool shift;
        bool alt;
        const char* text; // as the keyboard layout gives it
        std::vector<WPARAM> chars;
    };
    // The text column is not empty even where no character is expected, so the layer has to drop
    // it on account of Ctrl. Ctrl+C passes as control character 3, the space passes unchanged, and
    // Ctrl+Alt+Q passes as the sign typed with AltGr.
    const Case cases[] = {
        {'1', true, false, "!", {}},          {'7', false, false, "7", {}},
        {VK_OEM_2, true, false, "?", {}},     {'C', false, false, "\x03", {3}},
        {VK_SPACE, false, false, " ", {' '}}, {'Q', false, true, "@", {'@'}},
    };
    SetFocus(m_a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        platform::SetTestKeyState(VK_CONTROL, true);
        platform::SetTestKeyState(VK_SHIFT, c.shift);
        platform::SetTestKeyState(VK_MENU, c.alt);
        Log().clear();
        platform::SendTestKey(m_top, c.vk, true, c.text);
        platform::SendTestKey(m_top, c.vk, false, c.text);
        platform::PumpMessages();
        std::vector<WPARAM> got;
        // WM_SYSCHAR is collected too, so a character that came in the system form would also show
        // up as a mismatch.
        for (const Record& r : Log())
            if (r.hwnd == m_a && (r.msg == WM_CHAR || r.msg == WM_SYSCHAR))
                got.push_back(r.wParam);
        EXPECT_EQ(got, c.chars);
        EXPECT_TRUE(Find(m_a, WM_KEYDOWN)); // the key itself still comes
    }
    platform::ResetTestKeyState();
}

TEST_F(WindowInputTest, TestKeyStateIsWhatGetKeyStateReads)
{
    platform::SetTestKeyState(VK_CONTROL, true);
    // The last argument sets the toggle without the key being down, as when Caps Lock is lit.
    // GetKeyState then gives 1: low bit set, sign bit clear.
    platform::SetTestKeyState(VK_CAPITAL, false, true);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    // Only the general Ctrl code was set, and the left one must read as down with it.
    EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    // Mouse messages carry the modifier keys.
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    EXPECT_EQ(Find(m_a, WM_LBUTTONDOWN)->wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
    platform::ResetTestKeyState();
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    // A button held in the table is held by the hand: the moves say so, as in a drag begun
    // outside the window; let go, they do not.
    for (const bool bHeld : {true, false}) {
        SCOPED_TRACE(bHeld);
        platform::SetTestKeyState(VK_LBUTTON, bHeld);
        Log().clear();
        // The two rounds use different x positions, so the second is a real movement too.
        platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, bHeld ? 35 : 40, 25);
        platform::PumpMessages();
        const Record* pMove = Find(m_a, WM_MOUSEMOVE);
        ASSERT_NE(pMove, nullptr);
        EXPECT_EQ((pMove->wParam & MK_LBUTTON) != 0, bHeld);
    }
    platform::ResetTestKeyState();
    // Codes outside the table of virtual keys read as up, with no toggle.
    EXPECT_EQ(GetKeyState(-5), 0);
    EXPECT_EQ(GetKeyState(999), 0);
}

TEST_F(WindowInputTest, AModifierLetGoOutsideOurWindowsIsUpOnTheNextEvent)
{
    // Ctrl+S opens a dialog of Qt's own; Ctrl is let go there, so no release reaches us. The
    // next click or key says Ctrl is up, and the layer takes that.
    struct Case
    {
        const char* name;
        bool click;
    };
    const Case cases[] = {{"click", true}, {"key", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetTestKeyState();
        SetFocus(m_a);
        platform::SendTestKey(m_top, VK_CONTROL, true);
        platform::PumpMessages();
        // The case means something only if Ctrl is down in the table first. No release follows;
        // the next event alone has to correct this.
        ASSERT_LT(GetKeyState(VK_CONTROL), 0);
        SHORT ctrlInHandler = 0;
        CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (m == WM_LBUTTONDOWN || m == WM_KEYDOWN)
                ctrlInHandler = GetKeyState(VK_CONTROL);
            return false;
        };
        Log().clear();
        QWidget* host = platform::GetHostWidget(m_a);
        ASSERT_TRUE(host);
        if (c.click) {
            // Child (20, 15) and screen (130, 75) are the same point. The events say
            // Qt::NoModifier, and this is the only hint that Ctrl is up.
            const QPointF local(20, 15), global(130, 75);
            QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(host, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(host, &release);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, 0x52, VK_INSERT, 0);
            QCoreApplication::sendEvent(host, &press);
        }
        platform::PumpMessages();
        // The correction must be in place before the handler runs, or a plain click would be taken
        // for a Ctrl click. The variable starts at 0, which also reads as up, so the checks below
        // make sure that the press really arrived.
        EXPECT_GE(ctrlInHandler, 0);
        EXPECT_GE(GetKeyState(VK_CONTROL), 0);
        EXPECT_GE(GetKeyState(VK_LCONTROL), 0);
        if (c.click) {
            const Record* down = Find(m_a, WM_LBUTTONDOWN);
            ASSERT_TRUE(down);
            EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON));
        } else {
            EXPECT_TRUE(Find(m_a, WM_KEYDOWN));
        }
        // The handler refers to a variable of this loop round and must be gone before that
        // variable is.
        CurrentHandler() = nullptr;
    }
    platform::ResetTestKeyState();
}

TEST_F(WindowInputTest, AShortcutWhoseReleasesArriveBeforeItsPressIsTakenStillHasItsModifier)
{
    // A quick Ctrl+I: Qt hands over all four events before the loop takes the first.
    platform::ResetTestKeyState();
    SetFocus(m_a);
    QWidget* host = platform::GetHostWidget(m_a);
    ASSERT_TRUE(host);
    SHORT ctrlAtI = 0;
    CurrentHandler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m == WM_KEYDOWN && w == 'I')
            ctrlAtI = GetKeyState(VK_CONTROL);
        return false;
    };
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0x25, 0, 0);
    // The native virtual key is 0 here, so the 'I' the handler waits for must be worked out from
    // the rest of the event.
    QKeyEvent iDown(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier, 0x1f, 0, 0, "\t");
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0x25, 0, 0);
    QKeyEvent iUp(QEvent::KeyRelease, Qt::Key_I, Qt::NoModifier, 0x1f, 0, 0);
    for (QKeyEvent* e : {&ctrlDown, &iDown, &ctrlUp, &iUp})
        QCoreApplication::sendEvent(host, e);
    platform::PumpMessages();
    EXPECT_LT(ctrlAtI, 0);
    // Once the whole queue is taken, the release has had its effect as well.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    CurrentHandler() = nullptr;
    platform::ResetTestKeyState();
}

TEST_F(WindowInputTest, FocusMovesWithKillFocusBeforeSetFocus)
{
    SetFocus(m_a);
    std::vector<HWND> focusDuring;
    // Records what GetFocus answers during each of the two messages, which cannot be seen from the
    // log afterwards.
    CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_KILLFOCUS || m == WM_SETFOCUS)
            focusDuring.push_back(GetFocus());
        return false;
    };
    Log().clear();
    EXPECT_EQ(SetFocus(m_b), m_a);
    // Messages() looks at one window, so the order across both windows is read from the log
    // directly. There is no pump: both messages are sent inside SetFocus.
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Record& r : Log())
        if (r.msg == WM_KILLFOCUS || r.msg == WM_SETFOCUS)
            seen.emplace_back(r.hwnd, r.msg);
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{m_a, WM_KILLFOCUS}, {m_b, WM_SETFOCUS}}));
    // Each message names the other party in wParam: the window that gains the focus, then the one
    // that lost it.
    EXPECT_EQ(reinterpret_cast<HWND>(Find(m_a, WM_KILLFOCUS)->wParam), m_b);
    EXPECT_EQ(reinterpret_cast<HWND>(Find(m_b, WM_SETFOCUS)->wParam), m_a);
    // The focus has already moved when WM_KILLFOCUS arrives, so the window losing it sees the new
    // owner and not itself.
    EXPECT_EQ(focusDuring, (std::vector<HWND>{m_b, m_b}));
    // Focus on the same window sends nothing; a destroyed focus window leaves no focus behind
    // in its parent's hands but the parent's.
    Log().clear();
    SetFocus(m_b);
    EXPECT_TRUE(Log().empty());
    DestroyWindow(m_b);
    EXPECT_EQ(GetFocus(), m_top);
}

TEST_F(WindowInputTest, TypedTextBecomesUtf8Characters)
{
    SetFocus(m_a);
    Log().clear();
    // The bytes C3 A9 are one character in UTF-8. It gives one key press but two WM_CHAR messages,
    // hence three characters and two keys below.
    platform::SendTestText(m_top, "A\xC3\xA9");
    platform::PumpMessages();
    std::vector<WPARAM> chars;
    std::vector<WPARAM> keys;
    for (const Record& r : Log()) {
        if (r.hwnd == m_a && r.msg == WM_CHAR)
            chars.push_back(r.wParam);
        if (r.hwnd == m_a && r.msg == WM_KEYDOWN)
            keys.push_back(r.wParam);
    }
    // A character outside the layout's keys comes as VK_PACKET, its UTF-8 bytes as characters.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 0xC3, 0xA9}));
    EXPECT_EQ(keys, (std::vector<WPARAM>{'A', VK_PACKET}));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // the shift for 'A' was let go again
}

TEST_F(WindowInputTest, KeysGoToTheFocusWindow)
{
    SetFocus(m_b);
    Log().clear();
    platform::SendTestKeyStroke(m_top, VK_SPACE);
    platform::PumpMessages();
    EXPECT_EQ(Messages(m_b, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_TRUE(Messages(m_a, {WM_KEYDOWN}).empty());
}

TEST_F(WindowInputTest, WheelGoesToTheFocusWindowAndUpToItsParent)
{
    SetFocus(m_a);
    Log().clear();
    // The pointer is over m_b, so a wheel routed by position would miss the window with the focus.
    platform::SendTestMouse(m_top, TestMouse::Wheel, TestButton::None, 200, 30, -WHEEL_DELTA);
    platform::PumpMessages();
    const Record* wheel = Find(m_a, WM_MOUSEWHEEL);
    ASSERT_TRUE(wheel);
    // The distance is the signed high word of wParam; the macro keeps the minus sign that a plain
    // shift would lose.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->wParam), -WHEEL_DELTA);
    EXPECT_EQ(wheel->lParam, MAKELPARAM(300, 80)); // screen coordinates
    EXPECT_TRUE(Find(m_top, WM_MOUSEWHEEL));       // DefWindowProc hands it up
}

TEST_F(WindowInputTest, ContextMenuFromRightButtonAndKeyboard)
{
    platform::SendTestClick(m_top, TestButton::Right, 30, 25);
    platform::PumpMessages();
    const Record* menu = Find(m_a, WM_CONTEXTMENU);
    ASSERT_TRUE(menu);
    EXPECT_EQ(reinterpret_cast<HWND>(menu->wParam), m_a);
    // Screen coordinates, unlike the client coordinates of the button messages that led to the
    // menu.
    EXPECT_EQ(menu->lParam, MAKELPARAM(130, 75));
    EXPECT_TRUE(Find(m_top, WM_CONTEXTMENU)); // passed to the parent by default

    SetFocus(m_b);
    Log().clear();
    platform::SetTestKeyState(VK_SHIFT, true);
    // Shift+F10 is the keyboard's way to ask for the menu; the press alone is enough.
    platform::SendTestKey(m_top, VK_F10, true);
    platform::PumpMessages();
    menu = Find(m_b, WM_CONTEXTMENU);
    ASSERT_TRUE(menu);
    // A position of -1 marks a menu asked for by keyboard, where no pointer position applies. A
    // handler has to choose a place itself.
    EXPECT_EQ(menu->lParam, -1);
    EXPECT_TRUE(Find(m_b, WM_SYSKEYDOWN)); // F10 is a system key
}

TEST_F(WindowInputTest, TrackMouseEventReportsLeaveAndHover)
{
    // The pointer has to be over m_a before tracking starts, since leave and hover are judged from
    // where it is.
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 30, 25);
    platform::PumpMessages();
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_HOVER, m_a, 300};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // A query starts no tracking but fills the structure with the request now in force.
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.hwndTrack, m_a);
    EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE | TME_HOVER));
    // Beyond the hover time of 300 ms with the pointer at rest, so the hover falls due on the next
    // pump.
    platform::AdvanceTestClock(350);
    platform::PumpMessages();
    const Record* hover = Find(m_a, WM_MOUSEHOVER);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->lParam, MAKELPARAM(20, 15));
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 200, 30);
    platform::PumpMessages();
    EXPECT_EQ(Messages(m_a, {WM_MOUSELEAVE}).size(), 1u);
    // Tracking ends with the leave.
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 30, 25);
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 200, 30);
    platform::PumpMessages();
    // The log was not cleared, so a count that is still 1 shows that the second exit was not
    // reported. A window that wants to hear of each exit must ask again after each leave.
    EXPECT_EQ(Messages(m_a, {WM_MOUSELEAVE}).size(), 1u);
    // The first member is the size of the structure, and a wrong one makes the call fail.
    TRACKMOUSEEVENT bad{3, TME_LEAVE, m_a, 0};
    EXPECT_FALSE(TrackMouseEvent(&bad));
}

TEST_F(WindowInputTest, ClickActivatesAnInactiveTopLevelWindow)
{
    HWND other = Top(500, 50, 100, 100, WS_POPUP | WS_VISIBLE);
    platform::PumpMessages();
    // The newly shown window must have taken the activation, or the click below would have nothing
    // to change.
    ASSERT_EQ(GetActiveWindow(), other);
    Log().clear();
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    EXPECT_EQ(GetActiveWindow(), m_top);
    EXPECT_TRUE(Find(m_a, WM_MOUSEACTIVATE));
    EXPECT_TRUE(Find(m_top, WM_MOUSEACTIVATE)); // asked through the parent chain
    const Record* deactivate = Find(other, WM_ACTIVATE);
    ASSERT_TRUE(deactivate);
    // The low word holds the activation state; the high word, which tells whether the window is
    // minimized, is left out.
    EXPECT_EQ(LOWORD(deactivate->wParam), WA_INACTIVE);
    // Activating the window does not swallow the click: the child still gets its press.
    EXPECT_EQ(Messages(m_a, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(WindowInputTest, ClickOnAChildWithoutTheFocusAsksItToActivate)
{
    ASSERT_EQ(GetActiveWindow(), m_top);
    SetFocus(m_b);
    Log().clear();
    // The window is active already; the child without the focus is asked all the same.
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    EXPECT_TRUE(Find(m_a, WM_MOUSEACTIVATE));
    EXPECT_EQ(Messages(m_a, {WM_LBUTTONDOWN}).size(), 1u);
    // Holding the focus, it is not asked again.
    SetFocus(m_a);
    Log().clear();
    platform::AdvanceTestClock(1000); // not a double click
    platform::SendTestClick(m_top, TestButton::Left, 30, 25);
    platform::PumpMessages();
    EXPECT_FALSE(Find(m_a, WM_MOUSEACTIVATE));
    // Without the clock step this press would pair with the earlier one at the same point and
    // arrive as WM_LBUTTONDBLCLK, and the count would be 0.
    EXPECT_EQ(Messages(m_a, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(WindowInputTest, DragDetectWatchesTheMouseUntilItMovesFarEnough)
{
    // The press is pumped first, so the button is held and the queue holds only what DragDetect is
    // meant to read.
    platform::SendTestMouse(m_top, TestMouse::Press, TestButton::Left, 30, 25);
    platform::PumpMessages();
    // Input queued before the call is what the person does next.
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 32, 26);
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 40, 25);
    // The start (20, 15) is in client coordinates of m_a, which is (30, 25) in the popup. The
    // first move is off by 2 and 1 and is too small; the second is 10 to the right and counts as a
    // drag.
    EXPECT_TRUE(DragDetect(m_a, POINT{20, 15}));
    EXPECT_EQ(GetCapture(), nullptr);
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, 41, 26);
    platform::SendTestMouse(m_top, TestMouse::Release, TestButton::Left, 41, 26);
    // Now the start matches (40, 25) in the popup. The move is off by one pixel on each axis and
    // the release follows, so this was a click and not a drag.
    EXPECT_FALSE(DragDetect(m_a, POINT{30, 15}));
}

TEST_F(WindowInputTest, CaretFunctionsKeepTheirState)
{
    // There is no caret yet, so there is nothing to show.
    EXPECT_FALSE(ShowCaret(m_a));
    ASSERT_TRUE(CreateCaret(m_a, nullptr, 2, 14));
    EXPECT_TRUE(SetCaretPos(5, 6));
    POINT pt;
    EXPECT_TRUE(GetCaretPos(&pt));
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 6);
    EXPECT_FALSE(ShowCaret(m_b)); // only the owner's caret
    EXPECT_TRUE(ShowCaret(m_a));
    // A null window stands for whichever window owns the caret.
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(GetCaretPos(&pt));
    EXPECT_TRUE(SetCaretBlinkTime(300));
    EXPECT_EQ(GetCaretBlinkTime(), 300u);
    // Puts the usual Windows value back, since the blink time is not tied to the caret just
    // destroyed.
    SetCaretBlinkTime(530);
}

TEST_F(WindowInputTest, WindowFromPointSkipsHiddenAndDisabledWindows)
{
    EXPECT_EQ(WindowFromPoint(POINT{130, 75}), m_a);
    // Point (5, 5) of the popup, outside both children, so the popup itself is the answer.
    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), m_top);
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{30, 25}), m_a);
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{5, 5}), m_top);
    // Outside the parent there is no window to name, while a point inside it but beside the
    // children gives the parent.
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{-5, 5}), nullptr);
    ShowWindow(m_a, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{130, 75}), m_top);
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{30, 25}), m_a); // it sees hidden ones
    EXPECT_EQ(ChildWindowFromPointEx(m_top, POINT{30, 25}, CWP_SKIPINVISIBLE), m_top);
    EnableWindow(m_b, FALSE);
    // The point lies over m_b, which is now disabled. Skipping it leaves the parent and not null.
    EXPECT_EQ(ChildWindowFromPointEx(m_top, POINT{200, 30}, CWP_SKIPDISABLED), m_top);
}

TEST_F(WindowInputTest, VirtualKeyMappingFollowsTheUsLayout)
{
    EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    EXPECT_EQ(MapVirtualKeyA(VK_OEM_COMMA, MAPVK_VK_TO_CHAR), static_cast<UINT>(','));
    EXPECT_EQ(VkKeyScanA('a'), 'A');
    // The high byte holds the modifiers needed and the low byte the key; 0x100 is Shift.
    EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
    EXPECT_EQ(VkKeyScanA('?'), 0x100 | VK_OEM_2);
    // No key of this layout makes the character, so the result is -1. Typed text takes the
    // VK_PACKET way for such characters.
    EXPECT_EQ(VkKeyScanA('\xE9'), -1);
}

} // namespace
