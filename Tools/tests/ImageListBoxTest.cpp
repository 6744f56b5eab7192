#include "GdiplusSession.h"

#include <Tools/ImageListBox.h>
#include <Tools/VertScrollImageListBox.h>

#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

const std::string kData = TOOLS_TEST_DATA;
const CString kWide = (kData + "/wide.png").c_str();
const CString kTall = (kData + "/tall.png").c_str();

// Records the grid's notification codes.
class GridParent : public CWnd
{
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    std::vector<UINT> codes;
};

template <class Grid> class GridTest : public GdiplusSession
{
protected:
    void SetUp() override
    {
        GdiplusSession::SetUp();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Pictures", WS_POPUP | WS_VISIBLE, 0, 0, 700,
                          400, nullptr, nullptr);
    }
    void TearDown() override
    {
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
        GdiplusSession::TearDown();
    }
    // A client area of the width and height beside the scroll bar.
    void Create(int clientWidth, int clientHeight)
    {
        const int bar = GetSystemMetrics(SM_CXVSCROLL);
        ASSERT_TRUE(m_grid.CreateEx(
            0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0,
            clientWidth + bar, clientHeight, m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(9)));
        CRect client;
        m_grid.GetClientRect(&client);
        ASSERT_EQ(client.Width(), clientWidth);
    }
    void Key(UINT key) { m_grid.SendMessage(WM_KEYDOWN, key, 0); }
    COLORREF Pixel(int x, int y)
    {
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(m_grid.GetSafeHwnd(), x, y);
    }

    GridParent m_parent;
    Grid m_grid;
};

using VertScrollImageListBoxTest = GridTest<CVertScrollImageListBox>;

TEST_F(VertScrollImageListBoxTest, CellsFillRowsLeftToRight)
{
    Create(250, 150);
    m_grid.SetItemSize(100, 100);
    EXPECT_EQ(m_grid.AddImage("", "none"), 0);
    EXPECT_EQ(m_grid.AddImage((kData + "/missing.png").c_str(), "none"), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_grid.AddImage(i == 2 ? kTall : kWide, "picture"), 1);
    EXPECT_EQ(m_grid.GetCount(), 5);
    EXPECT_EQ(m_grid.GetRowCount(), 3);
    EXPECT_EQ(m_grid.GetCellsPerRow(), 2);
    EXPECT_EQ(m_grid.GetCellRect(3), CRect(100, 100, 200, 200));
    EXPECT_EQ(m_grid.GetCellRect(4), CRect(0, 200, 100, 300));
    ASSERT_NE(m_grid.GetImagePtr(2), nullptr);
    EXPECT_EQ(m_grid.GetImagePtr(2)->GetWidth(), 40);
    EXPECT_EQ(m_grid.GetImagePtr(5), nullptr);

    CString upper = kWide;
    upper.MakeUpper();
    EXPECT_EQ(m_grid.GetIndexByImageFile(upper), 0); // compared ignoring case
    EXPECT_EQ(m_grid.GetIndexByImageFile(kWide), 0);
    EXPECT_EQ(m_grid.FindStringExact(2, kWide), 3);
    EXPECT_EQ(m_grid.GetImageFilePath(2), kTall);
    EXPECT_EQ(m_grid.GetImageFilePath(7), "");

    EXPECT_EQ(Pixel(50, 50), RGB(0, 0, 255)); // the picture, kept in ratio
    EXPECT_EQ(Pixel(50, 8), RGB(255, 255, 255));
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "tools-picture-grid.png").c_str());
}

TEST_F(VertScrollImageListBoxTest, ArrowsMoveTheSelectionWithinTheGrid)
{
    Create(250, 150);
    m_grid.SetItemSize(100, 100);
    for (int i = 0; i < 5; ++i)
        m_grid.AddImage(kWide, "");
    Key(VK_RIGHT); // nothing selected yet
    EXPECT_EQ(m_grid.GetCurSel(), -1);
    EXPECT_TRUE(m_parent.codes.empty());

    m_grid.SetSel(0, TRUE);
    Key(VK_RIGHT);
    EXPECT_EQ(m_grid.GetCurSel(), 1);
    Key(VK_DOWN);
    EXPECT_EQ(m_grid.GetCurSel(), 3);
    Key(VK_DOWN); // no row below the fourth cell
    EXPECT_EQ(m_grid.GetCurSel(), 3);
    Key(VK_LEFT);
    Key(VK_DOWN);
    EXPECT_EQ(m_grid.GetCurSel(), 4);
    EXPECT_EQ(m_grid.GetFirstVisibleRow(), 2); // scrolled to show it
    Key(VK_RIGHT);                             // the last item
    EXPECT_EQ(m_grid.GetCurSel(), 4);
    Key('A');
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{1, 1, 1, 1, 1}));

    m_grid.ResetContent();
    EXPECT_EQ(m_grid.GetCurSel(), -1);
    EXPECT_EQ(m_grid.SetSel(0, TRUE), -1);
}

TEST_F(VertScrollImageListBoxTest, InASingleRowUpAndDownReselectTheItem)
{
    Create(600, 150);
    m_grid.SetItemSize(100, 100);
    for (int i = 0; i < 3; ++i)
        m_grid.AddImage(kWide, "");
    EXPECT_EQ(m_grid.GetCellsPerRow(), 0);
    m_grid.SetSel(1, TRUE);
    Key(VK_UP);
    Key(VK_DOWN);
    EXPECT_EQ(m_grid.GetCurSel(), 1);
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{1, 1}));
}

TEST_F(VertScrollImageListBoxTest, ClicksSelectOrClearDoubleClicksNotify)
{
    Create(250, 150);
    m_grid.SetItemSize(100, 100);
    for (int i = 0; i < 3; ++i)
        m_grid.AddImage(kWide, "");
    m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 50));
    EXPECT_EQ(m_grid.GetCurSel(), 1);
    EXPECT_EQ(m_parent.codes, std::vector<UINT>{1});
    m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(220, 50)); // beside the cells
    EXPECT_EQ(m_grid.GetCurSel(), -1);
    EXPECT_EQ(m_parent.codes, std::vector<UINT>{1});
    m_grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{1, 2}));

    // A cut-off cell scrolls into view by one row.
    m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 120));
    EXPECT_EQ(m_grid.GetCurSel(), 2);
    EXPECT_EQ(m_grid.GetFirstVisibleRow(), 1);
}

using ImageListBoxTest = GridTest<CImageListBox>;

TEST_F(ImageListBoxTest, CellsSplitIntoPictureAndCaption)
{
    Gdiplus::RectF picture, caption;
    m_grid.GetCellAreas(CRect(0, 0, 100, 120), &picture, &caption);
    EXPECT_FLOAT_EQ(picture.X, 10);
    EXPECT_FLOAT_EQ(picture.Width, 80);
    EXPECT_FLOAT_EQ(picture.Height, 66);
    EXPECT_FLOAT_EQ(caption.Y, 76);
    EXPECT_FLOAT_EQ(caption.Height, 34);

    const Gdiplus::Rect fitted = CImageListBox::FitPicture(Gdiplus::RectF(10, 10, 80, 66), 160, 90);
    EXPECT_EQ(fitted.Width, 80);
    EXPECT_EQ(fitted.Height, 45);
    EXPECT_EQ(fitted.X, 10);
    EXPECT_EQ(fitted.Y, 20);
    const Gdiplus::Rect tall = CImageListBox::FitPicture(Gdiplus::RectF(10, 10, 80, 66), 40, 80);
    EXPECT_EQ(tall.Height, 66);
    EXPECT_EQ(tall.Width, 33);
    EXPECT_EQ(tall.X, 10 + (80 - 33) / 2);
}

TEST_F(ImageListBoxTest, SelectionRecoloursItsCell)
{
    Create(250, 150);
    m_grid.SetItemSize(100, 120);
    EXPECT_EQ(m_grid.AddImageObject(nullptr, "none", ""), 0);
    EXPECT_EQ(m_grid.AddImageObject(new Gdiplus::Bitmap(10, 10, Gdiplus::PixelFormat32bppARGB),
                                    "One", ""),
              1);
    EXPECT_EQ(m_grid.AddImage(kWide, "Two"), 1);
    m_grid.SetImageBkSelectedColor(RGB(0, 255, 0));
    m_grid.SetTextBkSelectionColor(RGB(255, 255, 0));
    m_grid.SetSel(0, TRUE);

    // Cell 0: picture area (10, 10)-(90, 76), caption below it; a transparent 10 x 10 picture.
    EXPECT_EQ(Pixel(12, 12), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(12, 100), RGB(255, 255, 0));
    EXPECT_EQ(Pixel(112, 100), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(150, 43), RGB(0, 0, 255)); // the file's picture, loaded when first drawn
    EXPECT_EQ(Pixel(10, 50), RGB(255, 0, 0));  // the selected frame
    EXPECT_EQ(Pixel(110, 50), RGB(0xE7, 0xE7, 0xE7));
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "tools-image-list-box.png").c_str());

    m_grid.SetSel(1, TRUE);
    EXPECT_EQ(Pixel(12, 12), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(112, 12), RGB(0, 255, 0));
}

TEST_F(ImageListBoxTest, TheOffScreenBitmapFollowsAResize)
{
    Create(250, 150);
    m_grid.SetItemSize(100, 120);
    m_grid.AddImage(kWide, "Two");
    Pixel(0, 0);
    ASSERT_NE(m_grid.GetOffscreenBitmap(), nullptr);
    EXPECT_EQ(m_grid.GetOffscreenBitmap()->GetWidth(), 250u);

    m_grid.MoveWindow(0, 0, 400 + GetSystemMetrics(SM_CXVSCROLL), 300);
    Pixel(0, 0);
    EXPECT_EQ(m_grid.GetOffscreenBitmap()->GetWidth(), 400u);
    EXPECT_EQ(m_grid.GetOffscreenBitmap()->GetHeight(), 300u);
    // Drawn at its own size, not stretched: the frame stays 10 pixels in.
    EXPECT_EQ(Pixel(10, 50), RGB(0xE7, 0xE7, 0xE7));
    EXPECT_EQ(Pixel(12, 15), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(12, 50), RGB(0, 0, 255));
}

} // namespace
