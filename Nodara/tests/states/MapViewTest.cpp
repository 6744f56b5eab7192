// The map view: zoom steps, the zoom box, the wheel, painting only what changed, and a picture
// of a small map as the window shows it (written into $NODARA_RENDER_DIR, else the temporary
// folder, for a person to look at).

#include "MapViewFixture.h"
#include "res/resource.h"

#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace mapviewtest {
namespace {

std::string ViewOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

TEST(MapViewZoom, StepsInAndOut)
{
    struct Case
    {
        int nFrom;
        int nSteps;
        std::vector<int> in;
        std::vector<int> out;
    };
    const Case cases[] = {
        {90, 1, {100}, {81}},
        {100, 1, {110}, {90}},
        {110, 1, {121}, {100}}, // the way down snaps to 100 as well
        {395, 1, {400}, {356}},
        {400, 1, {}, {360}},
        {6, 1, {7}, {5}},
        {5, 1, {6}, {}},
        {100, 2, {105, 110}, {95, 90}},
        {150, 2, {157, 165}, {143, 135}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMindMapView::ZoomInSteps(c.nFrom, c.nSteps), c.in) << c.nFrom << " in";
        EXPECT_EQ(CMindMapView::ZoomOutSteps(c.nFrom, c.nSteps), c.out) << c.nFrom << " out";
    }
}

class MapViewWindowTest : public MapViewTest
{
protected:
    MapViewWindowTest()
    {
        BuildMap(4);
        OpenView();
    }

    int Zoom() const { return m_pDocument->GetZoomFactor(); }
    CPoint Scroll() const { return m_pView->GetScrollPosition(); }
    void Wheel(short delta, UINT nFlags = 0)
    {
        m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<WORD>(delta)),
                             MAKELPARAM(100, 100));
        Pump();
    }
};

TEST_F(MapViewWindowTest, ANewMapIsFittedAtMostAtFullSize)
{
    EXPECT_EQ(Zoom(), 100);
    // The main topic is in the middle of the window.
    const Gdiplus::Point centre =
        m_pDocument->VDocToPaper(Main()->GetFixedPosition(Gdiplus::Point(0, 0)));
    EXPECT_NEAR(centre.X, 320, 40);
    EXPECT_NEAR(centre.Y, 240, 40);
}

TEST_F(MapViewWindowTest, ASelectionKeepsTheMapInView)
{
    // A new map selects its document node, whose rectangle is empty at the origin: that must
    // not scroll the map away. A topic out of view is brought into view.
    CRect client;
    m_pView->GetClientRect(&client);
    auto mainOnScreen = [&] {
        const Gdiplus::Point at =
            m_pDocument->VDocToPaper(Main()->GetFixedPosition(Gdiplus::Point(0, 0)));
        return client.PtInRect(CPoint(at.X, at.Y)) != FALSE;
    };
    struct Case
    {
        const char* pszWhat;
        CBaseNode* pSelect;
        bool bScrolledAway;
    };
    const Case cases[] = {
        {"the document node", Root(), false},
        {"the main topic out of view", Main(), true},
    };
    for (const Case& c : cases) {
        m_pView->CenterOnObject(Main());
        if (c.bScrolledAway)
            m_pView->ScrollToMapPoint(0, 0, 0, 0);
        ASSERT_EQ(mainOnScreen(), !c.bScrolledAway) << c.pszWhat;
        m_pDocument->CSelectSet::Clear(false);
        m_pDocument->ToggleSelect(c.pSelect, true);
        Pump();
        EXPECT_TRUE(mainOnScreen()) << c.pszWhat;
    }
}

TEST_F(MapViewWindowTest, AMapNarrowerThanTheWindowIsHitWhereItIsDrawn)
{
    // Zoomed out, the paper sits centred between grey margins: the mouse must find each topic
    // where the window shows it, and a change must repaint where the topic is.
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 30, 0);
    Pump();
    const CRect paper = m_pDocument->GetDocOnScreenRect();
    ASSERT_GT(paper.left, 20);
    ASSERT_GT(paper.top, 20);
    for (int i = 0; i < 4; ++i) {
        CBaseNode* pBranch = Child(Main(), i);
        SCOPED_TRACE(TextOf(pBranch));
        Click(pBranch);
        EXPECT_EQ(Selected(), pBranch);

        // The first change after a step repaints all; the next one only where it is.
        SetText(pBranch, "Renamed");
        m_pView->InvalidateDirtyRegion();
        Pump();
        ASSERT_FALSE(m_pView->GetUpdateRect(nullptr));
        SetText(pBranch, "Renamed " + std::to_string(i));
        ASSERT_EQ(m_pView->InvalidateDirtyRegion(), 1);
        CRect update;
        m_pView->GetUpdateRect(&update);
        const Gdiplus::Point at =
            m_pDocument->VDocToPaper(pBranch->GetFixedPosition(Gdiplus::Point(0, 0)));
        EXPECT_TRUE(update.PtInRect(CPoint(at.X, at.Y)));
        Pump();
    }
    // A click on the grey margin selects nothing.
    const LPARAM margin = MAKELPARAM(paper.left / 2, paper.top / 2);
    Send(WM_MOUSEMOVE, 0, margin);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, margin);
    Send(WM_LBUTTONUP, 0, margin);
    Pump();
    EXPECT_TRUE(m_pDocument->GetCount() == 0 || Selected() == Root());
}

TEST_F(MapViewWindowTest, ZoomCommandsAndTheZoomBox)
{
    Command(ID_ZOOM_IN);
    EXPECT_EQ(Zoom(), 110);
    Command(ID_ZOOM_OUT);
    EXPECT_EQ(Zoom(), 100);

    for (int nOutside : {4, 401}) {
        m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, nOutside, 0);
        EXPECT_EQ(Zoom(), 100) << nOutside;
    }
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 250, 0);
    EXPECT_EQ(Zoom(), 250);
    // The map point in the middle stays in the middle.
    const Gdiplus::Point centre = m_pDocument->GetScrollCenter();
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 50, 0);
    const Gdiplus::Point after = m_pDocument->GetScrollCenter();
    EXPECT_NEAR(after.X, centre.X, 10);
    EXPECT_NEAR(after.Y, centre.Y, 10);
}

TEST_F(MapViewWindowTest, FitNeverZoomsAboveItsLimitNorBelowFive)
{
    m_pView->ZoomToFit(100);
    EXPECT_EQ(Zoom(), 100); // a small map
    m_pView->ZoomToFit(400);
    EXPECT_GT(Zoom(), 100);
    EXPECT_LE(Zoom(), 400);

    // A huge map: a topic far away.
    CBaseNode* pFar = AddNode(Main(), "far");
    pFar->MoveRecursive(Gdiplus::Point(90000, 90000), false);
    m_pView->ZoomToFit(100);
    EXPECT_EQ(Zoom(), 5);
}

TEST_F(MapViewWindowTest, WheelScrollsWithinItsLimits)
{
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 100, 0);
    const int nStep = 40;
    const int nLimitY = m_pView->GetScrollLimit(SB_VERT);
    const int nLimitX = m_pView->GetScrollLimit(SB_HORZ);
    ASSERT_GE(nLimitY, 50);
    ASSERT_GE(nLimitX, 50);

    struct Case
    {
        const char* pszWhat;
        CPoint start;
        short delta;
        UINT nFlags;
        CPoint expected;
    };
    const Case cases[] = {
        {"down", {100, 100}, -120, 0, {100, 100 + nStep}},
        {"up", {100, 100}, 120, 0, {100, 100 - nStep}},
        {"up at the top", {100, 10}, 120, 0, {100, 0}},
        {"down at the bottom", {100, nLimitY - 5}, -120, 0, {100, nLimitY}},
        {"Ctrl right", {100, 100}, -120, MK_CONTROL, {100 + nStep, 100}},
        {"Ctrl left", {10, 100}, 120, MK_CONTROL, {0, 100}},
        {"Ctrl right at the limit", {nLimitX - 5, 100}, -120, MK_CONTROL, {nLimitX - 5, 100}},
        {"while the button is down", {100, 100}, -120, MK_LBUTTON, {100, 100}},
    };
    for (const Case& c : cases) {
        m_pView->ScrollToMapPoint(c.start.x, c.start.y, 0, 0);
        Wheel(c.delta, c.nFlags);
        EXPECT_EQ(Scroll(), c.expected) << c.pszWhat;
        // The engine converts with the same position the scroll bars show.
        EXPECT_EQ(m_pDocument->GetScrollPosition().X, Scroll().x) << c.pszWhat;
        EXPECT_EQ(m_pDocument->GetScrollPosition().Y, Scroll().y) << c.pszWhat;
    }

    // Alt turns the wheel into zoom: forward zooms out, backward in.
    platform::SetTestKeyState(VK_MENU, true);
    Wheel(120);
    EXPECT_EQ(Zoom(), 90);
    Wheel(-120);
    EXPECT_EQ(Zoom(), 100);
    platform::SetTestKeyState(VK_MENU, false);
}

TEST_F(MapViewWindowTest, PageKeysScrollByAPage)
{
    int nMode = 0;
    SIZE total{};
    SIZE page{};
    SIZE line{};
    m_pView->GetDeviceScrollSizes(nMode, total, page, line);
    const int nLimit = m_pView->GetScrollLimit(SB_VERT);
    ASSERT_GT(page.cy, 0);
    ASSERT_GT(nLimit, 2 * page.cy);
    struct Case
    {
        const char* pszWhat;
        int nStart;
        UINT nKey;
        int nExpected;
    };
    const Case cases[] = {
        {"Page Down", 10, VK_NEXT, 10 + static_cast<int>(page.cy)},
        {"Page Up", nLimit - 10, VK_PRIOR, nLimit - 10 - static_cast<int>(page.cy)},
        {"Page Up at the top", 10, VK_PRIOR, 0},
        {"Page Down at the bottom", nLimit - 10, VK_NEXT, nLimit},
    };
    for (const Case& c : cases) {
        m_pView->ScrollToMapPoint(0, c.nStart, 0, 0);
        Key(c.nKey);
        EXPECT_EQ(Scroll().y, c.nExpected) << c.pszWhat;
        EXPECT_EQ(m_pDocument->GetScrollPosition().Y, c.nExpected) << c.pszWhat;
    }
}

TEST_F(MapViewWindowTest, AMapOpenedAgainShowsWhereItWasLeft)
{
    // A map larger than the window, scrolled away from its top-left corner and saved.
    CBaseNode* pFar = AddNode(Main(), "far");
    pFar->MoveRecursive(Gdiplus::Point(3000, 2500), false);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->UpdateDocumentSize(false);
    m_pView->UpdateScrollSizes();
    const CPoint left(m_pView->GetScrollLimit(SB_HORZ) / 2, m_pView->GetScrollLimit(SB_VERT) / 2);
    ASSERT_GT(left.x, 100);
    ASSERT_GT(left.y, 100);
    m_pView->ScrollToMapPoint(left.x, left.y, 0, 0);
    ASSERT_EQ(Scroll(), left);
    const std::string path =
        (std::filesystem::temp_directory_path() / "mapview-scrolled.ndm").string();
    ASSERT_TRUE(m_pDocument->OnSaveDocument(path.c_str()));

    m_pView->DestroyWindow(); // the view deletes itself
    m_pView = nullptr;
    Pump();
    delete m_pDocument;
    m_pDocument = new CMindMapDoc;
    m_pDocument->m_bAutoDelete = FALSE;
    ASSERT_TRUE(m_pDocument->OnOpenDocument(path.c_str()));
    m_pDocument->SetPathName(path.c_str(), FALSE);
    OpenView();
    EXPECT_EQ(Scroll(), left);
    EXPECT_EQ(m_pDocument->GetScrollPosition().X, left.x);
    EXPECT_EQ(m_pDocument->GetScrollPosition().Y, left.y);
    std::filesystem::remove(path);
}

TEST_F(MapViewWindowTest, APictureOfTheMap)
{
    m_pView->Invalidate();
    Pump();
    const std::string path = ViewOutputFolder() + "/mapview.png";
    ASSERT_TRUE(platform::SaveWindowImage(m_pView->GetSafeHwnd(), path.c_str())) << path;

    // The main topic's text is drawn where the engine places it: some dark pixel inside.
    const Gdiplus::Rect main = Main()->GetBoundingRect().GetRect();
    const Gdiplus::Point topLeft = m_pDocument->VDocToPaper(Gdiplus::Point(main.X, main.Y));
    int nDark = 0;
    for (int y = topLeft.Y; y < topLeft.Y + main.Height; ++y)
        for (int x = topLeft.X; x < topLeft.X + main.Width; ++x)
            if (GetRValue(PixelAt(x, y)) < 100)
                ++nDark;
    EXPECT_GT(nDark, 20);
    // Far from the map the paper is white.
    EXPECT_EQ(PixelAt(5, 5) & 0xFFFFFF, 0xFFFFFFu);

    // Closer, where the branches leave the main topic.
    m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, 250, 0);
    m_pView->CenterOnObject(Main());
    Pump();
    const std::string closer = ViewOutputFolder() + "/mapview-250.png";
    ASSERT_TRUE(platform::SaveWindowImage(m_pView->GetSafeHwnd(), closer.c_str())) << closer;
}

TEST_F(MapViewWindowTest, AChangeRepaintsOnlyItsRegion)
{
    // The first change of an object since the last undo step repaints everything; the ones
    // after it only their own area.
    CBaseNode* pBranch = Child(Main(), 0);
    SetText(pBranch, "first");
    m_pView->InvalidateDirtyRegion();
    Pump();
    ASSERT_FALSE(m_pView->GetUpdateRect(nullptr));

    SetText(pBranch, "A longer text");
    ASSERT_EQ(m_pView->InvalidateDirtyRegion(), 1);
    CRect update;
    m_pView->GetUpdateRect(&update);
    CRect client;
    m_pView->GetClientRect(&client);
    EXPECT_FALSE(update.IsRectEmpty());
    EXPECT_LT(update.Width() * update.Height(), client.Width() * client.Height() / 3);
    const Gdiplus::Point centre =
        m_pDocument->VDocToPaper(pBranch->GetFixedPosition(Gdiplus::Point(0, 0)));
    EXPECT_TRUE(update.PtInRect(CPoint(centre.X, centre.Y)));
    Pump();
    EXPECT_FALSE(m_pView->GetUpdateRect(nullptr));
}

TEST_F(MapViewWindowTest, AShorterTextLeavesNothingOfTheLongerOneOnScreen)
{
    // A repaint of what changed must cover where the topic was drawn, not only where it is
    // now: a topic's underline and branch end where its text ends.
    CBaseNode* pBranch = Child(Main(), 0);
    CBaseNode* pTopic = AddNode(pBranch, "Sub");
    m_pView->InvalidateDirtyRegion();
    Pump();
    for (CBaseNode* pNode : {pBranch, pTopic}) {
        SCOPED_TRACE(TextOf(pNode));
        SetText(pNode, "A rather long text to be cut");
        m_pView->InvalidateDirtyRegion();
        Pump();
        const Gdiplus::Rect before = pNode->GetBoundingRect().GetRect();
        SetText(pNode, "Cut");
        ASSERT_EQ(m_pView->InvalidateDirtyRegion(), 1);
        Pump();
        ASSERT_LT(pNode->GetBoundingRect().GetRect().Width, before.Width);

        // Where the longer text was, the window shows what a whole repaint draws.
        const Gdiplus::Rect screen = m_pDocument->VDocToPaper(before);
        std::vector<DWORD> shown;
        for (int y = screen.Y - 3; y < screen.Y + screen.Height + 3; ++y)
            for (int x = screen.X - 3; x < screen.X + screen.Width + 3; ++x)
                shown.push_back(PixelAt(x, y));
        m_pView->Invalidate();
        Pump();
        int nStale = 0;
        auto it = shown.begin();
        for (int y = screen.Y - 3; y < screen.Y + screen.Height + 3; ++y)
            for (int x = screen.X - 3; x < screen.X + screen.Width + 3; ++x)
                if (*it++ != PixelAt(x, y))
                    ++nStale;
        EXPECT_EQ(nStale, 0);
    }
}

TEST_F(MapViewWindowTest, TypingRepaintsOnlyItsAreaAndShowsWhatAWholeRepaintShows)
{
    // Branch lines fan out across the window and cross the area a typed character repaints:
    // their anti-aliased edges, the clip's own edges and the culled list must all come out as
    // a whole repaint draws them, at full size and at a zoom that puts the clip between pixels.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            AddNode(Child(Main(), i), "Topic " + std::to_string(j + 1));
    m_pDocument->UpdateDirtyObjects();
    CRect client;
    m_pView->GetClientRect(&client);
    auto screen = [&] {
        std::vector<DWORD> pixels;
        pixels.reserve(static_cast<size_t>(client.Width()) * client.Height());
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                pixels.push_back(PixelAt(x, y));
        return pixels;
    };
    for (const int nZoom : {100, 73}) {
        SCOPED_TRACE("zoom " + std::to_string(nZoom));
        m_pView->SendMessage(CMindMapView::WM_SET_ZOOM, static_cast<WPARAM>(nZoom), 0);
        CBaseNode* pTopic = Child(Child(Main(), nZoom == 100 ? 0 : 3), 2);
        m_pView->CenterOnObject(pTopic);
        m_pView->Invalidate();
        Pump();
        std::string text = TextOf(pTopic);
        SetText(pTopic, text); // its first change since the last undo step repaints all
        m_pView->InvalidateDirtyRegion();
        Pump();
        for (int i = 0; i < 4; ++i) {
            text += i % 2 ? "w" : "i";
            SetText(pTopic, text);
            ASSERT_EQ(m_pView->InvalidateDirtyRegion(), 1);
            CRect update;
            m_pView->GetUpdateRect(&update);
            EXPECT_LT(update.Width() * update.Height(), client.Width() * client.Height() / 3)
                << text;
            Pump();
            const std::vector<DWORD> local = screen();
            const std::string localPicture =
                ViewOutputFolder() + "/nodara-typed-local-" + std::to_string(nZoom) + ".png";
            platform::SaveWindowImage(m_pView->GetSafeHwnd(), localPicture.c_str());
            m_pView->Invalidate();
            Pump();
            const std::vector<DWORD> whole = screen();
            int nDiffering = 0;
            CRect differing;
            std::pair<DWORD, DWORD> first;
            for (size_t n = 0; n < local.size(); ++n) {
                if (local[n] == whole[n])
                    continue;
                const int x = static_cast<int>(n % static_cast<size_t>(client.Width()));
                const int y = static_cast<int>(n / static_cast<size_t>(client.Width()));
                const CRect pixel(x, y, x + 1, y + 1);
                if (nDiffering++ == 0) {
                    differing = pixel;
                    first = {local[n], whole[n]};
                } else
                    differing.UnionRect(&differing, &pixel);
            }
            EXPECT_EQ(nDiffering, 0)
                << text << ": within " << differing.left << "," << differing.top << " - "
                << differing.right << "," << differing.bottom << ", update " << update.left << ","
                << update.top << " - " << update.right << "," << update.bottom << "; first "
                << std::hex << first.first << " against " << first.second << std::dec << "; see "
                << localPicture;
        }
    }
}

namespace {

void CollectNodes(CBaseNode* pNode, std::vector<CBaseNode*>& nodes)
{
    nodes.push_back(pNode);
    for (CBaseNode* pSub : pNode->GetSubNodes())
        CollectNodes(pSub, nodes);
}

std::vector<Gdiplus::Rect> Places(const std::vector<CBaseNode*>& nodes)
{
    std::vector<Gdiplus::Rect> places;
    for (CBaseNode* pNode : nodes)
        places.push_back(pNode->GetBoundingRect().GetRect());
    return places;
}

} // namespace

TEST_F(MapViewWindowTest, EditsLaidOutInPlaceMatchAWholeLayout)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            AddNode(Child(Main(), i), "Topic " + std::to_string(j + 1));
    m_pDocument->UpdateDirtyObjects();
    m_pView->Invalidate();
    Pump();
    struct Edit
    {
        const char* pszName;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"a longer sub topic", [&] { SetText(Child(Child(Main(), 1), 0), "A much longer topic"); }},
        {"longer still", [&] { SetText(Child(Child(Main(), 1), 0), "A much longer topic again"); }},
        {"a shorter branch", [&] { SetText(Child(Main(), 2), "B"); }},
        {"a new sub topic", [&] { AddNode(Child(Main(), 3), "New"); }},
        {"another one", [&] { AddNode(Child(Main(), 3), "Newer"); }},
        {"a collapsed branch", [&] { Child(Main(), 0)->SetCollapsed(true); }},
        {"opened again", [&] { Child(Main(), 0)->SetCollapsed(false); }},
        {"a wider main topic", [&] { SetText(Main(), "The centre of it all"); }},
    };
    for (const Edit& edit : edits) {
        edit.apply();
        m_pView->InvalidateDirtyRegion();
        Pump();
        std::vector<CBaseNode*> nodes;
        CollectNodes(Root(), nodes);
        const std::vector<Gdiplus::Rect> inPlace = Places(nodes);

        for (CBaseNode* pNode : nodes)
            m_pDocument->MakeDirty(pNode, 0x1110); // every layout again
        m_pDocument->UpdateDirtyObjects();
        const std::vector<Gdiplus::Rect> whole = Places(nodes);
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_TRUE(inPlace[i].Equals(whole[i]))
                << edit.pszName << ": " << TextOf(nodes[i]) << " at " << inPlace[i].X << ","
                << inPlace[i].Y << " against " << whole[i].X << "," << whole[i].Y;
    }
}

TEST_F(MapViewWindowTest, APaintThatCannotTakeTheMapWaitsForTheNextOne)
{
    Pump();
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        WaitForSingleObject(m_pDocument->GetMutex(), INFINITE);
        locked.set_value();
        release.get_future().wait();
        ReleaseMutex(m_pDocument->GetMutex());
    });
    locked.get_future().wait();
    m_pView->Invalidate();
    m_pView->UpdateWindow(); // gives up after its wait
    EXPECT_TRUE(m_pView->GetUpdateRect(nullptr));
    release.set_value();
    holder.join();
    m_pView->UpdateWindow();
    EXPECT_FALSE(m_pView->GetUpdateRect(nullptr));
}

} // namespace
} // namespace mapviewtest
