// Accelerator tables turning keys into commands.

#include "MenuTest.h"

#include <string>

namespace menutest {

// OwnerProc is a static callback with no object pointer, so it finds the running fixture here.
// SetUp sets the pointer before it creates the window and TearDown clears it last.
MenuOwnerTest* MenuOwnerTest::s_current = nullptr;

// Listed menu messages are recorded first, then offered to m_handler, and reach DefWindowProcA
// unless the handler sets handled. WM_ENTERIDLE takes neither path: it drives the script and
// returns at once.
LRESULT CALLBACK MenuOwnerTest::OwnerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuOwnerTest* test = s_current;
    // Other windows of this class are not recorded. Messages sent inside CreateWindowExA also miss
    // this test, because m_owner is assigned only after that call returns.
    if (test && hWnd == test->m_owner) {
        switch (msg) {
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_UNINITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_MENUCHAR:
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP:
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            test->m_messages.push_back({msg, wParam, lParam});
            break;
        case WM_ENTERIDLE:
            // A menu loop sends this when its queue is empty, with the popup's window in lParam.
            // Each idle runs one step; with no steps left EndMenu closes the menu, so a test
            // cannot hang in the loop.
            if (wParam == MSGF_MENU) {
                // The index moves on before the step's body runs, so a menu loop started inside a
                // step continues with the next step instead of repeating this one.
                if (test->m_step < test->m_steps.size())
                    test->m_steps[test->m_step++](reinterpret_cast<HWND>(lParam));
                else
                    EndMenu();
            }
            return 0;
        default:
            break;
        }
        if (test->m_handler) {
            bool handled = false;
            const LRESULT result = test->m_handler(msg, wParam, lParam, handled);
            if (handled)
                return result;
        }
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void MenuOwnerTest::SetUp()
{
    // The class outlives a single test and registering the same name twice fails, so the static
    // initialiser does it once per process.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "MenuOwnerTest";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    s_current = this;
    platform::UseTestClock(1000000);
    m_owner = CreateWindowExA(0, "MenuOwnerTest", "menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_owner, nullptr);
    SetFocus(m_owner);
    // Creation and focus messages are delivered first and then dropped, so a test sees only what
    // it caused.
    platform::PumpMessages();
    m_messages.clear();
}

void MenuOwnerTest::TearDown()
{
    if (IsWindow(m_owner))
        DestroyWindow(m_owner);
    // s_current is still set here, so messages from the destruction still find the fixture.
    platform::PumpMessages();
    s_current = nullptr;
    platform::ResetTestKeyState();
    platform::UseRealClock();
}

std::vector<UINT> MenuOwnerTest::Sequence() const
{
    std::vector<UINT> out;
    for (const Message& m : m_messages)
        out.push_back(m.msg);
    return out;
}

// The result is a copy in arrival order, so it stays valid after m_messages is cleared.
std::vector<Message> MenuOwnerTest::Of(UINT msg) const
{
    std::vector<Message> out;
    for (const Message& m : m_messages)
        if (m.msg == msg)
            out.push_back(m);
    return out;
}

namespace {

using AcceleratorTest = MenuOwnerTest;

// The message is never queued. It carries no modifiers, so those come only from the test key
// state.
MSG Key(HWND hWnd, UINT msg, WPARAM key)
{
    MSG m{};
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = key;
    return m;
}

TEST_F(AcceleratorTest, KeysWithTheirExactModifiersBecomeCommands)
{
    HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(902));
    ASSERT_NE(table, nullptr);
    struct Case
    {
        const char* name;
        std::vector<int> held;
        UINT msg;
        WPARAM key;
        int command; // 0: not translated
    };
    const Case cases[] = {
        {"Ctrl+N", {VK_CONTROL}, WM_KEYDOWN, 'N', 500},
        {"Ctrl+Shift+N", {VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'N', 501},
        {"N alone", {}, WM_KEYDOWN, 'N', 0},
        {"Alt+N", {VK_MENU}, WM_SYSKEYDOWN, 'N', 0},
        {"F2", {}, WM_KEYDOWN, VK_F2, 502},
        {"Ctrl+F2", {VK_CONTROL}, WM_KEYDOWN, VK_F2, 0},
        {"character a", {}, WM_CHAR, 'a', 503},
        {"character A", {VK_SHIFT}, WM_CHAR, 'A', 0},
        {"key up", {VK_CONTROL}, WM_KEYUP, 'N', 0},
        {"Alt+Del", {VK_MENU}, WM_SYSKEYDOWN, VK_DELETE, 504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, Ctrl held for one case would still be down in the next, such as "N
        // alone".
        platform::ResetTestKeyState();
        for (int vk : c.held)
            platform::SetTestKeyState(vk, true);
        m_messages.clear();
        MSG msg = Key(m_owner, c.msg, c.key);
        EXPECT_EQ(TranslateAccelerator(m_owner, table, &msg), c.command ? 1 : 0);
        const std::vector<Message> commands = Of(WM_COMMAND);
        if (c.command) {
            ASSERT_EQ(commands.size(), 1u);
            // The high word 1 marks an accelerator, where a menu choice has 0. Ctrl+N gives 500 in
            // the low word and 1 in the high word.
            EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.command, 1));
            EXPECT_EQ(commands[0].lParam, 0);
        } else {
            EXPECT_TRUE(commands.empty());
        }
    }
}

TEST_F(AcceleratorTest, CreatedTableTranslatesAndBadArgumentsFail)
{
    ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'C', 600}};
    HACCEL table = CreateAcceleratorTable(entries, 1);
    ASSERT_NE(table, nullptr);
    platform::SetTestKeyState(VK_CONTROL, true);
    MSG msg = Key(m_owner, WM_KEYDOWN, 'C');
    EXPECT_EQ(TranslateAccelerator(m_owner, table, &msg), 1);
    EXPECT_EQ(TranslateAccelerator(nullptr, table, &msg), 0);
    EXPECT_EQ(TranslateAccelerator(m_owner, table, nullptr), 0);
    // Three calls were made, but the ones with a null window and a null message must not have sent
    // anything.
    EXPECT_EQ(Of(WM_COMMAND).size(), 1u);
    ASSERT_TRUE(DestroyAcceleratorTable(table));
    SetLastError(0);
    EXPECT_EQ(TranslateAccelerator(m_owner, table, &msg), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(AcceleratorTest, KeyTypedIntoTheWindowIsTranslatedByTheMessageLoop)
{
    HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(902));
    platform::SetTestKeyState(VK_CONTROL, true);
    platform::SendTestKey(m_owner, 'N', true);
    MSG msg;
    int translated = 0;
    // A translated key must skip TranslateMessage and DispatchMessage, or the window would get the
    // key as well as the command.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!TranslateAccelerator(m_owner, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            ++translated;
        }
    EXPECT_EQ(translated, 1);
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_COMMAND)[0].wParam, MAKEWPARAM(500, 1));
}

} // namespace
} // namespace menutest
