/*
 * Answers the print, print set-up and page set-up calls. Both entry points turn the caller's
 * DEVMODE and DEVNAMES blocks into a DEVMODEA and a CommonDialogAnswer, let AskUser change the
 * answer, check it, and merge it back into the settings. Store then replaces the caller's blocks,
 * which have to be read before that. The answer holds lengths in hundredths of a millimetre,
 * DEVMODE in tenths, and the page set-up caller in its own unit. The file name proposed for
 * printing is kept per thread.
 */
#include "../gdi/Printer.h"
#include "CommDlgState.h"

#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <platform/PrintFile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace platform::internal;

namespace {

// Set and restored by PrintFileProposal and read by PrintDlgA. Being local to the thread, it
// reaches only dialogs opened on the thread that made the proposal.
thread_local std::string g_proposedPrintFile;

// The printer a dialog starts from: the caller's blocks when they name a known printer.
std::string StartPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    // The DEVNAMES block comes first, then the device name in the DEVMODE, then the default
    // printer. A name that KnownPrinter does not recognise counts as missing. strnlen keeps the
    // read within dmDeviceName if the field has no terminator.
    std::string name = KnownPrinter(DeviceOfDevNames(hDevNames));
    DEVMODEA dm;
    if (name.empty() && ReadDevMode(hDevMode, dm))
        name = KnownPrinter(std::string(
            reinterpret_cast<const char*>(dm.dmDeviceName),
            strnlen(reinterpret_cast<const char*>(dm.dmDeviceName), sizeof(dm.dmDeviceName))));
    return name.empty() ? DefaultPrinterName() : name;
}

// The caller's DEVMODE goes along only if it can be read; otherwise the printer is described
// without any starting settings.
DEVMODEA StartSettings(const std::string& printer, HGLOBAL hDevMode)
{
    DEVMODEA in;
    return DescribePrinter(printer, ReadDevMode(hDevMode, in) ? &in : nullptr);
}

// Replaces the caller's blocks with new ones for the chosen printer.
void Store(HGLOBAL& hDevMode, HGLOBAL& hDevNames, const DEVMODEA& dm, const std::string& printer,
           const std::string& outputFile)
{
    // The old blocks are freed here and both handles replaced, so copies of the old handles are
    // invalid afterwards. dm has to be a separate copy, not a pointer into the locked block.
    if (hDevMode)
        GlobalFree(hDevMode);
    if (hDevNames)
        GlobalFree(hDevNames);
    hDevMode = NewDevModeBlock(dm);
    hDevNames = NewDevNamesBlock(printer, printer == DefaultPrinterName(), outputFile);
}

void SetPaperFromAnswer(DEVMODEA& dm, const platform::CommonDialogAnswer& answer)
{
    // Orientation and size are separate, and the size stays in portrait when the orientation is
    // landscape. A paper without a size leaves the one in dm.
    dm.dmOrientation = answer.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (answer.paper.cx > 0 && answer.paper.cy > 0)
        SetPaperBySize(dm, answer.paper);
}

void AnswerFromSettings(platform::CommonDialogAnswer& answer, const DEVMODEA& dm)
{
    answer.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
    // Tenths of a millimetre become hundredths: an A4 width of 2100 gives 21000.
    answer.paper = {dm.dmPaperWidth * 10, dm.dmPaperLength * 10};
    answer.copies = std::max<int>(1, dm.dmCopies);
    answer.collate = dm.dmCollate == DMCOLLATE_TRUE;
}

std::unique_ptr<QPrinter> QtPrinterFor(const platform::CommonDialogAnswer& answer)
{
    std::unique_ptr<QPrinter> printer;
    // The PDF printer is no system printer and cannot be looked up by name, so it is a plain
    // QPrinter switched to PDF output.
    if (answer.printer == kPdfPrinterName) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer = std::make_unique<QPrinter>(
            QPrinterInfo::printerInfo(QString::fromStdString(answer.printer)));
    }
    // Qt takes millimetres here, so 21000 becomes 210. FuzzyMatch lets a size that is slightly off
    // still count as the standard one.
    const QPageSize paper(QSizeF(answer.paper.cx / 100.0, answer.paper.cy / 100.0),
                          QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    printer->setPageLayout(
        QPageLayout(paper, answer.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(answer.margins.left / 100.0, answer.margins.top / 100.0,
                              answer.margins.right / 100.0, answer.margins.bottom / 100.0),
                    QPageLayout::Millimeter));
    printer->setCopyCount(answer.copies);
    printer->setCollateCopies(answer.collate);
    return printer;
}

void AnswerFromQt(QPrinter& printer, platform::CommonDialogAnswer& answer)
{
    // The user can change to PDF output inside Qt's dialog, so the format decides which name goes
    // back.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        answer.printer = printer.printerName().toStdString();
    else
        answer.printer = kPdfPrinterName;
    const QPageLayout layout = printer.pageLayout();
    answer.landscape = layout.orientation() == QPageLayout::Landscape;
    // The page size comes without the orientation applied, which is the portrait form the answer
    // expects.
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    answer.paper = {static_cast<LONG>(std::lround(mm.width() * 100)),
                    static_cast<LONG>(std::lround(mm.height() * 100))};
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    answer.margins = {static_cast<LONG>(std::lround(margins.left() * 100)),
                      static_cast<LONG>(std::lround(margins.top() * 100)),
                      static_cast<LONG>(std::lround(margins.right() * 100)),
                      static_cast<LONG>(std::lround(margins.bottom() * 100))};
    answer.copies = std::max(1, printer.copyCount());
    answer.collate = printer.collateCopies();
}

// Qt's own size leaves the printer's name and the output file cut short.
class WidePrintDialog : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;
    // Asks for a width of at least 70 average characters and keeps Qt's own width when that is
    // larger. The height is left alone.
    QSize sizeHint() const override
    {
        QSize size = QPrintDialog::sizeHint();
        size.setWidth(std::max(size.width(), fontMetrics().averageCharWidth() * 70));
        return size;
    }
};

bool AskQtPrint(const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer)
{
    // Print set-up does not use Qt's dialog but the layer's form, without margins and in
    // millimetres.
    if (request.flags & PD_PRINTSETUP)
        return AskPageSetupForm(request, answer, false, false);
    auto printer = QtPrinterFor(answer);
    if (!request.fileName.empty()) {
        // Qt's dialog would otherwise offer a file named "print" in the current folder.
        const QString proposed = QDir(QString::fromStdString(request.folder))
                                     .filePath(QString::fromStdString(request.fileName));
        printer->setDocName(QFileInfo(proposed).completeBaseName());
        // Only a PDF printer gets the file name. On any other, the name would still be there after
        // the dialog, and the code below would take it for a wish to print to a file.
        if (printer->outputFormat() == QPrinter::PdfFormat)
            printer->setOutputFileName(proposed);
    }
    // The dialog keeps a plain pointer to the printer. As it is declared later, it is destroyed
    // first.
    WidePrintDialog dialog(printer.get(), OwnerWidget(request.owner));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!(request.flags & PD_NOSELECTION))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(request.flags & PD_NOPAGENUMS))
        options |= QAbstractPrintDialog::PrintPageRange;
    if (!(request.flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)))
        options |= QAbstractPrintDialog::PrintToFile;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    // Limits are set only when they make sense: 1 to 10 is passed on, 0 to 0 is not.
    if (request.maxPage >= request.minPage && request.maxPage > 0)
        dialog.setMinMax(request.minPage, request.maxPage);
    if (answer.printRange == PD_PAGENUMS)
        printer->setFromTo(answer.fromPage, answer.toPage);
    dialog.setPrintRange(answer.printRange == PD_SELECTION  ? QAbstractPrintDialog::Selection
                         : answer.printRange == PD_PAGENUMS ? QAbstractPrintDialog::PageRange
                                                            : QAbstractPrintDialog::AllPages);
    if (!RunCommonDialog(dialog))
        return false;
    AnswerFromQt(*printer, answer);
    // The pages are read back only for a page range. Anything other than a selection or a range
    // counts as all pages.
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection:
        answer.printRange = PD_SELECTION;
        break;
    case QAbstractPrintDialog::PageRange:
        answer.printRange = PD_PAGENUMS;
        answer.fromPage = printer->fromPage();
        answer.toPage = printer->toPage();
        break;
    default:
        answer.printRange = PD_ALLPAGES;
        break;
    }
    answer.printToFile = !printer->outputFileName().isEmpty();
    answer.outputFile = printer->outputFileName().toStdString();
    return true;
}

// Checks a page range against the caller's limits; other ranges pass. With limits of 1 and 10,
// pages 3 to 12 are refused. When nMaxPage is below nMinPage, nMinPage is the upper limit too.
// Page 0 is refused even if nMinPage is 0.
bool ValidPages(const PRINTDLGA& pd, const platform::CommonDialogAnswer& answer)
{
    if (answer.printRange != PD_PAGENUMS)
        return true;
    return answer.fromPage >= 1 && answer.fromPage <= answer.toPage
           && answer.fromPage >= pd.nMinPage && answer.toPage <= std::max(pd.nMaxPage, pd.nMinPage)
           && answer.toPage <= 0xFFFF;
}

} // namespace

// Saves the proposal that was in force, and the destructor puts it back. Nested proposals
// therefore have to end in reverse order and on the thread that made them.
platform::PrintFileProposal::PrintFileProposal(const std::string& path)
    : m_previous(g_proposedPrintFile)
{
    g_proposedPrintFile = path;
}

platform::PrintFileProposal::~PrintFileProposal()
{
    g_proposedPrintFile = m_previous;
}

std::string platform::PrintFileProposal::Current()
{
    return g_proposedPrintFile;
}

BOOL PrintDlgA(LPPRINTDLGA lppd)
{
    SetCommDlgError(0);
    if (!lppd || lppd->lStructSize != sizeof(PRINTDLGA)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    PRINTDLGA& pd = *lppd;
    // A request for the defaults must come with both handles null, since the call hands out new
    // blocks and would otherwise have to drop the caller's.
    if ((pd.Flags & PD_RETURNDEFAULT) && (pd.hDevMode || pd.hDevNames)) {
        SetCommDlgError(PDERR_RETDEFFAILURE);
        return FALSE;
    }
    if ((pd.Flags & PD_PAGENUMS) && pd.nMinPage > pd.nMaxPage && !(pd.Flags & PD_RETURNDEFAULT)) {
        SetCommDlgError(PDERR_INITFAILURE);
        return FALSE;
    }

    const std::string start = (pd.Flags & PD_RETURNDEFAULT)
                                  ? DefaultPrinterName()
                                  : StartPrinter(pd.hDevNames, pd.hDevMode);
    DEVMODEA dm = StartSettings(start, (pd.Flags & PD_RETURNDEFAULT) ? nullptr : pd.hDevMode);

    platform::CommonDialogAnswer answer;
    answer.printer = start;
    AnswerFromSettings(answer, dm);
    // nCopies counts only if the caller does not keep its copies in the DEVMODE; a 0 leaves the
    // number from the settings.
    if (!(pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) && pd.nCopies > 0)
        answer.copies = pd.nCopies;
    answer.collate = answer.collate || (pd.Flags & PD_COLLATE);
    // PD_ALLPAGES is 0, so neither bit set means all pages. If both are set, the page range wins.
    answer.printRange = pd.Flags & (PD_SELECTION | PD_PAGENUMS);
    if (answer.printRange == (PD_SELECTION | PD_PAGENUMS))
        answer.printRange = PD_PAGENUMS;
    answer.fromPage = pd.nFromPage;
    answer.toPage = pd.nToPage;
    answer.printToFile = (pd.Flags & PD_PRINTTOFILE) != 0;

    if (!(pd.Flags & PD_RETURNDEFAULT)) {
        platform::CommonDialogRequest request;
        request.kind = platform::CommonDialog::Print;
        request.owner = pd.hwndOwner;
        request.flags = pd.Flags;
        request.title = (pd.Flags & PD_PRINTSETUP) ? "Print Setup" : "Print";
        // Print set-up adds the PDF printer to the list if it is missing; the print dialog takes
        // the names as PrinterNames gives them.
        request.printers = (pd.Flags & PD_PRINTSETUP) ? PrintersToOffer() : PrinterNames();
        request.minPage = pd.nMinPage;
        request.maxPage = pd.nMaxPage;
        if (!(pd.Flags & PD_PRINTSETUP) && !g_proposedPrintFile.empty()) {
            const QFileInfo proposed(QString::fromStdString(g_proposedPrintFile));
            request.folder = proposed.absolutePath().toStdString();
            request.fileName = proposed.fileName().toStdString();
        }
        if (!AskUser(request, answer, [&] { return AskQtPrint(request, answer); }))
            return FALSE;
        // The dialog offers only these: an answer that slipped past it is a cancel.
        if (KnownPrinter(answer.printer).empty() || answer.copies < 1 || !ValidPages(pd, answer))
            return FALSE;
        // A selection or page range the caller has ruled out ends the call like a cancel, before
        // anything in the caller's structure has changed.
        if (((pd.Flags & PD_NOSELECTION) && answer.printRange == PD_SELECTION)
            || ((pd.Flags & PD_NOPAGENUMS) && answer.printRange == PD_PAGENUMS))
            return FALSE;
        answer.printer = KnownPrinter(answer.printer);
        // Another printer needs settings of its own, described from the current ones. The paper
        // and orientation of the answer go in afterwards, so that they have the last word.
        if (answer.printer != start)
            dm = DescribePrinter(answer.printer, &dm);
        SetPaperFromAnswer(dm, answer);
    }

    // The PDF printer writes files only.
    if (answer.printer == kPdfPrinterName)
        answer.printToFile = true;
    // A file the dialog already asked for goes on as the port, so that nobody asks again.
    std::string outputFile;
    if (!(pd.Flags & PD_RETURNDEFAULT) && answer.printToFile && !answer.outputFile.empty())
        outputFile =
            QFileInfo(QString::fromStdString(answer.outputFile)).absoluteFilePath().toStdString();
    // The number of copies goes to one place and the other gets 1. If both held 3, a program that
    // multiplies them would print 9. The limits fit the fields: 32767 for the signed dmCopies,
    // 65535 for nCopies.
    if (pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
        dm.dmCopies = static_cast<short>(std::min(answer.copies, 0x7FFF));
        dm.dmCollate = answer.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        pd.nCopies = 1;
    } else {
        dm.dmCopies = 1;
        pd.nCopies = static_cast<WORD>(std::min(answer.copies, 0xFFFF));
    }
    if (!(pd.Flags & PD_RETURNDEFAULT)) {
        // The bits that report the result are cleared before the new ones are set, so a range or
        // file option the user has given up does not linger. The page numbers are written only for
        // a page range.
        pd.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS | PD_PRINTTOFILE | PD_COLLATE);
        pd.Flags |= answer.printRange;
        if (answer.printToFile)
            pd.Flags |= PD_PRINTTOFILE;
        if (answer.collate && !(pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE))
            pd.Flags |= PD_COLLATE;
        if (answer.printRange == PD_PAGENUMS) {
            pd.nFromPage = static_cast<WORD>(answer.fromPage);
            pd.nToPage = static_cast<WORD>(answer.toPage);
        }
    }
    // The last step that touches the caller's blocks. If no device context can be made below, the
    // call returns FALSE, but the caller already has the new blocks.
    Store(pd.hDevMode, pd.hDevNames, dm, answer.printer, outputFile);
    if (!pd.hDevMode || !pd.hDevNames) {
        SetCommDlgError(CDERR_MEMALLOCFAILURE);
        return FALSE;
    }
    pd.hDC = nullptr;
    if (pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // The margins the dialog's page settings show are the ones the page keeps clear.
        pd.hDC = CreatePrinterDC(answer.printer, &dm, &answer.margins);
        if (!pd.hDC) {
            SetCommDlgError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL PageSetupDlgA(LPPAGESETUPDLGA lppsd)
{
    SetCommDlgError(0);
    if (!lppsd || lppsd->lStructSize != sizeof(PAGESETUPDLGA)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    PAGESETUPDLGA& psd = *lppsd;
    if ((psd.Flags & PSD_RETURNDEFAULT) && (psd.hDevMode || psd.hDevNames)) {
        SetCommDlgError(PDERR_RETDEFFAILURE);
        return FALSE;
    }
    if (!(psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)))
        psd.Flags |= QLocale::system().measurementSystem() == QLocale::MetricSystem
                         ? PSD_INHUNDREDTHSOFMILLIMETERS
                         : PSD_INTHOUSANDTHSOFINCHES;
    // The unit flag is written back to the caller above, so the caller can tell how to read the
    // sizes it gets. If both unit flags are set, thousandths of an inch win.
    const bool inches = (psd.Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
    // Hundredths of a millimetre inside; the caller's unit at the edges.
    const auto toUnit = [inches](LONG mm100) {
        return inches ? static_cast<LONG>(std::lround(mm100 / 2.54)) : mm100;
    };
    const auto fromUnit = [inches](LONG value) {
        return inches ? static_cast<LONG>(std::lround(value * 2.54)) : value;
    };
    const auto rectTo = [&](const RECT& r) {
        return RECT{toUnit(r.left), toUnit(r.top), toUnit(r.right), toUnit(r.bottom)};
    };
    const auto rectFrom = [&](const RECT& r) {
        return RECT{fromUnit(r.left), fromUnit(r.top), fromUnit(r.right), fromUnit(r.bottom)};
    };

    const bool returnDefault = (psd.Flags & PSD_RETURNDEFAULT) != 0;
    const std::string start =
        returnDefault ? DefaultPrinterName() : StartPrinter(psd.hDevNames, psd.hDevMode);
    DEVMODEA dm = StartSettings(start, returnDefault ? nullptr : psd.hDevMode);
    PaperMetrics metrics = MeasurePaper(start, dm);
    // The smallest margins are the caller's own if it set PSD_MINMARGINS, otherwise the printer's
    // for this paper.
    RECT minimum = (psd.Flags & PSD_MINMARGINS) ? rectFrom(psd.rtMinMargin) : metrics.minMargins;

    platform::CommonDialogAnswer answer;
    answer.printer = start;
    AnswerFromSettings(answer, dm);
    // Without margins of the caller's the page starts with an inch, as a document would.
    answer.margins =
        (psd.Flags & PSD_MARGINS) ? rectFrom(psd.rtMargin) : RECT{2540, 2540, 2540, 2540};

    if (!returnDefault) {
        platform::CommonDialogRequest request;
        request.kind = platform::CommonDialog::PageSetup;
        request.owner = psd.hwndOwner;
        request.flags = psd.Flags;
        request.title = "Page Setup";
        request.printers = PrintersToOffer();
        if (!AskUser(request, answer,
                     [&] { return AskPageSetupForm(request, answer, true, inches); }))
            return FALSE;
        if (KnownPrinter(answer.printer).empty())
            return FALSE;
        answer.printer = KnownPrinter(answer.printer);
        // A disabled printer choice holds even if the answer names another printer. This has to
        // come before the settings are described again.
        if (psd.Flags & PSD_DISABLEPRINTER)
            answer.printer = start;
        if (answer.printer != start)
            dm = DescribePrinter(answer.printer, &dm);
        // Taken after a possible change of printer, so that what is put back below are settings
        // described for the printer in use and not those of the former one.
        const DEVMODEA before = dm;
        SetPaperFromAnswer(dm, answer);
        if (psd.Flags & PSD_DISABLEORIENTATION)
            dm.dmOrientation = before.dmOrientation;
        if (psd.Flags & PSD_DISABLEPAPER) {
            dm.dmPaperSize = before.dmPaperSize;
            dm.dmPaperWidth = before.dmPaperWidth;
            dm.dmPaperLength = before.dmPaperLength;
        }
        // Paper and printer may have changed, so size and smallest margins are measured again; the
        // values from before the dialog would no longer fit.
        metrics = MeasurePaper(answer.printer, dm);
        if (!(psd.Flags & PSD_MINMARGINS))
            minimum = metrics.minMargins;
    }

    // With margins disabled the caller's own are used again, whatever the answer holds. Each side
    // is then raised to its minimum if it is smaller: a left margin of 300 with a minimum of 635
    // becomes 635.
    RECT margins = answer.margins;
    if (psd.Flags & PSD_DISABLEMARGINS)
        margins = (psd.Flags & PSD_MARGINS) ? rectFrom(psd.rtMargin) : margins;
    // The dialog keeps margins within what the printer can print.
    margins.left = std::max(margins.left, minimum.left);
    margins.top = std::max(margins.top, minimum.top);
    margins.right = std::max(margins.right, minimum.right);
    margins.bottom = std::max(margins.bottom, minimum.bottom);

    // Page set-up prints nothing, so no output file goes into the DEVNAMES block.
    Store(psd.hDevMode, psd.hDevNames, dm, answer.printer, {});
    if (!psd.hDevMode || !psd.hDevNames) {
        SetCommDlgError(CDERR_MEMALLOCFAILURE);
        return FALSE;
    }
    // Everything that goes back is converted to the caller's unit here. rtMinMargin is written
    // only if the caller did not supply it.
    psd.ptPaperSize = {toUnit(metrics.paper.cx), toUnit(metrics.paper.cy)};
    psd.rtMargin = rectTo(margins);
    if (!(psd.Flags & PSD_MINMARGINS))
        psd.rtMinMargin = rectTo(minimum);
    return TRUE;
}
