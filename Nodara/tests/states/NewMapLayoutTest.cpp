// A map made as a person makes one: File New on each stock template, topics added with Insert
// and Enter in the map view, typed in place. Every topic must end where the mind-map layout
// puts it: main topics round the central topic, sub topics beside their parents, no two
// topics overlapping, each branch running from its parent to its node; after undo and redo,
// after a save and reopen and after a text grows.

#include "MapViewFixture.h"
#include "document/IDocumentApp.h"
#include "layouts/StraightLineBranch.h"
#include "res/resource.h"
#include "stock/StockMaps.h"
#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchView.h>
#include <NdBase/GDIRect.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>

#include <platform/TypeName.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace mapviewtest {
namespace {

namespace fs = std::filesystem;

fs::path TemplateFolder()
{
    // CTest names the programs' folder; run by hand, it sits beside the tests' folder.
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    const fs::path bin =
        pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
    return bin / "templates";
}

std::string Describe(CBaseNode* pNode)
{
    const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
    std::ostringstream out;
    out << '"' << TextOf(pNode) << "\" (" << r.X << ',' << r.Y << ' ' << r.Width << 'x' << r.Height
        << ')';
    return out.str();
}

void CollectTopics(CBaseNode* pNode, std::vector<CBaseNode*>& topics)
{
    topics.push_back(pNode);
    for (CBaseNode* pSub : pNode->GetSubNodes())
        CollectTopics(pSub, topics);
}

/// Every topic's rectangle (left, top, width, height) by its path of texts
/// ("Central Topic/Planning/Planning 1").
std::map<std::string, std::vector<int>> Places(CBaseNode* pMain)
{
    std::map<std::string, std::vector<int>> places;
    std::vector<std::pair<CBaseNode*, std::string>> pending{{pMain, TextOf(pMain)}};
    while (!pending.empty()) {
        auto [pNode, path] = pending.back();
        pending.pop_back();
        const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
        places[path] = {r.X, r.Y, r.Width, r.Height};
        for (CBaseNode* pSub : pNode->GetSubNodes())
            pending.emplace_back(pSub, path + "/" + TextOf(pSub));
    }
    return places;
}

/// The places shifted so that the first (the central topic) is at the origin.
template <class M> M Relative(M places)
{
    if (places.empty())
        return places;
    const auto origin = places.begin()->second;
    for (auto& entry : places) {
        entry.second[0] -= origin[0];
        entry.second[1] -= origin[1];
    }
    return places;
}

bool Touches(const Gdiplus::Rect& rect, Gdiplus::Point point)
{
    Gdiplus::Rect near = rect;
    near.Inflate(3, 3);
    return near.Contains(point);
}

/// The laid-out map: no two topics overlap; a main branch lies wholly left or right of the
/// central topic, a deeper topic on its parent's far side (in a top-down map every topic below
/// its parent); each branch joins its two nodes.
void ExpectLaidOut(CBaseNode* pMain)
{
    CDisplayableObject* pRoot = pMain->GetDocumentNode();
    const bool bTopDown = pRoot && pRoot->GetType() == "CTDDocumentNode";
    std::vector<CBaseNode*> topics;
    CollectTopics(pMain, topics);
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const Gdiplus::Rect a = topics[i]->GetBoundingRect().GetRect();
        EXPECT_GT(a.Width, 0) << Describe(topics[i]);
        for (std::size_t j = i + 1; j < topics.size(); ++j) {
            const Gdiplus::Rect b = topics[j]->GetBoundingRect().GetRect();
            EXPECT_FALSE(a.IntersectsWith(b))
                << Describe(topics[i]) << " overlaps " << Describe(topics[j]);
        }
    }
    const Gdiplus::Rect centre = pMain->GetBoundingRect().GetRect();
    for (CBaseNode* pTopic : topics) {
        if (pTopic == pMain)
            continue;
        CBaseNode* pParent = pTopic->GetParentNode();
        ASSERT_NE(pParent, nullptr);
        const Gdiplus::Rect own = pTopic->GetBoundingRect().GetRect();
        const Gdiplus::Rect parent = pParent->GetBoundingRect().GetRect();
        if (bTopDown) {
            EXPECT_GE(own.GetTop(), parent.GetBottom())
                << Describe(pTopic) << " is not below " << Describe(pParent);
        } else if (pParent == pMain) {
            EXPECT_TRUE(own.GetLeft() >= centre.GetRight() || own.GetRight() <= centre.GetLeft())
                << Describe(pTopic) << " is not beside the central topic " << Describe(pMain);
        } else {
            const bool bRight = parent.X > centre.X;
            EXPECT_TRUE(bRight ? own.GetLeft() >= parent.GetRight()
                               : own.GetRight() <= parent.GetLeft())
                << Describe(pTopic) << " is not on the far side of " << Describe(pParent);
        }
        auto* pNode = dynamic_cast<CNode*>(pTopic);
        CBranchView* pBranch = pNode ? pNode->GetBranchView() : nullptr;
        ASSERT_NE(pBranch, nullptr) << Describe(pTopic);
        EXPECT_TRUE(Touches(parent, pBranch->GetStartPoint()))
            << "the branch of " << Describe(pTopic) << " starts at " << pBranch->GetStartPoint().X
            << ',' << pBranch->GetStartPoint().Y << ", away from " << Describe(pParent);
        EXPECT_TRUE(Touches(own, pBranch->GetEndPoint()))
            << "the branch of " << Describe(pTopic) << " ends at " << pBranch->GetEndPoint().X
            << ',' << pBranch->GetEndPoint().Y;
    }
}

class NewMapLayoutTest : public MapViewTest, public ::testing::WithParamInterface<int>
{
protected:
    NewMapLayoutTest()
    {
        m_sandbox.App().WriteProfileString("Options", "TemplatePath",
                                           (TemplateFolder().string() + "/").c_str());
    }
    ~NewMapLayoutTest() override { GetDocumentApp().SetNewDocumentTemplate(CString()); }

    const stockmaps::StockTemplate& Stock() const { return stockmaps::kStockTemplates[GetParam()]; }

    /// File New on the stock template, then the map view on it.
    void NewMap()
    {
        const fs::path path = TemplateFolder() / Stock().file;
        ASSERT_TRUE(fs::exists(path)) << path;
        GetDocumentApp().SetNewDocumentTemplate(path.c_str());
        ASSERT_TRUE(m_pDocument->OnNewDocument());
        ASSERT_EQ(Root()->GetSubNodes().size(), 1u);
        m_pMain = Root()->GetSubNodes().front();
        m_pDocument->EnableUndo(true);
        OpenView();
        // As large as the program's window: the paper is narrower than the view and is shown
        // centred in it.
        m_parent.MoveWindow(0, 0, kViewWidth, kViewHeight);
        m_pView->MoveWindow(0, 0, kViewWidth, kViewHeight);
        Pump();
        ASSERT_TRUE(m_pDocument->TotalDocWidthShown());
    }

    /// Clicks the central topic, then: Insert, the branch's name, Enter; Insert, its first
    /// sub topic, Enter; and Enter for each further sibling.
    void AddBranch(const std::string& name, int nTopics)
    {
        Click(Main());
        ASSERT_EQ(Selected(), Main());
        Key(VK_INSERT);
        Type(name);
        Key(VK_RETURN);
        for (int i = 0; i < nTopics; ++i) {
            Key(i == 0 ? VK_INSERT : VK_RETURN);
            Type(name + " " + std::to_string(i + 1));
            Key(VK_RETURN);
        }
    }

    void SavePicture(const char* pszStep)
    {
        m_pView->Invalidate();
        Pump();
        const char* pszDir = std::getenv("NODARA_RENDER_DIR");
        const fs::path dir = pszDir && *pszDir ? fs::path(pszDir) : fs::temp_directory_path();
        const std::string name = fs::path(Stock().file).stem().string();
        platform::SaveWindowImage(m_pView->GetSafeHwnd(),
                                  (dir / ("new-map-" + name + "-" + pszStep + ".png")).c_str());
    }

    static constexpr int kViewWidth = 1500;
    static constexpr int kViewHeight = 850;
    CAppSandbox m_sandbox;
};

// Branches are dragged by the variant of the map's style: rows in top-down maps.
TEST_P(NewMapLayoutTest, TheViewMovesBranchesTheWayItsStyleLaysThemOut)
{
    NewMap();
    const bool bTopDown = CString(platform::TypeName(typeid(*Root()))) == "CTDDocumentNode";
    EXPECT_EQ(m_pView->LookupHook("CStateBranchMoveTD") != nullptr, bTopDown);
    EXPECT_EQ(m_pView->LookupHook("CStateBranchMoveMM") != nullptr, !bTopDown);
}

TEST_P(NewMapLayoutTest, TopicsTypedIntoANewMapAreLaidOut)
{
    NewMap();
    for (const char* pszBranch : {"Planning", "Budget", "Team", "Risks", "Schedule"})
        AddBranch(pszBranch, 3);
    ASSERT_EQ(Main()->GetSubNodes().size(), 5u);
    for (CBaseNode* pBranch : Main()->GetSubNodes())
        EXPECT_EQ(pBranch->GetSubNodes().size(), 3u) << TextOf(pBranch);
    SavePicture("typed");
    {
        SCOPED_TRACE("typed");
        ExpectLaidOut(Main());
    }
    const auto typed = Places(Main());

    // Undo takes the last name and the last topic; redo brings both back where they were.
    m_pDocument->Undo(2);
    Pump();
    {
        SCOPED_TRACE("undone");
        ExpectLaidOut(Main());
    }
    m_pDocument->Redo(2);
    Pump();
    EXPECT_EQ(Places(Main()), typed);

    // A text that grows pushes its neighbours aside.
    CBaseNode* pBranch = Child(Main(), 0);
    SetText(pBranch, TextOf(pBranch) + " with a much longer name than before");
    m_pDocument->UpdateDirtyObjects();
    Pump();
    SavePicture("longer-text");
    {
        SCOPED_TRACE("longer text");
        ExpectLaidOut(Main());
    }
    const auto changed = Places(Main());

    // Saved and opened again, every topic is where it was saved.
    const fs::path file = m_sandbox.Folder() / "typed.ndp";
    ASSERT_TRUE(m_pDocument->OnSaveDocument(file.c_str()));
    // Saving may move the map as a whole onto its paper, never within itself; the file holds
    // it on the paper, so that opening has nothing to move.
    const auto saved = Places(Main());
    EXPECT_EQ(Relative(saved), Relative(changed));
    {
        Gdiplus::Rect bounds;
        Root()->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
        const Gdiplus::Size paper = m_pDocument->GetDocSize();
        EXPECT_TRUE(bounds.X >= 0 && bounds.Y >= 0 && bounds.GetRight() <= paper.Width
                    && bounds.GetBottom() <= paper.Height)
            << "the map " << bounds.X << ',' << bounds.Y << ' ' << bounds.Width << 'x'
            << bounds.Height << " is off its paper " << paper.Width << 'x' << paper.Height;
    }
    CMindMapDoc reopened;
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(file.c_str()));
    reopened.UpdateDirtyObjects();
    auto* pRoot = dynamic_cast<CBaseNode*>(reopened.GetDocumentNode());
    ASSERT_TRUE(pRoot && pRoot->GetSubNodes().size() == 1u);
    EXPECT_EQ(Places(pRoot->GetSubNodes().front()), saved);
    SCOPED_TRACE("reopened");
    ExpectLaidOut(pRoot->GetSubNodes().front());

    // The bends of an elbow branch are not stored: drawn as read, each still runs between its
    // own ends and not through the corner of the paper.
    ASSERT_NE(stockmaps::RenderPreview(reopened, 400, 300), nullptr);
    std::vector<CBaseNode*> pending(pRoot->GetSubNodes().begin(), pRoot->GetSubNodes().end());
    while (!pending.empty()) {
        CBaseNode* pTopic = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), pTopic->GetSubNodes().begin(), pTopic->GetSubNodes().end());
        auto* pNode = dynamic_cast<CNode*>(pTopic);
        auto* pBranch =
            pNode ? dynamic_cast<CStraightLineBranch*>(pNode->GetBranchView()) : nullptr;
        if (!pBranch)
            continue;
        const Gdiplus::Point a = pBranch->GetStartPoint();
        const Gdiplus::Point b = pBranch->GetEndPoint();
        Gdiplus::Rect span(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X),
                           std::abs(b.Y - a.Y));
        span.Inflate(30, 1);
        for (const Gdiplus::Point bend : {pBranch->GetFirstBend(), pBranch->GetSecondBend()})
            EXPECT_TRUE(span.Contains(bend)) << "a bend of the branch of " << Describe(pTopic)
                                             << " is at " << bend.X << ',' << bend.Y;
    }
}

std::string TemplateName(const ::testing::TestParamInfo<int>& info)
{
    // By its path below the template folder: a style's template and the shipped one of the
    // Templates page may share a name.
    std::string name =
        fs::path(stockmaps::kStockTemplates[info.param].file).replace_extension().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

/// The templates whose branches the layout places: a time line places its topics by time.
std::vector<int> TreeStyleTemplates()
{
    std::vector<int> indices;
    for (int i = 0; i < stockmaps::kStockTemplateCount; ++i)
        if (std::string(stockmaps::kStockTemplates[i].rootClass) != "CTimeLineDocumentNode")
            indices.push_back(i);
    return indices;
}

INSTANTIATE_TEST_SUITE_P(StockTemplates, NewMapLayoutTest,
                         ::testing::ValuesIn(TreeStyleTemplates()), TemplateName);

/// File New on the stock mind map, a few topics typed, then View Map as Timeline.
class NewMapAsTimelineTest : public NewMapLayoutTest
{
protected:
    CTimeLineDocumentNode* Line() const
    {
        return dynamic_cast<CTimeLineDocumentNode*>(m_pDocument->GetDocumentNode());
    }
};

std::string DescribeRect(const Gdiplus::Rect& r)
{
    std::ostringstream out;
    out << r.X << ',' << r.Y << ' ' << r.Width << 'x' << r.Height;
    return out.str();
}

// The converted line is 800 wide between its two margins and 45 high; the title (the central
// topic the line is filtered on) is centred 20 above it; both lie on the paper, the view scrolls
// over the whole paper and shows them, and they move together.
TEST_P(NewMapAsTimelineTest, TheTitleStandsAboveTheLineAndTheViewShowsBoth)
{
    NewMap();
    for (const char* pszBranch : {"Alpha", "Beta", "Gamma"})
        AddBranch(pszBranch, 0);
    ASSERT_NE(m_pDocument->GetTimeType(), nullptr);
    Command(ID_VIEW_AS_TIMELINE);
    Pump();
    CTimeLineDocumentNode* pLine = Line();
    ASSERT_NE(pLine, nullptr);
    SavePicture("as-timeline");

    const Gdiplus::Rect band = pLine->GetBoundingRect().GetRect();
    EXPECT_EQ(band.Width, 800 + 2 * 42);
    EXPECT_EQ(band.Height, 45);
    Gdiplus::RectF R;
    ASSERT_TRUE(pLine->GetTimeLineRect(R));
    CNode* pTitle = pLine->GetTitleNode();
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(TextOf(pTitle), "Central Topic");
    const Gdiplus::Rect title = pTitle->GetBoundingRect().GetRect();
    const Gdiplus::Point expected(static_cast<int>(R.X) + static_cast<int>(R.Width) / 2,
                                  static_cast<int>(R.Y) - title.Height - 20);
    const Gdiplus::Point fixed = pTitle->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_TRUE(fixed.Equals(expected))
        << "the title " << DescribeRect(title) << " over the line " << DescribeRect(band);

    const Gdiplus::Size paper = m_pDocument->GetDocSize();
    for (const Gdiplus::Rect& shown : {band, title})
        EXPECT_TRUE(shown.X >= 0 && shown.Y >= 0 && shown.GetRight() <= paper.Width
                    && shown.GetBottom() <= paper.Height)
            << DescribeRect(shown) << " is off its paper " << paper.Width << 'x' << paper.Height;
    const int nZoom = m_pDocument->GetZoomFactor();
    EXPECT_EQ(m_pView->GetTotalSize(),
              CSize(paper.Width * nZoom / 100, paper.Height * nZoom / 100));
    const Gdiplus::RectF view = m_pDocument->GetShownVDocRect();
    for (const Gdiplus::Rect& shown : {band, title})
        EXPECT_TRUE(view.Contains(
            Gdiplus::RectF(static_cast<float>(shown.X), static_cast<float>(shown.Y),
                           static_cast<float>(shown.Width), static_cast<float>(shown.Height))))
            << DescribeRect(shown) << " is not wholly in the view " << view.X << ',' << view.Y
            << ' ' << view.Width << 'x' << view.Height;

    pLine->MoveRecursive(Gdiplus::Point(100, 50), true);
    m_pDocument->UpdateDirtyObjects();
    Gdiplus::Rect moved = pLine->GetBoundingRect().GetRect();
    EXPECT_EQ(moved.X - band.X, 100);
    EXPECT_EQ(moved.Y - band.Y, 50);
    moved = pTitle->GetBoundingRect().GetRect();
    EXPECT_EQ(moved.X - title.X, 100);
    EXPECT_EQ(moved.Y - title.Y, 50);
}

// With a dated topic on the line the title goes above it, still centred over the line.
TEST_P(NewMapAsTimelineTest, ADatedTopicStandsOnTheLineAndTheTitleAboveIt)
{
    NewMap();
    for (const char* pszBranch : {"Alpha", "Beta", "Gamma"})
        AddBranch(pszBranch, 0);
    CTimeType* pType = m_pDocument->GetTimeType();
    ASSERT_NE(pType, nullptr);
    CBaseNode* pAlpha = Child(Main(), 0);
    CTimeInfo* pInfo = pType->CreateTimeInfo(pAlpha);
    ASSERT_NE(pInfo, nullptr);
    pInfo->SetStartFormatResolution(2);
    pInfo->SetStartTime(pType->GetInitTime(), true);
    pAlpha->SetTimeInfo(pInfo);
    m_pDocument->UpdateDirtyObjects();
    Command(ID_VIEW_AS_TIMELINE);
    Pump();
    CTimeLineDocumentNode* pLine = Line();
    ASSERT_NE(pLine, nullptr);
    SavePicture("dated-timeline");

    const Gdiplus::Rect band = pLine->GetBoundingRect().GetRect();
    const Gdiplus::Rect alpha = pAlpha->GetBoundingRect().GetRect();
    EXPECT_LE(alpha.GetBottom(), band.Y) << DescribeRect(alpha) << " over " << DescribeRect(band);
    CNode* pTitle = pLine->GetTitleNode();
    ASSERT_NE(pTitle, nullptr);
    const Gdiplus::Rect title = pTitle->GetBoundingRect().GetRect();
    Gdiplus::RectF R;
    ASSERT_TRUE(pLine->GetTimeLineRect(R));
    const Gdiplus::Point fixed = pTitle->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_EQ(fixed.X, static_cast<int>(R.X + R.Width / 2));
    EXPECT_EQ(fixed.Y, alpha.Y - title.Height - 20)
        << "the title " << DescribeRect(title) << " over " << DescribeRect(alpha);
    const Gdiplus::RectF view = m_pDocument->GetShownVDocRect();
    for (const Gdiplus::Rect& shown : {band, title, alpha})
        EXPECT_TRUE(view.Contains(
            Gdiplus::RectF(static_cast<float>(shown.X), static_cast<float>(shown.Y),
                           static_cast<float>(shown.Width), static_cast<float>(shown.Height))))
            << DescribeRect(shown) << " is not wholly in the view";
}

INSTANTIATE_TEST_SUITE_P(StockMindMap, NewMapAsTimelineTest, ::testing::Values(0), TemplateName);

} // namespace
} // namespace mapviewtest
