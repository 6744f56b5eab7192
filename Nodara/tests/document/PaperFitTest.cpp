// The paper under a map on open: a map that fits its paper stays where it was stored; one that
// outgrows it gets a larger paper and moves as one piece.

#include "TestMap.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/GDIRect.h>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace doctest {
namespace {

struct Placement
{
    float left, top, right, bottom;
    Gdiplus::Rect local;  // the bounds of the object's own region
    Gdiplus::Rect region; // of the region of a node's subtree, for nodes
};

using Placements = std::vector<Placement>;

/// Where every object of the map below the document node is, in the map's order.
Placements PlacementsOf(CMindMapDoc& document)
{
    Placements placements;
    auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
    std::list<CDisplayableObject*> objects;
    pRoot->GetDisplayableObjects(objects, true);
    for (CDisplayableObject* pObject : objects) {
        if (pObject == pRoot)
            continue;
        const CGDIRect rect = pObject->GetBoundingRect();
        Placement placement{rect.left, rect.top, rect.right, rect.bottom, {}, {}};
        pObject->GetLocalRegion()->GetBounds(&placement.local, nullptr);
        if (auto* pNode = dynamic_cast<CBaseNode*>(pObject))
            pNode->GetGlobalRegion(false)->GetBounds(&placement.region, nullptr);
        placements.push_back(placement);
    }
    return placements;
}

/// The expected placements after a move of the whole map by (dx, dy). The regions of the nodes'
/// subtrees are left out: a map built in code has not made them yet, an opened one has.
Placements Shifted(Placements placements, int dx, int dy)
{
    for (Placement& placement : placements) {
        placement.region = Gdiplus::Rect();
        placement.left += static_cast<float>(dx);
        placement.right += static_cast<float>(dx);
        placement.top += static_cast<float>(dy);
        placement.bottom += static_cast<float>(dy);
        for (Gdiplus::Rect* pRect : {&placement.local, &placement.region})
            if (!pRect->IsEmptyArea())
                pRect->Offset(dx, dy);
    }
    return placements;
}

std::string Text(const Gdiplus::Rect& rect)
{
    return std::to_string(rect.X) + "," + std::to_string(rect.Y) + " " + std::to_string(rect.Width)
           + "x" + std::to_string(rect.Height);
}

std::string Text(const Placement& placement)
{
    return std::to_string(placement.left) + "," + std::to_string(placement.top) + "-"
           + std::to_string(placement.right) + "," + std::to_string(placement.bottom) + " own "
           + Text(placement.local) + " subtree " + Text(placement.region);
}

void ExpectSamePlacements(const Placements& expected, Placements actual, bool bSubtrees = true)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!bSubtrees)
            actual[i].region = Gdiplus::Rect();
        ASSERT_EQ(Text(expected[i]), Text(actual[i])) << "object " << i; // the first is enough
    }
}

class PaperFitTest : public DocumentTest
{
protected:
    /// A map of 20 main topics with 40 sub topics each, off the paper's top left corner, its
    /// regions made.
    std::unique_ptr<CMindMapDoc> MakeMap()
    {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        BuildMap(*pDocument, 20, 40);
        pDocument->UpdateDirtyObjects();
        // A fit to a smaller rectangle further in leaves the map 1517 right and 703 down.
        pDocument->FitPaperToRect(-1017, -203, 1000, 1000);
        pDocument->UpdateDirtyObjects();
        return pDocument;
    }
};

TEST_F(PaperFitTest, AMapThatFitsItsPaperOpensWhereItWasStored)
{
    std::unique_ptr<CMindMapDoc> pSaved = MakeMap();
    // As before every undo step of an edit.
    pSaved->UpdateDocumentSize(false);
    pSaved->UpdateDirtyObjects();
    const Placements before = PlacementsOf(*pSaved);
    const Gdiplus::Size paper = pSaved->GetDocSize();
    const std::string path = Path("fits.ndp");
    ASSERT_TRUE(pSaved->OnSaveDocument(path.c_str()));

    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
    EXPECT_EQ(pOpened->GetDocSize().Width, paper.Width);
    EXPECT_EQ(pOpened->GetDocSize().Height, paper.Height);
    ExpectSamePlacements(before, PlacementsOf(*pOpened));
    EXPECT_FALSE(pOpened->IsModified());
}

TEST_F(PaperFitTest, AMapThatOutgrowsItsPaperGetsALargerOneAndMovesAsOnePiece)
{
    std::unique_ptr<CMindMapDoc> pSaved = MakeMap();
    const Placements before = PlacementsOf(*pSaved);
    const Gdiplus::Size paper = pSaved->GetDocSize();
    Gdiplus::Rect bounds;
    dynamic_cast<CBaseNode*>(pSaved->GetDocumentNode())
        ->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
    bounds.Inflate(20, 20);
    ASSERT_GT(bounds.GetBottom(), paper.Height); // topics 60 apart outgrow the paper
    const std::string path = Path("outgrows.ndp");
    ASSERT_TRUE(pSaved->OnSaveDocument(path.c_str()));

    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
    EXPECT_EQ(pOpened->GetDocSize().Width, bounds.Width + 1000);
    EXPECT_EQ(pOpened->GetDocSize().Height, bounds.Height + 1000);
    const int dx =
        (bounds.Width - paper.Width + 1000) / 2 + paper.Width / 2 - bounds.Width / 2 - bounds.X;
    const int dy =
        (bounds.Height - paper.Height + 1000) / 2 + paper.Height / 2 - bounds.Height / 2 - bounds.Y;
    ASSERT_NE(dx, 0);
    ASSERT_NE(dy, 0);
    ExpectSamePlacements(Shifted(before, dx, dy), PlacementsOf(*pOpened), false);

    // The larger paper holds the map: the next check moves nothing.
    const Placements fitted = PlacementsOf(*pOpened);
    EXPECT_FALSE(pOpened->UpdateDocumentSize(false));
    ExpectSamePlacements(fitted, PlacementsOf(*pOpened));
}

} // namespace
} // namespace doctest
