// OLE drag and drop: the drag loop over our windows' registered drop targets, drags that leave
// our windows for other programs, and drops from other programs, which arrive as Qt's drag events
// on our windows' widgets.

#include "Formats.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <platform/DragOut.h>
#include <platform/WidgetWindow.h>

#include <map>

using namespace platform::dataxfer;

namespace {

// Drives drop targets from two sides over one map of registered windows. RegisterDragDrop puts a
// target in the map and turns on Qt drops for its widgets. DoDragDrop then pumps messages itself
// and feeds them to DragLoop, which makes the target's enter, over, leave and drop calls until the
// drag source ends the drag, or until it goes on as a QDrag outside our windows. Qt's own drag
// events reach the same targets through QtDropBridge, which tracks its current target separately.
// Each map entry owns a reference, given up on revoking or when TargetAt finds the window dead.
std::map<HWND, IDropTarget*>& Targets()
{
    static std::map<HWND, IDropTarget*> targets;
    return targets;
}

// The registered target of hwnd or of its nearest registered ancestor, as a drop goes to the
// window that accepts drops around the one under the cursor.
IDropTarget* TargetAt(HWND hwnd, HWND* pFound)
{
    auto& targets = Targets();
    for (auto it = targets.begin(); it != targets.end();) {
        if (!IsWindow(it->first)) {
            it->second->Release(); // the window died without revoking
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
    // The walk starts at hwnd itself, so a registered child wins over its registered parent. A
    // null hwnd skips the walk and leaves only the sweep above.
    for (HWND h = hwnd; h; h = GetAncestor(h, GA_PARENT)) {
        auto it = targets.find(h);
        if (it != targets.end()) {
            *pFound = h;
            // The pointer is borrowed from the map; a caller that keeps it takes its own
            // reference.
            return it->second;
        }
    }
    *pFound = nullptr;
    return nullptr;
}

// GetKeyState is negative while a key is down. Left button and Ctrl held together give MK_LBUTTON
// | MK_CONTROL, 1 | 8 = 9.
DWORD KeyState()
{
    DWORD keys = 0;
    const std::pair<int, DWORD> map[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON},
                                         {VK_MBUTTON, MK_MBUTTON}, {VK_SHIFT, MK_SHIFT},
                                         {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
    for (const auto& [vk, mk] : map)
        if (GetKeyState(vk) < 0)
            keys |= mk;
    return keys;
}

// One drag: the target under the cursor and the effect it last answered.
class DragLoop
{
public:
    // Data and source are borrowed: DoDragDrop holds references to both until the loop is done
    // with them.
    DragLoop(IDataObject* data, IDropSource* source, DWORD okEffects)
        : m_data(data)
        , m_source(source)
        , m_ok(okEffects)
    {}

    // Entering a window calls DragEnter alone; DragOver follows from the next Move over the same
    // registered window. Moving between unregistered children of one registered window counts as
    // staying, since the found ancestor is compared.
    void Move(POINT pt, DWORD keys)
    {
        m_pt = pt;
        HWND found = nullptr;
        IDropTarget* target = TargetAt(WindowFromPoint(pt), &found);
        const POINTL ptl{pt.x, pt.y};
        if (found != m_window) {
            // The old target hears DragLeave before the new one hears DragEnter. Leave also clears
            // the window and effect, which is the right state when no target was found.
            Leave();
            if (target) {
                m_window = found;
                m_target = target;
                // The target may be revoked in the middle of the drag, which drops the map's
                // reference; this one keeps it alive until Leave or Drop.
                m_target->AddRef();
                DWORD effect = m_ok;
                if (m_target->DragEnter(m_data, keys, ptl, &effect) != S_OK)
                    effect = DROPEFFECT_NONE;
                // Effects the source did not allow are cut, but the scroll flag stays. If only
                // copy is allowed and the target answers move with scroll, just the scroll flag is
                // left, which scrolls but counts as a refusal in Drop.
                m_effect = effect & (m_ok | DROPEFFECT_SCROLL);
            }
        } else if (m_target) {
            DWORD effect = m_ok;
            if (m_target->DragOver(keys, ptl, &effect) != S_OK)
                effect = DROPEFFECT_NONE;
            m_effect = effect & (m_ok | DROPEFFECT_SCROLL);
        }
        // Runs without a target too, so the source learns that nothing would take the drop here.
        Feedback();
    }

    void Leave()
    {
        if (m_target) {
            m_target->DragLeave();
            m_target->Release();
        }
        m_target = nullptr;
        m_window = nullptr;
        m_effect = DROPEFFECT_NONE;
    }

    /// The effect of the drop, DROPEFFECT_NONE when nobody took it.
    DWORD Drop(DWORD keys)
    {
        // A target that last refused gets DragLeave in place of Drop.
        if (!m_target || (m_effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
            Leave();
            return DROPEFFECT_NONE;
        }
        DWORD effect = m_ok; // the target chooses among what the source allows
        const POINTL ptl{m_pt.x, m_pt.y};
        if (m_target->Drop(m_data, keys, ptl, &effect) != S_OK)
            effect = DROPEFFECT_NONE;
        // No DragLeave here: Drop already ended the target's part in the drag.
        m_target->Release();
        m_target = nullptr;
        m_window = nullptr;
        return effect & m_ok;
    }

    // S_OK goes on, DRAGDROP_S_DROP drops and DRAGDROP_S_CANCEL gives up; any other result ends
    // the loop as well.
    HRESULT Ask(bool escape, DWORD keys) { return m_source->QueryContinueDrag(escape, keys); }
    POINT Point() const { return m_pt; }
    /// The target scrolls while the cursor stays put, so it is asked again as time passes.
    bool Scrolling() const { return m_target && (m_effect & DROPEFFECT_SCROLL); }

private:
    // The source may set its own cursor; the default one is shown only when it asks for it.
    void Feedback()
    {
        if (m_source->GiveFeedback(m_effect) != DRAGDROP_S_USEDEFAULTCURSORS)
            return;
        const DWORD e = m_effect & ~DROPEFFECT_SCROLL;
        SetCursor(LoadCursorA(nullptr, e == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
    }

    IDataObject* m_data;
    IDropSource* m_source;
    DWORD m_ok;
    // The registered window found, which may be an ancestor of the one under the cursor. Set and
    // cleared together with m_target, which holds a reference.
    HWND m_window = nullptr;
    IDropTarget* m_target = nullptr;
    DWORD m_effect = DROPEFFECT_NONE;
    // Screen coordinates of the last Move; Drop uses them, so the point must be current before it
    // is called.
    POINT m_pt{0, 0};
};

LRESULT CALLBACK TrackerProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProcA(h, m, w, l);
}

// Holds the capture during the loop, so the mouse is followed over every window and beyond.
HWND NewTracker()
{
    // The static runs the registration once; a second attempt with the same class name would fail.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TrackerProc;
        wc.lpszClassName = "PlatformDragTracker";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    // Empty and not shown: it exists to own the capture and the scroll timer.
    return CreateWindowExA(0, "PlatformDragTracker", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
}

// The rest of the drag goes to the desktop, which runs it to its end over other programs' windows
// (and ours, through their Qt drop events); the effect the drop target chose, or none.
DWORD DragOut(IDataObject* data, DWORD okEffects, HWND from)
{
    QObject* source = platform::GetHostWidget(from);
    if (!source)
        source = QCoreApplication::instance();
    auto* drag = new QDrag(source);
    // The drag takes over the MIME data. It is filled completely here, before exec starts, so
    // nothing is rendered on demand later.
    drag->setMimeData(platform::MimeDataFromDataObject(data));
    // Move is preferred over copy, and copy over link: with both copy and move allowed, Qt
    // proposes a move.
    const Qt::DropAction preferred = (okEffects & DROPEFFECT_MOVE)   ? Qt::MoveAction
                                     : (okEffects & DROPEFFECT_COPY) ? Qt::CopyAction
                                                                     : Qt::LinkAction;
    const Qt::DropAction action =
        drag->exec(Qt::DropActions::fromInt(platform::DropActionsFromEffect(okEffects)), preferred);
    drag->deleteLater();
    return platform::DropEffectFromAction(action) & okEffects;
}

// Takes buttons, Shift and Ctrl as they were when the message was made. The mask drops the rest of
// wParam, such as the wheel distance in its high word, and Alt is asked for separately because
// mouse messages do not carry it.
DWORD KeysOfMouse(WPARAM wParam)
{
    DWORD keys =
        static_cast<DWORD>(wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    if (GetKeyState(VK_MENU) < 0)
        keys |= MK_ALT;
    return keys;
}

// Drops from other programs: Qt's drag events on a registered window's widgets become the
// target's calls, with a data object over the dragged MIME data.
class QtDropBridge : public QObject
{
public:
    // Installed on the application, so it sees the events of all its objects and passes on at once
    // whatever is not a drag event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave
            && type != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        HWND hwnd = platform::WindowFromWidget(widget);
        HWND found = nullptr;
        IDropTarget* target = hwnd ? TargetAt(hwnd, &found) : nullptr;
        // Handled before the cast below, because a leave event is not a QDropEvent as the other
        // three are.
        if (type == QEvent::DragLeave) {
            // Only the widget that began the visit can end it; a leave from another widget must
            // not close a newer visit.
            if (m_target && m_widget == widget)
                EndDrag(true);
            return m_target != nullptr;
        }
        auto* drop = static_cast<QDropEvent*>(event);
        if (!target) {
            return false;
        }
        // Qt gives a position within the widget, while drop targets expect screen coordinates.
        const QPoint global = widget->mapToGlobal(drop->position().toPoint());
        const POINTL pt{global.x(), global.y()};
        DWORD keys = 0;
        if (drop->buttons() & Qt::LeftButton)
            keys |= MK_LBUTTON;
        if (drop->buttons() & Qt::RightButton)
            keys |= MK_RBUTTON;
        if (drop->modifiers() & Qt::ShiftModifier)
            keys |= MK_SHIFT;
        if (drop->modifiers() & Qt::ControlModifier)
            keys |= MK_CONTROL;
        if (drop->modifiers() & Qt::AltModifier)
            keys |= MK_ALT;
        DWORD ok = DROPEFFECT_NONE;
        if (drop->possibleActions() & Qt::CopyAction)
            ok |= DROPEFFECT_COPY;
        if (drop->possibleActions() & Qt::MoveAction)
            ok |= DROPEFFECT_MOVE;
        if (drop->possibleActions() & Qt::LinkAction)
            ok |= DROPEFFECT_LINK;
        DWORD effect = ok;
        // A visit starts with DragEnter, or when the widget now leads to another target than the
        // one held. The previous target is left first, so its DragEnter is matched by a DragLeave.
        if (type == QEvent::DragEnter || m_target != target) {
            if (m_target)
                EndDrag(true);
            m_target = target;
            m_target->AddRef();
            m_widget = widget;
            m_data = NewMimeObject(drop->mimeData());
            if (m_target->DragEnter(m_data, keys, pt, &effect) != S_OK)
                effect = DROPEFFECT_NONE;
        } else if (type == QEvent::DragMove) {
            if (m_target->DragOver(keys, pt, &effect) != S_OK)
                effect = DROPEFFECT_NONE;
        } else {
            if (m_target->Drop(m_data, keys, pt, &effect) != S_OK)
                effect = DROPEFFECT_NONE;
            EndDrag(false);
        }
        // The target may answer more than was offered; only offered effects count.
        effect &= ok;
        // Qt takes a single action, so of several effects move wins, then copy, then link.
        const Qt::DropAction action = (effect & DROPEFFECT_MOVE)   ? Qt::MoveAction
                                      : (effect & DROPEFFECT_COPY) ? Qt::CopyAction
                                      : (effect & DROPEFFECT_LINK) ? Qt::LinkAction
                                                                   : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            drop->ignore();
            if (type == QEvent::DragEnter)
                drop->accept(); // stays in the drag, to be asked again as it moves
            drop->setDropAction(Qt::IgnoreAction);
        } else {
            drop->setDropAction(action);
            drop->accept();
        }
        // The target has answered, so the widget itself does not get the event.
        return true;
    }

private:
    // The data is read while the drag lasts: the object copies what it is asked for at once.
    static IDataObject* NewMimeObject(const QMimeData* mime)
    {
        // Different MIME types can lead to the same format; each format is listed once, at its
        // first place.
        std::vector<UINT> formats;
        if (mime)
            for (const QString& t : mime->formats())
                for (UINT f : FormatsOfMimeType(t))
                    if (std::find(formats.begin(), formats.end(), f) == formats.end())
                        formats.push_back(f);
        // A target may keep the data object longer than Qt keeps the MIME data. The guard then
        // turns null and GetData answers DV_E_FORMATETC, where a plain pointer would dangle.
        QPointer<const QMimeData> guard(mime);
        return NewDataObject(std::move(formats), [guard](UINT format) -> HANDLE {
            return guard ? DataFromMime(*guard, format) : nullptr;
        });
    }

    // Needs a current target. leave is false after Drop, which already closed the visit. The data
    // object is released last, so it still exists during DragLeave.
    void EndDrag(bool leave)
    {
        if (leave)
            m_target->DragLeave();
        m_target->Release();
        m_target = nullptr;
        m_widget = nullptr;
        if (m_data)
            m_data->Release();
        m_data = nullptr;
    }

    IDropTarget* m_target = nullptr;
    // Only compared, never dereferenced.
    QWidget* m_widget = nullptr;
    IDataObject* m_data = nullptr;
};

// One filter serves all windows. It is made at the first registration that finds an application
// and belongs to that application.
void AcceptQtDrops(HWND hwnd)
{
    static QtDropBridge* bridge = nullptr;
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!bridge) {
        bridge = new QtDropBridge;
        bridge->setParent(app);
        app->installEventFilter(bridge);
    }
    // Qt sends drag events only to widgets that accept drops, so both the host and the window's
    // own widget are switched on.
    if (QWidget* host = platform::GetHostWidget(hwnd))
        host->setAcceptDrops(true);
    if (QWidget* widget = platform::GetWindowWidget(hwnd))
        widget->setAcceptDrops(true);
}

} // namespace

HRESULT WINAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget)
{
    if (!pDropTarget)
        return E_INVALIDARG;
    if (!IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    HWND found = nullptr;
    TargetAt(nullptr, &found); // forgets targets of dead windows
    if (Targets().count(hwnd))
        return DRAGDROP_E_ALREADYREGISTERED;
    pDropTarget->AddRef();
    Targets()[hwnd] = pDropTarget;
    AcceptQtDrops(hwnd);
    return S_OK;
}

HRESULT WINAPI RevokeDragDrop(HWND hwnd)
{
    auto it = Targets().find(hwnd);
    if (it == Targets().end())
        return IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
    IDropTarget* target = it->second;
    // Erased before the release, so a target destroyed by it is no longer in the map when its
    // cleanup runs.
    Targets().erase(it);
    target->Release();
    return S_OK;
}

HRESULT WINAPI DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects,
                          LPDWORD pdwEffect)
{
    if (!pDataObj || !pDropSource || !pdwEffect)
        return E_INVALIDARG;
    *pdwEffect = DROPEFFECT_NONE;
    // Messages dispatched in the loop can run code that drops the caller's references, so the drag
    // holds its own.
    pDataObj->AddRef();
    pDropSource->AddRef();
    DragLoop loop(pDataObj, pDropSource, dwOKEffects);
    HWND tracker = NewTracker();
    // Read before SetCapture, after which the answer would be the tracker.
    HWND from = GetCapture();
    if (!from)
        from = GetActiveWindow();
    SetCapture(tracker);
    const bool canDragOut = platform::CanDragOutOfProcess();
    bool draggedOut = false;
    DWORD effect = DROPEFFECT_NONE;
    const UINT_PTR kScrollTimer = 1;
    SetTimer(tracker, kScrollTimer, DD_DEFSCROLLINTERVAL, nullptr);
    POINT start;
    GetCursorPos(&start);
    // The source is asked once before any message, and the target under the cursor is entered
    // without waiting for the mouse to move.
    HRESULT hr = loop.Ask(false, KeyState());
    if (hr == S_OK)
        loop.Move(start, KeyState());
    int quitCode = 0;
    bool quit = false;
    while (hr == S_OK) {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            // WM_QUIT cancels the drag. Its code is kept and posted again at the end, or the outer
            // message loop would never see it.
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            hr = DRAGDROP_S_CANCEL;
            break;
        }
        // Mouse messages are consumed here, so windows under the cursor do not react to them
        // during the drag.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            const DWORD keys = KeysOfMouse(msg.wParam);
            hr = loop.Ask(false, keys);
            if (hr == S_OK && msg.message == WM_MOUSEMOVE && canDragOut
                && !WindowFromPoint(msg.pt)) {
                // Our last target must hear that the drag left, and the capture must be free,
                // before the desktop takes over the pointer.
                loop.Leave();
                ReleaseCapture();
                effect = DragOut(pDataObj, dwOKEffects, from);
                draggedOut = true;
                hr = effect != DROPEFFECT_NONE ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
                break;
            }
            if (hr == S_OK && msg.message == WM_MOUSEMOVE)
                loop.Move(msg.pt, keys);
            // The drop goes where the button was let go, which need not be the last move's point.
            const POINT last = loop.Point();
            // With the last move at (100, 100) and the release at (104, 100), this Move updates
            // the target and the stored point to (104, 100) before Drop.
            if (hr == DRAGDROP_S_DROP && (msg.pt.x != last.x || msg.pt.y != last.y))
                loop.Move(msg.pt, keys);
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == tracker && msg.wParam == kScrollTimer) {
            if (loop.Scrolling())
                loop.Move(loop.Point(), KeyState());
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            // Releasing Escape does not count, only pressing it. Key messages carry no button
            // flags, so those come from KeyState.
            const bool escape = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
            const DWORD keys = KeyState();
            hr = loop.Ask(escape, keys);
            if (hr == S_OK) // a modifier may change the effect
                loop.Move(loop.Point(), keys);
            continue;
        }
        // Other messages still reach their windows, so painting goes on during the drag; their
        // handlers may also revoke targets or destroy windows.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The mouse is free before the target hears of the drop: a dialog it opens takes clicks.
    if (GetCapture() == tracker)
        ReleaseCapture();
    if (!draggedOut) { // else the desktop ran the drop
        if (hr == DRAGDROP_S_DROP)
            effect = loop.Drop(KeyState());
        else
            loop.Leave();
    }
    // Takes the scroll timer with it.
    DestroyWindow(tracker);
    pDropSource->Release();
    pDataObj->Release();
    if (quit)
        PostQuitMessage(quitCode);
    *pdwEffect = effect;
    // A drop that no target took is reported as cancelled: DRAGDROP_S_DROP with no effect becomes
    // DRAGDROP_S_CANCEL. An error from the source is returned as it is.
    if (hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE)
        return DRAGDROP_S_DROP;
    return hr == DRAGDROP_S_DROP || hr == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : hr;
}
