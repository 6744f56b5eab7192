// Laying out a mind map of 10,000 topics: every column below the main branches, then the two
// columns of main branches, deepest first as the map document runs them.

#include "layouts/LayoutLeftRight.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/MMDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <Vault/Factory.h>
#include <Vault/UndoManager.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/// A topic as a plain box whose connection points are the middles of its sides.
class CBenchBox : public CBaseNode
{
public:
    Gdiplus::Point GetConnectionPoint(Location location) override
    {
        // The centre gives the height of both side points; a level 1 box returns it whatever side
        // is asked for.
        const Gdiplus::Point centre = m_boundingRect.GetCenter();
        if (GetLevel() == 1)
            return centre;
        // Bit 1 is the left side and bit 2 the right. Left is tested first, so a location with
        // both bits set gives the left point, and one with neither gives the centre.
        if (location & 1)
            return Gdiplus::Point(static_cast<int>(m_boundingRect.left), centre.Y);
        if (location & 2)
            return Gdiplus::Point(static_cast<int>(m_boundingRect.right), centre.Y);
        return centre;
    }
    // Shifts all four edges alike, so the box keeps its size, then passes the same offset down so
    // the whole branch keeps its shape. bNotify is only handed on.
    void MoveRecursive(Gdiplus::Point offset, bool bNotify) override
    {
        m_boundingRect.left += static_cast<float>(offset.X);
        m_boundingRect.right += static_cast<float>(offset.X);
        m_boundingRect.top += static_cast<float>(offset.Y);
        m_boundingRect.bottom += static_cast<float>(offset.Y);
        for (CBaseNode* pSub : GetSubNodes())
            pSub->MoveRecursive(offset, bNotify);
    }
};

void BM_LayOutTenThousandTopics(benchmark::State& state)
{
    // Declared before the undo manager, which holds a pointer to it, so it is destroyed after it.
    CFactory factory;
    factory.RegisterFactoryClass<CBenchBox>("CBenchBox");
    factory.RegisterFactoryClass<CMMDocumentNode>("CMMDocumentNode");
    factory.RegisterFactoryClass<CLayoutMindMap>("CLayoutMindMap");
    factory.RegisterFactoryClass<CLayoutLeftRight>("CLayoutLeftRight");
    CUndoManager table(&factory);
    auto* pRoot = table.CreateTypedObject<CMMDocumentNode>("CMMDocumentNode");
    // Adds the box straight to the parent's list of subnodes, so boxes stand there in the order
    // they are made.
    auto box = [&](CBaseNode* pParent, Gdiplus::Rect rect, Location side) {
        auto* pBox = table.CreateTypedObject<CBenchBox>("CBenchBox");
        pBox->Create(pParent, rect);
        pParent->GetSubNodes().push_back(pBox);
        pBox->SetLocation(side);
        return pBox;
    };
    CBaseNode* pMain = box(pRoot, Gdiplus::Rect(5000, 5000, 160, 60), 0);
    auto* pMainLayout = table.CreateTypedObject<CLayoutMindMap>("CLayoutMindMap");
    pMain->SetLayout(pMainLayout);
    std::vector<CLayout*> columns;
    for (int i = 0; i < 100; ++i) {
        // Even branches go right and odd ones left, 50 on each side.
        const Location side = i % 2 ? 1 : 2;
        CBaseNode* pBranch = box(pMain, Gdiplus::Rect(0, 0, 120, 30), side);
        auto* pLayout = table.CreateTypedObject<CLayoutLeftRight>("CLayoutLeftRight");
        pBranch->SetLayout(pLayout);
        columns.push_back(pLayout);
        // A branch and its 99 subtopics make 100 boxes, so 100 branches give 10,000 below the main
        // topic.
        for (int j = 0; j < 99; ++j)
            box(pBranch, Gdiplus::Rect(0, 0, 90, 24), side);
    }
    // Positions are not reset between passes: each later pass starts from the boxes as the last
    // one left them.
    for (auto _ : state) {
        for (CLayout* pLayout : columns)
            pLayout->UpdateLayout();
        pMainLayout->UpdateLayout();
    }
}
BENCHMARK(BM_LayOutTenThousandTopics)->Unit(benchmark::kMillisecond);

} // namespace
