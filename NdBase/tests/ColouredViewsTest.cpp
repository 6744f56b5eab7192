/*
 * Checks the views that carry colours, line styles or text: boundaries, branches, text views,
 * notes and floating images. A typical test creates a view, changes it through setters or through
 * property strings, and sends it through the fixture's RoundTrip to compare the copy. Others load
 * from a storage that holds a few chosen keys, which pins down what a view falls back to when a
 * key is absent. The views stand alone without a map, so a colour given by id has no list to
 * resolve it, and several expectations depend on that. Dirty flags are cleared just before the
 * step whose effect on them is checked.
 */
#include "PropsFixture.h"

#include <NdBase/BoundaryView.h>
#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ColorStruct.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/Layout.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/SelectRect.h>
#include <NdBase/TextView.h>
#include <Vault/Storage.h>

#include <string>

namespace {

using props_test::PropsFixture;

// Opens the base view's gaps and connection points to the tests.
class ColouredTestView : public CBaseView
{
public:
    void SetGaps(int left, int top, int right, int bottom)
    {
        m_nLeftGap = left;
        m_nTopGap = top;
        m_nRightGap = right;
        m_nBottomGap = bottom;
    }
    void SetPoints(std::initializer_list<Gdiplus::Point> points) { m_connectionPoints = points; }
    void SetRect(float left, float top, float right, float bottom)
    {
        m_boundingRect = CGDIRect(top, bottom, left, right);
    }
};

class ColouredViewsTest : public PropsFixture
{
protected:
    // Both factories get the same set of classes, so views of these types can be created through
    // either one. A new view type used in these tests has to be added here.
    ColouredViewsTest()
    {
        for (CFactory* pFactory : {&m_factory, &m_otherFactory}) {
            pFactory->RegisterFactoryClass<ColouredTestView>();
            pFactory->RegisterFactoryClass<CSelectRect>();
            pFactory->RegisterFactoryClass<CLayout>();
            pFactory->RegisterFactoryClass<CNodeView>();
            pFactory->RegisterFactoryClass<CBranchView>();
            // Registered under a name that differs from its class name. The tests create it by
            // that name, and GetType reports it, also after a round trip.
            pFactory->RegisterFactoryClass<CBoundaryView>("CBoundaryLines");
            pFactory->RegisterFactoryClass<CCollapsedView>();
            pFactory->RegisterFactoryClass<CInfoView>();
            pFactory->RegisterFactoryClass<CImageView>();
            pFactory->RegisterFactoryClass<CTextView>();
            pFactory->RegisterFactoryClass<CNoteTextView>();
            pFactory->RegisterFactoryClass<CFloatingImageView>();
        }
    }

    // A storage of `pObject` holding only what the test writes into it.
    CStorage* RawStorage(CPersistentObject* pObject)
    {
        // Replaces the manager of the previous call and destroys it, so finish with an earlier
        // storage before asking for another.
        m_pManager = std::make_unique<CBinStorageManager>(&m_table);
        return m_pManager->CreateStorage(pObject);
    }

    // Kept as a member so that the manager outlives RawStorage while the test uses the returned
    // storage.
    std::unique_ptr<CBinStorageManager> m_pManager;
};

TEST_F(ColouredViewsTest, BoundaryPropertiesAreClampedAndDescribed)
{
    auto* pView = m_table.CreateTypedObject<CBoundaryView>("CBoundaryLines");
    ASSERT_NE(pView, nullptr);
    EXPECT_STREQ(pView->GetType().GetString(), "CBoundaryLines");
    EXPECT_EQ(pView->GetDrawingLayer(), 1);
    pView->Create(Gdiplus::Color(0xFFFF0000));
    EXPECT_EQ(pView->GetBoundaryColor()->GetValue(), 0xFFFF0000u);
    // Create derives the fill from the line colour: red, green and blue stay and alpha becomes
    // 0x64, so 0xFFFF0000 gives 0x64FF0000.
    EXPECT_EQ(pView->GetBoundaryFillColor()->GetValue(), 0x64FF0000u);

    struct Case
    {
        const CString& id;
        const char* value;
        int roundness;
        int width;
        int dash;
    };
    // The rows run in order on one view, and each lists all three values, so a row also proves
    // that the other two stayed put. Roundness is held to 0 to 50 and width to 1 to 5: "80"
    // becomes 50 and "9" becomes 5, which then carries into the dash rows. "DashDot" is index 3 of
    // the style list; an unknown or empty style keeps that 3, yet UpdateProperty still returns
    // true.
    const Case cases[] = {
        {PROP_BOUNDARY_ROUNDNESS, "80", 50, 1, 0},      {PROP_BOUNDARY_ROUNDNESS, "-3", 0, 1, 0},
        {PROP_BOUNDARY_LINE_WIDTH, "0", 0, 1, 0},       {PROP_BOUNDARY_LINE_WIDTH, "9", 0, 5, 0},
        {PROP_BOUNDARY_DASH_STYLE, "DashDot", 0, 5, 3}, {PROP_BOUNDARY_DASH_STYLE, "Wavy", 0, 5, 3},
        {PROP_BOUNDARY_DASH_STYLE, "", 0, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id.GetString() << "=" << c.value);
        EXPECT_TRUE(pView->UpdateProperty(c.id, c.value));
        EXPECT_EQ(pView->GetRoundness(), c.roundness);
        EXPECT_EQ(pView->GetLineWidth(), c.width);
        EXPECT_EQ(pView->GetDashStyle(), c.dash);
    }
    // The rows above changed the view, so the flag must be reset before testing an update to the
    // width it already has.
    pView->ClearDirty();
    EXPECT_TRUE(pView->UpdateProperty(PROP_BOUNDARY_LINE_WIDTH, "5"));
    EXPECT_FALSE(pView->IsDirty()); // unchanged
    // Colours travel as unsigned decimal text: 4278190335 is 0xFF0000FF.
    EXPECT_TRUE(pView->UpdateProperty(PROP_BOUNDARY_COLOR, "4278190335"));
    EXPECT_EQ(pView->GetBoundaryColor()->GetValue(), 0xFF0000FFu);

    CString text;
    EXPECT_TRUE(pView->GetProperties(text));
    // The description reflects the updates made so far. The fill is still 1694433280, or
    // 0x64FF0000, because updating the line colour does not derive a new fill as Create does.
    EXPECT_STREQ(text.GetString(),
                 "<Color Tab=\"146\" Name=\"160\" Value=\"4278190335\" DefaultValue=\"4278190080\" "
                 "AllowTrans=\"1\"/>"
                 "<Color Tab=\"146\" Name=\"178\" Value=\"1694433280\" DefaultValue=\"4278190080\" "
                 "AllowTrans=\"1\"/>"
                 "<Edit Tab=\"146\" Name=\"683\" Value=\"0\" MinLength=\"0\" MaxLength=\"255\" "
                 "ValidInputs=\"0\"/>"
                 "<Edit Tab=\"146\" Name=\"682\" Value=\"5\" MinLength=\"0\" MaxLength=\"255\" "
                 "ValidInputs=\"0\"/>"
                 "<ComboBox Tab=\"146\" Name=\"681\" Value=\"DashDot\" "
                 "ChoseList=\"Solid\tDash\tDot\tDashDot\tDashDotDot\"/>");
    // Outside a map there is no outline to follow.
    EXPECT_FALSE(pView->UpdatePath());
}

TEST_F(ColouredViewsTest, BoundarySavesAndLoadsEqual)
{
    auto* pView = m_table.CreateTypedObject<CBoundaryView>("CBoundaryLines");
    pView->Create(Gdiplus::Color(0xFF00FF00));
    // Roundness, dash style and width are set through their property strings; width 3 and style
    // index 2 differ from the 1 and 0 a boundary starts with, so a value lost in storage would
    // show.
    pView->UpdateProperty(PROP_BOUNDARY_ROUNDNESS, "12");
    pView->UpdateProperty(PROP_BOUNDARY_DASH_STYLE, "Dot");
    pView->UpdateProperty(PROP_BOUNDARY_LINE_WIDTH, "3");
    CBoundaryView* pCopy = RoundTrip(pView);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetType().GetString(), "CBoundaryLines");
    EXPECT_EQ(pCopy->GetBoundaryColor()->GetValue(), 0xFF00FF00u);
    EXPECT_EQ(pCopy->GetBoundaryFillColor()->GetValue(), 0x6400FF00u);
    EXPECT_EQ(pCopy->GetRoundness(), 12);
    EXPECT_EQ(pCopy->GetDashStyle(), 2);
    EXPECT_EQ(pCopy->GetLineWidth(), 3);
}

TEST_F(ColouredViewsTest, BranchColourLoadsByIdOrAsItsOwnValue)
{
    auto* pBranch = Make<CBranchView>();
    ASSERT_TRUE(pBranch->GetBranchColorStruct()->bUseID);
    // A new branch refers to colour id 2 instead of holding a colour, which is why the pointer
    // below is null here.
    EXPECT_EQ(pBranch->GetBranchColorStruct()->nColorID, 2u);
    EXPECT_EQ(pBranch->GetBranchColor(), nullptr);

    CStorage* pStorage = RawStorage(pBranch);
    // With both keys present the id wins and the stored value is ignored.
    pStorage->Save("BranchColorID", static_cast<LONG>(5));
    pStorage->Save("BranchColorValue", static_cast<LONG>(0x12345678));
    ASSERT_TRUE(pBranch->Load(pStorage));
    EXPECT_TRUE(pBranch->GetBranchColorStruct()->bUseID);
    EXPECT_EQ(pBranch->GetBranchColorStruct()->nColorID, 5u);
    EXPECT_EQ(pBranch->GetBranchColor(), nullptr);

    // This storage has no keys at all. Load does not keep id 5 from before but switches the branch
    // to a colour of its own, and the start point falls back to the origin.
    ASSERT_TRUE(pBranch->Load(RawStorage(pBranch)));
    EXPECT_FALSE(pBranch->GetBranchColorStruct()->bUseID);
    ASSERT_NE(pBranch->GetBranchColor(), nullptr);
    EXPECT_EQ(pBranch->GetBranchColor()->GetValue(), 1u); // neither key: transparent
    EXPECT_TRUE(pBranch->GetStartPoint().Equals(Gdiplus::Point(0, 0)));
}

TEST_F(ColouredViewsTest, ColourKeysOfAnyLengthReadBack)
{
    // Key names are built in a short buffer, or on the heap once prefix and suffix outgrow it.
    for (const std::string& prefix : {std::string("BG"), std::string(34, 'p'), std::string(35, 'p'),
                                      std::string(38, 'p'), std::string(80, 'p')}) {
        SCOPED_TRACE(prefix.size());
        auto* pView = Make<ColouredTestView>();
        // First a colour held by value, which must come back as a value whatever the length of the
        // prefix.
        ColorStruct byValue;
        byValue.SetValue(0x12345678);
        CStorage* pStorage = RawStorage(pView);
        byValue.Save(pStorage, prefix.c_str());
        ColorStruct loaded;
        loaded.Load(pStorage, prefix.c_str());
        ASSERT_FALSE(loaded.bUseID);
        ASSERT_NE(loaded.pColor, nullptr);
        EXPECT_EQ(loaded.pColor->GetValue(), 0x12345678u);

        ColorStruct byId;
        byId.SetID(7);
        // A new storage, so the value saved above cannot be read in place of the id.
        pStorage = RawStorage(pView);
        byId.Save(pStorage, prefix.c_str());
        // loaded still holds the colour from the first half, so this also proves that loading an
        // id replaces a value.
        loaded.Load(pStorage, prefix.c_str());
        EXPECT_TRUE(loaded.bUseID);
        EXPECT_EQ(loaded.nColorID, 7u);
    }
}

TEST_F(ColouredViewsTest, BranchKeepsItsPointsAndColour)
{
    auto* pBranch = Make<CBranchView>();
    // The branch runs leftwards from x 100 to x 20. The rectangle is normalised all the same: X is
    // the smaller 20, and the height is 80 - 50 = 30.
    pBranch->Create(Gdiplus::Point(100, 50), Gdiplus::Point(20, 80), nullptr);
    EXPECT_EQ(pBranch->GetBoundingRect().GetRect().X, 20);
    EXPECT_EQ(pBranch->GetBoundingRect().GetRect().Height, 30);
    pBranch->ClearDirty();
    // Neither a zero move nor a move to the points it already has counts as a change; the dirty
    // flag waits for a real difference.
    pBranch->Move(Gdiplus::Point(0, 0), true);
    EXPECT_FALSE(pBranch->IsDirty());
    pBranch->MoveTo(Gdiplus::Point(100, 50), Gdiplus::Point(20, 80));
    EXPECT_FALSE(pBranch->IsDirty());
    pBranch->SetEndPoint(Gdiplus::Point(25, 85));
    EXPECT_TRUE(pBranch->IsDirty());

    Gdiplus::Color red(0xFFFF0000);
    // Passing a colour gives the branch its own value, whereas the unsigned overload used further
    // down makes it refer to an id. The property text 4294901760 is 0xFFFF0000.
    pBranch->SetBranchColor(&red);
    EXPECT_STREQ(pBranch->GetProperty(PROP_BRANCH_COLOR).GetString(), "4294901760");
    // A branch answers to its own colour property; the general line colour yields an empty string.
    EXPECT_TRUE(pBranch->GetProperty(PROP_LINE_COLOR).IsEmpty());
    // Outside a map the colour list cannot be reached.
    CString text;
    EXPECT_FALSE(pBranch->GetProperties(text));
    EXPECT_TRUE(text.IsEmpty());

    CBranchView* pCopy = RoundTrip(pBranch);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_TRUE(pCopy->GetStartPoint().Equals(Gdiplus::Point(100, 50)));
    EXPECT_TRUE(pCopy->GetEndPoint().Equals(Gdiplus::Point(25, 85)));
    ASSERT_NE(pCopy->GetBranchColor(), nullptr);
    EXPECT_EQ(pCopy->GetBranchColor()->GetValue(), 0xFFFF0000u);

    // The same branch goes from its own value back to an id, and the second round trip must not
    // bring the red back.
    pBranch->SetBranchColor(7u);
    CBranchView* pById = RoundTrip(pBranch);
    EXPECT_TRUE(pById->GetBranchColorStruct()->bUseID);
    EXPECT_EQ(pById->GetBranchColorStruct()->nColorID, 7u);
}

TEST_F(ColouredViewsTest, TextViewKeepsTextFontColoursAndAlignment)
{
    auto* pText = Make<CTextView>();
    CFontInfo font("Verdana", 12, 1);
    EXPECT_TRUE(pText->Create("Topic", Gdiplus::Point(50, 40), &font, 6, 0));
    EXPECT_STREQ(pText->GetText().GetString(), "Topic");
    pText->SetText("");
    EXPECT_STREQ(pText->GetText().GetString(), " "); // an empty text is kept as one blank
    ASSERT_NE(pText->GetFontInfo(), nullptr);
    // Compares contents, since the view may hold a font object other than the local one.
    EXPECT_TRUE(pText->GetFontInfo()->IsEqual(&font));
    EXPECT_EQ(pText->HasToolTip(), 1);

    pText->SetText("Plan the launch");
    // The second argument switches case matching: 0 finds "LAUNCH" in "launch", 1 does not.
    EXPECT_EQ(pText->FindTextA("LAUNCH", 0, 0), 1);
    EXPECT_EQ(pText->FindTextA("LAUNCH", 1, 0), 0);
    EXPECT_EQ(pText->ReplaceTextA("launch", "release", 1, 1), 1);
    EXPECT_STREQ(pText->GetText().GetString(), "Plan the release");
    // Neither the 1 of a new view nor the 0 of a storage without the key, so the copy can get 2
    // only from what was saved.
    pText->SetStringAlignment(2);
    EXPECT_EQ(pText->GetStringAlignment(), 2);

    CTextView* pCopy = RoundTrip(pText);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetText().GetString(), "Plan the release");
    ASSERT_NE(pCopy->GetFontInfo(), nullptr);
    // The font is written as name, size and style separated by tabs.
    EXPECT_STREQ(pCopy->GetFontInfo()->ConvertDataToString().GetString(), "Verdana\t12\t1");
    EXPECT_EQ(pCopy->GetStringAlignment(), 2);
    // The background was the view's own transparent colour, the text colour an id.
    EXPECT_FALSE(pText->GetBGColor() == nullptr);
}

TEST_F(ColouredViewsTest, TextStoredWithoutAlignmentIsLeftAligned)
{
    auto* pText = Make<CTextView>();
    // A new view starts at 1, but a storage without the key means 0. The two defaults differ on
    // purpose here; merging them would shift text in storages that lack the key.
    EXPECT_EQ(pText->GetStringAlignment(), 1);
    CStorage* pStorage = RawStorage(pText);
    pStorage->Save("Text", "old");
    ASSERT_TRUE(pText->Load(pStorage));
    EXPECT_EQ(pText->GetStringAlignment(), 0);
    // Without a font key the view has no font object, so callers must be ready for null after a
    // load.
    EXPECT_EQ(pText->GetFontInfo(), nullptr);
}

TEST_F(ColouredViewsTest, NoteIsNamedByItsFirstLine)
{
    auto* pNote = Make<CNoteTextView>();
    // The name ends at either kind of line break, and the carriage return is not left in it. Text
    // without a break is used whole.
    const std::pair<const char*, const char*> cases[] = {
        {"first\r\nsecond", "first"}, {"first\nsecond", "first"}, {"one line", "one line"}};
    // One note is reused, so the name has to follow the current text and not the first one it was
    // given.
    for (const auto& [text, name] : cases) {
        pNote->SetText(text);
        EXPECT_STREQ(pNote->GetEvaluatedName().GetString(), name);
    }
    EXPECT_EQ(pNote->GetDrawingLayer(), 2);
}

TEST_F(ColouredViewsTest, NoteStoredWithoutColoursLoadsThemTransparent)
{
    auto* pNote = Make<CNoteTextView>();
    // The grey of a new note does not survive the load below: an absent colour key gives 0, not
    // the value the note had before.
    EXPECT_EQ(pNote->GetLineColor(), 0xFFC0C0C0u);
    CStorage* pStorage = RawStorage(pNote);
    pStorage->Save("LineWidth", static_cast<LONG>(3));
    ASSERT_TRUE(pNote->Load(pStorage));
    EXPECT_EQ(pNote->GetLineColor(), 0u);
    EXPECT_EQ(pNote->GetBorderColor(), 0u);
    EXPECT_EQ(pNote->GetLineWidth(), 3);
    // Unlike the colours, an absent border width falls back to a visible 1.
    EXPECT_EQ(pNote->GetBorderWidth(), 1);
}

TEST_F(ColouredViewsTest, NoteSavesAndLoadsEqual)
{
    auto* pNote = Make<CNoteTextView>();
    pNote->SetText("Remember");
    // The frame properties are what set the border colour and width read back below, while the
    // line has its own width property.
    EXPECT_TRUE(pNote->UpdateProperty(PROP_FRAME_COLOR, "4294901760"));
    EXPECT_TRUE(pNote->UpdateProperty(PROP_FRAME_WIDTH, "2"));
    EXPECT_TRUE(pNote->UpdateProperty(PROP_LINE_WIDTH, "3"));
    CNoteTextView* pCopy = RoundTrip(pNote);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetText().GetString(), "Remember");
    EXPECT_EQ(pCopy->GetBorderColor(), 0xFFFF0000u);
    EXPECT_EQ(pCopy->GetBorderWidth(), 2);
    EXPECT_EQ(pCopy->GetLineWidth(), 3);
    // Never changed in this test, yet it comes back grey and not 0, so a colour left at its
    // starting value is saved too.
    EXPECT_EQ(pCopy->GetLineColor(), 0xFFC0C0C0u);
}

TEST_F(ColouredViewsTest, FloatingImageDescribesPictureAndConnector)
{
    auto* pImage = Make<CFloatingImageView>();
    EXPECT_EQ(pImage->GetDrawingLayer(), 2);
    CString text;
    EXPECT_TRUE(pImage->GetProperties(text));
    // Find returns a position: 0 demands that the description opens with the picture's element,
    // while the checks against -1 accept a match anywhere.
    EXPECT_EQ(text.Find("<Browse Tab=\"269\" Name=\"268\" Value=\"\" Extensions=\"Image Files"), 0);
    // The number 4290822336 is 0xFFC0C0C0, the same grey that the copy is expected to have below.
    EXPECT_NE(text.Find("<Color Tab=\"146\" Name=\"329\" Value=\"4290822336\" "
                        "DefaultValue=\"4290822336\" AllowTrans=\"1\"/>"),
              -1);
    EXPECT_NE(text.Find("<Edit Tab=\"269\" Name=\"521\" Value=\"100\" MinLength=\"1\" "
                        "MaxLength=\"100\" ValidInputs=\"1\"/>"),
              -1);
    // Changed after the description was read, and away from the connector's colour, so the copy
    // must carry the new width together with the untouched grey.
    EXPECT_TRUE(pImage->UpdateProperty(PROP_LINE_WIDTH, "4"));
    CFloatingImageView* pCopy = RoundTrip(pImage);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetLineWidth(), 4);
    EXPECT_EQ(pCopy->GetLineColor(), 0xFFC0C0C0u);
}

} // namespace
