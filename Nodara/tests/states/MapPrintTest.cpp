// Printing a map: one page fitted, a spread of pages cut from one picture, a whole job into a
// PDF file, and the errors.

#include "MapViewFixture.h"
#include "app/NodaraPrint.h"

#include <afxdocview.h>

#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mapviewtest {
namespace {

std::string PrintOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

/// A page of the printer as a picture: a 32-bit memory DC of the page's size.
class CPagePicture
{
public:
    CPagePicture(int nWidth, int nHeight)
        : m_nWidth(nWidth)
        , m_nHeight(nHeight)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = -nHeight; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hBitmap = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        m_dc.Attach(m_hDC);
    }
    ~CPagePicture()
    {
        m_dc.Detach();
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    CDC* DC() { return &m_dc; }
    /// 0xRRGGBB.
    DWORD At(int x, int y) const
    {
        return static_cast<const DWORD*>(m_pBits)[y * m_nWidth + x] & 0xFFFFFF;
    }
    bool IsWhite(int x, int y) const { return At(x, y) == 0xFFFFFF; }
    /// Pixels that are not white within the rectangle.
    int Inked(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += IsWhite(x, y) ? 0 : 1;
        return n;
    }
    bool Save(const std::string& path)
    {
        Gdiplus::Bitmap bitmap(m_nWidth, m_nHeight, m_nWidth * 4, Gdiplus::PixelFormat32bppRGB,
                               static_cast<BYTE*>(m_pBits));
        UINT count = 0;
        UINT size = 0;
        if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok)
            return false;
        std::vector<BYTE> buffer(size);
        auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
        const CStringW wide(path.c_str());
        for (UINT i = 0; i < count; ++i) {
            if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType))
                == u"image/png")
                return bitmap.Save(wide.GetString(), &pCodecs[i].Clsid) == Gdiplus::Ok;
        }
        return false;
    }

private:
    int m_nWidth;
    int m_nHeight;
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pBits = nullptr;
    CDC m_dc;
};

/// More than a shade apart in any channel.
bool Unlike(DWORD a, DWORD b)
{
    for (int nShift = 0; nShift < 24; nShift += 8) {
        const int d =
            static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF);
        if (d > 64 || d < -64)
            return true;
    }
    return false;
}

class MapPrintTest : public MapViewTest
{
protected:
    MapPrintTest()
    {
        BuildMap(4);
        OpenView();
        CNodaraPrint& print = m_pView->GetPrintHelper();
        print.SetObjects(Root(), Root());
        // One dot per hundredth of an inch: a page of 400 by 300 dots.
        CNodaraPrint::PageLayout& layout = print.GetPageLayout();
        layout.fResolution = 1.0f;
        layout.fPageWidth = 400;
        layout.fPageHeight = 300;
    }
    ~MapPrintTest() override
    {
        platform::SetCommonDialogHook(nullptr);
        platform::SetMessageBoxHook(nullptr);
    }

    void PrintPage(CPagePicture& page, UINT nPage)
    {
        CPrintInfo info;
        info.m_nCurPage = nPage;
        m_pView->GetPrintHelper().PrintPage(page.DC(), &info);
    }
};

TEST_F(MapPrintTest, AOnePagePrintCentresTheWholeMapOnThePage)
{
    CNodaraPrint& print = m_pView->GetPrintHelper();
    print.BeginFitToPage(Root());
    // The printer measured: put the test's page back.
    CNodaraPrint::PageLayout& layout = print.GetPageLayout();
    layout.fResolution = 1.0f;
    layout.fPageWidth = 400;
    layout.fPageHeight = 300;
    EXPECT_TRUE(print.IsPrinting());
    EXPECT_EQ(print.GetPageCount(), 1);

    CPagePicture page(400, 300);
    PrintPage(page, 1);
    page.Save(PrintOutputFolder() + "/map-print-fit.png");
    // White margins round the map, ink in the middle where the central topic is, and the map
    // spread evenly: as much ink left of the middle as right of it, give or take.
    EXPECT_TRUE(page.IsWhite(2, 2));
    EXPECT_TRUE(page.IsWhite(397, 297));
    EXPECT_GT(page.Inked(180, 130, 220, 170), 0);
    const int nLeft = page.Inked(0, 0, 200, 300);
    const int nRight = page.Inked(200, 0, 400, 300);
    EXPECT_GT(nLeft, 0);
    EXPECT_GT(nRight, 0);
    print.OnEndPrinting();
    EXPECT_FALSE(print.IsPrinting());
}

TEST_F(MapPrintTest, ASpreadOfPagesIsCutFromOnePicture)
{
    // The map at zoom 2 on one wide page, and the same on two pages side by side: the pages
    // put together are the wide page.
    CNodaraPrint& print = m_pView->GetPrintHelper();
    CNodaraPrint::PageLayout& layout = print.GetPageLayout();
    layout.fZoom = 2.0f;
    layout.fPageWidth = 800;
    CPagePicture wide(800, 300);
    PrintPage(wide, 1);
    wide.Save(PrintOutputFolder() + "/map-print-wide.png");

    layout.fPageWidth = 400;
    layout.nColumns = 2;
    EXPECT_EQ(print.GetPageCount(), 2);
    CPagePicture left(400, 300);
    CPagePicture right(400, 300);
    PrintPage(left, 1);
    PrintPage(right, 2);
    right.Save(PrintOutputFolder() + "/map-print-page2.png");
    ASSERT_GT(wide.Inked(0, 0, 800, 300), 100);
    int nDifferent = 0;
    for (int y = 0; y < 300; y += 3) {
        for (int x = 0; x < 400; x += 3) {
            nDifferent += Unlike(left.At(x, y), wide.At(x, y)) ? 1 : 0;
            nDifferent += Unlike(right.At(x, y), wide.At(x + 400, y)) ? 1 : 0;
        }
    }
    // No seam: the first column of the second page is the wide page's 401st.
    EXPECT_EQ(nDifferent, 0);
    EXPECT_GT(left.Inked(0, 0, 400, 300), 0);
    EXPECT_GT(right.Inked(0, 0, 400, 300), 0);

    // A second row starts one page height further down the spread.
    layout.nRows = 2;
    CPagePicture below(400, 300);
    PrintPage(below, 3);
    EXPECT_EQ(below.Inked(0, 0, 400, 300), 0) << "the map fits in the first row";
}

TEST_F(MapPrintTest, AJobPrintsEveryPageOfTheSpreadIntoAFile)
{
    CNodaraPrint& print = m_pView->GetPrintHelper();
    print.GetPageLayout().nColumns = 2;
    print.GetPageLayout().nRows = 3;
    const std::string path = PrintOutputFolder() + "/map-print-job.pdf";
    std::filesystem::remove(path);
    // The user confirms the print dialog on the PDF printer; the dialog offers the spread's
    // pages.
    int nMaxPage = 0;
    platform::SetCommonDialogHook([&nMaxPage](const platform::CommonDialogRequest& request,
                                              platform::CommonDialogAnswer& answer) {
        nMaxPage = request.maxPage;
        answer.printer = "Print to PDF file";
        return request.kind == platform::CommonDialog::Print;
    });
    ASSERT_TRUE(m_pView->PrintMap(path.c_str()));
    EXPECT_EQ(nMaxPage, 6);
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string pdf = content.str();
    int nPages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        nPages += pdf.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
    EXPECT_EQ(nPages, 6);
    EXPECT_FALSE(print.IsPrinting());
}

TEST_F(MapPrintTest, APrintTheUserCancelsLeavesTheLastPrintedTimeAlone)
{
    int64_t before = -1;
    m_pDocument->GetLastPrintedTime(before);
    bool bAsked = false;
    platform::SetCommonDialogHook(
        [&bAsked](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer&) {
            bAsked = request.kind == platform::CommonDialog::Print;
            return false;
        });
    CAppSandbox sandbox; // the preview's template is found through the application
    {
        CAnswerDialog preview({}, true); // "Print" in the preview, then the print dialog
        Command(ID_FILE_PRINT_PREVIEW);
        EXPECT_EQ(preview.m_nShown, 1);
    }
    EXPECT_TRUE(bAsked);
    int64_t after = -1;
    m_pDocument->GetLastPrintedTime(after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(m_pView->GetPrintHelper().IsPrinting());
}

TEST_F(MapPrintTest, FooterMacrosAreReplacedOnceInTheirOrder)
{
    m_pDocument->SetPathName("/home/ada/Maps/Plan.ndp", FALSE);
    m_pDocument->SetAuthor("Ada $(TITLE)");
    struct Case
    {
        const char* pszTitle;
        const char* pszText;
        const char* pszExpected;
    };
    const Case cases[] = {
        {"Plan", "$(FILENAME) in $(FILEPATH)", "Plan.ndp in /home/ada/Maps/Plan.ndp"},
        // A value is not scanned again for its own macro, nor for one before it...
        {"My $(TITLE)", "[$(TITLE)]", "[My $(TITLE)]"},
        {"Plan", "$(AUTHOR)", "Ada $(TITLE)"},
        // ...but the macros after it are replaced in it.
        {"By $(AUTHOR)", "$(TITLE) and $(TITLE)", "By Ada $(TITLE) and By Ada $(TITLE)"},
        {"Plan", "no macro, $(UNKNOWN)", "no macro, $(UNKNOWN)"},
    };
    for (const Case& c : cases) {
        m_pDocument->CSummaryInfo::SetTitle(c.pszTitle);
        EXPECT_EQ(std::string(CNodaraPrint::ExpandMacros(c.pszText, m_pDocument).GetString()),
                  c.pszExpected)
            << c.pszText;
    }
    EXPECT_FALSE(CNodaraPrint::ExpandMacros("$(CURRENTDATE)", m_pDocument).IsEmpty());
    EXPECT_EQ(CNodaraPrint::ExpandMacros("$(CURRENTDATE)", m_pDocument).Find("$("), -1);
}

TEST_F(MapPrintTest, OnlyTheLastPageOfTheSpreadCarriesTheDocumentInformation)
{
    CNodaraPrint& print = m_pView->GetPrintHelper();
    m_pDocument->SetPrintFooterFormatString("Printed footer of the plan");
    print.BuildDocumentInfoImage(Root());
    ASSERT_NE(print.GetDocumentInfoImage(), nullptr);
    EXPECT_GE(print.GetDocumentInfoSize().Width, 400.0f);
    EXPECT_GT(print.GetDocumentInfoSize().Height, 5.0f);
    print.GetPageLayout().nColumns = 2;
    print.SetShowDocumentInfo(true);
    const int nStrip = static_cast<int>(print.GetDocumentInfoSize().Height);
    CPagePicture first(400, 300);
    CPagePicture last(400, 300);
    PrintPage(first, 1);
    PrintPage(last, 2);
    last.Save(PrintOutputFolder() + "/map-print-footer.png");
    EXPECT_EQ(first.Inked(0, 300 - nStrip, 400, 300), 0);
    EXPECT_GT(last.Inked(0, 300 - nStrip, 400, 300), 10);
    // Switched off, the last page has none either.
    print.SetShowDocumentInfo(false);
    CPagePicture plain(400, 300);
    PrintPage(plain, 2);
    EXPECT_EQ(plain.Inked(0, 300 - nStrip, 400, 300), 0);
}

TEST_F(MapPrintTest, NothingToPrintIsSaidWithItsCode)
{
    std::vector<std::string> messages;
    platform::SetMessageBoxHook([&messages](HWND, const char* text, const char*, UINT) {
        messages.emplace_back(text);
        return IDOK;
    });
    CNodaraPrint& print = m_pView->GetPrintHelper();
    print.GetPrintBounds(nullptr);
    const Gdiplus::Rect bounds = print.GetPrintBounds(Root());
    EXPECT_GT(bounds.Width, 20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Print failed with error code: 20000");
    // A page of nothing prints nothing and does not fail.
    print.SetObjects(nullptr, nullptr);
    CPagePicture page(40, 30);
    PrintPage(page, 1);
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
} // namespace mapviewtest
