/*
 * Gives control tests a real parent window and a record of what the controls tell it. SetUp()
 * makes the window, Create() puts controls in it, and Pump() runs the message queue. ParentProc()
 * finds the running test through s_current, lets m_answer choose the reply to a WM_NOTIFY, and
 * stores a copy in m_notes; WM_COMMAND and WM_DRAWITEM have lists of their own. Tests read those
 * lists afterwards and clear them when only later events should count.
 */
#pragma once

// A parent window that records the WM_NOTIFY notifications of its common controls and answers
// them as a test says.

#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace commctrltest {

// One notification, copied because the sender's structure is valid only during the call. Pointers
// inside the copied bytes are not followed, so they may be stale by the time a test reads them;
// text keeps the label itself.
struct Note
{
    UINT code = 0;
    UINT_PTR id = 0;
    HWND from = nullptr;
    std::vector<unsigned char> bytes; // a copy of the notification structure
    std::string text;                 // the label of an end-edit or display-info notification

    // Gives the stored bytes back as a T, which must be a plain structure. If fewer bytes were
    // recorded than T holds, the remaining fields stay zero.
    template <class T> T As() const
    {
        T out{};
        std::memcpy(&out, bytes.data(), std::min(sizeof out, bytes.size()));
        return out;
    }
};

class CommCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static makes registration happen once per process; registering the same class name
        // again for a later test would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = "CommCtrlTestParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // Set before any control exists, so that notifications sent during a control's creation
        // are recorded too.
        s_current = this;
        platform::UseTestClock(1000000);
        m_parent = CreateWindowExA(0, "CommCtrlTestParent", "common controls",
                                   WS_OVERLAPPED | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        Pump();
    }
    void TearDown() override
    {
        // The window may be missing if SetUp() failed or the test destroyed it. s_current is still
        // set here, so a notification sent during destruction would still call m_answer: what a
        // handler captured from the test body must not be touched then.
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
        Pump();
        s_current = nullptr;
        platform::ResetTestKeyState();
        platform::UseRealClock();
    }

    // Makes a visible child of m_parent. For a child window the menu argument carries the control
    // id, which comes back as Note::id and Command::id. A failure returns null without failing the
    // test, so callers check where it matters.
    HWND Create(LPCSTR cls, DWORD style, int x, int y, int cx, int cy, int id)
    {
        HWND h =
            CreateWindowExA(0, cls, "", style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, m_parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        Pump();
        return h;
    }
    void Pump() { platform::PumpMessages(); }

    /// Codes of the recorded notifications, leaving out those in skip.
    std::vector<UINT> Codes(std::initializer_list<UINT> skip = {NM_CUSTOMDRAW}) const
    {
        std::vector<UINT> codes;
        for (const Note& n : m_notes)
            if (std::find(skip.begin(), skip.end(), n.code) == skip.end())
                codes.push_back(n.code);
        return codes;
    }
    // Returns the first match, or null. The pointer goes into m_notes, so recording or clearing
    // notes makes it invalid.
    const Note* Find(UINT code) const
    {
        for (const Note& n : m_notes)
            if (n.code == code)
                return &n;
        return nullptr;
    }
    int CountOf(UINT code) const
    {
        int k = 0;
        for (const Note& n : m_notes)
            k += n.code == code;
        return k;
    }

    HWND m_parent = nullptr;
    std::vector<Note> m_notes;
    /// Answers a notification (before it is recorded); unset answers 0.
    std::function<LRESULT(NMHDR*)> m_answer;
    // Copies of the drawing requests; their hDC is valid only while the request is being handled.
    std::vector<DRAWITEMSTRUCT> m_drawItems;
    struct Command
    {
        int id;
        int code;
        HWND from;
    };
    std::vector<Command> m_commands; // WM_COMMAND notifications from the controls
    // Static because a window procedure has no test object. While it is null, ParentProc() passes
    // messages to the default procedure.
    static inline CommCtrlTest* s_current = nullptr;

private:
    // Tells how many bytes to copy for a notification. The answer must not exceed the structure
    // the sender really passed, or the copy would read beyond it, so a code without an entry gets
    // only the NMHDR.
    static size_t SizeOf(UINT code, HWND from)
    {
        char cls[32] = "";
        GetClassNameA(from, cls, sizeof cls);
        // List views send these shared click codes with a larger structure, so the code alone does
        // not settle the size.
        const bool list = lstrcmpiA(cls, WC_LISTVIEWA) == 0;
        switch (code) {
        case NM_CLICK:
        case NM_DBLCLK:
        case NM_RCLICK:
        case NM_RDBLCLK:
            return list ? sizeof(NMITEMACTIVATE) : sizeof(NMHDR);
        case TVN_SELCHANGINGA:
        case TVN_SELCHANGEDA:
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDEDA:
        case TVN_BEGINDRAGA:
        case TVN_BEGINRDRAGA:
        case TVN_DELETEITEMA:
            return sizeof(NMTREEVIEWA);
        case TVN_GETDISPINFOA:
        case TVN_SETDISPINFOA:
        case TVN_BEGINLABELEDITA:
        case TVN_ENDLABELEDITA:
            return sizeof(NMTVDISPINFOA);
        case TVN_KEYDOWN:
        case LVN_KEYDOWN:
            // The two key structures have the same layout, so one size serves both.
            return sizeof(NMTVKEYDOWN);
        case NM_CUSTOMDRAW:
            return sizeof(NMCUSTOMDRAW);
        case LVN_GETDISPINFOA:
        case LVN_SETDISPINFOA:
        case LVN_BEGINLABELEDITA:
        case LVN_ENDLABELEDITA:
            return sizeof(NMLVDISPINFOA);
        case LVN_ODCACHEHINT:
            return sizeof(NMLVCACHEHINT);
        case LVN_ITEMCHANGING:
        case LVN_ITEMCHANGED:
        case LVN_INSERTITEM:
        case LVN_DELETEITEM:
        case LVN_DELETEALLITEMS:
        case LVN_COLUMNCLICK:
        case LVN_BEGINDRAG:
        case LVN_BEGINRDRAG:
        case LVN_HOTTRACK:
            return sizeof(NMLISTVIEW);
        case LVN_ITEMACTIVATE:
            return sizeof(NMITEMACTIVATE);
        case CBEN_GETDISPINFOA:
        case CBEN_INSERTITEM:
        case CBEN_DELETEITEM:
            return sizeof(NMCOMBOBOXEXA);
        case CBEN_ENDEDITA:
            return sizeof(NMCBEENDEDITA);
        case TBN_DROPDOWN:
        case TBN_DRAGOUT:
        case TBN_DELETINGBUTTON:
            return sizeof(NMTOOLBARA);
        case TBN_HOTITEMCHANGE:
            return sizeof(NMTBHOTITEM);
        case CBEN_DRAGBEGINA:
            return sizeof(NMCBEDRAGBEGINA);
        default:
            // Codes are unsigned and count downwards from HDN_FIRST, so this takes HDN_FIRST and
            // the 99 values below it.
            if (code <= HDN_FIRST && code > HDN_FIRST - 100)
                return sizeof(NMHEADERA);
            return sizeof(NMHDR);
        }
    }

    static LRESULT CALLBACK ParentProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        CommCtrlTest* t = s_current;
        if (t && msg == WM_NOTIFY) {
            // The answer is obtained before the copy is made, so the record includes whatever the
            // handler wrote into the structure.
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            // Controls of the list view (its header) speak to the list, not to us.
            LRESULT r = t->m_answer ? t->m_answer(hdr) : 0;
            Note n;
            n.code = hdr->code;
            n.id = hdr->idFrom;
            n.from = hdr->hwndFrom;
            const size_t size = SizeOf(hdr->code, hdr->hwndFrom);
            n.bytes.assign(reinterpret_cast<unsigned char*>(hdr),
                           reinterpret_cast<unsigned char*>(hdr) + size);
            LPSTR text = nullptr;
            if (hdr->code == TVN_ENDLABELEDITA || hdr->code == TVN_GETDISPINFOA
                || hdr->code == TVN_BEGINLABELEDITA)
                text = reinterpret_cast<NMTVDISPINFOA*>(hdr)->item.pszText;
            if (hdr->code == LVN_ENDLABELEDITA || hdr->code == LVN_BEGINLABELEDITA)
                text = reinterpret_cast<NMLVDISPINFOA*>(hdr)->item.pszText;
            if (hdr->code == CBEN_ENDEDITA)
                text = reinterpret_cast<NMCBEENDEDITA*>(hdr)->szText;
            if (hdr->code == CBEN_DRAGBEGINA)
                text = reinterpret_cast<NMCBEDRAGBEGINA*>(hdr)->szText;
            // Three cases are kept apart: a real string is copied, the callback marker is not a
            // readable address and becomes an empty string, and a null pointer becomes "(null)".
            // Notifications without a label also end up as "(null)".
            n.text = text && text != LPSTR_TEXTCALLBACKA ? text : (text ? "" : "(null)");
            t->m_notes.push_back(std::move(n));
            return r;
        }
        if (t && msg == WM_COMMAND) {
            t->m_commands.push_back(
                {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
            return 0;
        }
        if (t && msg == WM_DRAWITEM) {
            const auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            t->m_drawItems.push_back(*dis);
            // A plain blue fill, a colour that a test can look for to see that the parent did the
            // drawing.
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
            FillRect(dis->hDC, &dis->rcItem, brush);
            DeleteObject(brush);
            return TRUE;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
};

} // namespace commctrltest
