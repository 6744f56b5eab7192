/*
 * Shows message boxes as ordinary modal dialogs. MessageBoxA and MessageBoxExA lead to
 * MessageBoxIndirectA, which calls the installed hook if there is one and ShowBox otherwise.
 * ShowBox measures the text, writes an extended dialog template into memory and runs it with
 * BoxProc, whose EndDialog value becomes the result. The box's state lives on ShowBox's stack and
 * reaches BoxProc through the init parameter. The hook is shared by all threads and guarded by a
 * mutex.
 */
#include "../TestSeams.h"
#include "DialogState.h"

#include <windows.h>

#include <platform/Text.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using MessageBoxHook = std::function<int(HWND, const char*, const char*, UINT)>;

std::mutex& MessageBoxHookMutex()
{
    // Allocated once and never freed, so a message box shown during static destruction at exit
    // still finds it.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Hold MessageBoxHookMutex while using the returned reference.
MessageBoxHook& CurrentMessageBoxHook()
{
    static auto* hook = new MessageBoxHook;
    return *hook;
}

struct BoxButton
{
    int id;
    const char* text;
};

// The order is the order on screen, and the default button index counts in it. The list is never
// empty, which ShowBox and BoxProc rely on when they index it.
std::vector<BoxButton> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// Little-endian template writer.
class TemplateWriter
{
public:
    // Writes only the low 16 bits, low byte first: 0x1234 becomes 34 12.
    void Word(DWORD v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        m_bytes.push_back(static_cast<BYTE>(v >> 8));
    }
    void Dword(DWORD v)
    {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    void Text(const std::string& utf8)
    {
        for (char16_t c : platform::Utf16FromUtf8(utf8))
            Word(c);
        Word(0);
    }
    void Align4()
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }
    // Appends one control in the field order of an extended template item, starting on a 4-byte
    // boundary. A null text means the title is the ordinal, marked by 0xFFFF in front; the closing
    // zero word says there is no creation data.
    void Item(DWORD style, int x, int y, int cx, int cy, DWORD id, WORD classOrdinal,
              const std::string* text, WORD titleOrdinal)
    {
        Align4();
        Dword(0);
        Dword(0);
        Dword(style);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Dword(id);
        Word(0xFFFF);
        Word(classOrdinal);
        if (text) {
            Text(*text);
        } else {
            Word(0xFFFF);
            Word(titleOrdinal);
        }
        Word(0);
    }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Must outlive the dialog, since the window keeps only a pointer to it. defaultIndex is a valid
// index into buttons.
struct BoxState
{
    UINT type;
    std::vector<BoxButton> buttons;
    int defaultIndex;
    HWND owner;
};

bool Has(const BoxState& box, int id)
{
    return std::any_of(box.buttons.begin(), box.buttons.end(),
                       [id](const BoxButton& b) { return b.id == id; });
}

INT_PTR CALLBACK BoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, hence the test under WM_COMMAND.
    auto* box = reinterpret_cast<BoxState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<BoxState*>(lParam);
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        const int id = box->buttons[static_cast<size_t>(box->defaultIndex)].id;
        SendMessageA(hDlg, DM_SETDEFID, static_cast<WPARAM>(id), 0);
        platform::dialog::SetDialogFocus(hDlg, GetDlgItem(hDlg, id));
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus to its own choice.
        return FALSE;
    }
    case WM_COMMAND: {
        if (!box)
            return FALSE;
        int id = LOWORD(wParam);
        // Help notifies the owner, or the box itself without one, and leaves the box open.
        if (id == IDHELP) {
            HELPINFO info = {};
            info.cbSize = sizeof(info);
            info.iContextType = HELPINFO_WINDOW;
            info.hItemHandle = hDlg;
            SendMessageA(box->owner ? box->owner : hDlg, WM_HELP, 0,
                         reinterpret_cast<LPARAM>(&info));
            return TRUE;
        }
        // Escape and closing mean Cancel where there is one; an OK-only box takes them as OK.
        if (id == IDCANCEL && !Has(*box, IDCANCEL)) {
            // With several buttons and no Cancel, as in a Yes/No box, Escape does nothing and the
            // user has to choose.
            if (box->buttons.size() != 1)
                return TRUE;
            id = box->buttons[0].id;
        }
        // Ids that are not among the buttons are swallowed, so the box can only end with the id of
        // a button it shows.
        if (Has(*box, id))
            EndDialog(hDlg, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Pixels of the box's text, wrapped at most `maxWidth` wide.
SIZE MeasureText(HFONT font, const std::string& text, int maxWidth)
{
    SIZE size = {0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return size;
    HGDIOBJ old = SelectObject(dc, font);
    // DT_CALCRECT draws nothing; it only adjusts the rectangle to the wrapped text. DT_NOPREFIX
    // matches the SS_NOPREFIX of the text control, so an '&' is measured as it will be shown.
    RECT rc = {0, 0, maxWidth, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    return size;
}

int ShowBox(HWND owner, const char* text, const char* caption, UINT type)
{
    BoxState box{type, ButtonsOf(type), 0, owner};
    if (type & MB_HELP)
        box.buttons.push_back({IDHELP, "Help"});
    // The default button bits hold a zero-based index: MB_DEFBUTTON3 is 0x200 and gives 2, which
    // an OK/Cancel box limits to 1. Help is added before this, so it can be the default too.
    box.defaultIndex = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8),
                                     static_cast<int>(box.buttons.size()) - 1);

    LOGFONTA lf = {};
    lf.lfHeight = -11; // 8 points at 96 dpi
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirectA(&lf);
    // Used when the font cannot be created; the divisions below need values other than zero.
    int baseX = 6, baseY = 13;
    if (font)
        platform::dialog::BaseUnits(font, baseX, baseY);
    const std::string message = text ? text : "";
    // Long texts wrap at a measure a person reads comfortably, some 80 average characters,
    // not across the screen.
    const int measure = std::min(GetSystemMetrics(SM_CXSCREEN) * 2 / 3, baseX * 80);
    const SIZE textPixels = MeasureText(font, message, measure);
    if (font)
        DeleteObject(font);

    // Dialog units, rounded up so the text never wraps again in the control.
    const int textWidth = (textPixels.cx * 4 + baseX - 1) / baseX + 1;
    // Four units across make baseX pixels and eight down make baseY. With a baseX of 6, 100 pixels
    // give 67 + 1 = 68 units of width, and 26 pixels at a baseY of 13 give a height of 16.
    const int textHeight = std::max(8, (textPixels.cy * 8 + baseY - 1) / baseY);
    UINT icon = 0;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        icon = 32513; // IDI_HAND
        break;
    case MB_ICONQUESTION:
        icon = 32514;
        break;
    case MB_ICONEXCLAMATION:
        icon = 32515;
        break;
    case MB_ICONASTERISK:
        icon = 32516;
        break;
    default:
        break;
    }
    const int margin = 7, iconSize = icon ? 21 : 0, buttonWidth = 50, buttonHeight = 14, gap = 4;
    const int textLeft = margin + (icon ? iconSize + margin : 0);
    const int top = std::max(textHeight, iconSize);
    const int buttons = static_cast<int>(box.buttons.size());
    const int buttonsWidth = buttons * buttonWidth + (buttons - 1) * gap;
    // Wide enough for the text or the button row, whichever is larger: two buttons need 2 * 50 + 4
    // + 14 = 118 units.
    const int width = std::max(textLeft + textWidth + margin, buttonsWidth + 2 * margin);
    const int height = margin + top + margin + buttonHeight + margin;

    TemplateWriter w;
    DWORD style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_VISIBLE;
    // The writes from here on must keep the field order of an extended template, which 1 and
    // 0xFFFF announce.
    w.Word(1);
    w.Word(0xFFFF);
    w.Dword(0);
    w.Dword((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
    w.Dword(style);
    // Must equal the number of Item calls below: the buttons, the text and the icon if there is
    // one. A larger count would make the reader run past the last item, a smaller one would drop
    // buttons.
    w.Word(static_cast<DWORD>(buttons + 1 + (icon ? 1 : 0)));
    w.Word(0);
    w.Word(0);
    w.Word(static_cast<DWORD>(width));
    w.Word(static_cast<DWORD>(height));
    w.Word(0);
    w.Word(0);
    w.Text(caption);
    // The font fields are present because the style has DS_SETFONT. Size and face must match the
    // font measured above, or the text may wrap differently.
    w.Word(8);
    w.Word(FW_NORMAL);
    w.Word(0x0100); // not italic, DEFAULT_CHARSET
    w.Text("MS Shell Dlg");
    if (icon)
        w.Item(WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize, iconSize, 0xFFFF, 0x82,
               nullptr, static_cast<WORD>(icon));
    // The text is centred against a taller icon: with heights 8 and 21 it starts at 7 + 6 = 13.
    w.Item(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, textLeft,
           margin + (top - textHeight) / 2, textWidth, textHeight, 0xFFFF, 0x82, &message, 0);
    int x = (width - buttonsWidth) / 2;
    for (int i = 0; i < buttons; ++i) {
        const BoxButton& b = box.buttons[static_cast<size_t>(i)];
        const std::string label = b.text;
        // WS_GROUP on the first button alone makes the whole row one group, so the arrow keys move
        // among the buttons.
        w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0)
                   | (i == box.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
               x, height - margin - buttonHeight, buttonWidth, buttonHeight,
               static_cast<DWORD>(b.id), 0x80, &label, 0);
        x += buttonWidth + gap;
    }
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(w.Bytes().data()), owner,
                                BoxProc, reinterpret_cast<LPARAM>(&box));
    // A negative result means the dialog could not be run; it becomes 0, the failure value of
    // MessageBox.
    return result < 0 ? 0 : static_cast<int>(result);
}

} // namespace

namespace platform::internal {

// An empty function removes the hook and brings the real box back.
void SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> lock(MessageBoxHookMutex());
    CurrentMessageBoxHook() = std::move(hook);
}

} // namespace platform::internal

int MessageBoxIndirectA(const MSGBOXPARAMSA* lpmbp)
{
    if (!lpmbp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* caption = lpmbp->lpszCaption ? lpmbp->lpszCaption : "Error";
    const char* text = lpmbp->lpszText ? lpmbp->lpszText : "";
    const UINT type = lpmbp->dwStyle;
    // Copied under the lock but called after its release, so a hook may show a message box or
    // replace itself without a deadlock.
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(MessageBoxHookMutex());
        hook = CurrentMessageBoxHook();
    }
    if (hook)
        return hook(lpmbp->hwndOwner, text, caption, type);
    return ShowBox(lpmbp->hwndOwner, text, caption, type);
}

int MessageBoxExA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD wLanguageId)
{
    MSGBOXPARAMSA params = {};
    params.cbSize = sizeof(params);
    params.hwndOwner = hWnd;
    params.lpszText = lpText;
    params.lpszCaption = lpCaption;
    params.dwStyle = uType;
    params.dwLanguageId = wLanguageId;
    return MessageBoxIndirectA(&params);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return MessageBoxExA(hWnd, lpText, lpCaption, uType, 0);
}
