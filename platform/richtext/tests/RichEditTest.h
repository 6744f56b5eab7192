/*
 * Hosts a rich-edit control in a real parent window and lets a test check both its content and the
 * messages it sends. The window procedure is static, so it finds the running fixture through
 * s_current and logs into that fixture's two vectors. SetUp sets s_current before creating the
 * parent, and TearDown clears it after the last messages are drained. The stream helpers pass a
 * StreamCookie by address through EDITSTREAM, and the callbacks move bytes between it and the
 * control.
 */
#pragma once

// A parent window that records what its rich-edit control tells it, and helpers that stream
// strings in and out of the control.

#include <richedit.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace richedittest {

struct StreamCookie
{
    std::string data;
    size_t pos = 0;
    int calls = 0;
    DWORD failAt = 0; // the call (1-based) that answers with an error; 0: none
};

inline DWORD CALLBACK ReadCookie(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* c = reinterpret_cast<StreamCookie*>(cookie);
    // calls goes up before the comparison, so failAt 2 fails the second call. A nonzero return
    // ends the stream and reaches the caller as dwError.
    if (++c->calls == static_cast<int>(c->failAt) && c->failAt)
        return 7;
    // Ten bytes asked for four at a time go out as 4, 4, 2 and then 0, and the count of 0 ends the
    // stream.
    const size_t n = std::min<size_t>(static_cast<size_t>(cb), c->data.size() - c->pos);
    std::memcpy(buffer, c->data.data() + c->pos, n);
    c->pos += n;
    *pcb = static_cast<LONG>(n);
    return 0;
}

inline DWORD CALLBACK WriteCookie(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb)
{
    auto* c = reinterpret_cast<StreamCookie*>(cookie);
    ++c->calls;
    c->data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
    *pcb = cb;
    return 0;
}

// chrg is filled for EN_SELCHANGE and EN_LINK, rc for EN_REQUESTRESIZE, msg for EN_LINK; otherwise
// they stay zero.
struct Notice
{
    UINT code;
    CHARRANGE chrg{0, 0};
    RECT rc{};
    UINT msg = 0;
};

class RichEditTest : public ::testing::Test
{
public:
    static LRESULT CALLBACK ParentProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        RichEditTest* t = s_current;
        if (!t)
            return DefWindowProcA(hWnd, msg, wParam, lParam);
        // m_edit is still null while SetUp creates the first control, so commands sent that early
        // go to DefWindowProcA and are not logged.
        if (msg == WM_COMMAND && reinterpret_cast<HWND>(lParam) == t->m_edit) {
            t->m_commands.push_back(HIWORD(wParam));
            // Destroys the control from inside its own notification, with the code already logged.
            // The default -1 equals no HIWORD, which lies in 0 to 65535.
            if (HIWORD(wParam) == t->m_destroyOn)
                DestroyWindow(t->m_edit);
            return 0;
        }
        if (msg == WM_NOTIFY) {
            const auto* h = reinterpret_cast<const NMHDR*>(lParam);
            Notice n{h->code};
            if (h->code == EN_SELCHANGE)
                n.chrg = reinterpret_cast<const SELCHANGE*>(h)->chrg;
            else if (h->code == EN_REQUESTRESIZE)
                n.rc = reinterpret_cast<const REQRESIZE*>(h)->rc;
            else if (h->code == EN_LINK) {
                n.chrg = reinterpret_cast<const ENLINK*>(h)->chrg;
                n.msg = reinterpret_cast<const ENLINK*>(h)->msg;
                t->m_notices.push_back(n);
                return t->m_linkAnswer;
            }
            t->m_notices.push_back(n);
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }

protected:
    void SetUp() override
    {
        // The class is registered once per process; a second RegisterClassA under the same name
        // would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = "RichEditTestParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        s_current = this;
        m_parent = CreateWindowExA(0, "RichEditTestParent", "rich edit",
                                   WS_OVERLAPPED | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 420, 320,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        m_edit = Make(ES_MULTILINE, 300, 200);
        ASSERT_NE(m_edit, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
        platform::PumpMessages();
        s_current = nullptr;
        platform::ResetTestKeyState();
    }

    // Returns the handle without storing it in m_edit, and empties both logs, so a call in
    // mid-test drops what was recorded before.
    HWND Make(DWORD style, int cx, int cy)
    {
        HWND h =
            CreateWindowExA(0, RICHEDIT_CLASSA, "", style | WS_CHILD | WS_VISIBLE, 10, 10, cx, cy,
                            m_parent, reinterpret_cast<HMENU>(INT_PTR{7}), nullptr, nullptr);
        platform::PumpMessages();
        m_commands.clear();
        m_notices.clear();
        return h;
    }

    void Pump() { platform::PumpMessages(); }

    std::string Text() const
    {
        // One extra byte holds the terminating zero: for "abc" the buffer is 4, GetWindowTextA
        // returns 3, and resize cuts the zero off.
        std::string s(static_cast<size_t>(GetWindowTextLengthA(m_edit)) + 1, '\0');
        s.resize(static_cast<size_t>(GetWindowTextA(m_edit, s.data(), static_cast<int>(s.size()))));
        return s;
    }

    LRESULT StreamIn(const std::string& data, WPARAM format, DWORD* error = nullptr)
    {
        StreamCookie cookie{data};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&cookie), 0, ReadCookie};
        const LRESULT n = SendMessageA(m_edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
        if (error)
            *error = es.dwError;
        return n;
    }

    std::string StreamOut(WPARAM format) const
    {
        StreamCookie cookie;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&cookie), 0, WriteCookie};
        SendMessageA(m_edit, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es));
        return cookie.data;
    }

    CHARRANGE Sel() const
    {
        // A start of -2 shows up in the result if the control does not fill the range.
        CHARRANGE cr{-2, -2};
        SendMessageA(m_edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        return cr;
    }
    void Select(LONG a, LONG b)
    {
        CHARRANGE cr{a, b};
        SendMessageA(m_edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    }

    CHARFORMAT2A CharFormat(WPARAM which) const
    {
        CHARFORMAT2A cf{};
        cf.cbSize = sizeof cf;
        SendMessageA(m_edit, EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf));
        return cf;
    }
    // Effects named in mask but absent from effects are switched off; those outside mask stay as
    // they are.
    void SetCharFormat(WPARAM which, DWORD mask, DWORD effects)
    {
        CHARFORMAT2A cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = mask;
        cf.dwEffects = effects;
        SendMessageA(m_edit, EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf));
    }

    int Count(int code) const
    {
        return static_cast<int>(std::count(m_commands.begin(), m_commands.end(), code));
    }
    int CountNotices(UINT code) const
    {
        int n = 0;
        for (const Notice& notice : m_notices)
            n += notice.code == code;
        return n;
    }

    HWND m_parent = nullptr;
    HWND m_edit = nullptr;
    std::vector<int> m_commands;
    std::vector<Notice> m_notices;
    LRESULT m_linkAnswer = 0;
    int m_destroyOn = -1;

    static inline RichEditTest* s_current = nullptr;
};

} // namespace richedittest
