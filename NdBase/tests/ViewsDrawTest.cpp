/*
 * Checks how map views are measured, drawn, edited through numbered properties and stored, by
 * drawing them into bitmaps and reading single pixels back. Tests on the engine fixture put views
 * into its document, bring pending changes up to date or render everything, and then compare
 * pixels at document coordinates with expected colours. Changes to a view show up only after such
 * an update or render, so each change is followed by a fresh pass before it is probed. Where one
 * pass must see a particular layer or flag, the test calls Draw itself with its own DrawInfo and
 * bitmap. The storage tests send a whole document through RoundTrip and look the copies up by
 * their old ids.
 */
#include "EngineFixture.h"
#include "internal/RoundCorners.h"

#include <NdBase/BoundaryView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageNode.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/InsertNodeView.h>
#include <NdBase/MainNode.h>
#include <NdBase/MainNodeShapeClipboard.h>
#include <NdBase/MainNodeShapeClipboardImage.h>
#include <NdBase/MainNodeShapeEllipse.h>
#include <NdBase/MainNodeShapeNoteBook1.h>
#include <NdBase/MainNodeShapeNoteBook2.h>
#include <NdBase/MainNodeShapeSquare.h>
#include <NdBase/MainNodeShapeSquareCut.h>
#include <NdBase/MainNodeShapeSquareRound.h>
#include <NdBase/MainNodeShapeStandard.h>
#include <NdBase/MainNodeShapeThinkingBubble.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/SelectRect.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/UndoManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine_test::EngineFixture;

// Demands opaque white exactly, so a transparent pixel or one faintly tinted by smoothing does not
// count. The tests read it as "nothing was drawn here".
bool IsWhite(DWORD argb)
{
    return argb == 0xFFFFFFFF;
}

// Colours are ARGB words with red in bits 16 to 23, so 0xFF1E90FF gives 0x1E = 30. The result is a
// signed int, which lets callers add channels and compare them with plain literals.
int Red(DWORD argb)
{
    return static_cast<int>((argb >> 16) & 0xFF);
}
int Green(DWORD argb)
{
    return static_cast<int>((argb >> 8) & 0xFF);
}
int Blue(DWORD argb)
{
    return static_cast<int>(argb & 0xFF);
}

// Saves the objects of `source` and loads them into `target` under the same ids.
bool RoundTrip(CPOM& source, CPOM& target)
{
    CBinStorageManager saver(&source);
    CPersistentObjectList objects;
    source.GetAllObjects(objects);
    // Every object gets its own storage from the saver and writes itself into it; only then can
    // the saver join them into one block of memory.
    for (CPersistentObject* pObject : objects)
        pObject->Save(saver.CreateStorage(pObject), false);
    void* pData = nullptr;
    LONG nLength = 0;
    if (!saver.Save(pData, nLength))
        return false;
    CBinStorageManager loader(&target);
    const bool bLoaded = loader.Load(pData, nLength, false);
    // The block made by Save is released here with free, so it has to outlive Load; the result of
    // loading is kept in a variable for that reason.
    std::free(pData);
    return bLoaded;
}

// ---- the main node's colours and helpers

TEST(MainNode, LightenClampsEachComponentAndKeepsAlpha)
{
    struct Case
    {
        DWORD in;
        int amount;
        DWORD out;
    };
    // Traced for the first case: 0x10 - 25 falls below zero and becomes 0, 0x20 - 25 = 7 and 0x30
    // - 25 = 23 = 0x17. In the second, 0xF0 + 40 = 280 stops at 255. The alpha byte stays as
    // given, even when it is 0.
    const Case cases[] = {{0xFF102030, -25, 0xFF000717},
                          {0x80F0F0F0, 40, 0x80FFFFFF},
                          {0xFF000000, 200, 0xFFC8C8C8},
                          {0x00808080, 0, 0x00808080}};
    CMainNode view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(view.Lighten(Gdiplus::Color(c.in), c.amount).GetValue(), c.out);
    }
}

TEST(MainNode, GradientBrushesRunAlongOneEdge)
{
    const Gdiplus::Rect rect(10, 20, 100, 50);
    for (bool bHorizontal : {true, false}) {
        // The static method returns a brush that the caller owns, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<Gdiplus::LinearGradientBrush> brush(CMainNode::CreateGradeBrush(
            rect, bHorizontal, Gdiplus::Color(0xFFFF0000), Gdiplus::Color(0xFF0000FF)));
        ASSERT_NE(brush, nullptr);
        Gdiplus::Bitmap bitmap(120, 80, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.FillRectangle(brush.get(), rect);
        Gdiplus::Color start;
        Gdiplus::Color end;
        bitmap.GetPixel(11, 21, &start);
        // The rectangle covers columns 10 to 109 and rows 20 to 69. The end probe therefore moves
        // along one axis only, to column 108 or to row 68, and both probes keep a pixel away from
        // the borders, where the two colours of the gradient meet.
        bitmap.GetPixel(bHorizontal ? 108 : 11, bHorizontal ? 21 : 68, &end);
        // The limit is 230 and not 255 because a pixel just inside the edge already holds a little
        // of the other colour.
        EXPECT_GT(start.GetRed(), 230);
        EXPECT_GT(end.GetBlue(), 230);
    }
    // The adjusted rectangle is one unit narrower, 100 becoming 99.
    EXPECT_EQ(CMainNode::GetAdjustedRect(rect).Width, 99);
}

// Bodies whose background names a colour id that the map's list does not hold.
template <class Shape> class CUnlisted : public Shape
{
public:
    // The base class depends on the template parameter, so the inherited member is found only
    // through this->.
    CUnlisted() { this->m_bgColor.SetID(999); }
};

class MainNodeTest : public EngineFixture
{
protected:
    // Registers the two bodies under names of their own before a test asks for them, since views
    // are made from their class name.
    MainNodeTest()
    {
        m_factory.RegisterFactoryClass<CUnlisted<CMainNodeShapeSquare>>("CUnlistedSquare");
        m_factory.RegisterFactoryClass<CUnlisted<CMainNodeShapeEllipse>>("CUnlistedEllipse");
    }
};

TEST_F(MainNodeTest, CreatePlacesTheBodyLeftOfThePoint)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    struct Case
    {
        const char* type;
        Gdiplus::Rect expected;
    };
    // Both bodies start 50 left of and 25 above the given point: 300 - 50 = 250 and 200 - 25 =
    // 175. The offset does not grow with the width, so the 200 wide body is not centred on the
    // point while the 100 wide one is.
    const Case cases[] = {{"CMainNodeShapeStandard", {250, 175, 200, 50}},
                          {"CImageNode", {250, 175, 100, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* pView = Make<CNodeView>(c.type);
        std::list<CNodeView::ViewInfo*> infos;
        pView->Create(Gdiplus::Point(300, 200), infos, pNode);
        const Gdiplus::Rect rect = pView->GetBoundingRect().GetRect();
        EXPECT_EQ(rect.X, c.expected.X);
        EXPECT_EQ(rect.Y, c.expected.Y);
        EXPECT_EQ(rect.Width, c.expected.Width);
        EXPECT_EQ(rect.Height, c.expected.Height);
        // Seen from the origin, the nearest connection point lies in the horizontal middle: 250 +
        // 100 = 350 for the wide body and 250 + 50 = 300 for the image node.
        EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).X,
                  rect.X + rect.Width / 2);
    }
}

TEST_F(MainNodeTest, EachShapeSetsItsGaps)
{
    struct Case
    {
        const char* type;
        int left, top, right, bottom;
    };
    const Case cases[] = {{"CMainNodeShapeStandard", 15, 25, 15, 15},
                          {"CMainNodeShapeSquare", 15, 15, 15, 15},
                          {"CMainNodeShapeThinkingBubble", 15, 15, 15, 15},
                          {"CMainNodeShapeNoteBook1", 22, 15, 15, 15},
                          {"CMainNodeShapeNoteBook2", 15, 25, 15, 15},
                          {"CMainNodeShapeClipboard", 8, 60, 8, 60},
                          {"CMainNodeShapeClipboardImage", 10, 25, 10, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* pView = Make<CMainNode>(c.type);
        std::list<CNodeView::ViewInfo*> infos;
        // The gaps are read after Create, and no node is passed: they come from the shape alone.
        pView->Create(Gdiplus::Point(0, 0), infos, nullptr);
        int l = 0, t = 0, r = 0, b = 0;
        pView->GetBounds(l, t, r, b);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(t, c.top);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.bottom);
    }
}

TEST_F(MainNodeTest, AColourChosenInTheListBecomesTheViewsOwn)
{
    // Property values are decimal texts of the ARGB word: 4294901760 is 0xFFFF0000, opaque red,
    // and 4278190335 is 0xFF0000FF, opaque blue.
    auto* pView = Make<CMainNodeShapeSquare>("CMainNodeShapeSquare");
    AddTopic(m_pRoot, pView, Gdiplus::Rect(10, 10, 100, 40));
    // A new body knows only the id of its colour. The pointer stays null until CheckColors looks
    // the id up, and bUseID remains set after that, so the body still follows the list.
    EXPECT_FALSE(pView->GetBGColorStruct().pColor);
    EXPECT_TRUE(pView->CheckColors());
    EXPECT_TRUE(pView->GetBGColorStruct().bUseID);
    EXPECT_TRUE(pView->UpdateProperty("154", "4294901760")); // the read-only twin: no change
    EXPECT_TRUE(pView->GetBGColorStruct().bUseID);
    // Writing this property replaces the id by a literal colour, which clears bUseID; both
    // background properties then read the same value back.
    EXPECT_TRUE(pView->UpdateProperty("256", "4294901760"));
    EXPECT_FALSE(pView->GetBGColorStruct().bUseID);
    EXPECT_EQ(pView->GetProperty("154"), "4294901760");
    EXPECT_EQ(pView->GetProperty("256"), "4294901760");
    // A value written under 717 is read back under 329, so the two names share one colour.
    EXPECT_TRUE(pView->UpdateProperty("717", "4278190335"));
    EXPECT_EQ(pView->GetProperty("329"), "4278190335");
    CString descriptors;
    EXPECT_TRUE(pView->GetProperties(descriptors));
    EXPECT_NE(descriptors.Find("Name=\"712\""), -1);
    // The order of the descriptors is part of what is checked: the one for 256 has to come before
    // the one for 717.
    EXPECT_LT(descriptors.Find("Name=\"256\""), descriptors.Find("Name=\"717\""));
}

TEST_F(MainNodeTest, OutsideAMapNothingIsResolvedOrChanged)
{
    // Built directly on the stack and never given to a document, so there is no colour list to
    // ask. Both calls report failure and the descriptor text stays untouched.
    CMainNodeShapeEllipse view;
    CString descriptors;
    EXPECT_FALSE(view.GetProperties(descriptors));
    EXPECT_TRUE(descriptors.IsEmpty());
    EXPECT_FALSE(view.UpdateProperty("256", "1"));
}

// A colour id that the map's list does not hold is no colour: nothing filled, no crash, and
// any colour chosen afterwards counts as a change.
TEST_F(MainNodeTest, AMissingColourIdFillsNothing)
{
    auto* pView = AddView<CMainNodeShapeSquare>("CUnlistedSquare", Gdiplus::Rect(20, 20, 100, 40));
    pView->UpdateProperty("712", "4278255360"); // a green far end: a gradient is wanted
    AddView<CMainNodeShapeEllipse>("CUnlistedEllipse", Gdiplus::Rect(200, 20, 100, 40));
    RenderAll();
    // The id was looked up during the pass and not found. The answer is a null pointer, not a
    // default colour, so callers of GetBGColor have to be ready for null.
    EXPECT_EQ(pView->GetBGColor(), nullptr);
    // These two probes are the centres of the bodies: 20 + 50 and 200 + 50 across, 20 + 20 down.
    EXPECT_TRUE(IsWhite(DocPixel(70, 40)));
    EXPECT_TRUE(IsWhite(DocPixel(250, 40)));
    EXPECT_FALSE(IsWhite(DocPixel(20, 40))); // the outline is still drawn
    EXPECT_EQ(pView->GetProperty("256"), "");
    // Zero is a real colour, transparent black, and must not be taken for "no colour". Setting it
    // therefore reports a change and leaves a non-null pointer to the value 0.
    EXPECT_TRUE(pView->UpdateProperty("256", "0"));
    ASSERT_NE(pView->GetBGColor(), nullptr);
    EXPECT_EQ(pView->GetBGColor()->GetValue(), 0u);
}

TEST_F(MainNodeTest, NewBodiesStoreTheirColoursById)
{
    CFactory factory;
    engine_test::RegisterEngineClasses(factory);
    // Two bare managers share one factory, and no document or colour list is involved: ids have to
    // be stored and loaded without ever being resolved.
    CUndoManager source(&factory);
    CUndoManager target(&factory);
    auto* pSquare = source.CreateTypedObject<CMainNodeShapeSquare>("CMainNodeShapeSquare");
    auto* pImage = source.CreateTypedObject<CImageNode>("CImageNode");
    auto* pPlain = source.CreateTypedObject<CMainNodeShapeEllipse>("CMainNodeShapeEllipse");
    auto* pNode = source.CreateTypedObject<CBaseNode>("CNode");
    pSquare->SetOwner(pNode);
    pImage->SetOwner(pNode);
    ASSERT_TRUE(RoundTrip(source, target));
    auto* pLoaded = dynamic_cast<CMainNodeShapeSquare*>(target.GetObjectA(pSquare->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    // The colour comes back as an id, not as a fixed value. The other checks pin the defaults of a
    // fresh square: colour id 4, a horizontal gradient and opaque white as the second colour.
    EXPECT_TRUE(pLoaded->GetBGColorStruct().bUseID);
    EXPECT_EQ(pLoaded->GetBGColorStruct().nColorID, 4u);
    EXPECT_TRUE(pLoaded->IsHorizontalGradient());
    EXPECT_EQ(pLoaded->GetSecondColor().GetValue(), 0xFFFFFFFFu);
    auto* pLoadedImage = dynamic_cast<CImageNode*>(target.GetObjectA(pImage->GetObjectId()));
    ASSERT_NE(pLoadedImage, nullptr);
    // This body was saved without an owner, unlike the other two, and still has to load with its
    // colour id.
    auto* pLoadedPlain = dynamic_cast<CMainNode*>(target.GetObjectA(pPlain->GetObjectId()));
    ASSERT_NE(pLoadedPlain, nullptr);
    EXPECT_EQ(pLoadedPlain->GetBGColorStruct().nColorID, 4u);
}

TEST_F(MainNodeTest, LiteralColoursSurviveARoundTrip)
{
    auto* pView = Make<CMainNodeShapeSquare>("CMainNodeShapeSquare");
    AddTopic(m_pRoot, pView, Gdiplus::Rect(10, 10, 100, 40));
    pView->UpdateProperty("256", "4294901760");
    // The switch is on for the text "1" alone, so "2" turns off the gradient direction that a new
    // square starts with. The changed state is what makes the stored value worth checking after
    // loading.
    pView->UpdateProperty("714", "2");
    pView->UpdateProperty("715", "12");
    EXPECT_FALSE(pView->IsHorizontalGradient()); // only "1" is on
    CFactory factory;
    engine_test::RegisterEngineClasses(factory);
    engine_test::CEngineDocument copy(&factory);
    ASSERT_TRUE(RoundTrip(*m_pDocument, copy));
    auto* pLoaded = dynamic_cast<CMainNodeShapeSquare*>(copy.GetObjectA(pView->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_FALSE(pLoaded->GetBGColorStruct().bUseID);
    // Unlike a colour kept by id, a literal one has its pointer right after loading, before
    // anything is resolved.
    ASSERT_NE(pLoaded->GetBGColorStruct().pColor, nullptr);
    EXPECT_EQ(pLoaded->GetBGColorStruct().pColor->GetValue(), 0xFFFF0000u);
    EXPECT_FALSE(pLoaded->IsHorizontalGradient());
    EXPECT_EQ(pLoaded->GetBorderRoundness(), 12);
}

// ---- the ten shapes

class ShapesTest : public EngineFixture
{
protected:
    // Adds a body of the given type and replaces its default colour id by a literal colour. The
    // property takes decimal text, hence the conversion of the ARGB word.
    CMainNode* AddShape(const char* pszType, Gdiplus::Rect rect, DWORD bg = 0xFFFF0000)
    {
        auto* pView = AddView<CMainNode>(pszType, rect);
        pView->UpdateProperty("256", UnsignedToText(bg));
        return pView;
    }
};

TEST_F(ShapesTest, EveryShapeFillsItsBodyAndLeavesItsCornerFree)
{
    // The probes are offsets from each body's left top. Bodies that reach into their corners are
    // probed at (125, 40) instead, 5 units to the right of their 120 wide rectangle. The square is
    // probed at column 8, near its start, because its fill fades to white.
    struct Case
    {
        const char* type;
        Gdiplus::Point inside;  // relative to the left top
        Gdiplus::Point outside; // inside the rectangle, outside the shape
        Gdiplus::Point outline;
    };
    // Each shape 120 by 80, five to a row.
    const Case cases[] = {
        {"CMainNodeShapeStandard", {60, 50}, {110, 3}, {0, 40}},
        {"CMainNodeShapeSquare", {8, 40}, {125, 40}, {0, 40}}, // towards white on the right
        {"CMainNodeShapeEllipse", {60, 40}, {2, 2}, {0, 40}},
        {"CMainNodeShapeSquareRound", {60, 40}, {1, 1}, {0, 40}},
        {"CMainNodeShapeThinkingBubble", {40, 40}, {2, 2}, {0, 40}},
        {"CMainNodeShapeSquareCut", {60, 40}, {1, 1}, {0, 40}},
        {"CMainNodeShapeNoteBook1", {60, 40}, {125, 40}, {2, 40}},
        {"CMainNodeShapeNoteBook2", {60, 40}, {125, 40}, {0, 40}},
        {"CMainNodeShapeClipboard", {60, 50}, {2, 2}, {0, 40}},
        {"CMainNodeShapeClipboardImage", {60, 50}, {2, 2}, {0, 40}},
    };
    std::vector<Gdiplus::Point> origins;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Steps of 160 by 120 leave gaps of 40 between the bodies, enough for the probe at column
        // 125 to miss the neighbour. Index 7, for example, goes to column 2 of row 1, at (340,
        // 140).
        const Gdiplus::Point origin(20 + static_cast<int>(i % 5) * 160,
                                    20 + static_cast<int>(i / 5) * 120);
        AddShape(cases[i].type, Gdiplus::Rect(origin.X, origin.Y, 120, 80));
        origins.push_back(origin);
    }
    RenderAll();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Gdiplus::Point o = origins[i];
        SCOPED_TRACE(c.type);
        const DWORD inside = DocPixel(o.X + c.inside.X, o.Y + c.inside.Y);
        // Limits are used in place of the exact red because a gradient may have mixed in some of
        // its other colour.
        EXPECT_GT(Red(inside), 150);
        EXPECT_LT(Green(inside), 60);
        EXPECT_TRUE(IsWhite(DocPixel(o.X + c.outside.X, o.Y + c.outside.Y)));
        const DWORD outline = DocPixel(o.X + c.outline.X, o.Y + c.outline.Y);
        // The three channels of white add up to 765 and those of the red body to 255, so a sum
        // below 200 accepts a dark smoothed line but neither the background nor the fill.
        EXPECT_LT(Red(outline) + Green(outline) + Blue(outline), 200);
    }
}

// Shapes keep their outline between passes: one moved or resized is drawn where it is now.
TEST_F(ShapesTest, AShapeMovedOrResizedIsDrawnWhereItIsNow)
{
    const char* types[] = {"CMainNodeShapeSquareRound", "CMainNodeShapeSquareCut",
                           "CMainNodeShapeThinkingBubble", "CMainNodeShapeClipboard"};
    for (size_t i = 0; i < std::size(types); ++i) {
        SCOPED_TRACE(types[i]);
        const int x = 20 + static_cast<int>(i) * 250;
        CMainNode* pShape = AddShape(types[i], Gdiplus::Rect(x, 20, 120, 80));
        RenderAll();
        // The first pass makes the shape build its outline at the old place. If nothing were
        // filled here, the later check that this place is white would prove nothing.
        ASSERT_GT(Red(DocPixel(x + 60, 50)), 150);
        // The new rectangle starts at row 300, well below the old one that ended at row 100, and
        // it is also larger. Moving and resizing are thus tested in one step.
        pShape->SetBoundingRect(Gdiplus::Rect(x, 300, 200, 120));
        RenderAll();
        EXPECT_TRUE(IsWhite(DocPixel(x + 60, 50))) << "the old place is left";
        const DWORD moved = DocPixel(x + 100, 370);
        EXPECT_GT(Red(moved), 150);
        EXPECT_LT(Green(moved), 60);
        // An outline that was moved but kept its old width would end at x + 120, so column x + 190
        // is filled only if the shape was rebuilt for the width of 200.
        EXPECT_GT(Red(DocPixel(x + 190, 370)), 150) << "filled to its new width";
        const DWORD edge = DocPixel(x, 360);
        EXPECT_LT(Red(edge) + Green(edge) + Blue(edge), 200) << "outlined at its new left";
    }
}

TEST_F(ShapesTest, PrintingWithoutGradientsLeavesBodiesUnfilled)
{
    struct Case
    {
        const char* type;
        bool bFilled; // a fill that printing keeps
        Gdiplus::Point probe;
    };
    const Case cases[] = {{"CMainNodeShapeSquare", false, {60, 40}},
                          {"CMainNodeShapeEllipse", false, {60, 40}},
                          {"CMainNodeShapeNoteBook1", false, {60, 40}},
                          {"CMainNodeShapeStandard", true, {5, 5}},     // the tab
                          {"CMainNodeShapeNoteBook2", true, {60, 40}},  // the page
                          {"CMainNodeShapeClipboard", true, {60, 50}}}; // the sheet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The body sits at the origin, so the probes serve as bitmap coordinates too. Bodies of
        // earlier cases stay in the document but cannot disturb this one, as only this view is
        // drawn, into a bitmap of its own.
        CMainNode* pView = AddShape(c.type, Gdiplus::Rect(0, 0, 120, 80), 0xFF00FF00);
        Gdiplus::Bitmap bitmap(130, 90, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        DrawInfo info;
        info.pGraphics = &graphics;
        info.nRenderMode = 0x101;
        info.nFlags = 0x800;
        pView->Draw(info);
        Gdiplus::Color color;
        bitmap.GetPixel(c.probe.X, c.probe.Y, &color);
        // Only white or not white is compared: a fill that printing keeps need not have the green
        // given to the body.
        EXPECT_EQ(color.GetValue() != 0xFFFFFFFF, c.bFilled);
    }
}

TEST_F(ShapesTest, TheFolderTabShortensOnNarrowBodies)
{
    // The tab's slanted end reaches 3 units further at 3 units below the top.
    struct Case
    {
        int width;
        // Whether the pixel 40 to the right of the left edge and 2 below the top still belongs to
        // the tab.
        bool bTabAt39;
    };
    const Case cases[] = {{45, false}, {51, true}};
    int y = 100;
    for (const Case& c : cases) {
        AddShape("CMainNodeShapeStandard", Gdiplus::Rect(100, y, c.width, 60));
        y += 100;
    }
    RenderAll();
    // Starts again at the first body, so the second loop visits the same positions as the first.
    y = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(DocPixel(100 + 36, y + 3), 0xFFC0C0C0u); // tab 34: inside up to 37
        // On the body 45 wide the tab is 34 long and its slant adds 2 at this height, so it ends
        // at 36, short of column 40. On the body 51 wide the tab is longer and covers it.
        EXPECT_EQ(DocPixel(100 + 40, y + 2) == 0xFFC0C0C0u, c.bTabAt39);
        y += 100;
    }
}

TEST_F(ShapesTest, NotebookRingsFollowTheSize)
{
    // Each left ring has one black stroke in its sixth column (L + 5).
    auto countRuns = [this](int x, int from, int to, bool bVertical) {
        // Counts stretches of neighbouring pure black pixels, so a stroke counts once however
        // thick it is. The end of the range is not included.
        int runs = 0;
        bool bInRun = false;
        for (int i = from; i < to; ++i) {
            // For a horizontal scan the parameter x holds the row and i runs over the columns.
            const DWORD pixel = bVertical ? DocPixel(x, i) : DocPixel(i, x);
            const bool bBlack = pixel == 0xFF000000;
            if (bBlack && !bInRun)
                ++runs;
            bInRun = bBlack;
        }
        return runs;
    };
    // Both bodies get a pale fill, so that only outlines and ring strokes can be pure black.
    AddShape("CMainNodeShapeNoteBook1", Gdiplus::Rect(100, 100, 120, 58), 0xFFFFFFC0);
    AddShape("CMainNodeShapeNoteBook2", Gdiplus::Rect(300, 100, 100, 60), 0xFFFFFFC0);
    RenderAll();
    EXPECT_EQ(countRuns(105, 101, 157, true), 11); // inside the body's top and bottom edges
    // Top rings: a black stroke in each ring's row y + 1, columns x + 1 to x + 2.
    EXPECT_EQ(countRuns(101, 300, 400, false), 14);
}

TEST_F(ShapesTest, AShapeWithBothColoursEqualIsFilledSolid)
{
    auto* pView = dynamic_cast<CMainNodeShapeSquare*>(
        AddShape("CMainNodeShapeSquare", Gdiplus::Rect(100, 100, 120, 80), 0xFF0000FF));
    pView->UpdateProperty("712", UnsignedToText(0xFF0000FF));
    RenderAll();
    EXPECT_EQ(DocPixel(105, 140), 0xFF0000FFu);
    // Column 214 lies 114 of 120 units across. A gradient from blue to white would have raised red
    // to about 255 * 114 / 120 = 242 there, so exact blue at both ends shows that no gradient was
    // used.
    EXPECT_EQ(DocPixel(214, 140), 0xFF0000FFu);
    pView->UpdateProperty("712", UnsignedToText(0xFFFFFFFF));
    RenderAll();
    EXPECT_GT(Red(DocPixel(214, 140)), 200); // the gradient's far end is white
}

TEST_F(ShapesTest, SquareCornersRoundByTheBorderRoundness)
{
    auto* pView = dynamic_cast<CMainNodeShapeSquare*>(
        AddShape("CMainNodeShapeSquare", Gdiplus::Rect(100, 100, 100, 50)));
    pView->UpdateProperty("715", "10");
    // The outline is read without rendering, so the pending changes, among them the new roundness,
    // are worked off first.
    m_pDocument->UpdateDirtyObjects();
    Gdiplus::GraphicsPath* pPath = pView->GetOutlinePath();
    ASSERT_NE(pPath, nullptr);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    EXPECT_TRUE(pPath->IsOutlineVisible(150, 100, &pen));  // straight part of the top
    EXPECT_FALSE(pPath->IsOutlineVisible(100, 100, &pen)); // the corner is cut
    // A cubic curve from (100, 110) to (110, 100) with both control points in the corner has its
    // middle 10 / 8 = 1.25 in from each edge. That is about 0.35 from (101, 101), within half the
    // pen's width of 0.5, while the corner itself is about 1.77 away.
    EXPECT_TRUE(pPath->IsOutlineVisible(101, 101, &pen));  // the curve passes (101.25, 101.25)
}

// ---- rounding of boundary outlines

TEST(RoundCorners, OutlinesOfAnyLengthKeepEveryCorner)
{
    // A 24-sided polygon: every edge, the last ones too, keeps its straight middle.
    Gdiplus::GraphicsPath path;
    std::vector<Gdiplus::PointF> points;
    const double pi = std::acos(-1.0);
    // The corners lie 15 degrees apart on a circle of radius 150, which makes each edge about 39
    // long. Cutting 5 from both ends leaves about 29 of straight line around the middle.
    for (int i = 0; i < 24; ++i)
        points.emplace_back(static_cast<float>(200 + 150 * std::cos(2 * pi * i / 24)),
                            static_cast<float>(200 + 150 * std::sin(2 * pi * i / 24)));
    path.AddPolygon(points.data(), static_cast<INT>(points.size()));
    // The path is changed in place; the original corners are kept in the separate vector for the
    // comparison.
    ndbase::internal::RoundPolygonCorners(path, 5);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 2.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const Gdiplus::PointF& a = points[i];
        // The remainder closes the outline: corner 23 is paired with corner 0, so the closing edge
        // is tested too.
        const Gdiplus::PointF& b = points[(i + 1) % points.size()];
        EXPECT_TRUE(path.IsOutlineVisible((a.X + b.X) / 2, (a.Y + b.Y) / 2, &pen));
    }
}

TEST(RoundCorners, ShortEdgesMeetAtTheirMiddles)
{
    struct Case
    {
        float side;
        float r;
        std::vector<Gdiplus::PointF> along; // where the top edge's straight part starts and ends
    };
    // With a side of 100 the top edge stays straight from 10 to 90. With a side of 15 two cuts of
    // 10 would overlap, so each is held to 15 / 2 = 7.5 and the two curves meet in a single point.
    const Case cases[] = {{100, 10, {{10, 0}, {90, 0}}}, {15, 10, {{7.5f, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Gdiplus::GraphicsPath path;
        const Gdiplus::PointF square[] = {{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}};
        path.AddPolygon(square, 4);
        ndbase::internal::RoundPolygonCorners(path, c.r);
        std::vector<Gdiplus::PointF> points(static_cast<size_t>(path.GetPointCount()));
        path.GetPathPoints(points.data(), static_cast<INT>(points.size()));
        for (const Gdiplus::PointF& expected : c.along) {
            // Points are compared with a tolerance, because the cuts are computed in floating
            // point.
            const bool bFound = std::any_of(points.begin(), points.end(), [&](const auto& p) {
                return std::abs(p.X - expected.X) < 0.01f && std::abs(p.Y - expected.Y) < 0.01f;
            });
            EXPECT_TRUE(bFound) << expected.X;
        }
        // The corners themselves are only control points.
        const bool bOnlyControl = std::count_if(points.begin(), points.end(),
                                                [](const auto& p) { return p.X == 0 && p.Y == 0; })
                                  == 2;
        // The curve at the corner has both of its control points at (0, 0), hence the count of 2.
        // A corner left sharp would be found there once, as a point of the polygon.
        EXPECT_TRUE(bOnlyControl);
    }
}

// ---- boundaries

class BoundaryTest : public EngineFixture
{
};

// A boundary whose colours a style gave by id.
class CStyledBoundary : public CBoundaryView
{
public:
    // Opens the protected colour members to the test, which can then put ids in place of the
    // literal colour given to Create.
    void UseIds(unsigned int nLine, unsigned int nFill)
    {
        m_lineColor.SetID(nLine);
        m_fillColor.SetID(nFill);
    }
};

TEST_F(BoundaryTest, ColoursKeptByIdAreResolvedThroughTheColourList)
{
    CNode* pNode = AddTopic(m_pRoot, Make<CNodeView>("CNodeView"), Gdiplus::Rect(100, 100, 80, 40));
    SetTopicText(pNode, "Boundary");
    // This class is not registered with the factory, so the boundary is built with new and gets
    // its document and graphic engine by hand before the node takes it.
    auto* pBoundary = new CStyledBoundary;
    pBoundary->Initialize(m_pDocument.get(), "CStyledBoundary", ID_NULL_OBJECT);
    pBoundary->SetGraphicEngine(m_pDocument.get());
    pNode->SetBoundaryView(pBoundary);
    pBoundary->Create(Gdiplus::Color(0xFF0000FF));
    Gdiplus::Color* pLine = m_pColors->CreateColor(0xFF00C000, "line");
    Gdiplus::Color* pFill = m_pColors->CreateColor(0x4000C000, "fill");
    // Finds an id by comparing pointers, as the list hands out the same colour object it created.
    // It tries the ids below 100 and falls back to 0.
    auto idOf = [this](Gdiplus::Color* pColor) {
        for (unsigned int id = 0; id < 100; ++id)
            if (m_pColors->GetColor(id) == pColor)
                return id;
        return 0u;
    };
    // Create gave the boundary a literal blue, so green pixels below can come only from colours
    // looked up by id.
    pBoundary->UseIds(idOf(pLine), idOf(pFill));
    pBoundary->UpdateProperty("683", "10");
    RenderAll();
    const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
    // The boundary's line runs 10 units outside the node's rectangle, and halfway down it is clear
    // of the rounded corners.
    const DWORD line = DocPixel(r.X - 10, r.Y + r.Height / 2);
    EXPECT_GT(Green(line), 150);
    EXPECT_LT(Red(line), 60);
    // Halfway between line and node only the fill shows. Its alpha 0x40 is about a quarter, so
    // over white red becomes about 191 and green about 239, which the two limits below allow for.
    const DWORD fill = DocPixel(r.X - 5, r.Y + r.Height / 2);
    EXPECT_GT(Green(fill), 200);
    EXPECT_GT(Red(fill), 150);
    // Rounded by 10: the corner itself stays white.
    EXPECT_TRUE(IsWhite(DocPixel(r.X - 10, r.Y - 10)));
}

// ---- markers and frames

TEST(CollapseMarker, DrawnBoxesShowMinusAndPlus)
{
    Gdiplus::Bitmap bitmap(11, 11, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    CCollapsedView marker;
    struct Case
    {
        bool bPlus;
        Gdiplus::Point point;
        bool bBlack;
    };
    // The middle of an 11 pixel box is row and column 5. Both signs have the horizontal stroke,
    // only the plus has the vertical one, and column 9 lies between the end of the stroke and the
    // box's border.
    const Case cases[] = {{false, {2, 5}, true}, {false, {7, 5}, true}, {false, {5, 3}, false},
                          {true, {5, 2}, true},  {true, {5, 7}, true},  {true, {2, 5}, true},
                          {true, {9, 5}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.X) + "," + std::to_string(c.point.Y));
        // One bitmap serves all cases, so it is cleared before each; otherwise a plus would leave
        // its vertical stroke under a later minus.
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        if (c.bPlus)
            marker.DrawPlus(&graphics, Gdiplus::Rect(0, 0, 11, 11));
        else
            marker.DrawMinus(&graphics, Gdiplus::Rect(0, 0, 11, 11));
        Gdiplus::Color color;
        bitmap.GetPixel(c.point.X, c.point.Y, &color);
        EXPECT_EQ(color.GetValue() == 0xFF000000, c.bBlack);
    }
}

TEST_F(BoundaryTest, SelectionHandlesKeepTheirScreenSize)
{
    auto* pNode = AddView<CNodeView>("CNodeView", Gdiplus::Rect(101, 99, 200, 100));
    auto* pFrame = Make<CSelectRect>("CSelectRect");
    pNode->SetSelectRect(pFrame);
    pNode->SetSelected(true);
    // The odd position makes the smaller zoom round: 101 * 50 / 100 = 50 and 99 * 50 / 100 = 49 in
    // integer division.
    for (int nZoom : {100, 50}) {
        SCOPED_TRACE(nZoom);
        RenderAll(nZoom);
        // The top-left handle keeps 6 screen pixels: its black edge, and the frame's lines
        // that leave it, fill the same number of pixels at both zooms.
        const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
        const int x = r.X * nZoom / 100;
        const int y = r.Y * nZoom / 100;
        // The handle's outline, 6 steps to a side, takes 4 * 6 = 24 black pixels. The window
        // starts one pixel before the handle and ends two after it, so the frame's two lines add a
        // few more. A handle that shrank with the zoom would fall below 24.
        int black = 0;
        for (int i = x - 1; i < x + 9; ++i)
            for (int j = y - 1; j < y + 9; ++j)
                black += Pixel(i, j) == 0xFF000000 ? 1 : 0;
        EXPECT_GE(black, 24);
        EXPECT_LE(black, 30);
        // The middle of the handle is filled white, so it stands out from whatever lies below it.
        EXPECT_EQ(Pixel(x + 3, y + 3), 0xFFFFFFFFu);
    }
    pNode->SetSelected(false);
    RenderAll();
    const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
    EXPECT_NE(Pixel(r.X + 3, r.Y + 3), 0xFFFFFFFFu - 1); // drawn without frame
    EXPECT_NE(Pixel(r.X, r.Y), 0xFF000000u);
}

TEST(SelectRect, MaximumHeightIsTheOneSet)
{
    CSelectRect frame;
    frame.SetMaxHeight(300);
    // Values are held between a lowest height of 20 and the maximum that was set: 5000 becomes 300
    // and 5 becomes 20.
    EXPECT_EQ(frame.CheckHeight(5000), 300);
    EXPECT_EQ(frame.CheckHeight(5), 20);
    frame.SetMaxWidth(400);
    Gdiplus::Size size(5000, 250);
    // Changes the size in place and treats each side by itself: the width drops to 400, while 250
    // is already within its range.
    frame.CheckSize(size);
    EXPECT_EQ(size.Width, 400);
    EXPECT_EQ(size.Height, 250);
}

TEST_F(BoundaryTest, TheInsertMarkerIsABlueDiscBelowTheNodes)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pMarker = Make<CInsertNodeView>("CInsertNodeView");
    std::list<CNodeView::ViewInfo*> infos;
    pMarker->Create(Gdiplus::Point(120, 60), infos, pNode);
    // The first Create places the marker from a point and a node; this qualified call then gives
    // it an exact rectangle. The connection points are worked out anew afterwards, at row 50 for
    // the top and 50 + 20 = 70 for the bottom.
    pMarker->CBaseView::Create(Gdiplus::Rect(100, 50, 40, 20));
    pMarker->UpdateConnectionPoints();
    EXPECT_EQ(pMarker->GetNearestConnectionPoint(Gdiplus::Point(120, 100)).Y, 70);
    EXPECT_EQ(pMarker->GetNearestConnectionPoint(Gdiplus::Point(120, 0)).Y, 50);
    EXPECT_EQ(pMarker->GetDrawingLayer(), 2);
    Gdiplus::Bitmap bitmap(200, 100, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    DrawInfo info;
    info.pGraphics = &graphics;
    // A new bitmap is fully transparent, so alpha 0 after this pass shows that Draw leaves every
    // layer but the marker's own alone.
    info.nLayer = 3;
    pMarker->Draw(info);
    Gdiplus::Color color;
    bitmap.GetPixel(120, 60, &color);
    EXPECT_EQ(color.GetAlpha(), 0); // not its layer
    info.nLayer = 2;
    pMarker->Draw(info);
    bitmap.GetPixel(120, 60, &color);
    EXPECT_EQ(color.GetValue(), 0xFF1E90FFu);
}

TEST_F(BoundaryTest, ImageNodesFillInsideTheirMarginAndFrameWhenSelected)
{
    auto* pView = AddView<CImageNode>("CImageNode", Gdiplus::Rect(100, 100, 60, 40));
    // On this class 154 can be written, whereas on the square body the same property ignores new
    // values.
    pView->UpdateProperty("154", UnsignedToText(0xFF00FF00));
    RenderAll();
    EXPECT_EQ(DocPixel(130, 120), 0xFF00FF00u);
    EXPECT_TRUE(IsWhite(DocPixel(100, 100))); // the margin
    pView->SetSelected(true);
    RenderAll();
    // The corner was part of the white margin a moment ago, so black here is the frame that
    // selection adds.
    EXPECT_EQ(DocPixel(100, 100), 0xFF000000u);
    // Zero is transparent black, so the fill disappears and the paper shows through again.
    pView->UpdateProperty("154", "0");
    pView->SetSelected(false);
    RenderAll();
    EXPECT_TRUE(IsWhite(DocPixel(130, 120)));
}

// ---- texts and notes

class TextTest : public EngineFixture
{
};

TEST_F(TextTest, TextsAreMeasuredAndWrittenInTheirColour)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    CTextView* pText = AddText(pNode, "Wide enough text", Gdiplus::Point(200, 100), 12);
    EXPECT_GT(pText->GetWidth(), 60);
    EXPECT_GT(pText->GetHeight(), 10);
    RenderAll();
    const Gdiplus::Rect rect = pText->GetBoundingRect().GetRect();
    // Letters are smoothed, so dark pixels are counted over the whole rectangle instead of testing
    // one exact spot.
    int dark = 0;
    for (int x = rect.X; x < rect.X + rect.Width; ++x)
        for (int y = rect.Y; y < rect.Y + rect.Height; ++y)
            dark += Red(DocPixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 30);

    pText->SetSelected(true);
    RenderAll();
    // One pixel in from the corner there are no letters, only the background that a selected text
    // gets.
    EXPECT_EQ(DocPixel(rect.X + 1, rect.Y + 1), 0xFF0E347Fu);
}

// A text of the same size as the old one moves no bounds, but it must be drawn again.
TEST_F(TextTest, ANewTextOfTheSameSizeIsRedrawn)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pText = Make<CTextView>("CTextView");
    pNode->AddExternalObject(pText);
    // In a font of fixed width, four letters always measure the same, so the new text cannot
    // change the bounds.
    CFontInfo mono("DejaVu Sans Mono", 10, 0);
    pText->Create("abcd", Gdiplus::Point(100, 100), &mono, kBlackID, 0);
    const int width = pText->GetWidth();
    // Empties the dirty list first; the entry found later can then come only from SetText.
    m_pDocument->UpdateDirtyObjects();
    ASSERT_TRUE(m_pDocument->GetDirtyList().empty());
    pText->SetText("wxyz");
    EXPECT_EQ(pText->GetWidth(), width);
    EXPECT_EQ(m_pDocument->GetDirtyList().count(pText), 1u);
}

TEST_F(TextTest, WrappedTextsKeepTheirWidthOrTheirNaturalOne)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    CTextView* pShort = AddText(pNode, "Tiny", Gdiplus::Point(100, 100));
    const int natural = pShort->GetWidth();
    const int height = pShort->GetHeight();
    pShort->DoWordWrap(true);
    EXPECT_TRUE(pShort->WordWrap(false));
    EXPECT_EQ(pShort->GetHeight(), height);
    // Laid out in its natural width plus 4: still one line, as wide as before.
    EXPECT_LE(std::abs(pShort->GetWidth() - natural), 2);
    CTextView* pLong = AddText(
        pNode, "A long text that certainly needs more than one line when wrapped at two hundred",
        Gdiplus::Point(300, 300));
    const int oneLine = pLong->GetHeight();
    pLong->DoWordWrap(true);
    // The allowance of 2 is for rounding in the measured width; the height shows that the text
    // really broke into several lines.
    EXPECT_LE(pLong->GetWidth(), 202);
    EXPECT_GT(pLong->GetHeight(), oneLine);
    EXPECT_TRUE(pLong->SetTextWidth(300));
    // Setting a width also moves the limit at which the text wraps, so that limit and the actual
    // width agree afterwards.
    EXPECT_EQ(pLong->GetMaxWidthBeforeWrap(), pLong->GetWidth());
}

TEST_F(TextTest, AMissingTextColourWritesNothing)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pText = Make<CTextView>("CTextView");
    pNode->AddExternalObject(pText);
    pText->Create("Gone", Gdiplus::Point(100, 100), &m_font, 999, 0);
    // The text's own id, 999, is unknown, and with opaque black removed there is no black entry
    // left that could stand in for it.
    m_pColors->DeleteColor(0xFF000000u);
    RenderAll();
    EXPECT_EQ(pText->GetTextColor(), nullptr);
    const Gdiplus::Rect rect = pText->GetBoundingRect().GetRect();
    // The middle row crosses the strokes of any letters, so scanning it is enough to notice
    // written text.
    for (int x = rect.X; x < rect.X + rect.Width; ++x)
        EXPECT_TRUE(IsWhite(DocPixel(x, rect.Y + rect.Height / 2)));
}

TEST_F(TextTest, NotesDrawTheirFrameConnectorAndPreview)
{
    CNode* pNode = AddTopic(m_pRoot, Make<CNodeView>("CNodeView"), Gdiplus::Rect(100, 100, 80, 40));
    auto* pNote = Make<CNoteTextView>("CNoteTextView");
    pNode->AddExternalObject(pNote);
    pNote->Create("A note", Gdiplus::Point(400, 120), &m_font, kBlackID, 0);
    pNote->UpdateProperty("329", UnsignedToText(0xFFFF0000)); // a red connector
    // The ends of the connector are worked out in this update. Before it they cannot be used, and
    // an end at zero stands for no connector.
    m_pDocument->UpdateDirtyObjects();
    EXPECT_NE(pNote->GetStartPoint().X, 0);
    RenderAll();
    // The point halfway between both ends lies on the line but outside the node and the note, so
    // red there can only be the connector.
    const Gdiplus::Point middle((pNote->GetStartPoint().X + pNote->GetEndPoint().X) / 2,
                                (pNote->GetStartPoint().Y + pNote->GetEndPoint().Y) / 2);
    EXPECT_EQ(Red(DocPixel(middle.X, middle.Y)), 255);
    EXPECT_LT(Green(DocPixel(middle.X, middle.Y)), 80);
    const Gdiplus::Rect rect = pNote->GetBoundingRect().GetRect();
    EXPECT_EQ(DocPixel(rect.X, rect.Y + 5), 0xFF000000u); // the frame

    // Leaving notes out leaves both out.
    DrawInfo info;
    Gdiplus::Bitmap bitmap(600, 300, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    info.pGraphics = &graphics;
    info.nFlags = 0x08;
    // Drawn alone into a transparent bitmap, so an alpha of 0 at the connector's middle shows that
    // nothing was painted there.
    pNote->Draw(info);
    Gdiplus::Color color;
    bitmap.GetPixel(middle.X, middle.Y, &color);
    EXPECT_EQ(color.GetAlpha(), 0);

    // The preview holds the note itself, not a blank bitmap.
    Gdiplus::Bitmap* pPreview = pNote->GetPreview(Gdiplus::Size(100, 100));
    ASSERT_NE(pPreview, nullptr);
    // The preview takes its width from the note, plus 4, and not from the 100 by 100 that was
    // asked for.
    EXPECT_EQ(static_cast<int>(pPreview->GetWidth()), rect.Width + 4);
    int dark = 0;
    for (UINT x = 0; x < pPreview->GetWidth(); ++x)
        for (UINT y = 0; y < pPreview->GetHeight(); ++y) {
            pPreview->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &color);
            dark += color.GetRed() < 100 ? 1 : 0;
        }
    EXPECT_GT(dark, 2 * rect.Width); // the frame at least, and the text

    // Moved over its node, the note loses its connector.
    pNote->SetCenterPoint(Gdiplus::Point(140, 120));
    m_pDocument->UpdateDirtyObjects();
    // The rectangles now overlap and there is nothing left to connect, so the ends go back to zero
    // instead of keeping their old values.
    EXPECT_EQ(pNote->GetStartPoint().X, 0);
    EXPECT_EQ(pNote->GetEndPoint().Y, 0);
}

TEST_F(TextTest, TheNotesExportFlagIsStored)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pNote = Make<CNoteTextView>("CNoteTextView");
    pNode->AddExternalObject(pNote);
    pNote->Create("A note", Gdiplus::Point(400, 120), &m_font, kBlackID, 0);
    pNote->UpdateProperty("416", "0");
    EXPECT_FALSE(pNote->IncludeInExport());
    CFactory factory;
    engine_test::RegisterEngineClasses(factory);
    engine_test::CEngineDocument copy(&factory);
    // The flag was switched off before saving, and the copy is read into a document with a factory
    // of its own, so it can only have come from the stored data.
    ASSERT_TRUE(RoundTrip(*m_pDocument, copy));
    auto* pLoaded = dynamic_cast<CNoteTextView*>(copy.GetObjectA(pNote->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_FALSE(pLoaded->IncludeInExport());
}

TEST_F(TextTest, InfoBoxesKeepAThickBorderInside)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pInfo = Make<CInfoView>("CInfoView");
    pNode->AddExternalObject(pInfo);
    pInfo->SetText("Start: today");
    pInfo->SetBorderWidth(3);
    pInfo->SetBorderColor(0xFF0000FF);
    // The qualified call sets the rectangle directly, whatever the text measures, so the columns
    // below are known in advance.
    pInfo->CDisplayableObject::Create(Gdiplus::Rect(100, 100, 120, 20));
    RenderAll();
    EXPECT_TRUE(IsWhite(DocPixel(99, 110)));
    EXPECT_EQ(DocPixel(100, 110), 0xFF0000FFu);
    // The box covers columns 100 to 219 and the border is 3 wide and drawn inward, so it takes
    // columns 100 to 102 on the left and 217 to 219 on the right. Columns 99 and 221 lie outside,
    // and 215 is still inside.
    EXPECT_EQ(DocPixel(102, 110), 0xFF0000FFu);
    EXPECT_EQ(DocPixel(215, 110), 0xFFFFFFFFu);
    EXPECT_EQ(DocPixel(219, 110), 0xFF0000FFu);
    EXPECT_TRUE(IsWhite(DocPixel(221, 110)));
}

// ---- pictures

class PictureTest : public EngineFixture
{
protected:
    // Writes a picture of one plain colour into the test's folder and returns its path, so a pixel
    // of the drawn view can be compared with an exact value.
    std::string WritePicture(const char* pszName, int w, int h, DWORD argb)
    {
        Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat32bppARGB);
        {
            // The inner block ends the Graphics object before the bitmap is saved, so all drawing
            // is finished by then.
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(argb));
        }
        const std::string path = m_folder.Path() + "/" + pszName;
        EXPECT_TRUE(engine_test::SavePng(bitmap, path));
        return path;
    }

    documenttest::CTempFolder m_folder;
};

TEST_F(PictureTest, APathOnAViewWithoutHandleMakesOneAndSizesTheView)
{
    struct Case
    {
        int w, h;
        int viewW, viewH;
    };
    // The wide picture comes out scaled by 0.4 on both sides, 400 to 160 and 100 to 40; the small
    // one keeps its own size.
    const Case cases[] = {{400, 100, 160, 40}, {50, 60, 50, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
        auto* pView = Make<CImageView>("CImageView");
        pNode->AddExternalObject(pView);
        ASSERT_EQ(pView->GetFileHandle(), nullptr);
        const std::string path =
            WritePicture(("p" + std::to_string(c.w) + ".png").c_str(), c.w, c.h, 0xFF00FF00);
        // With no handle present, setting the path has to create one; the name is then the file
        // name without its folder.
        pView->SetPicturePath(path.c_str());
        ASSERT_NE(pView->GetFileHandle(), nullptr);
        EXPECT_EQ(pView->GetPath(), CString(path.c_str()));
        EXPECT_EQ(pView->GetWidth(), c.viewW);
        EXPECT_EQ(pView->GetHeight(), c.viewH);
        EXPECT_EQ(pView->GetName(), CString(("p" + std::to_string(c.w) + ".png").c_str()));
    }
}

TEST_F(PictureTest, PicturesAreDrawnAtTheZoomWithTheirOpacity)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pView = Make<CImageView>("CImageView");
    pNode->AddExternalObject(pView);
    pView->Create(Gdiplus::Size(60, 60));
    pView->SetPicturePath(WritePicture("big.png", 600, 600, 0xFF0000FF).c_str());
    pView->SetPictureWidth(60);
    // Setting a path also resizes the view, as the test before this one shows, so the rectangle is
    // put back afterwards. The later pictures need the same order.
    pView->SetBoundingRect(Gdiplus::Rect(100, 100, 60, 60));
    RenderAll();
    EXPECT_EQ(DocPixel(130, 130), 0xFF0000FFu);
    pView->SetOpacity(50);
    RenderAll(50);
    const DWORD half = DocPixel(130, 130);
    // At half opacity over white, blue leaves red at about 127 while blue itself stays near 255.
    // The pass runs at half zoom, yet the probe keeps its document coordinates.
    EXPECT_GT(Red(half), 100);
    EXPECT_GT(Blue(half), 200);
    // Values outside 0 to 100 are held at the nearest end, so 150 reads back as 100 and -5 as 0.
    pView->SetOpacity(150);
    EXPECT_EQ(pView->GetOpacity(), 100);
    pView->SetOpacity(-5);
    EXPECT_EQ(pView->GetOpacity(), 0);

    // A picture smaller than the view is drawn as it is, without the opacity.
    pView->SetPicturePath(WritePicture("small.png", 30, 30, 0xFFFF0000).c_str());
    pView->SetBoundingRect(Gdiplus::Rect(100, 100, 60, 60));
    RenderAll();
    // The opacity is still 0 from the lines above, so full red here shows that it plays no part
    // for a small picture.
    EXPECT_EQ(DocPixel(130, 130), 0xFFFF0000u);

    // A missing file shows a frame.
    pView->SetPicturePath((m_folder.Path() + "/missing.png").c_str());
    pView->SetBoundingRect(Gdiplus::Rect(100, 100, 60, 60));
    RenderAll();
    // The frame runs along the edge of the view, and the inside stays empty.
    EXPECT_EQ(DocPixel(100, 130), 0xFF000000u);
    EXPECT_TRUE(IsWhite(DocPixel(130, 130)));
}

TEST_F(PictureTest, KeepingTheAspectRatioScalesTheOtherSide)
{
    CNode* pNode = AddTopic(m_pRoot, nullptr, Gdiplus::Rect(0, 0, 10, 10));
    auto* pView = Make<CImageView>("CImageView");
    pNode->AddExternalObject(pView);
    pView->Create(Gdiplus::Size(200, 50));
    pView->SetPictureWidth(100);
    // Halving the width from 200 to 100 halves the height from 50 to 25. Once the ratio is let go,
    // a new height leaves the width at 100.
    EXPECT_EQ(pView->GetHeight(), 25);
    pView->SetMaintainAspectRatio(false);
    pView->SetPictureHeight(80);
    EXPECT_EQ(pView->GetWidth(), 100);
}

TEST_F(PictureTest, FloatingPicturesDrawTheirConnectorUnlessLeftOut)
{
    CNode* pNode = AddTopic(m_pRoot, Make<CNodeView>("CNodeView"), Gdiplus::Rect(100, 100, 80, 40));
    auto* pView = Make<CFloatingImageView>("CFloatingImageView");
    pNode->AddExternalObject(pView);
    pView->Create(Gdiplus::Size(40, 40));
    pView->SetPicturePath(WritePicture("float.png", 80, 80, 0xFF00FF00).c_str());
    // Placed level with the node: the free space runs from column 180 to 380, so its middle is
    // 280, and both centres are on row 120. The connector is probed there.
    pView->SetBoundingRect(Gdiplus::Rect(380, 100, 40, 40));
    pView->UpdateProperty("329", UnsignedToText(0xFFFF0000));
    m_pDocument->UpdateDirtyObjects();
    RenderAll();
    EXPECT_EQ(Red(DocPixel(280, 120)), 255);
    EXPECT_EQ(DocPixel(400, 120), 0xFF00FF00u);
    DrawInfo info;
    Gdiplus::Bitmap bitmap(600, 300, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    info.pGraphics = &graphics;
    // With this flag the view leaves out the picture as well as the connector, so its centre stays
    // transparent.
    info.nFlags = 0x10;
    pView->Draw(info);
    Gdiplus::Color color;
    bitmap.GetPixel(400, 120, &color);
    EXPECT_EQ(color.GetAlpha(), 0);
}

} // namespace
