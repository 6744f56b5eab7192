// The page set-up and print set-up form: a dialog of the layer's own, so that it carries the
// layer's caption, opens on its owner and offers every printer, the PDF one included.

#include "../gdi/Printer.h"
#include "CommDlgState.h"
#include "TemplateWriter.h"

#include <dlgs.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform::internal;

namespace {

struct Paper
{
    const char* name;
    SIZE size; // portrait, hundredths of a millimetre
};

const Paper kPapers[] = {
    {"Letter", {21590, 27940}},   {"Legal", {21590, 35560}}, {"Executive", {18415, 26670}},
    {"A3", {29700, 42000}},       {"A4", {21000, 29700}},    {"A5", {14800, 21000}},
    {"B5 (JIS)", {18200, 25700}},
};

constexpr int kMarginIds[4] = {edt4, edt5, edt6, edt7}; // left, top, right, bottom

// What FormProc works on while the form is open. request and answer belong to the caller of
// AskPageSetupForm and are not owned here. The indexes of printers and papers are those of the two
// combo boxes, so a list and its vector must grow in step.
struct Form
{
    const platform::CommonDialogRequest* request = nullptr;
    platform::CommonDialogAnswer* answer = nullptr;
    bool margins = false; // the page set-up form; the print set-up form has none
    bool inches = false;
    std::vector<std::string> printers;
    std::vector<SIZE> papers; // the paper list's sizes, in its order
};

// Allows a difference of 1 mm on each side, so 21050 x 29690 still counts as A4. The order of the
// sides matters: both sizes have to be in portrait.
bool SamePaper(SIZE a, SIZE b)
{
    return std::abs(a.cx - b.cx) <= 100 && std::abs(a.cy - b.cy) <= 100;
}

// Writes one decimal for millimetres and two for inches, then cuts what says nothing. 2500 gives
// "25.0", then "25." and "25"; 1270 in inches gives "0.50" and then "0.5". Zeros go only while
// there is a point, so 10000 ends as "100" and not as "1".
std::string FormatMargin(LONG mm100, bool inches)
{
    char text[32];
    if (inches)
        std::snprintf(text, sizeof(text), "%.2f", mm100 / 2540.0);
    else
        std::snprintf(text, sizeof(text), "%.1f", mm100 / 100.0);
    std::string s = text;
    // "25.0" reads as 25, "0.50" as 0.5.
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        const bool dot = s.back() == '.';
        s.pop_back();
        if (dot)
            break;
    }
    return s;
}

// A margin as typed, in hundredths of a millimetre; false for what is not a number of at least 0.
bool ParseMargin(std::string text, bool inches, LONG& mm100)
{
    // A decimal comma counts as a point, so "2,5" reads as 2.5 and gives 250 in millimetres.
    std::replace(text.begin(), text.end(), ',', '.');
    // For a text of spaces alone find_first_not_of gives npos and everything is erased. The next
    // line then computes npos + 1, which is 0, and erases nothing more.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // *end refuses anything after the number, such as "25 mm", and isfinite refuses the "inf" and
    // "nan" that strtod accepts. The upper limit keeps the result within a LONG: 10000 inches are
    // 25400000.
    if (!end || *end || !std::isfinite(value) || value < 0 || value > 10000)
        return false;
    mm100 = static_cast<LONG>(std::lround(inches ? value * 2540.0 : value * 100.0));
    return true;
}

std::vector<BYTE> FormTemplate(const std::string& title, bool margins, bool inches)
{
    constexpr WORD button = 0x80, edit = 0x81, stat = 0x82, combo = 0x85;
    // The margins group takes the space from 80 to 124, so the printer's group starts at 128 with
    // it and at 80 without. The buttons follow at 168 or 120, and the form is 189 or 141 units
    // high.
    const int printerTop = margins ? 128 : 80;
    const int bottom = printerTop + 40; // the buttons, below the printer's group
    TemplateWriter w;
    // The item count must match the Item calls below: 11 without margins, and 9 more, the group
    // with four labels and four fields, when there are margins.
    w.Header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, margins ? 20 : 11,
             250, bottom + 21, title);
    w.Item(BS_GROUPBOX, 7, 4, 236, 34, grp2, button, "Paper");
    w.Item(SS_LEFT, 14, 19, 34, 8, stc2, stat, "Si&ze:");
    // The style has no CBS_SORT, so the list keeps the order in which Init adds the names. Take
    // relies on that when it uses the selected index for form.papers.
    w.Item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 52, 17, 184, 100, cmb2, combo,
           "");
    w.Item(BS_GROUPBOX, 7, 42, 236, 34, grp1, button, "Orientation");
    // The radio pair runs from this WS_GROUP to the next control that has one, so both buttons
    // have to stay next to each other.
    w.Item(BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 57, 70, 10, rad1, button, "P&ortrait");
    w.Item(BS_AUTORADIOBUTTON, 100, 57, 70, 10, rad2, button, "L&andscape");
    if (margins) {
        w.Item(BS_GROUPBOX, 7, 80, 236, 44, grp4, button,
               inches ? "Margins (inches)" : "Margins (millimetres)");
        w.Item(SS_LEFT, 14, 94, 34, 8, stc15, stat, "&Left:");
        // The items stand in tab order, left, right, top, bottom, which differs from the order of
        // kMarginIds. Each label comes right before its field, so that the label's Alt key leads
        // to it.
        w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 52, 92, 50, 12, edt4, edit, "");
        w.Item(SS_LEFT, 134, 94, 34, 8, stc16, stat, "&Right:");
        w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 172, 92, 50, 12, edt6, edit, "");
        w.Item(SS_LEFT, 14, 109, 34, 8, stc17, stat, "&Top:");
        w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 52, 107, 50, 12, edt5, edit, "");
        w.Item(SS_LEFT, 134, 109, 34, 8, stc18, stat, "&Bottom:");
        w.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 172, 107, 50, 12, edt7, edit, "");
    }
    w.Item(BS_GROUPBOX, 7, printerTop, 236, 34, grp3, button, "Printer");
    w.Item(SS_LEFT, 14, printerTop + 15, 34, 8, stc1, stat, "&Name:");
    w.Item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 52, printerTop + 13, 184, 100,
           cmb1, combo, "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 136, bottom, 50, 14, IDOK, button, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 193, bottom, 50, 14, IDCANCEL, button, "Cancel");
    return w.Bytes();
}

// Fills the form from the answer. It appends to form.papers, so it may run only once for each
// Form.
void Init(HWND hDlg, Form& form)
{
    const platform::CommonDialogAnswer& answer = *form.answer;
    const HWND papers = GetDlgItem(hDlg, cmb2);
    int selected = -1;
    for (const Paper& paper : kPapers) {
        SendMessageA(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper.name));
        // No two entries of kPapers lie within the tolerance of each other, so at most one
        // matches.
        if (SamePaper(paper.size, answer.paper))
            selected = static_cast<int>(form.papers.size());
        form.papers.push_back(paper.size);
    }
    // A size that is not in the table gets an entry of its own, for instance "Custom (200 x 250
    // mm)" for 20000 x 25000, and comes back unchanged from Take. A paper without a size gets
    // none, and the first entry is selected.
    if (selected < 0 && answer.paper.cx > 0 && answer.paper.cy > 0) {
        const std::string custom = form.inches
                                       ? "Custom (" + FormatMargin(answer.paper.cx, true) + " x "
                                             + FormatMargin(answer.paper.cy, true) + " in)"
                                       : "Custom (" + FormatMargin(answer.paper.cx, false) + " x "
                                             + FormatMargin(answer.paper.cy, false) + " mm)";
        SendMessageA(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(custom.c_str()));
        selected = static_cast<int>(form.papers.size());
        form.papers.push_back(answer.paper);
    }
    SendMessageA(papers, CB_SETCURSEL, static_cast<WPARAM>(std::max(selected, 0)), 0);
    CheckRadioButton(hDlg, rad1, rad2, answer.landscape ? rad2 : rad1);

    if (form.margins) {
        const LONG values[4] = {answer.margins.left, answer.margins.top, answer.margins.right,
                                answer.margins.bottom};
        for (int i = 0; i < 4; ++i)
            SetDlgItemTextA(hDlg, kMarginIds[i], FormatMargin(values[i], form.inches).c_str());
    }

    const HWND printers = GetDlgItem(hDlg, cmb1);
    // When the answer's printer is not in the list, the first one stays selected.
    int current = 0;
    for (size_t i = 0; i < form.printers.size(); ++i) {
        SendMessageA(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(form.printers[i].c_str()));
        if (form.printers[i] == answer.printer)
            current = static_cast<int>(i);
    }
    SendMessageA(printers, CB_SETCURSEL, static_cast<WPARAM>(current), 0);

    const DWORD flags = form.request->flags;
    // The PSD_ flags share their bits with PD_ flags: PSD_DISABLEPAPER has the value of
    // PD_RETURNIC. For a print set-up request these tests would therefore disable controls by
    // mistake, and the kind has to be checked first.
    const bool pageSetup = form.request->kind == platform::CommonDialog::PageSetup;
    if (pageSetup && (flags & PSD_DISABLEPAPER))
        EnableWindow(papers, FALSE);
    if (pageSetup && (flags & PSD_DISABLEORIENTATION)) {
        EnableWindow(GetDlgItem(hDlg, rad1), FALSE);
        EnableWindow(GetDlgItem(hDlg, rad2), FALSE);
    }
    if (pageSetup && (flags & PSD_DISABLEPRINTER))
        EnableWindow(printers, FALSE);
    if (form.margins && (flags & PSD_DISABLEMARGINS))
        for (int id : kMarginIds)
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
    CentreOnOwner(hDlg);
}

// Takes what the form shows into the answer; false, with the reason told and the form kept,
// when a margin is no number or the margins leave no room on the paper.
bool Take(HWND hDlg, Form& form)
{
    // Works on a copy, so a refused margin leaves the caller's answer untouched while the form
    // stays open.
    platform::CommonDialogAnswer result = *form.answer;
    const LRESULT paper = SendDlgItemMessageA(hDlg, cmb2, CB_GETCURSEL, 0, 0);
    if (paper >= 0 && static_cast<size_t>(paper) < form.papers.size())
        result.paper = form.papers[static_cast<size_t>(paper)];
    result.landscape = IsDlgButtonChecked(hDlg, rad2) == BST_CHECKED;
    const LRESULT printer = SendDlgItemMessageA(hDlg, cmb1, CB_GETCURSEL, 0, 0);
    if (printer >= 0 && static_cast<size_t>(printer) < form.printers.size())
        result.printer = form.printers[static_cast<size_t>(printer)];
    // Disabled margin fields are not read, and the margins the answer came with stay.
    if (form.margins && !(form.request->flags & PSD_DISABLEMARGINS)) {
        LONG values[4] = {};
        for (int i = 0; i < 4; ++i) {
            char text[64] = "";
            GetDlgItemTextA(hDlg, kMarginIds[i], text, sizeof(text));
            if (!ParseMargin(text, form.inches, values[i])) {
                MessageBoxA(hDlg, "Enter a number of at least 0 for each margin.",
                            form.request->title.c_str(), MB_OK | MB_ICONWARNING);
                // Puts the user back in the refused field with its text selected, so that typing
                // replaces it.
                SetFocus(GetDlgItem(hDlg, kMarginIds[i]));
                SendDlgItemMessageA(hDlg, kMarginIds[i], EM_SETSEL, 0, -1);
                return false;
            }
        }
        // Paper sizes are kept in portrait, so landscape swaps the sides before the comparison. On
        // landscape A4 the height is 21000, and a top and a bottom margin of 10500 each are
        // refused because nothing would be left between them.
        const LONG width = result.landscape ? result.paper.cy : result.paper.cx;
        const LONG height = result.landscape ? result.paper.cx : result.paper.cy;
        if (values[0] + values[2] >= width || values[1] + values[3] >= height) {
            MessageBoxA(hDlg,
                        "The margins overlap or they are off the paper. Please enter a new "
                        "margin measurement.",
                        form.request->title.c_str(), MB_OK | MB_ICONWARNING);
            SetFocus(GetDlgItem(hDlg, edt4));
            return false;
        }
        result.margins = {values[0], values[1], values[2], values[3]};
    }
    *form.answer = result;
    return true;
}

INT_PTR CALLBACK FormProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, and the IDOK branch checks for that.
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        // Stored before Init runs, so that messages Init causes already find the form.
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        Init(hDlg, *reinterpret_cast<Form*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && form) {
            // When Take refuses, the dialog is not ended and the user can correct the entry. TRUE
            // is returned either way, as the command has been handled.
            if (Take(hDlg, *form))
                EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

namespace platform::internal {

std::vector<std::string> PrintersToOffer()
{
    std::vector<std::string> printers = PrinterNames();
    // Printing to a file is always there, beside whatever printers the system has.
    if (std::find(printers.begin(), printers.end(), kPdfPrinterName) == printers.end())
        printers.emplace_back(kPdfPrinterName);
    return printers;
}

// Runs the form modally, so the Form and the template bytes on this stack outlive the dialog. The
// answer changes only when the user presses OK and Take accepts the entries.
bool AskPageSetupForm(const CommonDialogRequest& request, CommonDialogAnswer& answer, bool margins,
                      bool inches)
{
    Form form;
    form.request = &request;
    form.answer = &answer;
    form.margins = margins;
    form.inches = inches;
    form.printers = request.printers.empty() ? PrintersToOffer() : request.printers;
    const std::vector<BYTE> bytes = FormTemplate(request.title, margins, inches);
    const INT_PTR result =
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                request.owner, FormProc, reinterpret_cast<LPARAM>(&form));
    // A dialog that could not be created gives 0 or -1, which counts as a cancel here.
    return result == IDOK;
}

} // namespace platform::internal
