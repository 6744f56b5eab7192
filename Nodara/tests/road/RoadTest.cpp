// What a person does in the running program and what they see: File New with each stock map,
// topics typed, changed, deleted and brought back, the map saved, closed and opened again.
// A scenario per stock map; one for each fault found on this road can join the tables.

#include "Road.h"

#include "MapLook.h"
#include "Person.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "res/DocumentRes.h"
#include "res/resource.h"
#include "states/StateInsertPicture.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FloatingImageView.h>

#include <afxwin.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using road::Topic;

CFrameWnd* ActiveFrame()
{
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    return pFrame != pMain ? pFrame : nullptr;
}

CMindMapDoc* ActiveMap()
{
    CFrameWnd* pFrame = ActiveFrame();
    return pFrame ? dynamic_cast<CMindMapDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

HWND ActiveViewWindow()
{
    CFrameWnd* pFrame = ActiveFrame();
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    return pView ? pView->GetSafeHwnd() : nullptr;
}

int OpenMaps()
{
    int nMaps = 0;
    CWinApp& app = road::App();
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = app.GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
            pTemplate->GetNextDoc(docPos);
            ++nMaps;
        }
    }
    return nMaps;
}

std::string MainTitle()
{
    char text[512] = {};
    ::GetWindowTextA(AfxGetMainWnd()->GetSafeHwnd(), text, sizeof text);
    return text;
}

POINT Middle(const RECT& rect)
{
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT Middle(HWND hWnd)
{
    RECT rect{};
    ::GetClientRect(hWnd, &rect);
    return Middle(rect);
}

HWND FindControl(HWND hParent, int nID)
{
    struct Search
    {
        int nID;
        HWND hFound;
    } search{nID, nullptr};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            if (::GetDlgCtrlID(hWnd) != pSearch->nID)
                return TRUE;
            pSearch->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// Answers the file dialogs with a path, as a person types it; records what each offered.
class FileDialogs
{
public:
    explicit FileDialogs(std::string path)
        : m_path(std::move(path))
    {
        platform::SetCommonDialogHook([this](const platform::CommonDialogRequest& request,
                                             platform::CommonDialogAnswer& answer) {
            m_shown.push_back(request);
            answer.files = {m_path};
            return true;
        });
    }
    ~FileDialogs() { platform::SetCommonDialogHook({}); }
    FileDialogs(const FileDialogs&) = delete;
    FileDialogs& operator=(const FileDialogs&) = delete;

    std::string m_path;
    std::vector<platform::CommonDialogRequest> m_shown;
};

struct StockMap
{
    const char* name;
    const char* entry;   // its entry on the New Map page
    int nView;           // the view it opens in: 0 map, 1 outline
    bool bTypesInTheMap; // topics are typed in the map view
    bool bDrawsTopics;   // the view shows the topics (the outline view is a blank page so far)
};

void PrintTo(const StockMap& stock, std::ostream* pOut)
{
    *pOut << stock.name;
}

const StockMap kStockMaps[] = {
    {"EmptyMindMap", "Mind Map", 0, true, true},
    {"EmptyOutline", "Outline", 1, false, false},
};

// A person at the program, with what they do on a map.
class MapRoad : public ::testing::Test
{
protected:
    explicit MapRoad(const std::string& pictures)
        : m_person(road::PicturesFolder() / pictures)
    {}
    void TearDown() override
    {
        // A failed scenario leaves nothing open for the next one.
        road::App().CloseAllDocuments(TRUE);
        CPerson::Settle();
    }

    /// Ctrl+N, then the map's entry on the New Map page and OK, clicked.
    void NewMap(const char* entry)
    {
        const bool bShown = m_person.WithDialog(
            [this] { m_person.KeyWith(VK_CONTROL, 'N'); },
            [this, entry](HWND hDialog) {
                HWND hTabs = FindControl(hDialog, IDC_NEWDOC_TABS);
                ASSERT_NE(hTabs, nullptr);
                RECT tab{};
                ::SendMessage(hTabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
                m_person.Click(hTabs, Middle(tab));
                HWND hList = FindControl(hDialog, IDC_NEWMAP_LIST);
                ASSERT_NE(hList, nullptr);
                // The first entry is in sight; the others are reached with the arrow keys.
                const int nItem = static_cast<int>(::SendMessage(hList, LB_FINDSTRINGEXACT,
                                                                 static_cast<WPARAM>(-1),
                                                                 reinterpret_cast<LPARAM>(entry)));
                ASSERT_NE(nItem, LB_ERR) << "the New Map page offers no " << entry;
                RECT item{};
                ASSERT_NE(::SendMessage(hList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)),
                          LB_ERR);
                m_person.Click(hList, Middle(item));
                for (int i = 0; i < nItem; ++i)
                    m_person.Key(VK_DOWN);
                EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), nItem);
                m_person.Picture("new-dialog", hDialog);
                HWND hOk = ::GetDlgItem(hDialog, IDOK);
                ASSERT_NE(hOk, nullptr);
                m_person.Click(hOk, Middle(hOk));
            });
        ASSERT_TRUE(bShown) << "Ctrl+N showed no dialog";
    }

    /// Where the map's own coordinates say the topic's middle is, in the view's client area.
    static POINT Mapped(const Topic& topic)
    {
        const Gdiplus::Point centre(topic.rect.X + topic.rect.Width / 2,
                                    topic.rect.Y + topic.rect.Height / 2);
        const Gdiplus::Point at = ActiveMap()->VDocToScreen(centre);
        return POINT{at.X, at.Y};
    }

    /// Where a person sees the central topic drawn, less where the map's coordinates put it
    /// (a map narrower than its window is drawn in the middle, between margins).
    /// On a new or opened map the central topic's light coloured fill is the only light colour
    /// in the view (lines and text are dark, the page white, the margins grey).
    POINT MeasureDrawnOffset()
    {
        HWND hView = ActiveViewWindow();
        RECT client{};
        ::GetClientRect(hView, &client);
        RECT drawn{client.right, client.bottom, -1, -1};
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF colour = platform::GetBackBufferPixel(hView, x, y);
                if (colour == CLR_INVALID)
                    continue;
                const int r = GetRValue(colour);
                const int g = GetGValue(colour);
                const int b = GetBValue(colour);
                const int nHigh = std::max({r, g, b});
                const int nLow = std::min({r, g, b});
                if (nHigh - nLow < 30 || nHigh < 160)
                    continue;
                drawn.left = std::min<LONG>(drawn.left, x);
                drawn.top = std::min<LONG>(drawn.top, y);
                drawn.right = std::max<LONG>(drawn.right, x + 1);
                drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
            }
        const std::vector<Topic> topics = road::Topics(*ActiveMap());
        if (topics.empty() || drawn.right < 0) {
            ADD_FAILURE() << "the central topic is not drawn in the view";
            return POINT{0, 0};
        }
        const Gdiplus::Rect mapped = ActiveMap()->VDocToScreen(topics[0].rect);
        const POINT drawnMiddle = Middle(drawn);
        const POINT mappedMiddle{mapped.X + mapped.Width / 2, mapped.Y + mapped.Height / 2};
        // The fill leaves out the outline and the folder tab on top: a few pixels.
        auto offset = [](int nDrawn, int nMapped) {
            return std::abs(nDrawn - nMapped) <= 6 ? 0 : nDrawn - nMapped;
        };
        return POINT{offset(drawnMiddle.x, mappedMiddle.x), offset(drawnMiddle.y, mappedMiddle.y)};
    }

    /// Whether the view shows any text or line: dark pixels on its page.
    static bool ShowsSomething()
    {
        HWND hView = ActiveViewWindow();
        RECT client{};
        ::GetClientRect(hView, &client);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF colour = platform::GetBackBufferPixel(hView, x, y);
                if (colour != CLR_INVALID && GetRValue(colour) < 80 && GetGValue(colour) < 80
                    && GetBValue(colour) < 80)
                    return true;
            }
        return false;
    }

    /// Where the person clicks to hit the topic: where it is drawn.
    POINT OnScreen(const Topic& topic)
    {
        const POINT mapped = Mapped(topic);
        return POINT{mapped.x + m_drawnOffset.x, mapped.y + m_drawnOffset.y};
    }

    /// Looks at the new or opened map: where its central topic is drawn is where the person
    /// clicks to reach it, wherever the map's coordinates put it.
    void LookAtMap() { m_drawnOffset = MeasureDrawnOffset(); }

    void ClickTopic(const std::string& path)
    {
        const std::vector<Topic> topics = road::Topics(*ActiveMap());
        const Topic* pTopic = road::Find(topics, path);
        ASSERT_NE(pTopic, nullptr) << path;
        m_person.Click(ActiveViewWindow(), OnScreen(*pTopic));
        EXPECT_EQ(Selected(), path);
    }

    std::string Selected()
    {
        CMindMapDoc* pMap = ActiveMap();
        auto* pNode = pMap ? dynamic_cast<CBaseNode*>(pMap->GetAt(1)) : nullptr;
        if (!pNode)
            return "(nothing)";
        for (const Topic& topic : road::Topics(*pMap))
            if (topic.pNode == pNode)
                return topic.path;
        return "(not a topic)";
    }

    /// A new topic below the selected one (Insert) or beside it (Enter), typed and confirmed.
    void AddTopic(int vk, const char* text)
    {
        m_person.Key(vk);
        m_person.Type(text);
        m_person.Key(VK_RETURN);
    }

    void ExpectLaidOut(const char* step)
    {
        const std::vector<std::string> faults = road::LayoutFaults(road::Topics(*ActiveMap()));
        EXPECT_TRUE(faults.empty()) << step << ":" << Join(faults);
    }

    CPerson m_person;
    POINT m_drawnOffset{0, 0};
};

class NewMapRoad : public MapRoad, public ::testing::WithParamInterface<StockMap>
{
protected:
    NewMapRoad()
        : MapRoad(GetParam().name)
    {}
};

const char* const kBranches[] = {"Planning", "Budget", "Team", "Risks"};

TEST_P(NewMapRoad, TypedEditedSavedAndReopened)
{
    const StockMap& stock = GetParam();
    ASSERT_EQ(OpenMaps(), 0);
    NewMap(stock.entry);
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "File New opened no map";
    EXPECT_EQ(pMap->GetCurrentView(), stock.nView);
    const std::string untitled = pMap->CDocument::GetTitle().GetString();
    EXPECT_NE(MainTitle().find(untitled), std::string::npos) << MainTitle();
    m_person.Picture("new-map");
    if (stock.bDrawsTopics) {
        EXPECT_TRUE(ShowsSomething()) << "the new map's view shows nothing";
    }
    if (stock.nView == 0)
        LookAtMap();
    std::vector<Topic> topics = road::Topics(*pMap);
    ASSERT_EQ(topics.size(), 1u);
    const std::string central = topics[0].path;
    EXPECT_EQ(central, "Central Topic");

    if (stock.bTypesInTheMap) {
        // Four main topics of three sub-topics each: Insert for the first child, Enter for
        // each sibling after it.
        for (const char* branch : kBranches) {
            ClickTopic(central);
            AddTopic(VK_INSERT, branch);
            EXPECT_EQ(Selected(), central + " / " + branch);
            const std::string names[] = {std::string(branch) + " one", std::string(branch) + " two",
                                         std::string(branch) + " three"};
            AddTopic(VK_INSERT, names[0].c_str());
            AddTopic(VK_RETURN, names[1].c_str());
            AddTopic(VK_RETURN, names[2].c_str());
            EXPECT_EQ(Selected(), central + " / " + branch + " / " + names[2]);
        }
        m_person.Picture("sixteen-topics");
        topics = road::Topics(*pMap);
        EXPECT_EQ(topics.size(), 17u);
        for (const char* branch : kBranches)
            for (const char* sub : {" one", " two", " three"})
                EXPECT_NE(road::Find(topics, central + " / " + branch + " / " + branch + sub),
                          nullptr)
                    << branch << sub;
        ExpectLaidOut("sixteen topics");

        // Arrows move the selection between topics a person sees side by side.
        ClickTopic(central + " / Planning / Planning one");
        m_person.Key(VK_DOWN);
        EXPECT_EQ(Selected(), central + " / Planning / Planning two");
        m_person.Key(VK_UP);
        EXPECT_EQ(Selected(), central + " / Planning / Planning one");

        // F2 renames.
        ClickTopic(central + " / Team / Team three");
        m_person.Key(VK_F2);
        m_person.Key(VK_END);
        m_person.Type(" renamed");
        m_person.Key(VK_RETURN);
        const std::string renamed = central + " / Team / Team three renamed";
        EXPECT_NE(road::Find(road::Topics(*pMap), renamed), nullptr);
        m_person.Picture("renamed");
        ExpectLaidOut("after F2");

        // Delete, undone and redone: the map comes back as it was.
        const auto before = road::Rectangles(road::Topics(*pMap));
        const std::string doomed = central + " / Risks / Risks two";
        ClickTopic(doomed);
        m_person.Key(VK_DELETE);
        EXPECT_EQ(road::Find(road::Topics(*pMap), doomed), nullptr);
        m_person.Picture("deleted");
        ExpectLaidOut("after Delete");
        m_person.KeyWith(VK_CONTROL, 'Z');
        EXPECT_EQ(road::Rectangles(road::Topics(*pMap)), before) << "Ctrl+Z";
        m_person.Picture("undone");
        m_person.KeyWith(VK_CONTROL, 'Y');
        EXPECT_EQ(road::Find(road::Topics(*pMap), doomed), nullptr) << "Ctrl+Y";
        m_person.KeyWith(VK_CONTROL, 'Z');
        EXPECT_EQ(road::Rectangles(road::Topics(*pMap)), before) << "Ctrl+Z again";
    }

    // Save As, through the Save dialog that Ctrl+S shows for a new map.
    const fs::path file = road::Home() / "Documents" / (std::string(stock.name) + ".ndp");
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+S showed no Save dialog";
        EXPECT_EQ(dialogs.m_shown[0].kind, platform::CommonDialog::Save);
        EXPECT_EQ(dialogs.m_shown[0].fileName.find('*'), std::string::npos)
            << "the Save dialog proposes '" << dialogs.m_shown[0].fileName << "'";
    }
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(std::string(pMap->GetPathName().GetString()), file.string());
    EXPECT_FALSE(pMap->IsModified());
    EXPECT_NE(MainTitle().find(file.stem().string()), std::string::npos) << MainTitle();
    EXPECT_EQ(MainTitle().find(untitled), std::string::npos) << MainTitle();
    m_person.Picture("saved");
    const auto saved = road::Rectangles(road::Topics(*pMap));

    // Closed with File Close, opened again with File Open.
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    EXPECT_EQ(OpenMaps(), 0);
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+O showed no Open dialog";
        EXPECT_EQ(dialogs.m_shown[0].kind, platform::CommonDialog::Open);
    }
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved map did not open";
    EXPECT_EQ(std::string(pMap->GetPathName().GetString()), file.string());
    EXPECT_EQ(pMap->GetCurrentView(), stock.nView);
    EXPECT_NE(MainTitle().find(file.stem().string()), std::string::npos) << MainTitle();
    EXPECT_EQ(road::Rectangles(road::Topics(*pMap)), saved);
    m_person.Picture("reopened");
    if (stock.bDrawsTopics) {
        EXPECT_TRUE(ShowsSomething()) << "the reopened map's view shows nothing";
    }
    if (stock.nView == 0)
        LookAtMap();
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    EXPECT_EQ(OpenMaps(), 0);
}

INSTANTIATE_TEST_SUITE_P(StockMaps, NewMapRoad, ::testing::ValuesIn(kStockMaps),
                         [](const ::testing::TestParamInfo<StockMap>& info) {
                             return std::string(info.param.name);
                         });

class BranchMoveRoad : public MapRoad
{
protected:
    BranchMoveRoad()
        : MapRoad("BranchMove")
    {}
};

TEST_F(BranchMoveRoad, DraggedTopicJoinsAnotherParent)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    for (const char* branch : {"Planning", "Budget"}) {
        ClickTopic(central);
        AddTopic(VK_INSERT, branch);
    }
    AddTopic(VK_INSERT, "Budget one");
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pMoved = road::Find(topics, central + " / Budget / Budget one");
    const Topic* pTarget = road::Find(topics, central + " / Planning");
    ASSERT_TRUE(pMoved && pTarget);
    // Pressed on the topic, carried onto the other main topic, let go there.
    HWND hView = ActiveViewWindow();
    const POINT from = OnScreen(*pMoved);
    const POINT to = OnScreen(*pTarget);
    RECT window{};
    ::GetWindowRect(hView, &window);
    POINT fromScreen = from;
    POINT toScreen = to;
    ::ClientToScreen(hView, &fromScreen);
    ::ClientToScreen(hView, &toScreen);
    const int dx = -window.left;
    const int dy = -window.top;
    platform::SendTestMouse(hView, platform::TestMouse::Move, platform::TestButton::None,
                            fromScreen.x + dx, fromScreen.y + dy);
    platform::SendTestMouse(hView, platform::TestMouse::Press, platform::TestButton::Left,
                            fromScreen.x + dx, fromScreen.y + dy);
    for (int step = 1; step <= 10; ++step)
        platform::SendTestMouse(hView, platform::TestMouse::Move, platform::TestButton::Left,
                                fromScreen.x + dx + (toScreen.x - fromScreen.x) * step / 10,
                                fromScreen.y + dy + (toScreen.y - fromScreen.y) * step / 10);
    platform::SendTestMouse(hView, platform::TestMouse::Release, platform::TestButton::Left,
                            toScreen.x + dx, toScreen.y + dy);
    CPerson::Settle();
    m_person.Picture("dragged");
    const std::vector<Topic> after = road::Topics(*pMap);
    EXPECT_NE(road::Find(after, central + " / Planning / Budget one"), nullptr);
    EXPECT_EQ(road::Find(after, central + " / Budget / Budget one"), nullptr);
    ExpectLaidOut("after the drag");
    // One undo step brings the topic back where it was.
    m_person.KeyWith(VK_CONTROL, 'Z');
    EXPECT_NE(road::Find(road::Topics(*pMap), central + " / Budget / Budget one"), nullptr);
    pMap->SetModifiedFlag(FALSE); // nothing to keep: closing asks nothing
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

class FloatingPictureRoad : public MapRoad
{
protected:
    FloatingPictureRoad()
        : MapRoad("FloatingPicture")
    {}

    /// Where the picture's middle is drawn in the view.
    POINT Centre(CDisplayableObject& picture) const
    {
        const Gdiplus::Point centre = picture.GetFixedPosition(Gdiplus::Point(0, 0));
        const Gdiplus::Point at = ActiveMap()->VDocToScreen(centre);
        return POINT{at.X + m_drawnOffset.x, at.Y + m_drawnOffset.y};
    }
};

TEST_F(FloatingPictureRoad, ArrowKeysMoveTheSelectedPicture)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Planning");
    // A click on the empty map above and left of the central topic, then the map's
    // Insert > Picture there.
    POINT empty = OnScreen(road::Topics(*pMap)[0]);
    empty.x -= 150;
    empty.y -= 150;
    m_person.Click(ActiveViewWindow(), empty);
    const CString templates =
        road::App().GetProfileString("Options", "TemplatePath", "") + "NewMaps/Empty MindMap.bmp";
    {
        FileDialogs dialogs(templates.GetString());
        AfxGetMainWnd()->SendMessage(WM_COMMAND, CStateInsertPicture::ID_FLOATING_PICTURE_ON_MAP);
        CPerson::Settle();
        EXPECT_EQ(dialogs.m_shown.size(), 1U);
    }
    auto* pPicture = dynamic_cast<CFloatingImageView*>(pMap->GetAt(1));
    ASSERT_NE(pPicture, nullptr) << "no picture was inserted and selected";
    // The person clicks the picture (the file dialog had the keyboard; the click gives it back
    // to the map), then nudges it right and down with the arrow keys.
    const POINT start = Centre(*pPicture);
    m_person.Click(ActiveViewWindow(), start);
    ASSERT_EQ(pMap->GetAt(1), pPicture);
    CStringArray steps;
    pMap->GetUndoDescription(steps);
    const INT_PTR nSteps = steps.GetSize();
    for (int i = 0; i < 3; ++i)
        m_person.Key(VK_RIGHT);
    m_person.Key(VK_DOWN);
    m_person.Picture("picture-keys");
    const POINT moved = Centre(*pPicture);
    EXPECT_EQ(moved.x - start.x, 3);
    EXPECT_EQ(moved.y - start.y, 1);
    EXPECT_EQ(pMap->GetAt(1), pPicture) << "the keys took the selection elsewhere";
    // Each press and release is a step of its own.
    steps.RemoveAll();
    pMap->GetUndoDescription(steps);
    EXPECT_EQ(steps.GetSize(), nSteps + 4);
    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

} // namespace
