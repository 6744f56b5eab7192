// The rich-edit helpers: text and RTF through strings, effects and paragraph formats of the
// selection, and pictures embedded as static objects.

#include <Tools/AutoRichEditCtrl.h>
#include <Tools/ImageDataObject.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <string>

namespace {

const std::string kRichEditData = TOOLS_TEST_DATA;

class AutoRichEditCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxInitRichEdit2());
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent",
                                      WS_OVERLAPPED | WS_VISIBLE, 0, 0, 420, 260, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_edit.Create(ES_MULTILINE | WS_VISIBLE | WS_CHILD, CRect(10, 10, 400, 230),
                                  &m_parent, 5));
    }
    void TearDown() override
    {
        platform::SetCommonDialogHook({});
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
        platform::PumpMessages();
    }
    CString Text()
    {
        CString text;
        m_edit.GetWindowText(text);
        return text;
    }
    static HBITMAP Solid(int cx, int cy, COLORREF colour)
    {
        HDC screen = ::GetDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
        ::ReleaseDC(nullptr, screen);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        HBRUSH brush = ::CreateSolidBrush(colour);
        RECT all{0, 0, cx, cy};
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        return bitmap;
    }
    long Objects()
    {
        IRichEditOle* ole = m_edit.GetIRichEditOle();
        const long count = ole ? ole->GetObjectCount() : -1;
        if (ole)
            ole->Release();
        return count;
    }

    CWnd m_parent;
    CAutoRichEditCtrl m_edit;
};

TEST_F(AutoRichEditCtrlTest, LongTextRaisesTheLimitAndSelectionsAreReplacedAlone)
{
    const long limit = m_edit.GetLimitText();
    const CString big(std::string(100000, 'x').c_str());
    m_edit.SetTXT(big, true);
    EXPECT_EQ(m_edit.GetLimitText(), 100000 + limit + 64000);
    EXPECT_EQ(Text().GetLength(), 100000);

    m_edit.SetTXT("alpha beta gamma", true);
    m_edit.SetSel(6, 10);
    m_edit.SetTXT("BETA", false);
    EXPECT_STREQ(Text(), "alpha BETA gamma");
}

TEST_F(AutoRichEditCtrlTest, RtfGoesOutAndComesBackTheSame)
{
    m_edit.SetRTF("{\\rtf1\\ansi plain {\\b bold} end}", true);
    EXPECT_STREQ(Text(), "plain bold end");
    CString rtf;
    m_edit.GetRTF(rtf);
    EXPECT_NE(rtf.Find("\\rtf"), -1);

    m_edit.SetTXT("something else", true);
    m_edit.SetRTF(rtf, true);
    EXPECT_STREQ(Text(), "plain bold end");
    m_edit.SetSel(6, 10);
    EXPECT_TRUE(m_edit.SelectionIsBold());
    m_edit.SetSel(0, 5);
    EXPECT_FALSE(m_edit.SelectionIsBold());

    // A callback of the caller's gets the chunks, with the string as its cookie.
    static int calls = 0;
    calls = 0;
    CString collected;
    m_edit.GetRTF(collected, [](DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* done) -> DWORD {
        ++calls;
        *reinterpret_cast<CString*>(cookie) += CString(reinterpret_cast<LPCSTR>(buffer), cb);
        *done = cb;
        return 0;
    });
    EXPECT_GT(calls, 0);
    EXPECT_EQ(collected, rtf);
}

TEST_F(AutoRichEditCtrlTest, EffectsToggleOverAWholeSelectionAndAreSetOverAMixedOne)
{
    struct Effect
    {
        const char* name;
        void (CAutoRichEditCtrl::*set)();
        bool (CAutoRichEditCtrl::*is)();
    };
    const Effect effects[] = {
        {"bold", &CAutoRichEditCtrl::SetSelectionBold, &CAutoRichEditCtrl::SelectionIsBold},
        {"italic", &CAutoRichEditCtrl::SetSelectionItalic, &CAutoRichEditCtrl::SelectionIsItalic},
        {"underline", &CAutoRichEditCtrl::SetSelectionUnderlined,
         &CAutoRichEditCtrl::SelectionIsUnderlined},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.name);
        m_edit.SetTXT("one two", true);
        m_edit.SetSel(0, 3);
        (m_edit.*e.set)();
        EXPECT_TRUE((m_edit.*e.is)());
        m_edit.SetSel(0, 7); // partly set
        (m_edit.*e.set)();
        EXPECT_TRUE((m_edit.*e.is)());
        m_edit.SetSel(4, 7);
        EXPECT_TRUE((m_edit.*e.is)());
        m_edit.SetSel(0, 7);
        (m_edit.*e.set)();
        EXPECT_FALSE((m_edit.*e.is)());
    }
}

TEST_F(AutoRichEditCtrlTest, FontSizeNameAndColourOfTheSelection)
{
    m_edit.SetTXT("sized text", true);
    m_edit.SetSel(0, 5);
    m_edit.SetFontSize(14);
    EXPECT_EQ(m_edit.GetSelectionFontSize(), 14);
    // 10.5 points are 210 twips, reported as 10.
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = 210;
    m_edit.SetSelectionCharFormat(cf);
    EXPECT_EQ(m_edit.GetSelectionFontSize(), 10);

    m_edit.SetFontName("Verdana");
    EXPECT_STREQ(m_edit.GetSelectionFontName(), "Verdana");
    const CString longName("A face name that is far longer than thirty-one characters");
    m_edit.SetFontName(longName);
    EXPECT_STREQ(m_edit.GetSelectionFontName(), longName.Left(31));

    const DWORD first = m_edit.SetColor(RGB(200, 0, 0));
    EXPECT_EQ(m_edit.SetColor(RGB(0, 0, 200)), RGB(200, 0, 0));
    EXPECT_NE(first, RGB(200, 0, 0));
    EXPECT_FALSE(m_edit.GetCharFormat(CFM_COLOR).dwEffects & CFE_AUTOCOLOR);

    // The colour dialog: confirmed, its colour; cancelled, the colour stays.
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            answer.color = RGB(0, 150, 0);
            return true;
        });
    m_edit.SelectColor();
    EXPECT_EQ(m_edit.GetCharFormat(CFM_COLOR).crTextColor, RGB(0, 150, 0));
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) { return false; });
    m_edit.SelectColor();
    EXPECT_EQ(m_edit.GetCharFormat(CFM_COLOR).crTextColor, RGB(0, 150, 0));
}

TEST_F(AutoRichEditCtrlTest, ParagraphsAlignAndBulletsToggleBackToNothing)
{
    m_edit.SetTXT("a paragraph", true);
    m_edit.SetSel(2, 2);
    struct Case
    {
        void (CAutoRichEditCtrl::*set)();
        bool left, right, centred;
    };
    const Case cases[] = {
        {&CAutoRichEditCtrl::SetParagraphRight, false, true, false},
        {&CAutoRichEditCtrl::SetParagraphCenter, false, false, true},
        {&CAutoRichEditCtrl::SetParagraphLeft, true, false, false},
    };
    for (const Case& c : cases) {
        (m_edit.*c.set)();
        EXPECT_EQ(m_edit.ParagraphIsLeft(), c.left);
        EXPECT_EQ(m_edit.ParagraphIsRight(), c.right);
        EXPECT_EQ(m_edit.ParagraphIsCentered(), c.centred);
    }

    EXPECT_FALSE(m_edit.ParagraphIsBulleted());
    m_edit.SetParagraphBulleted();
    EXPECT_TRUE(m_edit.ParagraphIsBulleted());
    m_edit.SetParagraphBulleted();
    EXPECT_FALSE(m_edit.ParagraphIsBulleted());
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_NUMBERING;
    m_edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wNumbering, 0);
    EXPECT_EQ(pf.dxStartIndent, 0);
    EXPECT_EQ(pf.dxOffset, 0);
}

TEST_F(AutoRichEditCtrlTest, PicturesGoInAsObjectsThatOwnTheirBitmap)
{
    m_edit.SetTXT("before after", true);
    m_edit.SetSel(7, 7);
    for (const std::string& bad : {kRichEditData + "/no-such-picture.png", kRichEditData})
        EXPECT_FALSE(m_edit.InsertPicture(bad.c_str())) << bad;
    EXPECT_EQ(Objects(), 0);
    EXPECT_STREQ(Text(), "before after");

    ASSERT_TRUE(m_edit.InsertPicture((kRichEditData + "/wide.png").c_str()));
    EXPECT_EQ(Objects(), 1);

    HBITMAP bitmap = Solid(24, 16, RGB(0, 120, 200));
    m_edit.SetSel(0, 0);
    ASSERT_TRUE(m_edit.InsertBitmap(bitmap));
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(::GetObjectType(bitmap), 0u); // gone with the data object

    m_edit.SetSel(0, -1);
    m_edit.SetFontSize(12);
    m_edit.SetSel(1, 7);
    m_edit.SetSelectionBold();
    m_edit.SetSel(-1, -1);
    m_parent.SetFocus();
    platform::PumpMessages();
    const std::string png = ::testing::TempDir() + "nodara-rich-edit-pictures.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_parent.m_hWnd, png.c_str()));
}

TEST(ImageDataObject, CountsItsReferencesAndAnswersOnlyWhatItIs)
{
    auto* object = new CImageDataObject;
    IDataObject* data = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IID_IOleObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(data->QueryGetData(nullptr), E_NOTIMPL);

    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    object->SetBitmap(bitmap);
    FORMATETC anything{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&anything, &medium), S_OK);
    EXPECT_EQ(medium.tymed, DWORD(TYMED_GDI));
    EXPECT_EQ(medium.hBitmap, bitmap);

    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(::GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    EXPECT_EQ(data->Release(), 0u);
    EXPECT_EQ(::GetObjectType(bitmap), 0u);
}

} // namespace
