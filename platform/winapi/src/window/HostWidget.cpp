/*
 * Shows the layer's windows as Qt widgets and turns Qt's input into Windows-style input records. A
 * filter shared by hosts and control widgets catches a Qt event, queues a record for it and
 * swallows the event. A window procedure that wants its control to react later calls
 * ForwardInputToWidget, which replays the kept copy past the filter. The Sync functions copy
 * position, visibility, order and enabled state from the window records to the widgets, while the
 * move and resize handlers carry the desktop's changes back. Dead hosts are parked and deleted
 * later, outside any dispatch.
 */
#include "HostWidget.h"

#include "../gdi/Gdi.h"
#include "Layered.h"
#include "WindowState.h"

#include <unistd.h>
#include <winuser_layered.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <platform/WidgetWindow.h>

#include <atomic>

namespace platform::internal {

namespace {

// Window coordinates are device pixels at 96 dpi, so Qt must not scale.
const bool g_noScaling = [] {
    // A value the user has set wins. The lambda runs during static initialisation, because Qt
    // reads the variable when the application object is made and a later change would do nothing.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return true;
}();

// Kept per thread and restored after each replay. Without it the filter would catch the replayed
// event and queue it again, and the control would never see it.
thread_local bool t_forwarding = false;

// Ends a blocking wait of the GUI thread: other threads post it a User event, and its timer gives
// WaitForQtEvents a time limit.
class Waker : public QObject
{
public:
    Waker()
    {
        m_timer.setSingleShot(true);
        // The slot is empty on purpose: the timer's event has done its work once it ends the
        // blocking wait.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {});
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            // Cleared before the sends are processed, so that a wake-up asked for meanwhile posts
            // a fresh event and isn't lost.
            m_posted = false;
            ProcessIncomingSends(CurrentQueue());
            return true;
        }
        return QObject::event(e);
    }
    QTimer m_timer;
    // True while a User event is under way; WakeGuiThread then posts no second one, however many
    // sends come in.
    std::atomic<bool> m_posted{false};
};

// Null until EnsureApplication has run on the GUI thread with a QApplication in place; a wake-up
// before that does nothing.
Waker* g_waker = nullptr;
// QPointers, because a parked child host dies with its parked parent: its entry then reads null
// and the later delete does nothing.
std::vector<QPointer<QWidget>> g_deadHosts;

// Climbs from the widget to the nearest host, so an inner part of a control, such as the line edit
// of a combo box, counts as the control's window. Gives null for an object that is no widget or
// has no host above it.
HWND HwndOfWidget(QObject* obj)
{
    auto* widget = qobject_cast<QWidget*>(obj);
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<HostWidget*>(w))
            return host->m_hwnd;
    return nullptr;
}

// The numbers index the table of button messages in ConvertInput: 0 left, 1 right, 2 middle, 3 and
// 4 the X buttons. A move, which has no button, also gives 0.
int ButtonIndex(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::XButton1:
        return 3;
    case Qt::XButton2:
        return 4;
    default:
        return 0;
    }
}

int MkButtons(Qt::MouseButtons b)
{
    int mk = 0;
    if (b & Qt::LeftButton)
        mk |= MK_LBUTTON;
    if (b & Qt::RightButton)
        mk |= MK_RBUTTON;
    if (b & Qt::MiddleButton)
        mk |= MK_MBUTTON;
    if (b & Qt::XButton1)
        mk |= MK_XBUTTON1;
    if (b & Qt::XButton2)
        mk |= MK_XBUTTON2;
    return mk;
}

// Turns Qt input of hosts and control widgets into raw input records of the GUI thread's queue.
class InputFilter : public QObject
{
public:
    // Returning true swallows the Qt event, as it comes back through the message queue; returning
    // false lets Qt deliver it as usual.
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (t_forwarding)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        // Qt hands a widget the second press of a double click only as this event: it is that
        // press, and the window class and the layer's own timing decide whether it becomes a
        // double click.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        case QEvent::Leave:
            // Passing from one window to another inside a host is seen by ConvertInput as a move.
            // Here the pointer has left the whole top-level host, after which no move may follow
            // to end the tracking.
            if (auto* host = dynamic_cast<HostWidget*>(obj); host && host->isWindow())
                LeaveTopLevel(host->m_hwnd);
            return false;
        default:
            return false;
        }
        HWND hwnd = HwndOfWidget(obj);
        auto w = FindWnd(hwnd);
        // Input for a window that is gone or has no host is swallowed, so that a dying control
        // doesn't react to it.
        if (!w || w->m_destroyed || !w->m_host)
            return true;
        auto* widget = qobject_cast<QWidget*>(obj);
        // A control's own popup (a drop-down list) is a window of Qt's: it gets its input itself.
        if (widget && widget->window() != w->m_host->window())
            return false;
        // The Qt event is kept only when the class is marked as widget-backed, a widget is
        // attached and the event came to a widget that isn't itself a host. Other windows live
        // from the messages alone.
        const bool backed = w->m_class && w->m_class->m_widgetBacked && w->m_widget
                            && !dynamic_cast<HostWidget*>(obj);
        InputRecord r;
        r.m_hostHwnd = hwnd;
        r.m_time = Now();
        if (backed)
            r.m_held = std::make_shared<HeldEvent>(e, obj);
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(e);
            r.m_kind = e->type() == QEvent::KeyPress ? InputKind::KeyDown : InputKind::KeyUp;
            r.m_vk = VkFromQtKey(ke->key(), static_cast<int>(ke->modifiers()),
                                 static_cast<int>(ke->nativeScanCode()), &r.m_scan, &r.m_extended);
            r.m_repeat = ke->isAutoRepeat();
            r.m_qtModifiers = static_cast<int>(ke->modifiers());
            if (r.m_kind == InputKind::KeyDown) {
                const QString text = ke->text();
                // Decides whether the key press also carries text. Printable characters do, except
                // 0x7F; control characters do for Backspace, Tab, Return and Escape, or when Ctrl
                // is held. Ctrl+A arrives as 0x01 and is kept, while Ctrl+1 arrives as "1" and is
                // dropped by the Ctrl test below.
                bool keep = !text.isEmpty();
                if (keep && text.size() == 1) {
                    ushort c = text.at(0).unicode();
                    keep = c >= 0x20 ? c != 0x7F
                                     : (c == '\b' || c == '\t' || c == '\r' || c == 0x1B
                                        || (ke->modifiers() & Qt::ControlModifier));
                }
                // Ctrl with a digit or a sign types nothing (Ctrl+Alt is AltGr and does): the
                // key is left to the accelerators, and a cell or an edit never sees "!".
                const auto mods = ke->modifiers();
                if (keep && (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
                    for (QChar c : text)
                        if (c.unicode() > 0x20 && c.unicode() != 0x7F)
                            keep = false;
                // Delete is a key without a character on Windows, so no text may go with it.
                if (r.m_vk == VK_DELETE)
                    keep = false;
                if (keep)
                    r.m_text = text.toStdString();
            }
            if (!r.m_vk && !ke->text().isEmpty())
                r.m_vk = VK_PACKET; // a character without a key of the US layout
            // Neither a virtual key nor text: there is nothing to put in a message, and the event
            // ends here.
            if (!r.m_vk)
                return true;
            PostInput(std::move(r));
            return true;
        }
        QPointF local;
        if (e->type() == QEvent::Wheel) {
            auto* we = static_cast<QWheelEvent*>(e);
            local = we->position();
            QPoint delta = we->angleDelta();
            r.m_kind = InputKind::Wheel;
            // A wheel event counts as horizontal only without a vertical part: (120, 0) gives a
            // horizontal 120, while (30, 120) gives a vertical 120 and the 30 is dropped.
            r.m_horizontal = delta.y() == 0 && delta.x() != 0;
            r.m_wheel = r.m_horizontal ? delta.x() : delta.y();
            r.m_buttons = MkButtons(we->buttons());
            r.m_qtModifiers = static_cast<int>(we->modifiers());
        } else {
            auto* me = static_cast<QMouseEvent*>(e);
            local = me->position();
            const bool bPress =
                e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
            r.m_kind = e->type() == QEvent::MouseMove ? InputKind::MouseMove
                       : bPress                       ? InputKind::ButtonDown
                                                      : InputKind::ButtonUp;
            r.m_button = ButtonIndex(me->button());
            r.m_buttons = MkButtons(me->buttons());
            r.m_qtModifiers = static_cast<int>(me->modifiers());
        }
        QPoint inHost = local.toPoint();
        // Qt's position is relative to the widget that got the event. With a line edit at (10, 5)
        // in its host, a window origin of (200, 100) and a press at (3, 4), the host point is (13,
        // 9) and the screen point (213, 109).
        if (widget && widget != w->m_host.data())
            inHost = widget->mapTo(w->m_host.data(), inHost);
        POINT origin = WindowOrigin(*w);
        r.m_screen = {origin.x + inHost.x(), origin.y + inHost.y()};
        // The stored cursor position follows Qt's delivery at once, ahead of the moment the queued
        // record becomes a message.
        SetCursorPos(r.m_screen.x, r.m_screen.y);
        PostInput(std::move(r));
        return true;
    }

    static void LeaveTopLevel(HWND top)
    {
        // Covers the top-level window and its descendants that asked for a leave message. Tracking
        // is one-shot: the flags are cleared, hover included, and the window must ask again.
        for (const auto& w : AllWnds())
            if ((w->m_trackFlags & TME_LEAVE) && (w->m_hwnd == top || ::IsChild(top, w->m_hwnd))) {
                w->m_trackFlags = 0;
                PostMessageA(w->m_hwnd, WM_MOUSELEAVE, 0, 0);
            }
    }
};

// One filter without state serves all the widgets. It is never deleted, so it outlives them.
InputFilter* Filter()
{
    static InputFilter* filter = new InputFilter;
    return filter;
}

// Works down the whole widget tree, since Qt gives an event to the innermost widget. Mouse
// tracking is needed for moves without a pressed button. Qt keeps one entry per filter object, so
// a repeated call doesn't queue input twice.
void InstallFilter(QWidget* widget)
{
    widget->installEventFilter(Filter());
    widget->setMouseTracking(true);
    for (QObject* child : widget->children())
        if (auto* cw = qobject_cast<QWidget*>(child))
            InstallFilter(cw);
}

// Widgets a control adds later (a combo box's list) get the filter as they appear.
class ChildWatcher : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded)
            if (auto* cw = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
                if (!dynamic_cast<HostWidget*>(cw)) {
                    InstallFilter(cw);
                    // The watcher goes on the new child too, so that widgets added to that child
                    // later are caught in turn.
                    cw->installEventFilter(this);
                }
        return false;
    }
};

ChildWatcher* Watcher()
{
    static ChildWatcher* watcher = new ChildWatcher;
    return watcher;
}

// The client rectangle is held relative to the window's corner, which is also the host's origin,
// so no shift is needed. QRect wants a size: {1, 1, 99, 49} becomes position (1, 1), size 98 by
// 48.
QRect ClientRectInHost(const Wnd& w)
{
    return QRect(w.m_client.left, w.m_client.top, w.m_client.right - w.m_client.left,
                 w.m_client.bottom - w.m_client.top);
}

} // namespace

bool DesktopStacks()
{
    // The offscreen platform of the tests has no stacking of its own and says so on every call.
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// Qt's event ends with its delivery, while the record waits in the queue, hence the clone. The
// receiver may die in the meantime and is tested before the replay.
HeldEvent::HeldEvent(QEvent* event, QObject* receiver)
    : m_event(event->clone())
    , m_receiver(receiver)
{}

HeldEvent::~HeldEvent() = default;

// The paint attributes tell Qt not to erase, as paintEvent covers the whole widget from the back
// buffer. Closing doesn't delete the host: its life ends through DestroyHost and
// FlushDeletedHosts.
HostWidget::HostWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_hwnd(hwnd)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    InstallFilter(this);
}

// Draws the back buffer in one of three ways (layered, see-through background, plain) and then the
// caret on top, so the caret is never part of the buffer.
void HostWidget::paintEvent(QPaintEvent*)
{
    auto w = FindWnd(m_hwnd);
    if (!w || w->m_destroyed)
        return;
    QPainter p(this);
    LayeredAttributes layered;
    if ((w->m_exStyle & WS_EX_LAYERED) && GetLayered(m_hwnd, &layered) && layered.flags) {
        QImage shown = w->m_image.convertToFormat(QImage::Format_ARGB32);
        if (layered.flags & LWA_COLORKEY) {
            // A COLORREF keeps red in its low byte and QRgb in its third, so the key is rebuilt:
            // 0x000000FF becomes 0xFFFF0000. qRgb sets full alpha, which is why each pixel is
            // compared with its alpha bits forced on.
            const QRgb key =
                qRgb(GetRValue(layered.key), GetGValue(layered.key), GetBValue(layered.key));
            for (int y = 0; y < shown.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if ((line[x] | 0xFF000000u) == key)
                        line[x] = 0;
            }
        }
        if (layered.flags & LWA_ALPHA)
            p.setOpacity(layered.alpha / 255.0);
        // Source mode writes the transparent colour itself. Under SourceOver a transparent fill
        // changes nothing and the old pixels would stay, so the mode is switched for this one
        // fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(0, 0, shown);
    } else if (w->m_transparent) {
        QImage shown = w->m_image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
            // Pixels in the key colour become fully transparent, and the others fully opaque
            // whatever their alpha byte held.
            for (int x = 0; x < shown.width(); ++x)
                line[x] = (line[x] | 0xFF000000u) == kTransparentKey ? 0 : line[x] | 0xFF000000u;
        }
        p.drawImage(0, 0, shown);
    } else {
        p.drawImage(0, 0, w->m_image);
    }
    RECT caret;
    if (CaretShown(m_hwnd, &caret)) {
        // XOR with white inverts what lies beneath: black on white paper, white on black. The
        // caret is in client coordinates, hence the added client offset.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(w->m_client.left + caret.left, w->m_client.top + caret.top,
                         caret.right - caret.left, caret.bottom - caret.top),
                   Qt::white);
    }
}

void HostWidget::closeEvent(QCloseEvent* event)
{
    // The desktop's close button asks the window, as Windows' caption button does.
    event->ignore();
    // Posted and not sent, so the window procedure runs from the message loop and not inside Qt's
    // close handling. A destroyed host has a null handle and posts nothing.
    if (IsWindow(m_hwnd))
        PostMessageA(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A move made by SyncHostGeometry must not come back as a new SetWindowPos. Child hosts are
    // placed by the layer alone.
    if (m_settingGeometry || !isWindow())
        return;
    Wnd* w = GetWnd(m_hwnd);
    if (w && (pos().x() != w->m_rect.left || pos().y() != w->m_rect.top))
        SetWindowPos(m_hwnd, nullptr, pos().x(), pos().y(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HostWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_settingGeometry || !isWindow())
        return;
    Wnd* w = GetWnd(m_hwnd);
    // When the sizes already agree nothing is sent, which also stops an echo that arrives after
    // the flag was cleared.
    if (w && (width() != w->Width() || height() != w->Height()))
        SetWindowPos(m_hwnd, nullptr, 0, 0, width(), height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HostWidget* HostOf(HWND hwnd)
{
    auto w = FindWnd(hwnd);
    if (!w || w->m_destroyed)
        return nullptr;
    // The cast relies on m_host holding a HostWidget, as CreateHost sets it.
    return static_cast<HostWidget*>(w->m_host.data());
}

bool IsGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void EnsureApplication()
{
    (void)g_noScaling;
    // The application belongs to the process's first thread: made on a worker, it would make
    // that worker the only thread allowed to have windows.
    if (!QCoreApplication::instance() && ::gettid() == ::getpid())
        EnsureGuiApplication();
    // With a plain QCoreApplication there can be no widgets, so no waker is made and the queue
    // isn't marked as the GUI's.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A QObject gets its events, and its timer runs, in the thread that made it, so the waker must
    // be made on the GUI thread.
    if (IsGuiThread() && !g_waker) {
        g_waker = new Waker;
        CurrentQueue().m_gui = true;
    }
}

// Meant for calls from any thread: the atomic exchange lets only the first caller post until the
// event has been handled.
void WakeGuiThread()
{
    if (g_waker && !g_waker->m_posted.exchange(true))
        QCoreApplication::postEvent(g_waker, new QEvent(QEvent::User));
}

void ProcessQtEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitForQtEvents(DWORD timeoutMs)
{
    if (timeoutMs == 0) {
        ProcessQtEvents();
        return;
    }
    // QTimer takes an int, so longer waits are cut to 0x7FFFFFFF ms.
    if (timeoutMs != INFINITE && g_waker)
        g_waker->m_timer.start(static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    // Returns after any event, not just at the time limit, so a caller must check its own
    // condition again.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // A timer left running would end some later, unrelated wait too early.
    if (g_waker)
        g_waker->m_timer.stop();
}

// A child's host is nested in its parent's host; any other window gets a frameless Qt window,
// since the frame is part of the back buffer. On a thread other than the GUI's no host is made,
// and m_host stays as it was.
void CreateHost(Wnd& w)
{
    if (!IsGuiThread())
        return;
    HostWidget* host;
    if (w.IsChild() && w.m_parent && w.m_parent->m_host) {
        host = new HostWidget(w.m_hwnd, w.m_parent->m_host.data(), Qt::Widget);
    } else {
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
        if (w.m_exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (w.m_exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        host = new HostWidget(w.m_hwnd, nullptr, flags);
        host->setWindowTitle(QString::fromStdString(w.m_text));
        if (auto owner = FindWnd(w.m_owner); owner && owner->m_host) {
            // winId() forces the native window into being; before that windowHandle() is null and
            // no transient parent could be set.
            host->winId();
            owner->m_host->winId();
            if (host->windowHandle() && owner->m_host->windowHandle())
                host->windowHandle()->setTransientParent(owner->m_host->windowHandle());
        }
    }
    // Must be set before SyncHostGeometry, which finds the host through it. The host starts hidden
    // and is shown by SyncHostVisibility.
    w.m_host = host;
    SyncHostGeometry(w);
    host->setVisible(false);
}

void DestroyHost(Wnd& w)
{
    if (!w.m_host)
        return;
    auto* host = static_cast<HostWidget*>(w.m_host.data());
    host->hide();
    // Cuts the widget off from its window: whatever still arrives at it finds no handle.
    host->m_hwnd = nullptr;
    // Nothing may reach a dead host's widgets, so their pending events (polish and layout
    // requests that every new widget posts) go now. Code that makes and destroys controls without
    // a message loop would otherwise pile them up, and Qt walks that queue to merge each new
    // layout request.
    QCoreApplication::removePostedEvents(host);
    for (QObject* pObject : host->findChildren<QObject*>())
        QCoreApplication::removePostedEvents(pObject);
    // Deleted later: a widget of it may be on the stack, handling the event that destroys it.
    g_deadHosts.push_back(host);
    w.m_host = nullptr;
}

void FlushDeletedHosts()
{
    // Outside any dispatch, as Qt's own loop would between events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (g_deadHosts.empty())
        return;
    // The list is moved out first, because a destructor may run code that parks another host while
    // this loop is on its way.
    auto dead = std::move(g_deadHosts);
    g_deadHosts.clear();
    for (auto& h : dead)
        delete h.data();
}

void SyncHostGeometry(Wnd& w)
{
    auto* host = static_cast<HostWidget*>(w.m_host.data());
    if (!host)
        return;
    QRect r(w.m_rect.left, w.m_rect.top, w.Width(), w.Height());
    // A child's rectangle counts from its parent's client area, but its host sits in the parent's
    // whole window. A child at (10, 20) under a client area that starts at (4, 30) gets its host
    // at (14, 50).
    if (w.IsChild() && w.m_parent)
        r.translate(w.m_parent->m_client.left, w.m_parent->m_client.top);
    host->m_settingGeometry = true;
    if (host->geometry() != r)
        host->setGeometry(r);
    host->m_settingGeometry = false;
    if (w.m_widget)
        w.m_widget->setGeometry(ClientRectInHost(w));
    if (w.m_overlay) {
        w.m_overlay->setGeometry(ClientRectInHost(w));
        // The overlay must lie above the control's widget to be seen.
        w.m_overlay->raise();
    }
    // The children's places depend on this window's client offset, so they are synced after it.
    for (Wnd* c : w.m_children)
        SyncHostGeometry(*c);
}

void SyncHostVisibility(Wnd& w)
{
    auto* host = static_cast<HostWidget*>(w.m_host.data());
    if (!host)
        return;
    // Qt's hidden flag is WS_VISIBLE: a child shows when its ancestors do, as on Windows.
    const bool visible = (w.m_style & WS_VISIBLE) != 0;
    // "Hidden" and "should be visible" are opposites, so unequal values mean that the two already
    // agree.
    if (host->isHidden() != visible)
        return;
    host->setVisible(visible);
    if (visible && host->isWindow() && DesktopStacks()) {
        RaiseTopLevelHost(w);
        // A window made active while it was hidden takes the desktop's focus as it shows.
        if (GetActiveWindow() == w.m_hwnd)
            host->activateWindow();
    }
}

void RaiseTopLevelHost(Wnd& w)
{
    if (!w.m_host || !DesktopStacks())
        return;
    w.m_host->raise();
    // Without a window manager nothing keeps a transient window above its owner: the owned
    // windows in front of w in our order are raised again after it, back to front.
    const std::vector<Wnd*> tops = TopLevelWnds();
    // The list runs front to back and is walked from w towards the front. With C owned by B, B
    // owned by A, and the order C, B, X, A, raising A skips X, then raises B and C, so C ends in
    // front.
    auto self = std::find(tops.begin(), tops.end(), &w);
    if (self == tops.end())
        return;
    std::vector<HWND> chain{w.m_hwnd};
    for (auto it = std::make_reverse_iterator(self); it != tops.rend(); ++it) {
        Wnd* t = *it;
        if (!t->m_owner || std::find(chain.begin(), chain.end(), t->m_owner) == chain.end())
            continue;
        chain.push_back(t->m_hwnd);
        if (t->m_host && t->m_host->isVisible())
            t->m_host->raise();
    }
}

void ReparentHost(Wnd& w)
{
    auto* host = static_cast<HostWidget*>(w.m_host.data());
    if (!host)
        return;
    QWidget* parent = w.m_parent ? w.m_parent->m_host.data() : nullptr;
    // Giving a new parent also sets the window flags: a plain widget inside a parent, a frameless
    // window without one.
    host->setParent(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint);
    SyncHostGeometry(w);
    // Makes the hidden flag certain, so that SyncHostVisibility sees a difference and shows the
    // host again if the window has WS_VISIBLE.
    host->setVisible(false);
    SyncHostVisibility(w);
}

void SyncHostZOrder(Wnd& parent)
{
    // Each raise puts a host on top, so the walk goes from the back: the first child is raised
    // last and ends in front.
    for (auto it = parent.m_children.rbegin(); it != parent.m_children.rend(); ++it)
        if ((*it)->m_host)
            (*it)->m_host->raise();
}

void SyncHostEnabled(Wnd& w)
{
    // Plain windows need nothing from Qt here, as ConvertInput reads WS_DISABLED itself when it
    // routes the mouse.
    if (w.m_widget)
        w.m_widget->setEnabled(!(w.m_style & WS_DISABLED));
}

// The attached widget takes Qt's focus when there is one, so that it acts as the focused control.
// The hosts' NoFocus policy bars focus by click and Tab, not this direct call.
void FocusHost(Wnd* w)
{
    if (!w || !w->m_host)
        return;
    if (w->m_widget)
        w->m_widget->setFocus(Qt::OtherFocusReason);
    else
        w->m_host->setFocus(Qt::OtherFocusReason);
}

void RepaintHost(Wnd& w)
{
    // update() only schedules a paint, and Qt merges repeated calls; the overlay is a widget of
    // its own and needs its own call.
    if (w.m_host)
        w.m_host->update();
    if (w.m_overlay)
        w.m_overlay->update();
}

namespace {

// Draws the client part of a window's back buffer over its widget; the key colour is see-through.
class OverlayWidget : public QWidget
{
public:
    OverlayWidget(QWidget* parent, HWND hwnd)
        : QWidget(parent)
        , m_hwnd(hwnd)
    {
        // Clicks must reach the control's widget underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto w = FindWnd(m_hwnd);
        if (!w || w->m_destroyed)
            return;
        // The overlay's (0, 0) is the corner of the client area, so the copy starts at the client
        // offset of the shared back buffer.
        QImage shown = w->m_image.copy(w->m_client.left, w->m_client.top, width(), height())
                           .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shown.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                line[x] = (line[x] | 0xFF000000u) == kTransparentKey ? 0 : line[x] | 0xFF000000u;
        }
        QPainter p(this);
        p.drawImage(0, 0, shown);
    }

private:
    HWND m_hwnd;
};

} // namespace

} // namespace platform::internal

using namespace platform::internal;

namespace platform {

BOOL SetWidgetBackedClass(LPCSTR lpClassName, HINSTANCE hInstance)
{
    auto c = FindClass(lpClassName, hInstance);
    if (!c)
        return FALSE;
    // The mark alone makes no widget: SetWindowWidget attaches one. The filter reads it to decide
    // whether to keep the Qt event.
    c->m_widgetBacked = true;
    return TRUE;
}

BOOL SetWindowTransparentBackground(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    w->m_transparent = true;
    // Filled with the key colour, so whatever isn't drawn over stays see-through.
    w->m_image.fill(kTransparentKey);
    if (QWidget* host = w->m_host.data()) {
        // Qt then paints the parent and the siblings beneath before this host.
        host->setAttribute(Qt::WA_OpaquePaintEvent, false);
        // The mouse passes through this host and its children to the widget beneath.
        host->setAttribute(Qt::WA_TransparentForMouseEvents);
        host->update();
    }
    return TRUE;
}

BOOL SetWidgetOverlay(HWND hWnd, BOOL enable)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !w->m_host || !w->m_widget)
        return FALSE;
    if (!enable) {
        // Deleted at once, and the buffer goes back to white, so the key colour doesn't stay in
        // it. Deleting when there is no overlay does nothing.
        delete w->m_overlay.data();
        w->m_overlay = nullptr;
        w->m_image.fill(qRgb(255, 255, 255));
        return TRUE;
    }
    if (w->m_overlay)
        return TRUE;
    // Until something is drawn, the whole overlay lets the control show through.
    w->m_image.fill(kTransparentKey);
    auto* overlay = new OverlayWidget(w->m_host.data(), hWnd);
    w->m_overlay = overlay;
    overlay->setGeometry(ClientRectInHost(*w));
    overlay->show();
    overlay->raise();
    return TRUE;
}

QWidget* GetHostWidget(HWND hWnd)
{
    return HostOf(hWnd);
}

BOOL SetWindowWidget(HWND hWnd, QWidget* pWidget)
{
    Wnd* w = GetWnd(hWnd);
    if (!w || !w->m_host || !pWidget)
        return FALSE;
    // As a child of the host, the widget is owned by it from here on and dies with it.
    if (pWidget->parentWidget() != w->m_host.data())
        pWidget->setParent(w->m_host.data());
    w->m_widget = pWidget;
    InstallFilter(pWidget);
    // InstallFilter covers the children that exist now, the watcher those that come later.
    pWidget->installEventFilter(Watcher());
    pWidget->setGeometry(ClientRectInHost(*w));
    // WS_DISABLED may have been set before the widget was attached, so its state is brought up to
    // date here.
    pWidget->setEnabled(!(w->m_style & WS_DISABLED));
    pWidget->show();
    return TRUE;
}

QWidget* GetWindowWidget(HWND hWnd)
{
    Wnd* w = GetWnd(hWnd);
    return w ? w->m_widget.data() : nullptr;
}

// Called by a window procedure while it handles the message made from the input. FALSE means that
// nothing was replayed: no dispatch, no kept event, or a receiver that has died.
BOOL ForwardInputToWidget(HWND hWnd, UINT msg, WPARAM, LPARAM)
{
    Dispatch* d = CurrentDispatch(hWnd, msg);
    if (!d || !d->m_held || !d->m_held->m_receiver)
        return FALSE;
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && d->m_keyHasText)
        return FALSE; // the key goes with its WM_CHAR
    // Taken out of the dispatch before sending, so one input is replayed at most once even if the
    // procedure calls again.
    auto held = std::move(d->m_held);
    // The old value is put back, not false, since a replay can run a nested one.
    const bool previous = t_forwarding;
    t_forwarding = true;
    QCoreApplication::sendEvent(held->m_receiver.data(), held->m_event.get());
    t_forwarding = previous;
    return TRUE;
}

bool IsForwardingInput()
{
    // True for code that runs inside the replay, such as slots on the control's signals.
    return t_forwarding;
}

HWND WindowFromWidget(const QWidget* pWidget)
{
    return HwndOfWidget(const_cast<QWidget*>(pWidget));
}

} // namespace platform
