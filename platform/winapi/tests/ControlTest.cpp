#include "ControlTest.h"

namespace controltest {

ControlTest* ControlTest::s_current = nullptr;

void ControlTest::SetUp()
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ControlTestParent";
        return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    s_current = this;
    // A manual clock: two clicks are a double click only when a test says so.
    platform::UseTestClock(1000000);
    m_parent = CreateWindowExA(0, "ControlTestParent", "controls",
                               WS_OVERLAPPED | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 420, 320,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    Pump();
}

void ControlTest::TearDown()
{
    if (IsWindow(m_parent))
        DestroyWindow(m_parent);
    Pump();
    if (m_ctlBrush)
        DeleteObject(m_ctlBrush);
    s_current = nullptr;
    platform::ResetTestKeyState();
    platform::UseRealClock();
}

HWND ControlTest::Create(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int cx, int cy, int id,
                         DWORD exStyle)
{
    HWND h =
        CreateWindowExA(exStyle, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, m_parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    Pump();
    return h;
}

std::vector<int> ControlTest::Codes(int id) const
{
    std::vector<int> codes;
    for (const Command& c : m_commands)
        if (c.id == id)
            codes.push_back(c.code);
    return codes;
}

int ControlTest::CountOf(int id, int code) const
{
    int n = 0;
    for (const Command& c : m_commands)
        n += c.id == id && c.code == code;
    return n;
}

std::string ControlTest::Text(HWND hWnd)
{
    const int len = GetWindowTextLengthA(hWnd);
    std::string s(static_cast<size_t>(len) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hWnd, s.data(), len + 1)));
    return s;
}

LRESULT CALLBACK ControlTest::ParentProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ControlTest* t = s_current;
    if (!t)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND:
        t->m_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        if (HIWORD(wParam) == t->m_destroyOn && lParam)
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        if (HIWORD(wParam) == t->m_hideOn && lParam)
            ShowWindow(reinterpret_cast<HWND>(lParam), SW_HIDE);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        t->m_scrolls.push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                                reinterpret_cast<HWND>(lParam)});
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
        if (t->m_ctlBrush) {
            SetTextColor(reinterpret_cast<HDC>(wParam), t->m_ctlText);
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(t->m_ctlBrush);
        }
        break;
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        t->m_drawItems.push_back(*dis);
        if (t->m_fillOwnerDraw) {
            const COLORREF color = (dis->itemState & ODS_SELECTED)
                                       ? RGB(255, 255, 255)
                                       : static_cast<COLORREF>(dis->itemData);
            HBRUSH b = CreateSolidBrush(color);
            FillRect(dis->hDC, &dis->rcItem, b);
            DeleteObject(b);
        }
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (t->m_measureByData)
            mis->itemHeight = static_cast<UINT>(mis->itemData);
        else if (t->m_measureHeight)
            mis->itemHeight = t->m_measureHeight;
        t->m_measured.push_back(*mis);
        return TRUE;
    }
    case WM_DELETEITEM:
        t->m_deleted.push_back(*reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMPAREITEM: {
        ++t->m_compares;
        const auto* cis = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        return cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace controltest
