// Test-only calls of the window layer: input as a person gives it, a manual clock, and what a
// window shows. Built into the test-support library, never into the layer itself.

#include "TestSeams.h"
#include "window/HostWidget.h"
#include "window/WindowState.h"

#include <windows.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <platform/HostTest.h>
#include <platform/WidgetWindow.h>
#include <platform/WindowTest.h>

#include <string>
#include <utility>

using namespace platform::internal;

namespace platform {

namespace {

// The buttons the test's hand holds, which every mouse event it gives reports.
Qt::MouseButtons g_testButtons;

} // namespace

int PumpMessages()
{
    int count = 0;
    MSG msg;
    while (count < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        if (msg.message == WM_QUIT)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return count;
}

void UseTestClock(DWORD startMs)
{
    UseManualClock(startMs);
}

void AdvanceTestClock(DWORD ms)
{
    AdvanceManualClock(ms);
}

void UseRealClock()
{
    internal::UseRealClock();
}

void SetTestKeyState(int vk, bool down, bool toggled)
{
    if (vk <= 0 || vk > 255)
        return;
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[vk] = static_cast<BYTE>((down ? 0x80 : 0) | (toggled ? 0x01 : 0));
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        const int left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        keys[left] = static_cast<BYTE>(down ? 0x80 : 0);
        keys[left + 1] = 0;
    } else {
        // A left or right key moves the state of the key both sides share.
        auto sides = [&keys](int both, int left, int right) {
            const bool sideDown = (keys[left] | keys[right]) & 0x80;
            keys[both] = static_cast<BYTE>(sideDown ? (keys[both] | 0x80) : (keys[both] & ~0x80));
        };
        sides(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
        sides(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
        sides(VK_MENU, VK_LMENU, VK_RMENU);
    }
    SetKeyboardState(keys);
    // A button held in the table is held by the hand: the moves that follow carry it.
    const std::pair<int, Qt::MouseButton> buttons[] = {{VK_LBUTTON, Qt::LeftButton},
                                                       {VK_RBUTTON, Qt::RightButton},
                                                       {VK_MBUTTON, Qt::MiddleButton}};
    for (const auto& [button, qt] : buttons)
        if (vk == button)
            g_testButtons.setFlag(qt, down);
}

void ResetTestKeyState()
{
    BYTE keys[256] = {};
    SetKeyboardState(keys);
    g_testButtons = Qt::NoButton;
}

BOOL SaveWindowImage(HWND hWnd, const char* path)
{
    QWidget* host = GetHostWidget(hWnd);
    if (!host || !path)
        return FALSE;
    QCoreApplication::sendPostedEvents();
    return host->grab().save(QString::fromUtf8(path), "PNG");
}

COLORREF GetBackBufferPixel(HWND hWnd, int x, int y)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return CLR_INVALID;
    const int ix = w->m_client.left + x;
    const int iy = w->m_client.top + y;
    if (x < 0 || y < 0 || ix >= w->m_client.right || iy >= w->m_client.bottom
        || !w->m_image.valid(ix, iy))
        return CLR_INVALID;
    QRgb px = w->m_image.pixel(ix, iy);
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

DWORD GetShownPixel(HWND hWnd, int x, int y)
{
    QWidget* host = GetHostWidget(hWnd);
    if (!host)
        return 0;
    QCoreApplication::sendPostedEvents();
    QImage shown(host->size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    host->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    return shown.valid(x, y) ? static_cast<DWORD>(shown.pixel(x, y)) : 0;
}

namespace {

TestButton g_buttonsDown[3] = {TestButton::None, TestButton::None, TestButton::None};

Qt::MouseButton QtButton(TestButton b)
{
    switch (b) {
    case TestButton::Left:
        return Qt::LeftButton;
    case TestButton::Right:
        return Qt::RightButton;
    case TestButton::Middle:
        return Qt::MiddleButton;
    default:
        return Qt::NoButton;
    }
}

// What Qt would report: the keys taken so far, then the modifier presses and releases sent
// but still waiting in the queue, since Qt saw them before the loop takes them.
Qt::KeyboardModifiers TestModifiers()
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    for (const InputRecord& r : CurrentQueue().m_input) {
        if (r.m_kind != InputKind::KeyDown && r.m_kind != InputKind::KeyUp)
            continue;
        const bool down = r.m_kind == InputKind::KeyDown;
        switch (r.m_vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
            shift = down;
            break;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
            ctrl = down;
            break;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            alt = down;
            break;
        default:
            break;
        }
    }
    Qt::KeyboardModifiers m;
    if (shift)
        m |= Qt::ShiftModifier;
    if (ctrl)
        m |= Qt::ControlModifier;
    if (alt)
        m |= Qt::AltModifier;
    return m;
}

} // namespace

BOOL SendTestMouse(HWND hWnd, TestMouse kind, TestButton button, int x, int y, int wheelDelta)
{
    (void)g_buttonsDown;
    Wnd* w = GetWnd(hWnd);
    if (!w || !w->m_host)
        return FALSE;
    POINT origin = WindowOrigin(*w);
    POINT screen{origin.x + x, origin.y + y};
    // The Qt event goes where a person's pointer would put it: the deepest window there.
    Wnd* top = w;
    while (top->IsChild() && top->m_parent)
        top = top->m_parent;
    Wnd* target = HitWindow(top, screen, false);
    if (!target)
        target = w;
    QWidget* receiver = target->m_host.data();
    POINT tOrigin = WindowOrigin(*target);
    QPoint local(screen.x - tOrigin.x, screen.y - tOrigin.y);
    if (target->m_widget && target->m_class && target->m_class->m_widgetBacked) {
        QPoint inWidget = target->m_widget->mapFrom(receiver, local);
        QWidget* child = target->m_widget->childAt(inWidget);
        receiver = child ? child : target->m_widget.data();
        local = receiver->mapFrom(target->m_host.data(), local);
    }
    if (!receiver)
        return FALSE;
    const QPointF global(screen.x, screen.y);
    const Qt::MouseButton qb = QtButton(button);
    switch (kind) {
    case TestMouse::Move: {
        QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, g_testButtons,
                      TestModifiers());
        QCoreApplication::sendEvent(receiver, &e);
        break;
    }
    case TestMouse::Press: {
        g_testButtons |= qb;
        QMouseEvent e(QEvent::MouseButtonPress, local, global, qb, g_testButtons, TestModifiers());
        QCoreApplication::sendEvent(receiver, &e);
        break;
    }
    case TestMouse::Release: {
        g_testButtons &= ~Qt::MouseButtons(qb);
        QMouseEvent e(QEvent::MouseButtonRelease, local, global, qb, g_testButtons,
                      TestModifiers());
        QCoreApplication::sendEvent(receiver, &e);
        break;
    }
    case TestMouse::Wheel: {
        QWheelEvent e(local, global, QPoint(), QPoint(0, wheelDelta), g_testButtons,
                      TestModifiers(), Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(receiver, &e);
        break;
    }
    }
    return TRUE;
}

BOOL SendTestClick(HWND hWnd, TestButton button, int x, int y)
{
    return SendTestMouse(hWnd, TestMouse::Move, TestButton::None, x, y)
           && SendTestMouse(hWnd, TestMouse::Press, button, x, y)
           && SendTestMouse(hWnd, TestMouse::Release, button, x, y);
}

BOOL SendTestKey(HWND hWnd, int vk, bool press, const char* text, bool autoRepeat)
{
    HWND focus = GetFocus();
    Wnd* w = GetWnd(focus ? focus : hWnd);
    if (!w || !w->m_host)
        return FALSE;
    QObject* receiver = w->m_host.data();
    if (w->m_widget && w->m_class && w->m_class->m_widgetBacked) {
        QWidget* inner = w->m_widget->focusWidget();
        receiver = inner && (inner == w->m_widget || w->m_widget->isAncestorOf(inner))
                       ? inner
                       : w->m_widget.data();
    }
    int scan = static_cast<int>(MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyFromVk(vk), TestModifiers(),
                static_cast<quint32>(scan), static_cast<quint32>(vk), 0,
                text ? QString::fromUtf8(text) : QString(), autoRepeat);
    QCoreApplication::sendEvent(receiver, &e);
    return TRUE;
}

BOOL SendTestKeyStroke(HWND hWnd, int vk)
{
    const std::string text = TextOfVk(vk, GetKeyState(VK_SHIFT) < 0);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    std::string qtText = text;
    if (ctrl && vk >= 'A' && vk <= 'Z')
        qtText = std::string(1, static_cast<char>(vk - 'A' + 1));
    return SendTestKey(hWnd, vk, true, qtText.c_str())
           && SendTestKey(hWnd, vk, false, qtText.c_str());
}

BOOL SendTestText(HWND hWnd, const char* text)
{
    if (!text)
        return FALSE;
    const QString s = QString::fromUtf8(text);
    for (QChar c : s) {
        SHORT scan = c.unicode() < 0x80 ? VkKeyScanA(static_cast<CHAR>(c.unicode())) : -1;
        int vk = scan == -1 ? VK_PACKET : (scan & 0xFF);
        const bool shift = scan != -1 && (scan & 0x100);
        const bool wasShift = GetKeyState(VK_SHIFT) < 0;
        if (shift && !wasShift)
            SetTestKeyState(VK_SHIFT, true);
        const std::string one = QString(c).toStdString();
        BOOL ok =
            SendTestKey(hWnd, vk, true, one.c_str()) && SendTestKey(hWnd, vk, false, one.c_str());
        if (shift && !wasShift)
            SetTestKeyState(VK_SHIFT, false);
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

} // namespace platform
