#include "internal/ReportDialog.h"

#include "internal/CrashInformation.h"
#include "internal/ReportTemplate.h"
#include "resource.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace crashguard::internal {

namespace {

constexpr UINT_PTR kCollectTimer = 1;
// The dialog shows before the slow collection starts: it begins a moment after the first paint.
constexpr UINT kCollectDelay = 500;

EXCEPTION_POINTERS* g_pShown = nullptr;
bool g_painted = false;

void ShowReport(HWND hDlg)
{
    if (std::optional<std::string> report = FillReportTemplate("BugReportTxt", g_pShown)) {
        FillApplicationFields(*report, "BugReportTxt");
        SetDlgItemTextA(hDlg, IDC_CRASH_REPORT, report->c_str());
    }
    EnableWindow(GetDlgItem(hDlg, IDC_PREPARE_REPORT), TRUE);
    EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
    // A scripted run (the tests' crashing programs) names the button to press once the report
    // is there.
    if (const char* press = std::getenv("NODARA_CRASHGUARD_PRESS"))
        PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(std::atoi(press), BN_CLICKED), 0);
}

INT_PTR CALLBACK ReportDialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char text[81] = {};
        LoadStringA(Module(), IDS_GENERATING_REPORT, text, sizeof(text));
        SetDlgItemTextA(hDlg, IDC_CRASH_REPORT, text);
        return TRUE;
    }
    case WM_PAINT:
        if (!g_painted) {
            g_painted = true;
            SetTimer(hDlg, kCollectTimer, kCollectDelay, nullptr);
        }
        return FALSE;
    case WM_TIMER:
        if (wParam != kCollectTimer)
            return FALSE;
        KillTimer(hDlg, kCollectTimer);
        ShowReport(hDlg);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PREPARE_REPORT:
            WriteHtmlReport(g_pShown);
            EndDialog(hDlg, IDOK);
            return TRUE;
        case IDOK:
            EndDialog(hDlg, IDOK);
            return TRUE;
        default:
            // Esc too: the dialog closes only through its buttons, once the report is there.
            return TRUE;
        }
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR RunReportDialog(EXCEPTION_POINTERS* pException)
{
    g_pShown = pException;
    const INT_PTR result =
        DialogBoxParamA(Module(), MAKEINTRESOURCEA(IDD_CRASHGUARD), nullptr, ReportDialogProc, 0);
    g_pShown = nullptr;
    return result;
}

std::string HtmlReportPath()
{
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "BugReport.htm";
}

bool WriteHtmlReport(const EXCEPTION_POINTERS* pException)
{
    const std::string path = HtmlReportPath();
    std::optional<std::string> report = FillReportTemplate("BugReportHtml", pException);
    if (!report)
        return false;
    FillApplicationFields(*report, "BugReportHtml");
    // Written beside and moved into place; only a page this run wrote is opened, never an
    // older one of the same name.
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(report->data(), 1, report->size(), file) == report->size();
    if (std::fclose(file) != 0 || !written || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

} // namespace crashguard::internal
