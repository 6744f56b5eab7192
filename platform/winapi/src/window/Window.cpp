// Window classes and window objects: creation, destruction, the tree, words and properties.

#include "../dataxfer/ClipboardOwner.h"
#include "../internal/RemoteWindows.h"
#include "../menu/MenuBar.h"
#include "WindowState.h"

#include <strings.h>

#include <QLoggingCategory>
#include <QWidget>

#include <platform/Text.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <vector>

// Holds the window and class registry of this Win32-style layer and the API calls that read or
// change it. A class is registered first. CreateWindowExA then copies what it needs from the class
// into a Wnd, enters that in the shared table under a new handle and sends the creation messages.
// DestroyWindow walks the tree twice, once for WM_DESTROY and once for WM_NCDESTROY, before the
// handle leaves the table. One mutex guards the table but is not held while messages or callbacks
// run, so code that sends a message checks the handle again afterwards.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
Q_LOGGING_CATEGORY(lcWindow, "nodara.platform.winapi")

namespace platform::internal {

namespace {

// One mutex covers the whole table, and it is not recursive. Unlink, LookupClass and LiftTopLevel
// expect the caller to hold it, while FindWnd, GetWnd, AllWnds and TopLevelWnds take it
// themselves. Calling one of the second group with the lock held would lock it twice on the same
// thread.
std::mutex& TableMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The map owns the windows through shared_ptr. m_topLevels and each window's child list hold plain
// pointers, so a window must be unlinked from them before its map entry goes.
struct Table
{
    std::map<HWND, std::shared_ptr<Wnd>> m_wnds;
    std::vector<HWND> m_order; // creation order
    // Front to back: the first entry is the topmost window. Message-only windows and the desktop
    // are not entered here, which keeps them out of the enumerations.
    std::vector<Wnd*> m_topLevels;
    std::vector<std::shared_ptr<WndClass>> m_classes;
    // Grows by 4 for each window and never goes back, so the handle of a destroyed window is not
    // given to a later one.
    uintptr_t m_next = 0x10010;
    ATOM m_nextAtom = 0xC100;
};

Table& TheTable()
{
    static Table* table = new Table; // windows may outlive static destruction order
    return *table;
}

// Class names compare without regard to case, so "BUTTON" finds a class registered as "Button".
// The first argument must be a real string, so callers test IS_INTRESOURCE first.
bool SameName(LPCSTR a, const std::string& b)
{
    return strcasecmp(a, b.c_str()) == 0;
}

// A class name may be an atom, MAKEINTATOM(atom).
std::shared_ptr<WndClass> LookupClass(LPCSTR name, HINSTANCE hInstance, bool exactInstance)
{
    // A null name finds no class, and the callers turn that into their own error code.
    if (!name)
        return nullptr;
    auto& t = TheTable();
    std::shared_ptr<WndClass> global;
    for (const auto& c : t.m_classes) {
        // For an atom the pointer value itself is the number, so it is compared with the stored
        // atom and never read as a string.
        bool match = IS_INTRESOURCE(name)
                         ? c->m_atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                         : SameName(name, c->m_name);
        if (!match)
            continue;
        // An entry of the same instance wins at once. With a null instance and a loose search, the
        // first entry of that name is enough.
        if (c->m_hInstance == hInstance || (!exactInstance && !hInstance))
            return c;
        // A global class is only remembered here, because a later entry may still match the
        // instance exactly and must come first.
        if (!exactInstance && c->m_global)
            global = c;
    }
    if (!exactInstance && !global) {
        for (const auto& c : t.m_classes)
            if (IS_INTRESOURCE(name)
                    ? c->m_atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                    : SameName(name, c->m_name))
                return c; // instances do not separate classes in one process of ours
    }
    return global;
}

// Both public register calls end here. The name check and the insertion happen under one lock, so
// two threads cannot both register the same name. Returns the new atom, or 0 with the last error
// set.
ATOM Register(const WNDCLASSEXA& wc)
{
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbWndExtra < 0 || wc.cbClsExtra < 0
        || wc.cbWndExtra > 40000 || wc.cbClsExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(TableMutex());
    auto& t = TheTable();
    // A name clashes if the instance is the same or if either class is global. Two local classes
    // of the same name under different instances can therefore coexist, and LookupClass picks
    // between them by instance.
    for (const auto& c : t.m_classes)
        if (!IS_INTRESOURCE(wc.lpszClassName) && SameName(wc.lpszClassName, c->m_name)
            && (c->m_hInstance == wc.hInstance || c->m_global || (wc.style & CS_GLOBALCLASS))) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    auto c = std::make_shared<WndClass>();
    // A class named by number gets a printable name, so MAKEINTATOM(5) is stored as "#5".
    c->m_name = IS_INTRESOURCE(wc.lpszClassName)
                    ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc.lpszClassName))
                    : wc.lpszClassName;
    // Atoms are handed out in sequence: the first class gets 0xC100, the second 0xC101.
    c->m_atom = t.m_nextAtom++;
    c->m_style = wc.style;
    c->m_proc = wc.lpfnWndProc;
    c->m_cbClsExtra = wc.cbClsExtra;
    c->m_cbWndExtra = wc.cbWndExtra;
    c->m_hInstance = wc.hInstance;
    c->m_hIcon = wc.hIcon;
    c->m_hIconSm = wc.hIconSm;
    c->m_hCursor = wc.hCursor;
    c->m_hbrBackground = wc.hbrBackground;
    // A menu name given as a string is copied, since the caller's buffer may not outlive the call.
    // m_menuName then points into the class's own m_menuText. A resource number is no string and
    // is kept as it is.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        c->m_menuText = wc.lpszMenuName;
        c->m_menuName = c->m_menuText.c_str();
    } else {
        c->m_menuName = wc.lpszMenuName;
    }
    // Class extra bytes start at zero and are shared by all windows of the class, unlike the
    // window extra bytes, which each window gets for itself.
    c->m_extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    c->m_global = (wc.style & CS_GLOBALCLASS) != 0;
    t.m_classes.push_back(c);
    return c->m_atom;
}

// The menu and class names are handed out as pointers into the class object, so they stay valid
// only as long as the class does. cbSize is left to the caller.
void FillClass(const WndClass& c, WNDCLASSEXA* p)
{
    p->style = c.m_style;
    p->lpfnWndProc = c.m_proc;
    p->cbClsExtra = c.m_cbClsExtra;
    p->cbWndExtra = c.m_cbWndExtra;
    p->hInstance = c.m_hInstance;
    p->hIcon = c.m_hIcon;
    p->hCursor = c.m_hCursor;
    p->hbrBackground = c.m_hbrBackground;
    p->lpszMenuName = c.m_menuName;
    p->lpszClassName = c.m_name.c_str();
    p->hIconSm = c.m_hIconSm;
}

// Takes the window out of its parent's child list, or out of the top-level list if it has no
// parent. The caller holds the table mutex and must call this before changing m_parent, since that
// field decides which list is searched. A window that is in neither list is simply not found.
void Unlink(Wnd& w)
{
    auto& list = w.m_parent ? w.m_parent->m_children : TheTable().m_topLevels;
    list.erase(std::remove(list.begin(), list.end(), &w), list.end());
}

// Tells the ancestors that a child was created or is being destroyed. The walk goes up one parent
// at a time and stops at a top-level window or at the first window with WS_EX_NOPARENTNOTIFY. At
// each level the message still names the original window w, not the child in between.
void SendParentNotify(Wnd& w, UINT event)
{
    Wnd* child = &w;
    while (child->IsChild() && !(child->m_exStyle & WS_EX_NOPARENTNOTIFY) && child->m_parent) {
        Wnd* parent = child->m_parent;
        HWND hParent = parent->m_hwnd;
        SendMessageA(hParent, WM_PARENTNOTIFY, MAKEWPARAM(event, w.m_id),
                     reinterpret_cast<LPARAM>(w.m_hwnd));
        // The parent's handler may have destroyed the parent, and then there is nothing left to
        // climb from.
        if (!IsWindow(hParent))
            break;
        child = parent;
    }
}

// First pass of destruction: sends WM_DESTROY to the window and then to its children, so a parent
// hears of it while its children still exist. Nothing is removed from the table here;
// SendNcDestroy does that afterwards.
void SendDestroy(Wnd& w)
{
    // Set before any message goes out, so a handler that calls DestroyWindow on the same window
    // returns at once instead of starting a second pass.
    w.m_destroying = true;
    HWND focus = FocusWindow();
    // Focus must not stay on a window that is going away, nor on one inside it. It moves to the
    // parent of a child window, unless that parent is being destroyed too, and otherwise to
    // nothing.
    if (focus && (focus == w.m_hwnd || ::IsChild(w.m_hwnd, focus))) {
        Wnd* parent = w.IsChild() ? w.m_parent : nullptr;
        SetFocus(parent && !parent->m_destroying ? parent->m_hwnd : nullptr);
    }
    if (HWND capture = GetCapture();
        capture && (capture == w.m_hwnd || ::IsChild(w.m_hwnd, capture)))
        ReleaseCapture();
    // Holding a reference keeps w in memory should a handler remove it from the table while this
    // function still uses it.
    auto keep = FindWnd(w.m_hwnd);
    platform::dataxfer::ReleaseClipboardOwner(w.m_hwnd);
    SendMessageA(w.m_hwnd, WM_DESTROY, 0, 0);
    // The handles are copied because a WM_DESTROY handler may change the child list. Each one is
    // looked up again before use, and children already on their way out are skipped.
    std::vector<HWND> children;
    for (Wnd* c : w.m_children)
        children.push_back(c->m_hwnd);
    for (HWND h : children)
        if (Wnd* c = GetWnd(h); c && !c->m_destroying)
            SendDestroy(*c);
}

// Second pass of destruction, run from the leaves up: the children finish first, then this window
// gets WM_NCDESTROY as its last message here and is taken out of the lists, its host and the
// table.
void SendNcDestroy(Wnd& w)
{
    // RemoveWnd at the end drops the table's reference, so this one keeps w valid until the
    // function returns.
    auto keep = FindWnd(w.m_hwnd);
    std::vector<HWND> children;
    for (Wnd* c : w.m_children)
        children.push_back(c->m_hwnd);
    for (HWND h : children)
        if (auto c = FindWnd(h); c && !c->m_destroyed)
            SendNcDestroy(*c);
    // Timers and input state go before the last message, so they no longer refer to this window
    // once it has been removed.
    KillWindowTimers(w.m_hwnd);
    ForgetWindowInput(w);
    SendMessageA(w.m_hwnd, WM_NCDESTROY, 0, 0);
    if (!w.IsChild()) {
        // The menu shown as the bar goes with its window.
        if (HMENU bar = platform::menu::BarMenu(w.m_hwnd))
            DestroyMenu(bar);
        platform::menu::ForgetMenuBar(w.m_hwnd);
    }
    // From here GetWnd and IsWindow treat the handle as dead, though the table entry remains until
    // RemoveWnd.
    w.m_destroyed = true;
    {
        std::lock_guard lock(TableMutex());
        // Unlink reads m_parent to choose the list, so the parent is cleared only afterwards.
        Unlink(w);
        w.m_parent = nullptr;
    }
    DestroyHost(w);
    RemoveWnd(w.m_hwnd);
}

// An atom's key cannot be mistaken for a name: names never hold a control character first.
constexpr char kAtomMark = '\x01';

// Turns a property name into a map key. An atom such as 49664 becomes the mark followed by
// "49664", so it stays distinct from a property whose name is the text "49664".
std::string PropKey(LPCSTR s)
{
    if (IS_INTRESOURCE(s))
        return std::string(1, kAtomMark) + std::to_string(reinterpret_cast<uintptr_t>(s));
    return s;
}

// Reverses PropKey for the enumeration callbacks: a marked key is parsed back into the number and
// handed over as an atom pointer. For a text name the result points into key, so the key must
// outlive its use.
const char* PropName(const std::string& key)
{
    if (key.size() > 1 && key[0] == kAtomMark)
        return reinterpret_cast<const char*>(
            static_cast<uintptr_t>(std::strtoul(key.c_str() + 1, nullptr, 10)));
    return key.c_str();
}

Wnd* DesktopWnd();

} // namespace

// Returns shared ownership, so the window object stays in memory as long as the caller keeps the
// result. A window already marked destroyed can still be found here, unlike through GetWnd.
std::shared_ptr<Wnd> FindWnd(HWND hwnd)
{
    std::lock_guard lock(TableMutex());
    auto& t = TheTable();
    auto it = t.m_wnds.find(hwnd);
    return it == t.m_wnds.end() ? nullptr : it->second;
}

// The lookup behind most API calls: sets ERROR_INVALID_WINDOW_HANDLE for an unknown or destroyed
// window. The plain pointer it returns does not keep the window alive, so code that sends messages
// must hold FindWnd's result or check IsWindow before using the pointer again.
Wnd* GetWnd(HWND hwnd)
{
    auto p = FindWnd(hwnd);
    if (!p || p->m_destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return p.get();
}

// Gives the window its handle and the table its owning reference. It does not link the window into
// a child or top-level list; the caller does that separately. The first handle is 0x10010, the
// next 0x10014.
HWND AddWnd(const std::shared_ptr<Wnd>& wnd)
{
    std::lock_guard lock(TableMutex());
    auto& t = TheTable();
    HWND h = reinterpret_cast<HWND>(t.m_next);
    t.m_next += 4;
    wnd->m_hwnd = h;
    t.m_wnds[h] = wnd;
    t.m_order.push_back(h);
    return h;
}

// Drops the table's reference, which may free the window. Callers unlink it from its parent or the
// top-level list first, because those lists hold plain pointers.
void RemoveWnd(HWND hwnd)
{
    std::lock_guard lock(TableMutex());
    auto& t = TheTable();
    t.m_wnds.erase(hwnd);
    t.m_order.erase(std::remove(t.m_order.begin(), t.m_order.end(), hwnd), t.m_order.end());
}

// Returns the windows in creation order as owning references, so they stay in memory while the
// caller walks them without the lock.
std::vector<std::shared_ptr<Wnd>> AllWnds()
{
    std::lock_guard lock(TableMutex());
    auto& t = TheTable();
    std::vector<std::shared_ptr<Wnd>> all;
    for (HWND h : t.m_order)
        if (auto it = t.m_wnds.find(h); it != t.m_wnds.end() && it->second.get() != nullptr)
            all.push_back(it->second);
    return all;
}

// A copy of the list, front to back, so callers can loop without the lock. It does not own the
// windows; callers that run foreign code copy the handles out first.
std::vector<Wnd*> TopLevelWnds()
{
    std::lock_guard lock(TableMutex());
    return TheTable().m_topLevels;
}

namespace {

/// Puts w at the front of the top-level list and its owned windows above it, each keeping its
/// place among the others: a floating panel or a dialog never falls behind its owner.
void LiftTopLevel(std::vector<Wnd*>& list, Wnd& w, bool ownerTopmost, std::vector<Wnd*>& lifted)
{
    if (std::find(lifted.begin(), lifted.end(), &w) != lifted.end())
        return; // an owner cycle made through GWLP_HWNDPARENT
    lifted.push_back(&w);
    // The window is removed before the insert position is sought, since erasing would invalidate
    // an iterator taken earlier.
    list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    // Being topmost passes down the chain of owners: a plain dialog owned by a topmost window is
    // also placed at the very front, or it would end up behind its owner.
    const bool topmost = ownerTopmost || (w.m_exStyle & WS_EX_TOPMOST);
    // Topmost windows stay above the others.
    auto pos = list.begin();
    if (!topmost)
        while (pos != list.end() && ((*pos)->m_exStyle & WS_EX_TOPMOST))
            ++pos;
    list.insert(pos, &w);
    // Take the list D2, D1, X, F where F owns both D windows. Lifting F gives F, D2, D1, X.
    // Lifting D1 and then D2 gives D2, D1, F, X, so D2 is still in front of D1 and both are above
    // F.
    std::vector<Wnd*> owned;
    for (Wnd* t : list)
        if (t != &w && t->m_owner && t->m_owner == w.m_hwnd)
            owned.push_back(t);
    // Back to front, so the frontmost of them ends up frontmost again.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        LiftTopLevel(list, **it, topmost, lifted);
}

} // namespace

void MoveTopLevel(Wnd& w, bool toFront)
{
    std::lock_guard lock(TableMutex());
    auto& list = TheTable().m_topLevels;
    // Children and message-only windows are not in this list. Leaving early keeps them from being
    // added to it by the insertion below.
    if (std::find(list.begin(), list.end(), &w) == list.end())
        return;
    if (toFront) {
        std::vector<Wnd*> lifted;
        LiftTopLevel(list, w, false, lifted);
    } else {
        // Sending to the back moves only this window; windows it owns keep their places.
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
        list.push_back(&w);
    }
}

std::shared_ptr<WndClass> FindClass(LPCSTR name, HINSTANCE hInstance)
{
    std::lock_guard lock(TableMutex());
    return LookupClass(name, hInstance, false);
}

namespace {

// The desktop is a real table entry without a class, made on first use. Creating it goes through
// AddWnd, which takes the table mutex, so this must not be called with that mutex held. It is not
// put into the top-level list.
Wnd* DesktopWnd()
{
    static Wnd* desktop = [] {
        auto w = std::make_shared<Wnd>();
        w->m_style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        w->m_proc = DefWindowProcA;
        AddWnd(w);
        // A second, static reference keeps the object alive for the whole run, since the function
        // returns a plain pointer.
        static std::shared_ptr<Wnd> keep = w;
        return w.get();
    }();
    // Only the GUI thread asks Qt for the screen; others see the last size.
    if (IsGuiThread()) {
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        desktop->m_threadId = GetCurrentThreadId();
        desktop->m_rect = screen;
        desktop->m_client = screen;
    }
    return desktop;
}

} // namespace

// A window without a procedure falls back to the default one. CallWindowProcA differs here: it
// returns 0 for a null procedure.
LRESULT CallProc(Wnd& w, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return DefWindowProcA(w.m_hwnd, msg, wParam, lParam);
    return proc(w.m_hwnd, msg, wParam, lParam);
}

} // namespace platform::internal

using namespace platform::internal;

ATOM RegisterClassA(const WNDCLASSA* lpWndClass)
{
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure has no size field and no small icon. The size is filled in and m_hIconSm
    // ends up null because wc starts zeroed.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = lpWndClass->style;
    wc.lpfnWndProc = lpWndClass->lpfnWndProc;
    wc.cbClsExtra = lpWndClass->cbClsExtra;
    wc.cbWndExtra = lpWndClass->cbWndExtra;
    wc.hInstance = lpWndClass->hInstance;
    wc.hIcon = lpWndClass->hIcon;
    wc.hCursor = lpWndClass->hCursor;
    wc.hbrBackground = lpWndClass->hbrBackground;
    wc.lpszMenuName = lpWndClass->lpszMenuName;
    wc.lpszClassName = lpWndClass->lpszClassName;
    return Register(wc);
}

ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass)
{
    // The size field must match exactly; a caller that leaves it unset is turned away before other
    // fields are read.
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*lpWndClass);
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance)
{
    std::shared_ptr<WndClass> c;
    {
        // The lock covers only the lookup and is released before AllWnds takes the same mutex.
        std::lock_guard lock(TableMutex());
        c = LookupClass(lpClassName, hInstance, false);
    }
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class stays registered while a live window uses it. Windows already marked destroyed do
    // not count, though they may still be in the table.
    for (const auto& w : AllWnds())
        if (w->m_class == c && !w->m_destroyed) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    std::lock_guard lock(TableMutex());
    auto& list = TheTable().m_classes;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSEXA lpWndClass)
{
    auto c = FindClass(lpClassName, hInstance);
    if (!c || !lpWndClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    FillClass(*c, lpWndClass);
    lpWndClass->cbSize = sizeof(WNDCLASSEXA);
    // The atom serves as the success value, since it is nonzero for a registered class.
    return c->m_atom;
}

BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass)
{
    // Goes through the extended version and copies the fields the older structure has. The name
    // pointers still refer to the class's own storage.
    WNDCLASSEXA wc{};
    BOOL ok = GetClassInfoExA(hInstance, lpClassName, &wc);
    if (!ok || !lpWndClass)
        return FALSE;
    lpWndClass->style = wc.style;
    lpWndClass->lpfnWndProc = wc.lpfnWndProc;
    lpWndClass->cbClsExtra = wc.cbClsExtra;
    lpWndClass->cbWndExtra = wc.cbWndExtra;
    lpWndClass->hInstance = wc.hInstance;
    lpWndClass->hIcon = wc.hIcon;
    lpWndClass->hCursor = wc.hCursor;
    lpWndClass->hbrBackground = wc.hbrBackground;
    lpWndClass->lpszMenuName = wc.lpszMenuName;
    lpWndClass->lpszClassName = wc.lpszClassName;
    return ok;
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpClassName || nMaxCount <= 0)
        return 0;
    // Only a window without a class, such as the desktop, gets the fixed name.
    const std::string name = w->m_class ? w->m_class->m_name : std::string("#32769");
    // One place is kept for the terminator: with a buffer of 5, "Button" comes back as "Butt" and
    // the result is 4.
    size_t n = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpClassName, name.data(), n);
    lpClassName[n] = 0;
    return static_cast<int>(n);
}

UINT RealGetWindowClassA(HWND hwnd, LPSTR ptszClassName, UINT cchClassNameMax)
{
    return static_cast<UINT>(GetClassNameA(hwnd, ptszClassName, static_cast<int>(cchClassNameMax)));
}

ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !w->m_class)
        return 0;
    WndClass& c = *w->m_class;
    // Indexes from zero up are byte offsets into the class's extra bytes; the negative ones name
    // fields. memcpy is used because an offset need not be aligned for the type.
    if (nIndex >= 0) {
        if (nIndex + sizeof(ULONG_PTR) > c.m_extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        ULONG_PTR v = 0;
        std::memcpy(&v, c.m_extra.data() + nIndex, sizeof(v));
        return v;
    }
    switch (nIndex) {
    case GCL_STYLE:
        return c.m_style;
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.m_proc);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.m_cbWndExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.m_cbClsExtra);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.m_hInstance);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.m_hIcon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.m_hIconSm);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.m_hCursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.m_hbrBackground);
    case GCLP_MENUNAME:
        return reinterpret_cast<ULONG_PTR>(c.m_menuName);
    case GCW_ATOM:
        return c.m_atom;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !w->m_class)
        return 0;
    WndClass& c = *w->m_class;
    // Read before anything is written, because the call returns the previous value. For an index
    // out of range this read also sets the last error.
    ULONG_PTR old = GetClassLongPtrA(hWnd, nIndex);
    if (nIndex >= 0) {
        if (nIndex + sizeof(LONG_PTR) > c.m_extra.size())
            return 0;
        std::memcpy(c.m_extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
        return old;
    }
    switch (nIndex) {
    case GCL_STYLE:
        c.m_style = static_cast<UINT>(dwNewLong);
        break;
    case GCLP_WNDPROC:
        // Affects windows created later. Existing ones keep the procedure they copied from the
        // class at creation.
        c.m_proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    case GCL_CBWNDEXTRA:
        // Existing windows keep the extra bytes they were given; the new size counts from the next
        // creation on.
        c.m_cbWndExtra = static_cast<int>(dwNewLong);
        break;
    case GCLP_HICON:
        c.m_hIcon = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_HICONSM:
        c.m_hIconSm = reinterpret_cast<HICON>(dwNewLong);
        break;
    case GCLP_HCURSOR:
        c.m_hCursor = reinterpret_cast<HCURSOR>(dwNewLong);
        break;
    case GCLP_HBRBACKGROUND:
        c.m_hbrBackground = reinterpret_cast<HBRUSH>(dwNewLong);
        break;
    case GCLP_HMODULE:
        c.m_hInstance = reinterpret_cast<HINSTANCE>(dwNewLong);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

DWORD GetClassLongA(HWND hWnd, int nIndex)
{
    return static_cast<DWORD>(GetClassLongPtrA(hWnd, nIndex));
}

DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    return static_cast<DWORD>(SetClassLongPtrA(hWnd, nIndex, dwNewLong));
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam)
{
    EnsureApplication();
    // Creation is tied to the GUI thread, so nothing is entered in the table before this check has
    // passed.
    if (!IsGuiThread()) {
        // Qt's widgets live on one thread; a window of another thread could never be shown.
        qCWarning(lcWindow) << "CreateWindowEx refused on a thread other than the GUI thread";
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    EnsureWindowListener();
    auto cls = FindClass(lpClassName, hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Wnd* parent = nullptr;
    HWND owner = nullptr;
    // HWND_MESSAGE is a marker, not a window, so it is noted and cleared before the parent handle
    // is looked up.
    bool messageOnly = hWndParent == HWND_MESSAGE;
    if (messageOnly)
        hWndParent = nullptr;
    // The same parameter has two meanings. For WS_CHILD it is the parent and must be a valid
    // window. For other windows it is the owner, and a child given as owner is replaced by its
    // top-level ancestor.
    if (dwStyle & WS_CHILD) {
        parent = hWndParent ? GetWnd(hWndParent) : nullptr;
        if (!parent) {
            SetLastError(hWndParent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        // A child of the desktop is a top-level window without the caption of an overlapped one.
        if (parent == GetWnd(GetDesktopWindow()))
            parent = nullptr, dwStyle = (dwStyle & ~WS_CHILD) | WS_POPUP;
    } else if (hWndParent) {
        if (!GetWnd(hWndParent))
            return nullptr;
        owner = GetAncestor(hWndParent, GA_ROOT);
    }
    if (!(dwStyle & (WS_CHILD | WS_POPUP)))
        dwStyle |= WS_CLIPSIBLINGS | WS_CAPTION; // overlapped windows always have a caption
    if ((dwExStyle & WS_EX_DLGMODALFRAME) || (dwStyle & (WS_DLGFRAME | WS_THICKFRAME)))
        dwExStyle |= WS_EX_WINDOWEDGE;

    if (!(dwStyle & WS_CHILD)) {
        static int cascade = 0;
        if (X == CW_USEDEFAULT) {
            // Default positions step diagonally and wrap after eight windows: 24, 48 and so on up
            // to 192, then 24 again.
            X = 24 + 24 * (cascade % 8);
            Y = X;
            ++cascade;
        }
        if (nWidth == CW_USEDEFAULT) {
            // Three quarters of the screen: 1440 by 810 on a screen of 1920 by 1080. A default
            // width replaces the given height as well.
            nWidth = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            nHeight = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
    } else {
        // Children have no default placement, so the default marker becomes position 0 and size 0.
        if (X == CW_USEDEFAULT)
            X = Y = 0;
        if (nWidth == CW_USEDEFAULT)
            nWidth = nHeight = 0;
    }
    // A negative size would give a rectangle whose right edge lies left of its left edge.
    nWidth = std::max(nWidth, 0);
    nHeight = std::max(nHeight, 0);

    // This reference lives until the function returns, so w stays readable even if a handler
    // destroys the window during creation. The IsWindow checks below then decide whether to go on.
    auto wnd = std::make_shared<Wnd>();
    Wnd& w = *wnd;
    w.m_class = cls;
    // The procedure is copied so that one window can be subclassed through GWLP_WNDPROC without
    // touching the class.
    w.m_proc = cls->m_proc;
    // The window starts hidden whatever the caller asked for. ShowWindow at the end makes it
    // visible, once the creation messages have been handled.
    w.m_style = dwStyle & ~WS_VISIBLE;
    w.m_exStyle = dwExStyle;
    w.m_hInstance = hInstance;
    if (!hMenu && !(dwStyle & WS_CHILD) && cls->m_menuName)
        hMenu = LoadMenuA(cls->m_hInstance, cls->m_menuName); // the class's menu
    // The menu parameter is a control id for a child and a menu handle for a top-level window, and
    // both share this field. That is why GetDlgCtrlID answers only for children.
    w.m_id = reinterpret_cast<LONG_PTR>(hMenu);
    w.m_owner = owner;
    w.m_parent = parent;
    w.m_threadId = GetCurrentThreadId();
    w.m_text = lpWindowName && !IS_INTRESOURCE(lpWindowName) ? lpWindowName : "";
    w.m_extra.assign(static_cast<size_t>(cls->m_cbWndExtra), 0);
    w.m_rect = {X, Y, X + nWidth, Y + nHeight};
    // Provisional: the whole window counts as client area until ComputeClient runs after
    // WM_NCCREATE.
    w.m_client = {0, 0, nWidth, nHeight};
    // The handle must exist before the hook and the first message, since both refer to the window
    // by it.
    HWND hwnd = AddWnd(wnd);
    {
        std::lock_guard lock(TableMutex());
        if (parent)
            parent->m_children.push_back(&w); // a new child goes to the bottom: tab order
        else if (!messageOnly)
            TheTable().m_topLevels.insert(TheTable().m_topLevels.begin(), &w);
    }
    CreateHost(w);

    // The hook, WM_NCCREATE and WM_CREATE all receive this one structure. Its style still contains
    // WS_VISIBLE if the caller passed it, although the window itself is hidden so far.
    CREATESTRUCTA cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = parent ? parent->m_hwnd : owner;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.x = X;
    cs.y = Y;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    // Undoes a creation that was refused. With true the window gets WM_NCDESTROY through the
    // normal second pass; with false it is removed without a message, because it has not been sent
    // any yet. It does nothing if a handler has already destroyed the window.
    auto fail = [&](bool sendNcDestroy) -> HWND {
        if (auto keep = FindWnd(hwnd); keep && !keep->m_destroyed) {
            if (sendNcDestroy)
                SendNcDestroy(*keep);
            else {
                keep->m_destroyed = true;
                {
                    std::lock_guard lock(TableMutex());
                    Unlink(*keep);
                }
                DestroyHost(*keep);
                RemoveWnd(hwnd);
            }
        }
        return nullptr;
    };

    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // A nonzero answer from the hook vetoes the window.
    if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                  reinterpret_cast<LPARAM>(&cbt)))
        return fail(false);

    // Only windows with a sizing frame, and overlapped ones, are asked for size limits. This comes
    // before WM_NCCREATE, so a window procedure must cope with WM_GETMINMAXINFO as its first
    // message.
    if ((dwStyle & WS_THICKFRAME) || !(dwStyle & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO mmi{};
        const int frame = FrameWidth(dwStyle, dwExStyle);
        // A maximized window reaches past the screen by its frame on each side. With a frame of 4
        // and a screen 1920 wide, that is a width of 1928 at position -4.
        mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * frame,
                         GetSystemMetrics(SM_CYSCREEN) + 2 * frame};
        mmi.ptMaxPosition = {-frame, -frame};
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!IsWindow(hwnd))
            return nullptr;
        // std::clamp needs a lower bound no greater than the upper one, and the handler may have
        // set them the wrong way round. The maximum then wins: with minimum 300 and maximum 200,
        // the width becomes 200.
        cs.cx = std::clamp<int>(cs.cx, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x),
                                mmi.ptMaxTrackSize.x);
        cs.cy = std::clamp<int>(cs.cy, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y),
                                mmi.ptMaxTrackSize.y);
        // The top left corner stays where it was; the limits move only the right and bottom edges.
        // The later creation messages see the new size in cs.
        w.m_rect.right = w.m_rect.left + cs.cx;
        w.m_rect.bottom = w.m_rect.top + cs.cy;
    }

    // Answering WM_NCCREATE with 0 refuses the window. It then gets WM_NCDESTROY but no
    // WM_DESTROY.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
        return fail(true);
    if (!IsWindow(hwnd))
        return nullptr;
    w.m_created = true;
    RECT r = w.m_rect;
    // The client area is worked out before WM_CREATE, so that a handler that lays out child
    // windows there sees the real size.
    w.m_client = ComputeClient(w, r);
    ResizeBackBuffer(w);
    SyncHostGeometry(w);
    // By now the window counts as created, so -1 leads to the full DestroyWindow path with
    // WM_DESTROY, unlike a refusal at WM_NCCREATE.
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    // A child learns its size and place at once. For a top-level window only a flag is set here,
    // so no WM_SIZE is sent at this point.
    if (w.IsChild()) {
        SendMessageA(
            hwnd, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(w.m_client.right - w.m_client.left, w.m_client.bottom - w.m_client.top));
        // WM_MOVE carries the client corner in the parent's coordinates. m_client is relative to
        // the window, so a window at 10 with a client offset of 2 reports 12.
        SendMessageA(hwnd, WM_MOVE, 0,
                     MAKELPARAM(w.m_rect.left + w.m_client.left, w.m_rect.top + w.m_client.top));
        if (!IsWindow(hwnd))
            return nullptr;
    } else {
        w.m_needSize = true;
    }
    SendParentNotify(w, WM_CREATE);
    if (!IsWindow(hwnd))
        return nullptr;
    if (dwStyle & WS_VISIBLE) {
        // Maximized is tested first, so it wins if both style bits are set.
        int show = (dwStyle & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                   : (dwStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                             : SW_SHOW;
        ShowWindow(hwnd, show);
    }
    return hwnd;
}

// Steps in order: hook, notice to the parents, hiding, owned windows, then the two passes over the
// tree. Each of the early steps runs foreign code that may destroy the window itself, hence the
// repeated IsWindow checks, which count an already destroyed window as success.
BOOL DestroyWindow(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || hWnd == GetDesktopWindow()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only the thread that created a window may destroy it.
    if (w->m_threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A nested call from a handler, made while the window is already being destroyed, reports
    // success and leaves the work to the outer call.
    if (w->m_destroying)
        return TRUE;
    if (CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0))
        return FALSE;
    // Keeps w readable through the messages below, including the tests of its flags after it has
    // left the table.
    auto keep = FindWnd(hWnd);
    SendParentNotify(*w, WM_DESTROY);
    if (!IsWindow(hWnd))
        return TRUE;
    // The window is hidden while it and its children are still whole. For a child, SWP_NOACTIVATE
    // is added so that hiding it does not change the activation.
    if (w->m_style & WS_VISIBLE)
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER
                         | (w->IsChild() ? SWP_NOACTIVATE : 0));
    if (!IsWindow(hWnd))
        return TRUE;
    if (!w->IsChild()) {
        // By handle: destroying one owned window may destroy another (a bar's tool tip).
        std::vector<HWND> owned;
        for (Wnd* other : TopLevelWnds())
            if (other->m_owner == hWnd)
                owned.push_back(other->m_hwnd);
        for (HWND hOwned : owned) {
            auto other = FindWnd(hOwned);
            if (other && !other->m_destroying)
                DestroyWindow(hOwned);
        }
        if (GetActiveWindow() == hWnd)
            SetActiveWindow(nullptr);
    }
    // Destroying the owned windows or changing the activation may have led back here and finished
    // or begun the job.
    if (!IsWindow(hWnd) || w->m_destroying)
        return TRUE;
    // The whole tree hears WM_DESTROY before the first WM_NCDESTROY is sent, so handlers of the
    // first message can still reach the child windows.
    SendDestroy(*w);
    if (!w->m_destroyed)
        SendNcDestroy(*w);
    return TRUE;
}

// A window being destroyed still counts as a window until SendNcDestroy marks it destroyed, so
// handlers of WM_DESTROY can go on using their handle. Handles known to IsRemoteWindow are
// accepted too, although GetWnd cannot resolve them unless they are in the table.
BOOL IsWindow(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    if (hWnd == GetDesktopWindow())
        return TRUE;
    if (IsRemoteWindow(hWnd))
        return TRUE;
    auto w = FindWnd(hWnd);
    return w && !w->m_destroyed;
}

BOOL IsWindowUnicode(HWND)
{
    return FALSE;
}

BOOL CloseWindow(HWND hWnd)
{
    // ShowWindow reports whether the window was visible before, not whether the call worked, so a
    // hidden but valid window is accepted through IsWindow.
    return ShowWindow(hWnd, SW_MINIMIZE) || IsWindow(hWnd);
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return 0;
    if (nIndex >= 0) {
        // The whole value must fit. With 12 extra bytes and an 8-byte LONG_PTR, offset 4 is the
        // last that is accepted.
        if (static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > w->m_extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR v = 0;
        std::memcpy(&v, w->m_extra.data() + nIndex, sizeof(v));
        return v;
    }
    switch (nIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->m_proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->m_hInstance);
    // Gives the parent for a child and the owner for any other window.
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->IsChild() && w->m_parent ? w->m_parent->m_hwnd
                                                                      : w->m_owner);
    case GWLP_ID:
        return w->m_id;
    case GWLP_USERDATA:
        return w->m_userData;
    case GWL_STYLE:
        // Goes through LONG, so a style with the top bit set, such as WS_POPUP, comes back as a
        // negative number.
        return static_cast<LONG>(w->m_style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->m_exStyle);
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || hWnd == GetDesktopWindow())
        return 0;
    if (nIndex >= 0) {
        if (static_cast<size_t>(nIndex) + sizeof(LONG_PTR) > w->m_extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = 0;
        std::memcpy(&old, w->m_extra.data() + nIndex, sizeof(old));
        std::memcpy(w->m_extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
        return old;
    }
    // The previous value is the return value, so it is read before the switch changes anything.
    LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
    switch (nIndex) {
    case GWLP_WNDPROC:
        w->m_proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    case GWLP_HINSTANCE:
        w->m_hInstance = reinterpret_cast<HINSTANCE>(dwNewLong);
        break;
    case GWLP_HWNDPARENT:
        // Changes only the owner of a window that is not a child. A child stays where it is;
        // moving it in the tree is the job of SetParent.
        if (!w->IsChild())
            w->m_owner = reinterpret_cast<HWND>(dwNewLong);
        break;
    case GWLP_ID:
        w->m_id = dwNewLong;
        break;
    case GWLP_USERDATA:
        w->m_userData = dwNewLong;
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The handler of WM_STYLECHANGING gets a pointer to this structure and may edit styleNew.
        // What is stored afterwards is the edited value, not the argument.
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(dwNewLong)};
        SendMessageA(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex),
                     reinterpret_cast<LPARAM>(&ss));
        // The handler may have destroyed the window, and w must not be touched then.
        if (!IsWindow(hWnd))
            return old;
        if (nIndex == GWL_STYLE) {
            w->m_style = ss.styleNew;
            // The visible and disabled bits live in the style, so the host widget is brought into
            // line as soon as the style changes.
            SyncHostVisibility(*w);
            SyncHostEnabled(*w);
        } else {
            w->m_exStyle = ss.styleNew;
        }
        SendMessageA(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex),
                     reinterpret_cast<LPARAM>(&ss));
        break;
    }
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hWnd, int nIndex)
{
    // Extra bytes are handled here rather than passed on, because the pointer-sized version checks
    // for a larger value. With 4 extra bytes and a 4-byte LONG, offset 0 is fine here but would be
    // refused there.
    if (nIndex >= 0) {
        Wnd* w = GetWnd(hWnd);
        if (!w)
            return 0;
        if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->m_extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v = 0;
        std::memcpy(&v, w->m_extra.data() + nIndex, sizeof(v));
        return v;
    }
    return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    // Writes only the bytes of a LONG, so the value stored next to it is left intact.
    if (nIndex >= 0) {
        Wnd* w = GetWnd(hWnd);
        if (!w)
            return 0;
        if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->m_extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG old = 0;
        std::memcpy(&old, w->m_extra.data() + nIndex, sizeof(old));
        std::memcpy(w->m_extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
        return old;
    }
    LONG_PTR value = dwNewLong;
    // Styles are bit sets, so they are widened without a sign: on 64 bits 0x80000000 stays that
    // and does not become 0xFFFFFFFF80000000. Other values, such as an id of -1, keep their sign.
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
        value = static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong));
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, value));
}

WORD GetWindowWord(HWND hWnd, int nIndex)
{
    Wnd* w = GetWnd(hWnd);
    // Only the extra bytes can be reached as words; negative indexes give 0, and no index error is
    // set.
    if (!w || nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(WORD) > w->m_extra.size())
        return 0;
    WORD v = 0;
    std::memcpy(&v, w->m_extra.data() + nIndex, sizeof(v));
    return v;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || nIndex < 0 || static_cast<size_t>(nIndex) + sizeof(WORD) > w->m_extra.size())
        return 0;
    WORD old = 0;
    std::memcpy(&old, w->m_extra.data() + nIndex, sizeof(old));
    std::memcpy(w->m_extra.data() + nIndex, &wNewWord, sizeof(wNewWord));
    return old;
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpString)
        return FALSE;
    std::string key = PropKey(lpString);
    // Keys compare without regard to case, and an existing entry is overwritten. Names thus stay
    // unique, which is why the lookup and the removal can stop at the first hit.
    for (auto& p : w->m_props)
        if (strcasecmp(p.first.c_str(), key.c_str()) == 0) {
            p.second = hData;
            return TRUE;
        }
    w->m_props.emplace_back(key, hData);
    return TRUE;
}

HANDLE GetPropA(HWND hWnd, LPCSTR lpString)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpString)
        return nullptr;
    std::string key = PropKey(lpString);
    for (auto& p : w->m_props)
        if (strcasecmp(p.first.c_str(), key.c_str()) == 0)
            return p.second;
    // A missing property and one stored as null look the same to the caller.
    return nullptr;
}

HANDLE RemovePropA(HWND hWnd, LPCSTR lpString)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpString)
        return nullptr;
    std::string key = PropKey(lpString);
    for (auto it = w->m_props.begin(); it != w->m_props.end(); ++it)
        if (strcasecmp(it->first.c_str(), key.c_str()) == 0) {
            // The handle is saved before the erase makes the iterator invalid. It goes back to the
            // caller, and nothing is freed here.
            HANDLE h = it->second;
            w->m_props.erase(it);
            return h;
        }
    return nullptr;
}

int EnumPropsExA(HWND hWnd, PROPENUMPROCEXA lpEnumFunc, LPARAM lParam)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpEnumFunc)
        return -1;
    auto props = w->m_props; // the callback may remove them
    // The result is -1 if there are no properties, and otherwise whatever the last callback
    // returned. A callback returning 0 ends the loop.
    int last = -1;
    for (auto& p : props) {
        LPSTR name = const_cast<LPSTR>(PropName(p.first));
        last = lpEnumFunc(hWnd, name, p.second, static_cast<ULONG_PTR>(lParam));
        if (!last)
            break;
    }
    return last;
}

int EnumPropsA(HWND hWnd, PROPENUMPROCA lpEnumFunc)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !lpEnumFunc)
        return -1;
    // A copy, so the callback can add or remove properties without disturbing the loop. The names
    // passed to it point into this copy and are valid only during the enumeration.
    auto props = w->m_props;
    int last = -1;
    for (auto& p : props) {
        LPCSTR name = PropName(p.first);
        last = lpEnumFunc(hWnd, name, p.second);
        if (!last)
            break;
    }
    return last;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    if (!GetWnd(hWnd))
        return FALSE;
    // The text goes through the window procedure, so a control can store or refuse it in its own
    // way. Null is sent as an empty text.
    return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""))
           != 0;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0)
        return 0;
    // Cleared first, so the caller has a terminated string even if the handle is bad or the
    // handler writes nothing.
    lpString[0] = 0;
    if (!GetWnd(hWnd))
        return 0;
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd)
{
    if (!GetWnd(hWnd))
        return 0;
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return nullptr;
    if (w->IsChild())
        return w->m_parent ? w->m_parent->m_hwnd : nullptr;
    // An owner is reported only for popup windows. An overlapped window with an owner gives null
    // here, and GW_OWNER is the way to find it.
    if (w->m_style & WS_POPUP)
        return w->m_owner;
    return nullptr;
}

// Moves a window to another parent, or to the top level for null or the desktop. The style bits
// are not touched, so a caller who wants WS_CHILD set or cleared changes it separately. Returns
// the previous parent, or the desktop if there was none.
HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    Wnd* w = GetWnd(hWndChild);
    if (!w || hWndChild == GetDesktopWindow())
        return nullptr;
    Wnd* parent =
        hWndNewParent && hWndNewParent != GetDesktopWindow() ? GetWnd(hWndNewParent) : nullptr;
    if (hWndNewParent && hWndNewParent != GetDesktopWindow() && !parent)
        return nullptr;
    // Walks up from the new parent to make sure the window is not among its own ancestors. Without
    // this the tree could become a ring and the loops that climb m_parent would not end. It also
    // catches a window given as its own parent.
    for (Wnd* p = parent; p; p = p->m_parent)
        if (p == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->m_parent ? w->m_parent->m_hwnd : GetDesktopWindow();
    bool visible = (w->m_style & WS_VISIBLE) != 0;
    {
        // Both lists and m_parent change under one lock. Unlink comes first, because it needs the
        // old parent to find the list.
        std::lock_guard lock(TableMutex());
        Unlink(*w);
        w->m_parent = parent;
        // The window goes to the front of its new siblings, whereas a newly created child goes to
        // the back.
        if (parent)
            parent->m_children.insert(parent->m_children.begin(), w);
        else
            TheTable().m_topLevels.insert(TheTable().m_topLevels.begin(), w);
    }
    ReparentHost(*w);
    if (parent)
        SyncHostZOrder(*parent);
    // The region is larger than any usual window, so the whole area is repainted at the new place.
    if (visible)
        InvalidateInternal(*w, QRegion(0, 0, 1 << 20, 1 << 20), true, true, true);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags)
{
    Wnd* w = GetWnd(hwnd);
    if (!w || hwnd == GetDesktopWindow())
        return nullptr;
    switch (gaFlags) {
    case GA_PARENT:
        return w->IsChild() && w->m_parent ? w->m_parent->m_hwnd : GetDesktopWindow();
    case GA_ROOT:
        // Climbs parents only, never owners: for a button in a dialog the root is the dialog, even
        // if a frame owns it.
        while (w->IsChild() && w->m_parent)
            w = w->m_parent;
        return w->m_hwnd;
    case GA_ROOTOWNER: {
        HWND h = GetAncestor(hwnd, GA_ROOT);
        // Owners can be set freely through GWLP_HWNDPARENT and may form a ring, so the climb is
        // cut off after 1000 steps.
        for (int guard = 0; guard < 1000; ++guard) {
            HWND up = GetParent(h);
            if (!up)
                break;
            h = up;
        }
        return h;
    }
    }
    return nullptr;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return nullptr;
    if (uCmd == GW_CHILD) {
        // The desktop's own child list is not used for top-level windows, so their list stands in
        // for it.
        if (hWnd == GetDesktopWindow()) {
            auto tops = TopLevelWnds();
            return tops.empty() ? nullptr : tops.front()->m_hwnd;
        }
        return w->m_children.empty() ? nullptr : w->m_children.front()->m_hwnd;
    }
    if (uCmd == GW_OWNER)
        return w->IsChild() ? nullptr : w->m_owner;
    if (uCmd == GW_ENABLEDPOPUP) {
        // The list runs front to back, so this finds the frontmost owned window that is both
        // visible and enabled.
        for (Wnd* t : TopLevelWnds())
            if (t->m_owner == hWnd && (t->m_style & WS_VISIBLE) && !(t->m_style & WS_DISABLED))
                return t->m_hwnd;
        return nullptr;
    }
    // A copy of the siblings in front-to-back order. A message-only window is in no list, so the
    // search below fails and the answer is null.
    std::vector<Wnd*> siblings = w->m_parent ? w->m_parent->m_children : TopLevelWnds();
    auto it = std::find(siblings.begin(), siblings.end(), w);
    if (it == siblings.end())
        return nullptr;
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.front()->m_hwnd;
    case GW_HWNDLAST:
        return siblings.back()->m_hwnd;
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : (*(it + 1))->m_hwnd;
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : (*(it - 1))->m_hwnd;
    }
    SetLastError(ERROR_INVALID_GW_COMMAND);
    return nullptr;
}

HWND GetNextWindow(HWND hWnd, UINT wCmd)
{
    return GetWindow(hWnd, wCmd);
}

HWND GetTopWindow(HWND hWnd)
{
    return GetWindow(hWnd ? hWnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetDesktopWindow()
{
    return DesktopWnd()->m_hwnd;
}

HWND GetShellWindow()
{
    return GetDesktopWindow();
}

HWND GetLastActivePopup(HWND hWnd)
{
    // A dialog opened from a dialog is owned by the first, not by the frame: follow the chain, or
    // a message box from the inner dialog ends up owned by the frame behind both.
    HWND active = GetActiveWindow();
    for (HWND owner = active ? GetWindow(active, GW_OWNER) : nullptr; owner;
         owner = GetWindow(owner, GW_OWNER)) {
        if (owner == hWnd)
            return active;
    }
    return IsWindow(hWnd) ? hWnd : nullptr;
}

// True for descendants at any depth, but not for the window itself. Owners are not followed, so a
// dialog is no child of the frame that owns it.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    Wnd* w = hWnd ? GetWnd(hWnd) : nullptr;
    if (!w || !hWndParent)
        return FALSE;
    while (w->IsChild() && w->m_parent) {
        w = w->m_parent;
        if (w->m_hwnd == hWndParent)
            return TRUE;
    }
    return FALSE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc)
        return FALSE;
    // The handles are gathered before the first callback, since callbacks may create or destroy
    // windows. The order is depth first: each child is followed by its own descendants.
    std::vector<HWND> list;
    std::function<void(Wnd&)> collect = [&](Wnd& w) {
        for (Wnd* c : w.m_children) {
            list.push_back(c->m_hwnd);
            collect(*c);
        }
    };
    if (!hWndParent || hWndParent == GetDesktopWindow()) {
        for (Wnd* t : TopLevelWnds()) {
            list.push_back(t->m_hwnd);
            collect(*t);
        }
    } else {
        Wnd* w = GetWnd(hWndParent);
        if (!w)
            return FALSE;
        collect(*w);
    }
    for (HWND h : list)
        if (IsWindow(h) && !lpEnumFunc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc)
        return FALSE;
    // Only handles are kept, and each is checked again before its callback, because an earlier
    // callback may have destroyed that window.
    std::vector<HWND> list;
    for (Wnd* t : TopLevelWnds())
        list.push_back(t->m_hwnd);
    for (HWND h : list)
        if (IsWindow(h) && !lpEnumFunc(h, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam)
{
    if (!lpfn)
        return FALSE;
    std::vector<HWND> list;
    for (Wnd* t : TopLevelWnds())
        if (t->m_threadId == dwThreadId)
            list.push_back(t->m_hwnd);
    // Returns FALSE as soon as a callback stops the loop, and TRUE if there were no windows for
    // the thread.
    for (HWND h : list)
        if (IsWindow(h) && !lpfn(h, lParam))
            return FALSE;
    return TRUE;
}

// Looks at one level only, front to back, and returns the first window that fits. A null class or
// text matches anything. Passing the last result as hWndChildAfter continues the search behind it.
HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow)
{
    std::vector<Wnd*> list;
    if (!hWndParent || hWndParent == GetDesktopWindow() || hWndParent == HWND_MESSAGE) {
        list = TopLevelWnds();
    } else {
        Wnd* p = GetWnd(hWndParent);
        if (!p)
            return nullptr;
        list = p->m_children;
    }
    auto it = list.begin();
    if (hWndChildAfter) {
        // The starting window must be among those searched; otherwise the result is null rather
        // than a search from the beginning.
        it = std::find_if(list.begin(), list.end(),
                          [&](Wnd* w) { return w->m_hwnd == hWndChildAfter; });
        if (it == list.end())
            return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it) {
        Wnd* w = *it;
        if (lpszClass) {
            if (!w->m_class)
                continue;
            bool match = IS_INTRESOURCE(lpszClass)
                             ? w->m_class->m_atom
                                   == static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpszClass))
                             : SameName(lpszClass, w->m_class->m_name);
            if (!match)
                continue;
        }
        // Compared with the stored text without sending WM_GETTEXT, so the search runs no window
        // procedure. Case is ignored.
        if (lpszWindow && strcasecmp(lpszWindow, w->m_text.c_str()) != 0)
            continue;
        return w->m_hwnd;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    // Windows of this process come first; the remote lookup runs only if none of them fits.
    if (HWND local = FindWindowExA(nullptr, nullptr, lpClassName, lpWindowName))
        return local;
    return FindRemoteWindow(lpClassName, lpWindowName);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return 0;
    if (lpdwProcessId)
        *lpdwProcessId = GetCurrentProcessId();
    // A window with no thread recorded is reported as belonging to the calling thread, since 0
    // would mean failure.
    return w->m_threadId ? w->m_threadId : GetCurrentThreadId();
}

int GetDlgCtrlID(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    // For a top-level window m_id holds the menu handle, so 0 is returned instead.
    if (!w || !w->IsChild())
        return 0;
    return static_cast<int>(w->m_id);
}

BOOL IsWindowEnabled(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    return w && !(w->m_style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call succeeded. If the
// state is already as asked, nothing is sent.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->m_style & WS_DISABLED) != 0;
    if (bEnable && wasDisabled) {
        w->m_style &= ~WS_DISABLED;
        SyncHostEnabled(*w);
        SendMessageA(hWnd, WM_ENABLE, TRUE, 0);
    } else if (!bEnable && !wasDisabled) {
        // Sent while the window is still enabled, so it can end a drag or another mode in
        // progress. The handler may destroy the window, hence the check that follows.
        SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
        if (!IsWindow(hWnd))
            return FALSE;
        w->m_style |= WS_DISABLED;
        HWND focus = GetFocus();
        // A disabled window must not keep the keyboard, and neither may anything inside it.
        if (focus && (focus == hWnd || ::IsChild(hWnd, focus)))
            SetFocus(nullptr);
        SyncHostEnabled(*w);
        SendMessageA(hWnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}
