/*
 * Tests a font dialog with an extra command that switches the selection to a default font. The
 * dialog starts from a LOGFONT and takes the default as an optional pointer; the scripts send the
 * command while DoModal runs and read the controls back. After OK the chosen font is also checked
 * in m_lf.
 */
#include "InspectorFontDlg.h"

#include "ModalScript.h"
#include "resource.h"

#include <Tools/FontInfo.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>

namespace {

using inspector::test::ModalScript;

class InspectorFontDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 400, 300, nullptr, nullptr));
        // A negative height is the character height in pixels without internal leading; 13 pixels
        // are about 10 points at 96 dpi.
        m_initial.lfHeight = -13;
        m_initial.lfWeight = FW_NORMAL;
        lstrcpyn(m_initial.lfFaceName, "Verdana", LF_FACESIZE);
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    static CString Text(HWND dlg, int id)
    {
        char text[64] = {};
        ::GetDlgItemText(dlg, id, text, sizeof(text));
        return text;
    }
    // Returns the zero-based entry of a combo box, or CB_ERR (-1) if none is selected.
    static int Selected(HWND dlg, int id)
    {
        return static_cast<int>(::SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0));
    }

    CWnd m_parent;
    LOGFONT m_initial{};
};

TEST_F(InspectorFontDlgTest, TheDefaultFontCommandShowsTheDefault)
{
    // Differs from the initial font in face, size and style, so each of the three checks can tell
    // whether the command took effect. Style 3 means bold and italic.
    CFontInfo fallback("Arial", 12, 3);
    CInspectorFontDlg dlg(&m_initial, &fallback, CF_SCREENFONTS | CF_EFFECTS, nullptr, &m_parent);
    CString face;
    CString size;
    int style = -1;
    CString startFace;
    ModalScript script([&](HWND popup) {
        // Read before the command is sent, to show that the dialog opens with the initial font and
        // not with the default. The command goes out with SendMessage, so its effect is complete
        // when the controls are read next.
        startFace = Text(popup, IDC_FONT_FACE);
        ::SendMessage(popup, WM_COMMAND, MAKEWPARAM(IDC_FONT_DEFAULT, BN_CLICKED), 0);
        face = Text(popup, IDC_FONT_FACE);
        size = Text(popup, IDC_FONT_SIZE);
        style = Selected(popup, IDC_FONT_STYLE);
        ::UpdateWindow(popup);
        platform::PumpMessages();
        platform::SaveWindowImage(popup, "InspectorFontDlg.png");
        ::PostMessage(popup, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(startFace, "Verdana");
    EXPECT_EQ(face, "Arial");
    EXPECT_EQ(size, "12");
    EXPECT_EQ(style, 3); // bold italic, the fourth entry
    // The same choice seen as a LOGFONT: the single style entry becomes a weight and an italic
    // flag.
    EXPECT_STREQ(dlg.m_lf.lfFaceName, "Arial");
    EXPECT_EQ(dlg.m_lf.lfHeight, -16); // 12 points at 96 dpi
    EXPECT_EQ(dlg.m_lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(dlg.m_lf.lfItalic);
}

TEST_F(InspectorFontDlgTest, WithoutADefaultTheCommandDoesNothing)
{
    // A null default is allowed. The command must then leave the face at "Verdana", the one from
    // the initial LOGFONT.
    CInspectorFontDlg dlg(&m_initial, nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, &m_parent);
    CString face;
    ModalScript script([&](HWND popup) {
        ::SendMessage(popup, WM_COMMAND, MAKEWPARAM(IDC_FONT_DEFAULT, BN_CLICKED), 0);
        face = Text(popup, IDC_FONT_FACE);
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(face, "Verdana");
}

} // namespace
