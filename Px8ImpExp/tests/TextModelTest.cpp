// The text model: lines of runs, tabs and hyperlink runs, its queries and iterators, and its
// stream and stored forms.

#include "PresentationFixture.h"

#include <Px8ImpExp/FontsPool.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/HyperTextElement.h>
#include <Px8ImpExp/HyperTextObject.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextElementIteratorAll.h>
#include <Px8ImpExp/TextRangeIterator.h>
#include <Px8ImpExp/TextTabElement.h>

#include <string>
#include <vector>

namespace {

// Fixture for the text model without any layout: the helpers build lines and elements through the
// document, and StreamOf and ReadInto turn a text into bytes and back.
class TextModelTest : public px8test::PresentationTest
{
protected:
    TextModelTest()
    {
        // As New asks the document for objects by type, the classes it creates are registered
        // before it is first used.
        m_factory.RegisterComFactoryClass<CHyperTextObject>(CHyperTextObject::kKindId);
        m_factory.RegisterPlainFactoryClass<CText>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextLine>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CTextTabElement>(GUID{});
        m_factory.RegisterPlainFactoryClass<CHyperTextElement>(GUID{});
        MakeDocument();
        m_pText = New<CText>();
    }
    template <class T> T* New()
    {
        return dynamic_cast<T*>(m_pDocument->GetPOM()->CreateObject(T::_GetType(), ID_NULL_OBJECT));
    }
    CTextLine* AddLine(CText* pText, int autoLinefeed = 0)
    {
        CTextLine* pLine = New<CTextLine>();
        // 0 marks a line that starts a paragraph, 1 a line that continues the one before it.
        pLine->SetAutoLinefeed(autoLinefeed);
        pText->AddLast(pLine);
        return pLine;
    }
    template <class T = CTextElement>
    T* AddRun(CTextLine* pLine, const char* pszText, COLORREF color = 0, BYTE charset = 0)
    {
        T* pRun = New<T>();
        pRun->Init(pszText, "Arial", 16, FW_NORMAL, FALSE, FALSE, color, charset, 0, 0);
        pLine->AddLast(pRun);
        return pRun;
    }
    CTextTabElement* AddTab(CTextLine* pLine, short width)
    {
        CTextTabElement* pTab = New<CTextTabElement>();
        // The width is set by hand because no layout runs here to measure the tab.
        pTab->SetWidth(width);
        pLine->AddLast(pTab);
        return pTab;
    }
    // Returns the record without the first byte of the stream's buffer, which is not part of what
    // SaveM7 wrote. ReadInto puts a byte back in that place, so offsets in the tests count from
    // the record itself.
    static std::vector<BYTE> StreamOf(CText* pText)
    {
        CJOutStream stream;
        pText->SaveM7(&stream);
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    /// The HRESULT a read of the bytes throws, or S_OK.
    static HRESULT ReadInto(CText* pText, std::vector<BYTE> bytes, WORD version)
    {
        // The vector is a copy, so the caller's bytes stay as they are. The insertion comes before
        // data() is taken, since it may move the buffer that the stream reads from.
        bytes.insert(bytes.begin(), 0);
        CJInStream in(bytes.data(), static_cast<DWORD>(bytes.size()), false);
        try {
            pText->LoadM7(&in, version);
        } catch (const CHResultExcept& e) {
            // Turns the exception into a value that a test can compare; exceptions of other types
            // pass through and fail the test.
            return e.m_hr;
        }
        return S_OK;
    }

    CText* m_pText = nullptr;
};

} // namespace

TEST_F(TextModelTest, ANewTextHasTabStopsAndNoLines)
{
    EXPECT_EQ(m_pText->GetTabStops(),
              (std::vector<short>{64, 128, 192, 256, 320, 384, 448, 512, 576, 640}));
    EXPECT_STREQ(m_pText->GetText().c_str(), "");
    EXPECT_EQ(m_pText->GetLineCount(), 0);
    CTextLine* pA = AddLine(m_pText);
    AddRun(pA, "a");
    AddRun(AddLine(m_pText), "b");
    // Every line adds a carriage return, the last one included, so an empty text gives an empty
    // string and two lines give two returns.
    EXPECT_STREQ(m_pText->GetText().c_str(), "a\rb\r");
    EXPECT_EQ(m_pText->GetLineCount(), 2);
    m_pText->UnLink(pA);
    EXPECT_EQ(m_pText->GetLineCount(), 1);
    EXPECT_EQ(pA->GetOwnerText(), nullptr);
    // UnLink takes the line out of the text and clears its owner but does not destroy it, so it
    // has to be deleted here.
    pA->Delete();
}

TEST_F(TextModelTest, LineQueries)
{
    CTextLine* pLine = AddLine(m_pText);
    CTextElement* pX = AddRun(pLine, "x");
    CTextTabElement* pTab = AddTab(pLine, 20);
    CTextElement* pYz = AddRun(pLine, "yz");
    EXPECT_STREQ(pLine->GetText().c_str(), "x\tyz");

    struct Case
    {
        int position;
        BOOL preferNext;
        CTextBaseElement* element;
        // The text is four characters long, as the tab counts as one. Position 1 is the border
        // between "x" and the tab: preferNext gives the start of the tab, otherwise the end of
        // "x". At 4 nothing follows, so both give the end of "yz". Past the end the element is
        // null and the offset is the position itself.
        int offset;
    } const cases[] = {
        {0, FALSE, pX, 0}, {1, TRUE, pTab, 0}, {1, FALSE, pX, 1},     {2, FALSE, pTab, 1},
        {4, TRUE, pYz, 2}, {4, FALSE, pYz, 2}, {5, TRUE, nullptr, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + (c.preferNext ? " next" : ""));
        // Starts at a value that no case expects, so a call that left the offset unwritten would
        // show.
        int offset = -1;
        EXPECT_EQ(pLine->FindElementAtChar(c.position, offset, c.preferNext), c.element);
        EXPECT_EQ(offset, c.offset);
    }

    // Spaces, tabs and empty runs count as blank; one other character is enough to make the line
    // not blank.
    const std::pair<const char*, BOOL> blanks[] = {{"   ", TRUE}, {" a", FALSE}, {"", TRUE}};
    for (auto [text, blank] : blanks) {
        CTextLine* pCheck = AddLine(m_pText);
        AddRun(pCheck, text);
        AddTab(pCheck, 10);
        EXPECT_EQ(pCheck->IsBlank(), blank) << '"' << text << '"';
    }

    CTextLine* pSecond = AddLine(m_pText);
    pLine->SetMetrics(12, 4, 2);
    // The first line is 12 + 4 + 2 = 18 high, and the three lines added by the loop keep their
    // initial height of 16, so the offset is 18 + 48 = 66. Another entry in blanks would shift it
    // by 16.
    EXPECT_EQ(pSecond->GetYOffset(nullptr), 18 + 3 * 16);
    EXPECT_EQ(pSecond->GetYOffset(pSecond), 0);
}

TEST_F(TextModelTest, InitKeepsPrintableCharactersOnly)
{
    // The literal is split after \x01 because the c would otherwise be read as a further hex
    // digit. The tab, the control character and the line end are dropped, while the byte 0xE9
    // above the ASCII range stays.
    CTextElement* pRun = AddRun(AddLine(m_pText), "a\tb\x01"
                                                  "c\xE9\r\n");
    EXPECT_STREQ(pRun->GetText().c_str(), "abc\xE9");
    EXPECT_EQ(pRun->GetLength(), 4);
    // Init takes a positive height, but the font stores it negated, which in GDI means character
    // height.
    EXPECT_EQ(pRun->GetFontElement()->GetFont()->GetHeight(), -16);
}

TEST_F(TextModelTest, DeletingAParagraphStartHandsItToTheNextLine)
{
    CTextLine* pStart = AddLine(m_pText, 0);
    CTextLine* pWrapped = AddLine(m_pText, 1);
    CTextLine* pMore = AddLine(m_pText, 1);
    m_pText->DeleteLine(pStart);
    EXPECT_EQ(m_pText->GetFirst(), pWrapped);
    // The wrapped line moves up to be the paragraph's start and loses its mark. The line after it
    // still continues that paragraph, so it keeps its own.
    EXPECT_EQ(pWrapped->GetAutoLinefeed(), 0);
    EXPECT_EQ(pMore->GetAutoLinefeed(), 1);
    EXPECT_EQ(m_pText->GetLineCount(), 2);
    // Deleting a line that is itself a continuation hands nothing on.
    m_pText->DeleteLine(pMore);
    EXPECT_EQ(pWrapped->GetAutoLinefeed(), 0);
    // Null stands for all lines, not for none.
    m_pText->DeleteLine(nullptr);
    EXPECT_EQ(m_pText->GetFirst(), nullptr);
    EXPECT_EQ(m_pText->GetLineCount(), 0);
}

TEST_F(TextModelTest, RunsHoldFontsUntilTheyGo)
{
    // The pool is shared and may already hold fonts, so the counts are compared with this starting
    // value.
    const int before = GetFontsPool()->GetCount();
    CTextLine* pLine = AddLine(m_pText);
    CTextElement* pFirst = AddRun(pLine, "one");
    AddRun(pLine, "two");
    EXPECT_EQ(GetFontsPool()->GetCount(), before + 1);
    // Both runs ask for the same face, size and style, so they share one pool entry that counts
    // two references. The entry goes when the last of them is deleted.
    EXPECT_EQ(pFirst->GetFontElement()->GetRefCount(), 2);
    m_pText->DeleteLine(nullptr);
    EXPECT_EQ(GetFontsPool()->GetCount(), before);
}

TEST_F(TextModelTest, StreamRecordOfASmallTextIsExact)
{
    CTextLine* pLine = AddLine(m_pText);
    AddRun(pLine, "Hi", RGB(255, 0, 0));
    AddTab(pLine, 30);
    // Numbers are stored low byte first: the stop at 256 is 0, 1, the height -16 is 0xF0, 0xFF and
    // the weight 400 is 0x90, 0x01. A kind byte leads each element, 1 for a run and 2 for a tab,
    // and 0 ends the list. The colour begins with red, the low byte of a COLORREF.
    const std::vector<BYTE> expected = {
        10, 0, 64, 0, 128, 0, 192, 0, 0, 1, 64, 1, 128, 1, 192, 1, 0, 2, 64, 2, 128, 2, // tabs
        1,                                                                              // a line
        16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                // metrics, wrap, alignment
        1, 2, 0, 'H', 'i', 0xFF, 0, 0, 0, 5, 0, 'A', 'r', 'i', 'a', 'l', // run: text,
                                                                         // colour,
                                                                         // face
        0xF0, 0xFF, 0x90, 0x01, 0, 0, 0, 0, 0, 0, // height, weight, style, widths
        2, 30, 0,                                 // the tab
        0,                                        // end of the line
        0};                                       // end of the text
    EXPECT_EQ(StreamOf(m_pText), expected);
}

TEST_F(TextModelTest, StreamRoundTripAndOlderVersions)
{
    CTextLine* pLine = AddLine(m_pText);
    pLine->SetMetrics(14, 3, 5);
    pLine->SetAlignment(CTextLine::kAlignCenter);
    AddRun(pLine, "Gr\xFC\xDF", RGB(1, 2, 3), ANSI_CHARSET);
    AddTab(pLine, 12);
    // The second line is a continuation holding a link, so the trip also covers the wrap mark and
    // the hyperlink object stored with its run.
    CHyperTextElement* pLink = AddRun<CHyperTextElement>(AddLine(m_pText, 1), "link");
    CHyperTextObject* pObject = New<CHyperTextObject>();
    pObject->SetRect({1, 2, 30, 18});
    pObject->put_Type(HyperTextFilled);
    pLink->SetHyperTextObject(pObject);
    m_pText->SetTabStops({50, 100});
    const std::vector<BYTE> bytes = StreamOf(m_pText);

    CText* pCopy = New<CText>();
    ASSERT_EQ(ReadInto(pCopy, bytes, 7), S_OK);
    // The tab comes back as a character of the first line, and the bytes above the ASCII range
    // survive unchanged.
    EXPECT_STREQ(pCopy->GetText().c_str(), "Gr\xFC\xDF\t\rlink\r");
    EXPECT_EQ(pCopy->GetTabStops(), (std::vector<short>{50, 100}));
    CTextLine* pFirst = pCopy->GetFirst();
    EXPECT_EQ(pFirst->GetAscent(), 14);
    EXPECT_EQ(pFirst->GetSpace(), 0) << "the stored spacing is dropped";
    EXPECT_EQ(pFirst->GetAlignment(), CTextLine::kAlignCenter);
    auto* pRun = dynamic_cast<CTextElement*>(pFirst->GetFirst());
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pRun->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(pRun->GetDisplayColor(), RGB(1, 2, 3)) << "drawn in it before a view maps it";
    EXPECT_EQ(pRun->GetFontElement()->GetFont()->GetHeight(), -16);
    EXPECT_EQ(pCopy->GetLast()->GetAutoLinefeed(), 1);
    auto* pLinkCopy = dynamic_cast<CHyperTextElement*>(pCopy->GetLast()->GetFirst());
    ASSERT_NE(pLinkCopy, nullptr);
    ASSERT_NE(pLinkCopy->GetHyperTextObject(), nullptr);
    EXPECT_EQ(pLinkCopy->GetHyperTextObject()->GetHyperTextType(), HyperTextFilled);
    EXPECT_EQ(pLinkCopy->GetHyperTextObject()->GetRect().right, 30);
    std::vector<BYTE> written = bytes;
    // The tab count takes 2 bytes, the two stops 4, the line mark 1, and ascent and descent 2
    // each, so the spacing sits at bytes 11 and 12. Reading drops it, hence the copy writes 0
    // where the source had 5.
    written[11] = written[12] = 0; // the first line's spacing
    EXPECT_EQ(StreamOf(pCopy), written) << "writes back what it read";
}

TEST_F(TextModelTest, OlderRunsHaveNoCharsetOrPitch)
{
    // A run in a size no other run uses, so that the pool makes its font afresh on reading.
    CTextElement* pRun = New<CTextElement>();
    pRun->Init("ab", "Arial", 31, FW_BOLD, FALSE, FALSE, 0, SYMBOL_CHARSET, FF_SWISS, 0);
    AddLine(m_pText)->AddLast(pRun);
    const std::vector<BYTE> v3 = StreamOf(m_pText);
    // Deleting the run releases its font; while the pool held it, a read could be served that font
    // with its charset and pitch already set.
    m_pText->DeleteLine(nullptr);
    std::vector<BYTE> v2 = v3;
    const size_t widthsAt = v2.size() - 2 - 2; // the run's width count, before the two ends
    // Cuts the charset and pitch bytes, which stand right before the width count, to turn the
    // record into the version 2 form. The offset counts back from the end: two end marks, then a
    // two-byte count with no widths after it.
    v2.erase(v2.begin() + static_cast<long>(widthsAt - 2),
             v2.begin() + static_cast<long>(widthsAt));

    struct Case
    {
        const std::vector<BYTE>* bytes;
        WORD version;
        int charset;
        // The version 2 record has nothing to read for these two, so both come out as 0.
        int pitch;
    } const cases[] = {{&v2, 2, 0, 0}, {&v3, 3, SYMBOL_CHARSET, FF_SWISS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CText* pText = New<CText>();
        ASSERT_EQ(ReadInto(pText, *c.bytes, c.version), S_OK);
        auto* pRead = dynamic_cast<CTextElement*>(pText->GetFirst()->GetFirst());
        ASSERT_NE(pRead, nullptr);
        EXPECT_STREQ(pRead->GetText().c_str(), "ab");
        EXPECT_EQ(pRead->GetFontElement()->GetFont()->GetWeight(), FW_BOLD);
        EXPECT_EQ(pRead->GetFontElement()->GetFont()->GetCharset(), c.charset);
        EXPECT_EQ(pRead->GetFontElement()->GetFont()->GetPitchAndFamily(), c.pitch);
        // Deleting the text frees its font again, so the next case does not find it in the pool.
        pText->Delete();
    }
}

TEST_F(TextModelTest, DamagedStreamsFailAndKeepWhatWasRead)
{
    AddRun(AddLine(m_pText), "ok");
    AddRun(AddLine(m_pText), "second");
    const std::vector<BYTE> bytes = StreamOf(m_pText);
    // The tab stops take 22 bytes, the line mark 1 and the line's metrics, wrap and alignment 11,
    // so the kind byte of the first element is at 34.
    const size_t firstKind = 22 + 1 + 11;

    std::vector<BYTE> badKind = bytes;
    badKind[firstKind] = 3;
    CText* pBad = New<CText>();
    EXPECT_EQ(ReadInto(pBad, badKind, 7), E_FAIL);
    // The bad byte stops the read inside the first line, which has already joined the text; the
    // second line is not reached.
    EXPECT_EQ(pBad->GetLineCount(), 1) << "the line read so far stays";

    // The cuts fall inside the tab count, between a run's length and its characters, and just
    // before the mark that ends the text. Even that single missing byte makes the read fail.
    for (size_t cut : {size_t{1}, firstKind + 3, bytes.size() - 1}) {
        CText* pShort = New<CText>();
        EXPECT_EQ(ReadInto(pShort, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut), 7),
                  E_FAIL)
            << cut;
    }
}

TEST_F(TextModelTest, StoredPropertiesKeepTheLineSpacing)
{
    CTextLine* pLine = AddLine(m_pText);
    pLine->SetMetrics(10, 2, 6);
    AddRun(pLine, "stored", RGB(9, 8, 7), SYMBOL_CHARSET);
    m_pText->SetTabStops({40});
    CBinStorageManager manager(m_pDocument->GetPOM());
    // The text, the line and the run each get a storage of their own, and loading one does not
    // bring in the others: the copied text has its tab stops but no lines.
    CStorage* pTextStorage = manager.CreateStorage(m_pText);
    ASSERT_TRUE(m_pText->Save(pTextStorage, false));
    CStorage* pLineStorage = manager.CreateStorage(pLine);
    ASSERT_TRUE(pLine->Save(pLineStorage, false));
    CStorage* pRunStorage = manager.CreateStorage(pLine->GetFirst());
    ASSERT_TRUE(pLine->GetFirst()->Save(pRunStorage, false));
    // The copies' links name the originals; without them they load unlinked.
    m_pText->Delete();
    // Cleared because the text is gone; from here on only the storages and the copies are used.
    m_pText = nullptr;

    CText* pCopy = New<CText>();
    ASSERT_TRUE(pCopy->Load(pTextStorage));
    EXPECT_EQ(pCopy->GetTabStops(), (std::vector<short>{40}));
    EXPECT_EQ(pCopy->GetFirst(), nullptr);
    CTextLine* pLineCopy = New<CTextLine>();
    ASSERT_TRUE(pLineCopy->Load(pLineStorage));
    EXPECT_EQ(pLineCopy->GetSpace(), 6) << "kept, unlike the stream's";
    // The height is the sum of the loaded values, 10 + 2 + 6.
    EXPECT_EQ(pLineCopy->GetHeight(), 18);
    CTextElement* pRunCopy = New<CTextElement>();
    ASSERT_TRUE(pRunCopy->Load(pRunStorage));
    EXPECT_STREQ(pRunCopy->GetText().c_str(), "stored");
    EXPECT_EQ(pRunCopy->GetColor(), RGB(9, 8, 7));
    EXPECT_EQ(pRunCopy->GetDisplayColor(), RGB(9, 8, 7)) << "drawn in it before a view maps it";
    EXPECT_EQ(pRunCopy->GetFontElement()->GetFont()->GetHeight(), -16);
    EXPECT_EQ(pRunCopy->GetLine(), nullptr);
}

TEST_F(TextModelTest, IteratorsWalkAcrossLines)
{
    CTextLine* pFirst = AddLine(m_pText);
    CTextElement* pA = AddRun(pFirst, "ab");
    AddTab(pFirst, 10);
    AddLine(m_pText); // no elements
    CTextLine* pThird = AddLine(m_pText);
    CTextElement* pC = AddRun(pThird, "cd");
    CTextElement* pE = AddRun(pThird, "ef");

    std::string walked;
    TextElementIteratorAll all(pA);
    // The walk gives the kinds 1 for "ab", 2 for the tab and 1 each for "cd" and "ef"; the line
    // without elements is passed over without ending it.
    for (CTextBaseElement* p = all.GetCurrent(); p; p = all.Next())
        walked += std::to_string(p->GetKind());
    EXPECT_EQ(walked, "1211");

    // From the end of "ab" (the next element, a tab, is skipped) to inside "cd".
    TextRangeIterator range(pFirst, 2, pThird, 1);
    EXPECT_EQ(range.GetCurrentElement(), pC);
    EXPECT_EQ(range.NextElement(), nullptr) << "the end element closes the range";

    TextRangeIterator whole(pA, pE);
    std::vector<CTextElement*> runs;
    for (CTextElement* p = whole.GetCurrentElement(); p; p = whole.NextElement())
        runs.push_back(p);
    // With elements as its ends the range includes both of them, and it returns text runs only, so
    // the tab is left out.
    EXPECT_EQ(runs, (std::vector<CTextElement*>{pA, pC, pE}));
}
