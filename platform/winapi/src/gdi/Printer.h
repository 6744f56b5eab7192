#pragma once

#include <windows.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace platform::internal {

/// The printer that stands in when the machine has none: its jobs write PDF files.
inline constexpr const char* kPdfPrinterName = "Print to PDF file";

/// The names the print dialog offers: the print system's printers, else the PDF printer.
std::vector<std::string> PrinterNames();
std::string DefaultPrinterName();
/// The printer's name as the print system spells it, or empty for an unknown one (case is
/// ignored; the PDF printer is always known).
std::string KnownPrinter(const std::string& name);

/// The printer's own settings, then those of `in` that it names in dmFields.
DEVMODEA DescribePrinter(const std::string& name, const DEVMODEA* in);

/// Sets dm's paper to a portrait size in hundredths of a millimetre: a known paper by its
/// number, any other as DMPAPER_USER.
void SetPaperBySize(DEVMODEA& dm, SIZE paper);

/// A moveable block holding a copy of dm, and a DEVNAMES block for the printer. A job sent to
/// a file the print dialog already named has that file's path as its port.
HGLOBAL NewDevModeBlock(const DEVMODEA& dm);
HGLOBAL NewDevNamesBlock(const std::string& device, bool isDefault,
                         const std::string& outputFile = {});
/// The device name of a DEVNAMES block, or empty when the block is missing or damaged.
std::string DeviceOfDevNames(HGLOBAL hDevNames);
/// A copy of the DEVMODE in a block; false when the block is missing or too small.
bool ReadDevMode(HGLOBAL hDevMode, DEVMODEA& out);

/// Paper and printable area in hundredths of a millimetre, oriented as dm says.
struct PaperMetrics
{
    SIZE paper{0, 0};
    RECT minMargins{0, 0, 0, 0};
};
PaperMetrics MeasurePaper(const std::string& device, const DEVMODEA& dm);

/// What a printer DC holds beside its GDI state: the page it draws on and the job.
struct PrinterDevice
{
    PrinterDevice();
    ~PrinterDevice(); // an unfinished job is aborted

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter; // on m_printer, from the first page handed over
    QImage m_page;                       // the printable area at the printer's resolution
    SIZE m_paper{0, 0};                  // device pixels
    POINT m_offset{0, 0};                // printable area on the paper, device pixels
    int m_dpi = 300;
    bool m_pdf = false;
    bool m_inDoc = false;
    bool m_inPage = false;
    int m_pagesDone = 0;
    std::string m_outputFile; // the file the job writes, when it writes one
    ABORTPROC m_abortProc = nullptr;
};

/// A printer DC for a device the print system knows, set up by dm (may be null); NULL for an
/// unknown device. margins (hundredths of a millimetre, may be null) are those the print dialog
/// chose: the printable area keeps clear of them, and of the printer's own border.
HDC CreatePrinterDC(const std::string& device, const DEVMODEA* dm, const RECT* margins = nullptr);
/// GetDeviceCaps for a printer DC's sizes and resolutions; false for an index it leaves alone.
bool PrinterDeviceCaps(const PrinterDevice& printer, int index, int& value);

} // namespace platform::internal
