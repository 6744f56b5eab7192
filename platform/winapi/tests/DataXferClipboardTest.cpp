// The clipboard between two of our windows, its ownership and delayed rendering, the dropped-file
// lists, and the desktop's clipboard as another program sees it.

#include "XvfbChild.h"

#include <shellapi.h>
#include <unistd.h>
#include <windows.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Owner
{
    std::vector<UINT> m_messages;
    std::function<void(UINT format)> m_render;
    std::function<void()> m_renderAll;
};

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (owner
        && (m == WM_RENDERFORMAT || m == WM_DESTROYCLIPBOARD || m == WM_CLIPBOARDUPDATE
            || m == WM_RENDERALLFORMATS || m == WM_DESTROY)) {
        owner->m_messages.push_back(m);
        if (m == WM_RENDERFORMAT && owner->m_render)
            owner->m_render(static_cast<UINT>(w));
        if (m == WM_RENDERALLFORMATS && owner->m_renderAll)
            owner->m_renderAll();
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

HGLOBAL Global(const void* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
}

HGLOBAL Text(const char* text)
{
    return Global(text, std::strlen(text) + 1);
}

std::string Bytes(HANDLE h)
{
    auto* p = static_cast<const char*>(GlobalLock(h));
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    return s;
}

HGLOBAL Drop(const std::string& names, bool wide)
{
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES df{};
    df.pFiles = sizeof(DROPFILES);
    df.fWide = wide;
    std::memcpy(block.data(), &df, sizeof df);
    if (wide) {
        for (char c : names) {
            block += c;
            block += '\0';
        }
    } else {
        block += names;
    }
    return Global(block.data(), block.size());
}

class DataXferClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const char* cls = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "NdClipOwner";
            RegisterClassA(&wc);
            return "NdClipOwner";
        }();
        for (int i = 0; i < 2; ++i) {
            m_wnd[i] = CreateWindowExA(0, cls, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
            SetWindowLongPtrA(m_wnd[i], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_owner[i]));
        }
    }
    void TearDown() override
    {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        for (HWND h : m_wnd)
            DestroyWindow(h);
        platform::PumpMessages();
    }

    // Puts data on the clipboard from the first window.
    void Copy(const std::vector<std::pair<UINT, HANDLE>>& formats)
    {
        ASSERT_TRUE(OpenClipboard(m_wnd[0]));
        ASSERT_TRUE(EmptyClipboard());
        for (const auto& [format, data] : formats)
            EXPECT_EQ(SetClipboardData(format, data), data);
        ASSERT_TRUE(CloseClipboard());
    }

    HWND m_wnd[2] = {};
    Owner m_owner[2];
};

TEST_F(DataXferClipboardTest, TextPassesBetweenWindowsInEveryTextFormat)
{
    Copy({{CF_TEXT, Text("Grüße")}});
    EXPECT_EQ(GetClipboardOwner(), m_wnd[0]);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "Grüße");
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"Grüße");
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_OEMTEXT))), "Grüße");
    EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
    CloseClipboard();
}

TEST_F(DataXferClipboardTest, BitmapComesBackAsBitmapAndDib)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 4, 3};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    SetPixel(dc, 3, 2, RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(red);
    ReleaseDC(nullptr, screen);
    Copy({{CF_BITMAP, bitmap}});

    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    BITMAPINFOHEADER h;
    std::memcpy(&h, Bytes(dib).data(), sizeof h);
    EXPECT_EQ(h.biWidth, 4);
    EXPECT_EQ(std::abs(h.biHeight), 3);
    auto* same = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    EXPECT_EQ(same, bitmap);
    CloseClipboard();

    // A DIB put by one window is a bitmap for the other, pixels kept.
    HGLOBAL copy = Global(Bytes(dib).data(), Bytes(dib).size());
    Copy({{CF_DIB, copy}});
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    auto* made = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(made, nullptr);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ mold = SelectObject(mdc, made);
    EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mdc, 3, 2), RGB(0, 0, 255));
    SelectObject(mdc, mold);
    DeleteDC(mdc);
    CloseClipboard();
}

TEST_F(DataXferClipboardTest, FileListAndRegisteredFormatPassBetweenWindows)
{
    const UINT marker = RegisterClipboardFormat("Shelf ResourceItem Available");
    EXPECT_GE(marker, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("shelf resourceitem available"), marker);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[64];
    EXPECT_EQ(GetClipboardFormatName(marker, name, sizeof name), 28);
    EXPECT_STREQ(name, "Shelf ResourceItem Available");
    EXPECT_EQ(GetClipboardFormatName(marker, name, 6), 5);
    EXPECT_STREQ(name, "Shelf");

    Copy({{CF_HDROP, Drop(std::string("/tmp/a.ndp\0/tmp/b c.png\0\0", 25), false)},
          {marker, Text("item")}});
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char file[MAX_PATH];
    EXPECT_EQ(DragQueryFile(drop, 1, file, MAX_PATH), 12u);
    EXPECT_STREQ(file, "/tmp/b c.png");
    EXPECT_EQ(Bytes(GetClipboardData(marker)).substr(0, 5), std::string("item", 5));
    EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_HDROP));
    EXPECT_EQ(EnumClipboardFormats(CF_HDROP), marker);
    EXPECT_EQ(EnumClipboardFormats(marker), 0u);
    EXPECT_EQ(CountClipboardFormats(), 2);
    CloseClipboard();
}

TEST_F(DataXferClipboardTest, DelayedFormatIsRenderedByItsOwnerExactlyOnce)
{
    const UINT late = RegisterClipboardFormat("Nodara Late");
    int asked = 0;
    m_owner[0].m_render = [&](UINT format) {
        ++asked;
        EXPECT_EQ(format, late);
        EXPECT_NE(SetClipboardData(format, Text("rendered")), nullptr);
    };
    Copy({{late, nullptr}});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(IsClipboardFormatAvailable(late));

    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    HANDLE first = GetClipboardData(late);
    HANDLE second = GetClipboardData(late);
    CloseClipboard();
    EXPECT_EQ(asked, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(first)), "rendered");
}

TEST_F(DataXferClipboardTest, UnrenderedFormatGivesNoData)
{
    const UINT marker = RegisterClipboardFormat("Nodara Marker");
    Copy({{marker, nullptr}});
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    EXPECT_EQ(GetClipboardData(marker), nullptr);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(marker));
}

// An owner going away renders what it promised first, as it is asked to, so the data outlives
// it; what it does not render must not stay promised by nobody.
TEST_F(DataXferClipboardTest, DestroyedOwnerRendersEverythingBeforeItGoes)
{
    const UINT late = RegisterClipboardFormat("Nodara Late");
    const UINT marker = RegisterClipboardFormat("Nodara Marker");
    m_owner[0].m_renderAll = [&] {
        ASSERT_TRUE(OpenClipboard(m_wnd[0]));
        EXPECT_EQ(GetClipboardOwner(), m_wnd[0]);
        EXPECT_NE(SetClipboardData(late, Text("rendered late")), nullptr);
        HGLOBAL unpromised = Text("never promised");
        EXPECT_EQ(SetClipboardData(CF_OEMTEXT, unpromised), nullptr);
        GlobalFree(unpromised);
        EXPECT_TRUE(CloseClipboard());
    };
    Copy({{CF_TEXT, Text("now")}, {late, nullptr}, {marker, nullptr}});
    AddClipboardFormatListener(m_wnd[1]);
    const DWORD before = GetClipboardSequenceNumber();

    ASSERT_TRUE(DestroyWindow(m_wnd[0]));
    EXPECT_EQ(m_owner[0].m_messages, (std::vector<UINT>{WM_RENDERALLFORMATS, WM_DESTROY}));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    EXPECT_FALSE(IsClipboardFormatAvailable(marker));
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(late))), "rendered late");
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "now");
    EXPECT_EQ(GetClipboardData(marker), nullptr);
    CloseClipboard();
    platform::PumpMessages();
    EXPECT_EQ(m_owner[1].m_messages, std::vector<UINT>{WM_CLIPBOARDUPDATE});
    RemoveClipboardFormatListener(m_wnd[1]);
}

TEST_F(DataXferClipboardTest, DestroyedOwnerWithNothingPromisedIsNotAsked)
{
    Copy({{CF_TEXT, Text("kept")}});
    ASSERT_TRUE(DestroyWindow(m_wnd[0]));
    EXPECT_EQ(m_owner[0].m_messages, std::vector<UINT>{WM_DESTROY});
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "kept");
    CloseClipboard();
}

TEST_F(DataXferClipboardTest, OwnershipRules)
{
    AddClipboardFormatListener(m_wnd[1]);
    const DWORD before = GetClipboardSequenceNumber();
    Copy({{CF_TEXT, Text("one")}});
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    platform::PumpMessages();
    EXPECT_EQ(m_owner[1].m_messages, std::vector<UINT>{WM_CLIPBOARDUPDATE});

    // Only one opening at a time; data needs an emptying by this opening.
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    EXPECT_EQ(GetOpenClipboardWindow(), m_wnd[1]);
    EXPECT_FALSE(OpenClipboard(m_wnd[0]));
    HGLOBAL refused = Text("refused");
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr);
    GlobalFree(refused);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(m_owner[0].m_messages, std::vector<UINT>{WM_DESTROYCLIPBOARD});
    EXPECT_EQ(GetClipboardOwner(), m_wnd[1]);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr); // not open
    EXPECT_TRUE(RemoveClipboardFormatListener(m_wnd[1]));
    EXPECT_FALSE(RemoveClipboardFormatListener(m_wnd[1]));
}

TEST(DataXferDropFiles, DragQueryFileReadsBuiltAndDamagedLists)
{
    HGLOBAL narrow = Drop(std::string("/a/one.ndp\0/b/two\0\0", 19), false);
    HGLOBAL wide = Drop(std::string("/a/one.ndp\0/b/two\0\0", 19), true);
    for (HGLOBAL h : {narrow, wide}) {
        auto drop = static_cast<HDROP>(h);
        EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
        EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 10u);
        char buf[5];
        EXPECT_EQ(DragQueryFile(drop, 0, buf, sizeof buf), 4u);
        EXPECT_STREQ(buf, "/a/o");
        char full[MAX_PATH];
        EXPECT_EQ(DragQueryFile(drop, 1, full, MAX_PATH), 6u);
        EXPECT_STREQ(full, "/b/two");
        EXPECT_EQ(DragQueryFile(drop, 2, full, MAX_PATH), 0u);
        DragFinish(drop);
    }

    // Damaged blocks: an offset past the end, a name without its end, a block too short.
    DROPFILES bad{};
    bad.pFiles = 4000;
    HGLOBAL offset = Global(&bad, sizeof bad);
    std::string unterminated(sizeof(DROPFILES), '\0');
    DROPFILES ok{};
    ok.pFiles = sizeof ok;
    std::memcpy(unterminated.data(), &ok, sizeof ok);
    unterminated += "/no/end";
    HGLOBAL open = Global(unterminated.data(), unterminated.size());
    HGLOBAL shortBlock = Global("ab", 2);
    for (HGLOBAL h : {offset, open, shortBlock}) {
        char file[MAX_PATH] = "x";
        EXPECT_EQ(DragQueryFile(static_cast<HDROP>(h), 0xFFFFFFFF, nullptr, 0), 0u);
        EXPECT_EQ(DragQueryFile(static_cast<HDROP>(h), 0, file, MAX_PATH), 0u);
        DragFinish(static_cast<HDROP>(h));
    }
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(DataXferClipboardTest, DamagedDibGivesNoBitmap)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 100;
    h.biHeight = 100;
    h.biPlanes = 1;
    h.biBitCount = 32;
    Copy({{CF_DIB, Global(&h, sizeof h)}}); // header without its pixels
    ASSERT_TRUE(OpenClipboard(m_wnd[1]));
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_NE(GetClipboardData(CF_DIB), nullptr);
    CloseClipboard();
}

// The desktop's clipboard: what we copy is there in MIME form, and what another program copies
// (here Qt's own calls, as any program's) reaches our windows.
void CheckDesktopRoundTrip(HWND wnd)
{
    QClipboard* qc = QGuiApplication::clipboard();
    const UINT mine = RegisterClipboardFormat("Nodara Topic");
    ASSERT_TRUE(OpenClipboard(wnd));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Text("topic text"));
    SetClipboardData(mine, Text("<topic/>"));
    CloseClipboard();
    platform::PumpMessages();
    const QMimeData* ours = qc->mimeData();
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(qc->text().toStdString(), "topic text");
    EXPECT_TRUE(ours->hasFormat("application/x-nodara-Nodara Topic"));
    EXPECT_EQ(ours->data("application/x-nodara-Nodara Topic").left(8), QByteArray("<topic/>"));

    auto* theirs = new QMimeData;
    theirs->setText(QStringLiteral("from elsewhere"));
    theirs->setUrls({QUrl::fromLocalFile("/tmp/x.ndp")});
    theirs->setData("text/html", "<b>bold</b>");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    theirs->setImageData(image);
    qc->setMimeData(theirs);
    platform::PumpMessages();

    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(wnd));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "from elsewhere");
    char file[MAX_PATH];
    EXPECT_EQ(DragQueryFile(static_cast<HDROP>(GetClipboardData(CF_HDROP)), 0, file, MAX_PATH),
              10u);
    EXPECT_STREQ(file, "/tmp/x.ndp");
    EXPECT_EQ(Bytes(GetClipboardData(RegisterClipboardFormat("HTML Format"))).substr(0, 11),
              "<b>bold</b>");
    auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    CloseClipboard();
}

TEST_F(DataXferClipboardTest, QtClipboardRoundTrip)
{
    CheckDesktopRoundTrip(m_wnd[0]);
}

// The same through a real X server: run by itself under xvfb-run with Qt's X11 platform.
TEST_F(DataXferClipboardTest, DesktopClipboardRoundTripUnderX)
{
    if (xvfb::IsChild()) {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "not on an X display";
        CheckDesktopRoundTrip(m_wnd[0]);
        return;
    }
    if (!xvfb::Available())
        GTEST_SKIP() << "xvfb-run is not installed: the X clipboard is not tested";
    xvfb::RunCurrentTestInChild();
}

} // namespace
