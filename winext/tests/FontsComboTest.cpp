/*
 * Tests a font-picking combo box through a live window: when its list is filled, how a face is
 * selected by name, and which glyph is drawn beside an entry. The fixture makes a plain
 * owner-drawn combo box and subclasses it, so the class takes over a window that already exists.
 * The first two tests read the installed fonts and need DejaVu Sans and DejaVu Sans Mono among
 * them. The last one empties the list, adds its own entries and draws them into a bitmap in
 * memory.
 */
#include "data/winextTestIds.h"

#include <winext/FontsCombo.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

class FontsComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Fonts", WS_POPUP | WS_VISIBLE, 0, 0, 260, 200,
                          nullptr, nullptr);
        // CBS_SORT puts entries in alphabetical order, so an index says nothing about the order of
        // insertion. CBS_DROPDOWN gives an edit field, which can show text that is not in the
        // list.
        HWND hWnd = CreateWindowA(
            "COMBOBOX", "",
            WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT,
            10, 10, 200, 150, m_parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_combo.SubclassWindow(hWnd));
    }
    void TearDown() override
    {
        m_combo.DestroyWindow();
        m_parent.DestroyWindow();
    }
    COLORREF Pixel(int x, int y)
    {
        m_combo.Invalidate(FALSE);
        m_combo.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(m_combo.GetSafeHwnd(), x, y);
    }
    void DropDown()
    {
        m_combo.ShowDropDown(TRUE);
        platform::PumpMessages();
        m_combo.ShowDropDown(FALSE);
        platform::PumpMessages();
    }
    CString SelectedText()
    {
        CString text;
        if (m_combo.GetCurSel() >= 0)
            m_combo.GetLBText(m_combo.GetCurSel(), text);
        return text;
    }

    CWnd m_parent;
    CFontsCombo m_combo{IDB_FONT_GLYPHS};
};

TEST_F(FontsComboTest, TheListFillsAtTheFirstDropDownKeepingTheShownFace)
{
    EXPECT_EQ(m_combo.GetCount(), 0);
    EXPECT_EQ(m_combo.GetSelectedFont(), nullptr);
    m_combo.SetWindowText("DejaVu Sans");
    DropDown();

    ASSERT_GT(m_combo.GetCount(), 1);
    std::set<std::string> faces;
    for (int i = 0; i < m_combo.GetCount(); ++i) {
        CString face;
        m_combo.GetLBText(i, face);
        // The second member is false for a name already in the set, so a face listed twice fails
        // here.
        EXPECT_TRUE(faces.insert(face.GetString()).second) << face.GetString();
    }
    // Eleven characters are the length of "DejaVu Sans"; a longer name that starts with it passes
    // too.
    EXPECT_EQ(SelectedText().Left(11), "DejaVu Sans");
    // The sorted list and the enumeration order differ: the description follows the entry.
    const LOGFONTex* font = m_combo.GetSelectedFont();
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->lf.lfFaceName, SelectedText().GetString());
    EXPECT_EQ(font->type, static_cast<DWORD>(TRUETYPE_FONTTYPE));

    // Filled once: a later drop-down keeps the list as it is.
    const int count = m_combo.GetCount();
    // The extra entry is a marker: a second fill that cleared the list would lose it, and the
    // count would no longer be one higher.
    m_combo.AddString("Extra");
    DropDown();
    EXPECT_EQ(m_combo.GetCount(), count + 1);
}

TEST_F(FontsComboTest, AnUnknownFaceIsOnlyShown)
{
    m_combo.UpdateFonts();
    m_combo.SelectFont("DejaVu Sans Mono");
    const int selection = m_combo.GetCurSel();
    EXPECT_EQ(SelectedText(), "DejaVu Sans Mono");
    m_combo.SelectFont("No Such Face");
    EXPECT_EQ(m_combo.GetCurSel(), selection);
    CString shown;
    m_combo.GetWindowText(shown);
    EXPECT_EQ(shown, "No Such Face");
}

TEST_F(FontsComboTest, TheGlyphFollowsTheFontType)
{
    struct Case
    {
        DWORD type;
        COLORREF glyph;
    };
    // CLR_INVALID stands for no glyph. The last case sets both bits and still expects none, so
    // testing the bits one by one would fail it.
    const Case cases[] = {
        {TRUETYPE_FONTTYPE, RGB(0, 0, 0)},
        {DEVICE_FONTTYPE, RGB(0, 0, 255)},
        {RASTER_FONTTYPE, CLR_INVALID},
        {TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, CLR_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_combo.ResetContent();
        LOGFONTex font{};
        std::strcpy(font.lf.lfFaceName, "Face");
        font.type = c.type;
        const int item = m_combo.AddString("Face");
        m_combo.SetItemData(item, static_cast<DWORD_PTR>(m_combo.AddFont(font)));
        // Drawn as a list entry into a white strip.
        CClientDC screen(&m_parent);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap strip;
        strip.CreateCompatibleBitmap(&screen, 200, 16);
        CBitmap* old = dc.SelectObject(&strip);
        dc.FillSolidRect(0, 0, 200, 16, RGB(255, 255, 255));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = static_cast<UINT>(item);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 200, 16);
        m_combo.DrawItem(&dis);
        EXPECT_EQ(dc.GetPixel(8, 7), c.glyph == CLR_INVALID ? RGB(255, 255, 255) : c.glyph);
        EXPECT_EQ(dc.GetPixel(19, 7), RGB(255, 255, 255)); // between glyph and text
        // The bitmap is destroyed before the DC, being declared after it, and GDI does not delete
        // a bitmap that is still selected.
        dc.SelectObject(old);
    }
}

} // namespace
