/*
 * Provides GDI printing on top of Qt. CreatePrinterDC settles a name and a DEVMODEA into a
 * configured QPrinter and hands out a DC that draws into an in-memory image of the printable area.
 * StartPage blanks that image and EndPage paints it on the printer, so one image serves page after
 * page. The job functions share the state in PrinterDevice and refuse calls out of order:
 * StartDocA, then StartPage and EndPage for a page, then EndDoc or AbortDoc. The helpers before
 * them translate between Qt page sizes, DEVMODEA, and the global memory blocks that carry device
 * names and settings.
 */
#include "Printer.h"

#include "Gdi.h"

#include <commdlg.h>
#include <strings.h>

#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform::internal {

namespace {

constexpr int kDpi = 300; // the page image's resolution: enough for print, small enough to hold

// Ties a dmPaperSize code to Qt's page id and is searched in both directions. A size without an
// entry travels as DMPAPER_USER plus width and length.
struct PaperId
{
    short dm;
    QPageSize::PageSizeId qt;
};

constexpr PaperId kPapers[] = {
    {DMPAPER_LETTER, QPageSize::Letter},
    {DMPAPER_LEGAL, QPageSize::Legal},
    {DMPAPER_EXECUTIVE, QPageSize::Executive},
    {DMPAPER_A3, QPageSize::A3},
    {DMPAPER_A4, QPageSize::A4},
    {DMPAPER_A5, QPageSize::A5},
    {DMPAPER_B5, QPageSize::JisB5},
};

// Starts at 1 because a successful StartDocA must return a value above zero.
std::atomic<int> g_nextJob{1};

bool IsPdfPrinter(const std::string& name)
{
    return strcasecmp(name.c_str(), kPdfPrinterName) == 0;
}

QPageSize LocaleDefaultPaper()
{
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

// Copies at most size - 1 bytes over a zeroed field, so the result stays terminated: a 40-byte
// name in a 32-byte field keeps 31. The size must be at least 1, or size - 1 would wrap around.
void CopyName(BYTE* target, size_t size, const std::string& name)
{
    std::memset(target, 0, size);
    std::memcpy(target, name.data(), std::min(name.size(), size - 1));
}

// A paper code from kPapers wins over the dimensions. DMPAPER_USER or another unlisted code falls
// through to width and length, which are tenths of a millimetre: 1000 by 1500 gives 100 by 150 mm.
// If neither is usable, the locale decides.
QPageSize PaperOf(const DEVMODEA& dm)
{
    if (dm.dmFields & DM_PAPERSIZE)
        for (const PaperId& p : kPapers)
            if (p.dm == dm.dmPaperSize)
                return QPageSize(p.qt);
    if ((dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperWidth > 0
        && dm.dmPaperLength > 0)
        return QPageSize(QSizeF(dm.dmPaperWidth / 10.0, dm.dmPaperLength / 10.0),
                         QPageSize::Millimeter);
    return LocaleDefaultPaper();
}

// Writes code, dimensions and form name together so that they agree, but leaves dmFields to the
// caller. Rounding matters because sizes are fractional: Letter is 215.9 by 279.4 mm and becomes
// 2159 by 2794.
void SetPaper(DEVMODEA& dm, const QPageSize& paper)
{
    dm.dmPaperSize = DMPAPER_USER;
    for (const PaperId& p : kPapers)
        if (p.qt == paper.id())
            dm.dmPaperSize = p.dm;
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    dm.dmPaperWidth = static_cast<short>(std::lround(mm.width() * 10));
    dm.dmPaperLength = static_cast<short>(std::lround(mm.height() * 10));
    CopyName(dm.dmFormName, sizeof(dm.dmFormName), paper.name().toStdString());
}

// Sets up printer from dm: paper, orientation, copies, resolution; the PDF printer has no
// unprintable border. Margins asked for (millimetres) widen the border where they are larger,
// unless they would leave nothing of the paper.
void Configure(QPrinter& printer, bool pdf, const DEVMODEA& dm, const QMarginsF& asked = {})
{
    printer.setResolution(kDpi);
    // With full page off, the painter's origin is the corner of the printable area, which is where
    // HandOver places the page image.
    printer.setFullPage(false);
    const auto orientation =
        dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
    QMarginsF margins(0, 0, 0, 0);
    // The printer's own border has to be read here, before setPageLayout replaces the layout it
    // comes from.
    if (!pdf)
        margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QPageSize paper = PaperOf(dm);
    const QMarginsF wider(
        std::max(margins.left(), asked.left()), std::max(margins.top(), asked.top()),
        std::max(margins.right(), asked.right()), std::max(margins.bottom(), asked.bottom()));
    // Paper sizes are upright while the margins belong to the turned page, so the sides are
    // swapped before comparing. On A4 landscape, left and right margins totalling 250 mm fit into
    // 297 mm, though they would not fit into 210.
    QSizeF mm = paper.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        mm.transpose();
    if (wider.left() + wider.right() < mm.width() && wider.top() + wider.bottom() < mm.height())
        margins = wider;
    printer.setPageLayout(
        QPageLayout(paper, orientation, margins, QPageLayout::Millimeter, QMarginsF()));
    // A copy count of zero or less becomes one.
    printer.setCopyCount(std::max<int>(1, dm.dmCopies));
    printer.setCollateCopies(dm.dmCollate == DMCOLLATE_TRUE);
}

// The result still needs Configure, which replaces the resolution and the page layout. The Qt
// application has to exist before a QPrinter is made.
std::unique_ptr<QPrinter> NewPrinter(const std::string& device)
{
    EnsureGuiApplication();
    if (IsPdfPrinter(device)) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }
    return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromStdString(device)),
                                      QPrinter::HighResolution);
}

// Rounds to the nearest pixel at kDpi: 210 mm is 2480.3 and gives 2480, 297 mm is 3507.9 and gives
// 3508.
int ToPixels(double mm)
{
    return static_cast<int>(std::lround(mm * kDpi / 25.4));
}

} // namespace

// The list is never empty, because the PDF printer stands in when the system reports no printers.
// DefaultPrinterName relies on this when it takes the first entry.
std::vector<std::string> PrinterNames()
{
    EnsureGuiApplication();
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    if (names.empty())
        names.emplace_back(kPdfPrinterName);
    return names;
}

std::string DefaultPrinterName()
{
    EnsureGuiApplication();
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name.toStdString();
    return PrinterNames().front();
}

// Matches without regard to case and returns the listed spelling, or an empty string for an
// unknown name. The PDF printer is accepted even when PrinterNames does not list it.
std::string KnownPrinter(const std::string& name)
{
    if (IsPdfPrinter(name))
        return kPdfPrinterName;
    for (const std::string& known : PrinterNames())
        if (strcasecmp(known.c_str(), name.c_str()) == 0)
            return known;
    return {};
}

// Builds a complete set of defaults, then takes over those settings from in that are flagged in
// dmFields and hold a usable value. Anything else in the input is dropped, so callers get a
// consistent structure even from a partial one.
DEVMODEA DescribePrinter(const std::string& name, const DEVMODEA* in)
{
    DEVMODEA dm{};
    CopyName(dm.dmDeviceName, sizeof(dm.dmDeviceName), name);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEA);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE
                  | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE
                  | DM_FORMNAME;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = kDpi;
    dm.dmYResolution = kDpi;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dmCollate = DMCOLLATE_FALSE;
    QPageSize paper = LocaleDefaultPaper();
    if (!IsPdfPrinter(name)) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
        if (!info.isNull() && info.defaultPageSize().isValid())
            paper = info.defaultPageSize();
    }
    SetPaper(dm, paper);
    // The members read below lie before dmFormName, so a shorter structure that reaches that far
    // is enough. With less, or with null, the defaults stand.
    if (!in || in->dmSize < offsetof(DEVMODEA, dmFormName))
        return dm;
    const DWORD fields = in->dmFields;
    if ((fields & DM_ORIENTATION)
        && (in->dmOrientation == DMORIENT_PORTRAIT || in->dmOrientation == DMORIENT_LANDSCAPE))
        dm.dmOrientation = in->dmOrientation;
    if (fields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH)) {
        // PaperOf must see just the paper fields the caller flagged, not the defaults' flags. A
        // flagged A5 code beside a leftover width of 1000 therefore gives A5, and SetPaper
        // rewrites the width as 1480.
        DEVMODEA asked = dm;
        asked.dmFields = fields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH);
        asked.dmPaperSize = in->dmPaperSize;
        asked.dmPaperWidth = in->dmPaperWidth;
        asked.dmPaperLength = in->dmPaperLength;
        SetPaper(dm, PaperOf(asked));
    }
    if ((fields & DM_COPIES) && in->dmCopies > 0)
        dm.dmCopies = in->dmCopies;
    if (fields & DM_COLLATE)
        dm.dmCollate = in->dmCollate == DMCOLLATE_TRUE ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    if ((fields & DM_COLOR) && in->dmColor == DMCOLOR_MONOCHROME)
        dm.dmColor = DMCOLOR_MONOCHROME;
    return dm;
}

// Takes hundredths of a millimetre, unlike the tenths in DEVMODEA. A size within half a millimetre
// of a listed paper on both sides becomes that paper, so 20990 by 29700 is stored as A4 with its
// code.
void SetPaperBySize(DEVMODEA& dm, SIZE paper)
{
    const QSizeF mm(paper.cx / 100.0, paper.cy / 100.0);
    QPageSize size(mm, QPageSize::Millimeter);
    for (const PaperId& p : kPapers) {
        const QSizeF known = QPageSize(p.qt).size(QPageSize::Millimeter);
        if (std::abs(known.width() - mm.width()) < 0.5
            && std::abs(known.height() - mm.height()) < 0.5)
            size = QPageSize(p.qt);
    }
    dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME;
    SetPaper(dm, size);
}

// The caller owns the returned block. It is null when the allocation fails.
HGLOBAL NewDevModeBlock(const DEVMODEA& dm)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEA));
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, &dm, sizeof(DEVMODEA));
        GlobalUnlock(block);
    }
    return block;
}

// Lays out the DEVNAMES header followed by three terminated strings, with offsets counted from the
// start of the block. For a device "Lab" without an output file, the 8-byte header puts the driver
// at 8, the device at 17 and the port at 21, 25 bytes in all. The caller owns the block.
HGLOBAL NewDevNamesBlock(const std::string& device, bool isDefault, const std::string& outputFile)
{
    const std::string driver = "winspool";
    const std::string port = !outputFile.empty()    ? outputFile
                             : IsPdfPrinter(device) ? "FILE:"
                                                    : device;
    const size_t header = sizeof(DEVNAMES);
    // The extra 3 bytes are the strings' terminators.
    const size_t size = header + driver.size() + device.size() + port.size() + 3;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* p = static_cast<BYTE*>(block ? GlobalLock(block) : nullptr);
    if (!p)
        return block;
    auto* names = reinterpret_cast<DEVNAMES*>(p);
    size_t at = header;
    for (auto [text, offset] : {std::pair{&driver, &names->wDriverOffset},
                                {&device, &names->wDeviceOffset},
                                {&port, &names->wOutputOffset}}) {
        *offset = static_cast<WORD>(at);
        std::memcpy(p + at, text->c_str(), text->size() + 1);
        at += text->size() + 1;
    }
    names->wDefault = isDefault ? DN_DEFAULTPRN : 0;
    GlobalUnlock(block);
    return block;
}

// Returns an empty string for a null handle, a failed lock or an offset outside the string area.
std::string DeviceOfDevNames(HGLOBAL hDevNames)
{
    if (!hDevNames)
        return {};
    const SIZE_T size = GlobalSize(hDevNames);
    const auto* p = static_cast<const BYTE*>(GlobalLock(hDevNames));
    if (!p)
        return {};
    std::string device;
    if (size > sizeof(DEVNAMES)) {
        const WORD offset = reinterpret_cast<const DEVNAMES*>(p)->wDeviceOffset;
        // The offset comes from the caller's block, so it must point past the header and inside
        // the block. The strnlen limit keeps an unterminated name from being read beyond the end.
        if (offset >= sizeof(DEVNAMES) && offset < size)
            device = std::string(reinterpret_cast<const char*>(p + offset),
                                 strnlen(reinterpret_cast<const char*>(p + offset), size - offset));
    }
    GlobalUnlock(hDevNames);
    return device;
}

// The block must hold a whole DEVMODEA because all of it is copied. When dmSize turns out too
// small the result is false although out has already been overwritten.
bool ReadDevMode(HGLOBAL hDevMode, DEVMODEA& out)
{
    if (!hDevMode || GlobalSize(hDevMode) < sizeof(DEVMODEA))
        return false;
    const void* p = GlobalLock(hDevMode);
    if (!p)
        return false;
    std::memcpy(&out, p, sizeof(DEVMODEA));
    GlobalUnlock(hDevMode);
    return out.dmSize >= offsetof(DEVMODEA, dmFormName);
}

// Results are in hundredths of a millimetre and follow the orientation: A4 landscape measures
// 29700 by 21000.
PaperMetrics MeasurePaper(const std::string& device, const DEVMODEA& dm)
{
    PaperMetrics m;
    const QPageSize paper = PaperOf(dm);
    QSizeF mm = paper.size(QPageSize::Millimeter);
    if (dm.dmOrientation == DMORIENT_LANDSCAPE)
        mm.transpose();
    m.paper = {static_cast<LONG>(std::lround(mm.width() * 100)),
               static_cast<LONG>(std::lround(mm.height() * 100))};
    // The border is read back from a temporary printer after Configure, so it reflects this paper
    // and orientation. The PDF printer has none and skips this.
    if (!IsPdfPrinter(device)) {
        auto printer = NewPrinter(device);
        Configure(*printer, false, dm);
        const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
        m.minMargins = {static_cast<LONG>(std::lround(margins.left() * 100)),
                        static_cast<LONG>(std::lround(margins.top() * 100)),
                        static_cast<LONG>(std::lround(margins.right() * 100)),
                        static_cast<LONG>(std::lround(margins.bottom() * 100))};
    }
    return m;
}

PrinterDevice::PrinterDevice() = default;

// A document still open here was never finished, so it is aborted and its partial output file
// deleted. The painter has to end before its printer is aborted or destroyed.
PrinterDevice::~PrinterDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    if (m_inDoc && m_printer)
        m_printer->abort();
    if (m_inDoc && !m_outputFile.empty())
        QFile::remove(QString::fromStdString(m_outputFile));
}

// An unknown device fails with ERROR_INVALID_PARAMETER. Margins are hundredths of a millimetre, so
// 1000 asks for 10 mm, and negative ones count as zero.
HDC CreatePrinterDC(const std::string& device, const DEVMODEA* dm, const RECT* margins)
{
    const std::string name = KnownPrinter(device);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const DEVMODEA settings = DescribePrinter(name, dm);
    auto printer = std::make_shared<PrinterDevice>();
    printer->m_pdf = IsPdfPrinter(name);
    printer->m_printer = NewPrinter(name);
    QMarginsF asked;
    if (margins)
        asked = QMarginsF(
            std::max<LONG>(0, margins->left) / 100.0, std::max<LONG>(0, margins->top) / 100.0,
            std::max<LONG>(0, margins->right) / 100.0, std::max<LONG>(0, margins->bottom) / 100.0);
    Configure(*printer->m_printer, printer->m_pdf, settings, asked);
    printer->m_dpi = kDpi;
    const QPageLayout layout = printer->m_printer->pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    // For A4 on the PDF printer with 10 mm margins, the paper is 2480 by 3508 pixels, the offset
    // 118 by 118 and the page image 2244 by 3272.
    printer->m_paper = {ToPixels(paper.width()), ToPixels(paper.height())};
    printer->m_offset = {ToPixels(printable.left()), ToPixels(printable.top())};
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    printer->m_page = QImage(std::max(1, ToPixels(printable.width())),
                             std::max(1, ToPixels(printable.height())), QImage::Format_RGB32);
    // Gives the image the same density as the page, 11811 dots per metre for 300 dpi, so sizes in
    // points come out right when drawn on it.
    printer->m_page.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    printer->m_page.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    printer->m_page.fill(Qt::white);

    // The DC draws into m_page inside the PrinterDevice, so the device is handed to the DC and
    // must live as long as it does.
    HDC hdc = CreateImageDC(&printer->m_page, QPoint(0, 0), nullptr, nullptr);
    if (DC* dc = Handle<DC>(hdc))
        dc->m_printer = std::move(printer);
    return hdc;
}

// Resolution and size indexes describe the printable area, the PHYSICAL ones the whole sheet.
// Returns false and leaves value untouched for an index it does not answer.
bool PrinterDeviceCaps(const PrinterDevice& printer, int index, int& value)
{
    const auto mm = [&](int pixels) {
        return static_cast<int>(std::lround(pixels * 25.4 / printer.m_dpi));
    };
    switch (index) {
    case TECHNOLOGY:
        value = DT_RASPRINTER;
        return true;
    case HORZRES:
    case DESKTOPHORZRES:
        value = printer.m_page.width();
        return true;
    case VERTRES:
    case DESKTOPVERTRES:
        value = printer.m_page.height();
        return true;
    case HORZSIZE:
        value = mm(printer.m_page.width());
        return true;
    case VERTSIZE:
        value = mm(printer.m_page.height());
        return true;
    case LOGPIXELSX:
    case LOGPIXELSY:
        value = printer.m_dpi;
        return true;
    case PHYSICALWIDTH:
        value = printer.m_paper.cx;
        return true;
    case PHYSICALHEIGHT:
        value = printer.m_paper.cy;
        return true;
    case PHYSICALOFFSETX:
        value = printer.m_offset.x;
        return true;
    case PHYSICALOFFSETY:
        value = printer.m_offset.y;
        return true;
    case ASPECTX:
    case ASPECTY:
        value = printer.m_dpi;
        return true;
    case ASPECTXY:
        // The diagonal of a square of m_dpi pixels: 300 gives 424.
        value = static_cast<int>(std::lround(printer.m_dpi * std::sqrt(2.0)));
        return true;
    case VREFRESH:
        value = 0;
        return true;
    default:
        return false;
    }
}

} // namespace platform::internal

using namespace platform::internal;

namespace {

// Null for a bad handle and for a DC without a printer, which is how the job functions reject
// both. The DC keeps ownership.
PrinterDevice* PrinterOf(HDC hdc)
{
    DC* dc = Handle<DC>(hdc);
    return dc ? dc->m_printer.get() : nullptr;
}

// Paints the finished page on the printer; false when the print system refuses it.
bool HandOver(PrinterDevice& p)
{
    // Beginning the painter opens the first page by itself, so newPage is called from the second
    // page on; calling it earlier would leave a blank sheet in front.
    if (!p.m_painter) {
        p.m_painter = std::make_unique<QPainter>();
        if (!p.m_painter->begin(p.m_printer.get()))
            return false;
    } else if (!p.m_printer->newPage()) {
        return false;
    }
    // The painter works in the printable area's device pixels at the printer's resolution.
    const double scale = p.m_printer->resolution() / static_cast<double>(p.m_dpi);
    // The painter lives for the whole document, so the scale is undone after the page; otherwise
    // it would multiply from page to page.
    p.m_painter->save();
    p.m_painter->scale(scale, scale);
    p.m_painter->drawImage(QPoint(0, 0), p.m_page);
    p.m_painter->restore();
    ++p.m_pagesDone;
    return true;
}

// Discards the current document, including its output file, and resets the state so that StartDocA
// can be called again. The painter ends before the printer is aborted, and the file is removed
// before its name is cleared.
void Drop(PrinterDevice& p)
{
    if (p.m_painter && p.m_painter->isActive())
        p.m_painter->end();
    p.m_painter.reset();
    if (p.m_printer)
        p.m_printer->abort();
    if (!p.m_outputFile.empty())
        QFile::remove(QString::fromStdString(p.m_outputFile));
    p.m_outputFile.clear();
    p.m_inDoc = false;
    p.m_inPage = false;
}

} // namespace

int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi)
{
    PrinterDevice* p = PrinterOf(hdc);
    if (!p || p->m_inDoc)
        return SP_ERROR;
    std::string output = lpdi && lpdi->lpszOutput ? lpdi->lpszOutput : "";
    // Qt expects forward slashes, so "out\a.pdf" becomes "out/a.pdf".
    std::replace(output.begin(), output.end(), '\\', '/');
    if (p->m_pdf && output.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER); // the PDF printer needs a file to write
        return SP_ERROR;
    }
    if (!output.empty()) {
        // Find out now, not at the first page, whether the file can be written.
        QFile file(QString::fromStdString(output));
        // Opening for writing creates the file or empties an existing one, so earlier contents are
        // gone from here on.
        if (!file.open(QIODevice::WriteOnly)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return SP_ERROR;
        }
        file.close();
        p->m_printer->setOutputFormat(QPrinter::PdfFormat);
        p->m_printer->setOutputFileName(QString::fromStdString(output));
    }
    if (lpdi && lpdi->lpszDocName)
        p->m_printer->setDocName(QString::fromUtf8(lpdi->lpszDocName));
    // Recorded after the last failure return, so a refused StartDocA leaves no document open and
    // no file name that Drop would delete.
    p->m_outputFile = output;
    p->m_inDoc = true;
    p->m_pagesDone = 0;
    return g_nextJob++;
}

int WINAPI StartPage(HDC hdc)
{
    PrinterDevice* p = PrinterOf(hdc);
    if (!p || !p->m_inDoc || p->m_inPage)
        return SP_ERROR;
    // The same image serves the whole job, so the previous page's drawing has to be cleared.
    p->m_page.fill(Qt::white);
    p->m_inPage = true;
    return 1;
}

int WINAPI EndPage(HDC hdc)
{
    PrinterDevice* p = PrinterOf(hdc);
    if (!p || !p->m_inPage)
        return SP_ERROR;
    // Cleared before the callback runs, so a nested EndPage is refused and a nested EndDoc does
    // not try to end this page again.
    p->m_inPage = false;
    // The abort procedure is asked before the page reaches the printer. A zero answer discards the
    // whole document, not just this page.
    if (p->m_abortProc && !p->m_abortProc(hdc, 0)) {
        Drop(*p);
        return SP_APPABORT;
    }
    if (!HandOver(*p)) {
        Drop(*p);
        return SP_ERROR;
    }
    return 1;
}

int WINAPI EndDoc(HDC hdc)
{
    PrinterDevice* p = PrinterOf(hdc);
    if (!p || !p->m_inDoc)
        return SP_ERROR;
    // Ends a page left open. If that fails, EndPage has already dropped the document, so nothing
    // remains to close.
    if (p->m_inPage && EndPage(hdc) <= 0)
        return SP_ERROR;
    bool ok = true;
    // The painter is created with the first finished page, so a document without pages has none
    // and still succeeds.
    if (p->m_painter)
        ok = p->m_painter->end();
    // Resetting the painter makes the next document start with begin instead of newPage. Clearing
    // the file name marks the output as finished.
    p->m_painter.reset();
    p->m_inDoc = false;
    p->m_outputFile.clear();
    return ok ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc)
{
    PrinterDevice* p = PrinterOf(hdc);
    if (!p || !p->m_inDoc)
        return SP_ERROR;
    Drop(*p);
    return 1;
}

// Can be called before StartDocA, and the procedure stays set for later documents on the same DC.
// Null turns the check in EndPage off.
int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc)
{
    PrinterDevice* p = PrinterOf(hdc);
    if (!p)
        return SP_ERROR;
    p->m_abortProc = proc;
    return 1;
}
