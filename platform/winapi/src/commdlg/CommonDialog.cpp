#include "../TestSeams.h"
#include "../gdi/Gdi.h"
#include "CommDlgState.h"

#include <windows.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <platform/WidgetWindow.h>

#include <algorithm>
#include <mutex>

namespace {

thread_local DWORD t_error = 0;

std::mutex& CommonDialogHookMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

platform::CommonDialogHook& CurrentCommonDialogHook()
{
    static auto* hook = new platform::CommonDialogHook;
    return *hook;
}

constexpr const char* kFrameClass = "CommonDialogFrame";
constexpr const char* kDialogProp = "CommonDialogFrame.Dialog";

QDialog* DialogOf(HWND hWnd)
{
    return static_cast<QDialog*>(GetPropA(hWnd, kDialogProp));
}

// The client area's rectangle in the host widget's coordinates (the host spans the window).
QRect ClientInHost(HWND hWnd)
{
    RECT window{}, client{};
    GetWindowRect(hWnd, &window);
    GetClientRect(hWnd, &client);
    POINT origin = {0, 0};
    ClientToScreen(hWnd, &origin);
    return QRect(origin.x - window.left, origin.y - window.top, client.right, client.bottom);
}

// The dialog gets Qt's focus back once the layer has given it to the frame's host.
void FocusDialogLater(QDialog* dialog)
{
    QTimer::singleShot(0, dialog, [guard = QPointer<QDialog>(dialog)] {
        if (!guard || !guard->isVisible())
            return;
        QWidget* focus = guard->focusWidget();
        if (!focus)
            focus = guard->nextInFocusChain();
        if (focus)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    });
}

LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QDialog* dialog = DialogOf(hWnd);
    switch (msg) {
    case WM_CLOSE:
        if (dialog)
            dialog->reject();
        return 0;
    case WM_SIZE:
        if (dialog)
            dialog->setGeometry(ClientInHost(hWnd));
        return 0;
    case WM_SETFOCUS:
        if (dialog)
            FocusDialogLater(dialog);
        return 0;
    case WM_ENABLE:
        // Under a message box of its own the dialog takes no input, as the box's owner.
        if (dialog)
            dialog->setEnabled(wParam != 0);
        return 0;
    case WM_GETMINMAXINFO:
        if (dialog) {
            const QSize least = dialog->minimumSizeHint();
            RECT r = {0, 0, least.width(), least.height()};
            AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE)));
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        }
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

void RegisterFrameClass()
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = kFrameClass;
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

namespace platform::internal {

void CentreOnOwner(HWND hDlg)
{
    RECT dialog{};
    GetWindowRect(hDlg, &dialog);
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    const HWND owner = GetWindow(hDlg, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &around);
    const int cx = dialog.right - dialog.left, cy = dialog.bottom - dialog.top;
    int x = (around.left + around.right - cx) / 2;
    int y = (around.top + around.bottom - cy) / 2;
    x = std::max<int>(work.left, std::min<int>(x, work.right - cx));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - cy));
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
// Input.cpp's: a modifier the keyboard says is up is up.
void ReleaseModifiersUpIn(int qtModifiers, int vk);

void SetCommonDialogHook(CommonDialogHook hook)
{
    std::lock_guard<std::mutex> lock(CommonDialogHookMutex());
    CurrentCommonDialogHook() = std::move(hook);
}

void SetCommDlgError(DWORD error)
{
    t_error = error;
}

CommonDialogHook GetCommonDialogHook()
{
    std::lock_guard<std::mutex> lock(CommonDialogHookMutex());
    return CurrentCommonDialogHook();
}

QWidget* OwnerWidget(HWND owner)
{
    EnsureGuiApplication();
    if (!owner || !IsWindow(owner))
        return nullptr;
    return GetHostWidget(owner);
}

bool RunCommonDialog(QDialog& dialog)
{
    // Qt's dialog would be a window of the desktop's, without the caption the layer's windows
    // draw; it lives in a frame of the layer's instead, a dialog among the layer's own.
    RegisterFrameClass();
    QWidget* const qtParent = dialog.parentWidget();
    const Qt::WindowFlags qtFlags = dialog.windowFlags();
    HWND owner = qtParent ? platform::WindowFromWidget(qtParent) : nullptr;
    if (owner)
        owner = GetAncestor(owner, GA_ROOT);

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    dialog.ensurePolished();
    const QSize size = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
    RECT frame = {0, 0, size.width(), size.height()};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const std::string title = dialog.windowTitle().toStdString();
    const HWND hFrame =
        CreateWindowExA(exStyle, kFrameClass, title.c_str(), style, 0, 0, frame.right - frame.left,
                        frame.bottom - frame.top, owner, nullptr, nullptr, nullptr);
    if (!hFrame)
        return dialog.exec() == QDialog::Accepted;
    SetPropA(hFrame, kDialogProp, &dialog);
    CentreOnOwner(hFrame);
    dialog.setParent(GetHostWidget(hFrame), Qt::Widget);
    dialog.setGeometry(ClientInHost(hFrame));

    bool finished = false;
    const auto connection = QObject::connect(&dialog, &QDialog::finished, [&finished, hFrame] {
        finished = true;
        PostMessageA(hFrame, WM_NULL, 0, 0); // wakes the loop below
    });
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    ShowWindow(hFrame, SW_SHOWNORMAL);
    UpdateWindow(hFrame);
    SetFocus(hFrame);

    bool quit = false;
    WPARAM quitCode = 0;
    while (!finished && IsWindow(hFrame)) {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            quitCode = msg.wParam;
            dialog.reject();
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    QObject::disconnect(connection);
    const bool accepted = finished && dialog.result() == QDialog::Accepted;
    // The frame's window must not keep a focus widget that leaves it with the dialog.
    if (QWidget* focus = QApplication::focusWidget(); focus && dialog.isAncestorOf(focus))
        focus->clearFocus();
    dialog.hide();
    dialog.setParent(qtParent, qtFlags);
    if (IsWindow(hFrame)) {
        RemovePropA(hFrame, kDialogProp);
        const bool active = GetActiveWindow() == hFrame;
        DestroyWindow(hFrame);
        if (active && owner && IsWindow(owner))
            SetActiveWindow(owner);
    }
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return accepted;
}

bool AskUser(const CommonDialogRequest& request, CommonDialogAnswer& answer,
             const std::function<bool()>& showQt)
{
    const HWND owner = request.owner;
    const bool disable = owner && IsWindow(owner) && IsWindowEnabled(owner);
    // Disabling the owner takes the focus from the window inside it that had it; the dialog is
    // none of ours, so no activation of the owner gives it back when the dialog closes.
    const HWND focus = GetFocus();
    const HWND ownerRoot = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    const bool ownerActive = ownerRoot && GetActiveWindow() == ownerRoot;
    if (disable)
        EnableWindow(owner, FALSE);
    const CommonDialogHook hook = GetCommonDialogHook();
    const bool confirmed = hook ? hook(request, answer) : showQt();
    // The keys let go while the dialog had the keyboard never came to our windows: a Ctrl
    // that opened it would stay held and turn the next keys into shortcuts.
    ReleaseModifiersUpIn(static_cast<int>(QGuiApplication::queryKeyboardModifiers()), 0);
    if (disable && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        // The dialog closed while its owner was still disabled, which cannot be activated
        // then: the activation it had before goes back to it now.
        if (ownerActive && IsWindow(ownerRoot) && GetActiveWindow() != ownerRoot)
            SetActiveWindow(ownerRoot);
        // Activating the owner again gives it the focus, not the window inside it that had it.
        const HWND now = GetFocus();
        if ((!now || now == owner) && focus && IsWindow(focus) && IsWindowEnabled(focus)
            && (focus == owner || IsChild(owner, focus)))
            SetFocus(focus);
    }
    return confirmed;
}

} // namespace platform::internal

DWORD CommDlgExtendedError()
{
    return t_error;
}
