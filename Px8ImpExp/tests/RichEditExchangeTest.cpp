// Texts written into a rich-edit control and read back from its display lines.

#include "PresentationFixture.h"

#include <Px8ImpExp/FontsPool.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextElement.h>
#include <Px8ImpExp/TextTabElement.h>

#include <afxrichedit.h>
#include <richedit.h>

#include <string>
#include <vector>

namespace {

// Holds both ends of the exchange, m_pText in the document and m_edit for the control, which has
// no window until MakeControl() runs. The tests give MakeControl() and ReadFromRichEdit() the same
// width, so the text is laid out in the width at which the control wraps.
class RichEditExchangeTest : public px8test::PresentationTest
{
protected:
    RichEditExchangeTest()
    {
        // New() creates objects by type, so the text, line and element classes are registered
        // before the first object is made below.
        m_factory.RegisterPlainFactoryClass<CText>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextLine>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextTabElement>(GUID{});
        MakeDocument();
        m_pText = New<CText>();
    }
    ~RichEditExchangeTest() override
    {
        // Detach() clears the wrapper's handle, so the destructor of m_edit finds no window to
        // destroy a second time. The check covers a test that stopped before its window was made.
        if (m_edit.GetSafeHwnd())
            DestroyWindow(m_edit.Detach());
    }
    /// A multiline control that wraps at its width.
    void MakeControl(int width)
    {
        // This call loads the library that registers RICHEDIT_CLASSA; without it CreateWindowExA()
        // would fail. The popup style adds no border that would narrow the wrapping width.
        ASSERT_TRUE(AfxInitRichEdit2());
        HWND hwnd = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_POPUP | ES_MULTILINE, 0, 0, width,
                                    300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        m_edit.Attach(hwnd);
    }
    // The cast gives null when the created object is not a T.
    template <class T> T* New()
    {
        return dynamic_cast<T*>(m_pDocument->GetPOM()->CreateObject(T::_GetType(), ID_NULL_OBJECT));
    }
    CTextLine* AddLine(CText* pText)
    {
        CTextLine* pLine = New<CTextLine>();
        pText->AddLast(pLine);
        return pLine;
    }
    // The height goes in as 16 and is read back from the font as -16, the Windows form for a
    // character height rather than a cell height.
    CTextElement* AddRun(CTextLine* pLine, const char* pszText, int weight = FW_NORMAL,
                         BOOL italic = FALSE, COLORREF color = 0, BYTE script = 0)
    {
        auto* pRun = New<CTextElement>();
        pRun->Init(pszText, "Arial", 16, weight, italic, FALSE, color, ANSI_CHARSET, 0, script);
        pLine->AddLast(pRun);
        return pRun;
    }
    // The length query may report more than is copied and leaves out the terminator. The buffer
    // therefore gets one extra character and is then cut to the count really copied.
    std::string ControlText() const
    {
        std::string s(static_cast<size_t>(GetWindowTextLengthA(m_edit.GetSafeHwnd())) + 1, '\0');
        s.resize(static_cast<size_t>(
            GetWindowTextA(m_edit.GetSafeHwnd(), s.data(), static_cast<int>(s.size()))));
        return s;
    }
    /// The kinds of a line's elements, 1 for runs and 2 for tabs.
    static std::string Kinds(const CTextLine* pLine)
    {
        std::string kinds;
        for (CTextBaseElement* p = pLine->GetFirst(); p; p = p->m_pNext)
            kinds += std::to_string(p->GetKind());
        return kinds;
    }

    CText* m_pText = nullptr;
    CRichEditCtrl m_edit;
};

} // namespace

TEST_F(RichEditExchangeTest, ParagraphsRunsAndTabsRoundTrip)
{
    MakeControl(400);
    // Positions used below: the first paragraph fills 0 to 10, its break counts as one position at
    // 11, and "Second" fills 12 to 17. So the selection 15 to 18 is "ond", and 13 lies inside the
    // second paragraph.
    CTextLine* pFirst = AddLine(m_pText);
    AddRun(pFirst, "Hello", FW_BOLD, FALSE, RGB(200, 0, 0));
    pFirst->AddLast(New<CTextTabElement>());
    AddRun(pFirst, "World", FW_NORMAL, TRUE, RGB(0, 0, 200));
    CTextLine* pSecond = AddLine(m_pText);
    AddRun(pSecond, "Sec", FW_NORMAL);
    AddRun(pSecond, "ond", FW_BOLD, FALSE, 0, CTextElement::kSuperscript);
    pSecond->SetAlignment(CTextLine::kAlignCenter);
    // The stops are set on the text, not on a line, and are checked in the second paragraph. At 15
    // twips a pixel, 48 becomes 720 and 96 becomes 1440.
    m_pText->SetTabStops({48, 96});
    m_pText->WriteToRichEdit(m_edit);
    EXPECT_EQ(ControlText(), "Hello\tWorld\r\nSecond") << "one break between, none after";

    // -16 pixels at 96 dots per inch is 240 twips.
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof(cf);
    m_edit.SetSel(0, 5);
    m_edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_EQ(cf.wWeight, FW_BOLD);
    EXPECT_EQ(cf.crTextColor, RGB(200, 0, 0));
    EXPECT_STREQ(cf.szFaceName, "Arial");
    m_edit.SetSel(15, 18);
    m_edit.GetSelectionCharFormat(cf);
    EXPECT_NE(cf.dwEffects & CFE_SUPERSCRIPT, 0u) << "written from the run's script";
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    m_edit.SetSel(13, 13);
    m_edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, PFA_CENTER);
    ASSERT_GE(pf.cTabCount, 2);
    EXPECT_EQ(pf.rgxTabs[0], 720);
    EXPECT_EQ(pf.rgxTabs[1], 1440);

    // Reading into a second CText makes sure the values checked come from the control, not from
    // the objects written. GetText() also puts a return after the last line, which the control's
    // own text does not have.
    CText* pRead = New<CText>();
    pRead->ReadFromRichEdit(m_edit, 400);
    ASSERT_EQ(pRead->GetLineCount(), 2);
    EXPECT_STREQ(pRead->GetText().c_str(), "Hello\tWorld\rSecond\r");
    CTextLine* pReadFirst = pRead->GetFirst();
    EXPECT_EQ(Kinds(pReadFirst), "121");
    EXPECT_EQ(pReadFirst->GetAutoLinefeed(), 0);
    auto* pHello = dynamic_cast<CTextElement*>(pReadFirst->GetFirst());
    ASSERT_NE(pHello, nullptr);
    EXPECT_EQ(pHello->GetFontElement()->GetFont()->GetHeight(), -16);
    EXPECT_EQ(pHello->GetFontElement()->GetFont()->GetWeight(), FW_BOLD);
    EXPECT_EQ(pHello->GetColor(), RGB(200, 0, 0));
    auto* pWorld = dynamic_cast<CTextElement*>(pReadFirst->GetLast());
    EXPECT_TRUE(pWorld->GetFontElement()->GetFont()->IsItalic());
    CTextLine* pReadSecond = pRead->GetLast();
    EXPECT_EQ(pReadSecond->GetAutoLinefeed(), 0);
    EXPECT_EQ(pReadSecond->GetAlignment(), CTextLine::kAlignCenter);
    EXPECT_EQ(Kinds(pReadSecond), "11") << "split where the format changes";
    auto* pOnd = dynamic_cast<CTextElement*>(pReadSecond->GetLast());
    EXPECT_STREQ(pOnd->GetText().c_str(), "ond");
    EXPECT_EQ(pOnd->GetSubSuperScript(), CTextElement::kNormal)
        << "the control's script is not taken";
    // Centring leaves half the free width on the left, so the offset passes 100 as long as the
    // line is narrower than 200 of the 400 pixels.
    EXPECT_GT(pReadSecond->GetXOffset(), 100) << "laid out centred in the width";
}

TEST_F(RichEditExchangeTest, TheControlsWrappingMakesTheLines)
{
    MakeControl(120);
    CTextLine* pLine = AddLine(m_pText);
    AddRun(pLine, "one two three four five six seven eight nine ten");
    m_pText->WriteToRichEdit(m_edit);
    const int controlLines = m_edit.GetLineCount();
    // The single run holds no break, so more than two display lines means that at least two were
    // begun by wrapping and the loop below has lines to check.
    ASSERT_GT(controlLines, 2);

    CText* pRead = New<CText>();
    pRead->ReadFromRichEdit(m_edit, 120);
    ASSERT_EQ(pRead->GetLineCount(), controlLines);
    EXPECT_EQ(pRead->GetFirst()->GetAutoLinefeed(), 0);
    for (CTextLine* p = pRead->GetFirst()->m_pNext; p; p = p->m_pNext)
        EXPECT_EQ(p->GetAutoLinefeed(), 1) << "a wrapped line continues the paragraph";

    // Written back, the wrapped lines join again.
    m_edit.SetSel(0, -1);
    // With the control emptied, the text found afterwards can come only from pRead.
    m_edit.ReplaceSel("", FALSE);
    pRead->WriteToRichEdit(m_edit);
    // No return means a single paragraph; at the unchanged width it wraps into as many lines as
    // before.
    EXPECT_EQ(ControlText().find('\r'), std::string::npos);
    EXPECT_EQ(m_edit.GetLineCount(), controlLines);
}

TEST_F(RichEditExchangeTest, AnEmptyControlGivesOneEmptyLine)
{
    MakeControl(200);
    m_pText->ReadFromRichEdit(m_edit, 200);
    ASSERT_EQ(m_pText->GetLineCount(), 1);
    // The line is not left without elements: it holds one run with no text, and the return comes
    // from the line itself.
    EXPECT_EQ(Kinds(m_pText->GetFirst()), "1");
    EXPECT_STREQ(m_pText->GetText().c_str(), "\r");
}
