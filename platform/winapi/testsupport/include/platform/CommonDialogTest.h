#pragma once

// Test-only calls of the common dialogs: answer them without a person.

#include <wingdi.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class CommonDialog {
    Open,
    Save,
    Color,
    Font,
    Folder,
    Print, // with PD_PRINTSETUP in flags: the set-up form
    PageSetup,
    // Find and replace are modeless dialogs of the dialog manager: tests drive them directly.
};

/// What the dialog would show.
struct CommonDialogRequest
{
    CommonDialog kind = CommonDialog::Open;
    HWND owner = nullptr;
    DWORD flags = 0;
    std::string title;
    std::string folder;   // the initial folder (the folder browser: the selection)
    std::string fileName; // the initial name, without its folder
    std::vector<std::pair<std::string, std::string>> filters; // description, patterns
    std::vector<std::string> printers;                        // the printers offered
    int minPage = 0;                                          // the print dialog's page limits
    int maxPage = 0;
};

/// The user's answer, filled beforehand with what the dialog would start from.
struct CommonDialogAnswer
{
    std::vector<std::string> files; // full paths; names without a folder join the initial one
    int filterIndex = 1;            // 1-based
    COLORREF color = 0;             // the colour dialog's result, the font's colour
    std::array<COLORREF, 16> customColors{};
    LOGFONTA font{};
    std::string folder;

    // The print dialog and page set-up: the printer and its settings.
    std::string printer; // one of the request's printers
    int copies = 1;
    bool collate = false;
    DWORD printRange = 0; // PD_ALLPAGES, PD_SELECTION or PD_PAGENUMS
    int fromPage = 0;
    int toPage = 0;
    bool printToFile = false;
    std::string outputFile; // the file the print dialog itself asked for, if it did
    bool landscape = false;
    SIZE paper{0, 0};         // portrait, hundredths of a millimetre
    RECT margins{0, 0, 0, 0}; // left, top, right, bottom, hundredths of a millimetre
};

/// Called instead of showing a dialog; true confirms with the answer, false cancels.
using CommonDialogHook =
    std::function<bool(const CommonDialogRequest& request, CommonDialogAnswer& answer)>;

/// An empty hook lets the dialogs show again. The hook applies to every thread.
void SetCommonDialogHook(CommonDialogHook hook);

/// The next file dialog shown (the real one: no hook set) within waitMs takes path as its
/// name and is confirmed, as a person's Enter does; it goes through the dialog's own checks.
void AnswerNextFileDialog(const std::string& path, int waitMs = 5000);

} // namespace platform
