/*
 * Drives a rich edit window through Win32 messages and checks what comes back as return values,
 * filled structures, text and notifications to the parent. Most tests use the fixture's control
 * m_edit and follow one path: set text or stream RTF in, select a range, send a message, then read
 * the state back. Notifications are read from what the fixture gathered in m_commands and
 * m_notices, so tests that count them clear the lists or allow for earlier entries. A derived
 * fixture adds a memory bitmap for checking drawing and page breaks. Positions count a paragraph
 * end as one character, while window text and its length use "\r\n" and UTF-8 bytes.
 */
#include "RichEditTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

using namespace richedittest;
using platform::SendTestKeyStroke;
using platform::SendTestText;

namespace {

// Encodes a 6 x 6 image of one colour as PNG in memory and writes its bytes as hex digits inside
// an RTF picture group. The goal size is in twips and is independent of the pixel size: 450 twips
// at 15 per pixel show the 6 pixel image 30 pixels wide.
std::string PngRtf(QColor color, int goalTwips)
{
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picwgoal" + std::to_string(goalTwips) + "\\pichgoal"
           + std::to_string(goalTwips) + " " + bytes.toHex().toStdString() + "}";
}

TEST_F(RichEditTest, TheLibraryRegistersTheClassAndLoadsByItsWindowsName)
{
    EXPECT_NE(LoadLibraryA("riched20.dll"), nullptr);
    WNDCLASSA wc{};
    EXPECT_TRUE(GetClassInfoA(nullptr, RICHEDIT_CLASSA, &wc));
    char name[32] = {};
    // Asks the live window rather than the constant, so the class it was really created from is
    // compared.
    GetClassNameA(m_edit, name, sizeof name);
    EXPECT_STREQ(name, "RichEdit20A");
}

// Counts the events Qt still holds for delivery.
class RichEditPendingEvents : public QObject
{
public:
    // Delivers everything in the queue while a filter on the application object sees each event
    // pass. The count also includes events sent directly during that delivery, so only zero has an
    // exact meaning: nothing was waiting. Calling it empties the queue, which makes a second call
    // in a row no repeat of the first.
    static int Count()
    {
        RichEditPendingEvents counter;
        qApp->installEventFilter(&counter);
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&counter);
        return counter.m_count;
    }
    // Returning false lets the event go on to its receiver, so counting does not change what the
    // events do.
    bool eventFilter(QObject*, QEvent*) override
    {
        ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// An import turns each text into RTF through a hidden control of its own, with no loop running:
// what the control's widgets and document posted goes with it.
TEST_F(RichEditTest, HiddenControlsDestroyedWithoutALoopLeaveNoEventsPending)
{
    // Events queued before the loop starts would be counted as well, so they have to be delivered
    // first.
    Pump();
    for (int i = 0; i < 50; ++i) {
        HWND h = CreateWindowExA(
            0, RICHEDIT_CLASSA, "", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
            202, 40, GetDesktopWindow(), reinterpret_cast<HMENU>(INT_PTR{100}), nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        // The cookie may live on the stack because SendMessageA returns only after the control has
        // finished reading from it.
        StreamCookie in{"{\\rtf1\\ansi Notes, \\b bold\\b0  www.example.com\\par}"};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, ReadCookie};
        SendMessageA(h, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
        SendMessageA(h, EM_SETSEL, 0, -1);
        // Destroying the window must also withdraw what its widgets posted; with 50 rounds and no
        // message loop in between, anything left behind adds up in the count below.
        EXPECT_TRUE(DestroyWindow(h));
    }
    EXPECT_EQ(RichEditPendingEvents::Count(), 0);
}

// The window's own scroll bar is the only one: hidden while everything fits, driven by
// WM_VSCROLL once the text is longer than the view.
TEST_F(RichEditTest, EachStyleBitChangesWhatItNames)
{
    // Each probe runs on a fresh control made with the row's base styles, once without its style
    // and once with it.
    const auto yes = [](bool on) { return std::string(on ? "yes" : "no"); };
    // Returns the number of lines as laid out, so wrapped lines count as well as paragraphs.
    const auto lines = [](HWND e) { return SendMessageA(e, EM_GETLINECOUNT, 0, 0); };
    const auto text = [](HWND e) {
        char buffer[64] = "";
        GetWindowTextA(e, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // One row per style bit: the styles both controls share, the bit under test, a probe that
    // turns the behaviour into a string, and the strings expected without and with the bit.
    // Strings let probes that give counts, text or yes and no share one comparison.
    const struct
    {
        const char* name;
        DWORD base;
        DWORD style;
        std::function<std::string(HWND)> probe;
        std::string without;
        std::string with;
    } cases[] = {
        {"ES_MULTILINE", 0, ES_MULTILINE,
         [&](HWND e) {
             // Sends the characters straight to the window procedure, so neither focus nor a
             // message loop is needed. The return in the middle splits the text only in a
             // multiline control: two lines with the style, one without.
             for (const char ch : {'a', '\r', 'b'})
                 SendMessageA(e, WM_CHAR, static_cast<WPARAM>(ch), 1);
             return std::to_string(lines(e));
         },
         "1", "2"},
        {"ES_READONLY", 0, ES_READONLY,
         [&](HWND e) {
             // The same three characters are typed into both controls; the read-only one has to
             // drop them all and stay empty.
             for (const char ch : {'a', 'b', 'c'})
                 SendMessageA(e, WM_CHAR, static_cast<WPARAM>(ch), 1);
             return text(e);
         },
         "abc", ""},
        {"ES_WANTRETURN", ES_MULTILINE, ES_WANTRETURN,
         [&](HWND e) {
             // A dialog asks a control whether it wants a particular key by passing the pending
             // message in lParam. The question here is about Return: the control claims it only
             // with ES_WANTRETURN, otherwise the key is left for the dialog's default button.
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
             // Forty words of five characters make 200 characters, far too many for a control 200
             // pixels wide. They wrap to several lines unless horizontal scrolling is allowed,
             // which keeps them on one.
             std::string words;
             for (int i = 0; i < 40; ++i)
                 words += "word ";
             SetWindowTextA(e, words.c_str());
             platform::PumpMessages();
             return yes(lines(e) > 1); // wrapped
         },
         "yes", "no"},
        {"ES_DISABLENOSCROLL", ES_MULTILINE | WS_VSCROLL, ES_DISABLENOSCROLL,
         [&](HWND e) {
             // One line leaves nothing to scroll, so the WS_VSCROLL bit disappears from the window
             // style while the bar is hidden. ES_DISABLENOSCROLL keeps the bar, and with it the
             // bit.
             SetWindowTextA(e, "one line");
             platform::PumpMessages();
             return yes(GetWindowLongA(e, GWL_STYLE) & WS_VSCROLL);
         },
         "no", "yes"},
    };
    for (const auto& c : cases) {
        // Without the "off" run a probe that always gave the expected answer would pass; the pair
        // proves that the bit itself makes the difference.
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            HWND e = Make(c.base | (on ? c.style : 0), 200, 80);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(c.probe(e), on ? c.with : c.without);
            // Each control goes before the next one is made, and pumping delivers what it left in
            // the queue, so no row influences another.
            DestroyWindow(e);
            platform::PumpMessages();
        }
    }
}

// Follows a single control from text that fits to text that does not, and checks the style bit,
// the client width and the scroll position at each stage.
TEST_F(RichEditTest, OneScrollBarDrivenByTheMessages)
{
    HWND e = Make(ES_MULTILINE | WS_VSCROLL, 200, 80);
    ASSERT_NE(e, nullptr);
    SetWindowTextA(e, "one line");
    platform::PumpMessages();
    // The control was created with WS_VSCROLL, yet the bit is off here because a single line needs
    // no bar.
    EXPECT_FALSE(GetWindowLongA(e, GWL_STYLE) & WS_VSCROLL);
    RECT window, client;
    GetWindowRect(e, &window);
    GetClientRect(e, &client);
    // The client area starts at zero, so its right edge is its width. Being equal to the outer
    // width means that neither a bar nor a border takes space.
    EXPECT_EQ(client.right, window.right - window.left);

    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    SetWindowTextA(e, lines.c_str());
    platform::PumpMessages();
    EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(e, &client);
    // The outer rectangle was read before the text grew and is still valid: the bar takes its
    // width from the client area and does not widen the window.
    EXPECT_EQ(client.right, window.right - window.left - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageA(e, WM_VSCROLL, SB_PAGEDOWN, 0);
    platform::PumpMessages();
    const LRESULT first = SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0);
    // The exact page depends on the font height, so the test asks only for more than two lines,
    // which rules out a move by a single line.
    EXPECT_GT(first, 2);
    EXPECT_GT(GetScrollPos(e, SB_VERT), 0);
    SendMessageA(e, WM_VSCROLL, SB_TOP, 0);
    // There is no pumping after SB_TOP: both the first visible line and the bar's position must be
    // up to date when the message returns.
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
    DestroyWindow(e);
}

// Types with the default event mask and then with three notifications turned on. It also separates
// keys that change the text from keys that only move the caret.
TEST_F(RichEditTest, TypingNotifiesWhatTheEventMaskAsksFor)
{
    SetFocus(m_edit);
    Pump();
    SendTestText(m_edit, "ab");
    Pump();
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Count(EN_CHANGE), 0); // the default mask asks for nothing
    EXPECT_EQ(CountNotices(EN_SELCHANGE), 0);

    SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_UPDATE | ENM_SELCHANGE);
    EXPECT_EQ(SendMessageA(m_edit, EM_GETEVENTMASK, 0, 0), ENM_CHANGE | ENM_UPDATE | ENM_SELCHANGE);
    SendTestText(m_edit, "c");
    Pump();
    EXPECT_EQ(Text(), "abc");
    // One typed character must give exactly one notification of each kind, not one for every
    // internal step.
    EXPECT_EQ(Count(EN_UPDATE), 1);
    EXPECT_EQ(Count(EN_CHANGE), 1);
    ASSERT_EQ(CountNotices(EN_SELCHANGE), 1);
    // The notice carries the selection after the change. Behind "abc" the caret stands at 3, and
    // an empty selection has both ends equal.
    EXPECT_EQ(m_notices.back().chrg.cpMin, 3);
    EXPECT_EQ(m_notices.back().chrg.cpMax, 3);
    EXPECT_TRUE(SendMessageA(m_edit, EM_GETMODIFY, 0, 0));

    // The counts below start again from zero, so each key can be checked by itself.
    m_commands.clear();
    m_notices.clear();
    SendTestKeyStroke(m_edit, VK_LEFT); // a key without text moves the caret only
    Pump();
    EXPECT_EQ(Count(EN_CHANGE), 0);
    ASSERT_EQ(CountNotices(EN_SELCHANGE), 1);
    EXPECT_EQ(m_notices.back().chrg.cpMin, 2);
    // The caret stands at 2, between "b" and "c", so backspace removes the "b" and leaves "ac".
    SendTestKeyStroke(m_edit, VK_BACK);
    Pump();
    EXPECT_EQ(Text(), "ac");
    EXPECT_EQ(Count(EN_CHANGE), 1);
}

// The parent destroys the window from inside its handler for EN_UPDATE, while the control is still
// working on the typed character. The control must notice this on return and touch nothing of its
// own any more.
TEST_F(RichEditTest, TheParentMayDestroyTheControlWhileItNotifies)
{
    SetFocus(m_edit);
    SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_UPDATE);
    m_destroyOn = EN_UPDATE;
    SendTestText(m_edit, "ab");
    Pump();
    EXPECT_FALSE(IsWindow(m_edit));
    // Two characters were typed, but the window is gone after the first. EN_CHANGE would follow
    // EN_UPDATE for the same character, so its count of zero shows that the work stopped there.
    EXPECT_EQ(Count(EN_UPDATE), 1);
    EXPECT_EQ(Count(EN_CHANGE), 0);
}

TEST_F(RichEditTest, SelectionMessages)
{
    SetWindowTextA(m_edit, "hello world");
    // An end of -1 means the end of the text. Positions lie between characters, so "world" covers
    // 6 to 11.
    Select(6, -1);
    EXPECT_EQ(Sel().cpMin, 6);
    EXPECT_EQ(Sel().cpMax, 11);
    char buffer[64] = {};
    // The result is the number of characters copied, without the terminating null.
    EXPECT_EQ(SendMessageA(m_edit, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(SendMessageA(m_edit, EM_SELECTIONTYPE, 0, 0), SEL_TEXT | SEL_MULTICHAR);

    SendMessageA(m_edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Sel().cpMax, 11);
    SendMessageA(m_edit, EM_SETSEL, static_cast<WPARAM>(-1), 0); // drops the selection
    EXPECT_EQ(Sel().cpMin, Sel().cpMax);
    EXPECT_EQ(SendMessageA(m_edit, EM_SELECTIONTYPE, 0, 0), SEL_EMPTY);

    SendMessageA(m_edit, EM_SETSEL, 2, 4);
    DWORD a = 0;
    DWORD b = 0;
    // The positions come back twice, through the two pointers and packed into the result: start in
    // the low word, end in the high word. For 2 and 4 that is 4 * 65536 + 2 = 262146.
    EXPECT_EQ(
        SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b)),
        MAKELONG(2, 4));
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 4u);
    // Replaces the "ll" between 2 and 4. The caret ends at the start plus the new length, 2 + 2 =
    // 4.
    SendMessageA(m_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("LL"));
    EXPECT_EQ(Text(), "heLLo world");
    EXPECT_EQ(Sel().cpMin, 4); // the caret follows the new text

    Select(50, 100); // beyond the text: at its end
    EXPECT_EQ(Sel().cpMin, 11);
    EXPECT_EQ(Sel().cpMax, 11);
}

TEST_F(RichEditTest, CharacterFormatsOfTheSelectionTheDefaultAndAll)
{
    SetWindowTextA(m_edit, "bold and plain");
    Select(0, 4);
    SetCharFormat(SCF_SELECTION, CFM_BOLD, CFE_BOLD);
    // In a format read from a selection, dwMask names the attributes that are the same throughout,
    // and dwEffects has a meaning only for those. That is why both are checked.
    CHARFORMAT2A cf = CharFormat(SCF_SELECTION);
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    // Positions 2 to 4 are bold and 4 to 8 are not, so bold drops out of the mask. Italic stays in
    // because it is off everywhere, which is uniform too.
    Select(2, 8); // partly bold: the mask says the bold is mixed
    cf = CharFormat(SCF_SELECTION);
    EXPECT_FALSE(cf.dwMask & CFM_BOLD);
    EXPECT_TRUE(cf.dwMask & CFM_ITALIC);

    // Only the attributes named in the mask are applied. Bold is left out, so the first word keeps
    // it through a change to all the text. The height is in twips, 20 to a point: 210 is 10.5
    // points.
    CHARFORMAT2A set{};
    set.cbSize = sizeof set;
    set.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    set.yHeight = 210;
    set.crTextColor = RGB(0, 128, 0);
    std::strcpy(set.szFaceName, "Times New Roman");
    SendMessageA(m_edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&set));
    Select(0, -1);
    cf = CharFormat(SCF_SELECTION);
    EXPECT_EQ(cf.yHeight, 210);
    EXPECT_STREQ(cf.szFaceName, "Times New Roman");
    EXPECT_EQ(cf.crTextColor, RGB(0, 128, 0));
    // Giving a colour without CFE_AUTOCOLOR also turns the automatic colour off.
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
    EXPECT_FALSE(cf.dwMask & CFM_BOLD); // all text took the size, not the bold

    // The automatic colour comes back with CFE_AUTOCOLOR.
    SetCharFormat(SCF_SELECTION, CFM_COLOR, CFE_AUTOCOLOR);
    EXPECT_TRUE(CharFormat(SCF_SELECTION).dwEffects & CFE_AUTOCOLOR);

    // With nothing selected the format is the one of what will be typed.
    SendMessageA(m_edit, EM_SETSEL, 14, 14);
    // The text is 14 characters long, so the selection set above is the caret at its end. The
    // italic belongs to no character yet and must wait for the "X", which then occupies 14 to 15.
    SetCharFormat(SCF_SELECTION, CFM_ITALIC, CFE_ITALIC);
    SetFocus(m_edit);
    SendTestText(m_edit, "X");
    Pump();
    Select(14, 15);
    EXPECT_TRUE(CharFormat(SCF_SELECTION).dwEffects & CFE_ITALIC);

    // Uses the shorter CHARFORMAT. The control tells the two structures apart by cbSize, so it
    // must be set before reading as well; filling in a CHARFORMAT2A here would write past the end
    // of the variable.
    CHARFORMAT def{};
    def.cbSize = sizeof def;
    def.dwMask = CFM_FACE | CFM_SIZE;
    def.yHeight = 400;
    std::strcpy(def.szFaceName, "Arial");
    SendMessageA(m_edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
    CHARFORMAT got{};
    got.cbSize = sizeof got;
    SendMessageA(m_edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.cbSize, sizeof(CHARFORMAT));
    EXPECT_EQ(got.yHeight, 400);
    EXPECT_STREQ(got.szFaceName, "Arial");
}

// WM_SETFONT acts as a format change for the existing text and for the default format, not merely
// as a font for drawing.
TEST_F(RichEditTest, TheWindowFontBecomesTheFormatOfAllText)
{
    SetWindowTextA(m_edit, "some text");
    Select(0, 4);
    SetCharFormat(SCF_SELECTION, CFM_ITALIC, CFE_ITALIC);
    LOGFONTA lf{};
    lf.lfHeight = -16; // 12 points at 96 dpi
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&lf);
    SendMessageA(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(m_edit, WM_GETFONT, 0, 0)), font);
    Select(0, -1);
    const CHARFORMAT2A cf = CharFormat(SCF_SELECTION);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    // The height goes from pixels to twips: 16 pixels * 15 twips at 96 dpi = 240, which is 12
    // points.
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_TRUE(cf.dwMask & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_TRUE(cf.dwMask & CFM_ITALIC); // an upright font makes all the text upright
    EXPECT_FALSE(cf.dwEffects & CFE_ITALIC);
    const CHARFORMAT2A def = CharFormat(SCF_DEFAULT);
    EXPECT_STREQ(def.szFaceName, "Courier New");
    // The control does not take ownership of the font, so the test deletes it, and only after the
    // window that uses it is gone.
    DestroyWindow(m_edit);
    DeleteObject(font);
}

TEST_F(RichEditTest, ParagraphFormatsOfTheSelectedParagraphs)
{
    StreamIn("{\\rtf1 one\\par two\\par three}", SF_RTF);
    // The paragraphs begin at 0, 4 and 8. A selection that reaches only part of a paragraph still
    // formats the whole of it, so the first two change and the third does not.
    Select(0, 5); // "one" and the start of "two"
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_NUMBERING | PFM_LINESPACING;
    pf.wAlignment = PFA_CENTER;
    pf.wNumbering = PFN_BULLET;
    pf.bLineSpacingRule = 4;
    pf.dyLineSpacing = 300;
    SendMessageA(m_edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));

    // Reads the paragraph format at a range and leaves that range selected. Later messages that
    // act on the selection depend on which call came last.
    auto get = [&](LONG a, LONG b) {
        Select(a, b);
        PARAFORMAT2 out{};
        out.cbSize = sizeof out;
        SendMessageA(m_edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&out));
        return out;
    };
    const PARAFORMAT2 two = get(5, 5);
    EXPECT_EQ(two.wAlignment, PFA_CENTER);
    EXPECT_EQ(two.wNumbering, PFN_BULLET);
    EXPECT_EQ(two.bLineSpacingRule, 4);
    EXPECT_EQ(two.dyLineSpacing, 300);
    EXPECT_EQ(get(9, 9).wAlignment, PFA_LEFT);
    // With all three paragraphs selected, the mask keeps only what they share. Alignment and
    // numbering differ between the second and third, while the right indent was never touched.
    const PARAFORMAT2 mixed = get(0, -1);
    EXPECT_FALSE(mixed.dwMask & PFM_ALIGNMENT);
    EXPECT_FALSE(mixed.dwMask & PFM_NUMBERING);
    EXPECT_TRUE(mixed.dwMask & PFM_RIGHTINDENT);

    // A PARAFORMAT (without the 2) is enough for what it names.
    PARAFORMAT small{};
    small.cbSize = sizeof small;
    small.dwMask = PFM_STARTINDENT | PFM_OFFSET;
    small.dxStartIndent = 720;
    small.dxOffset = 360;
    // The last call to get selected the whole text, so these indents reach the third paragraph
    // too, which is the one read next.
    SendMessageA(m_edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&small));
    const PARAFORMAT2 indented = get(9, 9);
    EXPECT_EQ(indented.dxStartIndent, 720);
    EXPECT_EQ(indented.dxOffset, 360);
}

// Tab stops are in twips and the structure holds MAX_TAB_STOPS of them: a count past that is
// cut to what the structure holds, and a negative one sets none.
TEST_F(RichEditTest, TabStopsAreTwipsUpToTheirLimit)
{
    // The expected counts in the table are written for this limit, so a different value stops the
    // test here.
    ASSERT_EQ(MAX_TAB_STOPS, 32);
    StreamIn("{\\rtf1 a\\tab b\\par c}", SF_RTF);
    struct Case
    {
        SHORT count;
        SHORT kept;
    };
    // Covers the limit itself, one more, the largest value of the type, an ordinary count, none
    // and a negative one. The rows reuse one paragraph, so the 1 after the 32 also shows that new
    // stops replace the old ones instead of joining them.
    const Case cases[] = {{32, 32}, {33, 32}, {SHRT_MAX, 32}, {1, 1}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Puts the caret into the first paragraph, as the formats apply to the paragraphs of the
        // selection.
        Select(0, 0);
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof pf;
        pf.dwMask = PFM_TABSTOPS;
        // The array always has 32 entries, even when the count claims more; using the count as it
        // stands would read beyond the structure.
        pf.cTabCount = c.count;
        // The first stop is 365 twips, or 24.33 pixels at 15 twips each. A control that stored
        // pixels would give back 360 or 375, so the exact value shows that twips are kept.
        for (int i = 0; i < MAX_TAB_STOPS; ++i)
            pf.rgxTabs[i] = 360 * (i + 1) + 5; // not a whole number of pixels
        SendMessageA(m_edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
        PARAFORMAT2 out{};
        out.cbSize = sizeof out;
        SendMessageA(m_edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&out));
        EXPECT_TRUE(out.dwMask & PFM_TABSTOPS);
        ASSERT_EQ(out.cTabCount, c.kept);
        for (int i = 0; i < c.kept; ++i)
            EXPECT_EQ(out.rgxTabs[i], 360 * (i + 1) + 5) << "stop " << i;
        for (int i = c.kept; i < MAX_TAB_STOPS; ++i)
            EXPECT_EQ(out.rgxTabs[i], 0) << "stop " << i;
        // The text is "a", a tab, "b", a paragraph end and "c", which puts position 4 at the start
        // of the second paragraph.
        Select(4, 4);
        // The structure still holds the first paragraph's stops and is cleared, so that the zero
        // below has to come from this read.
        out = {};
        out.cbSize = sizeof out;
        SendMessageA(m_edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&out));
        EXPECT_EQ(out.cTabCount, 0) << "the second paragraph keeps its own";
    }
}

// Checks each stream format against a known starting text, then sends formatted text out and in
// again to see that the formats survive.
TEST_F(RichEditTest, StreamsInAndOut)
{
    struct Case
    {
        const char* name;
        std::string in;
        WPARAM format;
        const char* expected;
    };
    // Each row starts from "abcdef" with "cd" selected. Without SFF_SELECTION the stream replaces
    // everything; with it only "cd" goes and "ab" and "ef" remain. A \par at the very end adds no
    // empty paragraph. A lone E9 byte is not valid UTF-8, so it is read as windows-1252 and comes
    // back as the two bytes of UTF-8.
    const Case cases[] = {
        {"rtf whole", "{\\rtf1 {\\b new}\\par text\\par}", SF_RTF, "new\r\ntext"},
        {"rtf selection", "{\\rtf1 {\\i mid}}", SF_RTF | SFF_SELECTION, "abmidef"},
        {"rtf paragraph into selection", "{\\rtf1 x\\par y}", SF_RTF | SFF_SELECTION, "abx\r\nyef"},
        {"text whole", "line\r\nnext \xC3\xA9", SF_TEXT, "line\r\nnext \xC3\xA9"},
        {"text selection", "T", SF_TEXT | SFF_SELECTION, "abTef"},
        {"windows-1252 text", "caf\xE9", SF_TEXT, "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs the same text and selection again, because the row before has replaced
        // them.
        SetWindowTextA(m_edit, "abcdef");
        Select(2, 4);
        StreamIn(c.in, c.format);
        EXPECT_EQ(Text(), c.expected);
    }

    StreamIn("{\\rtf1 {\\b bold}\\par {\\i it}}", SF_RTF);
    const std::string rtf = StreamOut(SF_RTF);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the RTF header.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // Empties the control first, so the text checked next can only come from the stream.
    SetWindowTextA(m_edit, "");
    StreamIn(rtf, SF_RTF);
    EXPECT_EQ(Text(), "bold\r\nit");
    Select(0, 4);
    EXPECT_TRUE(CharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
    // The paragraph end takes position 4 alone, although it is written as "\r\n", so "it" lies
    // between 5 and 7.
    Select(5, 7);
    EXPECT_TRUE(CharFormat(SCF_SELECTION).dwEffects & CFE_ITALIC);

    EXPECT_EQ(StreamOut(SF_TEXT), "bold\r\nit");
    Select(1, 3);
    EXPECT_EQ(StreamOut(SF_TEXT | SFF_SELECTION), "ol");
}

// A stream that fails must not leave part of itself behind, whether the RTF is at fault or the
// callback.
TEST_F(RichEditTest, DamagedStreamsLeaveTheContentAsItWas)
{
    SetWindowTextA(m_edit, "keep");
    DWORD error = 0;
    // The missing brace shows only when the stream ends. The old text can therefore be given up
    // only after all the input has been read and accepted.
    EXPECT_EQ(StreamIn("{\\rtf1 {\\b unbalanced", SF_RTF, &error), 0);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(Text(), "keep");
    EXPECT_EQ(StreamIn("not rtf at all", SF_RTF | SFF_SELECTION, &error), 0);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(Text(), "keep");

    // A callback that fails stops the stream with its error and inserts nothing.
    StreamCookie cookie{"{\\rtf1 " + std::string(10000, 'x') + "}"};
    // The RTF is about 10000 bytes, more than one read delivers, so the failure can come when some
    // of the content has already arrived. That part has to be thrown away.
    cookie.failAt = 2;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&cookie), 0, ReadCookie};
    EXPECT_EQ(SendMessageA(m_edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es)), 0);
    EXPECT_EQ(es.dwError, 7u);
    EXPECT_EQ(Text(), "keep");
}

// An output callback that reports success but accepts no bytes. Offering it the same data again
// would never end, so the control has to stop; the cookie points to an int that counts the calls.
DWORD CALLBACK TakesNothing(DWORD_PTR cookie, LPBYTE, LONG, LONG* pcb)
{
    ++*reinterpret_cast<int*>(cookie);
    *pcb = 0;
    return 0;
}

// An input callback that fills its buffer once and then claims four times as many bytes as it was
// given room for. The cookie points to an int that must be zero at the start, since it tells the
// first call from the later ones.
DWORD CALLBACK ClaimsTooMuch(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* calls = reinterpret_cast<int*>(cookie);
    // From the second call on it delivers zero bytes without an error, which is the normal end of
    // a stream.
    if (++*calls > 1) {
        *pcb = 0;
        return 0;
    }
    std::memset(buffer, 'q', static_cast<size_t>(cb));
    *pcb = cb * 4; // more than the buffer holds
    return 0;
}

TEST_F(RichEditTest, MisbehavingStreamCallbacksEndTheStream)
{
    SetWindowTextA(m_edit, "text");
    int calls = 0;
    EDITSTREAM out{reinterpret_cast<DWORD_PTR>(&calls), 0, TakesNothing};
    EXPECT_EQ(SendMessageA(m_edit, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&out)), 0);
    // A single call shows that the control gave up at once instead of trying again.
    EXPECT_EQ(calls, 1);

    // A count left over from the first half would make ClaimsTooMuch report the end of the stream
    // on its very first call.
    calls = 0;
    EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&calls), 0, ClaimsTooMuch};
    SendMessageA(m_edit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&in));
    // The buffer holds 4096 bytes and the callback claims 16384. The control must cut the claim to
    // the size it offered, or it would read memory beyond the buffer.
    EXPECT_EQ(Text(), std::string(4096, 'q')); // only what the buffer held
}

// Window text that parses as RTF is taken as formatted text, and anything else is kept literally.
TEST_F(RichEditTest, WindowTextMayBeRtf)
{
    SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_CHANGE);
    SetWindowTextA(m_edit, "{\\rtf1 {\\b big} text}");
    EXPECT_EQ(Text(), "big text");
    EXPECT_EQ(Count(EN_CHANGE), 1);
    // Text set by the program is a new starting point and not an edit: it announces a change, but
    // marks nothing as modified and leaves nothing to undo.
    EXPECT_FALSE(SendMessageA(m_edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));
    Select(0, 3);
    EXPECT_TRUE(CharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
    SetWindowTextA(m_edit, "{\\rtf1 {\\b damaged"); // not RTF after all: kept as text
    EXPECT_EQ(Text(), "{\\rtf1 {\\b damaged");
}

// The limit applies to typing and to both stream formats, and can be raised above its default.
TEST_F(RichEditTest, TheTextLimitCutsTypingAndStreams)
{
    EXPECT_EQ(SendMessageA(m_edit, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessageA(m_edit, EM_EXLIMITTEXT, 0, 5);
    EXPECT_EQ(SendMessageA(m_edit, EM_GETLIMITTEXT, 0, 0), 5);
    SetFocus(m_edit);
    SendTestText(m_edit, "abcdefg");
    Pump();
    EXPECT_EQ(Text(), "abcde");
    // This notification arrives although the test sets no event mask.
    EXPECT_GE(Count(EN_MAXTEXT), 1);

    // The stream replaces the whole text, so all five characters of the limit are available to it
    // again.
    StreamIn("{\\rtf1 0123456789}", SF_RTF);
    EXPECT_EQ(Text(), "01234");
    SendMessageA(m_edit, EM_EXLIMITTEXT, 0, 100000);
    // 70000 characters exceed both the default limit and 65535, so a length kept in 16 bits would
    // show here.
    StreamIn(std::string(70000, 'y'), SF_TEXT);
    EXPECT_EQ(SendMessageA(m_edit, WM_GETTEXTLENGTH, 0, 0), 70000);
    // A limit of zero does not forbid text but selects a default of 65536.
    SendMessageA(m_edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageA(m_edit, EM_GETLIMITTEXT, 0, 0), 65536);
}

TEST_F(RichEditTest, UndoAndRedo)
{
    SetFocus(m_edit);
    EXPECT_FALSE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));
    SendTestText(m_edit, "abc");
    Pump();
    EXPECT_TRUE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageA(m_edit, EM_UNDO, 0, 0)); // typing in a row is one step
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(SendMessageA(m_edit, EM_CANREDO, 0, 0));
    EXPECT_TRUE(SendMessageA(m_edit, EM_REDO, 0, 0));
    EXPECT_EQ(Text(), "abc");

    Select(0, 3);
    SetCharFormat(SCF_SELECTION, CFM_BOLD, CFE_BOLD); // formats undo too
    SendMessageA(m_edit, EM_UNDO, 0, 0);
    Select(0, 3);
    EXPECT_FALSE(CharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);

    // The edits above left the text selected, and a replacement would overwrite it. The caret at 3
    // makes the next two append instead.
    SendMessageA(m_edit, EM_SETSEL, 3, 3);
    SendMessageA(m_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("d"));
    SendMessageA(m_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("e"));
    SendMessageA(m_edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), "abcd"); // each replacement is its own step
    // FALSE makes the replacement one that cannot be undone. The earlier steps no longer fit the
    // changed text, so the whole undo history goes with it.
    SendMessageA(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
    EXPECT_FALSE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));

    SendTestText(m_edit, "z");
    Pump();
    // The typed "z" has just created a step, so there is something for this message to discard.
    SendMessageA(m_edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(m_edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageA(m_edit, EM_UNDO, 0, 0));
    SendTestText(m_edit, "\x1A"); // Ctrl+Z typed undoes nothing more
    Pump();
    // The control character must not end up in the text either.
    EXPECT_EQ(Text(), "abcd!z");
}

TEST_F(RichEditTest, LinesPositionsAndTextRanges)
{
    SetWindowTextA(m_edit, "first line\r\nsecond \xC3\xA9");
    EXPECT_EQ(SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0), 2);
    // The first line has 10 characters and its end takes position 10, so the second begins at 11.
    // A line that does not exist gives -1.
    EXPECT_EQ(SendMessageA(m_edit, EM_LINEINDEX, 1, 0), 11);
    EXPECT_EQ(SendMessageA(m_edit, EM_LINEINDEX, 2, 0), -1);
    // The argument is a character position and not a line number: position 12 lies in the second
    // line, which has 8 characters.
    EXPECT_EQ(SendMessageA(m_edit, EM_LINELENGTH, 12, 0), 8);
    EXPECT_EQ(SendMessageA(m_edit, EM_LINEFROMCHAR, 12, 0), 1);
    EXPECT_EQ(SendMessageA(m_edit, EM_EXLINEFROMCHAR, 0, 3), 0);

    // Lengths: characters count one per paragraph end, bytes are UTF-8 with "\r\n".
    EXPECT_EQ(SendMessageA(m_edit, WM_GETTEXTLENGTH, 0, 0), 21);
    // Ten characters, one paragraph end and eight characters make 19. GTL_USECRLF counts the end
    // as two and gives 20. In bytes the accented letter takes two, which makes 20 without and 21
    // with "\r\n".
    const std::pair<DWORD, LRESULT> lengths[] = {{GTL_DEFAULT, 19},
                                                 {GTL_NUMCHARS | GTL_USECRLF, 20},
                                                 {GTL_NUMBYTES, 20},
                                                 {GTL_NUMBYTES | GTL_USECRLF, 21}};
    for (const auto& [flags, expected] : lengths) {
        SCOPED_TRACE(flags);
        GETTEXTLENGTHEX g{flags, CP_ACP};
        EXPECT_EQ(SendMessageA(m_edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g), 0),
                  expected);
    }

    char buffer[64] = {};
    // Positions 6 to 13 cover "line", the paragraph end and "se", 4 + 1 + 2 = 7 characters. Inside
    // a range the end appears as a single "\r".
    TEXTRANGEA tr{{6, 13}, buffer};
    EXPECT_EQ(SendMessageA(m_edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 7);
    EXPECT_STREQ(buffer, "line\rse");

    POINTL p0{};
    POINTL p1{};
    POINTL p11{};
    // In this form the result goes to the point in wParam and the position is passed in lParam.
    // Positions 0 and 1 share a line, while 11 begins the next one and so lies lower.
    SendMessageA(m_edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p0), 0);
    SendMessageA(m_edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p1), 1);
    SendMessageA(m_edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p11), 11);
    EXPECT_GT(p1.x, p0.x);
    EXPECT_EQ(p1.y, p0.y);
    EXPECT_GT(p11.y, p0.y);
    // Steps slightly right of and below the corner of character 1, so the point falls inside it
    // and not on the border with character 0.
    POINTL inside{p1.x + 1, p1.y + 2};
    EXPECT_EQ(SendMessageA(m_edit, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&inside)), 1);

    // A long paragraph wraps at the window's width, and not without a target width.
    SetWindowTextA(m_edit, std::string(40, 'w').append(" ").append(std::string(40, 'w')).c_str());
    EXPECT_GE(SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_GT(SendMessageA(m_edit, EM_LINEINDEX, 1, 0), 0);
    SendMessageA(m_edit, EM_SETTARGETDEVICE, 0, 1);
    EXPECT_EQ(SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(RichEditTest, LinesAndRangesFollowEditsAndWidthBetweenQueries)
{
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    SetWindowTextA(m_edit, words.c_str());
    // How many lines the text takes depends on the font, so the counts are compared with each
    // other and not with fixed numbers.
    const LRESULT wide = SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0);
    MoveWindow(m_edit, 10, 10, 80, 200, TRUE);
    // Asks right after the resize, with no pumping between, so line breaks remembered from the old
    // width must not be used.
    const LRESULT narrow = SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(narrow, wide);
    MoveWindow(m_edit, 10, 10, 300, 200, TRUE);
    EXPECT_EQ(SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0), wide);

    // A paragraph added at the end: its line starts after the paragraph end.
    SendMessageA(m_edit, EM_SETSEL, words.size(), words.size());
    SendMessageA(m_edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\nomega"));
    const LRESULT last = SendMessageA(m_edit, EM_GETLINECOUNT, 0, 0) - 1;
    // The index of the last line equals the old number of lines, which means that exactly one line
    // was added.
    EXPECT_EQ(last, wide);
    // The words are 56 characters long and the paragraph end takes position 56, so "omega" starts
    // at 57 although "\r\n" was inserted.
    EXPECT_EQ(SendMessageA(m_edit, EM_LINEINDEX, last, 0), static_cast<LRESULT>(words.size() + 1));
    char buffer[16] = {};
    const auto end = static_cast<LONG>(words.size());
    TEXTRANGEA tr{{end - 5, end + 3}, buffer};
    EXPECT_EQ(SendMessageA(m_edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 8);
    EXPECT_STREQ(buffer, "kappa\rom");
    // Ranges are clipped to the text.
    TEXTRANGEA past{{end + 3, end + 50}, buffer};
    // The range runs from 59 to 106 but the text ends at 62, leaving three characters. Without the
    // clipping the 16 byte buffer would be too small.
    EXPECT_EQ(SendMessageA(m_edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&past)), 3);
    EXPECT_STREQ(buffer, "ega");
}

TEST_F(RichEditTest, FindsTextDownAndUp)
{
    SetWindowTextA(m_edit, "Cat cat concat CAT");
    struct Case
    {
        WPARAM flags;
        CHARRANGE range;
        const char* what;
        LONG at;
    };
    // In the text "cat" occurs at 0, 4, 11 inside "concat", and 15, in varying case. Whole word
    // from 5 skips 11 and finds 15; matching case as well leaves nothing. Without FR_DOWN the
    // range runs backwards, from 18 or 14 towards 0. "concat" ends at 14, outside a range that
    // stops at 10, so it is not found.
    const Case cases[] = {
        {FR_DOWN, {0, -1}, "cat", 0},
        {FR_DOWN | FR_MATCHCASE, {0, -1}, "cat", 4},
        {FR_DOWN | FR_WHOLEWORD, {5, -1}, "cat", 15},
        {FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD, {5, -1}, "cat", -1},
        {0, {18, 0}, "cat", 15},
        {FR_MATCHCASE, {14, 0}, "cat", 11},
        {FR_DOWN, {0, 10}, "concat", -1},
        {FR_DOWN, {0, -1}, "dog", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // The result starts as -2, which is neither a position nor the -1 for no match, so the
        // checks below pass only if the control has filled it in.
        FINDTEXTEXA ft{c.range, c.what, {-2, -2}};
        EXPECT_EQ(SendMessageA(m_edit, EM_FINDTEXTEX, c.flags, reinterpret_cast<LPARAM>(&ft)),
                  c.at);
        if (c.at >= 0) {
            EXPECT_EQ(ft.chrgText.cpMin, c.at);
            EXPECT_EQ(ft.chrgText.cpMax, c.at + static_cast<LONG>(std::strlen(c.what)));
        }
    }
}

// Adds a memory device context with a white 200 x 120 bitmap to the control's fixture, so that
// drawn output can be examined pixel by pixel.
class FormatRangeTest : public RichEditTest
{
protected:
    void SetUp() override
    {
        RichEditTest::SetUp();
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // The screen's context serves only as the model for the memory one and must be given back.
        ReleaseDC(nullptr, screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        // A negative height stores the rows from the top down.
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        // The context's original bitmap is kept because it has to be put back before the new one
        // can be deleted.
        m_old = SelectObject(m_dc, m_bitmap);
        // A new bitmap starts out black; white makes every pixel that was drawn stand out.
        RECT all{0, 0, kWidth, kHeight};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override
    {
        // A bitmap cannot be deleted while it is selected into a context, so the order is:
        // restore, delete the bitmap, delete the context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        RichEditTest::TearDown();
    }

    // Lays out the given characters on a page of the bitmap's width and returns the position where
    // the next page would start. Sizes go in as twips at 15 per pixel: 200 x 120 pixels become
    // 3000 x 1800. With render FALSE it only measures, and a cpMax of -1 means up to the end of
    // the text.
    LRESULT Format(LONG cpMin, LONG cpMax, int heightPixels, BOOL render = TRUE)
    {
        FORMATRANGE fr{};
        fr.hdc = m_dc;
        fr.hdcTarget = m_dc;
        fr.rc = {0, 0, kWidth * 15, heightPixels * 15};
        fr.rcPage = fr.rc;
        fr.chrg = {cpMin, cpMax};
        return SendMessageA(m_edit, EM_FORMATRANGE, render, reinterpret_cast<LPARAM>(&fr));
    }

    /// Pixels in [top, bottom) whose colour is close to c.
    int CountNear(COLORREF c, int top, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF p = GetPixel(m_dc, x, y);
                // Each comparison adds 1 or 0. The tolerance of 60 per channel accepts some
                // smoothing at the edges of letters. The rows must lie inside the bitmap, since
                // GetPixel gives CLR_INVALID outside it and that would count as white.
                n += std::abs(GetRValue(p) - GetRValue(c)) < 60
                     && std::abs(GetGValue(p) - GetGValue(c)) < 60
                     && std::abs(GetBValue(p) - GetBValue(c)) < 60;
            }
        return n;
    }

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 120;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

TEST_F(FormatRangeTest, DrawsTextAndPicturesIntoAMemoryDC)
{
    StreamIn("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\fs40\\cf1 WWW "
                 + PngRtf(QColor(0, 0, 255), 450) + "}",
             SF_RTF);
    // Three letters, a space and the picture, which counts as one character.
    const LRESULT length = 5;
    EXPECT_EQ(Format(0, -1, kHeight), length);
    EXPECT_GT(CountNear(RGB(255, 0, 0), 0, kHeight), 20);  // the text
    // The goal of 450 twips gives 30 x 30 = 900 pixels, so the bound of 200 leaves room for a
    // picture that is partly cut off.
    EXPECT_GT(CountNear(RGB(0, 0, 255), 0, kHeight), 200); // the 30 x 30 picture
    EXPECT_EQ(GetPixel(m_dc, kWidth - 1, kHeight - 1), RGB(255, 255, 255));

    // Measuring only draws nothing.
    RECT all{0, 0, kWidth, kHeight};
    // Wipes the first drawing; otherwise its red pixels would be counted as if measuring had drawn
    // them.
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Format(0, -1, kHeight, FALSE), length);
    EXPECT_EQ(CountNear(RGB(255, 0, 0), 0, kHeight), 0);
}

TEST_F(FormatRangeTest, PagesThroughTextThatDoesNotFit)
{
    StreamIn("{\\rtf1\\fs20 l1\\par l2\\par l3\\par l4\\par l5\\par l6}", SF_RTF);
    const LRESULT first = Format(0, -1, 40, FALSE); // two or three lines of 10 points
    EXPECT_GT(first, 0);
    // Six lines of two characters and five paragraph ends make 17, so a first result below 17
    // means that the page was too short for the text.
    EXPECT_LT(first, 17);
    // Every line with its end takes 3 positions, so the lines start at 0, 3, 6, 9, 12 and 15.
    EXPECT_EQ(first % 3, 0); // a page ends at the start of a line
    LONG next = static_cast<LONG>(first);
    int pages = 1;
    // Each page starts where the one before ended. The bound of 20 pages ends the loop even if a
    // call makes no progress.
    while (next < 17 && pages < 20) {
        next = static_cast<LONG>(Format(next, -1, 40, FALSE));
        ++pages;
    }
    EXPECT_EQ(next, 17);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(Format(0, 0, 40), 0); // an empty range
    // A null structure asks the control to drop what it has cached for formatting, and gives 0.
    EXPECT_EQ(SendMessageA(m_edit, EM_FORMATRANGE, 0, 0), 0);
}

TEST_F(RichEditTest, PicturesStayThroughTheControl)
{
    StreamIn("{\\rtf1 a" + PngRtf(QColor(0, 200, 0), 90) + "b}", SF_RTF);
    // The letters take one byte each and the placeholder for the picture takes three in UTF-8,
    // which makes 5.
    EXPECT_EQ(SendMessageA(m_edit, WM_GETTEXTLENGTH, 0, 0), 5); // the picture: U+FFFC
    Select(1, 2);
    EXPECT_EQ(SendMessageA(m_edit, EM_SELECTIONTYPE, 0, 0), SEL_OBJECT);
    const std::string rtf = StreamOut(SF_RTF);
    EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
    SetWindowTextA(m_edit, "");
    StreamIn(rtf, SF_RTF);
    Select(1, 2);
    EXPECT_EQ(SendMessageA(m_edit, EM_SELECTIONTYPE, 0, 0), SEL_OBJECT);
    // Plain text has no way to carry the picture, so it is left out without a placeholder.
    EXPECT_EQ(StreamOut(SF_TEXT), "ab");
}

TEST_F(RichEditTest, RequestsTheSizeItsContentNeeds)
{
    SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    SendMessageA(m_edit, EM_REQUESTRESIZE, 0, 0);
    ASSERT_EQ(CountNotices(EN_REQUESTRESIZE), 1);
    // The rectangle keeps the control's position and its width of 300 (10 to 310); only the height
    // follows the content.
    const RECT one = m_notices.back().rc;
    EXPECT_EQ(one.left, 10);
    EXPECT_EQ(one.top, 10);
    EXPECT_EQ(one.right, 310);
    SetWindowTextA(m_edit, "1\r\n2\r\n3\r\n4");
    // Setting the text sends the request by itself. The bound is open upwards because one change
    // may ask more than once.
    ASSERT_GE(CountNotices(EN_REQUESTRESIZE), 2);
    const RECT four = m_notices.back().rc;
    // The height of a line depends on the font, so four lines are compared with the height of one.
    EXPECT_GT(four.bottom - four.top, 3 * (one.bottom - one.top));
}

TEST_F(RichEditTest, LinksNotifyTheParent)
{
    SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_LINK);
    SetWindowTextA(m_edit, "go here now");
    Select(3, 7);
    SetCharFormat(SCF_SELECTION, CFM_LINK, CFE_LINK);
    POINTL p{};
    // Character 4 lies inside the link from 3 to 7. The few pixels added to its corner below put
    // the click on the letter itself.
    SendMessageA(m_edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 4);
    m_linkAnswer = 1; // the parent takes the click
    SendMessageA(m_edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x + 2, p.y + 4));
    ASSERT_EQ(CountNotices(EN_LINK), 1);
    EXPECT_EQ(m_notices.back().msg, static_cast<UINT>(WM_LBUTTONDOWN));
    // The notice gives the whole link and not just the character that was hit.
    EXPECT_EQ(m_notices.back().chrg.cpMin, 3);
    EXPECT_EQ(m_notices.back().chrg.cpMax, 7);

    // Detected addresses are links too.
    SendMessageA(m_edit, EM_AUTOURLDETECT, TRUE, 0);
    EXPECT_TRUE(SendMessageA(m_edit, EM_GETAUTOURLDETECT, 0, 0));
    SetWindowTextA(m_edit, "see www.example.com now");
    // The address runs from 4 to 19, so character 8 is well inside it.
    SendMessageA(m_edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 8);
    SendMessageA(m_edit, WM_LBUTTONUP, 0, MAKELPARAM(p.x + 2, p.y + 4));
    ASSERT_EQ(CountNotices(EN_LINK), 2);
    EXPECT_EQ(m_notices.back().chrg.cpMin, 4);
    EXPECT_EQ(m_notices.back().chrg.cpMax, 19);
    SendMessageA(m_edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 1);
    SendMessageA(m_edit, WM_LBUTTONUP, 0, MAKELPARAM(p.x + 2, p.y + 4));
    EXPECT_EQ(CountNotices(EN_LINK), 2); // plain text is no link
}

TEST_F(RichEditTest, ScrollingByTheWheelIsToldWithTheScrollMask)
{
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line\r\n";
    SetWindowTextA(m_edit, lines.c_str());
    SendMessageA(m_edit, EM_SETEVENTMASK, 0, ENM_SCROLL);
    SetFocus(m_edit);
    Pump();
    // Setting focus and pumping may already have produced notifications, and only those caused by
    // the wheel should count.
    m_commands.clear();
    // -120 is one notch of the wheel towards the user, which moves the view down.
    platform::SendTestMouse(m_edit, platform::TestMouse::Wheel, platform::TestButton::None, 50, 50,
                            -120);
    Pump();
    EXPECT_GE(Count(EN_VSCROLL), 1);
    EXPECT_GT(SendMessageA(m_edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(RichEditTest, OptionsReadOnlyAndBackground)
{
    SetWindowTextA(m_edit, "fixed");
    SendMessageA(m_edit, EM_SETREADONLY, TRUE, 0);
    // The read-only state is visible in two places, the options and the window style, and both
    // have to follow the message.
    EXPECT_TRUE(SendMessageA(m_edit, EM_GETOPTIONS, 0, 0) & ECO_READONLY);
    EXPECT_TRUE(GetWindowLongA(m_edit, GWL_STYLE) & ES_READONLY);
    SetFocus(m_edit);
    SendTestText(m_edit, "x");
    Pump();
    EXPECT_EQ(Text(), "fixed");
    // The bit is set at this point, so XOR clears it.
    SendMessageA(m_edit, EM_SETOPTIONS, ECOOP_XOR, ECO_READONLY);
    EXPECT_FALSE(SendMessageA(m_edit, EM_GETOPTIONS, 0, 0) & ECO_READONLY);
    SendTestText(m_edit, "x");
    Pump();
    // The caret still stands at the start from when the text was set, so the letter goes in front.
    EXPECT_EQ(Text(), "xfixed");

    // The message returns the previous colour, which at first is the system's window colour. A
    // wParam of TRUE goes back to the system colour and ignores lParam, and its result confirms
    // that the colour set here was in effect.
    EXPECT_EQ(SendMessageA(m_edit, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3)),
              static_cast<LRESULT>(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(SendMessageA(m_edit, EM_SETBKGNDCOLOR, TRUE, 0), RGB(1, 2, 3));

    // Typing the "x" has marked the content as modified, and the flag stays until it is cleared
    // explicitly.
    EXPECT_FALSE(SendMessageA(m_edit, EM_GETMODIFY, 0, 0) == 0);
    SendMessageA(m_edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessageA(m_edit, EM_GETMODIFY, 0, 0));
}

// A paragraph's outline level comes from RTF, is read with its format and goes out again.
TEST_F(RichEditTest, TheOutlineLevelOfAParagraphIsReadAndWrittenAsRtfGaveIt)
{
    StreamIn("{\\rtf1 Body\\par\\pard\\outlinelevel0 Top\\par\\pard\\outlinelevel2 Third\\par}",
             SF_RTF);
    const auto level = [&](LONG at) {
        Select(at, at);
        PARAFORMAT2 pf{};
        pf.cbSize = sizeof pf;
        // A value no paragraph here has, so a level of 0 must have been written by the control and
        // cannot be left over from the initialisation.
        pf.bOutlineLevel = 77;
        SendMessageA(m_edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
        return static_cast<int>(pf.bOutlineLevel);
    };
    // Body text reads as 0, the same as the explicit level 0 of "Top" at position 6, so the
    // structure cannot tell them apart. Only the RTF written out below shows the difference.
    EXPECT_EQ(level(1), 0);
    EXPECT_EQ(level(6), 0);
    EXPECT_EQ(level(10), 2);
    const std::string rtf = StreamOut(SF_RTF);
    EXPECT_EQ(rtf.find("\\outlinelevel0 Body"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\outlinelevel0"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\outlinelevel2"), std::string::npos) << rtf;
}

} // namespace
