#include "../TestSeams.h"
#include "../gdi/Gdi.h"
#include "CommDlgState.h"

#include <windows.h>

#include <QDialog>
#include <QGuiApplication>

#include <platform/WidgetWindow.h>

#include <mutex>

namespace {

thread_local DWORD t_error = 0;

std::mutex& HookMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

platform::CommonDialogHook& Hook()
{
    static auto* hook = new platform::CommonDialogHook;
    return *hook;
}

} // namespace

namespace platform::internal {

// Input.cpp's: a modifier the keyboard says is up is up.
void ReleaseModifiersUpIn(int qtModifiers, int vk);

void SetCommonDialogHook(CommonDialogHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

void SetCommDlgError(DWORD error)
{
    t_error = error;
}

CommonDialogHook GetCommonDialogHook()
{
    std::lock_guard<std::mutex> lock(HookMutex());
    return Hook();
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
    return dialog.exec() == QDialog::Accepted;
}

bool AskUser(const CommonDialogRequest& request, CommonDialogAnswer& answer,
             const std::function<bool()>& showQt)
{
    const HWND owner = request.owner;
    const bool disable = owner && IsWindow(owner) && IsWindowEnabled(owner);
    // Disabling the owner takes the focus from the window inside it that had it; the dialog is
    // none of ours, so no activation of the owner gives it back when the dialog closes.
    const HWND focus = GetFocus();
    if (disable)
        EnableWindow(owner, FALSE);
    const CommonDialogHook hook = GetCommonDialogHook();
    const bool confirmed = hook ? hook(request, answer) : showQt();
    // The keys let go while the dialog had the keyboard never came to our windows: a Ctrl
    // that opened it would stay held and turn the next keys into shortcuts.
    ReleaseModifiersUpIn(static_cast<int>(QGuiApplication::queryKeyboardModifiers()), 0);
    if (disable && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        if (!GetFocus() && focus && IsWindow(focus) && IsWindowEnabled(focus)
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
