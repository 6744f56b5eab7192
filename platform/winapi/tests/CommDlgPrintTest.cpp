/*
 * Exercises PrintDlg, PageSetupDlg and printer device contexts of a Win32 API layered on Qt, down
 * to the PDF that comes out. CommDlgPrintTest mostly installs a hook that answers in the dialog's
 * place and records what the dialog would have started from. SetupFormTest builds on it without a
 * hook, so the real form appears and a timer callback reads it, changes it and presses OK.
 * PrinterDcTest runs print jobs into a temporary folder and parses the finished file. The hook and
 * g_visit refer to objects of the running test, so both are cleared before those objects go away.
 */
#include <commdlg.h>
#include <dlgs.h>
#include <stdlib.h>
#include <windows.h>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/PrintFile.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Both the answers given to the dialogs and the CreateDC calls select the printer by this exact
// text, and the tests compare it with the device name that comes back.
constexpr const char* kPdfPrinter = "Print to PDF file";

// DEVNAMES stores its strings behind the header and keeps only their offsets, so the member
// pointer chooses which one to read: driver, device or output port. The text is copied before the
// unlock because the pointer holds only while the block is locked.
std::string DevNamesText(HGLOBAL block, WORD DEVNAMES::*offset)
{
    const auto* p = static_cast<const char*>(GlobalLock(block));
    // The ->* operator binds tighter than +, so the offset is fetched first and then added to p.
    // With the char pointer it counts in bytes from the start of the block.
    std::string text = p + reinterpret_cast<const DEVNAMES*>(p)->*offset;
    GlobalUnlock(block);
    return text;
}

// Returns a copy, so callers can go on reading fields after the block is unlocked or replaced by a
// later dialog call.
DEVMODEA DevModeOf(HGLOBAL block)
{
    DEVMODEA dm{};
    EXPECT_GE(GlobalSize(block), sizeof(DEVMODEA));
    std::memcpy(&dm, GlobalLock(block), sizeof(DEVMODEA));
    GlobalUnlock(block);
    return dm;
}

// The block passes to the caller. The tests put it in m_pd.hDevMode, from where TearDown frees it,
// so nothing else may free it without clearing that field.
HGLOBAL DevModeBlock(const DEVMODEA& dm)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(dm));
    std::memcpy(GlobalLock(block), &dm, sizeof(dm));
    GlobalUnlock(block);
    return block;
}

// dmFields names the members that count. Only paper size and orientation are marked, so everything
// else is left to the printer's defaults.
DEVMODEA A4(short orientation = DMORIENT_PORTRAIT)
{
    DEVMODEA dm{};
    dm.dmSize = sizeof(dm);
    dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmOrientation = orientation;
    return dm;
}

class CommDlgPrintTest : public ::testing::Test
{
protected:
    // The page limits 1 to 9 are what the refused answers are measured against: a range of 8 to 12
    // fails only because nMaxPage is 9. The size fields must be right, since a wrong lStructSize
    // is an error of its own.
    void SetUp() override
    {
        m_pd.lStructSize = sizeof(m_pd);
        m_pd.nMinPage = 1;
        m_pd.nMaxPage = 9;
        m_psd.lStructSize = sizeof(m_psd);
    }
    // The hook goes first because its lambda holds this. After that, whatever handles are still in
    // the two structures are released, so a test that frees one itself must set the field to null
    // or it would be freed twice.
    void TearDown() override
    {
        platform::SetCommonDialogHook({});
        for (HGLOBAL block : {m_pd.hDevMode, m_pd.hDevNames, m_psd.hDevMode, m_psd.hDevNames})
            if (block)
                GlobalFree(block);
        if (m_pd.hDC)
            DeleteDC(m_pd.hDC);
    }

    // Answers with change applied to what the dialog would start from.
    template <class Change> void Answer(Change change)
    {
        // The starting answer is copied before change runs, so m_start shows what the dialog
        // proposed and not what the test made of it. The value change returns stands for OK (true)
        // or Cancel (false).
        platform::SetCommonDialogHook([this, change](const platform::CommonDialogRequest& request,
                                                     platform::CommonDialogAnswer& answer) {
            m_request = request;
            m_start = answer;
            ++m_asked;
            return change(answer);
        });
    }

    PRINTDLGA m_pd = {};
    PAGESETUPDLGA m_psd = {};
    // These keep the latest hook call only, while m_asked counts on through the whole test. A zero
    // there shows that a call finished without consulting the dialog.
    platform::CommonDialogRequest m_request;
    platform::CommonDialogAnswer m_start;
    int m_asked = 0;
};

TEST_F(CommDlgPrintTest, ReturnDefaultDescribesThePrinterWithoutAsking)
{
    // The hook would cancel if it were asked, so a successful PrintDlg and a zero count both show
    // that PD_RETURNDEFAULT bypasses the dialog.
    Answer([](platform::CommonDialogAnswer&) { return false; });
    m_pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_EQ(m_asked, 0);
    ASSERT_NE(m_pd.hDevNames, nullptr);
    ASSERT_NE(m_pd.hDevMode, nullptr);
    EXPECT_TRUE(GlobalFlags(m_pd.hDevMode) != GMEM_INVALID_HANDLE);
    const std::string device = DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
    EXPECT_FALSE(device.empty());
    EXPECT_EQ(DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset), "winspool");
    auto* names = static_cast<DEVNAMES*>(GlobalLock(m_pd.hDevNames));
    EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
    GlobalUnlock(m_pd.hDevNames);
    const DEVMODEA dm = DevModeOf(m_pd.hDevMode);
    // dmDeviceName has room for 32 characters including the terminator, so a longer printer name
    // is cut to 31 there while DEVNAMES keeps it whole.
    EXPECT_EQ(reinterpret_cast<const char*>(dm.dmDeviceName), device.substr(0, 31));
    EXPECT_EQ(dm.dmSize, sizeof(DEVMODEA));
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_TRUE(dm.dmFields & DM_PAPERSIZE);
    EXPECT_GT(dm.dmPaperWidth, 0);

    // Blocks already there are the caller's mistake with this flag.
    EXPECT_FALSE(PrintDlg(&m_pd));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
}

// One answer of 3 collated copies is reported in two ways. Without PD_USEDEVMODECOPIESANDCOLLATE
// nCopies is 3 and dmCopies stays 1; with it nCopies is 1 and dmCopies is 3. A caller that
// multiplied both would thus still print 3 copies.
TEST_F(CommDlgPrintTest, AnswerComesBackInFlagsPagesCopiesAndDevMode)
{
    const struct
    {
        DWORD flags;
        WORD nCopies;
        short dmCopies;
        short dmCollate;
    } cases[] = {{0, 3, 1, DMCOLLATE_FALSE}, {PD_USEDEVMODECOPIESANDCOLLATE, 1, 3, DMCOLLATE_TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Answer([](platform::CommonDialogAnswer& answer) {
            answer.printer = kPdfPrinter;
            answer.printRange = PD_PAGENUMS;
            answer.fromPage = 2;
            answer.toPage = 3;
            answer.copies = 3;
            answer.collate = true;
            answer.landscape = true;
            return true;
        });
        // Flags is both input and output, so it is set afresh on each pass; otherwise PD_PAGENUMS
        // and PD_PRINTTOFILE could be left over from the pass before. The two blocks are kept and
        // go back in as the next starting point.
        m_pd.Flags = c.flags | PD_RETURNDC;
        ASSERT_TRUE(PrintDlg(&m_pd));
        EXPECT_EQ(m_request.kind, platform::CommonDialog::Print);
        EXPECT_EQ(m_request.minPage, 1);
        EXPECT_EQ(m_request.maxPage, 9);
        // The printer a dialog starts from has to be one of those it offers.
        EXPECT_NE(std::find(m_request.printers.begin(), m_request.printers.end(), m_start.printer),
                  m_request.printers.end());
        EXPECT_TRUE(m_pd.Flags & PD_PAGENUMS);
        EXPECT_TRUE(m_pd.Flags & PD_PRINTTOFILE); // the PDF printer writes files
        EXPECT_EQ(m_pd.nFromPage, 2);
        EXPECT_EQ(m_pd.nToPage, 3);
        EXPECT_EQ(m_pd.nCopies, c.nCopies);
        const DEVMODEA dm = DevModeOf(m_pd.hDevMode);
        EXPECT_EQ(dm.dmCopies, c.dmCopies);
        EXPECT_EQ(dm.dmCollate, c.dmCollate);
        EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), kPdfPrinter);
        EXPECT_EQ(DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset), kPdfPrinter);
        ASSERT_NE(m_pd.hDC, nullptr);
        EXPECT_EQ(GetDeviceCaps(m_pd.hDC, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_GT(GetDeviceCaps(m_pd.hDC, HORZRES), GetDeviceCaps(m_pd.hDC, VERTRES));
        // Deleting and clearing the DC here keeps the next pass from overwriting a live handle,
        // and TearDown from deleting this one again.
        DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
}

TEST_F(CommDlgPrintTest, AFileTheDialogNamedBecomesThePortAsAFullPath)
{
    const std::string cwd = std::filesystem::current_path().string();
    // An empty name gives the port "FILE:", an absolute path is kept as it is, and a relative one
    // is joined to the working directory, so the port stays valid if that directory changes later.
    const struct
    {
        const char* named;
        std::string port;
    } cases[] = {{"", "FILE:"},
                 {"/tmp/printed.pdf", "/tmp/printed.pdf"},
                 {"printed.pdf", cwd + "/printed.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        Answer([&c](platform::CommonDialogAnswer& answer) {
            answer.printer = kPdfPrinter;
            answer.outputFile = c.named;
            return true;
        });
        m_pd.Flags = 0;
        ASSERT_TRUE(PrintDlg(&m_pd));
        EXPECT_TRUE(m_pd.Flags & PD_PRINTTOFILE);
        EXPECT_EQ(DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset), c.port);
        EXPECT_EQ(DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset), kPdfPrinter);
    }
    // The defaults never name a file.
    GlobalFree(m_pd.hDevMode);
    GlobalFree(m_pd.hDevNames);
    // The last pass left blocks whose port is a file. They must be gone and the fields null here,
    // because PD_RETURNDEFAULT fails when blocks are passed in, and TearDown would free the old
    // handles again.
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    m_pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&m_pd));
    // A port without any slash cannot be a path, whatever the default printer's port is called.
    EXPECT_EQ(DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset).find('/'), std::string::npos);
}

// The proposal reaches the dialog through its scope and not through PRINTDLGA.
// "/home/someone/maps/Plan 2.pdf" arrives split at the last slash into folder and file name; with
// PD_PRINTSETUP both stay empty even though a proposal is alive.
TEST_F(CommDlgPrintTest, ThePrintDialogProposesTheCallersFileButPrintSetupDoesNot)
{
    Answer([](platform::CommonDialogAnswer&) { return true; });
    const struct
    {
        DWORD flags;
        const char* proposed;
        const char* folder;
        const char* name;
    } cases[] = {{0, nullptr, "", ""},
                 {0, "/home/someone/maps/Plan 2.pdf", "/home/someone/maps", "Plan 2.pdf"},
                 {PD_PRINTSETUP, "/home/someone/maps/Plan 2.pdf", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed ? c.proposed : "none");
        // Held by pointer so that a pass can go without a proposal, and so that each one ends with
        // its pass before the next is made.
        std::unique_ptr<platform::PrintFileProposal> proposal;
        if (c.proposed)
            proposal = std::make_unique<platform::PrintFileProposal>(c.proposed);
        m_pd.Flags = c.flags;
        ASSERT_TRUE(PrintDlg(&m_pd));
        EXPECT_EQ(m_request.folder, c.folder);
        EXPECT_EQ(m_request.fileName, c.name);
    }
    // A proposal ends with its scope, and an inner one gives way to the outer again.
    EXPECT_EQ(platform::PrintFileProposal::Current(), "");
    {
        const platform::PrintFileProposal outer("/a/outer.pdf");
        {
            const platform::PrintFileProposal inner("/a/inner.pdf");
            EXPECT_EQ(platform::PrintFileProposal::Current(), "/a/inner.pdf");
        }
        EXPECT_EQ(platform::PrintFileProposal::Current(), "/a/outer.pdf");
    }
    EXPECT_EQ(platform::PrintFileProposal::Current(), "");
}

// Runs the real dialog once. The hook is used first only to choose the PDF printer, and the blocks
// from that call carry the choice into the second PrintDlg.
TEST_F(CommDlgPrintTest, TheShownPrintDialogOffersTheProposedFileAndWritesThere)
{
    // The PDF printer chosen once, so the shown dialog starts from it.
    Answer([](platform::CommonDialogAnswer& answer) {
        answer.printer = kPdfPrinter;
        return true;
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    // With no hook installed the next PrintDlg shows its dialog and blocks in it, so from there on
    // the timer has to do the user's part.
    platform::SetCommonDialogHook({});
    const std::string proposed = ::testing::TempDir() + "Weekly plan.pdf";
    bool bShown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The dialog lives inside a frame of the layer's, so it is no modal window of Qt's.
        QDialog* pDialog = nullptr;
        for (QWidget* pWidget : QApplication::allWidgets())
            if (auto* pShown = qobject_cast<QDialog*>(pWidget); pShown && pShown->isVisible())
                pDialog = pShown;
        // Returning with the timer still running means another look 50 ms later, until the dialog
        // is visible.
        if (!pDialog)
            return;
        // Stopped before the dialog is accepted, so no later tick can visit it a second time.
        timer.stop();
        // Looks through the line edits for one that holds the full proposed path, so the test does
        // not depend on which field of the dialog it is.
        for (const QLineEdit* pEdit : pDialog->findChildren<QLineEdit*>())
            bShown = bShown || pEdit->text().toStdString() == proposed;
        // Queued, so this handler returns before the dialog begins to close.
        QMetaObject::invokeMethod(pDialog, "accept", Qt::QueuedConnection);
    });
    timer.start(50);
    // Has to stay alive until PrintDlg returns, since the proposal ends with its scope.
    const platform::PrintFileProposal proposal(proposed);
    m_pd.Flags = 0;
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_TRUE(bShown);
    EXPECT_EQ(DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset), proposed);
}

// Whatever the caller passes in must be where the dialog begins: orientation and paper from the
// DEVMODE, copies and pages from PRINTDLGA itself. The hook changes nothing, so m_start shows
// those values as the layer read them.
TEST_F(CommDlgPrintTest, SettingsOfTheLastRunAreWhereTheNextStarts)
{
    m_pd.hDevMode = DevModeBlock(A4(DMORIENT_LANDSCAPE));
    m_pd.nCopies = 2;
    m_pd.Flags = PD_PAGENUMS | PD_NOSELECTION;
    m_pd.nFromPage = 4;
    m_pd.nToPage = 5;
    Answer([](platform::CommonDialogAnswer&) { return true; });
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_TRUE(m_start.landscape);
    // Paper is given in hundredths of a millimetre and upright: A4 is 21000 by 29700 even though
    // landscape is true. Orientation is carried apart from the size and must not be applied twice.
    EXPECT_EQ(m_start.paper.cx, 21000);
    EXPECT_EQ(m_start.paper.cy, 29700);
    EXPECT_EQ(m_start.copies, 2);
    EXPECT_EQ(m_start.printRange, static_cast<DWORD>(PD_PAGENUMS));
    EXPECT_EQ(m_start.fromPage, 4);
    EXPECT_EQ(m_start.toPage, 5);
    EXPECT_EQ(m_request.flags & PD_NOSELECTION, static_cast<DWORD>(PD_NOSELECTION));
    EXPECT_EQ(DevModeOf(m_pd.hDevMode).dmPaperSize, DMPAPER_A4);
}

// A cancel and an answer that cannot be used look the same to the caller: PrintDlg returns FALSE,
// the extended error is 0, the DEVMODE handle is the one passed in and no DC is made.
TEST_F(CommDlgPrintTest, CancelAndRefusedAnswersLeaveTheCallersBlocks)
{
    m_pd.hDevMode = DevModeBlock(A4());
    const HGLOBAL before = m_pd.hDevMode;
    const struct
    {
        const char* name;
        // A plain function pointer is enough because these lambdas capture nothing, which lets
        // them sit together in one table.
        bool (*answer)(platform::CommonDialogAnswer&);
    } cases[] = {
        {"cancel", [](platform::CommonDialogAnswer&) { return false; }},
        {"pages outside the limits",
         [](platform::CommonDialogAnswer& a) {
             a.printRange = PD_PAGENUMS;
             a.fromPage = 8;
             a.toPage = 12;
             return true;
         }},
        {"pages backwards",
         [](platform::CommonDialogAnswer& a) {
             a.printRange = PD_PAGENUMS;
             a.fromPage = 3;
             a.toPage = 2;
             return true;
         }},
        {"unknown printer",
         [](platform::CommonDialogAnswer& a) {
             a.printer = "No such printer";
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.answer);
        EXPECT_FALSE(PrintDlg(&m_pd));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(m_pd.hDevMode, before);
        EXPECT_EQ(m_pd.hDC, nullptr);
    }
    // A wrong structure size, unlike a refused answer, is a programming error and does set an
    // extended error.
    m_pd.lStructSize = 12;
    EXPECT_FALSE(PrintDlg(&m_pd));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

// The answer is in hundredths of a millimetre whatever the caller's unit. For inches 21000 / 2540
// * 1000 is 8267.7, rounded to 8268; 29700 gives 11693 and a margin of 2000 gives 787. Landscape
// swaps the reported width and height, while dmPaperSize stays A4.
TEST_F(CommDlgPrintTest, PageSetupSpeaksTheCallersUnit)
{
    const struct
    {
        DWORD unit;
        bool landscape;
        POINT paper;
        LONG margin;
    } cases[] = {
        {PSD_INHUNDREDTHSOFMILLIMETERS, false, {21000, 29700}, 2000},
        {PSD_INHUNDREDTHSOFMILLIMETERS, true, {29700, 21000}, 2000},
        {PSD_INTHOUSANDTHSOFINCHES, false, {8268, 11693}, 787},
    };
    for (const auto& c : cases) {
        // Adding the bool gives the two millimetre cases different numbers in a failure message.
        SCOPED_TRACE(c.unit + c.landscape);
        const bool landscape = c.landscape;
        Answer([landscape](platform::CommonDialogAnswer& answer) {
            answer.printer = kPdfPrinter;
            answer.paper = {21000, 29700};
            answer.landscape = landscape;
            answer.margins = {2000, 2000, 2000, 2000};
            return true;
        });
        m_psd.Flags = c.unit;
        ASSERT_TRUE(PageSetupDlg(&m_psd));
        EXPECT_EQ(m_request.kind, platform::CommonDialog::PageSetup);
        EXPECT_EQ(m_psd.ptPaperSize.x, c.paper.x);
        EXPECT_EQ(m_psd.ptPaperSize.y, c.paper.y);
        EXPECT_EQ(m_psd.rtMargin.left, c.margin);
        EXPECT_EQ(m_psd.rtMargin.bottom, c.margin);
        EXPECT_EQ(m_psd.rtMinMargin.left, 0); // the PDF printer prints to the edge
        const DEVMODEA dm = DevModeOf(m_psd.hDevMode);
        EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
        EXPECT_EQ(dm.dmOrientation, c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    }
}

// The caller's thousandths of an inch reach the dialog as hundredths of a millimetre: 1000 becomes
// 2540 and 500 becomes 1270. On the way back the left margin of 0 is raised to the caller's
// minimum of 250, while the untouched top returns as 500.
TEST_F(CommDlgPrintTest, PageSetupStartsFromTheCallersMarginsAndKeepsTheMinimum)
{
    m_psd.Flags = PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS | PSD_MINMARGINS;
    m_psd.rtMargin = {1000, 500, 1000, 500};
    m_psd.rtMinMargin = {250, 250, 250, 250};
    Answer([](platform::CommonDialogAnswer& answer) {
        answer.printer = kPdfPrinter;
        answer.margins.left = 0; // below the minimum
        return true;
    });
    ASSERT_TRUE(PageSetupDlg(&m_psd));
    EXPECT_EQ(m_start.margins.left, 2540);
    EXPECT_EQ(m_start.margins.top, 1270);
    EXPECT_EQ(m_psd.rtMargin.left, 250);
    EXPECT_EQ(m_psd.rtMargin.top, 500);
    // The caller's own minimum is kept with PSD_MINMARGINS set; it is not replaced by the 0 this
    // printer reports when the flag is absent.
    EXPECT_EQ(m_psd.rtMinMargin.left, 250);
}

// The caller names no unit here, so the call must set a unit flag itself; without one ptPaperSize
// and the margins could not be read.
TEST_F(CommDlgPrintTest, PageSetupReturnDefaultNamesItsUnit)
{
    m_psd.Flags = PSD_RETURNDEFAULT;
    Answer([](platform::CommonDialogAnswer&) { return false; });
    ASSERT_TRUE(PageSetupDlg(&m_psd));
    EXPECT_EQ(m_asked, 0);
    EXPECT_TRUE(m_psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS));
    EXPECT_GT(m_psd.ptPaperSize.x, 0);
    EXPECT_LT(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y);
    EXPECT_NE(m_psd.hDevNames, nullptr);
}

// What a person finds in the layer's set-up form, and what they change there before OK.
struct FormVisit
{
    std::string title;
    bool caption = false;
    POINT centre{0, 0};
    std::string margins[4]; // left, top, right, bottom as shown
    std::vector<std::string> printers;
    bool hasMargins = false;
    std::string typedLeft; // typed into the left margin when not empty
    // Set before OK is pressed, so that a form which stays open is not visited again.
    bool done = false;
};

// A timer callback takes no user data, so the fixture hands over its FormVisit through this
// pointer. It is valid only between SetUp and TearDown of SetupFormTest.
FormVisit* g_visit = nullptr;

// Text beyond 127 characters is cut, and the buffer starts out empty.
std::string ItemText(HWND hDlg, int id)
{
    char text[128] = "";
    GetDlgItemTextA(hDlg, id, text, sizeof(text));
    return text;
}

// Called from the message loop of the modal form, while the test itself is still waiting inside
// PageSetupDlg or PrintDlg. It records what the form shows before touching anything, then makes
// its changes and presses OK.
void CALLBACK VisitForm(HWND, UINT, UINT_PTR timer, DWORD)
{
    FormVisit& visit = *g_visit;
    const HWND hDlg = GetActiveWindow();
    // The printer list cmb1 marks the form. As long as another window is active the timer keeps
    // running and looks again on the next tick.
    if (visit.done || !hDlg || !GetDlgItem(hDlg, cmb1))
        return;
    KillTimer(nullptr, timer);
    visit.done = true;
    char title[64] = "";
    GetWindowTextA(hDlg, title, sizeof(title));
    visit.title = title;
    // WS_CAPTION is made of two style bits, WS_BORDER and WS_DLGFRAME, so both must be compared; a
    // plain non-zero test would accept a window with only a border.
    visit.caption = (GetWindowLongA(hDlg, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    RECT r{};
    GetWindowRect(hDlg, &r);
    visit.centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The left margin field stands for the whole group: where it is absent, the loop below reads
    // no margins and their strings stay empty.
    visit.hasMargins = GetDlgItem(hDlg, edt4) != nullptr;
    // A picture of the form for a person to look at.
    platform::SaveWindowImage(
        hDlg,
        (::testing::TempDir() + "setup-form-" + std::to_string(visit.hasMargins) + ".png").c_str());
    const int ids[4] = {edt4, edt5, edt6, edt7};
    for (int i = 0; i < 4 && visit.hasMargins; ++i)
        visit.margins[i] = ItemText(hDlg, ids[i]);
    const HWND printers = GetDlgItem(hDlg, cmb1);
    const auto count = SendMessageA(printers, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char name[256] = "";
        SendMessageA(printers, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(name));
        visit.printers.emplace_back(name);
    }
    // Comes after the margins were read, so visit.margins keeps what the form showed and not what
    // was typed.
    if (!visit.typedLeft.empty())
        SetDlgItemTextA(hDlg, edt4, visit.typedLeft.c_str());
    // Selects the second of the two orientation buttons, landscape, which is why the tests that
    // press OK here expect DMORIENT_LANDSCAPE from an otherwise unchanged form.
    CheckRadioButton(hDlg, rad1, rad2, rad2);
    // Must come last: SendMessage returns only after the form has handled OK, and a message box
    // the form opens while doing so runs inside this call.
    SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
}

// Shows the real form over an owner window; visit says what was found and done there.
class SetupFormTest : public CommDlgPrintTest
{
protected:
    void SetUp() override
    {
        CommDlgPrintTest::SetUp();
        // The place and size are fixed so that the form's centring can be checked: 100 + 600 / 2
        // is 400 across and 50 + 500 / 2 is 300 down.
        m_owner = CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50,
                                  600, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // Set before the timer starts, because VisitForm follows this pointer on every tick.
        g_visit = &m_visit;
        SetTimer(nullptr, 0, 20, VisitForm);
    }
    void TearDown() override
    {
        g_visit = nullptr;
        DestroyWindow(m_owner);
        CommDlgPrintTest::TearDown();
    }

    HWND m_owner = nullptr;
    FormVisit m_visit;
};

// Margins appear in millimetres without trailing zeros, so 2000 shows as "20" and 1250 as "12.5".
// The typed "15,5" checks that a decimal comma is understood: 15.5 mm comes back as 1550.
TEST_F(SetupFormTest, PageSetupShowsTheCallersMarginsInItsUnitAndOffersThePdfPrinter)
{
    m_psd.hwndOwner = m_owner;
    m_psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    m_psd.rtMargin = {2000, 2500, 1000, 1250};
    m_visit.typedLeft = "15,5";
    ASSERT_TRUE(PageSetupDlg(&m_psd));
    ASSERT_TRUE(m_visit.done);
    EXPECT_EQ(m_visit.title, "Page Setup");
    EXPECT_TRUE(m_visit.caption);
    EXPECT_NEAR(m_visit.centre.x, 100 + 300, 1);
    EXPECT_NEAR(m_visit.centre.y, 50 + 250, 1);
    ASSERT_TRUE(m_visit.hasMargins);
    EXPECT_EQ(m_visit.margins[0], "20");
    EXPECT_EQ(m_visit.margins[1], "25");
    EXPECT_EQ(m_visit.margins[2], "10");
    EXPECT_EQ(m_visit.margins[3], "12.5");
    EXPECT_NE(std::find(m_visit.printers.begin(), m_visit.printers.end(), kPdfPrinter),
              m_visit.printers.end());
    EXPECT_EQ(m_psd.rtMargin.left, 1550);
    // Turning the page to landscape does not move the margins round; top is still the 2500 passed
    // in.
    EXPECT_EQ(m_psd.rtMargin.top, 2500);
    EXPECT_EQ(DevModeOf(m_psd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
}

// The fields show whole inches, 750 thousandths as "0.75". Nothing is typed, so the values must
// also return exactly, with no rounding loss from conversion between units.
TEST_F(SetupFormTest, PageSetupInInchesShowsInches)
{
    m_psd.hwndOwner = m_owner;
    m_psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    m_psd.rtMargin = {1000, 750, 500, 1000};
    ASSERT_TRUE(PageSetupDlg(&m_psd));
    EXPECT_EQ(m_visit.margins[0], "1");
    EXPECT_EQ(m_visit.margins[1], "0.75");
    EXPECT_EQ(m_visit.margins[2], "0.5");
    EXPECT_EQ(m_psd.rtMargin.left, 1000);
    EXPECT_EQ(m_psd.rtMargin.top, 750);
}

TEST_F(SetupFormTest, MarginsThatLeaveNoPaperKeepTheForm)
{
    m_psd.hwndOwner = m_owner;
    m_psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    m_psd.rtMargin = {2000, 2000, 2000, 2000};
    // Read as 500 mm, too wide a left margin for the paper, so the form must refuse OK.
    m_visit.typedLeft = "500";
    // The form then tells why in a message box and stays; the box and the form are closed.
    SetTimer(nullptr, 0, 150, [](HWND, UINT, UINT_PTR timer, DWORD) {
        // The box is recognised by its owner, which must hold the printer list. While the form
        // itself is active its owner is the plain window from SetUp, which has no such control, so
        // the callback waits.
        const HWND box = GetActiveWindow();
        const HWND form = box ? GetWindow(box, GW_OWNER) : nullptr;
        if (!form || !GetDlgItem(form, cmb1))
            return;
        KillTimer(nullptr, timer);
        // Both messages are posted, not sent, so this callback returns first. The box is closed
        // before the form is cancelled, and the cancel is what makes PageSetupDlg return FALSE.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(PageSetupDlg(&m_psd));
    EXPECT_TRUE(m_visit.done);
    EXPECT_EQ(m_psd.rtMargin.left, 2000);
}

// Print setup goes through the same VisitForm, which finds the printer list but no margin fields,
// and the orientation chosen there still reaches the DEVMODE.
TEST_F(SetupFormTest, PrintSetupOffersThePrintersButNoMargins)
{
    m_pd.hwndOwner = m_owner;
    m_pd.Flags = PD_PRINTSETUP;
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_EQ(m_visit.title, "Print Setup");
    EXPECT_TRUE(m_visit.caption);
    EXPECT_FALSE(m_visit.hasMargins);
    EXPECT_NE(std::find(m_visit.printers.begin(), m_visit.printers.end(), kPdfPrinter),
              m_visit.printers.end());
    EXPECT_EQ(DevModeOf(m_pd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
}

class PrinterDcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "printer-XXXXXX";
        // mkdtemp writes the generated name over the X characters in place, so it needs the
        // string's own writable buffer. m_dir is set only once the folder exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // The DC goes before the folder, so that a job left open by a failed test is ended before
        // its files are removed.
        if (m_dc)
            DeleteDC(m_dc);
        std::filesystem::remove_all(m_dir);
    }

    // Counts the page objects in the PDF's raw text. The [^s] keeps out "/Type /Pages", the node
    // of the page tree, which would otherwise add one.
    static int CountPages(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)), {});
        const std::regex page("/Type\\s*/Page[^s]");
        return static_cast<int>(
            std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), {}));
    }

    // Where the first page's image lies on the paper, in points from the top-left corner:
    // left, top, right, bottom. The page is one image placed by the page's transform.
    static std::vector<double> ContentBox(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string pdf((std::istreambuf_iterator<char>(in)), {});
        std::smatch media;
        if (!std::regex_search(pdf, media, std::regex("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")))
            return {};
        // PDF measures y from the bottom edge, so the paper's height is needed to turn positions
        // into distances from the top.
        const double height = std::stod(media[2]);
        const std::regex streams("stream\r?\n");
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), streams);
             it != std::sregex_iterator(); ++it) {
            const size_t begin = static_cast<size_t>(it->position() + it->length());
            const size_t end = pdf.find("endstream", begin);
            if (end == std::string::npos)
                break;
            std::string text = Inflate(pdf.substr(begin, end - begin));
            std::smatch page;
            std::smatch image;
            const std::regex pageMatrix("([0-9.]+) 0 0 -([0-9.]+) ([0-9.-]+) ([0-9.-]+) cm");
            const std::regex imageMatrix("([0-9.]+) 0 0 -([0-9.]+) 0 [0-9.]+ cm /Im");
            // Fonts, pictures and other streams lack one or both matrices and are passed over; the
            // first stream that has both is taken as the first page.
            if (!std::regex_search(text, page, pageMatrix)
                || !std::regex_search(text, image, imageMatrix))
                continue;
            const double sx = std::stod(page[1]);
            const double sy = std::stod(page[2]);
            const double left = std::stod(page[3]);
            const double top = height - std::stod(page[4]);
            // The image's size is in page units and is scaled by the page matrix. For example, a
            // scale of 0.24 and an image 2480 units wide starting at left 0 end at 595.2 points,
            // the width of A4.
            return {left, top, left + sx * std::stod(image[1]), top + sy * std::stod(image[2])};
        }
        return {};
    }

    // A deflated stream's text; other streams as they are.
    static std::string Inflate(const std::string& data)
    {
        // qUncompress wants the zlib data after a big-endian size hint.
        QByteArray packed("\x00\x10\x00\x00", 4);
        packed.append(data.data(), static_cast<qsizetype>(data.size()));
        const QByteArray text = qUncompress(packed);
        // An empty result is taken to mean the data was not deflated, and it is then handed back
        // unchanged for the search.
        return text.isEmpty() ? data : text.toStdString();
    }

    std::string m_dir;
    HDC m_dc = nullptr;
};

// At 300 dpi A4 is 210 / 25.4 * 300 = 2480 pixels wide and 3508 high. The physical width equals
// HORZRES and the offset is 0, so with no margins chosen the whole sheet can be drawn on.
TEST_F(PrinterDcTest, TwoPagesBecomeATwoPagePdf)
{
    const DEVMODEA dm = A4();
    m_dc = CreateDC("winspool", kPdfPrinter, nullptr, &dm);
    ASSERT_NE(m_dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(m_dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(m_dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(m_dc, HORZRES), 2480);
    EXPECT_EQ(GetDeviceCaps(m_dc, VERTRES), 3508);
    EXPECT_EQ(GetDeviceCaps(m_dc, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(m_dc, VERTSIZE), 297);
    EXPECT_EQ(GetDeviceCaps(m_dc, PHYSICALWIDTH), 2480);
    EXPECT_EQ(GetDeviceCaps(m_dc, PHYSICALOFFSETX), 0);

    const std::string path = m_dir + "/map.pdf";
    DOCINFOA doc = {sizeof(doc), "Map", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(m_dc, &doc), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(m_dc), 0);
        Rectangle(m_dc, 100, 100, 1200, 800);
        TextOutA(m_dc, 150, 150, "Plan", 4);
        ASSERT_GT(EndPage(m_dc), 0);
    }
    ASSERT_GT(EndDoc(m_dc), 0);
    // Counted only after EndDoc, when the file is complete.
    EXPECT_EQ(CountPages(path), 2);
}

TEST_F(PrinterDcTest, ThePageKeepsClearOfTheMarginsThePrintDialogChose)
{
    // Margins in hundredths of a millimetre; the printable area's offset in device pixels
    // (300 dpi); the box the page's content fills, in points.
    const struct
    {
        RECT margins;
        int offsetX, offsetY;
        double left, top, right, bottom;
    } cases[] = {
        {{0, 0, 0, 0}, 0, 0, 0, 0, 595, 842},
        {{2000, 1500, 1000, 2500}, 236, 177, 56.7, 42.5, 566.7, 771.1},
        // Margins that leave no paper are not taken.
        {{15000, 0, 15000, 0}, 0, 0, 0, 0, 595, 842},
    };
    // In the second case 2000 / 2540 * 300 gives an offset of 236 pixels, and 2000 / 2540 * 72 a
    // left edge at 56.7 points; the right edge is 595 less 28.3 for the margin of 1000. In the
    // third, 15000 + 15000 exceeds the paper's 21000, so the results are those of no margins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margins.left);
        platform::SetCommonDialogHook(
            [&c](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
                answer.printer = kPdfPrinter;
                answer.paper = {21000, 29700};
                answer.margins = c.margins;
                return true;
            });
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof(pd);
        pd.Flags = PD_RETURNDC;
        ASSERT_TRUE(PrintDlg(&pd));
        // The lambda refers to this pass's case, and this fixture's TearDown does not clear the
        // hook, so it is removed as soon as the dialog has answered.
        platform::SetCommonDialogHook({});
        GlobalFree(pd.hDevMode);
        GlobalFree(pd.hDevNames);
        // Handing the DC to the fixture lets TearDown delete it if a later assertion ends the test
        // early. The blocks belong to the local structure and are freed here.
        m_dc = pd.hDC;
        ASSERT_NE(m_dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(m_dc, PHYSICALOFFSETX), c.offsetX);
        EXPECT_EQ(GetDeviceCaps(m_dc, PHYSICALOFFSETY), c.offsetY);

        const std::string path = m_dir + "/margins.pdf";
        DOCINFOA doc = {sizeof(doc), "Map", path.c_str(), nullptr, 0};
        ASSERT_GT(StartDoc(m_dc, &doc), 0);
        ASSERT_GT(StartPage(m_dc), 0);
        ASSERT_GT(EndPage(m_dc), 0);
        ASSERT_GT(EndDoc(m_dc), 0);
        DeleteDC(m_dc);
        m_dc = nullptr;
        const std::vector<double> box = ContentBox(path);
        // ContentBox returns an empty vector when it finds no page image, so the size is checked
        // before indexing.
        ASSERT_EQ(box.size(), 4u);
        EXPECT_NEAR(box[0], c.left, 1.0);
        EXPECT_NEAR(box[1], c.top, 1.0);
        EXPECT_NEAR(box[2], c.right, 1.0);
        EXPECT_NEAR(box[3], c.bottom, 1.0);
    }
}

// The driver name may be null; the printer name alone is enough. Width and height in pixels are
// swapped against the upright A4 page.
TEST_F(PrinterDcTest, LandscapeTurnsThePage)
{
    const DEVMODEA dm = A4(DMORIENT_LANDSCAPE);
    m_dc = CreateDC(nullptr, kPdfPrinter, nullptr, &dm);
    ASSERT_NE(m_dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(m_dc, HORZRES), 3508);
    EXPECT_EQ(GetDeviceCaps(m_dc, VERTRES), 2480);
}

// A job needs StartDoc before StartPage or EndDoc, an output file that can be created, and a
// printer DC. Each of these is broken in turn, and the call must return SP_ERROR and not start a
// job.
TEST_F(PrinterDcTest, JobCallsOutOfOrderOrWithoutAFileFail)
{
    EXPECT_EQ(CreateDC("winspool", "No such printer", nullptr, nullptr), nullptr);
    m_dc = CreateDC("winspool", kPdfPrinter, nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    EXPECT_EQ(StartPage(m_dc), SP_ERROR);
    EXPECT_EQ(EndDoc(m_dc), SP_ERROR);
    DOCINFOA noFile = {sizeof(noFile), "Map", nullptr, nullptr, 0};
    EXPECT_EQ(StartDoc(m_dc, &noFile), SP_ERROR);
    // The parent folders do not exist, and StartDoc must report that at once instead of leaving it
    // to EndDoc.
    const std::string missing = m_dir + "/no/such/folder/map.pdf";
    DOCINFOA badFile = {sizeof(badFile), "Map", missing.c_str(), nullptr, 0};
    EXPECT_EQ(StartDoc(m_dc, &badFile), SP_ERROR);

    // A memory DC is valid for drawing but is no printer, so it is refused even with a path that
    // could be written.
    HDC screen = CreateCompatibleDC(nullptr);
    const std::string path = m_dir + "/x.pdf";
    DOCINFOA doc = {sizeof(doc), "Map", path.c_str(), nullptr, 0};
    EXPECT_EQ(StartDoc(screen, &doc), SP_ERROR);
    DeleteDC(screen);
}

// Aborts after a finished page, when there is already output to discard. The job is over
// afterwards, so EndDoc has nothing to end and fails.
TEST_F(PrinterDcTest, AbortDocLeavesNoFile)
{
    m_dc = CreateDC("winspool", kPdfPrinter, nullptr, nullptr);
    ASSERT_NE(m_dc, nullptr);
    const std::string path = m_dir + "/aborted.pdf";
    DOCINFOA doc = {sizeof(doc), "Map", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(m_dc, &doc), 0);
    ASSERT_GT(StartPage(m_dc), 0);
    ASSERT_GT(EndPage(m_dc), 0);
    EXPECT_GT(AbortDoc(m_dc), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(EndDoc(m_dc), SP_ERROR);
}

} // namespace
