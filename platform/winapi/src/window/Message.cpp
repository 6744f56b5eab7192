// Message queues, sending and posting, the message loop's retrieval, timers and hooks.

#include "../TestSeams.h"
#include "../internal/RemoteWindows.h"
#include "WindowState.h"

#include <strings.h>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

namespace platform::internal {

namespace {

std::atomic<bool> g_testClock{false};
std::atomic<DWORD> g_testNow{0};

std::mutex& QueuesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<DWORD, std::weak_ptr<ThreadQueue>>& Queues()
{
    static auto* queues = new std::map<DWORD, std::weak_ptr<ThreadQueue>>;
    return *queues;
}

thread_local std::shared_ptr<ThreadQueue> t_queue;

std::shared_ptr<ThreadQueue> CurrentQueuePtr()
{
    if (!t_queue) {
        t_queue = std::make_shared<ThreadQueue>();
        t_queue->m_threadId = GetCurrentThreadId();
        std::lock_guard lock(QueuesMutex());
        Queues()[t_queue->m_threadId] = t_queue;
    }
    return t_queue;
}

bool InRange(UINT msg, UINT lo, UINT hi)
{
    if (lo == 0 && hi == 0)
        return true;
    if (lo > hi) // an inverted range excludes lo..hi
        return msg <= hi || msg >= lo;
    return msg >= lo && msg <= hi;
}

bool WindowMatches(HWND msgHwnd, HWND filter)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return msgHwnd == nullptr;
    return msgHwnd == filter;
}

UINT CategoryOf(UINT msg)
{
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST)
        return QS_KEY;
    if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE)
        return QS_MOUSEMOVE;
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)
        || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK))
        return QS_MOUSEBUTTON;
    if (msg == WM_PAINT)
        return QS_PAINT;
    if (msg == WM_TIMER)
        return QS_TIMER;
    return QS_POSTMESSAGE;
}

bool CategoryMatches(UINT msg, UINT flags)
{
    UINT mask = flags >> 16;
    if (!mask)
        return true;
    return (CategoryOf(msg) & mask) != 0;
}

bool Due(const Timer& t, DWORD now)
{
    return static_cast<int32_t>(now - t.m_due) >= 0;
}

Wnd* FindPaintWindow(Wnd& w, HWND filter, DWORD thread)
{
    if (w.m_threadId == thread && NeedsPaint(w) && WindowMatches(w.m_hwnd, filter))
        return &w;
    for (Wnd* c : w.m_children)
        if (Wnd* p = FindPaintWindow(*c, filter, thread))
            return p;
    return nullptr;
}

void RecordRetrieved(ThreadQueue& q, const MSG& msg, const std::shared_ptr<HeldEvent>& held,
                     bool keyHasText, const std::string& text)
{
    q.m_lastMsg = msg;
    q.m_lastHeld = held;
    q.m_lastKeyHasText = keyHasText;
    q.m_lastText = text;
    q.m_msgTime = msg.time;
    q.m_msgPos = msg.pt;
}

bool PeekInternal(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags)
{
    ThreadQueue& q = CurrentQueue();
    const bool remove = (flags & PM_REMOVE) != 0;
    ProcessIncomingSends(q);
    if (q.m_gui) {
        if (q.m_dispatchDepth == 0)
            FlushDeletedHosts();
        ProcessQtEvents();
        ProcessIncomingSends(q);
    }
    for (;;) {
        // Posted messages come before input, as on Windows.
        {
            std::unique_lock lock(q.m_mutex);
            for (auto it = q.m_posted.begin(); it != q.m_posted.end(); ++it) {
                if (!WindowMatches(it->m_msg.hwnd, hwnd) || !InRange(it->m_msg.message, lo, hi)
                    || !CategoryMatches(it->m_msg.message, flags))
                    continue;
                PostedMessage pm = *it;
                if (remove)
                    q.m_posted.erase(it);
                lock.unlock();
                *out = pm.m_msg;
                RecordRetrieved(q, pm.m_msg, pm.m_held, false, {});
                return true;
            }
        }
        bool dropped = false;
        for (size_t i = 0; i < q.m_input.size(); ++i) {
            InputRecord& r = q.m_input[i];
            if (!r.m_converted) {
                InputRecord copy = r;
                bool ok = ConvertInput(copy);
                // Conversion sends messages (hit tests, cursors) that may change the queue.
                if (i >= q.m_input.size())
                    break;
                q.m_input[i] = copy;
                if (!ok) {
                    q.m_input.erase(q.m_input.begin() + static_cast<long>(i));
                    dropped = true;
                    break;
                }
            }
            InputRecord& rec = q.m_input[i];
            const MSG& m = rec.m_msg;
            if (!WindowMatches(m.hwnd, hwnd) || !InRange(m.message, lo, hi)
                || !CategoryMatches(m.message, flags))
                continue;
            InputRecord taken = rec;
            // Hooks may discard the message.
            bool keyMsg = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
            if (keyMsg && HasHook(WH_KEYBOARD)
                && CallHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam)) {
                q.m_input.erase(q.m_input.begin() + static_cast<long>(i));
                CommitInput(taken);
                dropped = true;
                break;
            }
            if (!keyMsg && HasHook(WH_MOUSE)) {
                MOUSEHOOKSTRUCT mh{m.pt, m.hwnd, HTCLIENT, 0};
                if (CallHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, m.message,
                              reinterpret_cast<LPARAM>(&mh))) {
                    q.m_input.erase(q.m_input.begin() + static_cast<long>(i));
                    CommitInput(taken);
                    dropped = true;
                    break;
                }
            }
            if (remove) {
                q.m_input.erase(q.m_input.begin() + static_cast<long>(i));
                CommitInput(taken);
            }
            *out = taken.m_msg;
            RecordRetrieved(q, taken.m_msg, taken.m_held,
                            !taken.m_text.empty() && (taken.m_kind == InputKind::KeyDown),
                            taken.m_text);
            return true;
        }
        if (dropped)
            continue;
        break;
    }
    if (q.m_quit && InRange(WM_QUIT, lo, hi)) {
        MSG m{};
        m.message = WM_QUIT;
        m.wParam = static_cast<WPARAM>(q.m_quitCode);
        m.time = Now();
        GetCursorPos(&m.pt);
        if (remove)
            q.m_quit = false;
        *out = m;
        RecordRetrieved(q, m, nullptr, false, {});
        return true;
    }
    if (InRange(WM_PAINT, lo, hi) && CategoryMatches(WM_PAINT, flags)) {
        for (Wnd* top : TopLevelWnds())
            if (Wnd* w = FindPaintWindow(*top, hwnd, q.m_threadId)) {
                MSG m{};
                m.hwnd = w->m_hwnd;
                m.message = WM_PAINT;
                m.time = Now();
                GetCursorPos(&m.pt);
                if (remove)
                    w->m_internalPaint = false;
                *out = m;
                RecordRetrieved(q, m, nullptr, false, {});
                return true;
            }
    }
    if (InRange(WM_TIMER, lo, hi) && CategoryMatches(WM_TIMER, flags)) {
        const DWORD now = Now();
        Timer* best = nullptr;
        for (Timer& t : q.m_timers)
            if (Due(t, now) && WindowMatches(t.m_hwnd, hwnd)
                && (!best || static_cast<int32_t>(t.m_due - best->m_due) < 0))
                best = &t;
        if (best) {
            MSG m{};
            m.hwnd = best->m_hwnd;
            m.message = WM_TIMER;
            m.wParam = best->m_id;
            m.lParam = reinterpret_cast<LPARAM>(best->m_proc);
            m.time = now;
            GetCursorPos(&m.pt);
            if (remove)
                best->m_due = now + best->m_elapse;
            *out = m;
            RecordRetrieved(q, m, nullptr, false, {});
            return true;
        }
    }
    return false;
}

DWORD NextTimerDelay(ThreadQueue& q)
{
    if (q.m_timers.empty() || g_testClock)
        return INFINITE;
    const DWORD now = Now();
    DWORD best = INFINITE;
    for (const Timer& t : q.m_timers) {
        int32_t d = static_cast<int32_t>(t.m_due - now);
        best = std::min<DWORD>(best, d <= 0 ? 0 : static_cast<DWORD>(d));
    }
    return best;
}

void WaitForWork(ThreadQueue& q, DWORD timeoutMs)
{
    DWORD timerDelay = NextTimerDelay(q);
    DWORD wait = std::min(timeoutMs, timerDelay);
    if (q.m_gui) {
        WaitForQtEvents(wait);
        return;
    }
    std::unique_lock lock(q.m_mutex);
    auto ready = [&] {
        return !q.m_posted.empty() || !q.m_sent.empty() || q.m_quit || q.m_wakePending;
    };
    if (wait == INFINITE)
        q.m_wake.wait(lock, ready);
    else
        q.m_wake.wait_for(lock, std::chrono::milliseconds(wait), ready);
    q.m_wakePending = false;
}

UINT_PTR NewThreadTimerId(ThreadQueue& q)
{
    for (;;) {
        UINT_PTR id = ++q.m_nextThreadTimer;
        if (id == 0)
            continue;
        bool used = std::any_of(q.m_timers.begin(), q.m_timers.end(),
                                [&](const Timer& t) { return !t.m_hwnd && t.m_id == id; });
        if (!used)
            return id;
    }
}

std::atomic<uintptr_t> g_nextHook{0x4000};

LRESULT RunHook(ThreadQueue& q, size_t from, int idHook, int code, WPARAM wParam, LPARAM lParam,
                bool* pCalled)
{
    // The newest hook runs first; CallNextHookEx walks towards the oldest.
    for (size_t i = from; i-- > 0;) {
        auto hook = q.m_hooks[i];
        if (hook->m_id != idHook || hook->m_removed)
            continue;
        if (pCalled)
            *pCalled = true;
        return hook->m_proc(code, wParam, lParam);
    }
    return 0;
}

LRESULT SendSameThread(Wnd& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto keep = FindWnd(w.m_hwnd);
    if (HasHook(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, msg, w.m_hwnd};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    }
    LRESULT result = CallProc(w, w.m_proc, msg, wParam, lParam);
    if (HasHook(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, msg, w.m_hwnd};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
    }
    return result;
}

void Complete(const std::shared_ptr<SentMessage>& sm, LRESULT result)
{
    if (sm->m_notify || sm->m_done)
        return;
    auto sender = QueueOf(sm->m_senderThread, false);
    if (!sender)
        return;
    {
        std::lock_guard lock(sender->m_mutex);
        sm->m_result = result;
        sm->m_done = true;
    }
    sender->m_wake.notify_all();
}

// Sends to a window of another thread and waits, running what others send to this thread
// meanwhile so two threads sending to each other do not deadlock.
bool SendOtherThread(Wnd& w, UINT msg, WPARAM wParam, LPARAM lParam, bool notify, DWORD timeoutMs,
                     LRESULT* pResult)
{
    auto target = QueueOf(w.m_threadId, false);
    if (!target)
        return false;
    auto sm = std::make_shared<SentMessage>();
    sm->m_hwnd = w.m_hwnd;
    sm->m_msg = msg;
    sm->m_wParam = wParam;
    sm->m_lParam = lParam;
    sm->m_notify = notify;
    sm->m_senderThread = GetCurrentThreadId();
    ThreadQueue& self = CurrentQueue();
    {
        std::lock_guard lock(target->m_mutex);
        target->m_sent.push_back(sm);
    }
    WakeQueue(*target);
    if (notify)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ProcessIncomingSends(self);
        std::unique_lock lock(self.m_mutex);
        if (sm->m_done)
            break;
        auto ready = [&] { return sm->m_done || !self.m_sent.empty(); };
        if (timeoutMs == INFINITE) {
            self.m_wake.wait(lock, ready);
        } else if (!self.m_wake.wait_until(lock, deadline, ready)) {
            sm->m_abandoned = true;
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
    }
    if (pResult)
        *pResult = sm->m_result;
    return true;
}

std::map<std::string, UINT, bool (*)(const std::string&, const std::string&)>& RegisteredMessages()
{
    static auto* map =
        new std::map<std::string, UINT, bool (*)(const std::string&, const std::string&)>(
            [](const std::string& a, const std::string& b) {
                return strcasecmp(a.c_str(), b.c_str()) < 0;
            });
    return *map;
}

} // namespace

DWORD Now()
{
    return g_testClock ? g_testNow.load() : GetTickCount();
}

ThreadQueue& CurrentQueue()
{
    return *CurrentQueuePtr();
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId, bool create)
{
    if (threadId == GetCurrentThreadId())
        return CurrentQueuePtr();
    std::lock_guard lock(QueuesMutex());
    auto it = Queues().find(threadId);
    if (it == Queues().end())
        return nullptr;
    (void)create;
    return it->second.lock();
}

void WakeQueue(ThreadQueue& q)
{
    {
        std::lock_guard lock(q.m_mutex);
        q.m_wakePending = true;
    }
    q.m_wake.notify_all();
    if (q.m_gui)
        WakeGuiThread();
}

void ProcessIncomingSends(ThreadQueue& q)
{
    for (;;) {
        std::shared_ptr<SentMessage> sm;
        {
            std::lock_guard lock(q.m_mutex);
            if (q.m_sent.empty())
                return;
            sm = q.m_sent.front();
            q.m_sent.pop_front();
        }
        if (sm->m_abandoned)
            continue;
        auto previous = q.m_receiving;
        q.m_receiving = sm;
        LRESULT result = 0;
        if (Wnd* w = GetWnd(sm->m_hwnd))
            result = SendSameThread(*w, sm->m_msg, sm->m_wParam, sm->m_lParam);
        q.m_receiving = previous;
        Complete(sm, result);
    }
}

bool HasHook(int idHook)
{
    ThreadQueue& q = CurrentQueue();
    return std::any_of(q.m_hooks.begin(), q.m_hooks.end(),
                       [&](const auto& h) { return h->m_id == idHook && !h->m_removed; });
}

LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam, bool* pCalled)
{
    ThreadQueue& q = CurrentQueue();
    return RunHook(q, q.m_hooks.size(), idHook, code, wParam, lParam, pCalled);
}

void KillWindowTimers(HWND hwnd)
{
    ThreadQueue& q = CurrentQueue();
    q.m_timers.erase(std::remove_if(q.m_timers.begin(), q.m_timers.end(),
                                    [&](const Timer& t) { return t.m_hwnd == hwnd; }),
                     q.m_timers.end());
}

void PostInput(InputRecord record)
{
    ThreadQueue& q = CurrentQueue();
    q.m_input.push_back(std::move(record));
}

Dispatch* CurrentDispatch(HWND hwnd, UINT msg)
{
    ThreadQueue& q = CurrentQueue();
    for (auto it = q.m_dispatching.rbegin(); it != q.m_dispatching.rend(); ++it)
        if ((*it)->m_msg.hwnd == hwnd && (*it)->m_msg.message == msg)
            return it->get();
    return nullptr;
}

} // namespace platform::internal

using namespace platform::internal;

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        for (Wnd* t : TopLevelWnds())
            tops.push_back(t->m_hwnd);
        for (HWND h : tops)
            if (IsWindow(h))
                SendMessageA(h, Msg, wParam, lParam);
        return 0;
    }
    if (IsRemoteWindow(hWnd)) {
        LRESULT r = 0;
        SendRemoteMessage(hWnd, Msg, wParam, lParam, INFINITE, &r);
        return r;
    }
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return 0;
    if (w->m_threadId != GetCurrentThreadId() && w->m_threadId != 0) {
        LRESULT r = 0;
        SendOtherThread(*w, Msg, wParam, lParam, false, INFINITE, &r);
        return r;
    }
    return SendSameThread(*w, Msg, wParam, lParam);
}

LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                            UINT uTimeout, PDWORD_PTR lpdwResult)
{
    (void)fuFlags;
    LRESULT r = 0;
    if (IsRemoteWindow(hWnd)) {
        if (!SendRemoteMessage(hWnd, Msg, wParam, lParam, uTimeout, &r))
            return 0;
        if (lpdwResult)
            *lpdwResult = static_cast<DWORD_PTR>(r);
        return 1;
    }
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return 0;
    if (w->m_threadId != GetCurrentThreadId()) {
        if (!SendOtherThread(*w, Msg, wParam, lParam, false, uTimeout, &r))
            return 0;
    } else {
        r = SendSameThread(*w, Msg, wParam, lParam);
    }
    if (lpdwResult)
        *lpdwResult = static_cast<DWORD_PTR>(r);
    return 1;
}

BOOL SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (w->m_threadId != GetCurrentThreadId())
        return SendOtherThread(*w, Msg, wParam, lParam, true, 0, nullptr);
    SendSameThread(*w, Msg, wParam, lParam);
    return TRUE;
}

BOOL SendMessageCallbackA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam,
                          SENDASYNCPROC lpResultCallBack, ULONG_PTR dwData)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    if (w->m_threadId != GetCurrentThreadId()) {
        LRESULT r = 0;
        if (!SendOtherThread(*w, Msg, wParam, lParam, false, INFINITE, &r))
            return FALSE;
        if (lpResultCallBack)
            lpResultCallBack(hWnd, Msg, dwData, r);
        return TRUE;
    }
    LRESULT r = SendSameThread(*w, Msg, wParam, lParam);
    if (lpResultCallBack)
        lpResultCallBack(hWnd, Msg, dwData, r);
    return TRUE;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd)
        return PostThreadMessageA(GetCurrentThreadId(), Msg, wParam, lParam);
    if (hWnd == HWND_BROADCAST) {
        for (Wnd* t : TopLevelWnds())
            PostMessageA(t->m_hwnd, Msg, wParam, lParam);
        return TRUE;
    }
    auto w = FindWnd(hWnd);
    if (!w || w->m_destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto q = QueueOf(w->m_threadId, false);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    PostedMessage pm;
    pm.m_msg.hwnd = hWnd;
    pm.m_msg.message = Msg;
    pm.m_msg.wParam = wParam;
    pm.m_msg.lParam = lParam;
    pm.m_msg.time = Now();
    GetCursorPos(&pm.m_msg.pt);
    {
        std::lock_guard lock(q->m_mutex);
        q->m_posted.push_back(std::move(pm));
    }
    WakeQueue(*q);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto q = QueueOf(idThread, false);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    PostedMessage pm;
    pm.m_msg.message = Msg;
    pm.m_msg.wParam = wParam;
    pm.m_msg.lParam = lParam;
    pm.m_msg.time = Now();
    {
        std::lock_guard lock(q->m_mutex);
        q->m_posted.push_back(std::move(pm));
    }
    WakeQueue(*q);
    return TRUE;
}

VOID PostQuitMessage(int nExitCode)
{
    ThreadQueue& q = CurrentQueue();
    q.m_quit = true;
    q.m_quitCode = nExitCode;
    WakeQueue(q);
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg)
        return FALSE;
    if (!PeekInternal(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
        return FALSE;
    if ((wRemoveMsg & PM_REMOVE) && HasHook(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(lpMsg));
    return TRUE;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        if (PeekInternal(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
            if (HasHook(WH_GETMESSAGE))
                CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(lpMsg));
            return lpMsg->message != WM_QUIT;
        }
        WaitForWork(q, INFINITE);
    }
}

BOOL WaitMessage()
{
    ThreadQueue& q = CurrentQueue();
    MSG m;
    if (PeekInternal(&m, nullptr, 0, 0, PM_NOREMOVE))
        return TRUE;
    WaitForWork(q, INFINITE);
    return TRUE;
}

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    ThreadQueue& q = CurrentQueue();
    const MSG& last = q.m_lastMsg;
    const bool retrieved = last.hwnd == lpMsg->hwnd && last.message == lpMsg->message
                           && last.wParam == lpMsg->wParam && last.lParam == lpMsg->lParam
                           && last.time == lpMsg->time;
    std::string text;
    std::shared_ptr<HeldEvent> held;
    if (retrieved) {
        text = q.m_lastText;
        if (q.m_lastKeyHasText) {
            held = q.m_lastHeld;
            q.m_lastHeld.reset(); // the key now travels with its WM_CHAR
        }
    } else {
        text = TextOfVk(static_cast<int>(lpMsg->wParam), KeyStateOf(VK_SHIFT) < 0);
    }
    if (text.empty())
        return TRUE;
    const UINT charMsg = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::deque<PostedMessage> chars;
    for (unsigned char c : text) {
        PostedMessage pm;
        pm.m_msg = *lpMsg;
        pm.m_msg.message = charMsg;
        pm.m_msg.wParam = c;
        if (chars.empty())
            pm.m_held = held;
        chars.push_back(std::move(pm));
    }
    std::lock_guard lock(q.m_mutex);
    q.m_posted.insert(q.m_posted.begin(), chars.begin(), chars.end());
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    ThreadQueue& q = CurrentQueue();
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        // Only a procedure given to SetTimer is called, never an arbitrary lParam.
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        bool known = std::any_of(q.m_timers.begin(), q.m_timers.end(), [&](const Timer& t) {
            return t.m_proc == proc && t.m_hwnd == lpMsg->hwnd && t.m_id == lpMsg->wParam;
        });
        if (known)
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, Now());
        return 0;
    }
    if (!lpMsg->hwnd)
        return 0;
    Wnd* w = GetWnd(lpMsg->hwnd);
    if (!w)
        return 0;
    if (w->m_threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    auto keep = FindWnd(lpMsg->hwnd);
    auto d = std::make_shared<Dispatch>();
    d->m_msg = *lpMsg;
    const MSG& last = q.m_lastMsg;
    if (last.hwnd == lpMsg->hwnd && last.message == lpMsg->message && last.wParam == lpMsg->wParam
        && last.lParam == lpMsg->lParam) {
        d->m_held = q.m_lastHeld;
        d->m_keyHasText = q.m_lastKeyHasText;
    }
    q.m_dispatching.push_back(d);
    ++q.m_dispatchDepth;
    LRESULT r = CallProc(*w, w->m_proc, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
    --q.m_dispatchDepth;
    q.m_dispatching.erase(std::find(q.m_dispatching.begin(), q.m_dispatching.end(), d));
    return r;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds,
                                  DWORD dwWakeMask, DWORD dwFlags)
{
    ThreadQueue& q = CurrentQueue();
    const bool waitAll = (dwFlags & MWMO_WAITALL) != 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (nCount > 0) {
            DWORD r = WaitForMultipleObjects(nCount, pHandles, waitAll, 0);
            if (r != WAIT_TIMEOUT)
                return r;
        }
        if (!waitAll || nCount == 0) {
            ProcessIncomingSends(q);
            if (HIWORD(GetQueueStatus(dwWakeMask)))
                return WAIT_OBJECT_0 + nCount;
        }
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
        if (dwMilliseconds != INFINITE && elapsed >= dwMilliseconds)
            return WAIT_TIMEOUT;
        // Kernel objects have no wake-up of ours: look again after a short wait.
        DWORD slice = 10;
        if (dwMilliseconds != INFINITE)
            slice = std::min<DWORD>(slice, dwMilliseconds - static_cast<DWORD>(elapsed));
        WaitForWork(q, slice);
    }
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                DWORD dwMilliseconds, DWORD dwWakeMask)
{
    return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask,
                                       fWaitAll ? MWMO_WAITALL : 0);
}

DWORD GetQueueStatus(UINT flags)
{
    ThreadQueue& q = CurrentQueue();
    if (q.m_gui)
        ProcessQtEvents();
    UINT status = 0;
    {
        std::lock_guard lock(q.m_mutex);
        if (!q.m_posted.empty())
            status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
        if (!q.m_sent.empty())
            status |= QS_SENDMESSAGE;
    }
    for (const InputRecord& r : q.m_input)
        status |= r.m_kind == InputKind::KeyDown || r.m_kind == InputKind::KeyUp ? QS_KEY
                  : r.m_kind == InputKind::MouseMove                             ? QS_MOUSEMOVE
                                                                                 : QS_MOUSEBUTTON;
    const DWORD now = Now();
    for (const Timer& t : q.m_timers)
        if (Due(t, now))
            status |= QS_TIMER;
    for (Wnd* top : TopLevelWnds())
        if (FindPaintWindow(*top, nullptr, q.m_threadId)) {
            status |= QS_PAINT;
            break;
        }
    status &= flags;
    return MAKELONG(status, status);
}

BOOL GetInputState()
{
    return (HIWORD(GetQueueStatus(QS_INPUT)) & QS_INPUT) != 0;
}

UINT RegisterWindowMessageA(LPCSTR lpString)
{
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static std::mutex mutex;
    static UINT next = 0xC000;
    std::lock_guard lock(mutex);
    auto& map = RegisteredMessages();
    auto it = map.find(lpString);
    if (it != map.end())
        return it->second;
    if (next > 0xFFFF)
        return 0;
    map[lpString] = next;
    return next++;
}

DWORD GetMessagePos()
{
    const POINT& pt = CurrentQueue().m_msgPos;
    return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

LONG GetMessageTime()
{
    return static_cast<LONG>(CurrentQueue().m_msgTime);
}

LPARAM GetMessageExtraInfo()
{
    return CurrentQueue().m_extraInfo;
}

LPARAM SetMessageExtraInfo(LPARAM lParam)
{
    LPARAM old = CurrentQueue().m_extraInfo;
    CurrentQueue().m_extraInfo = lParam;
    return old;
}

BOOL InSendMessage()
{
    return CurrentQueue().m_receiving != nullptr;
}

DWORD InSendMessageEx(LPVOID)
{
    auto& sm = CurrentQueue().m_receiving;
    if (!sm)
        return ISMEX_NOSEND;
    return (sm->m_notify ? ISMEX_NOTIFY : ISMEX_SEND) | (sm->m_done ? ISMEX_REPLIED : 0);
}

BOOL ReplyMessage(LRESULT lResult)
{
    auto sm = CurrentQueue().m_receiving;
    if (!sm || sm->m_done || sm->m_notify)
        return FALSE;
    Complete(sm, lResult);
    return TRUE;
}

BOOL CallMsgFilterA(LPMSG lpMsg, int nCode)
{
    if (!lpMsg)
        return FALSE;
    return CallHooks(WH_MSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) != 0;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (hWnd) {
        Wnd* w = GetWnd(hWnd);
        if (!w)
            return 0;
        if (w->m_threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    ThreadQueue& q = CurrentQueue();
    uElapse = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    for (Timer& t : q.m_timers)
        if (t.m_hwnd == hWnd && t.m_id == nIDEvent && (hWnd || nIDEvent)) {
            t.m_elapse = uElapse;
            t.m_proc = lpTimerFunc;
            t.m_due = Now() + uElapse;
            return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
        }
    Timer t;
    t.m_hwnd = hWnd;
    t.m_id = hWnd ? nIDEvent : NewThreadTimerId(q);
    t.m_elapse = uElapse;
    t.m_proc = lpTimerFunc;
    t.m_due = Now() + uElapse;
    q.m_timers.push_back(t);
    if (q.m_gui)
        WakeGuiThread(); // a waiting loop recomputes its timeout
    return hWnd ? (nIDEvent ? nIDEvent : 1) : t.m_id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    ThreadQueue& q = CurrentQueue();
    auto it = std::find_if(q.m_timers.begin(), q.m_timers.end(),
                           [&](const Timer& t) { return t.m_hwnd == hWnd && t.m_id == uIDEvent; });
    if (it == q.m_timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q.m_timers.erase(it);
    return TRUE;
}

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId)
{
    if (!lpfn) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (idHook < WH_MSGFILTER || idHook > WH_MOUSE_LL) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    // Hooks of this layer watch one thread; a global hook watches the thread that set it.
    if (dwThreadId && dwThreadId != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hook = std::make_shared<Hook>();
    hook->m_handle = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(4));
    hook->m_id = idHook;
    hook->m_proc = lpfn;
    CurrentQueue().m_hooks.push_back(hook);
    return hook->m_handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    auto& hooks = CurrentQueue().m_hooks;
    auto it =
        std::find_if(hooks.begin(), hooks.end(), [&](const auto& h) { return h->m_handle == hhk; });
    if (it == hooks.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    (*it)->m_removed = true; // a hook running now may still call CallNextHookEx
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    ThreadQueue& q = CurrentQueue();
    auto it = std::find_if(q.m_hooks.begin(), q.m_hooks.end(),
                           [&](const auto& h) { return h->m_handle == hhk; });
    if (it == q.m_hooks.end())
        return 0;
    return RunHook(q, static_cast<size_t>(it - q.m_hooks.begin()), (*it)->m_id, nCode, wParam,
                   lParam, nullptr);
}

namespace platform::internal {

void UseManualClock(DWORD startMs)
{
    g_testNow = startMs;
    g_testClock = true;
}

void AdvanceManualClock(DWORD ms)
{
    g_testNow += ms;
}

void UseRealClock()
{
    g_testClock = false;
}

} // namespace platform::internal
