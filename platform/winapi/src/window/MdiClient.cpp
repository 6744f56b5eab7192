// "MDICLIENT": holds an MDI frame's document windows, keeps which one is active and maximised,
// and lays them out; DefFrameProc and DefMDIChildProc are the frame's and children's defaults.

#include "../commdlg/TemplateWriter.h"
#include "windows.h"
#include "winuser_mdi.h"
#include "winuser_mdimenu.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the state of an MDI client window in a map keyed by its handle, and changes that state
// through window messages. The default procedures for frames and children translate clicks, focus
// changes, commands and system commands into WM_MDI messages to the client. ClientMessage handles
// those, with Activate and Maximize doing the main state changes, and MdiClientProc then refreshes
// the window list and the frame's buttons from the new state. The handlers call back into each
// other through sent messages, so state is updated before the messages that announce it, and is
// looked up again after calls that may destroy the client.
constexpr char kClientClass[] = "MDICLIENT";

// One per client window, made in WM_CREATE and erased in WM_NCDESTROY. The handles are borrowed: a
// child or menu may be destroyed while still recorded here, so the code tests them with IsWindow
// or IsMenu before relying on them.
struct ClientState
{
    HWND hActive = nullptr;
    // Belongs to the client, not to one child: while it is set, whichever child becomes active is
    // maximised.
    bool bMaximized = false;
    HMENU hWindowMenu = nullptr;
    // Zero means no window list is kept. Otherwise the ten ids from here on belong to the list, so
    // no other item of the window menu may use them: RemoveList would take it out.
    UINT idFirstChild = 0;
    // Counts the children placed by default; their offset repeats after eight.
    int nCascade = 0;
    std::vector<HWND> order;    // creation order, which the window menu lists
    // Kept apart from hWindowMenu because WM_MDISETMENU may replace that one while the list still
    // sits in the old menu, from which it has to be removed.
    HMENU hListedIn = nullptr;  // the window menu that holds the list now
    HMENU hButtonsIn = nullptr; // the frame menu that holds the maximised child's buttons
    // Together with hButtonsIn this tells whether the frame's bar is already up to date, and it
    // identifies the icon item to remove.
    HWND hButtonsOf = nullptr;
};

constexpr size_t kListedMax = 9; // past these the window menu offers "More Windows..."
constexpr int kSelectList = 100;

// Windows are used on the thread that made them, and every MDI client lives on the GUI thread.
std::map<HWND, ClientState>& Clients()
{
    // Allocated on first use and never freed, so static initialisers can reach it in any order and
    // a window destroyed during program exit still finds a live map.
    static auto* clients = new std::map<HWND, ClientState>;
    return *clients;
}

// Null for a window that is not an MDI client, or is one no longer. The pointer stays good while
// other clients come and go, since map nodes do not move, but it dangles once this client's own
// entry is erased.
ClientState* StateOf(HWND hClient)
{
    auto it = Clients().find(hClient);
    return it == Clients().end() ? nullptr : &it->second;
}

// Returns a snapshot in z-order, topmost first, so callers can restack or move the windows without
// disturbing the walk.
std::vector<HWND> Children(HWND hClient, bool bVisibleOnly)
{
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (!bVisibleOnly || ::IsWindowVisible(h))
            children.push_back(h);
    }
    return children;
}

// A maximised child's client area fills the MDI client; its caption and borders lie outside,
// since the frame's menu bar carries its icon and buttons.
void FillClient(HWND hClient, HWND hChild)
{
    // The adjustment grows the rectangle outwards, so left and top turn negative. With an 800 by
    // 600 client, 4-pixel borders and a 20-pixel caption it becomes (-4, -24, 804, 604), a window
    // of 808 by 628 whose own client area is exactly 800 by 600.
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLongA(hChild, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(hChild, GWL_EXSTYLE)));
    ::SetWindowPos(hChild, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

/// The children the window menu names, in creation order; past nine the active one takes the
/// ninth place so it can always be seen checked.
std::vector<HWND> ListedChildren(HWND hClient, const ClientState& state)
{
    std::vector<HWND> listed;
    // Handles of destroyed, hidden or reparented windows may linger in the order, so they are
    // filtered out here.
    for (HWND h : state.order) {
        if (::IsWindow(h) && ::GetParent(h) == hClient && ::IsWindowVisible(h))
            listed.push_back(h);
    }
    // Visible children that were not made through WM_MDICREATE are missing from the order; they
    // follow in z-order.
    for (HWND h : Children(hClient, true)) {
        if (std::find(listed.begin(), listed.end(), h) == listed.end())
            listed.push_back(h);
    }
    // With twelve children and the active one at index 10, the rotation yields 0 to 7, 10, 8, 9,
    // 11. The rest keep their relative order, and those pushed past the ninth place are reached
    // through the dialog.
    auto active = std::find(listed.begin(), listed.end(), state.hActive);
    if (active != listed.end() && active - listed.begin() >= static_cast<long>(kListedMax))
        std::rotate(listed.begin() + (kListedMax - 1), active, active + 1);
    return listed;
}

std::string TitleOf(HWND hWnd)
{
    // GetWindowTextA writes a terminating null, hence the extra character; the resize then cuts
    // the string to the length really copied.
    std::string title(static_cast<size_t>(::GetWindowTextLengthA(hWnd)) + 1, '\0');
    title.resize(static_cast<size_t>(::GetWindowTextA(hWnd, title.data(), (int)title.size())));
    return title;
}

bool IsListItem(const ClientState& state, UINT id)
{
    // The upper bound is inclusive because the id after the nine children is "More Windows...".
    // With a first id of 100, the children take 100 to 108 and that item 109.
    return state.idFirstChild && id >= state.idFirstChild && id <= state.idFirstChild + kListedMax;
}

void RemoveList(ClientState& state)
{
    HMENU hMenu = state.hListedIn;
    state.hListedIn = nullptr;
    if (!hMenu || !::IsMenu(hMenu))
        return;
    // Runs backwards because removing an item shifts the positions of those after it.
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; --i) {
        if (IsListItem(state, ::GetMenuItemID(hMenu, i)))
            ::RemoveMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    // The separator that led the list goes with it.
    const int last = ::GetMenuItemCount(hMenu) - 1;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (last >= 0 && ::GetMenuItemInfoA(hMenu, static_cast<UINT>(last), TRUE, &info)
        && (info.fType & MFT_SEPARATOR))
        ::RemoveMenu(hMenu, static_cast<UINT>(last), MF_BYPOSITION);
}

void UpdateWindowMenu(HWND hClient, ClientState& state)
{
    // The old list goes first, before any early return, so it also disappears when the new menu is
    // missing or no child is left to show.
    RemoveList(state);
    HMENU hMenu = state.hWindowMenu;
    if (!hMenu || !::IsMenu(hMenu) || !state.idFirstChild)
        return;
    const std::vector<HWND> listed = ListedChildren(hClient, state);
    if (listed.empty())
        return;
    state.hListedIn = hMenu;
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < listed.size() && i < kListedMax; ++i) {
        // The number doubles as the mnemonic: with a first id of 100, the third child gets id 102
        // and a text starting "&3 ". DefFrameProcA maps the id back to a child through
        // ListedChildren, so both must use the same order.
        const std::string text = "&" + std::to_string(i + 1) + " " + TitleOf(listed[i]);
        const UINT check = listed[i] == state.hActive ? MF_CHECKED : MF_UNCHECKED;
        ::AppendMenuA(hMenu, MF_STRING | check, state.idFirstChild + i, text.c_str());
    }
    if (listed.size() > kListedMax)
        ::AppendMenuA(hMenu, MF_STRING, state.idFirstChild + kListedMax, "&More Windows...");
}

/// The maximised child's icon leads the frame's menu bar and its minimise, restore and close
/// buttons end it, as long as the child stays maximised and active.
void UpdateFrameButtons(HWND hClient, ClientState& state)
{
    HWND hFrame = ::GetParent(hClient);
    HMENU hBar = hFrame ? ::GetMenu(hFrame) : nullptr;
    // Null when no buttons should show: nothing is maximised, the active child is gone, or the
    // frame has no menu bar.
    HWND hWant = state.bMaximized && ::IsWindow(state.hActive) && hBar ? state.hActive : nullptr;
    if (state.hButtonsIn == hBar && state.hButtonsOf == hWant)
        return;
    // The items are found by their bitmaps, not by position, since the program may have changed
    // its menu bar in the meantime. The icon must also carry the child's handle as item data, so
    // another item with the same system bitmap stays.
    if (HMENU hOld = state.hButtonsIn; hOld && ::IsMenu(hOld)) {
        for (int i = ::GetMenuItemCount(hOld) - 1; i >= 0; --i) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_BITMAP | MIIM_DATA;
            if (!::GetMenuItemInfoA(hOld, static_cast<UINT>(i), TRUE, &info))
                continue;
            const HBITMAP b = info.hbmpItem;
            if ((b == HBMMENU_SYSTEM
                 && info.dwItemData == reinterpret_cast<ULONG_PTR>(state.hButtonsOf))
                || b == HBMMENU_MBAR_MINIMIZE || b == HBMMENU_MBAR_RESTORE
                || b == HBMMENU_MBAR_CLOSE || b == HBMMENU_MBAR_MINIMIZE_D
                || b == HBMMENU_MBAR_CLOSE_D)
                ::RemoveMenu(hOld, static_cast<UINT>(i), MF_BYPOSITION); // keeps the child's menu
        }
    }
    state.hButtonsIn = nullptr;
    state.hButtonsOf = nullptr;
    if (hWant) {
        HMENU hSystem = ::GetSystemMenu(hWant, FALSE);
        if (hSystem
            && ::InsertMenuA(hBar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP,
                             reinterpret_cast<UINT_PTR>(hSystem),
                             reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM))) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_DATA;
            // Marks the icon with its child, which the removal loop above compares with
            // hButtonsOf.
            info.dwItemData = reinterpret_cast<ULONG_PTR>(hWant);
            ::SetMenuItemInfoA(hBar, 0, TRUE, &info);
        }
        // The item ids below are SC_ codes, which the frame receives as WM_COMMAND and
        // DefFrameProcA passes on to the child as WM_SYSCOMMAND. Right-justifying the first button
        // moves those after it to the right end as well.
        const LONG style = ::GetWindowLongA(hWant, GWL_STYLE);
        ::AppendMenuA(hBar,
                      MF_BITMAP | MF_RIGHTJUSTIFY | ((style & WS_MINIMIZEBOX) ? 0 : MF_GRAYED),
                      SC_MINIMIZE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_MINIMIZE));
        ::AppendMenuA(hBar, MF_BITMAP, SC_RESTORE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_RESTORE));
        ::AppendMenuA(hBar, MF_BITMAP, SC_CLOSE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_CLOSE));
        state.hButtonsIn = hBar;
        state.hButtonsOf = hWant;
    }
    if (hFrame)
        ::DrawMenuBar(hFrame);
}

void UpdateMenus(HWND hClient, ClientState& state)
{
    UpdateWindowMenu(hClient, state);
    UpdateFrameButtons(hClient, state);
}

// Carries data into the "Select Window" dialog and the choice back out. It lives on the caller's
// stack, which works because the dialog is modal.
struct SelectWindow
{
    std::vector<HWND> children;
    HWND hActive = nullptr;
    HWND hChosen = nullptr;
};

INT_PTR CALLBACK SelectWindowProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, so the command handler checks it.
    auto* select = reinterpret_cast<SelectWindow*>(::GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (uMsg) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        select = reinterpret_cast<SelectWindow*>(lParam);
        HWND hList = ::GetDlgItem(hDlg, kSelectList);
        // The list box has no sorting style, so a row's index equals the index in children; the
        // IDOK branch depends on that.
        for (size_t i = 0; i < select->children.size(); ++i) {
            ::SendMessageA(hList, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(TitleOf(select->children[i]).c_str()));
            if (select->children[i] == select->hActive)
                ::SendMessageA(hList, LB_SETCURSEL, i, 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK
            || (LOWORD(wParam) == kSelectList && HIWORD(wParam) == LBN_DBLCLK)) {
            // With no selection the index is negative and hChosen stays null, so OK then closes
            // the dialog without activating anything.
            const LRESULT index = ::SendDlgItemMessageA(hDlg, kSelectList, LB_GETCURSEL, 0, 0);
            if (select && index >= 0 && static_cast<size_t>(index) < select->children.size())
                select->hChosen = select->children[static_cast<size_t>(index)];
            ::EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

/// "More Windows...": every child in a list; the one chosen becomes active.
void ChooseFromAll(HWND hFrame, HWND hClient, ClientState& state)
{
    SelectWindow select;
    select.children = ListedChildren(hClient, state);
    // Sorted before the dialog opens, ignoring case, because the list box shows the strings in the
    // order they are added.
    std::sort(select.children.begin(), select.children.end(), [](HWND a, HWND b) {
        return ::lstrcmpiA(TitleOf(a).c_str(), TitleOf(b).c_str()) < 0;
    });
    select.hActive = state.hActive;
    platform::internal::TemplateWriter w;
    w.Header(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 3, 186, 118,
             "Select Window");
    w.Item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 172, 86, kSelectList, 0x0083,
           "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 97, 50, 14, IDOK, 0x0080, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 129, 97, 50, 14, IDCANCEL, 0x0080, "Cancel");
    // Messages are still handled while the dialog is open, so the chosen window may be gone by the
    // time it closes; IsWindow catches that as well as a null choice.
    if (::DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(w.Bytes().data()),
                                  hFrame, SelectWindowProc, reinterpret_cast<LPARAM>(&select))
            == IDOK
        && ::IsWindow(select.hChosen)) {
        ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(select.hChosen), 0);
    }
}

// Makes hChild active, telling the old child first and then the new one. A null hChild leaves no
// child active.
void Activate(HWND hClient, ClientState& state, HWND hChild)
{
    // Also ends the recursion: the messages sent below can lead a child to ask for its own
    // activation, and by then hActive already names it.
    if (hChild == state.hActive)
        return;
    HWND hOld = state.hActive;
    if (hOld && !::IsWindow(hOld))
        hOld = nullptr;
    state.hActive = hChild;
    if (hOld) {
        ::SendMessageA(hOld, WM_NCACTIVATE, FALSE, 0);
        ::SendMessageA(hOld, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hOld),
                       reinterpret_cast<LPARAM>(hChild));
    }
    if (!hChild)
        return;
    if (state.bMaximized) {
        // A maximised window hands its state on to the one activated after it.
        if (hOld) {
            ::SetWindowLongA(hOld, GWL_STYLE, ::GetWindowLongA(hOld, GWL_STYLE) & ~WS_MAXIMIZE);
        }
        ::SetWindowLongA(hChild, GWL_STYLE, ::GetWindowLongA(hChild, GWL_STYLE) | WS_MAXIMIZE);
        FillClient(hClient, hChild);
    }
    ::SetWindowPos(hChild, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageA(hChild, WM_NCACTIVATE, TRUE, 0);
    ::SendMessageA(hChild, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hOld),
                   reinterpret_cast<LPARAM>(hChild));
    // Focus moves only if it lies outside the child, so a click on a control within the child does
    // not lose the focus that control has taken.
    HWND hFocus = ::GetFocus();
    if (!hFocus || (hFocus != hChild && !::IsChild(hChild, hFocus)))
        ::SetFocus(hChild);
}

HWND NextChild(HWND hClient, HWND hFrom, bool bPrevious)
{
    std::vector<HWND> children = Children(hClient, true);
    // The child being left may still exist and be visible, as in WM_MDIDESTROY, so it is excluded
    // by handle. Null means that no other visible child remains.
    std::erase(children, hFrom);
    if (children.empty())
        return nullptr;
    return bPrevious ? children.front() : children.back();
}

void Maximize(HWND hClient, ClientState& state, HWND hChild, bool bMaximize)
{
    if (!hChild)
        return;
    // Set before the style and size change, because resizing sends the child WM_SIZE, and
    // DefMDIChildProcA compares this flag with the style. An outdated flag would make it start the
    // same change again.
    state.bMaximized = bMaximize;
    LONG style = ::GetWindowLongA(hChild, GWL_STYLE);
    if (bMaximize) {
        ::SetWindowLongA(hChild, GWL_STYLE, style | WS_MAXIMIZE);
        FillClient(hClient, hChild);
    } else if (style & WS_MAXIMIZE) {
        ::SetWindowLongA(hChild, GWL_STYLE, style & ~WS_MAXIMIZE);
        // No earlier position is remembered: a restored child goes to the top left corner at three
        // quarters of the client, so 600 by 450 in an 800 by 600 client.
        RECT rc{};
        ::GetClientRect(hClient, &rc);
        ::SetWindowPos(hChild, nullptr, 0, 0, rc.right * 3 / 4, rc.bottom * 3 / 4,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Activate(hClient, state, hChild);
}

void Cascade(HWND hClient)
{
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    std::vector<HWND> children = Children(hClient, true);
    // The topmost child thus gets the largest offset and the captions of those below stay visible.
    // With a 20-pixel caption the step is 24, and three children sit at 0, 24 and 48.
    std::reverse(children.begin(), children.end()); // bottom of the stack first
    const int step = ::GetSystemMetrics(SM_CYCAPTION) + 4;
    int n = 0;
    for (HWND h : children) {
        const int off = step * n++;
        ::SetWindowPos(h, nullptr, off, off, std::max(100, (int)rc.right * 3 / 4),
                       std::max(80, (int)rc.bottom * 3 / 4), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Tile(HWND hClient, bool bVertical)
{
    RECT rc{};
    ::GetClientRect(hClient, &rc);
    std::vector<HWND> children = Children(hClient, true);
    const int count = static_cast<int>(children.size());
    // With no visible children the loop does not run, so count is never zero in the divisions.
    // They round down: three columns in a width of 1000 are 333 each and leave one pixel free at
    // the right.
    for (int i = 0; i < count; ++i) {
        if (bVertical) {
            const int w = rc.right / count;
            ::SetWindowPos(children[i], nullptr, i * w, 0, w, rc.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            const int hgt = rc.bottom / count;
            ::SetWindowPos(children[i], nullptr, 0, i * hgt, rc.right, hgt,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

LRESULT ClientMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE: {
        ClientState& state = Clients()[hWnd];
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Without creation parameters the client still works, but keeps no window list.
        if (const auto* ccs =
                cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr) {
            state.hWindowMenu = static_cast<HMENU>(ccs->hWindowMenu);
            state.idFirstChild = ccs->idFirstChild;
        }
        return 0;
    }
    case WM_NCDESTROY:
        Clients().erase(hWnd);
        break;
    case WM_MDICREATE: {
        const auto* mcs = reinterpret_cast<const MDICREATESTRUCTA*>(lParam);
        ClientState* state = StateOf(hWnd);
        if (!mcs || !state)
            return 0;
        const bool bMaximize = state->bMaximized || (mcs->style & WS_MAXIMIZE);
        // The child and decoration styles are forced whatever the caller asked for, since a popup
        // could not live inside the client.
        DWORD style = (mcs->style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        RECT rc{};
        ::GetClientRect(hWnd, &rc);
        int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
        // A default in either x or cx replaces position and size together. The offset grows by a
        // caption height plus 4 for each child placed this way and starts again at zero with the
        // ninth.
        if (x == CW_USEDEFAULT || cx == CW_USEDEFAULT) {
            const int off = (::GetSystemMetrics(SM_CYCAPTION) + 4) * (state->nCascade++ % 8);
            x = off;
            y = off;
            cx = std::max(100, (int)rc.right * 3 / 4);
            cy = std::max(80, (int)rc.bottom * 3 / 4);
        }
        // WS_MAXIMIZE is held back so that Maximize can apply it once the child exists and is
        // recorded. The MDICREATESTRUCT is passed on as the creation parameter, where the child's
        // WM_CREATE can find it.
        HWND hChild = ::CreateWindowExA(
            WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_MAXIMIZE, x, y, cx, cy, hWnd,
            nullptr, static_cast<HINSTANCE>(mcs->hOwner), const_cast<MDICREATESTRUCTA*>(mcs));
        if (!hChild)
            return 0;
        // Creating the window runs the child's own code, which may have destroyed the client, so
        // the earlier pointer is not reused.
        if ((state = StateOf(hWnd))) {
            state->order.push_back(hChild);
            if (bMaximize)
                Maximize(hWnd, *state, hChild, true);
            else
                Activate(hWnd, *state, hChild);
        }
        return reinterpret_cast<LRESULT>(hChild);
    }
    case WM_MDIDESTROY: {
        HWND hChild = reinterpret_cast<HWND>(wParam);
        // The successor is activated while the child still exists, so the child is told that it
        // loses activation before it is destroyed.
        if (ClientState* state = StateOf(hWnd); state && state->hActive == hChild) {
            HWND hNext = NextChild(hWnd, hChild, false);
            Activate(hWnd, *state, hNext);
            if (!hNext)
                state->hActive = nullptr;
        }
        if (::IsWindow(hChild))
            ::DestroyWindow(hChild);
        // Looked up afresh because the child's destruction runs foreign code.
        if (ClientState* state = StateOf(hWnd))
            std::erase(state->order, hChild);
        return 0;
    }
    case WM_MDIACTIVATE:
        if (ClientState* state = StateOf(hWnd))
            Activate(hWnd, *state, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_MDIGETACTIVE: {
        ClientState* state = StateOf(hWnd);
        HWND hActive = state && ::IsWindow(state->hActive) ? state->hActive : nullptr;
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = hActive && state->bMaximized;
        return reinterpret_cast<LRESULT>(hActive);
    }
    case WM_MDINEXT:
        if (ClientState* state = StateOf(hWnd)) {
            HWND hFrom = wParam ? reinterpret_cast<HWND>(wParam) : state->hActive;
            std::vector<HWND> children = Children(hWnd, true);
            // With the z-order A, B, C and A active, next activates B and sends A to the bottom,
            // giving B, C, A. Previous then raises A from the bottom and restores A, B, C.
            if (children.size() > 1 && hFrom) {
                // Next sends the active one to the bottom; previous raises the bottom one.
                HWND hNext = lParam ? children.back() : children[1];
                Activate(hWnd, *state, hNext);
                if (!lParam)
                    ::SetWindowPos(hFrom, HWND_BOTTOM, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
        return 0;
    case WM_MDIMAXIMIZE:
        if (ClientState* state = StateOf(hWnd))
            Maximize(hWnd, *state, reinterpret_cast<HWND>(wParam), true);
        return 0;
    case WM_MDIRESTORE:
        if (ClientState* state = StateOf(hWnd))
            Maximize(hWnd, *state, reinterpret_cast<HWND>(wParam), false);
        return 0;
    case WM_MDICASCADE:
        // The maximised state is ended first; otherwise the next resize of the client would
        // stretch the active child over the new layout.
        if (ClientState* state = StateOf(hWnd); state && state->bMaximized)
            Maximize(hWnd, *state, state->hActive, false);
        Cascade(hWnd);
        return TRUE;
    case WM_MDITILE:
        if (ClientState* state = StateOf(hWnd); state && state->bMaximized)
            Maximize(hWnd, *state, state->hActive, false);
        Tile(hWnd, !(wParam & MDITILE_HORIZONTAL));
        return TRUE;
    case WM_MDIICONARRANGE:
        return 0;
    case WM_MDISETMENU: {
        HWND hFrame = ::GetParent(hWnd);
        HMENU hOld = hFrame ? ::GetMenu(hFrame) : nullptr;
        // Only the handles change here. MdiClientProc then moves the list and any buttons out of
        // the old menus and into the new ones. A null lParam keeps the present window menu.
        if (ClientState* state = StateOf(hWnd); state && lParam)
            state->hWindowMenu = reinterpret_cast<HMENU>(lParam);
        if (wParam && hFrame && reinterpret_cast<HMENU>(wParam) != hOld)
            ::SetMenu(hFrame, reinterpret_cast<HMENU>(wParam));
        return reinterpret_cast<LRESULT>(hOld);
    }
    case WM_MDIREFRESHMENU:
        return reinterpret_cast<LRESULT>(::GetMenu(::GetParent(hWnd)));
    case WM_SIZE:
        // Completes the chain from a resized frame: DefFrameProcA moves the client, and the client
        // refits its maximised child.
        if (ClientState* state = StateOf(hWnd);
            state && state->bMaximized && ::IsWindow(state->hActive))
            FillClient(hWnd, state->hActive);
        break;
    case WM_SETFOCUS:
        if (ClientState* state = StateOf(hWnd); state && ::IsWindow(state->hActive))
            ::SetFocus(state->hActive);
        return 0;
    case WM_ERASEBKGND: {
        RECT rc{};
        ::GetClientRect(hWnd, &rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, ::GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Refreshes the menus after the message is handled, so they show the resulting state. The state is
// looked up only then, as handling the message may have ended the client.
LRESULT CALLBACK MdiClientProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ClientMessage(hWnd, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_MDICREATE:
    case WM_MDIDESTROY:
    case WM_MDIACTIVATE:
    case WM_MDINEXT:
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
    case WM_MDICASCADE:
    case WM_MDITILE:
    case WM_MDISETMENU:
    case WM_MDIREFRESHMENU:
        if (ClientState* state = StateOf(hWnd))
            UpdateMenus(hWnd, *state);
        // Redraws explicitly, since UpdateFrameButtons returns without drawing when the buttons
        // have not changed.
        if (HWND hFrame = ::GetParent(hWnd); uMsg == WM_MDIREFRESHMENU && hFrame)
            ::DrawMenuBar(hFrame);
        break;
    default:
        break;
    }
    return result;
}

// Registers the class during static initialisation, before main can create a client.
// CS_GLOBALCLASS lets code in any module create it whatever instance handle it passes.
[[maybe_unused]] const bool g_registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MdiClientProc;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClientClass;
    wc.style |= CS_GLOBALCLASS;
    return ::RegisterClassA(&wc) != 0;
}();

// Recognises an MDI child by its parent having a state entry, so a window under any other parent
// gets null and DefMDIChildProcA sends no client messages for it.
HWND ClientOf(HWND hChild)
{
    HWND hParent = ::GetParent(hChild);
    return hParent && StateOf(hParent) ? hParent : nullptr;
}

} // namespace

extern "C" {

LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_SIZE:
        if (hWndMDIClient) {
            RECT rc{};
            ::GetClientRect(hWnd, &rc);
            ::MoveWindow(hWndMDIClient, 0, 0, rc.right, rc.bottom, TRUE);
        }
        return 0;
    case WM_SETFOCUS:
        // The client hands the focus on to the active child in its own WM_SETFOCUS.
        if (hWndMDIClient)
            ::SetFocus(hWndMDIClient);
        return 0;
    case WM_COMMAND:
        if (ClientState* state = hWndMDIClient ? StateOf(hWndMDIClient) : nullptr;
            state && IsListItem(*state, LOWORD(wParam))) {
            // With a first id of 100, command 102 gives index 2, the third child listed, and 109
            // gives index 9, which opens the dialog.
            const size_t index = LOWORD(wParam) - state->idFirstChild;
            if (index == kListedMax) {
                ChooseFromAll(hWnd, hWndMDIClient, *state);
                return 0;
            }
            const std::vector<HWND> listed = ListedChildren(hWndMDIClient, *state);
            if (index < listed.size()) {
                ::SendMessageA(hWndMDIClient, WM_MDIACTIVATE,
                               reinterpret_cast<WPARAM>(listed[index]), 0);
                return 0;
            }
        } else if (state && LOWORD(wParam) >= 0xF000 && ::IsWindow(state->hActive)
                   && state->bMaximized) {
            // The maximised child's buttons and system menu in the frame's bar act on the child.
            ::SendMessageA(state->hActive, WM_SYSCOMMAND, LOWORD(wParam), 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hClient = ClientOf(hWnd);
    switch (uMsg) {
    case WM_CHILDACTIVATE:
        if (hClient)
            ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        return 0;
    case WM_MOUSEACTIVATE:
        // Activates the child before the default procedure answers whether the click itself is
        // passed on.
        if (hClient)
            ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a system command itself: a double click on the
        // caption arrives as 0xF032 and has to match SC_MAXIMIZE, 0xF030.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MAXIMIZE:
            if (hClient)
                ::SendMessageA(hClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        case SC_RESTORE:
            if (hClient)
                ::SendMessageA(hClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // The client destroys it, so another child becomes active.
        if (hClient) {
            ::SendMessageA(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        }
        break;
    case WM_SIZE:
        // A child maximised or restored through ShowWindow, not through the client: the client
        // takes it on, so it fills the client, its buttons go to the frame's menu bar and the
        // children made or activated after it are maximised too.
        if (ClientState* state = hClient ? StateOf(hClient) : nullptr) {
            const bool bZoomed = (::GetWindowLongA(hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
            if (wParam == SIZE_MAXIMIZED && bZoomed && !state->bMaximized)
                Maximize(hClient, *state, hWnd, true);
            else if (wParam == SIZE_RESTORED && !bZoomed && state->bMaximized
                     && state->hActive == hWnd) {
                // Only the active child may end the state: Activate strips WS_MAXIMIZE from the
                // old child after hActive has moved on, and a WM_SIZE from that one must not count
                // as a restore. No message goes to the client here, so the buttons are updated
                // directly.
                state->bMaximized = false;
                UpdateFrameButtons(hClient, *state);
            }
        }
        break;
    case WM_SETTEXT:
        if (hClient) {
            // The default procedure must store the new title first, because the refresh reads it
            // back for the window list.
            const LRESULT result = ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
            ::SendMessageA(hClient, WM_MDIREFRESHMENU, 0, 0);
            return result;
        }
        break;
    case WM_SETFOCUS:
        if (hClient) {
            BOOL bMax = FALSE;
            auto hActive = reinterpret_cast<HWND>(
                ::SendMessageA(hClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMax)));
            // Activate sets the focus after recording the child as active, so its own SetFocus
            // finds the two equal here and the exchange stops.
            if (hActive != hWnd)
                ::SendMessageA(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hWnd), 0);
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
}
