#pragma once

#pragma GCC visibility push(default)

// The window manager's objects: classes, windows and the per-thread message queues, shared by
// the window sources. Windows are used only on the thread that created them; the handle table
// and the queues may be reached from any thread.

#include <windows.h>

#include <QImage>
#include <QPointer>
#include <QRegion>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QEvent;
class QObject;
class QWidget;

namespace platform::internal {

class HostWidget;

// Flags of the final WINDOWPOS that tell DefWindowProc whether the client area moved or changed
// size, as Windows' own undocumented bits do.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

struct WndClass
{
    std::string m_name;
    ATOM m_atom = 0;
    UINT m_style = 0;
    WNDPROC m_proc = nullptr;
    int m_cbClsExtra = 0;
    int m_cbWndExtra = 0;
    HINSTANCE m_hInstance = nullptr;
    HICON m_hIcon = nullptr;
    HICON m_hIconSm = nullptr;
    HCURSOR m_hCursor = nullptr;
    HBRUSH m_hbrBackground = nullptr;
    LPCSTR m_menuName = nullptr; // an integer resource or m_menuText
    std::string m_menuText;
    std::vector<BYTE> m_extra;
    bool m_global = false;
    bool m_widgetBacked = false;
};

struct ScrollBar
{
    int m_min = 0;
    int m_max = 100;
    UINT m_page = 0;
    int m_pos = 0;
    int m_trackPos = 0;
    UINT m_disabled = 0; // ESB_* arrows
    bool m_tracking = false;
};

/// The colour a see-through window's back buffer holds where it has not painted. GDI's raster
/// operations keep the destination's alpha, so transparency is this key rather than alpha.
constexpr QRgb kTransparentKey = 0xFF010203;

struct Wnd
{
    HWND m_hwnd = nullptr;
    std::shared_ptr<WndClass> m_class;
    WNDPROC m_proc = nullptr;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    HINSTANCE m_hInstance = nullptr;
    LONG_PTR m_id = 0; // the control id of a child, the menu of a top-level window
    LONG_PTR m_userData = 0;
    Wnd* m_parent = nullptr;
    HWND m_owner = nullptr;
    std::vector<Wnd*> m_children; // top of the z-order first
    RECT m_rect{};                // in the parent's client coordinates (screen for top-level)
    RECT m_client{};              // in window coordinates
    RECT m_normal{};              // the restored rectangle of a minimised or maximised window
    std::string m_text;
    std::vector<std::pair<std::string, HANDLE>> m_props;
    std::vector<BYTE> m_extra;
    DWORD m_threadId = 0;
    bool m_created = false;  // WM_NCCREATE went through
    bool m_needSize = false; // a top-level window gets WM_SIZE and WM_MOVE when first placed
    bool m_destroying = false;
    bool m_destroyed = false; // WM_NCDESTROY sent; the handle is gone
    bool m_redraw = true;     // WM_SETREDRAW
    bool m_erase = false;     // the update region wants WM_ERASEBKGND
    bool m_frame = false;     // the non-client area wants WM_NCPAINT
    bool m_internalPaint = false;
    bool m_painting = false;
    bool m_transparent = false;  // unpainted pixels (kTransparentKey) show what lies beneath
    QPointer<QWidget> m_overlay; // shows the back buffer over the client-area widget
    QRegion m_update;            // client coordinates
    QImage m_image;              // the back buffer, window-sized
    ScrollBar m_bars[2];
    DWORD m_trackFlags = 0; // TrackMouseEvent
    DWORD m_hoverTime = 0;
    DWORD m_hoverStart = 0;
    QPointer<QWidget> m_host;   // a HostWidget, deleted after the window
    QPointer<QWidget> m_widget; // a control's widget inside the host

    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }
    bool IsChild() const { return (m_style & WS_CHILD) != 0; }
};

/// A Qt input event kept with the message it stands for, so that a widget-backed window's class
/// procedure can let it through.
struct HeldEvent
{
    HeldEvent(QEvent* event, QObject* receiver);
    ~HeldEvent();
    std::unique_ptr<QEvent> m_event;
    QPointer<QObject> m_receiver;
};

enum class InputKind {
    MouseMove,
    ButtonDown,
    ButtonUp,
    Wheel,
    KeyDown,
    KeyUp,
};

/// A raw input record: routed to a window, hit-tested and turned into a message only when the
/// thread retrieves it, so capture and focus at that moment decide where it goes.
struct InputRecord
{
    InputKind m_kind = InputKind::MouseMove;
    POINT m_screen{};
    int m_button = 0;  // 0 left, 1 right, 2 middle, 3 X1, 4 X2
    int m_buttons = 0; // MK_ button flags held after the event
    int m_wheel = 0;
    bool m_horizontal = false;
    int m_vk = 0;
    int m_scan = 0;
    bool m_extended = false;
    bool m_repeat = false;
    std::string m_text;
    int m_qtModifiers = -1;    // the modifiers Qt reported with the event, -1 when not known
    HWND m_hostHwnd = nullptr; // the window whose host got the Qt event
    DWORD m_time = 0;
    std::shared_ptr<HeldEvent> m_held;
    bool m_converted = false;
    MSG m_msg{};
};

struct PostedMessage
{
    MSG m_msg{};
    std::shared_ptr<HeldEvent> m_held; // a WM_CHAR of TranslateMessage carries its key's event
};

/// A message sent from another thread: the receiver runs it and signals completion.
struct SentMessage
{
    HWND m_hwnd = nullptr;
    UINT m_msg = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
    LRESULT m_result = 0;
    std::atomic<bool> m_done{false};
    bool m_notify = false; // nobody waits
    std::atomic<bool> m_abandoned{false};
    DWORD m_senderThread = 0;
};

struct Timer
{
    HWND m_hwnd = nullptr;
    UINT_PTR m_id = 0;
    UINT m_elapse = 0;
    TIMERPROC m_proc = nullptr;
    DWORD m_due = 0;
};

struct Hook
{
    HHOOK m_handle = nullptr;
    int m_id = 0;
    HOOKPROC m_proc = nullptr;
    bool m_removed = false;
};

/// A message being dispatched, with the Qt event it stands for.
struct Dispatch
{
    MSG m_msg{};
    std::shared_ptr<HeldEvent> m_held;
    bool m_keyHasText = false;
};

struct ThreadQueue
{
    DWORD m_threadId = 0;
    bool m_gui = false; // the Qt thread: waits happen in Qt's event loop
    // Guarded by m_mutex: reached from other threads.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<PostedMessage> m_posted;
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    bool m_wakePending = false;
    // Owner thread only.
    std::deque<InputRecord> m_input;
    bool m_quit = false;
    int m_quitCode = 0;
    std::vector<Timer> m_timers;
    std::vector<std::shared_ptr<Hook>> m_hooks;
    UINT_PTR m_nextThreadTimer = 0x7F00;
    DWORD m_msgTime = 0;
    POINT m_msgPos{};
    LPARAM m_extraInfo = 0;
    std::shared_ptr<SentMessage> m_receiving; // the cross-thread send being handled
    MSG m_lastMsg{};                          // what GetMessage/PeekMessage returned last
    std::shared_ptr<HeldEvent> m_lastHeld;
    std::string m_lastText;
    bool m_lastKeyHasText = false;
    std::vector<std::shared_ptr<Dispatch>> m_dispatching; // innermost last
    int m_dispatchDepth = 0;
};

// Handle table
std::shared_ptr<Wnd> FindWnd(HWND hwnd);
/// The live window of hwnd on this thread's terms: null with ERROR_INVALID_WINDOW_HANDLE.
Wnd* GetWnd(HWND hwnd);
HWND AddWnd(const std::shared_ptr<Wnd>& wnd);
void RemoveWnd(HWND hwnd);
std::vector<std::shared_ptr<Wnd>> AllWnds(); // in creation order
std::vector<Wnd*> TopLevelWnds();            // top of the z-order first
/// Moves a top-level window to the top (or bottom) of the z-order.
void MoveTopLevel(Wnd& w, bool toFront);

// Classes
std::shared_ptr<WndClass> FindClass(LPCSTR name, HINSTANCE hInstance);

// Queues
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId, bool create);
bool IsGuiThread();
void EnsureApplication();
DWORD Now();
/// Runs the messages other threads sent to this one.
void ProcessIncomingSends(ThreadQueue& q);
void WakeQueue(ThreadQueue& q);
/// Makes a wait in Qt's event loop on the GUI thread return; safe from any thread.
void WakeGuiThread();
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam, bool* pCalled = nullptr);
bool HasHook(int idHook);
void KillWindowTimers(HWND hwnd);
void PostInput(InputRecord record);
/// Turns a raw input record into its message (routing, hit test, double clicks); false when
/// the record yields no message.
bool ConvertInput(InputRecord& r);
/// Called as a converted input message leaves the queue: key state, click history.
void CommitInput(const InputRecord& r);
/// Lets Qt deliver what it has pending, without waiting.
void ProcessQtEvents();
/// Waits in Qt's event loop until something arrives or timeoutMs passes (INFINITE: no limit).
void WaitForQtEvents(DWORD timeoutMs);
/// The innermost dispatch of msg to hwnd under way on this thread, or null.
Dispatch* CurrentDispatch(HWND hwnd, UINT msg);

// Geometry
POINT ClientOrigin(const Wnd& w); // the client area's top-left in screen coordinates
POINT WindowOrigin(const Wnd& w); // the window's top-left in screen coordinates
RECT ComputeClient(Wnd& w, const RECT& windowRect);
void SetWindowRectInternal(Wnd& w, const RECT& rect);
bool IsVisibleDeep(const Wnd& w);
int FrameWidth(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
/// The deepest window under a screen point among topLevel and its descendants, or null.
Wnd* HitWindow(Wnd* topLevel, POINT screen, bool skipDisabled);
Wnd* TopLevelAt(POINT screen);
void NcPaint(Wnd& w);
LRESULT NcHitTest(Wnd& w, POINT screen);
void TrackScrollBar(Wnd& w, int bar, POINT screen);
/// Moves (hit HTCAPTION) or sizes (a frame edge) the window with the mouse until the button is
/// released: a child always, a top-level window where the desktop does not do it.
void TrackMoveSize(Wnd& w, int hit, POINT screen);

// Painting
void InvalidateInternal(Wnd& w, const QRegion& client, bool erase, bool frame, bool children);
bool NeedsPaint(const Wnd& w);
void ResizeBackBuffer(Wnd& w);
void RepaintHost(Wnd& w);

// Input and focus
void ForgetWindowInput(Wnd& w);
HWND FocusWindow();
void SetKeyDown(int vk, bool down);
SHORT KeyStateOf(int vk);
/// Whether the last Alt press had no other key or mouse button pressed after it: its release
/// then opens the menu bar.
bool AltPressedAlone();
int ModifiersToMk();
int VkFromQtKey(int key, int modifiers, int nativeScan, int* pScan, bool* pExtended);
std::string TextOfVk(int vk, bool shift);
void ActivateOnClick(Wnd& w);
void CursorForWindow(Wnd& w, int hit, UINT msg);
/// Where the caret of hwnd shows now (client coordinates), false when it is hidden or off.
bool CaretShown(HWND hwnd, RECT* pRect);
/// The Qt key of a virtual key, for test input.
int QtKeyFromVk(int vk);

// Host widgets
void CreateHost(Wnd& w);
void DestroyHost(Wnd& w);
/// Moves the host under the window's new parent's host (a top-level window without one).
void ReparentHost(Wnd& w);
void SyncHostGeometry(Wnd& w);
void SyncHostVisibility(Wnd& w);
void SyncHostZOrder(Wnd& parent);
/// Raises a top-level window's host and then the hosts of the windows it owns.
void RaiseTopLevelHost(Wnd& w);
void SyncHostEnabled(Wnd& w);
void FocusHost(Wnd* w);
/// False where the platform cannot raise or activate top-level windows (offscreen).
bool DesktopStacks();
void FlushDeletedHosts();

LRESULT CallProc(Wnd& w, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace platform::internal

#pragma GCC visibility pop
