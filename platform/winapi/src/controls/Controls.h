#pragma once

#pragma GCC visibility push(default)

// Shared pieces of the basic control classes.

#include "windows.h"

#include <QLoggingCategory>

#include <optional>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcControls)

class QFont;
class QString;

namespace platform::internal {

/// Registers "STATIC", "BUTTON", "EDIT", "LISTBOX", "COMBOBOX", "ComboLBox" and "SCROLLBAR" as
/// global classes; later calls do nothing.
void RegisterControlClasses();

ATOM RegisterStaticClass();
ATOM RegisterButtonClass();
ATOM RegisterEditClass();
ATOM RegisterListBoxClass();
ATOM RegisterComboBoxClass();
ATOM RegisterScrollBarClass();

/// WM_COMMAND to the parent: id in the low word, code in the high word, hWnd in lParam.
void NotifyParent(HWND hWnd, int code);

/// Asks the parent for the colours of hWnd's DC (WM_CTLCOLORxxx); without an answer, the
/// system's defaults for that kind of control are set on hdc and their brush returned.
HBRUSH ControlColor(HWND hWnd, HDC hdc, UINT ctlColorMsg);

/// DrawTextA of a control's label; a disabled control's text is embossed: grey, over a
/// highlight-coloured copy one pixel down and right. The text colour of hdc is left as it was.
int DrawControlText(HDC hdc, const std::string& text, RECT* rc, UINT format, bool enabled);

/// The font set with WM_SETFONT, or the GUI font when none was.
HFONT FontOrDefault(HFONT hFont);
QFont QFontOf(HFONT hFont);

/// Window text as UTF-8 bytes, and WM_GETTEXT's copy into a caller's buffer (cut before a
/// character that does not fit, always terminated when cchMax > 0).
LRESULT CopyTextOut(const std::string& text, WPARAM cchMax, LPARAM buffer);
std::string TextFromLParam(LPARAM lParam);

/// Byte offsets in UTF-8 and positions in UTF-16 of the same text.
int Utf16ToByteOffset(const QString& text, int pos16);
int ByteOffsetToUtf16(const QString& text, int bytes);
int Utf8Length(const QString& text);

/// The state object kept in a control's first window-extra slot.
template <class T> T* StateOf(HWND hWnd)
{
    return reinterpret_cast<T*>(GetWindowLongPtrA(hWnd, 0));
}

/// Base of the controls' states: a parent may destroy a control from inside one of its
/// notifications, so the state outlives WM_NCDESTROY until the outermost call of the control's
/// procedure has returned.
struct ControlState
{
    int m_calls = 0;
    bool m_destroyed = false;
};

template <class T> class StateGuard
{
public:
    explicit StateGuard(T* state)
        : m_state(state)
    {
        if (m_state)
            ++m_state->m_calls;
    }
    ~StateGuard()
    {
        if (m_state && --m_state->m_calls == 0 && m_state->m_destroyed)
            delete m_state;
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    T* m_state;
};

/// A control's answer to one family of messages, or none (std::nullopt) for a message outside it.
template <class State>
using MessageHandler = std::optional<LRESULT> (*)(HWND, State&, UINT, WPARAM, LPARAM);

/// The body of a control's window procedure: the first handler that knows the message answers
/// it, and what none knows goes to DefWindowProc.
template <class State, size_t N>
LRESULT DispatchToHandlers(const MessageHandler<State> (&handlers)[N], HWND hWnd, State& s,
                           UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (MessageHandler<State> handler : handlers)
        if (std::optional<LRESULT> result = handler(hWnd, s, msg, wParam, lParam))
            return *result;
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/// WM_NCDESTROY: detaches the state from the window; the guard deletes it.
template <class T> void ReleaseState(HWND hWnd, T* state)
{
    SetWindowLongPtrA(hWnd, 0, 0);
    if (state)
        state->m_destroyed = true;
}

inline DWORD StyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
}

// Rectangle arithmetic of the controls (right and bottom edges outside).
inline void Inflate(RECT* rc, int dx, int dy)
{
    rc->left -= dx;
    rc->top -= dy;
    rc->right += dx;
    rc->bottom += dy;
}
inline void Offset(RECT* rc, int dx, int dy)
{
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
}
inline bool Contains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

bool CompareNoCase(const std::string& a, const std::string& b, bool prefixOnly);
int CompareItemsNoCase(const std::string& a, const std::string& b);

} // namespace platform::internal

namespace platform::internal {

// Between a combo box and its "ComboLBox" list (the list gets its combo as lpCreateParams).
/// List → combo: the user picked item wParam (a click, or Enter) — close and accept.
constexpr UINT kComboListPick = WM_USER + 0x3F1;
/// List → combo: the user moved the selection to item wParam without closing.
constexpr UINT kComboListSelChange = WM_USER + 0x3F2;
/// List → combo: Escape or a click outside — close and cancel.
constexpr UINT kComboListCancel = WM_USER + 0x3F3;
/// List → combo: a double click on an item.
constexpr UINT kComboListDblClk = WM_USER + 0x3F4;

} // namespace platform::internal

#pragma GCC visibility pop
