#include <Tools/ClientRect.h>
#include <Tools/WindowHelpers.h>
#include <Tools/WindowRect.h>

#include <afxwin.h>
#include <shlobj.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(WindowHelpers, GdiRectsKeepOriginAndSize)
{
    const Gdiplus::Rect rect = GetGdiRect(CRect(10, 20, 110, 70));
    EXPECT_EQ(rect.X, 10);
    EXPECT_EQ(rect.Y, 20);
    EXPECT_EQ(rect.Width, 100);
    EXPECT_EQ(rect.Height, 50);
    const Gdiplus::Point point = GetGdiRect(CPoint(-3, 7));
    EXPECT_EQ(point.X, -3);
    EXPECT_EQ(point.Y, 7);
}

TEST(WindowHelpers, RectanglesComeFromTheWindow)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "Rects", WS_POPUP | WS_VISIBLE, 40, 30, 200, 100,
                    nullptr, nullptr);
    CWnd child;
    child.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 6, 50, 20, parent.GetSafeHwnd(),
                   nullptr);

    EXPECT_EQ(CClientRect(&child), CRect(0, 0, 50, 20));
    EXPECT_EQ(CWindowRect(child.GetSafeHwnd()), CRect(45, 36, 95, 56));
    CClientRect copy(parent.GetSafeHwnd());
    copy = CWindowRect(&child);
    EXPECT_EQ(copy, CRect(45, 36, 95, 56));

    const CWnd* none = nullptr;
    EXPECT_TRUE(CClientRect(none).IsRectNull());
    EXPECT_TRUE(CWindowRect(static_cast<HWND>(nullptr)).IsRectNull());
    child.DestroyWindow();
    parent.DestroyWindow();
}

// Records what the callback asks of the browser.
struct BrowserProbe
{
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == BFFM_SETSELECTIONA)
            selections.emplace_back(wParam ? reinterpret_cast<const char*>(lParam) : "<list>");
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    static inline std::vector<std::string> selections;
};

TEST(WindowHelpers, TheBrowserPreselectsOnlyAGivenFolderOnceInitialised)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = BrowserProbe::Proc;
    wc.lpszClassName = "BrowserProbe";
    RegisterClassA(&wc);
    HWND browser = CreateWindowExA(0, "BrowserProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(browser, nullptr);
    BrowserProbe::selections.clear();
    const char folder[] = "/tmp/maps";
    const char empty[] = "";

    EXPECT_EQ(BrowseCallback(browser, BFFM_SELCHANGED, 0, reinterpret_cast<LPARAM>(folder)), 0);
    EXPECT_EQ(BrowseCallback(browser, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(empty)), 0);
    EXPECT_EQ(BrowseCallback(browser, BFFM_INITIALIZED, 0, 0), 0);
    EXPECT_TRUE(BrowserProbe::selections.empty());
    EXPECT_EQ(BrowseCallback(browser, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(folder)), 0);
    EXPECT_EQ(BrowserProbe::selections, std::vector<std::string>{folder});
    DestroyWindow(browser);
}

TEST(WindowHelpers, FontEnumerationCollectsTrueTypeFacesWithTheirCharacterSet)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "Fonts", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 150, 120), &parent, 1));
    LOGFONTA font{};
    TEXTMETRICA metrics{};
    std::strcpy(font.lfFaceName, "Serif Face");
    font.lfCharSet = SYMBOL_CHARSET;

    EXPECT_EQ(NEnumFontNameProc(&font, &metrics, RASTER_FONTTYPE, reinterpret_cast<LPARAM>(&combo)),
              1);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(NEnumFontNameProc(&font, &metrics, TRUETYPE_FONTTYPE, 0), 0);
    EXPECT_EQ(
        NEnumFontNameProc(&font, &metrics, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&combo)), 1);
    ASSERT_EQ(combo.GetCount(), 1);
    CString face;
    combo.GetLBText(0, face);
    EXPECT_EQ(face, "Serif Face");
    EXPECT_EQ(combo.GetItemData(0), static_cast<DWORD_PTR>(SYMBOL_CHARSET));

    // The system's own enumeration fills the box with installed faces.
    CClientDC dc(&parent);
    EnumFontFamiliesA(dc.GetSafeHdc(), nullptr, reinterpret_cast<FONTENUMPROCA>(NEnumFontNameProc),
                      reinterpret_cast<LPARAM>(&combo));
    EXPECT_GT(combo.GetCount(), 1);
    combo.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
