// What the basic controls look like in dialogs made from resource scripts, judged by pixels of
// the whole dialog as shown; the gallery's PNGs are for a person to look at.

#include <windows.h>

#include <QImage>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <string>

namespace {

// Ids of data/GalleryResources.rc.
constexpr int IDD_GALLERY = 2001;
constexpr int IDD_LABELS = 2002;
constexpr int IDD_LABELS_TAHOMA = 2004;
constexpr int IDC_BEFORE = 2101;
constexpr int IDC_GROUP = 2102;
constexpr int IDC_INSIDE = 2103;
constexpr int IDC_EDIT = 2104;
constexpr int IDC_DROPDOWN = 2105;
constexpr int IDC_DROPLIST = 2106;
constexpr int IDC_DISABLED = 2108;
constexpr int IDC_ORIENTATION = 2111;
constexpr int IDC_LABEL0 = 2200;

INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class ControlLookTest : public ::testing::Test
{
protected:
    void SetUp() override { Open(IDD_GALLERY); }
    void TearDown() override
    {
        if (m_dialog)
            DestroyWindow(m_dialog);
        platform::PumpMessages();
    }

    void Open(int id)
    {
        if (m_dialog)
            DestroyWindow(m_dialog);
        m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, PlainProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        UpdateWindow(m_dialog);
        platform::PumpMessages();
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    /// The dialog as a person sees it, children included; saved under the gallery folder.
    QImage Shot(const std::string& name) const
    {
        const std::filesystem::path dir = NODARA_GALLERY_DIR;
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(platform::SaveWindowImage(m_dialog, path.c_str()));
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }

    /// A control's rectangle in the dialog's window coordinates (those of Shot).
    QRect Where(int id) const
    {
        RECT frame, rc;
        GetWindowRect(m_dialog, &frame);
        GetWindowRect(Item(id), &rc);
        return QRect(rc.left - frame.left, rc.top - frame.top, rc.right - rc.left,
                     rc.bottom - rc.top);
    }

    static int Count(const QImage& image, const QRect& area, QRgb colour)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.valid(x, y) && image.pixel(x, y) == colour;
        return n;
    }

    HWND m_dialog = nullptr;
};

TEST_F(ControlLookTest, GalleryOfEveryBasicControl)
{
    SendMessageA(Item(IDC_DROPDOWN), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Editable"));
    SendMessageA(Item(IDC_DROPLIST), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fixed"));
    SendMessageA(Item(IDC_DROPLIST), CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(m_dialog, IDC_EDIT, "Some text");
    platform::PumpMessages();
    const QImage shot = Shot("gallery");
    ASSERT_FALSE(shot.isNull());
    // The dialog's face shows inside the group box: no white band under its labels.
    const QRect label = Where(IDC_ORIENTATION);
    EXPECT_EQ(Count(shot, label, qRgb(255, 255, 255)), 0);
    EXPECT_GT(Count(shot, label, Rgb(GetSysColor(COLOR_3DFACE))),
              label.width() * label.height() / 2);
}

// A group box only frames: controls made before it in the template stay visible and clickable.
TEST_F(ControlLookTest, GroupBoxIsTransparentAndHidesNothing)
{
    const QImage shot = Shot("group-box");
    const QRect before = Where(IDC_BEFORE);
    // The check box's box (white inside) and its label (dark, smoothed) show through.
    int dark = 0;
    for (int y = before.top(); y <= before.bottom(); ++y)
        for (int x = before.left(); x <= before.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 80;
    EXPECT_GT(dark, 10);
    EXPECT_GT(Count(shot, before, Rgb(GetSysColor(COLOR_WINDOW))), 20);

    RECT frame;
    GetWindowRect(m_dialog, &frame);
    ASSERT_TRUE(platform::SendTestClick(m_dialog, platform::TestButton::Left, before.left() + 5,
                                        before.center().y()));
    platform::PumpMessages();
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_BEFORE), static_cast<UINT>(BST_CHECKED));
    // Clicks on the group box's own empty inside reach no control.
    EXPECT_EQ(SendMessageA(Item(IDC_GROUP), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(ControlLookTest, ComboBoxScrollBarsBelongToItsList)
{
    for (int id : {IDC_DROPDOWN, IDC_DROPLIST}) {
        SCOPED_TRACE(id);
        HWND combo = Item(id);
        EXPECT_FALSE(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL);
        RECT window, client;
        GetWindowRect(combo, &window);
        GetClientRect(combo, &client);
        EXPECT_EQ(client.right, window.right - window.left);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    }
    // The drop arrow is the usual 7-pixel one.
    const QImage shot = Shot("combo-box");
    const QRect combo = Where(IDC_DROPLIST);
    const QRect button(combo.right() - 18, combo.top() + 2, 17, combo.height() - 4);
    int widest = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        widest = std::max(widest,
                          Count(shot, QRect(button.left(), y, button.width(), 1), qRgb(0, 0, 0)));
    EXPECT_EQ(widest, 7);
}

TEST_F(ControlLookTest, EditBoxesInDialogsHaveTheSunkenEdge)
{
    HWND edit = Item(IDC_EDIT);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & WS_BORDER);
    const QImage shot = Shot("edit");
    const QRect r = Where(IDC_EDIT);
    EXPECT_EQ(shot.pixel(r.left(), r.top()), Rgb(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(shot.pixel(r.right(), r.bottom()), Rgb(GetSysColor(COLOR_3DHILIGHT)));
    EXPECT_EQ(shot.pixel(r.left() + 1, r.top() + 1), Rgb(GetSysColor(COLOR_3DDKSHADOW)));
}

TEST_F(ControlLookTest, DisabledTextIsEmbossed)
{
    const QImage shot = Shot("disabled");
    const QRect r = Where(IDC_DISABLED);
    // Text is smoothed: count what is clearly lighter and clearly darker than the face.
    const int face = qGray(Rgb(GetSysColor(COLOR_3DFACE)));
    int lighter = 0, darker = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            lighter += qGray(shot.pixel(x, y)) > face + 20;
            darker += qGray(shot.pixel(x, y)) < face - 40;
        }
    EXPECT_GT(lighter, 10);
    EXPECT_GT(darker, 10);
}

TEST_F(ControlLookTest, EditSelectionUsesTheSystemHighlight)
{
    HWND edit = Item(IDC_EDIT);
    SetWindowTextA(edit, "Highlighted");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    platform::PumpMessages();
    const QImage shot = Shot("edit-selection");
    EXPECT_GT(Count(shot, Where(IDC_EDIT), Rgb(GetSysColor(COLOR_HIGHLIGHT))), 20);
}

// "MS Shell Dlg" 8 and "Tahoma" 8 have dialog base units of 6x13 on Windows, and typical labels
// sized there fit.
TEST_F(ControlLookTest, DialogFontsMatchTheWindowsBaseUnitsAndLabelsFit)
{
    const struct
    {
        int dialog;
        const char* face;
        const char* shot;
    } fonts[] = {
        {IDD_LABELS, "MS Shell Dlg", "labels"},
        {IDD_LABELS_TAHOMA, "Tahoma", "labels-tahoma"},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.face);
        Open(f.dialog);
        RECT units{0, 0, 4, 8};
        ASSERT_TRUE(MapDialogRect(m_dialog, &units));
        EXPECT_EQ(units.right, 6);
        EXPECT_EQ(units.bottom, 13);
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_dialog, WM_GETFONT, 0, 0));
        LOGFONTA lf{};
        GetObjectA(font, sizeof lf, &lf);
        EXPECT_STREQ(lf.lfFaceName, f.face);
        HDC hdc = GetDC(m_dialog);
        HGDIOBJ old = SelectObject(hdc, font);
        for (int id = IDC_LABEL0; id <= IDC_LABEL0 + 8; ++id) {
            char text[64] = {};
            GetWindowTextA(Item(id), text, sizeof text);
            SCOPED_TRACE(text);
            SIZE size{};
            GetTextExtentPoint32A(hdc, text, static_cast<int>(strlen(text)), &size);
            RECT rc;
            GetClientRect(Item(id), &rc);
            // Buttons keep a few pixels of edge, check boxes their box and gap.
            char cls[16] = {};
            GetClassNameA(Item(id), cls, sizeof cls);
            const LONG type = GetWindowLongA(Item(id), GWL_STYLE) & BS_TYPEMASK;
            const int room = lstrcmpiA(cls, "Static") == 0 ? rc.right
                             : type == BS_AUTOCHECKBOX     ? rc.right - 17
                                                           : rc.right - 6;
            EXPECT_LE(size.cx, room);
        }
        SelectObject(hdc, old);
        ReleaseDC(m_dialog, hdc);
        Shot(f.shot);
    }
}

} // namespace
