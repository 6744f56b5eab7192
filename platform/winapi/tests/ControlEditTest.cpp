/*
 * Checks single-line and multi-line EDIT windows through typed keys, EM_ messages and the EN_
 * notifications they cause. MakeEdit hands a test a focused edit with an empty record, and Text
 * and Sel read its contents and selection back. Typed input needs a Pump before the outcome is
 * read, whereas WM_CHAR sent with SendMessageA is carried out before the call returns. Positions,
 * lengths and limits count bytes of UTF-8, with a line break as two bytes, and many of the
 * expected numbers follow from that. The last tests cover auto-completion and an overlay that
 * keeps drawings on top of the widget.
 */
#include "ControlTest.h"

#include <shlwapi_autocomplete.h>

#include <platform/WidgetWindow.h>

#include <functional>
#include <string>

using namespace controltest;
using platform::SendTestKeyStroke;
using platform::SendTestText;

namespace {

class EditTest : public ControlTest
{
protected:
    // The edits made here share id 20, and a multi-line one is 100 high instead of 24. The focus
    // is set because typing needs it, and Clear then drops the notifications this causes, so the
    // record starts with the test's own actions.
    HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, LPCSTR text = "")
    {
        HWND e = Create("EDIT", text, style | WS_BORDER, 10, 10, 200,
                        style & ES_MULTILINE ? 100 : 24, 20);
        EXPECT_NE(e, nullptr);
        SetFocus(e);
        Pump();
        Clear();
        return e;
    }
    // Asks through the pointers, which carry full 32-bit positions; the message's return value has
    // just 16 bits for each end. Two equal ends mean a caret with nothing selected.
    static std::pair<DWORD, DWORD> Sel(HWND e)
    {
        DWORD a = 0;
        DWORD b = 0;
        SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
};

TEST_F(EditTest, TypingChangesTheTextAndNotifiesEachChange)
{
    HWND e = MakeEdit();
    SendTestText(e, "abc");
    Pump();
    EXPECT_EQ(Text(e), "abc");
    // Three characters give three pairs, as typing is reported one character at a time.
    EXPECT_EQ(Codes(20),
              (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    SendTestKeyStroke(e, VK_BACK);
    Pump();
    EXPECT_EQ(Text(e), "ab");
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{2}));
}

TEST_F(EditTest, DoubleClickSelectsTheWord)
{
    for (const DWORD style : {DWORD(ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
        SCOPED_TRACE(style);
        HWND e = MakeEdit(style, "one two three");
        HDC hdc = GetDC(e);
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(e, WM_GETFONT, 0, 0));
        // WM_GETFONT answers null when no font has been set, and the stock GUI font is measured in
        // its place.
        HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE start{}, end{};
        // The width of "one " is where "two" begins and that of "one two" is where it ends. With
        // widths of 28 and 52 the click goes 40 pixels into the text.
        GetTextExtentPoint32A(hdc, "one ", 4, &start);
        GetTextExtentPoint32A(hdc, "one two", 7, &end);
        SelectObject(hdc, old);
        ReleaseDC(e, hdc);
        RECT frame;
        GetWindowRect(e, &frame);
        // Clicks count from the window's corner and text from the client area, so the distance
        // between the two, which is the border, is added to the position.
        POINT origin{0, 0};
        ClientToScreen(e, &origin);
        // The middle of "two", whatever margin the widget keeps.
        const int x = origin.x - frame.left + 2 + (start.cx + end.cx) / 2;
        const int y = origin.y - frame.top + 8;
        // With the clock in the test's hands the clicks are exactly 50 apart and pair as a double
        // click however slowly the test runs. The real clock is restored afterwards for later
        // tests.
        platform::UseTestClock(1000);
        platform::SendTestClick(e, platform::TestButton::Left, x, y);
        platform::AdvanceTestClock(50);
        platform::SendTestClick(e, platform::TestButton::Left, x, y);
        Pump();
        platform::UseRealClock();
        // "two" covers bytes 4 to 6; the end is the position after it, so the space that follows
        // is not selected.
        EXPECT_EQ(Sel(e), std::make_pair(DWORD(4), DWORD(7)));
        DestroyWindow(e);
        Pump();
    }
}

TEST_F(EditTest, TheParentMayDestroyTheEditWhileItNotifies)
{
    HWND e = MakeEdit();
    // The edit goes in its first EN_UPDATE. The EN_CHANGE that would follow and the "b" still to
    // come must then produce nothing.
    m_destroyOn = EN_UPDATE;
    SendTestText(e, "ab");
    Pump();
    EXPECT_FALSE(IsWindow(e));
    EXPECT_EQ(CountOf(20, EN_UPDATE), 1);
    EXPECT_EQ(CountOf(20, EN_CHANGE), 0);
}

TEST_F(EditTest, KeysWithoutTextReachTheWidget)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "abcd");
    // From 4 the two strokes bring the caret to 2, where Delete removes the "c". Moving the caret
    // does not notify, hence a single EN_CHANGE.
    SendMessageA(e, EM_SETSEL, 4, 4);
    SendTestKeyStroke(e, VK_LEFT);
    SendTestKeyStroke(e, VK_LEFT);
    SendTestKeyStroke(e, VK_DELETE);
    Pump();
    EXPECT_EQ(Text(e), "abd");
    EXPECT_EQ(CountOf(20, EN_CHANGE), 1);
}

// Swallows WM_CHAR for the digits and passes all other messages to the procedure stored in the
// window's "old" property, which must therefore be present as long as this procedure is installed.
LRESULT CALLBACK NoDigits(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    auto old = reinterpret_cast<WNDPROC>(GetPropA(h, "old"));
    if (msg == WM_CHAR && w >= '0' && w <= '9')
        return 0;
    return CallWindowProcA(old, h, msg, w, l);
}

TEST_F(EditTest, ASubclassThatSwallowsCharactersKeepsThemOut)
{
    HWND e = MakeEdit();
    const LONG_PTR old = SetWindowLongPtrA(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoDigits));
    // Follows directly on the installation, with no messages pumped in between, because NoDigits
    // has nowhere to pass a message until the property is set.
    SetPropA(e, "old", reinterpret_cast<HANDLE>(old));
    SendTestText(e, "a1b2c");
    Pump();
    EXPECT_EQ(Text(e), "abc");
    // The old procedure goes back first; removing the property before that would leave NoDigits
    // without its target.
    SetWindowLongPtrA(e, GWLP_WNDPROC, old);
    RemovePropA(e, "old");
}

TEST_F(EditTest, EachStyleBitChangesWhatItNames)
{
    // Each probe runs on a fresh, focused edit made with the row's base styles, once without its
    // style and once with it.
    const auto yes = [](bool on) { return std::string(on ? "yes" : "no"); };
    const auto typed = [](const char* text) {
        return [text](HWND e) {
            SendTestText(e, text);
            platform::PumpMessages();
            return Text(e);
        };
    };
    const auto leftOfFirstCharacter = [](HWND e) {
        // In an edit 200 wide, "ab" starts near 0 by default, past 50 when centred and past 100
        // when right-aligned; the table below tests these bounds. The low word is read as signed
        // because a position can lie left of the edge.
        SetWindowTextA(e, "ab");
        return static_cast<int>(static_cast<short>(LOWORD(SendMessageA(e, EM_POSFROMCHAR, 0, 0))));
    };
    const struct
    {
        const char* name;
        // The styles tested are plain bits and are or-ed onto this base. It supplies what a style
        // needs to have an effect, such as ES_MULTILINE for ES_WANTRETURN.
        DWORD base;
        DWORD style;
        std::function<std::string(HWND)> probe;
        // Expected probe results without and with the style. For ES_PASSWORD, "0" means that no
        // mask is set and "42" is the character code of '*'.
        std::string without;
        std::string with;
    } cases[] = {
        {"ES_NUMBER", 0, ES_NUMBER, typed("1a2-3"), "1a2-3", "123"},
        {"ES_UPPERCASE", 0, ES_UPPERCASE, typed("aBc"), "aBc", "ABC"},
        {"ES_LOWERCASE", 0, ES_LOWERCASE, typed("aBc"), "aBc", "abc"},
        {"ES_READONLY", 0, ES_READONLY, typed("abc"), "abc", ""},
        {"ES_PASSWORD", 0, ES_PASSWORD,
         [](HWND e) { return std::to_string(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0)); }, "0",
         "42"},
        {"ES_MULTILINE", 0, ES_MULTILINE,
         [](HWND e) {
             SetWindowTextA(e, "one\r\ntwo");
             return std::to_string(SendMessageA(e, EM_GETLINECOUNT, 0, 0));
         },
         "1", "2"},
        {"ES_WANTRETURN", ES_MULTILINE, ES_WANTRETURN,
         [&](HWND e) {
             // A dialog asks about one key by passing its message along. An edit that does not
             // claim Enter leaves it to the dialog's default button.
             MSG enter{};
             enter.hwnd = e;
             enter.message = WM_KEYDOWN;
             enter.wParam = VK_RETURN;
             return yes(SendMessageA(e, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter))
                        & DLGC_WANTALLKEYS);
         },
         "no", "yes"},
        {"ES_AUTOHSCROLL", ES_MULTILINE, ES_AUTOHSCROLL,
         [&](HWND e) {
             // Forty words make 200 characters, far too many for one line of this edit. Without
             // ES_AUTOHSCROLL the text wraps, and its last character lies lower than its first.
             std::string words;
             for (int i = 0; i < 40; ++i)
                 words += "word ";
             SetWindowTextA(e, words.c_str());
             const auto top = [e](size_t i) {
                 return HIWORD(SendMessageA(e, EM_POSFROMCHAR, static_cast<WPARAM>(i), 0));
             };
             return yes(top(words.size() - 1) > top(0)); // wrapped
         },
         "yes", "no"},
        {"ES_NOHIDESEL", 0, ES_NOHIDESEL,
         [&](HWND e) {
             SetWindowTextA(e, "abc");
             SendMessageA(e, EM_SETSEL, 0, -1);
             // Moving the focus to the parent is what tells the two apart: without ES_NOHIDESEL
             // the edit then reports an empty selection, with it the whole text stays selected.
             SetFocus(GetParent(e));
             platform::PumpMessages();
             const auto [from, to] = Sel(e);
             return yes(from != to);
         },
         "no", "yes"},
        {"ES_CENTER", 0, ES_CENTER, [&](HWND e) { return yes(leftOfFirstCharacter(e) > 50); }, "no",
         "yes"},
        {"ES_RIGHT", 0, ES_RIGHT, [&](HWND e) { return yes(leftOfFirstCharacter(e) > 100); }, "no",
         "yes"},
    };
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            HWND e = MakeEdit(c.base | (on ? c.style : 0));
            EXPECT_EQ(c.probe(e), on ? c.with : c.without);
            DestroyWindow(e);
            Pump();
        }
    }
}

TEST_F(EditTest, CharactersSentByCodeAreCarriedOut)
{
    HWND e = MakeEdit();
    SendMessageA(e, WM_CHAR, 'x', 1);
    SendMessageA(e, WM_CHAR, 'y', 1);
    SendMessageA(e, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(Text(e), "x");
    // A UTF-8 character arriving byte by byte.
    SendMessageA(e, WM_CHAR, 0xC3, 1);
    // 0xC3 is the first of two bytes, so it is held back and the text stays as it was until 0xA9
    // completes the character.
    EXPECT_EQ(Text(e), "x");
    SendMessageA(e, WM_CHAR, 0xA9, 1);
    EXPECT_EQ(Text(e), "x\xC3\xA9");
}

TEST_F(EditTest, TheLimitCountsBytesAndTellsTheParent)
{
    HWND e = MakeEdit();
    SendMessageA(e, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 4);
    SendTestText(e, "ab");
    Pump();
    // "ab" and the two bytes of é fill the limit of 4 exactly, so the "z" is refused with one
    // EN_MAXTEXT. Counted in characters there would be three, and "z" would still fit.
    SendMessageA(e, WM_CHAR, 0xC3, 1);
    SendMessageA(e, WM_CHAR, 0xA9, 1);
    SendTestText(e, "z");
    Pump();
    EXPECT_EQ(Text(e), "ab\xC3\xA9");
    EXPECT_EQ(CountOf(20, EN_MAXTEXT), 1);
    // Code may set any text.
    SetWindowTextA(e, "longer than four");
    EXPECT_EQ(Text(e), "longer than four");
    // Zero does not forbid text; it asks for the largest limit, which reads back as 0x7FFFFFFE.
    SendMessageA(e, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditTest, SetSelFollowsWindowsRules)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "hello");
    struct Case
    {
        // start and end are sent as they stand; a and b are the ends read back, smaller one first.
        int start;
        int end;
        DWORD a;
        DWORD b;
    };
    // The rows share one edit and build on each other, so their order matters. An end of -1 or 100
    // is cut to the length 5. A start of -1 drops the selection and leaves the caret at the end
    // value of the row before: 5 after {2, 100}, but 1 after {3, 1}, as the caret follows end and
    // not the larger position.
    const Case cases[] = {
        {0, -1, 0, 5},  {1, 3, 1, 3},  {3, 1, 1, 3},
        {2, 100, 2, 5}, {-1, 0, 5, 5}, // deselects; the caret stays at the end it had
        {3, 1, 1, 3},   {-1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(Sel(e), std::make_pair(c.a, c.b)) << c.start << "," << c.end;
    }
    // Without pointers both ends come packed in the return value, the start in the low word.
    EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELONG(1, 1));
}

TEST_F(EditTest, PositionsAreBytesOfUtf8)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "a\xC3\xA9z");
    EXPECT_EQ(GetWindowTextLengthA(e), 4);
    // The é takes bytes 1 and 2, so "z" runs from 3 to 4.
    SendMessageA(e, EM_SETSEL, 3, 4);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{3}, DWORD{4}));
    // Inside a character: its start.
    SendMessageA(e, EM_SETSEL, 2, 2);
    EXPECT_EQ(Sel(e), std::make_pair(DWORD{1}, DWORD{1}));
    char small[3] = {};
    EXPECT_EQ(GetWindowTextA(e, small, sizeof small), 1); // é does not fit whole
    EXPECT_STREQ(small, "a");
}

TEST_F(EditTest, ReplaceSelWithUndo)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "hello world");
    SendMessageA(e, EM_SETSEL, 0, 5);
    // TRUE makes the replacement undoable.
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("bye"));
    EXPECT_EQ(Text(e), "bye world");
    EXPECT_EQ(Codes(20), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(e), "hello world");
    // One level of undo: undoing again redoes.
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "bye world");
    SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageA(e, EM_UNDO, 0, 0));
    SendMessageA(e, EM_SETSEL, 0, 0);
    // With FALSE the text changes but leaves nothing to undo, so EM_CANUNDO still answers no.
    SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(">"));
    EXPECT_EQ(Text(e), ">bye world");
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, TypingInARowIsUndoneAtOnce)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "x");
    SendMessageA(e, EM_SETSEL, 1, 1);
    SendTestText(e, "abc");
    Pump();
    EXPECT_EQ(Text(e), "xabc");
    // A single undo takes back all three characters, since they were typed without a break.
    EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(e), "x");
    SendTestKeyStroke(e, 'Z'); // a plain letter after the undo starts a new run
    Pump();
    // 'Z' names the key and not the character: without Shift it types a small z.
    EXPECT_EQ(Text(e), "xz");
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "x");
}

TEST_F(EditTest, SetTextNotifiesAndClearsTheModifiedFlag)
{
    HWND e = MakeEdit();
    // Typing sets the modified flag and leaves something to undo, so that SetWindowTextA has both
    // to clear.
    SendTestText(e, "x");
    Pump();
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    Clear();
    SetWindowTextA(e, "new");
    EXPECT_EQ(Codes(20), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    SendMessageA(e, EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, MultiLineLinesCountCrLfAsTwoBytes)
{
    HWND e = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN);
    SetWindowTextA(e, "ab\r\ncd\r\n\xC3\xA9");
    EXPECT_EQ(Text(e), "ab\r\ncd\r\n\xC3\xA9");
    EXPECT_EQ(GetWindowTextLengthA(e), 10);
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
    const std::pair<int, int> lineIndex[] = {{0, 0}, {1, 4}, {2, 8}, {3, -1}};
    for (const auto& [line, index] : lineIndex)
        EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, static_cast<WPARAM>(line), 0), index) << line;
    // EM_LINELENGTH takes a position inside the line and not a line number, and leaves the break
    // out: 4 asks about "cd", 8 about the two bytes of é.
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 4, 0), 2);
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 8, 0), 2);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 5, 0), 1);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 9, 0), 2);

    // The first WORD of the buffer tells EM_GETLINE how much room there is, and the line is copied
    // over it. No terminator is added, so the result is compared with an explicit length.
    char buffer[16] = {};
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    *reinterpret_cast<WORD*>(buffer) = 1;
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buffer)), 0); // é needs 2
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 7, reinterpret_cast<LPARAM>(buffer)), 0);

    // Return at the end of "ab" inserts CR and LF, which leaves an empty line before "cd" and
    // makes four lines.
    SendMessageA(e, EM_SETSEL, 2, 2);
    SendTestKeyStroke(e, VK_RETURN);
    Pump();
    EXPECT_EQ(Text(e), "ab\r\n\r\ncd\r\n\xC3\xA9");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 4);
}

TEST_F(EditTest, SingleLineIgnoresReturnAndTab)
{
    HWND e = MakeEdit();
    SendMessageA(e, WM_CHAR, '\r', 1);
    SendMessageA(e, WM_CHAR, '\t', 1);
    EXPECT_EQ(Text(e), "");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, DialogCodes)
{
    HWND single = MakeEdit();
    // The single-line edit claims characters and arrows but not all keys, so Tab, Enter and Escape
    // remain with the dialog.
    EXPECT_EQ(SendMessageA(single, WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    HWND multi = MakeEdit(ES_MULTILINE);
    EXPECT_TRUE(SendMessageA(multi, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    // Asked in general, the multi-line edit wants all keys, but asked about Enter it declines,
    // because it was made without ES_WANTRETURN.
    MSG enter{};
    enter.hwnd = multi;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_FALSE(SendMessageA(multi, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter))
                 & DLGC_WANTALLKEYS);
}

TEST_F(EditTest, PasswordCharAndClipboard)
{
    HWND e = MakeEdit(ES_PASSWORD, "secret");
    EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '*');
    SendMessageA(e, EM_SETPASSWORDCHAR, '#', 0);
    EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '#');
    HWND plain = MakeEdit(ES_AUTOHSCROLL, "visible");
    // This copy comes first so that the clipboard has known contents. If the password edit copied
    // too, the paste below would bring something other than "visible".
    SendMessageA(plain, EM_SETSEL, 0, -1);
    SendMessageA(plain, WM_COPY, 0, 0);
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, WM_COPY, 0, 0); // a password is never copied
    HWND target = MakeEdit();
    SendMessageA(target, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(target), "visible");
    SendMessageA(plain, EM_SETSEL, 0, 3);
    SendMessageA(plain, WM_CUT, 0, 0);
    EXPECT_EQ(Text(plain), "ible");
    SendMessageA(plain, EM_SETSEL, 0, -1);
    SendMessageA(plain, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(plain), "");
}

TEST_F(EditTest, FocusNotifications)
{
    HWND a = Create("EDIT", "", ES_AUTOHSCROLL, 10, 10, 100, 20, 31);
    HWND b = Create("EDIT", "", ES_AUTOHSCROLL, 10, 40, 100, 20, 32);
    // The first edit gains and loses the focus before any pumping, and both changes must still be
    // reported, in that order.
    SetFocus(a);
    SetFocus(b);
    Pump();
    EXPECT_EQ(Codes(31), (std::vector<int>{EN_SETFOCUS, EN_KILLFOCUS}));
    EXPECT_EQ(Codes(32), std::vector<int>{EN_SETFOCUS});
}

TEST_F(EditTest, ReadOnlyByMessageSetsTheStyle)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "x");
    SendMessageA(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & ES_READONLY);
    // Read-only also holds for characters sent by code, not just for typed ones.
    SendMessageA(e, WM_CHAR, 'y', 1);
    EXPECT_EQ(Text(e), "x");
    SendMessageA(e, EM_SETREADONLY, FALSE, 0);
    SendMessageA(e, WM_CHAR, 'y', 1);
    EXPECT_EQ(Text(e), "xy");
}

TEST_F(EditTest, MarginsAndPositions)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "abc");
    // The left margin travels in the low word and the right one in the high word, both when set
    // and when read.
    SendMessageA(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(4, 6));
    EXPECT_EQ(SendMessageA(e, EM_GETMARGINS, 0, 0), MAKELONG(4, 6));
    const auto p0 = static_cast<DWORD>(SendMessageA(e, EM_POSFROMCHAR, 0, 0));
    const auto p1 = static_cast<DWORD>(SendMessageA(e, EM_POSFROMCHAR, 1, 0));
    EXPECT_GT(static_cast<short>(LOWORD(p1)), static_cast<short>(LOWORD(p0)));
    // Position 3 is behind the last character and has no place of its own to report.
    EXPECT_EQ(SendMessageA(e, EM_POSFROMCHAR, 3, 0), -1);
    // The middle of the second character, wherever fractional advances round its edges.
    const auto p2 = static_cast<DWORD>(SendMessageA(e, EM_POSFROMCHAR, 2, 0));
    // Halfway between the left edges of characters 1 and 2: with edges at 10 and 18 it asks about
    // x 14. The low word of the answer is the character's position.
    const auto hit = static_cast<DWORD>(SendMessageA(
        e, EM_CHARFROMPOS, 0, MAKELPARAM((LOWORD(p1) + LOWORD(p2)) / 2, HIWORD(p1) + 2)));
    EXPECT_EQ(LOWORD(hit), 1);
}

} // namespace

namespace {

TEST_F(EditTest, AutoCompletionIsOfferedToSingleLineEditsOnly)
{
    HWND e = MakeEdit(ES_AUTOHSCROLL, "/tm");
    EXPECT_EQ(SHAutoComplete(e, SHACF_FILESYSTEM | SHACF_USETAB | SHACF_FILESYS_ONLY), S_OK);
    EXPECT_EQ(SHAutoComplete(e, SHACF_FILESYS_DIRS), S_OK); // again: replaces the first
    EXPECT_EQ(Text(e), "/tm");
    // A multi-line edit, a window that is no edit and a null handle are refused alike.
    EXPECT_EQ(SHAutoComplete(MakeEdit(ES_MULTILINE), 0), E_INVALIDARG);
    EXPECT_EQ(SHAutoComplete(Create("BUTTON", "b", 0, 10, 40, 50, 20, 21), 0), E_INVALIDARG);
    EXPECT_EQ(SHAutoComplete(nullptr, 0), E_INVALIDARG);
}

} // namespace

namespace {

TEST_F(EditTest, OverlayKeepsDrawingsUntilTheirPartIsRepainted)
{
    HWND e = MakeEdit(ES_MULTILINE, "some text");
    EXPECT_FALSE(platform::SetWidgetOverlay(GetParent(e), TRUE)); // no widget there
    ASSERT_TRUE(platform::SetWidgetOverlay(e, TRUE));
    // The widget's plain colour, read before anything is drawn over it; the marked spot has to
    // return to it at the end.
    const COLORREF clear = platform::GetBackBufferPixel(e, 5, 5);
    HDC dc = GetDC(e);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // A rectangle's right and bottom edges are excluded, so this covers rows 20 and 21, and the
    // pixel 10, 21 checked below lies inside.
    RECT mark{2, 20, 40, 22};
    FillRect(dc, &mark, red);
    DeleteObject(red);
    ReleaseDC(e, dc);
    Pump();
    EXPECT_EQ(platform::GetBackBufferPixel(e, 10, 21), RGB(255, 0, 0));
    // Lies apart from the mark, so the widget repaints here while the drawing has to stay.
    RECT other{100, 0, 150, 10};
    InvalidateRect(e, &other, FALSE);
    UpdateWindow(e);
    EXPECT_EQ(platform::GetBackBufferPixel(e, 10, 21), RGB(255, 0, 0));
    // Now the mark's own area is repainted, which brings the widget back there and drops the
    // drawing.
    InvalidateRect(e, &mark, FALSE);
    UpdateWindow(e);
    EXPECT_EQ(platform::GetBackBufferPixel(e, 10, 21), clear);
    EXPECT_TRUE(platform::SetWidgetOverlay(e, FALSE));
}

} // namespace
