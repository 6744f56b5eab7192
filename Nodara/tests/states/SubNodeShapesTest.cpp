// The further bodies of a sub topic (plain box, square with frame, rounded square) and the round
// collapse marker, each taken on by a topic of a real map through its shape property; a small
// map with every sub-topic shape is written as PNG for a person to look at.

#include "MapViewFixture.h"
#include "layouts/RoundCollapsedView.h"
#include "layouts/ShapeSimpleNodeView.h"
#include "layouts/ShapeSubSquare.h"
#include "layouts/ShapeSubSquareRound.h"
#include "stock/StockMaps.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyMap.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using mapviewtest::MapViewTest;

// Gives each test an open view on a map whose main topic has three branches. Shape swaps a
// branch's body, and the helpers hang a comment or an attachment on it, so that the space and
// positions of the markers can be measured.
class SubNodeShapesTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        BuildMap(3);
        OpenView();
    }

    // Null when the child is not a CNode; the tests use the result unchecked, so the index has to
    // stay from 0 to 2.
    CNode* Branch(int nIndex) const { return dynamic_cast<CNode*>(Child(Main(), nIndex)); }

    /// The branch's body becomes the class given; null when it did not.
    template <class T> T* Shape(CNode* pNode, const char* pszClass)
    {
        // The body is fetched only after the document's update, and the cast then tells whether it
        // really is of the class asked for. The callers assert on the result before they use it.
        EXPECT_TRUE(pNode->UpdateProperty("253", pszClass)) << pszClass;
        m_pDocument->UpdateDirtyObjects();
        return dynamic_cast<T*>(pNode->GetBaseView());
    }

    void AddComment(CNode* pNode)
    {
        auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
        // An ASSERT leaves only this helper, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_NE(pNote, nullptr);
        // The link is made in both directions, the comment to its node and the node to its
        // comment, before the text is set.
        pNote->SetOwner(pNode);
        pNode->SetTextNote(pNote);
        pNote->SetText("A comment");
    }

    /// The node lets the comment go itself.
    static void RemoveComment(CNode* pNode) { pNode->SetTextNote(nullptr); }

    void AddAttachment(CNode* pNode)
    {
        auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>("CTextObjectRes");
        ASSERT_NE(pObject, nullptr);
        ASSERT_TRUE(pNode->AddResourceObject(pObject));
    }

    static Gdiplus::Rect TextRect(CNode* pNode)
    {
        CBaseView* pText = pNode->GetObjectA("CTextView");
        // A node without a text view gives an empty rectangle, which is why the tests assert a
        // height above 0 before they compare positions.
        return pText ? pText->GetBoundingRect().GetRect() : Gdiplus::Rect();
    }
};

TEST_F(SubNodeShapesTest, APlainBoxMakesRoomForACommentAndGivesItBack)
{
    CNode* pNode = Branch(0);
    auto* pView = Shape<CShapeSimpleNodeView>(pNode, "CShapeSimpleNodeView");
    ASSERT_NE(pView, nullptr);
    // The gap is read after an appearance update each time the comment comes or goes, since adding
    // or removing it only changes the node's data.
    pView->Update(DIRTY_APPEARANCE);
    EXPECT_EQ(pView->GetRightGap(), 6);

    AddComment(pNode);
    pView->Update(DIRTY_APPEARANCE);
    // The comment adds 15 to the gap, 6 + 15 = 21, and the node has to report the same gap as its
    // body.
    EXPECT_EQ(pView->GetRightGap(), 21);
    EXPECT_EQ(pNode->GetRightGap(), 21);

    RemoveComment(pNode);
    pView->Update(DIRTY_APPEARANCE);
    EXPECT_EQ(pView->GetRightGap(), 6);
    EXPECT_EQ(pNode->GetRightGap(), 6);
    // Brings the layout up to date after the gap has shrunk, so that the rectangles read below
    // belong to the box without its comment.
    m_pDocument->UpdateDirtyObjects();

    // Branches attach at the box's two ends, level with the text's middle.
    const Gdiplus::Rect r = pView->GetBoundingRect().GetRect();
    const Gdiplus::Rect text = TextRect(pNode);
    ASSERT_GT(text.Height, 0);
    // The probes lie far to the left and right at this height, so each one has a single nearest
    // end and any difference in Y would show.
    const int y = text.Y + text.Height / 2;
    EXPECT_EQ(
        pView->GetNearestConnectionPoint(Gdiplus::Point(-9999, y)).Equals(Gdiplus::Point(r.X, y)),
        TRUE);
    EXPECT_EQ(pView->GetNearestConnectionPoint(Gdiplus::Point(9999, y))
                  .Equals(Gdiplus::Point(r.X + r.Width, y)),
              TRUE);
    // The marker positions are measured from the box's edges: 15 in from the right, 11 down from
    // the top and 5 up from the bottom.
    EXPECT_EQ(pView->GetObjectDotPos().X, r.X + r.Width - 15);
    EXPECT_EQ(pView->GetCommentDotPos().Y, r.Y + 11);
    EXPECT_EQ(pView->GetInfoViewPos().Y, r.Y + r.Height - 5);
}

TEST_F(SubNodeShapesTest, ASquareMakesRoomForEachMarkerAndFramesOnlyItsText)
{
    CNode* pNode = Branch(1);
    auto* pView = Shape<CShapeSubSquare>(pNode, "CShapeSubSquare");
    ASSERT_NE(pView, nullptr);
    pView->Update(DIRTY_APPEARANCE);
    EXPECT_EQ(pView->GetRightGap(), 3);

    // Without an object dot the comment dot takes its place.
    EXPECT_EQ(pView->GetCommentDotPos().X, pView->GetObjectDotPos().X);
    AddAttachment(pNode);
    pView->Update(DIRTY_APPEARANCE);
    // Each marker takes 12 on top of the bare gap of 3: 3 + 12 = 15 with the attachment, 15 + 12 =
    // 27 with the comment as well.
    EXPECT_EQ(pView->GetRightGap(), 15);

    AddComment(pNode);
    pView->Update(DIRTY_APPEARANCE);
    EXPECT_EQ(pView->GetRightGap(), 27);
    EXPECT_EQ(pNode->GetRightGap(), 27);
    const Gdiplus::Point dot = pView->GetObjectDotPos();
    const Gdiplus::Point comment = pView->GetCommentDotPos();
    // With both markers present the comment dot moves one marker's width, 12, to the left of the
    // object dot and stays level with it.
    EXPECT_EQ(comment.X, dot.X - 12);
    EXPECT_EQ(comment.Y, dot.Y);

    // The frame hugs the text, however tall the view is made.
    for (int nHeight : {40, 90}) {
        SCOPED_TRACE(nHeight);
        Gdiplus::Rect r = pView->GetBoundingRect().GetRect();
        r.Height = nHeight;
        pView->SetBoundingRect(r);
        // The new height is set by hand, outside a document update, so the view has to be told to
        // finish its layout before the paths are read.
        pView->LateUpdate();
        // Read after LateUpdate, so the frame is compared with the place the text has now.
        const Gdiplus::Rect text = TextRect(pNode);
        ASSERT_GT(text.Height, 0);
        Gdiplus::RectF frame;
        pView->GetOutlinePath()->GetBounds(&frame);
        // The frame leaves 2 above and 2 below the text. A text at Y 50 with height 16 gets a
        // frame at 48 with height 20, and the inner path lies 1 further in, at 49 with height 18.
        EXPECT_FLOAT_EQ(frame.Y, static_cast<float>(text.Y - 2));
        EXPECT_FLOAT_EQ(frame.Height, static_cast<float>(text.Height + 4));
        // Across, the frame starts at the view's own left edge and not at the text's.
        EXPECT_FLOAT_EQ(frame.X, static_cast<float>(r.X));
        Gdiplus::RectF inner;
        pView->GetHighlightPath()->GetBounds(&inner);
        EXPECT_FLOAT_EQ(inner.Y, frame.Y + 1);
        EXPECT_FLOAT_EQ(inner.Height, frame.Height - 2);
    }
}

TEST_F(SubNodeShapesTest, ASquareTakesItsColoursAndFrameOnlyWhenTheyChange)
{
    auto* pView = Shape<CShapeSubSquare>(Branch(0), "CShapeSubSquare");
    ASSERT_NE(pView, nullptr);
    struct Case
    {
        const char* pszId;
        const char* pszValue;
        bool bDirty;
    };
    // The rows build on each other: a repeated value counts as unchanged only because the row
    // before it has set it. Colours are ARGB values written in decimal, so 4294901760 is
    // 0xFFFF0000, opaque red.
    const Case cases[] = {
        {"256", "4294901760", true},                               // background
        {"256", "4294901760", false},                              // the same again
        {"712", "4278255360", true},                               // second gradient colour
        {"712", "4278255360", false}, {"714", "0", true},          // vertical gradient
        {"714", "0", false},          {"715", "6", true},          // border roundness
        {"715", "6", false},          {"717", "4278190335", true}, // border colour
        {"329", "4278190335", false}, // the same colour under its other name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszId) + " " + c.pszValue);
        // Cleared before each row, so the flag shows the effect of this one update.
        pView->ClearDirty();
        // The result says that the property is known, not that anything changed; a repeated value
        // also returns true.
        EXPECT_TRUE(pView->UpdateProperty(c.pszId, c.pszValue));
        EXPECT_EQ(pView->IsDirty(), c.bDirty);
    }
    EXPECT_EQ(pView->GetProperty("256"), CString("4294901760"));
    EXPECT_EQ(pView->GetProperty("712"), CString("4278255360"));
    EXPECT_EQ(pView->GetProperty("717"), CString("4278190335"));
    EXPECT_EQ(pView->GetProperty("329"), CString("4278190335"));
    EXPECT_FALSE(pView->IsHorizontalGradient());
    EXPECT_EQ(pView->GetBorderRoundness(), 6);

    CString properties;
    ASSERT_TRUE(pView->GetProperties(properties));
    const int n712 = properties.Find("\"712\"");
    const int n256 = properties.Find("\"256\"");
    const int n717 = properties.Find("\"717\"");
    // Find gives -1 for a missing id. As the first position must be at least 0 and each later one
    // larger, the three checks prove that all three ids are listed, in the order 712, 256, 717.
    EXPECT_GE(n712, 0);
    EXPECT_GT(n256, n712);
    EXPECT_GT(n717, n256);

    // Outside a map nothing is listed, answered or taken.
    CShapeSubSquare loose;
    CString none;
    EXPECT_FALSE(loose.GetProperties(none));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(loose.GetProperty("717").IsEmpty());
    EXPECT_FALSE(loose.UpdateProperty("256", "1"));
}

TEST_F(SubNodeShapesTest, ARoundedSquareConnectsAtTheMiddleOfItsSides)
{
    auto* pView = Shape<CShapeSubSquareRound>(Branch(2), "CShapeSubSquareRound");
    ASSERT_NE(pView, nullptr);
    // The middle of the sides is at 100 + 30 / 2 = 115, and the ends are at 200 and 200 + 80 =
    // 280. The probes at Y 0 show that their height does not move the point.
    pView->SetBoundingRect(Gdiplus::Rect(200, 100, 80, 30));
    // The points are worked out from the rectangle, so they have to be renewed after it was set by
    // hand.
    pView->UpdateConnectionPoints();
    EXPECT_TRUE(
        pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).Equals(Gdiplus::Point(200, 115)));
    EXPECT_TRUE(
        pView->GetNearestConnectionPoint(Gdiplus::Point(999, 0)).Equals(Gdiplus::Point(280, 115)));
}

TEST_F(SubNodeShapesTest, ARoundMarkerTakesTheStylesRingColourButKeepsItsVerticalStroke)
{
    CRoundCollapsedView marker;
    EXPECT_EQ(marker.GetBorderColor(), CRoundCollapsedView::kDefaultBorderColor);
    auto* pStyle = m_pDocument->CreateTypedObject<CPropertyMap>("CPropertyMap");
    ASSERT_NE(pStyle, nullptr);
    marker.InitializeFromPropertyMap(pStyle); // no colour there: kept
    EXPECT_EQ(marker.GetBorderColor(), CRoundCollapsedView::kDefaultBorderColor);
    // A null style must be accepted as well.
    marker.InitializeFromPropertyMap(nullptr);
    CComVariant red(0xFFFF0000u);
    pStyle->SetProperty("CollapsedBorderColor", red);
    marker.InitializeFromPropertyMap(pStyle);
    EXPECT_EQ(marker.GetBorderColor(), 0xFFFF0000);

    // Room for two markers of 11 by 11 side by side. The plus starts at X 11, so its pixel (16, 3)
    // corresponds to (5, 3) in the minus, and (14, 5) to (3, 5).
    Gdiplus::Bitmap bitmap(22, 11, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // Black, so that the white found inside the minus can only come from the marker's own filling.
    graphics.Clear(Gdiplus::Color(0xFF000000));
    marker.DrawMinus(&graphics, Gdiplus::Rect(0, 0, 11, 11));
    marker.DrawPlus(&graphics, Gdiplus::Rect(11, 0, 11, 11));
    Gdiplus::Color pixel;
    bitmap.GetPixel(3, 5, &pixel); // the minus
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000);
    bitmap.GetPixel(5, 3, &pixel); // no vertical stroke in a minus
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFF);
    bitmap.GetPixel(16, 3, &pixel); // the plus's vertical stroke
    // The style has turned the ring and the horizontal stroke red, but this stroke keeps the
    // default colour.
    EXPECT_EQ(pixel.GetValue(), CRoundCollapsedView::kDefaultBorderColor);
    bitmap.GetPixel(14, 5, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000);
}

TEST_F(SubNodeShapesTest, ARoundMarkerIsPlacedByItsTopLeftCorner)
{
    CNode* pNode = Branch(0);
    // Gives the branch a child, so that there is something for the marker to collapse.
    AddNode(pNode, "Leaf");
    auto* pMarker = m_pDocument->CreateTypedObject<CRoundCollapsedView>("CRoundCollapsedView");
    ASSERT_NE(pMarker, nullptr);
    std::list<CNodeView::ViewInfo*> infos;
    pMarker->Create(Gdiplus::Point(40, 60), infos, pNode);
    EXPECT_EQ(pMarker->GetBoundingRect().GetRect().X, 40);
    EXPECT_EQ(pMarker->GetBoundingRect().GetRect().Y, 60);
    EXPECT_EQ(pMarker->GetBoundingRect().GetRect().Width, 11);
    // The test created the marker itself and attached it to nothing that would remove it.
    pMarker->Delete();
}

std::string OutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    // An unset variable gives null, which has to be ruled out before the first character is read;
    // unset and empty both lead to the temporary folder.
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

TEST_F(SubNodeShapesTest, ASmallMapWithEverySubTopicShapeAsPicture)
{
    AddNode(Branch(0), "Leaf one");
    AddNode(Branch(0), "Leaf two");
    AddNode(Branch(2), "Leaf three");
    m_pDocument->UpdateDirtyObjects();
    ASSERT_NE(Shape<CShapeSimpleNodeView>(Branch(0), "CShapeSimpleNodeView"), nullptr);
    ASSERT_NE(Shape<CShapeSubSquare>(Branch(1), "CShapeSubSquare"), nullptr);
    ASSERT_NE(Shape<CShapeSubSquareRound>(Branch(2), "CShapeSubSquareRound"), nullptr);
    // The square gets both markers, so the picture also shows them side by side.
    AddComment(Branch(1));
    AddAttachment(Branch(1));
    for (int i = 0; i < 3; ++i) {
        // Properties are passed as decimal text, so 0xFFCFE0F8 goes in as "4291813624".
        Branch(i)->UpdateProperty("256", std::to_string(0xFFCFE0F8u).c_str());
        Branch(i)->Update(DIRTY_APPEARANCE);
    }
    m_pDocument->UpdateDirtyObjects();
    auto pPicture = stockmaps::RenderPreview(*m_pDocument, 900, 600);
    ASSERT_NE(pPicture, nullptr);
    // Only the drawing and saving are tested; the picture's content is left to the eye.
    EXPECT_TRUE(stockmaps::SavePicture(*pPicture, "image/png",
                                       (OutputFolder() + "/subnode-shapes.png").c_str()));
}

} // namespace
