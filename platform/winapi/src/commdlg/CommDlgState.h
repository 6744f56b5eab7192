#pragma once

#include <commdlg.h>

#include <platform/CommonDialogTest.h>

#include <functional>

class QDialog;
class QWidget;

namespace platform::internal {

void SetCommDlgError(DWORD error);
/// The hook a test set, or an empty one.
CommonDialogHook GetCommonDialogHook();
/// Runs dialog in a nested loop; true on accept.
bool RunCommonDialog(QDialog& dialog);
/// Asks the test hook, when one is set, else runs showQt; owner (when enabled) is disabled
/// meanwhile, as under a modal dialog. True when the user confirmed.
bool AskUser(const CommonDialogRequest& request, CommonDialogAnswer& answer,
             const std::function<bool()>& showQt);
/// The widget to parent a dialog of owner to, or null.
QWidget* OwnerWidget(HWND owner);

} // namespace platform::internal
