#pragma once

#include "DialogPlacement.h"

#include <commdlg.h>

#include <platform/CommonDialogTest.h>

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace platform::internal {

void SetCommDlgError(DWORD error);
/// The hook a test set, or an empty one.
CommonDialogHook GetCommonDialogHook();
/// Runs dialog in a nested loop inside a window of the layer's own that carries its caption,
/// centred on the window that owns the dialog's Qt parent; true on accept.
bool RunCommonDialog(QDialog& dialog);
/// Asks the test hook, when one is set, else runs showQt; owner (when enabled) is disabled
/// meanwhile, as under a modal dialog. True when the user confirmed.
bool AskUser(const CommonDialogRequest& request, CommonDialogAnswer& answer,
             const std::function<bool()>& showQt);
/// The widget to parent a dialog of owner to, or null.
QWidget* OwnerWidget(HWND owner);
/// The printers the set-up forms offer: the system's, and the PDF printer always.
std::vector<std::string> PrintersToOffer();
/// Shows the layer's page set-up form (margins in inches or millimetres), or its print set-up
/// form without margins, started from answer; true, with answer filled, when confirmed.
bool AskPageSetupForm(const CommonDialogRequest& request, CommonDialogAnswer& answer, bool margins,
                      bool inches);

} // namespace platform::internal
