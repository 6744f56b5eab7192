/*
 * Checks the selection of a map: the order of its objects, their selected flags and the repainting
 * that changes cause. CCountingEngine takes the place of the drawing engine and records what the
 * selection asks of it. The last test goes through a whole document, whose selection falls back to
 * the document node.
 */
#include "document/SelectSet.h"

#include "TestMap.h"

#include <NdBase/GraphicEngine.h>
#include <NdBase/ImageView.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CCountingEngine : public CGraphicEngine
{
public:
    void AddToClippingRegion(CDisplayableObject* pObject) override
    {
        m_repainted.push_back(pObject);
    }
    Gdiplus::Graphics* GetMemoryGraphics() override { return nullptr; }
    HWND GetMainWindowHandle() override { return nullptr; }
    Gdiplus::Graphics* GetStdGraphics() override { return nullptr; }
    void SetClippingRegion(Gdiplus::Rect*, Gdiplus::CombineMode) override {}
    void SetClippingRegion(Gdiplus::Region*, Gdiplus::CombineMode) override {}
    // Notes how many repaints came before the reset: 0 means it came first, and -1 that there was
    // none.
    void ResetClippingRegion() override
    {
        ++m_nResets;
        m_nResetAfter = static_cast<int>(m_repainted.size());
    }

    std::vector<CDisplayableObject*> m_repainted;
    int m_nResets = 0;
    int m_nResetAfter = -1;
};

class SelectSetTest : public ::testing::Test
{
protected:
    CImageView* Make(int nCount)
    {
        // Adds to the views already there. Each view is allocated on its own, so pointers from At
        // stay valid while the vector grows.
        for (int i = 0; i < nCount; ++i)
            m_views.push_back(std::make_unique<CImageView>());
        return m_views.back().get();
    }
    CImageView* At(int nIndex) { return m_views[static_cast<size_t>(nIndex)].get(); }

    std::vector<std::unique_ptr<CImageView>> m_views;
    CCountingEngine m_engine;
    // Declared last and so destroyed first, before the engine and the views it points to.
    CSelectSet m_selection{&m_engine};
};

TEST_F(SelectSetTest, ObjectsKeepTheOrderTheyWereSelectedInAndTheirFlags)
{
    Make(3);
    // The result tells what happened: -1 for no object, 0 for one that was added and, further
    // down, 1 for one that was removed.
    EXPECT_EQ(m_selection.ToggleSelect(nullptr, true), -1);
    EXPECT_EQ(m_selection.ToggleSelect(At(2), true), 0);
    EXPECT_EQ(m_selection.ToggleSelect(At(0), true), 0);
    EXPECT_EQ(m_selection.ToggleSelect(At(1), false), 0);
    EXPECT_EQ(m_selection.GetCount(), 3);
    // Positions count from 1; 0 and anything past the count give null.
    EXPECT_EQ(m_selection.GetAt(0), nullptr);
    EXPECT_EQ(m_selection.GetAt(1), At(2));
    EXPECT_EQ(m_selection.GetAt(3), At(1));
    EXPECT_EQ(m_selection.GetAt(4), nullptr);
    EXPECT_TRUE(At(0)->IsSelected());
    // Only changes with notices repaint.
    EXPECT_EQ(m_engine.m_repainted, (std::vector<CDisplayableObject*>{At(2), At(0)}));

    EXPECT_EQ(m_selection.ToggleSelect(At(2), true), 1);
    EXPECT_FALSE(At(2)->IsSelected());
    // Already removed by the toggle above, so there is nothing to deselect and the result is 0.
    EXPECT_EQ(m_selection.Deselect(At(2), true), 0);
    EXPECT_EQ(m_selection.Deselect(At(0), true), 1);
    EXPECT_EQ(m_selection.GetAt(1), At(1));
}

TEST_F(SelectSetTest, ClearingMoreThanThirtyResetsTheWholeRegionFirst)
{
    for (int nCount : {30, 31}) {
        SCOPED_TRACE(nCount);
        // The former pass has emptied the selection by now, so no deleted view is left in it.
        m_views.clear();
        Make(nCount);
        for (auto& pView : m_views)
            m_selection.ToggleSelect(pView.get(), false);
        // Resets the counters in place; the selection keeps its pointer to the same engine.
        m_engine = CCountingEngine();
        EXPECT_EQ(m_selection.Clear(true), 0);
        EXPECT_EQ(m_selection.GetCount(), 0);
        EXPECT_EQ(m_engine.m_nResets, nCount > 30 ? 1 : 0);
        if (nCount > 30)
            EXPECT_EQ(m_engine.m_nResetAfter, 0);
        // The reset does not replace the single repaints: all 31 objects are still reported.
        EXPECT_EQ(static_cast<int>(m_engine.m_repainted.size()), nCount);
        for (auto& pView : m_views)
            EXPECT_FALSE(pView->IsSelected());
    }
}

TEST_F(SelectSetTest, HeldBackChangesRepaintNothingUntilTheNextNotice)
{
    Make(2);
    m_selection.HoldBackNotices(true);
    m_selection.ToggleSelect(At(0), true);
    EXPECT_TRUE(m_engine.m_repainted.empty());
    // Ends the holding back but does not make up for the missed repaint of the first view.
    m_selection.NotifyWindows(1);
    m_selection.ToggleSelect(At(1), true);
    EXPECT_EQ(m_engine.m_repainted, std::vector<CDisplayableObject*>{At(1)});
}

using SelectionDocumentTest = doctest::DocumentTest;

TEST_F(SelectionDocumentTest, AnEmptySelectionOfAMapHoldsItsDocumentNode)
{
    std::unique_ptr<CMindMapDoc> pDocument = doctest::NewDocument();
    doctest::BuildMap(*pDocument, 1, 0);
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    CBaseNode* pMain = pRoot->GetSubNodes().front();
    pDocument->ToggleSelect(pMain, true);
    EXPECT_EQ(pDocument->GetAt(1), pMain);
    pDocument->ToggleSelect(pMain, true);
    // The second toggle removes the topic, yet the count is 1, as the document node takes its
    // place.
    EXPECT_EQ(pDocument->GetCount(), 1);
    EXPECT_EQ(pDocument->GetAt(1), pDocument->GetDocumentNode());
}

} // namespace
