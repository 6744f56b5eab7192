// The print preview: the spread of pages, the image fitted, moved and resized on it, the spread
// and copy counters, the printed range, and a picture of the dialog.

#include "MapViewFixture.h"
#include "app/NodaraPrint.h"
#include "app/PrintPreviewDlg.h"
#include "res/PrintRes.h"
#include "res/ShellRes.h"

#include <commctrl.h>

#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace mapviewtest {
namespace {

// An unset variable and an empty one both lead to the system's temporary folder. The value is
// copied into the returned string, so callers can append a file name to it.
std::string PreviewOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

// The constructor prepares a map, a view and a known page, a test calls Open(), and the helpers
// then drive the dialog with the messages a user's mouse and spin arrows would cause. Results are
// read from the dialog, from its pixels or from Layout(), which refers to the print helper's own
// layout, so what the dialog writes there is seen at once.
class PrintPreviewTest : public MapViewTest
{
protected:
    // The order matters: the print helper is reached through the view, so the map and the view
    // come first, and the page size is set before the preview image is rendered.
    PrintPreviewTest()
    {
        ::InitCommonControls(); // as the program does at start, for the spin controls
        BuildMap(4);
        OpenView();
        CNodaraPrint& print = Print();
        print.SetObjects(Root(), Root());
        // A landscape page of 4 by 3 inches.
        CNodaraPrint::PageLayout& layout = print.GetPageLayout();
        layout.fResolution = 1.0f;
        layout.fPageWidth = 400;
        layout.fPageHeight = 300;
        print.RenderPreviewImage(Root());
    }
    // The window goes while its C++ object and the view behind it still exist: members are
    // destroyed after this body, and the base fixture after them. A test that never opened the
    // dialog skips this step.
    ~PrintPreviewTest() override
    {
        if (m_pDialog && m_pDialog->GetSafeHwnd())
            m_pDialog->DestroyWindow();
        Pump();
    }

    CNodaraPrint& Print() { return m_pView->GetPrintHelper(); }
    CNodaraPrint::PageLayout& Layout() { return Print().GetPageLayout(); }
    // Creates the dialog modeless, so control returns to the test with the window on screen. The
    // reference stays good until the fixture is destroyed or Open() is called again, since
    // m_pDialog owns the object.
    CPrintPreviewDlg& Open()
    {
        m_pDialog = std::make_unique<CPrintPreviewDlg>(&Print(), m_pView);
        EXPECT_TRUE(m_pDialog->Create(IDD_PRINT_PREVIEW, &m_parent));
        m_pDialog->ShowWindow(SW_SHOW);
        Pump();
        return *m_pDialog;
    }
    /// A click on the spin's arrow: up adds one.
    void Spin(int nID, bool bUp)
    {
        NMUPDOWN change{};
        change.hdr.hwndFrom = m_pDialog->GetDlgItem(nID)->GetSafeHwnd();
        change.hdr.idFrom = static_cast<UINT_PTR>(nID);
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = bUp ? -1 : 1; // the default range runs downwards
        // Sent rather than posted: the handler has run by the time Spin returns, so callers can
        // read the layout and the counters without pumping messages.
        m_pDialog->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nID),
                               reinterpret_cast<LPARAM>(&change));
    }
    // Blank or non-numeric text reads as 0, which cannot be mistaken for the counts of 1 and more
    // that the tests expect.
    int Shown(int nID) { return static_cast<int>(m_pDialog->GetDlgItemInt(nID, nullptr, FALSE)); }
    // The point is in client coordinates and is packed into two 16-bit halves, so a negative
    // coordinate, as when dragging past the left side, has to be read back as signed. The press
    // alone carries the button flag; the moves of a drag do not.
    void Mouse(UINT message, CPoint point)
    {
        m_pDialog->SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                               MAKELPARAM(point.x, point.y));
    }
    // The first move shows the dialog where the pointer is before the button goes down. The stop
    // half-way makes the drag more than one jump, so an error that adds up from move to move would
    // show in the end position.
    void Drag(CPoint from, CPoint to)
    {
        Mouse(WM_MOUSEMOVE, from);
        Mouse(WM_LBUTTONDOWN, from);
        Mouse(WM_MOUSEMOVE, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Mouse(WM_MOUSEMOVE, to);
        Mouse(WM_LBUTTONUP, to);
        Pump();
    }
    // Reads what was last painted, not what the dialog would paint now, so a test must let the
    // dialog repaint before it trusts a colour.
    COLORREF Pixel(int x, int y)
    {
        return platform::GetBackBufferPixel(m_pDialog->GetSafeHwnd(), x, y);
    }

    CAppSandbox m_sandbox; // the dialog's template is found through the application
    // Declared after m_sandbox and therefore destroyed before it, so the dialog never outlives the
    // application object.
    std::unique_ptr<CPrintPreviewDlg> m_pDialog;
};

TEST_F(PrintPreviewTest, OpeningFitsTheImageToTheSpreadWhateverTheLastPreviewLeft)
{
    // Leftovers that would put the image far off the page. The layout belongs to the print helper
    // and not to the dialog, so these values are still there when the dialog opens.
    Layout().fZoom = 7.5f;
    Layout().nOffsetX = 900;
    Layout().nOffsetY = -300;
    CPrintPreviewDlg& dialog = Open();
    const Gdiplus::RectF page = dialog.GetCell(0, 0);
    const CRect image = dialog.GetImageRect();
    // The image fills the page in one direction and is centred in both.
    EXPECT_TRUE(std::abs(image.Width() - page.Width) <= 2
                || std::abs(image.Height() - page.Height) <= 2)
        << image.Width() << "x" << image.Height() << " on " << page.Width << "x" << page.Height;
    // The two extra pixels allow for rounding: the cell is in floating point, the image rectangle
    // in whole pixels.
    EXPECT_LE(image.Width(), page.Width + 2);
    EXPECT_LE(image.Height(), page.Height + 2);
    EXPECT_NEAR(image.CenterPoint().x, page.X + page.Width / 2, 2);
    EXPECT_NEAR(image.CenterPoint().y, page.Y + page.Height / 2, 2);
    const Gdiplus::SizeF natural = Print().GetPreviewSize();
    // Zoom is in page units per map unit, while the cell is in pixels, hence the division by the
    // scale. With a cell 600 pixels wide for the 400-unit page the scale is 1.5; an image 800 wide
    // that is limited by its width gives 600 / 800 / 1.5 = 0.5, the same as 400 / 800.
    EXPECT_NEAR(Layout().fZoom,
                std::min(page.Width / natural.Width, page.Height / natural.Height)
                    / dialog.GetScale(),
                0.01);
    EXPECT_EQ(Shown(IDC_PREVIEW_COLUMNS), 1);
    EXPECT_EQ(Shown(IDC_PREVIEW_ROWS), 1);
}

TEST_F(PrintPreviewTest, PagesKeepThePrintersShapeWithAGapBetweenThem)
{
    CPrintPreviewDlg& dialog = Open();
    const CRect area = dialog.GetPreviewArea();
    struct Case
    {
        int nColumns, nRows;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 2}, Case{2, 5}, Case{15, 15}}) {
        // Steps from wherever the previous case ended: from 3 by 2 to 2 by 5 takes one click down
        // and three up. A case beyond the counters' limit of 15 would never be reached, and the
        // loop would not end.
        while (Layout().nColumns != c.nColumns)
            Spin(IDC_PREVIEW_COLUMNS_SPIN, Layout().nColumns < c.nColumns);
        while (Layout().nRows != c.nRows)
            Spin(IDC_PREVIEW_ROWS_SPIN, Layout().nRows < c.nRows);
        const Gdiplus::RectF first = dialog.GetCell(0, 0);
        // GetCell takes the row first and the column second, the reverse of the order in Case.
        const Gdiplus::RectF last = dialog.GetCell(c.nRows - 1, c.nColumns - 1);
        EXPECT_NEAR(first.Width / first.Height, 400.0 / 300.0, 0.01) << c.nColumns;
        // The scale is pixels per page unit, so the 400 units of page width must fill the cell
        // exactly. The tolerance is tight because mouse distances are converted with this same
        // number.
        EXPECT_NEAR(dialog.GetScale(), first.Width / 400.0, 1e-4) << c.nColumns;
        // The gap is a fixed number of pixels and does not shrink with the pages, so it is
        // compared without the scale.
        if (c.nColumns > 1)
            EXPECT_NEAR(dialog.GetCell(0, 1).X - first.GetRight(), CPrintPreviewDlg::kGap, 0.01);
        if (c.nRows > 1)
            EXPECT_NEAR(dialog.GetCell(1, 0).Y - first.GetBottom(), CPrintPreviewDlg::kGap, 0.01);
        // The spread lies in the area, centred.
        EXPECT_GE(first.X, area.left) << c.nColumns;
        EXPECT_GE(first.Y, area.top) << c.nColumns;
        EXPECT_LE(last.GetRight(), area.right) << c.nColumns;
        EXPECT_LE(last.GetBottom(), area.bottom) << c.nColumns;
        // Centred means equal margins on opposite sides; one pixel is allowed for an odd
        // remainder.
        EXPECT_NEAR(first.X - area.left, area.right - last.GetRight(), 1) << c.nColumns;
        EXPECT_NEAR(first.Y - area.top, area.bottom - last.GetBottom(), 1) << c.nColumns;
    }
}

TEST_F(PrintPreviewTest, TheCountersStayInTheirRanges)
{
    Open();
    // Twenty clicks from 1 would reach 21, so the last ones must have no effect. The 225 pages
    // below are 15 times 15.
    for (int i = 0; i < 20; ++i) {
        Spin(IDC_PREVIEW_COLUMNS_SPIN, true);
        Spin(IDC_PREVIEW_ROWS_SPIN, true);
    }
    EXPECT_EQ(Layout().nColumns, 15);
    EXPECT_EQ(Layout().nRows, 15);
    EXPECT_EQ(Shown(IDC_PREVIEW_COLUMNS), 15);
    EXPECT_EQ(Print().GetPageCount(), 225);
    for (int i = 0; i < 20; ++i)
        Spin(IDC_PREVIEW_COLUMNS_SPIN, false);
    EXPECT_EQ(Layout().nColumns, 1);
    EXPECT_EQ(Shown(IDC_PREVIEW_COLUMNS), 1);
    // Only the columns were clicked down, so the rows must still be at their maximum: the two
    // counters are independent.
    EXPECT_EQ(Layout().nRows, 15);

    // Each copy count goes to the printer, which takes its time: start near the ends.
    Spin(IDC_PREVIEW_COPIES_SPIN, false);
    EXPECT_EQ(Shown(IDC_PREVIEW_COPIES), 1);
    // The first click takes the count from 99 to 100, and the two that follow must leave it there.
    m_pDialog->SetDlgItemInt(IDC_PREVIEW_COPIES, 99, FALSE);
    for (int i = 0; i < 3; ++i)
        Spin(IDC_PREVIEW_COPIES_SPIN, true);
    EXPECT_EQ(Shown(IDC_PREVIEW_COPIES), 100);
}

TEST_F(PrintPreviewTest, DraggingTheImageMovesItOnTheSpread)
{
    CPrintPreviewDlg& dialog = Open();
    const CRect before = dialog.GetImageRect();
    const int nOffsetX = Layout().nOffsetX;
    const int nOffsetY = Layout().nOffsetY;
    const float fZoom = Layout().fZoom;
    Mouse(WM_MOUSEMOVE, before.CenterPoint());
    EXPECT_TRUE(dialog.IsHoverInside());
    Drag(before.CenterPoint(), before.CenterPoint() + CPoint(-30, 24));
    // Compared exactly: a move must leave the zoom untouched, not work it out again and land close
    // to it.
    EXPECT_EQ(Layout().fZoom, fZoom);
    // Offsets are stored in page units while the mouse moves in pixels. At a scale of 1.5, 30
    // pixels to the left are 20 units and 24 pixels down are 16. The tolerance of one covers
    // rounding to whole units.
    EXPECT_NEAR(Layout().nOffsetX, nOffsetX - 30 / dialog.GetScale(), 1);
    EXPECT_NEAR(Layout().nOffsetY, nOffsetY + 24 / dialog.GetScale(), 1);
    const CRect after = dialog.GetImageRect();
    EXPECT_NEAR(after.left, before.left - 30, 1);
    EXPECT_NEAR(after.top, before.top + 24, 1);
    EXPECT_EQ(after.Width(), before.Width());

    // "Actual Size" puts the image at one page unit per map unit in the top-left corner.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_ACTUAL_SIZE, BN_CLICKED), 0);
    EXPECT_EQ(Layout().fZoom, 1.0f);
    EXPECT_EQ(Layout().nOffsetX, 0);
    // Offsets count from the corner of the first cell, so zero puts the image exactly there. The
    // cell's corner is fractional and has to be rounded before it is compared with whole pixels.
    EXPECT_EQ(dialog.GetImageRect().TopLeft(),
              CPoint(static_cast<int>(std::lround(dialog.GetCell(0, 0).X)),
                     static_cast<int>(std::lround(dialog.GetCell(0, 0).Y))));
}

TEST_F(PrintPreviewTest, DraggingAnEdgeResizesTheImageInProportionDownToTwentyPixels)
{
    CPrintPreviewDlg& dialog = Open();
    const CRect before = dialog.GetImageRect();
    const float fZoom = Layout().fZoom;
    // The right side of a CRect lies just outside it, so the last column of the image is one less.
    const CPoint edge(before.right - 1, before.CenterPoint().y);
    Mouse(WM_MOUSEMOVE, edge);
    // Stops the test here if the pointer missed the border, because a drag that did not start on
    // the edge would tell nothing about resizing.
    ASSERT_TRUE(dialog.IsHoverBorder());
    EXPECT_EQ(dialog.GetBorderEdge(), CPrintPreviewDlg::EdgeRight);
    // Half as wide: half the zoom, the top-left corner stays.
    Drag(edge, CPoint(before.left + before.Width() / 2, edge.y));
    // The pointer and the image sit on whole pixels, so the zoom can miss the exact half slightly;
    // three per cent of the starting zoom covers that.
    EXPECT_NEAR(Layout().fZoom, fZoom / 2, fZoom * 0.03);
    const CRect half = dialog.GetImageRect();
    EXPECT_NEAR(half.left, before.left, 1);
    EXPECT_NEAR(half.top, before.top, 1);
    EXPECT_NEAR(half.Height(), before.Height() / 2, 2);

    // Past the left edge: the smaller side stops at 20 pixels.
    const CPoint edge2(half.right - 1, half.CenterPoint().y);
    Mouse(WM_MOUSEMOVE, edge2);
    ASSERT_EQ(dialog.GetBorderEdge(), CPrintPreviewDlg::EdgeRight);
    // Taken literally, this would give a width below zero. The limit has to win and still leave an
    // image in proportion: one twice as wide as high ends at about 40 by 20.
    Drag(edge2, CPoint(half.left - 100, edge2.y));
    const CRect smallest = dialog.GetImageRect();
    EXPECT_NEAR(std::min(smallest.Width(), smallest.Height()), CPrintPreviewDlg::kMinImageSide, 1);
    // The tolerance is wide because a single pixel weighs much at this size: 41 by 20 instead of
    // 40 by 20 already changes the ratio from 2 to 2.05.
    EXPECT_NEAR(static_cast<double>(smallest.Width()) / smallest.Height(),
                static_cast<double>(before.Width()) / before.Height(), 0.1);

    // The left edge keeps the right one in place.
    dialog.FitToPage();
    const CRect fitted = dialog.GetImageRect();
    const CPoint left(fitted.left + 1, fitted.CenterPoint().y);
    Mouse(WM_MOUSEMOVE, left);
    ASSERT_EQ(dialog.GetBorderEdge(), CPrintPreviewDlg::EdgeLeft);
    // Pulling the left edge a quarter of the width inwards leaves three quarters: 400 pixels
    // become 300. Here the offset has to change together with the zoom, since the layout places
    // the image by its top-left corner.
    Drag(left, CPoint(fitted.left + fitted.Width() / 4, left.y));
    EXPECT_NEAR(dialog.GetImageRect().right, fitted.right, 2);
    EXPECT_NEAR(dialog.GetImageRect().Width(), fitted.Width() * 3 / 4, 2);
}

TEST_F(PrintPreviewTest, APictureOfTheDialogShowsThePagesAndTheMapCutAcrossThem)
{
    CPrintPreviewDlg& dialog = Open();
    Spin(IDC_PREVIEW_COLUMNS_SPIN, true);
    // Fitting again with two columns in place spreads the image over both pages, which the ink
    // counts below rely on.
    dialog.FitToPage();
    // Setting a check box from code sends no notification to the dialog, so the click has to
    // follow as a message of its own, or the print helper would not learn of the change.
    dialog.CheckDlgButton(IDC_PREVIEW_SHOW_DOCINFO, BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_SHOW_DOCINFO, BN_CLICKED), 0);
    EXPECT_TRUE(Print().GetShowDocumentInfo());
    dialog.RedrawWindow();
    Pump();
    const std::string path = PreviewOutputFolder() + "/print-preview.png";
    EXPECT_TRUE(platform::SaveWindowImage(dialog.GetSafeHwnd(), path.c_str())) << path;

    const CRect area = dialog.GetPreviewArea();
    const Gdiplus::RectF left = dialog.GetCell(0, 0);
    const Gdiplus::RectF right = dialog.GetCell(0, 1);
    // Grey round the pages, a white page with its shadow, a light frame.
    EXPECT_EQ(Pixel(area.left + 3, area.top + 3), RGB(0x80, 0x80, 0x80));
    // A few pixels in from the corner: past the frame, yet still in the blank margin of the page.
    const int y = static_cast<int>(left.Y + 4);
    EXPECT_EQ(Pixel(static_cast<int>(left.X + 3), y), RGB(255, 255, 255));
    EXPECT_EQ(
        Pixel(static_cast<int>(left.GetRight()) + 1, static_cast<int>(left.Y + left.Height / 2)),
        RGB(0, 0, 0));
    // The map is inked on both pages, and the gap between them stays grey.
    auto inked = [this](const Gdiplus::RectF& cell) {
        int n = 0;
        // Samples every second pixel in both directions and stays two pixels off the sides, so the
        // frame and the shadow do not count as map.
        for (int py = static_cast<int>(cell.Y) + 2; py < static_cast<int>(cell.GetBottom()) - 2;
             py += 2)
            for (int px = static_cast<int>(cell.X) + 2; px < static_cast<int>(cell.GetRight()) - 2;
                 px += 2) {
                const COLORREF c = Pixel(px, py);
                // One channel below 200 is enough, so coloured lines count as well as dark ones:
                // pure red (255, 0, 0) is ink, while white and very light tints are not.
                n += (GetRValue(c) < 200 || GetGValue(c) < 200 || GetBValue(c) < 200) ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(inked(left), 20);
    EXPECT_GT(inked(right), 20);
    const int nGapX = static_cast<int>((left.GetRight() + right.X) / 2);
    EXPECT_EQ(Pixel(nGapX, static_cast<int>(left.Y + left.Height / 2)), RGB(0x80, 0x80, 0x80));

    // Hovering over the image outlines it in red.
    const CRect image = dialog.GetImageRect();
    Mouse(WM_MOUSEMOVE, image.CenterPoint());
    // Paints just what has been marked as needing it. Nothing here invalidates the dialog by hand,
    // so the red outline appears only if the hover itself asked for a repaint.
    dialog.UpdateWindow();
    Pump();
    EXPECT_EQ(Pixel(image.left, image.top + image.Height() / 3), RGB(255, 0, 0));
    const std::string hover = PreviewOutputFolder() + "/print-preview-hover.png";
    EXPECT_TRUE(platform::SaveWindowImage(dialog.GetSafeHwnd(), hover.c_str())) << hover;
}

TEST_F(PrintPreviewTest, TheDocumentInformationShowsOnTheLastPageOnly)
{
    // The footer text has to be in the document before the information image is built from it, and
    // both are done before the dialog opens.
    m_pDocument->SetPrintFooterFormatString("Footer text of the plan, long enough to see");
    Print().BuildDocumentInfoImage(Root());
    CPrintPreviewDlg& dialog = Open();
    Spin(IDC_PREVIEW_COLUMNS_SPIN, true);
    // At actual size the map stays clear of the pages' bottoms.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_ACTUAL_SIZE, BN_CLICKED), 0);
    auto inkedBottom = [this](const Gdiplus::RectF& cell) {
        int n = 0;
        // Looks at seven rows just above the page's lower side: for a cell ending at 300 these are
        // 292 to 298. The last row is left out, as are two columns on either side, because here
        // anything not pure white counts.
        for (int y = static_cast<int>(cell.GetBottom()) - 8;
             y < static_cast<int>(cell.GetBottom()) - 1; ++y)
            for (int x = static_cast<int>(cell.X) + 2; x < static_cast<int>(cell.GetRight()) - 2;
                 ++x)
                n += Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        return n;
    };
    dialog.RedrawWindow();
    Pump();
    // The same strip is blank before the box is ticked, so the ink found there afterwards can only
    // come from the document information.
    EXPECT_EQ(inkedBottom(dialog.GetCell(0, 1)), 0);
    dialog.CheckDlgButton(IDC_PREVIEW_SHOW_DOCINFO, BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_SHOW_DOCINFO, BN_CLICKED), 0);
    dialog.RedrawWindow();
    Pump();
    const std::string path = PreviewOutputFolder() + "/print-preview-footer.png";
    EXPECT_TRUE(platform::SaveWindowImage(dialog.GetSafeHwnd(), path.c_str())) << path;
    EXPECT_EQ(inkedBottom(dialog.GetCell(0, 0)), 0);
    EXPECT_GT(inkedBottom(dialog.GetCell(0, 1)), 10);
}

// Types the footer into "Document Info" as it opens and closes it with OK or Cancel.
class PrintPreviewTestFooterAnswer
{
public:
    // Only the pointer to the footer is kept, so the text must outlive this object. The hook
    // procedure finds the object through s_pCurrent, which is therefore set before the hook goes
    // in; one instance at a time can be active.
    PrintPreviewTestFooterAnswer(const char* pszFooter, bool bOk)
        : m_pszFooter(pszFooter)
        , m_bOk(bOk)
    {
        s_pCurrent = this;
        // This kind of hook runs after the window procedure has handled a message. At
        // WM_INITDIALOG the dialog has thus already filled its field, so the old footer can be
        // read and the new one is not overwritten. It is limited to the current thread.
        m_hook =
            ::SetWindowsHookEx(WH_CALLWNDPROCRET, &OnInitialised, nullptr, ::GetCurrentThreadId());
    }
    ~PrintPreviewTestFooterAnswer()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_pCurrent = nullptr;
    }
    std::string m_shown; // the footer the dialog opened with

private:
    static LRESULT CALLBACK OnInitialised(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* pCall = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        PrintPreviewTestFooterAnswer* pThis = s_pCurrent;
        // Any dialog initialised on this thread gets the closing answer, but text is exchanged
        // only where the footer field exists. The answer is posted, not sent, so the dialog
        // finishes opening and takes it from its own message loop.
        if (code == HC_ACTION && pThis && pCall && pCall->message == WM_INITDIALOG) {
            if (HWND hEdit = ::GetDlgItem(pCall->hwnd, IDC_DOCINFO_FOOTER)) {
                // Holds 255 characters and the terminator. This limits only what m_shown reports,
                // not the text typed into the field.
                char text[256] = {};
                ::GetWindowTextA(hEdit, text, sizeof(text));
                pThis->m_shown = text;
                ::SetWindowTextA(hEdit, pThis->m_pszFooter);
            }
            ::PostMessage(pCall->hwnd, WM_COMMAND, pThis->m_bOk ? IDOK : IDCANCEL, 0);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // A hook procedure is a plain callback with no parameter for an object, hence the static
    // pointer.
    static inline PrintPreviewTestFooterAnswer* s_pCurrent = nullptr;
    const char* m_pszFooter;
    bool m_bOk;
    HHOOK m_hook = nullptr;
};

TEST_F(PrintPreviewTest, EditChangesTheMapsFooterUnlessCancelled)
{
    m_pDocument->SetPrintFooterFormatString("Old");
    Print().BuildDocumentInfoImage(Root());
    CPrintPreviewDlg& dialog = Open();
    ASSERT_TRUE(dialog.GetDlgItem(IDC_PREVIEW_EDIT_DOCINFO)->IsWindowEnabled());
    // Cleared after the set-up has changed the document, so that the checks below report only what
    // the edit did.
    m_pDocument->SetModifiedFlag(FALSE);
    {
        PrintPreviewTestFooterAnswer answer("Changed, and never stored", false);
        // Returns only when the footer dialog has been closed, so the result can be checked right
        // away. The enclosing braces take the hook out again before the next answer installs its
        // own.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_EDIT_DOCINFO, BN_CLICKED), 0);
        EXPECT_EQ(answer.m_shown, "Old");
    }
    EXPECT_EQ(std::string(m_pDocument->GetPrintFooterFormatString()), "Old");
    EXPECT_FALSE(m_pDocument->IsModified());
    // Long enough to reveal any cut at 255 characters between the field and the document. Declared
    // outside the block because the answer keeps only a pointer to it.
    const std::string longer(400, 'x');
    {
        PrintPreviewTestFooterAnswer answer(longer.c_str(), true);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_EDIT_DOCINFO, BN_CLICKED), 0);
    }
    EXPECT_EQ(std::string(m_pDocument->GetPrintFooterFormatString()), longer);
    EXPECT_TRUE(m_pDocument->IsModified()); // saved with the map
}

TEST_F(PrintPreviewTest, SwitchingToLandscapeTurnsThePagesAndFitsTheImageAgain)
{
    m_pDocument->SetPrintFooterFormatString("Footer");
    Print().BuildDocumentInfoImage(Root());
    CPrintPreviewDlg& dialog = Open();
    auto choose = [&dialog](int nID) {
        // Moves the mark between the two radio buttons but notifies nobody, so the click is sent
        // separately.
        dialog.CheckRadioButton(IDC_PREVIEW_PORTRAIT, IDC_PREVIEW_LANDSCAPE, nID);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
    };
    // The page starts out as landscape, so the first round checks that choosing the present
    // orientation does not turn it; the next two turn it and turn it back. Ending on landscape is
    // what the check of the printer settings after the loop expects.
    for (const bool bPortrait : {false, true, false}) {
        choose(bPortrait ? IDC_PREVIEW_PORTRAIT : IDC_PREVIEW_LANDSCAPE);
        const CNodaraPrint::PageLayout& layout = Layout();
        EXPECT_EQ(layout.nPortrait, bPortrait ? 1 : 0);
        EXPECT_EQ(layout.fPageWidth < layout.fPageHeight, bPortrait);
        EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PREVIEW_LANDSCAPE) == BST_CHECKED, !bPortrait);
        // The strip is as wide as the turned page, and the image fits the turned page.
        EXPECT_GE(Print().GetDocumentInfoSize().Width, layout.fPageWidth);
        const Gdiplus::RectF page = dialog.GetCell(0, 0);
        EXPECT_NEAR(page.Width / page.Height, layout.fPageWidth / layout.fPageHeight, 0.01);
        const CRect image = dialog.GetImageRect();
        EXPECT_LE(image.Width(), page.Width + 2);
        EXPECT_TRUE(std::abs(image.Width() - page.Width) <= 2
                    || std::abs(image.Height() - page.Height) <= 2);
    }
    // The choice stays with the printer settings the print starts from.
    auto* pMode = static_cast<DEVMODEA*>(::GlobalLock(m_sandbox.App().m_hDevMode));
    // Without printer settings there is no handle to lock and the pointer is null, so the test has
    // to stop before reading through it.
    ASSERT_NE(pMode, nullptr);
    EXPECT_EQ(pMode->dmOrientation, DMORIENT_LANDSCAPE);
    ::GlobalUnlock(m_sandbox.App().m_hDevMode);
}

TEST_F(PrintPreviewTest, ThePrintedRangeIsChosenInThePreviewAndPrintEndsItWithOk)
{
    CBaseNode* pBranch = Child(Main(), 0);
    CNodaraPrint& print = Print();
    {
        // The whole map instead of the branch shown, then "Print".
        CAnswerDialog answer({IDC_PREVIEW_ENTIRE}, true);
        EXPECT_TRUE(print.DoPrintPreview(Root(), pBranch));
        EXPECT_EQ(answer.m_nShown, 1);
    }
    EXPECT_EQ(print.GetCurrentObject(), Root());
    EXPECT_TRUE(print.IsPrinting());
    // Kept for the comparison below, because the next preview renders another image. Ending the
    // print then lets that preview start from an idle helper.
    const Gdiplus::SizeF whole = print.GetPreviewSize();
    print.OnEndPrinting();
    {
        CAnswerDialog answer({}, false);
        EXPECT_FALSE(print.DoPrintPreview(Root(), pBranch));
    }
    // Cancelled: the branch shown stays the printed object.
    EXPECT_EQ(print.GetCurrentObject(), pBranch);
    // Areas are compared rather than widths, since a branch is smaller than the map as a whole but
    // need not be narrower by much.
    EXPECT_LT(print.GetPreviewSize().Width * print.GetPreviewSize().Height,
              whole.Width * whole.Height);
    // Nothing filtered: only the entire map is offered, so clicking the other does nothing.
    {
        CAnswerDialog answer({IDC_PREVIEW_FILTERED}, true);
        EXPECT_TRUE(print.DoPrintPreview(Root(), Root()));
    }
    EXPECT_EQ(print.GetCurrentObject(), Root());
}

TEST_F(PrintPreviewTest, TheOnePagePrintTakesThePaperAndOrientationOfPrintSetup)
{
    const std::string pdf = (m_sandbox.Folder() / "map-a5.pdf").string();
    // One hook answers both dialogs and tells them apart by their kind. It captures locals of this
    // test by reference, so it has to be removed before they go out of scope.
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            // Print Setup, then the file the one-page print (no print dialog) writes.
            if (request.kind == platform::CommonDialog::Print) {
                EXPECT_TRUE(request.flags & PD_PRINTSETUP);
                answer.printer = "Print to PDF file";
                answer.landscape = true;
                // Hundredths of a millimetre, given upright: 148 by 210. The landscape flag alone
                // asks for the turn.
                answer.paper = {14800, 21000}; // A5
            } else {
                answer.files = {pdf};
            }
            return true;
        });
    m_sandbox.App().OnFilePrintSetup();
    Command(ID_FILE_PRINT);
    Pump();
    platform::SetCommonDialogHook(nullptr);
    std::ifstream in(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch media;
    // The page size is read from the finished file, so the whole way from Print Setup to the
    // output is covered and not just the stored settings.
    ASSERT_TRUE(
        std::regex_search(text, media, std::regex("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")));
    // A5 turned: 210 by 148 millimetres, in points.
    EXPECT_NEAR(std::stod(media[1]), 210 / 25.4 * 72, 1.0);
    EXPECT_NEAR(std::stod(media[2]), 148 / 25.4 * 72, 1.0);
}

} // namespace
} // namespace mapviewtest
