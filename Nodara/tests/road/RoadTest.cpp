// What a person does in the running program and what they see: File New with each stock map,
// topics typed, changed, deleted and brought back, the map saved, closed and opened again.
// A scenario per stock map; one for each fault found on this road can join the tables.

#include "Road.h"

#include "../web/GoldenSite.h"
#include "MapLook.h"
#include "Person.h"
#include "app/DialogIntroScreen.h"
#include "app/MainFrame.h"
#include "app/MindMapApp.h"
#include "app/TabToolbarButtonHolder.h"
#include "designer/PreviewPopupWnd.h"
#include "designer/TemplateGeneratorDlg.h"
#include "designer/ThumbnailListCtrl.h"
#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "editing/EditPopupView.h"
#include "editing/IconPageDlg.h"
#include "editing/TextEditControlBar.h"
#include "editing/TextNotePopup.h"
#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointExportDlg.h"
#include "exchange/RtfExport.h"
#include "exchange/WordExport.h"
#include "exchange/XMLFilterEntry.h"
#include "gantt/GantView.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GanttOutlineView.h"
#include "layouts/IconView.h"
#include "outline/GridCellComment.h"
#include "outline/GridCellCompletion.h"
#include "outline/GridCellNdBase.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlinePanel.h"
#include "outline/OutlineView.h"
#include "res/DesignerRes.h"
#include "res/DocumentRes.h"
#include "res/EditingRes.h"
#include "res/PowerPointRes.h"
#include "res/ShellRes.h"
#include "res/StatesRes.h"
#include "res/TasksRes.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "res/WordRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateExpandOutline.h"
#include "tasks/MSProject.h"
#include "tasks/TimeInfoPanel.h"
#include "tasks/TimeInfoPanelDlg.h"
#include "timeline/StateEditNodesTimeLine.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/DialogImageExport.h"
#include "web/HtmlExport.h"
#include "web/HtmlQuickExportDlg.h"
#include "web/ImageExport.h"
#include "web/ObjectsPageDlg.h"

#include <Inspector/PropertyChangeRequest.h>
#include <NdBase/BaseNode.h>
#include <NdBase/BoundaryView.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Pagedefs/PageDef.h>
#include <Pagedefs/PageDefinitionGenerator.h>
#include <Speller/SCManager.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/VertScrollImageListBox.h>
#include <winext/EOleDataSource.h>

#include <BCGCBProInc.h>
#include <afxole.h>
#include <afxwin.h>
#include <commctrl.h>
#include <mapix.h>
#include <msproject.h>
#include <objsel.h>
#include <ter32.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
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

/// Marks every open map as saved, so that closing it asks nothing.
void ForgetChanges()
{
    CWinApp& app = road::App();
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = app.GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
            pTemplate->GetNextDoc(docPos)->SetModifiedFlag(FALSE);
    }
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

HTREEITEM FindTreeItem(HWND hTree, HTREEITEM hFirst, const std::string& text)
{
    for (HTREEITEM hItem = hFirst; hItem; hItem = TreeView_GetNextSibling(hTree, hItem)) {
        char buffer[256] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        if (TreeView_GetItem(hTree, &item) && text == buffer)
            return hItem;
        if (HTREEITEM hFound = FindTreeItem(hTree, TreeView_GetChild(hTree, hItem), text))
            return hFound;
    }
    return nullptr;
}

CBCGPMenuBar* MenuBar()
{
    auto* pMain = dynamic_cast<CBCGPMDIFrameWnd*>(AfxGetMainWnd());
    return pMain ? pMain->GetMenuBar() : nullptr;
}

// A menu item's label as a person reads it: no mnemonic mark, no shortcut.
std::string Label(const CString& text)
{
    CString label = text;
    label.Remove('&');
    const int nTab = label.Find('\t');
    return (nTab >= 0 ? label.Left(nTab) : label).GetString();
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
    const char* folder;  // its folder on the Templates page; nullptr: it is on the New Map page
    const char* entry;   // its entry on that page
    int nView;           // the view it opens in: 0 map, 1 outline
    bool bTypesInTheMap; // topics are typed in the map view
    bool bDrawsTopics;   // the view shows the topics (the outline view is a blank page so far)
    bool bFromRecent;    // opened again through File > Recent File, else through File > Open
};

void PrintTo(const StockMap& stock, std::ostream* pOut)
{
    *pOut << stock.name;
}

const StockMap kStockMaps[] = {
    {"EmptyMindMap", nullptr, "Mind Map", 0, true, true, false},
    {"EmptyOutline", nullptr, "Outline", 1, false, false, false},
    {"CleanMindmap", "Mind Maps", "Clean Mindmap", 0, true, true, true},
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

    /// Ctrl+N, then the map's entry on the New Map page (or in a folder of the Templates
    /// page) and OK, clicked.
    void NewMap(const char* entry, const char* folder = nullptr)
    {
        const bool bShown =
            m_person.WithDialog([this] { m_person.KeyWith(VK_CONTROL, 'N'); },
                                [this, entry, folder](HWND hDialog) {
                                    PickAndOpen(hDialog, entry, folder);
                                    // A step that failed leaves the dialog open: it closes as
                                    // Cancel, and the road goes on.
                                    if (::IsWindow(hDialog))
                                        ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                                });
        ASSERT_TRUE(bShown) << "Ctrl+N showed no dialog";
    }

    void PickAndOpen(HWND hDialog, const char* entry, const char* folder)
    {
        HWND hTabs = FindControl(hDialog, IDC_NEWDOC_TABS);
        ASSERT_NE(hTabs, nullptr);
        RECT tab{};
        ::SendMessage(hTabs, TCM_GETITEMRECT, folder ? 1 : 0, reinterpret_cast<LPARAM>(&tab));
        m_person.Click(hTabs, Middle(tab));
        if (folder) {
            PickTemplate(hDialog, folder, entry);
        } else {
            PickNewMap(hDialog, entry);
        }
        m_person.Picture("new-dialog", hDialog);
        if (::testing::Test::HasFatalFailure())
            return;
        HWND hOk = ::GetDlgItem(hDialog, IDOK);
        ASSERT_NE(hOk, nullptr);
        m_person.Click(hOk, Middle(hOk));
    }

    void PickNewMap(HWND hDialog, const char* entry)
    {
        HWND hList = FindControl(hDialog, IDC_NEWMAP_LIST);
        ASSERT_NE(hList, nullptr);
        // The entry in sight is clicked; from the first one, the arrow keys reach the others
        // (the list shows the entry chosen last time).
        const int nItem = static_cast<int>(::SendMessage(
            hList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry)));
        ASSERT_NE(nItem, LB_ERR) << "the New Map page offers no " << entry;
        const int nTop = static_cast<int>(::SendMessage(hList, LB_GETTOPINDEX, 0, 0));
        RECT item{};
        ASSERT_NE(::SendMessage(hList, LB_GETITEMRECT, static_cast<WPARAM>(nTop),
                                reinterpret_cast<LPARAM>(&item)),
                  LB_ERR);
        m_person.Click(hList, Middle(item));
        if (::SendMessage(hList, LB_GETCURSEL, 0, 0) != 0)
            m_person.Key(VK_HOME);
        for (int i = 0; i < nItem; ++i)
            m_person.Key(VK_DOWN);
        EXPECT_EQ(::SendMessage(hList, LB_GETCURSEL, 0, 0), nItem);
    }

    /// The folder clicked in the Templates page's tree, then the template in its list.
    void PickTemplate(HWND hDialog, const char* folder, const char* entry)
    {
        HWND hTree = FindControl(hDialog, IDC_TEMPLATE_TREE);
        ASSERT_NE(hTree, nullptr);
        HTREEITEM hFolder = FindTreeItem(hTree, TreeView_GetRoot(hTree), folder);
        ASSERT_NE(hFolder, nullptr) << "the Templates page offers no folder " << folder;
        RECT item{};
        ASSERT_TRUE(TreeView_GetItemRect(hTree, hFolder, &item, TRUE));
        m_person.Click(hTree, Middle(item));
        ASSERT_EQ(TreeView_GetSelection(hTree), hFolder) << "a click did not select " << folder;
        HWND hList = FindControl(hDialog, IDC_TEMPLATE_LIST);
        ASSERT_NE(hList, nullptr);
        LVFINDINFOA find{};
        find.flags = LVFI_STRING;
        find.psz = entry;
        const int nItem = static_cast<int>(::SendMessage(
            hList, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
        ASSERT_GE(nItem, 0) << "the folder " << folder << " offers no " << entry;
        RECT rect{};
        rect.left = LVIR_BOUNDS;
        ASSERT_TRUE(::SendMessage(hList, LVM_GETITEMRECT, static_cast<WPARAM>(nItem),
                                  reinterpret_cast<LPARAM>(&rect)));
        m_person.Click(hList, Middle(rect));
        EXPECT_EQ(::SendMessage(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
                  nItem)
            << "a click did not select " << entry;
    }

    /// Clicks the menu bar's title; the popup that opened, or null.
    CBCGPPopupMenu* OpenMenu(const char* title)
    {
        CBCGPMenuBar* pBar = MenuBar();
        if (!pBar)
            return nullptr;
        for (int i = 0; i < pBar->GetCount(); ++i)
            if (Label(pBar->GetButton(i)->m_strText) == title) {
                m_person.Click(pBar->m_hWnd, Middle(pBar->GetButton(i)->Rect()));
                return CBCGPPopupMenu::GetActiveMenu();
            }
        return nullptr;
    }

    /// The open popup's items as a person reads them, in order.
    static std::vector<std::string> Items(CBCGPPopupMenu* pMenu)
    {
        std::vector<std::string> items;
        CBCGPPopupMenuBar* pItems = pMenu ? pMenu->GetMenuBar() : nullptr;
        for (int i = 0; pItems && i < pItems->GetCount(); ++i)
            items.push_back(Label(pItems->GetButton(i)->m_strText));
        return items;
    }

    /// Clicks the item of the open popup whose label starts with `label`.
    void Choose(CBCGPPopupMenu* pMenu, const std::string& label)
    {
        ASSERT_NE(pMenu, nullptr) << label;
        // A menu just opened may still be laying its items out; a slow run reads them early.
        CPerson::Settle();
        CBCGPPopupMenuBar* pItems = pMenu->GetMenuBar();
        for (int i = 0; i < pItems->GetCount(); ++i)
            if (Label(pItems->GetButton(i)->m_strText).rfind(label, 0) == 0) {
                EXPECT_FALSE(pItems->GetButtonStyle(i) & TBBS_DISABLED) << label;
                m_person.Click(pItems->m_hWnd, Middle(pItems->GetButton(i)->Rect()));
                return;
            }
        ADD_FAILURE() << "the menu has no " << label << ":" << Join(Items(pMenu));
        pMenu->CloseMenu();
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
        // A click on the selected topic starts its text edit once the double-click time has
        // passed, which a slow run reaches before its next step: a topic selected already, in
        // the view that has the keyboard, is left as it is.
        if (Selected() == path && ::GetFocus() == ActiveViewWindow())
            return;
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

    /// File > New from the stock template with Planning, Budget and Team under the central
    /// topic and Hiring under Team, typed as a person would; the new map, looked at, with its
    /// central topic's path in `central` (null when no map opened).
    CMindMapDoc* NewPlanningMap(std::string& central)
    {
        NewMap("Mind Map");
        CMindMapDoc* pMap = ActiveMap();
        if (!pMap)
            return nullptr;
        LookAtMap();
        central = road::Topics(*pMap)[0].path;
        for (const char* main : {"Planning", "Budget", "Team"}) {
            ClickTopic(central);
            AddTopic(VK_INSERT, main);
        }
        AddTopic(VK_INSERT, "Hiring");
        return pMap;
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
    NewMap(stock.entry, stock.folder);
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

    // Closed with File Close, opened again with File Open or the first of File > Recent File.
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    EXPECT_EQ(OpenMaps(), 0);
    if (stock.bFromRecent) {
        CBCGPPopupMenu* pFile = OpenMenu("File");
        ASSERT_NE(pFile, nullptr) << "the File menu did not open";
        const std::vector<std::string> items = Items(pFile);
        m_person.Picture("recent-files", pFile->GetSafeHwnd());
        // The list's first entry, "1 " and the file's name (its folder perhaps shortened).
        const auto first = std::find_if(items.begin(), items.end(), [](const std::string& item) {
            return item.rfind("1 ", 0) == 0;
        });
        ASSERT_NE(first, items.end()) << "File > Recent File lists nothing:" << Join(items);
        EXPECT_NE(first->find(file.filename().string()), std::string::npos) << *first;
        Choose(pFile, *first);
    } else {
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

class OutlineRoad : public MapRoad
{
protected:
    OutlineRoad()
        : MapRoad("Outline")
    {}
};

// In the outline a person rests the mouse on a branch's comment, clicks into it, types, drags
// the popup's frame larger and clicks elsewhere: the popup grows with its text field, and the
// comment keeps what was typed.
TEST_F(OutlineRoad, ACommentIsEditedAndResizedInItsPopup)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    CPerson::Settle();
    AddTopic(VK_INSERT, "Alpha");
    CPerson::Settle();
    // View > View Map as > Outline.
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_VIEW_AS_OUTLINE);
    CPerson::Settle();
    CFrameWnd* pFrame = ActiveFrame();
    auto* pView = pFrame ? dynamic_cast<COutlineView*>(pFrame->GetActiveView()) : nullptr;
    ASSERT_NE(pView, nullptr) << "the map shows no outline";
    COutlineGridCtrl* pGrid = pView->GetGrid();
    ASSERT_NE(pGrid, nullptr);
    CNode* pAlpha = nullptr;
    for (const Topic& topic : road::Topics(*pMap))
        if (road::TextOf(topic.pNode) == "Alpha")
            pAlpha = dynamic_cast<CNode*>(topic.pNode);
    ASSERT_NE(pAlpha, nullptr);
    // The branch's comment, as an earlier session left it.
    auto* pNote = pMap->CreateTypedObject<CTextNote>("CTextNote");
    ASSERT_NE(pNote, nullptr);
    pNote->SetOwner(pAlpha);
    pAlpha->SetTextNote(pNote);
    pNote->SetText("First");
    pMap->UpdateDirtyObjects();
    CPerson::Settle();

    // The comment column, as the heading's menu shows it.
    int nCommentColumn = -1;
    for (int attempt = 0; attempt < 2 && nCommentColumn < 0; ++attempt) {
        const int row = pGrid->GetRowOfNode(pAlpha);
        for (int col = 0; row >= 0 && col < pGrid->GetColumnCount(); ++col)
            if (dynamic_cast<CGridCellComment*>(pGrid->GetCell(row, col)))
                nCommentColumn = col;
        if (nCommentColumn < 0) {
            pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + 1);
            CPerson::Settle();
        }
    }
    ASSERT_GE(nCommentColumn, 0);
    CRect cell;
    ASSERT_TRUE(pGrid->GetCellRect(pGrid->GetRowOfNode(pAlpha), nCommentColumn, &cell));
    m_person.Move(pGrid->GetSafeHwnd(), cell.CenterPoint());
    auto* pPopup = dynamic_cast<CTextNotePopup*>(
        CWnd::FromHandlePermanent(::GetDlgItem(pGrid->GetSafeHwnd(), CTextNotePopup::ID_POPUP)));
    CPerson::Until([&] {
        pPopup = dynamic_cast<CTextNotePopup*>(CWnd::FromHandlePermanent(
            ::GetDlgItem(pGrid->GetSafeHwnd(), CTextNotePopup::ID_POPUP)));
        return pPopup && pPopup->IsVisible();
    });
    ASSERT_TRUE(pPopup && pPopup->IsVisible()) << "resting on the comment showed no popup";

    m_person.Click(pPopup->m_hWnd, CPoint(40, 60));
    CPerson::Settle();
    ASSERT_TRUE(pPopup->IsEditing());
    m_person.Key(VK_END);
    m_person.Type(" more");
    CPerson::Settle();

    // The frame's lower right corner, dragged 60 to the right and 40 down.
    CRect before, grid;
    pPopup->GetWindowRect(&before);
    pGrid->GetWindowRect(&grid);
    const CPoint corner(before.right - 2 - grid.left, before.bottom - 2 - grid.top);
    using platform::TestButton;
    using platform::TestMouse;
    HWND hGrid = pGrid->GetSafeHwnd();
    platform::SendTestMouse(hGrid, TestMouse::Move, TestButton::None, corner.x, corner.y);
    platform::SendTestMouse(hGrid, TestMouse::Press, TestButton::Left, corner.x, corner.y);
    platform::SendTestMouse(hGrid, TestMouse::Move, TestButton::Left, corner.x + 60, corner.y + 40);
    platform::SendTestMouse(hGrid, TestMouse::Release, TestButton::Left, corner.x + 60,
                            corner.y + 40);
    CPerson::Settle();
    m_person.Picture("comment-resized");
    CRect after;
    pPopup->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Width(), before.Width() + 60);
    EXPECT_EQ(after.Height(), before.Height() + 40);
    ASSERT_TRUE(pPopup->IsEditing());
    CRect client, edit;
    pPopup->GetClientRect(&client);
    pPopup->GetEdit().GetWindowRect(&edit);
    EXPECT_EQ(edit.Width(), client.Width()) << "the text field did not follow the frame";

    // A click elsewhere closes the popup and keeps the typed text.
    CRect gridClient;
    pGrid->GetClientRect(&gridClient);
    m_person.Click(hGrid, CPoint(gridClient.right - 20, gridClient.bottom - 20));
    CPerson::Settle();
    EXPECT_FALSE(pPopup->IsVisible());
    ASSERT_NE(pAlpha->GetTextNote(), nullptr);
    EXPECT_EQ(std::string(pAlpha->GetTextNote()->GetText().GetString()), "First more");
    pMap->SetModifiedFlag(FALSE);
}

class TimelineRoad : public MapRoad
{
protected:
    TimelineRoad()
        : MapRoad("Timeline")
    {}
    bool TimelineToolsShown()
    {
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        CWnd* pOutline = pFrame ? pFrame->GetPanelWindow(CMainFrame::kTimelineOutline) : nullptr;
        const bool bOutline = pOutline && pFrame->IsDockedPanelVisible(pOutline);
        const bool bToolBar =
            pFrame && pFrame->m_wndToolBars[CMainFrame::kTimeline].IsWindowVisible();
        EXPECT_EQ(bOutline, bToolBar) << "the outline and the Timeline toolbar go together";
        return bOutline && bToolBar;
    }

    /// Dated topics under the line's central topic, as Insert adds them: six days over two
    /// years, with a long empty stretch before the last; Build has two steps of its own. Build,
    /// or null.
    /// Dates come from the time panels, which are not there yet: the map gets them as the
    /// panels would give them.
    static CBaseNode* AddDatedTopics(CMindMapDoc& map, CTimeLineDocumentNode& line)
    {
        CBaseNode* pCentral = line.GetSubNodes().size() == 1 ? line.GetSubNodes().front()
                                                             : static_cast<CBaseNode*>(&line);
        auto* pType = map.CreateTypedObject<CTimeType>("CTimeTypeDate");
        if (!pType)
            return nullptr;
        map.SetTimeType(pType);
        constexpr double kDay = 86400.0;
        const double start = std::floor(pType->GetInitTime() / kDay) * kDay;
        struct Dated
        {
            const char* name;
            double first, last; // days from the start
        };
        const Dated dates[] = {
            {"Kickoff", 0, 0},  {"Design", 10, 40}, {"Build", 20, 80},
            {"Review", 20, 20}, {"Launch", 95, 95}, {"Retrospective", 700, 710},
        };
        CBaseNode* pBuild = nullptr;
        for (const Dated& d : dates) {
            CBaseNode* pTopic = line.CreateNode(pCentral);
            if (!pTopic)
                return nullptr;
            pCentral->InsertBack(pTopic);
            SetText(pTopic, d.name);
            auto* pInfo = map.CreateTypedObject<CTimeInfo>("CTimeInfo");
            pType->InitializeTimeInfo(pInfo);
            pInfo->SetStartFormatResolution(2);
            pInfo->SetStartTime(start + d.first * kDay, true);
            if (d.last != d.first) {
                pInfo->SetEndFormatResolution(2);
                pInfo->SetEndTime(start + d.last * kDay, true);
            }
            pTopic->SetTimeInfo(pInfo);
            if (std::string(d.name) == "Build")
                pBuild = pTopic;
        }
        for (const Dated& d : {Dated{"Frame", 25, 30}, Dated{"Walls", 50, 60}}) {
            CBaseNode* pStep = line.CreateNode(pBuild);
            pBuild->InsertBack(pStep);
            SetText(pStep, d.name);
            auto* pInfo = map.CreateTypedObject<CTimeInfo>("CTimeInfo");
            pType->InitializeTimeInfo(pInfo);
            pInfo->SetStartFormatResolution(2);
            pInfo->SetStartTime(start + d.first * kDay, true);
            pInfo->SetEndFormatResolution(2);
            pInfo->SetEndTime(start + d.last * kDay, true);
            pStep->SetTimeInfo(pInfo);
        }
        return pBuild;
    }

    static void SetText(CBaseNode* pTopic, const char* text)
    {
        if (auto* pText = dynamic_cast<CTextView*>(
                dynamic_cast<CContainerNode*>(pTopic)->GetObjectA("CTextView")))
            pText->SetText(text);
    }

    static CBCGPToolBar& Tools(CMainFrame::ToolBar which)
    {
        return dynamic_cast<CMainFrame*>(AfxGetMainWnd())->m_wndToolBars[which];
    }

    /// The button's style as the idle update left it (TBBS_DISABLED, TBBS_CHECKED).
    static UINT ToolStyle(CBCGPToolBar& bar, UINT nID)
    {
        const int i = bar.CommandToIndex(nID);
        EXPECT_GE(i, 0) << nID;
        return i >= 0 ? bar.GetButtonStyle(i) : 0;
    }

    void ClickTool(CBCGPToolBar& bar, UINT nID)
    {
        const int i = bar.CommandToIndex(nID);
        ASSERT_GE(i, 0) << nID;
        CRect button;
        bar.GetItemRect(i, &button);
        m_person.Click(bar.GetSafeHwnd(), Middle(button));
        CPerson::Settle();
    }

    /// The topic whose own text is `text`, or null.
    static const Topic* Named(const std::vector<Topic>& topics, const std::string& text)
    {
        for (const Topic& topic : topics)
            if (road::TextOf(topic.pNode) == text)
                return &topic;
        return nullptr;
    }
    // The answer points into the list: a list made for the call would be gone before it is read.
    static const Topic* Named(std::vector<Topic>&&, const std::string&) = delete;

    static std::string SelectedText()
    {
        CMindMapDoc* pMap = ActiveMap();
        auto* pNode = pMap ? dynamic_cast<CBaseNode*>(pMap->GetAt(1)) : nullptr;
        return pNode ? road::TextOf(pNode) : "(nothing)";
    }

    static std::string UndoList(CMindMapDoc& map)
    {
        CStringArray names;
        map.GetUndoDescription(names);
        std::string list;
        for (int i = 0; i < names.GetSize(); ++i)
            list += std::string(names[i].GetString()) + "; ";
        return list;
    }

    /// The named undo steps (a map that was never changed lists one without a name).
    static size_t UndoSteps(CMindMapDoc& map)
    {
        CStringArray names;
        map.GetUndoDescription(names);
        size_t steps = 0;
        for (int i = 0; i < names.GetSize(); ++i)
            steps += names[i].IsEmpty() ? 0 : 1;
        return steps;
    }

    /// Where a point of the map is in the view's client area.
    static POINT InView(CMindMapDoc& map, const CGDIRect& rect)
    {
        const Gdiplus::Point at =
            map.VDocToScreen(Gdiplus::Point(static_cast<int>((rect.left + rect.right) / 2),
                                            static_cast<int>((rect.top + rect.bottom) / 2)));
        return POINT{at.X, at.Y};
    }

    static CMindMapView* MapView(CMindMapDoc& map)
    {
        for (POSITION pos = map.GetFirstViewPosition(); pos;)
            if (auto* pView = dynamic_cast<CMindMapView*>(map.GetNextView(pos)))
                return pView;
        return nullptr;
    }

    /// A new time line with the dated topics, laid out and shown; its line, or null.
    CTimeLineDocumentNode* NewDatedLine()
    {
        NewMap("Timeline");
        CMindMapDoc* pMap = ActiveMap();
        CTimeLineDocumentNode* pLine = pMap ? GetTimeLineDocumentNode(pMap) : nullptr;
        if (!pLine || !AddDatedTopics(*pMap, *pLine))
            return nullptr;
        // As the time panel ends its edit.
        pMap->UpdateDirtyObjects();
        pMap->SaveState("Start Date changed");
        CPerson::Settle();
        return pLine;
    }
};

TEST_F(TimelineRoad, ATimeLineBringsItsOutlineAndToolbarAndAMindMapPutsThemAway)
{
    ASSERT_EQ(OpenMaps(), 0);
    NewMap("Timeline");
    CMindMapDoc* pLine = ActiveMap();
    ASSERT_NE(pLine, nullptr) << "File New opened no map";
    ASSERT_NE(GetTimeLineDocumentNode(pLine), nullptr);
    CPerson::Settle();
    m_person.Picture("new-timeline");
    EXPECT_TRUE(TimelineToolsShown());

    NewMap("Mind Map");
    CPerson::Settle();
    ASSERT_NE(ActiveMap(), pLine);
    EXPECT_FALSE(TimelineToolsShown());
}

// The end-time definitions set with the panel's Advanced button decide what the week picker
// gives as an end: week 12 not included ends where it begins, included on its last second.
TEST_F(TimelineRoad, EndTimeDefinitionsSetOnThePanelGoToTheEndPicked)
{
    NewMap("Timeline");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pMap);
    ASSERT_NE(pLine, nullptr);
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    ASSERT_NE(pFrame, nullptr);
    auto* pPanel = dynamic_cast<CTimeInfoPanel*>(pFrame->GetPanelWindow(CMainFrame::kTaskInfo));
    ASSERT_NE(pPanel, nullptr);
    pFrame->ShowPanel(pPanel, TRUE);
    CPerson::Settle();
    CTimeInfoPanelDlg& page = pPanel->GetTimePage();
    // The weekly scale; the line has no dates yet, so nothing is asked.
    auto* pScale = static_cast<CComboBox*>(page.GetDlgItem(IDC_TIMEINFO_SCALE));
    ASSERT_NE(pScale, nullptr);
    pScale->SetCurSel(pScale->FindStringExact(-1, "Weekly"));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIMEINFO_SCALE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(pScale->GetSafeHwnd()));
    CPerson::Settle();
    ASSERT_NE(pMap->GetTimeType(), nullptr);
    ASSERT_EQ(std::string(pMap->GetTimeType()->GetType().GetString()), "CTimeTypeWeekly");
    CBaseNode* pTopic = pLine->CreateNode(pLine);
    ASSERT_NE(pTopic, nullptr);
    pLine->InsertBack(pTopic);
    pMap->CSelectSet::Clear(false);
    pMap->ToggleSelect(pTopic, true);
    CPerson::Settle();

    const auto click = [this, &page](UINT nID) {
        HWND hButton = page.GetDlgItem(static_cast<int>(nID))->GetSafeHwnd();
        m_person.Click(hButton, Middle(hButton));
    };
    const auto answer = [this](HWND hDialog, UINT nControl, const char* typed,
                               const std::string& picture) {
        if (HWND hControl = ::GetDlgItem(hDialog, static_cast<int>(nControl))) {
            m_person.Click(hControl, Middle(hControl));
            if (typed) {
                ::SetWindowTextA(hControl, ""); // what the field held, selected and typed over
                m_person.Type(typed);
            }
        }
        m_person.Picture(picture, hDialog);
        HWND hOk = ::GetDlgItem(hDialog, IDOK);
        if (hOk)
            m_person.Click(hOk, Middle(hOk));
        if (::IsWindow(hDialog))
            ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    };
    const auto pick = [&](UINT nButton, const char* week, const std::string& picture) {
        return m_person.WithDialog(
            [&] { click(nButton); },
            [&](HWND hPicker) { answer(hPicker, IDC_PICKER_WEEK, week, picture); });
    };
    const auto weeksIncluded = [&](bool bIncluded) {
        return m_person.WithDialog([&] { click(IDC_TIMEINFO_ADVANCED); },
                                   [&](HWND hDialog) {
                                       answer(hDialog,
                                              bIncluded ? IDC_ENDDEF_WEEK_IN : IDC_ENDDEF_WEEK_OUT,
                                              nullptr, "end-time-definitions");
                                   });
    };
    const auto end = [pTopic]() {
        CTimeInfo* pInfo = pTopic->GetTimeInfo();
        return pInfo ? pInfo->GetEndTime() : -1.0;
    };
    constexpr double kWeek = 7 * 86400.0;

    ASSERT_TRUE(pick(IDC_TIMEINFO_START, "10", "week-start"));
    ASSERT_NE(pTopic->GetTimeInfo(), nullptr) << "the start picked gave the branch no time";
    ASSERT_TRUE(weeksIncluded(false));
    ASSERT_TRUE(pick(IDC_TIMEINFO_END, "12", "week-end"));
    EXPECT_EQ(end(), 12 * kWeek) << "week 12 not included ends where it begins";
    // The same instant now reads as the end of week 11; week 12 is typed again.
    ASSERT_TRUE(weeksIncluded(true));
    ASSERT_TRUE(pick(IDC_TIMEINFO_END, "12", "week-end-again"));
    EXPECT_EQ(end(), 13 * kWeek - 1) << "week 12 included ends on its last second";
    CString shown;
    page.GetDlgItemText(IDC_TIMEINFO_END, shown);
    EXPECT_EQ(std::string(shown.GetString()), "12");
    pMap->SetModifiedFlag(FALSE);
}

TEST_F(TimelineRoad, InsertHandsTheNewTopicToTheOutlinePanelWhereItIsTyped)
{
    NewMap("Timeline");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pMap);
    ASSERT_NE(pLine, nullptr);
    CPerson::Settle();
    const size_t before = road::Topics(*pMap).size();

    // A new map has its line selected; Insert adds a topic without opening the map's editor.
    m_person.Key(VK_INSERT);
    CPerson::Settle();
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    auto* pPanel =
        dynamic_cast<COutlinePanel*>(pFrame->GetPanelWindow(CMainFrame::kTimelineOutline));
    ASSERT_NE(pPanel, nullptr);
    COutlineGridCtrl* pGrid = pPanel->GetGrid();
    m_person.Picture("timeline-outline-entry");
    ASSERT_EQ(road::Topics(*pMap).size(), before + 1);
    // The names stand at the panel's left edge, where the person reads and types them.
    const int col = pGrid->GetBranchColumn();
    ASSERT_GE(col, 0);
    EXPECT_EQ(pGrid->GetFixedColumnCount(), 0);
    CRect cell, client;
    ASSERT_TRUE(pGrid->GetCellRect(1, col, &cell));
    pGrid->GetClientRect(&client);
    EXPECT_LT(cell.left, client.right / 2) << "the branch names are pushed out of the panel";

    m_person.Type("Launch");
    m_person.Key(VK_RETURN);
    CPerson::Settle();
    m_person.Picture("timeline-outline-typed");
    std::vector<std::string> paths;
    for (const Topic& topic : road::Topics(*pMap))
        paths.push_back(topic.path);
    // The line's topics stand beside its title, not under it.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "Launch"), paths.end())
        << "the typed text did not reach the new topic:" << Join(paths);
    std::vector<std::string> rows;
    for (int r = 1; r < pGrid->GetRowCount(); ++r)
        rows.emplace_back(pGrid->GetItemText(r, col).GetString());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Launch"), rows.end()) << Join(rows);

    // Dated, as the time panel dates it, the topic stands on the line in the display a new line
    // starts with.
    ASSERT_TRUE(pLine->IsShowFlatStructure());
    CBaseNode* pLaunch = nullptr;
    for (CBaseNode* pTopic : pLine->GetSubNodes())
        if (road::TextOf(pTopic) == "Launch")
            pLaunch = pTopic;
    ASSERT_NE(pLaunch, nullptr);
    CTimeType* pType = pMap->GetTimeType();
    ASSERT_NE(pType, nullptr);
    auto* pInfo = pMap->CreateTypedObject<CTimeInfo>("CTimeInfo");
    pType->InitializeTimeInfo(pInfo);
    pInfo->SetStartFormatResolution(2);
    pInfo->SetStartTime(pType->GetInitTime(), true);
    pLaunch->SetTimeInfo(pInfo);
    pLine->UpdateRecursive();
    pMap->UpdateDirtyObjects();
    CPerson::Settle();
    m_person.Picture("timeline-dated-topic");
    std::vector<std::string> shown;
    for (const auto& entry : pLine->GetTimeLineNodes())
        shown.push_back(road::TextOf(entry.second.pNode));
    EXPECT_EQ(shown, std::vector<std::string>{"Launch"}) << "level " << pLaunch->GetLevel();
    pMap->SetModifiedFlag(FALSE);
}

/// The line's topics as drawn: none overlaps another, each stands above the axis, and the title
/// stands above them all.
void ExpectTimeLineReadable(CTimeLineDocumentNode* pLine, const char* step)
{
    Gdiplus::RectF axis;
    ASSERT_TRUE(pLine->GetTimeLineRect(axis)) << step;
    std::vector<CGDIRect> shown;
    for (const auto& entry : pLine->GetTimeLineNodes())
        shown.push_back(entry.second.pNode->GetBoundingRect());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_LE(shown[i].bottom, axis.Y) << step << ": topic " << i << " reaches the axis";
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].GetRect().IntersectsWith(shown[j].GetRect()))
                << step << ": topics " << i << " and " << j << " overlap";
        if (CNode* pTitle = pLine->IsTitleShown() ? pLine->GetTitleNode() : nullptr)
            EXPECT_LE(pTitle->GetBoundingRect().bottom, shown[i].top)
                << step << ": the title covers topic " << i;
    }
}

TEST_F(TimelineRoad, ADatedLineWithBarsAndBreaksIsSavedReopenedAndConverted)
{
    NewMap("Timeline");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pMap);
    ASSERT_NE(pLine, nullptr);
    CBaseNode* pBuild = AddDatedTopics(*pMap, *pLine);
    ASSERT_NE(pBuild, nullptr);
    pLine->SetShowFlatStructure(false);
    pLine->SetDirty();
    pMap->UpdateDirtyObjects();
    CPerson::Settle();
    m_person.Picture("dated");
    EXPECT_EQ(pLine->GetTimeLineNodes().size(), 6u);
    ExpectTimeLineReadable(pLine, "dated");

    ASSERT_TRUE(pLine->UpdateProperty("563", "1")); // Show duration bars
    pLine->SetDirty();
    pMap->UpdateDirtyObjects();
    CPerson::Settle();
    m_person.Picture("duration-bars");
    EXPECT_GE(pLine->GetDurationRows(), 2);
    ExpectTimeLineReadable(pLine, "duration bars");

    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_TIMELINE_BREAKS);
    CPerson::Settle();
    m_person.Picture("time-breaks");
    EXPECT_TRUE(pLine->IsBreakTimeline());
    EXPECT_FALSE(pLine->GetTimeBreaks().empty());
    ExpectTimeLineReadable(pLine, "time breaks");

    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_TIMELINE_EXPAND);
    CPerson::Settle();
    m_person.Picture("expanded");
    ExpectTimeLineReadable(pLine, "expanded");

    // The marker of Build opens the outline of its two steps.
    auto* pBuildNode = dynamic_cast<CNode*>(pBuild);
    ASSERT_NE(pBuildNode, nullptr);
    CCollapsedView* pMarker = pBuildNode->GetColapsedView();
    ASSERT_NE(pMarker, nullptr);
    const CGDIRect marker = pMarker->GetBoundingRect();
    const Gdiplus::Point at =
        pMap->VDocToScreen(Gdiplus::Point(static_cast<int>((marker.left + marker.right) / 2),
                                          static_cast<int>((marker.top + marker.bottom) / 2)));
    m_person.Click(ActiveViewWindow(), POINT{at.X, at.Y});
    CPerson::Settle();
    m_person.Picture("outline-preview");
    CMindMapView* pView = nullptr;
    for (POSITION pos = pMap->GetFirstViewPosition(); pos && !pView;)
        pView = dynamic_cast<CMindMapView*>(pMap->GetNextView(pos));
    ASSERT_NE(pView, nullptr);
    auto* pPreview = LookupHookT<CStateExpandOutline>(pView);
    ASSERT_NE(pPreview, nullptr);
    EXPECT_TRUE(pPreview->IsActive()) << "a click on the marker opened no preview";
    m_person.Key(VK_ESCAPE);
    CPerson::Settle();
    EXPECT_FALSE(pPreview->IsActive());

    const fs::path file = road::Home() / "Documents" / "Dated line.ndp";
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+S showed no Save dialog";
    }
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(pMap->IsModified()) << "modified as it was saved";
    CPerson::Settle();
    EXPECT_FALSE(pMap->IsModified()) << "modified after it was saved";
    const int width = pLine->GetTimeLineWidth();
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CPerson::Settle();
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved line did not open";
    pLine = GetTimeLineDocumentNode(pMap);
    ASSERT_NE(pLine, nullptr);
    m_person.Picture("reopened");
    EXPECT_EQ(pLine->GetTimeLineWidth(), width);
    EXPECT_TRUE(pLine->IsBreakTimeline());
    EXPECT_TRUE(pLine->IsShowTimeSpan());
    EXPECT_FALSE(pLine->IsShowFlatStructure());
    EXPECT_EQ(pLine->GetTimeLineNodes().size(), 6u);
    ExpectTimeLineReadable(pLine, "reopened");

    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_VIEW_AS_MINDMAP);
    CPerson::Settle();
    m_person.Picture("as-mind-map");
    EXPECT_EQ(GetTimeLineDocumentNode(pMap), nullptr);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_VIEW_AS_TIMELINE);
    CPerson::Settle();
    m_person.Picture("as-time-line-again");
    pLine = GetTimeLineDocumentNode(pMap);
    ASSERT_NE(pLine, nullptr);
    EXPECT_FALSE(pLine->GetTimeLineNodes().empty());
    ExpectTimeLineReadable(pLine, "converted back");
    // The conversions changed the map: kept, so closing asks nothing.
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
    }
    EXPECT_FALSE(pMap->IsModified());
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

// Message boxes shown while it lives are recorded and answered OK; afterwards any box fails the
// scenario again, as on the rest of the road.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        platform::SetMessageBoxHook([this](HWND hOwner, const char* text, const char*, UINT) {
            m_owners.push_back(hOwner);
            m_texts.emplace_back(text ? text : "");
            return IDOK;
        });
    }
    ~MessageBoxes()
    {
        platform::SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
            ADD_FAILURE() << "message box: " << (text ? text : "");
            return IDNO;
        });
    }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    std::vector<HWND> m_owners;
    std::vector<std::string> m_texts;
};

TEST_F(TimelineRoad, ANewLineHasItsTimeScaleSoMovingTheMouseAsksNothing)
{
    NewMap("Timeline");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    ASSERT_NE(GetTimeLineDocumentNode(pMap), nullptr);
    CPerson::Settle();
    // The question is for a line without a scale; a new line gets dates as it opens.
    CTimeType* pType = pMap->GetTimeType();
    ASSERT_NE(pType, nullptr) << "a new time line opened without a time scale";
    EXPECT_STREQ(pType->GetType().GetString(), "CTimeTypeDate");

    CMindMapView* pView = nullptr;
    for (POSITION pos = pMap->GetFirstViewPosition(); pos && !pView;)
        pView = dynamic_cast<CMindMapView*>(pMap->GetNextView(pos));
    ASSERT_NE(pView, nullptr);
    auto* pEntry = LookupHookT<CStateEditNodesTimeLine>(pView);
    ASSERT_NE(pEntry, nullptr);
    MessageBoxes boxes;
    const POINT middle = Middle(pView->GetSafeHwnd());
    for (int step = 0; step < 3; ++step)
        m_person.Move(pView->GetSafeHwnd(), POINT{middle.x + 10 * step, middle.y + 5 * step});
    m_person.Picture("timeline-mouse-moved");
    EXPECT_FALSE(pEntry->IsTimeScaleCheckPending()) << "the moves never reached the line's view";
    m_person.Key(VK_INSERT);
    CPerson::Settle();
    EXPECT_TRUE(boxes.m_texts.empty()) << "asked: " << Join(boxes.m_texts);
    EXPECT_EQ(pMap->GetTimeType(), pType);
    pMap->SetModifiedFlag(FALSE);
}

// The Timeline toolbar sits in the top row, after Filter, and its buttons walk the line: breaks
// cut the long empty stretch, Expand and Compress stop greyed at their limits with one undo step
// a click, Flat and Level Display are a pair of which one is down.
TEST_F(TimelineRoad, TheToolbarDocksInTheTopRowAndItsButtonsWalkTheLine)
{
    CTimeLineDocumentNode* pLine = NewDatedLine();
    ASSERT_NE(pLine, nullptr);
    CMindMapDoc* pMap = ActiveMap();
    CBCGPToolBar& tools = Tools(CMainFrame::kTimeline);
    CBCGPToolBar& filter = Tools(CMainFrame::kFilter);
    m_person.Picture("dated");
    ASSERT_TRUE(tools.IsWindowVisible());
    EXPECT_TRUE(tools.IsDocked()) << "the Timeline toolbar floats";
    CRect bar, filterBar, view, overlap;
    tools.GetWindowRect(&bar);
    filter.GetWindowRect(&filterBar);
    ::GetWindowRect(ActiveViewWindow(), &view);
    EXPECT_EQ(bar.top, filterBar.top) << "not in the Filter toolbar's row";
    EXPECT_GE(bar.left, filterBar.right);
    EXPECT_FALSE(overlap.IntersectRect(&bar, &view)) << "the Timeline toolbar covers the map";

    const size_t steps = UndoSteps(*pMap);
    ClickTool(tools, ID_TIMELINE_BREAKS);
    m_person.Picture("time-breaks");
    EXPECT_TRUE(pLine->IsBreakTimeline());
    EXPECT_TRUE(ToolStyle(tools, ID_TIMELINE_BREAKS) & TBBS_CHECKED);
    ASSERT_FALSE(pLine->GetTimeBreaks().empty()) << "the long stretch before the last topic stays";
    EXPECT_EQ(UndoSteps(*pMap), steps + 1) << UndoList(*pMap);
    ExpectTimeLineReadable(pLine, "time breaks");
    // No tick stands in a cut: where the axis is cut the glyph is drawn, not a label.
    Gdiplus::RectF axis;
    ASSERT_TRUE(pLine->GetTimeLineRect(axis));
    for (const auto& [key, cut] : pLine->GetTimeBreaks()) {
        const float from = pLine->GetXPosFromTime(key, axis.X);
        const float to = pLine->GetXPosFromTime(cut.end, axis.X);
        for (const auto& [x, tick] : pLine->GetTickLabels())
            EXPECT_FALSE(x > std::min(from, to) - 2 && x < std::max(from, to) + 2)
                << "a tick at " << x << " in the cut " << from << " to " << to;
    }

    int clicks = 0;
    while (!(ToolStyle(tools, ID_TIMELINE_EXPAND) & TBBS_DISABLED) && clicks < 40) {
        ClickTool(tools, ID_TIMELINE_EXPAND);
        ++clicks;
    }
    EXPECT_EQ(pLine->GetTimeLineWidth(), 8000);
    EXPECT_EQ(UndoSteps(*pMap), std::min<size_t>(steps + 1 + clicks, 20));
    m_person.Picture("widest");
    ExpectTimeLineReadable(pLine, "widest");
    clicks = 0;
    while (!(ToolStyle(tools, ID_TIMELINE_COMPRESS) & TBBS_DISABLED) && clicks < 40) {
        ClickTool(tools, ID_TIMELINE_COMPRESS);
        ++clicks;
    }
    EXPECT_EQ(pLine->GetTimeLineWidth(), 500);
    EXPECT_FALSE(ToolStyle(tools, ID_TIMELINE_EXPAND) & TBBS_DISABLED);
    m_person.Picture("narrowest");
    ExpectTimeLineReadable(pLine, "narrowest");

    for (const UINT nID : {ID_TIMELINE_LEVEL, ID_TIMELINE_FLAT}) {
        ClickTool(tools, nID);
        const bool bFlat = nID == ID_TIMELINE_FLAT;
        EXPECT_EQ(pLine->IsShowFlatStructure(), bFlat);
        EXPECT_EQ((ToolStyle(tools, ID_TIMELINE_FLAT) & TBBS_CHECKED) != 0, bFlat);
        EXPECT_EQ((ToolStyle(tools, ID_TIMELINE_LEVEL) & TBBS_CHECKED) != 0, !bFlat);
        m_person.Picture(bFlat ? "flat" : "level");
        ExpectTimeLineReadable(pLine, bFlat ? "flat" : "level");
    }
    // Flat display shows the steps of Build on the line too; one Ctrl+Z is one click back.
    EXPECT_EQ(pLine->GetTimeLineNodes().size(), 8u);
    m_person.KeyWith(VK_CONTROL, 'Z');
    CPerson::Settle();
    EXPECT_FALSE(pLine->IsShowFlatStructure());
    EXPECT_EQ(pLine->GetTimeLineNodes().size(), 6u);
    pMap->SetModifiedFlag(FALSE);
}

// A click on a duration bar selects its topic; Filter on a topic shows its steps under its title
// and Remove Filter the whole line; no topic of a line can be detached to a main topic.
TEST_F(TimelineRoad, ABarSelectsItsTopicAndAFilterShowsOneBranch)
{
    CTimeLineDocumentNode* pLine = NewDatedLine();
    ASSERT_NE(pLine, nullptr);
    CMindMapDoc* pMap = ActiveMap();
    // The line selected by a click on its axis; "Show duration bars" ticked in its properties.
    Gdiplus::RectF axis;
    ASSERT_TRUE(pLine->GetTimeLineRect(axis));
    const Gdiplus::Point onAxis = pMap->VDocToScreen(
        Gdiplus::Point(static_cast<int>(axis.X + 10), static_cast<int>(axis.Y + axis.Height / 2)));
    m_person.Click(ActiveViewWindow(), POINT{onAxis.X, onAxis.Y});
    ASSERT_EQ(pMap->GetAt(1), pLine) << "a click on the axis did not select the line";
    // What the properties panel sends to the map.
    CPropertyChangeRequest request;
    request.name = "563";
    request.value = "1";
    ::SendMessage(ActiveViewWindow(), WM_NODARA_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request),
                  0);
    CPerson::Settle();
    ASSERT_TRUE(pLine->IsShowTimeSpan());
    m_person.Picture("bars");
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pDesign = Named(topics, "Design");
    ASSERT_NE(pDesign, nullptr);
    CTimeInfo* pInfo = pDesign->pNode->GetTimeInfo();
    ASSERT_NE(pInfo, nullptr);
    const CGDIRect bar = pInfo->GetBoundingRect();
    ASSERT_GT(bar.right - bar.left, 0) << "Design has no bar";
    m_person.Click(ActiveViewWindow(), InView(*pMap, bar));
    m_person.Picture("bar-clicked");
    EXPECT_EQ(SelectedText(), "Design") << "a click on Design's bar";

    // Detach is offered for nothing a line's topic is.
    CMindMapView* pView = MapView(*pMap);
    ASSERT_NE(pView, nullptr);
    struct Probe : CCmdUI
    {
        void Enable(BOOL bOn) override
        {
            bEnabled = bOn != FALSE;
            m_bEnableChanged = TRUE;
        }
        bool bEnabled = true;
    };
    for (const UINT nID : {ID_STATE_DETACH_BRANCH, ID_DETACH_AS_NEW_MAP}) {
        Probe probe;
        probe.m_nID = nID;
        probe.DoUpdate(pView, FALSE);
        EXPECT_FALSE(probe.bEnabled) << nID;
    }

    const Topic* pBuild = Named(topics, "Build");
    ASSERT_NE(pBuild, nullptr);
    m_person.Click(ActiveViewWindow(), InView(*pMap, pBuild->pNode->GetBoundingRect()));
    ASSERT_EQ(SelectedText(), "Build");
    CBCGPToolBar& filter = Tools(CMainFrame::kFilter);
    const size_t steps = UndoSteps(*pMap);
    ClickTool(filter, ID_STATE_FILTER);
    m_person.Picture("filtered");
    EXPECT_EQ(pMap->GetDrawNode(), pBuild->pNode);
    EXPECT_EQ(UndoSteps(*pMap), steps + 1) << UndoList(*pMap);
    std::vector<std::string> shown;
    for (const auto& entry : pLine->GetTimeLineNodes())
        shown.push_back(road::TextOf(entry.second.pNode));
    EXPECT_EQ(shown, (std::vector<std::string>{"Frame", "Walls"}));
    ASSERT_TRUE(pLine->IsTitleShown());
    EXPECT_EQ(road::TextOf(pLine->GetTitleNode()).rfind("Build\n", 0), 0u)
        << road::TextOf(pLine->GetTitleNode());
    ExpectTimeLineReadable(pLine, "filtered");

    ClickTool(filter, ID_STATE_FILTER_OFF);
    m_person.Picture("filter-removed");
    // Back to the whole line: a line of one central topic shows it unfiltered.
    EXPECT_EQ(pMap->GetDrawNode(), pLine->GetSubNodes().front());
    EXPECT_EQ(pLine->GetTimeLineNodes().size(), 8u);
    ExpectTimeLineReadable(pLine, "filter removed");
    pMap->SetModifiedFlag(FALSE);
}

// On a line that shows one level, Filter on a topic none of whose sub-branches is dated leaves
// the line empty: the program says so once, in a box the person reads and closes with OK, and
// the line stays filtered.
TEST_F(TimelineRoad, FilteringALevelLineToATopicWithoutDatedStepsSaysSoOnce)
{
    CTimeLineDocumentNode* pLine = NewDatedLine();
    ASSERT_NE(pLine, nullptr);
    CMindMapDoc* pMap = ActiveMap();
    CBCGPToolBar& tools = Tools(CMainFrame::kTimeline);
    CBCGPToolBar& filter = Tools(CMainFrame::kFilter);
    ClickTool(tools, ID_TIMELINE_LEVEL); // the road fails on any message box until told
    ASSERT_FALSE(pLine->IsShowFlatStructure());
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pDesign = Named(topics, "Design");
    ASSERT_NE(pDesign, nullptr);
    ASSERT_TRUE(pDesign->pNode->GetSubNodes().empty());
    m_person.Click(ActiveViewWindow(), InView(*pMap, pDesign->pNode->GetBoundingRect()));
    ASSERT_EQ(SelectedText(), "Design");
    m_person.Picture("design-selected-on-level-line");

    MessageBoxes later; // the boxes after the first, which should not come
    std::vector<std::string> shown;
    HWND hShown = nullptr;
    platform::SetMessageBoxHook({});
    const bool bShown = m_person.WithDialog(
        [&] { ClickTool(filter, ID_STATE_FILTER); },
        [&](HWND hBox) {
            hShown = hBox;
            m_person.Picture("no-dated-sub-branches", hBox);
            // The message is the box's longest text.
            std::string text;
            for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild;
                 hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
                char buffer[2048] = {};
                ::GetWindowTextA(hChild, buffer, sizeof buffer);
                if (std::string(buffer).size() > text.size())
                    text = buffer;
            }
            shown.push_back(text);
            platform::SetMessageBoxHook([&later](HWND, const char* pszText, const char*, UINT) {
                later.m_texts.emplace_back(pszText ? pszText : "");
                return IDOK;
            });
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
    CPerson::Settle();
    ASSERT_TRUE(bShown) << "Filter on Design showed no message box";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("None of the sub-branches of the current branch have time "
                             "information.",
                             0),
              0u)
        << shown[0];
    EXPECT_FALSE(::IsWindow(hShown)) << "OK did not close the box";
    EXPECT_TRUE(later.m_texts.empty()) << "shown again: " << Join(later.m_texts);
    EXPECT_TRUE(pLine->TakeNotice().IsEmpty()) << "a notice left for later";
    EXPECT_EQ(pMap->GetDrawNode(), pDesign->pNode);
    EXPECT_TRUE(pLine->GetTimeLineNodes().empty());
    m_person.Picture("filtered-to-design");

    // Back to the whole line: its topics are dated, so nothing is said.
    ClickTool(filter, ID_STATE_FILTER_OFF);
    EXPECT_TRUE(later.m_texts.empty()) << "asked: " << Join(later.m_texts);
    EXPECT_EQ(pLine->GetTimeLineNodes().size(), 6u);
    m_person.Picture("filter-removed-level");
    pMap->SetModifiedFlag(FALSE);
}

// The marker of a topic with hidden steps opens their outline beside it; it follows the marker as
// the line widens and closes on Escape, a right click, a zoom and a click, which selects its row.
TEST_F(TimelineRoad, TheMarkersPreviewOpensBesideItAndClosesAsAPersonExpects)
{
    CTimeLineDocumentNode* pLine = NewDatedLine();
    ASSERT_NE(pLine, nullptr);
    CMindMapDoc* pMap = ActiveMap();
    CBCGPToolBar& tools = Tools(CMainFrame::kTimeline);
    ClickTool(tools, ID_TIMELINE_LEVEL);
    ASSERT_FALSE(pLine->IsShowFlatStructure());
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pBuild = Named(topics, "Build");
    ASSERT_NE(pBuild, nullptr);
    auto* pNode = dynamic_cast<CNode*>(pBuild->pNode);
    ASSERT_NE(pNode, nullptr);
    CCollapsedView* pMarker = pNode->GetColapsedView();
    ASSERT_NE(pMarker, nullptr);
    CMindMapView* pView = MapView(*pMap);
    ASSERT_NE(pView, nullptr);
    auto* pPreview = LookupHookT<CStateExpandOutline>(pView);
    ASSERT_NE(pPreview, nullptr);
    COutlineGridCtrl* pGrid = pPreview->GetGrid();
    const HWND hView = ActiveViewWindow();

    // Beside the marker: its top-left corner at the marker's bottom-right one.
    auto expectBeside = [&](const char* step) {
        const CGDIRect marker = pMarker->GetBoundingRect();
        const Gdiplus::Point corner = pMap->VDocToPaper(
            Gdiplus::Point(static_cast<int>(marker.right), static_cast<int>(marker.bottom)));
        CRect grid;
        pGrid->GetWindowRect(&grid);
        pView->ScreenToClient(&grid);
        EXPECT_EQ(grid.TopLeft(), CPoint(corner.X, corner.Y)) << step;
        EXPECT_LE(grid.Width(), 600) << step;
        EXPECT_LE(grid.Height(), 600) << step;
        EXPECT_GT(grid.Height(), 0) << step;
    };
    auto open = [&](const char* step) {
        m_person.Click(hView, InView(*pMap, pMarker->GetBoundingRect()));
        CPerson::Settle();
        EXPECT_TRUE(pPreview->IsActive()) << step << ": a click on the marker opened no preview";
        EXPECT_TRUE(pGrid->IsWindowVisible()) << step;
        return pPreview->IsActive();
    };
    ASSERT_TRUE(open("first"));
    m_person.Picture("preview");
    expectBeside("opened");
    std::vector<std::string> rows;
    const int col = pGrid->GetBranchColumn();
    for (int r = 1; r < pGrid->GetRowCount(); ++r)
        rows.emplace_back(pGrid->GetItemText(r, col).GetString());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Frame"), rows.end()) << Join(rows);
    // Every name and date reads whole, and the preview shows every column without scrolling.
    {
        CClientDC dc(pGrid);
        // The headings of the picture columns show pictures, not their texts.
        for (int r = 1; r < pGrid->GetRowCount(); ++r)
            for (int c = 0; c < pGrid->GetColumnCount(); ++c) {
                CRect cell, text;
                ASSERT_TRUE(pGrid->GetCellRect(r, c, &cell));
                text = cell;
                CGridCellBase* pCell = pGrid->GetCell(r, c);
                pCell->GetTextRect(&text);
                const CString shown = pCell->GetText();
                const int margins = 2 * static_cast<int>(pCell->GetMargin());
                EXPECT_GE(text.Width(), pCell->GetTextExtent(shown, &dc).cx - margins)
                    << "cut: " << shown.GetString();
            }
        CRect client;
        pGrid->GetClientRect(&client);
        EXPECT_GE(client.Width(), pGrid->GetTotalColumnWidth()) << "the preview scrolls sideways";
    }

    // The line widens under it: the preview goes with the marker.
    const CGDIRect before = pMarker->GetBoundingRect();
    ClickTool(tools, ID_TIMELINE_EXPAND);
    EXPECT_NE(pMarker->GetBoundingRect().left, before.left) << "the marker did not move";
    EXPECT_TRUE(pPreview->IsActive()) << "widening the line closed the preview";
    m_person.Picture("preview-followed");
    expectBeside("after Expand");

    m_person.Key(VK_ESCAPE);
    EXPECT_FALSE(pPreview->IsActive()) << "Escape";
    EXPECT_FALSE(pGrid->IsWindowVisible());

    ASSERT_TRUE(open("right click"));
    const POINT paper{5, 5};
    const POINT at = [&] {
        RECT window{};
        ::GetWindowRect(hView, &window);
        POINT screen = paper;
        ::ClientToScreen(hView, &screen);
        return POINT{screen.x - window.left, screen.y - window.top};
    }();
    EXPECT_TRUE(platform::SendTestClick(hView, platform::TestButton::Right, at.x, at.y));
    CPerson::Settle();
    if (CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu())
        pMenu->CloseMenu();
    CPerson::Settle();
    EXPECT_FALSE(pPreview->IsActive()) << "right click";

    ASSERT_TRUE(open("zoom"));
    const int zoom = pMap->GetZoomFactor();
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    CPerson::Settle();
    EXPECT_FALSE(pPreview->IsActive()) << "zoom";
    EXPECT_GT(pMap->GetZoomFactor(), zoom) << "the zoom did not happen";
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_ZOOM_OUT);
    CPerson::Settle();

    // A row clicked is the topic the map selects as the preview closes.
    ASSERT_TRUE(open("row"));
    const std::vector<Topic> shown = road::Topics(*pMap);
    const Topic* pWalls = Named(shown, "Walls");
    ASSERT_NE(pWalls, nullptr);
    const int row = pGrid->GetRowOfNode(pWalls->pNode);
    ASSERT_GT(row, 0);
    CRect cell;
    ASSERT_TRUE(pGrid->GetCellRect(row, col, &cell));
    m_person.Click(pGrid->GetSafeHwnd(), cell.CenterPoint());
    m_person.Picture("preview-row-clicked");
    if (pPreview->IsActive())
        m_person.Click(hView, POINT{5, 5});
    EXPECT_FALSE(pPreview->IsActive()) << "click";
    EXPECT_EQ(SelectedText(), "Walls");
    m_person.Picture("preview-closed");
    pMap->SetModifiedFlag(FALSE);
}

// View Map as Timeline turns a dated task map into a line of its dated topics. Every map a
// person makes gets a time scale as it opens, so the item is never greyed on one of them.
TEST_F(TimelineRoad, ViewMapAsTimelineTurnsADatedTaskMapIntoALine)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Design");
    AddTopic(VK_RETURN, "Build");
    AddTopic(VK_RETURN, "Launch");
    CTimeType* pType = pMap->GetTimeType();
    ASSERT_NE(pType, nullptr);
    EXPECT_STREQ(pType->GetType().GetString(), "CTimeTypeTaskManagement");

    // Dates as the task panel gives them.
    constexpr double kDay = 86400.0;
    const double start = std::floor(pType->GetInitTime() / kDay) * kDay;
    int day = 0;
    const std::vector<Topic> topics = road::Topics(*pMap);
    for (const char* name : {"Design", "Build", "Launch"}) {
        const Topic* pTopic = road::Find(topics, central + " / " + name);
        ASSERT_NE(pTopic, nullptr) << name;
        CTimeInfo* pInfo = pType->CreateTimeInfo(pTopic->pNode);
        ASSERT_NE(pInfo, nullptr);
        pInfo->SetStartFormatResolution(2);
        pInfo->SetStartTime(start + day * kDay, true);
        pInfo->SetEndFormatResolution(2);
        pInfo->SetEndTime(start + (day + 5) * kDay, true);
        day += 14;
    }
    pMap->UpdateDirtyObjects();
    CPerson::Settle();
    const auto places = [](CMindMapDoc& map) {
        std::vector<std::string> all;
        for (const Topic& topic : road::Topics(map))
            all.push_back(topic.path + " at " + std::to_string(topic.rect.X) + ","
                          + std::to_string(topic.rect.Y) + " " + std::to_string(topic.rect.Width)
                          + "x" + std::to_string(topic.rect.Height));
        return all;
    };
    const auto asMap = places(*pMap);

    Choose(OpenMenu("View"), "View Map as");
    CBCGPPopupMenu* pViews = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pViews, nullptr);
    m_person.Picture("view-map-as", pViews->GetSafeHwnd());
    Choose(pViews, "Timeline");
    CPerson::Settle();
    CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pMap);
    ASSERT_NE(pLine, nullptr) << "View Map as Timeline did not convert the dated map";
    m_person.Picture("as-timeline");
    std::vector<std::string> shown;
    for (const auto& entry : pLine->GetTimeLineNodes())
        shown.push_back(road::TextOf(entry.second.pNode));
    EXPECT_EQ(shown, (std::vector<std::string>{"Design", "Build", "Launch"}));
    ExpectTimeLineReadable(pLine, "converted");
    EXPECT_TRUE(Tools(CMainFrame::kTimeline).IsWindowVisible());
    const auto asLine = places(*pMap);

    // Undo gives the mind map back as it was, Redo the line as the switch left it.
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        m_person.KeyWith(VK_CONTROL, 'Z');
        CPerson::Settle();
        EXPECT_EQ(GetTimeLineDocumentNode(pMap), nullptr);
        EXPECT_EQ(places(*pMap), asMap);
        m_person.KeyWith(VK_CONTROL, 'Y');
        CPerson::Settle();
        ASSERT_NE(GetTimeLineDocumentNode(pMap), nullptr);
        EXPECT_EQ(places(*pMap), asLine);
    }
    m_person.Picture("timeline-after-undo-and-redo");
    pMap->SetModifiedFlag(FALSE);
}

// The faults a person met on the first day, each played where it was met.
class FirstDayRoad;

struct FirstDayCase
{
    const char* name;
    void (FirstDayRoad::*play)();
};

void PrintTo(const FirstDayCase& one, std::ostream* pOut)
{
    *pOut << one.name;
}

class FirstDayRoad : public MapRoad, public ::testing::WithParamInterface<FirstDayCase>
{
public:
    FirstDayRoad()
        : MapRoad(GetParam().name)
    {}
    void TearDown() override
    {
        // The scenarios leave maps unsaved on purpose: they close without the question.
        ForgetChanges();
        MapRoad::TearDown();
    }

    /// A new mind map whose central topic has the main topics.
    void StartMap(std::initializer_list<const char*> mains)
    {
        NewMap("Mind Map");
        ASSERT_NE(ActiveMap(), nullptr) << "File New opened no map";
        LookAtMap();
        m_central = road::Topics(*ActiveMap())[0].path;
        for (const char* main : mains) {
            ClickTopic(m_central);
            AddTopic(VK_INSERT, main);
        }
    }

    void SaveAsIntoAMissingFolderWritesNothing()
    {
        StartMap({"Planning"});
        CMindMapDoc* pMap = ActiveMap();
        ASSERT_NE(pMap, nullptr);
        const fs::path missing = road::Home() / "Documents" / "no such folder" / "plan.ndp";
        MessageBoxes boxes;
        {
            FileDialogs dialogs(missing.string());
            Choose(OpenMenu("File"), "Save As");
            ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Save As showed no Save dialog";
        }
        // The dialog takes nothing (and says why, over itself, when it says anything).
        EXPECT_LE(boxes.m_texts.size(), 1u) << Join(boxes.m_texts);
        for (size_t i = 0; i < boxes.m_texts.size(); ++i) {
            EXPECT_NE(boxes.m_texts[i].find("Path does not exist"), std::string::npos)
                << boxes.m_texts[i];
            EXPECT_NE(boxes.m_owners[i], AfxGetMainWnd()->GetSafeHwnd());
        }
        EXPECT_FALSE(fs::exists(missing.parent_path()));
        EXPECT_FALSE(fs::exists(missing.parent_path().parent_path() / missing.filename()));
        EXPECT_TRUE(pMap->GetPathName().IsEmpty());
        EXPECT_TRUE(pMap->IsModified());
        m_person.Picture("not-saved");
    }

    void FileDialogsStartInDocumentsWithTheTitlesName()
    {
        StartMap({"Planning"});
        ASSERT_TRUE(ActiveMap()->IsModified());
        std::vector<platform::CommonDialogRequest> shown;
        platform::SetCommonDialogHook(
            [&shown](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer&) {
                shown.push_back(request);
                return false;
            });
        m_person.KeyWith(VK_CONTROL, 'S');
        m_person.KeyWith(VK_CONTROL, 'O');
        platform::SetCommonDialogHook({});
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, platform::CommonDialog::Save);
        EXPECT_EQ(shown[0].fileName, "Central Topic.ndp");
        EXPECT_EQ(shown[1].kind, platform::CommonDialog::Open);
        for (const platform::CommonDialogRequest& request : shown)
            EXPECT_TRUE(fs::equivalent(request.folder, road::Home() / "Documents"))
                << request.title << " opens in " << request.folder;
    }

    void ClicksAfterCtrlSSelectOneTopic()
    {
        StartMap({"Planning", "Budget"});
        const fs::path file = road::Home() / "Documents" / "ctrl-s.ndp";
        // The Save dialog itself shows, and takes the name.
        platform::AnswerNextFileDialog(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
        ASSERT_TRUE(fs::exists(file)) << "Ctrl+S and the Save dialog wrote no " << file;
        ClickTopic(m_central + " / Planning");
        ClickTopic(m_central + " / Budget");
        EXPECT_EQ(ActiveMap()->CSelectSet::GetCount(), 1) << "a plain click added to the selection";
        m_person.Picture("one-selected");
        // The keyboard is the map's again: Insert and typing add a topic below the clicked one.
        AddTopic(VK_INSERT, "Costs");
        EXPECT_NE(road::Find(road::Topics(*ActiveMap()), m_central + " / Budget / Costs"), nullptr)
            << "Insert and typing after Ctrl+S added no topic";
        m_person.Picture("inserted-after-save");
    }

    void ZoomBoxShowsAndTakesTheZoom()
    {
        StartMap({});
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        ASSERT_NE(pFrame, nullptr);
        CBCGPToolBar& display = pFrame->m_wndToolBars[CMainFrame::kDisplay];
        const int nZoom = display.CommandToIndex(ID_ZOOM_COMBO);
        ASSERT_GE(nZoom, 0) << "the Display toolbar has no zoom box";
        auto* pZoom = dynamic_cast<CBCGPToolbarComboBoxButton*>(display.GetButton(nZoom));
        ASSERT_TRUE(pZoom && pZoom->GetComboBox());
        EXPECT_STREQ(pZoom->GetText(), "100%");
        EXPECT_TRUE(pZoom->GetComboBox()->IsWindowEnabled());
        // Clicked, its text replaced by a person's 150, and Enter.
        HWND hBox = pZoom->GetComboBox()->GetSafeHwnd();
        m_person.Click(hBox, POINT{10, Middle(hBox).y});
        m_person.Key(VK_HOME);
        m_person.KeyWith(VK_SHIFT, VK_END);
        m_person.Type("150");
        m_person.Key(VK_RETURN);
        EXPECT_EQ(ActiveMap()->GetZoomFactor(), 150);
        EXPECT_STREQ(pZoom->GetText(), "150%");
        EXPECT_EQ(road::Topics(*ActiveMap())[0].path, m_central) << "the typing renamed a topic";
        m_person.Picture("zoomed");
    }

    /// The tip window that knows the toolbar's button at `nIndex`, or null.
    static HWND TipsOf(HWND hBar, int nIndex)
    {
        struct Search
        {
            HWND hBar;
            UINT_PTR uId;
            HWND hTip;
        } search{hBar, static_cast<UINT_PTR>(nIndex + 1), nullptr};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                auto* pSearch = reinterpret_cast<Search*>(lParam);
                char name[64] = {};
                ::GetClassNameA(hWnd, name, sizeof name);
                TOOLINFOA tool{};
                tool.cbSize = sizeof tool;
                tool.hwnd = pSearch->hBar;
                tool.uId = pSearch->uId;
                if (std::string(name) != TOOLTIPS_CLASSA
                    || !::SendMessage(hWnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)))
                    return TRUE;
                pSearch->hTip = hWnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.hTip;
    }

    void ToolbarWithNoMapIsGreyedAndTellsWhatEachButtonDoes()
    {
        ASSERT_EQ(OpenMaps(), 0);
        CPerson::Settle();
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        ASSERT_NE(pFrame, nullptr);
        CBCGPToolBar& standard = pFrame->m_wndToolBars[CMainFrame::kStandard];
        HWND hTip = TipsOf(standard.GetSafeHwnd(), standard.CommandToIndex(ID_FILE_OPEN));
        ASSERT_NE(hTip, nullptr) << "the Standard toolbar has no tips";
        std::vector<std::string> wrong;
        for (int i = 0; i < standard.GetCount(); ++i) {
            const CBCGPToolbarButton* pButton = standard.GetButton(i);
            if (pButton->m_nStyle & TBBS_SEPARATOR)
                continue;
            CString status;
            status.LoadString(pButton->m_nID);
            const std::string tip =
                status.Find('\n') >= 0 ? status.Mid(status.Find('\n') + 1).GetString() : "";
            char text[256] = {};
            TOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = standard.GetSafeHwnd();
            tool.uId = static_cast<UINT_PTR>(i + 1);
            tool.lpszText = text;
            ::SendMessage(hTip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
            if (tip.empty() || tip != text)
                wrong.push_back("button " + std::to_string(pButton->m_nID) + " tips '" + text
                                + "' of '" + status.GetString() + "'");
            const bool bOpens = pButton->m_nID == ID_FILE_NEW || pButton->m_nID == ID_FILE_OPEN;
            const bool bGreyed = (standard.GetButtonStyle(i) & TBBS_DISABLED) != 0;
            if (bGreyed == bOpens)
                wrong.push_back(tip + (bGreyed ? " is greyed" : " is not greyed"));
        }
        CBCGPToolBar& display = pFrame->m_wndToolBars[CMainFrame::kDisplay];
        for (UINT nID : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_FIT})
            if (!(display.GetButtonStyle(display.CommandToIndex(nID)) & TBBS_DISABLED))
                wrong.push_back("zoom " + std::to_string(nID) + " is not greyed");
        EXPECT_EQ(wrong, std::vector<std::string>{});
        // Resting on Open shows its tip.
        RECT open{};
        standard.GetItemRect(standard.CommandToIndex(ID_FILE_OPEN), &open);
        m_person.Move(standard.GetSafeHwnd(), Middle(open));
        EXPECT_TRUE(CPerson::Until([hTip] { return ::IsWindowVisible(hTip) != FALSE; }))
            << "resting on Open showed no tip";
        m_person.Picture("tip-of-open");
        m_person.Picture("tip", hTip);
    }

    void FontSizeBoxTakesATypedSize()
    {
        StartMap({"Planning"});
        const std::string path = m_central + " / Planning";
        ClickTopic(path);
        const int nBefore = road::Find(road::Topics(*ActiveMap()), path)->rect.Height;
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        ASSERT_NE(pFrame, nullptr);
        CBCGPToolBar& formatting = pFrame->m_wndToolBars[CMainFrame::kFormatting];
        const int nSize = formatting.CommandToIndex(ID_FONT_SIZE_COMBO);
        ASSERT_GE(nSize, 0) << "the Formatting toolbar has no font-size box";
        auto* pBox = dynamic_cast<CBCGPToolbarComboBoxButton*>(formatting.GetButton(nSize));
        ASSERT_TRUE(pBox && pBox->GetComboBox());
        HWND hBox = pBox->GetComboBox()->GetSafeHwnd();
        ASSERT_TRUE(::IsWindowEnabled(hBox)) << "the box is greyed with a topic selected";
        m_person.Click(hBox, POINT{10, Middle(hBox).y});
        m_person.Key(VK_HOME);
        m_person.KeyWith(VK_SHIFT, VK_END);
        m_person.Type("28");
        EXPECT_STREQ(pBox->GetText(), "28") << "the box did not keep what was typed";
        m_person.Key(VK_RETURN);
        const std::vector<road::Topic> topics = road::Topics(*ActiveMap());
        const road::Topic* pTopic = road::Find(topics, path);
        ASSERT_NE(pTopic, nullptr) << "the typing renamed the topic";
        EXPECT_GT(pTopic->rect.Height, nBefore + 10) << "the topic's text did not grow";
        EXPECT_STREQ(pBox->GetText(), "28");
        m_person.Picture("font-size-28");
        // The keyboard is the map's again.
        EXPECT_EQ(::GetFocus(), ActiveViewWindow());
    }

    void MindMapLeadsBackFromTheOutline()
    {
        StartMap({"Planning"});
        for (const char* view : {"Outline", "Mind Map"}) {
            Choose(OpenMenu("View"), "View Map as");
            CBCGPPopupMenu* pViews = CBCGPPopupMenu::GetActiveMenu();
            m_person.Picture(std::string("view-map-as-") + view, pViews->GetSafeHwnd());
            Choose(pViews, view);
            CMindMapDoc* pMap = ActiveMap();
            ASSERT_NE(pMap, nullptr) << "no map after View Map as " << view;
            EXPECT_EQ(pMap->GetCurrentView(), std::string(view) == "Outline" ? 1 : 0) << view;
        }
        LookAtMap();
        ClickTopic(m_central + " / Planning");
        m_person.Picture("back-to-the-map");
    }

    void WindowMenuListsTheOpenMaps()
    {
        StartMap({});
        {
            FileDialogs dialogs((road::Home() / "Documents" / "first.ndp").string());
            m_person.KeyWith(VK_CONTROL, 'S');
        }
        const std::string first = ActiveMap()->CDocument::GetTitle().GetString();
        StartMap({});
        const std::string second = ActiveMap()->CDocument::GetTitle().GetString();
        ASSERT_NE(first, second);
        CBCGPPopupMenu* pWindow = OpenMenu("Window");
        ASSERT_NE(pWindow, nullptr);
        m_person.Picture("window-menu", pWindow->GetSafeHwnd());
        std::vector<std::string> windows;
        CBCGPPopupMenuBar* pItems = pWindow->GetMenuBar();
        for (int i = 0; i < pItems->GetCount(); ++i)
            if (pItems->GetButton(i)->m_nID >= 0xFF00) // the window list
                windows.push_back(Label(pItems->GetButton(i)->m_strText));
        ASSERT_EQ(windows.size(), 2u) << Join(Items(pWindow));
        EXPECT_NE(windows[0].find(first), std::string::npos) << windows[0];
        EXPECT_NE(windows[1].find(second), std::string::npos) << windows[1];
        // Choosing the first brings its map to the front.
        Choose(pWindow, windows[0]);
        EXPECT_EQ(std::string(ActiveMap()->CDocument::GetTitle().GetString()), first);
    }

    void HelpOpensItsPagesInTheBrowser()
    {
        std::vector<std::string> opened;
        platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
            opened.push_back(request.file);
            return true;
        });
        Choose(OpenMenu("Help"), "Contents");
        Choose(OpenMenu("Help"), "Shortcuts");
        m_person.Key(VK_F1);
        m_person.WithDialog([this] { m_person.KeyWith(VK_CONTROL, 'N'); },
                            [this](HWND hDialog) {
                                HWND hHelp = FindControl(hDialog, IDC_NEWDOC_HELP);
                                ASSERT_NE(hHelp, nullptr);
                                m_person.Click(hHelp, Middle(hHelp));
                                HWND hCancel = ::GetDlgItem(hDialog, IDCANCEL);
                                ASSERT_NE(hCancel, nullptr);
                                m_person.Click(hCancel, Middle(hCancel));
                            });
        platform::SetShellExecuteHook({});
        const fs::path help = fs::path(road::App().m_pszHelpFilePath).parent_path() / "help";
        const std::vector<std::string> pages = {
            (help / "index.html").string(), (help / "8.html").string(), (help / "7.html").string(),
            (help / "9.html").string()};
        EXPECT_EQ(opened, pages);
        for (const std::string& page : pages)
            EXPECT_TRUE(fs::exists(page)) << page;
        EXPECT_EQ(OpenMaps(), 0);
    }

    void HelpWithoutABrowserSaysSo()
    {
        // A desktop with no browser: its opener finds no program for the help's pages.
        const fs::path bin = road::Home() / "no-browser";
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
        std::vector<std::string> told;
        platform::SetMessageBoxHook([&told](HWND, const char* text, const char*, UINT) {
            told.emplace_back(text ? text : "");
            return IDOK;
        });
        Choose(OpenMenu("Help"), "Contents");
        CPerson::Until([&told] { return !told.empty(); });
        setenv("PATH", path.c_str(), 1);
        platform::SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
            ADD_FAILURE() << "message box: " << (text ? text : "");
            return IDNO;
        });
        ASSERT_EQ(told.size(), 1u) << "Help without a browser said nothing";
        EXPECT_NE(told[0].find("No program"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("index.html"), std::string::npos) << told[0];
    }

    void EditorTakesTheTopicsTextRectangle()
    {
        StartMap({"Planning"});
        std::string path = m_central + " / Planning";
        ClickTopic(path);
        m_person.Key(VK_F2);
        HWND hView = ActiveViewWindow();
        HWND hFrame = FindControl(hView, CEditPopupView::ID_FRAME);
        ASSERT_TRUE(hFrame && ::IsWindowVisible(hFrame)) << "F2 opened no editor";
        auto frameRect = [hView] {
            // Each edit opens a frame of its own.
            HWND hFrame = FindControl(hView, CEditPopupView::ID_FRAME);
            RECT rect{};
            ::GetWindowRect(hFrame, &rect);
            ::MapWindowPoints(nullptr, hView, reinterpret_cast<POINT*>(&rect), 2);
            return rect;
        };
        // The topic's text, where it is drawn.
        auto textRect = [this, &path] {
            const std::vector<road::Topic> topics = road::Topics(*ActiveMap());
            const road::Topic* pTopic = road::Find(topics, path);
            auto* pContainer = dynamic_cast<CContainerNode*>(pTopic ? pTopic->pNode : nullptr);
            auto* pView = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr;
            const Gdiplus::Rect text = ActiveMap()->VDocToScreen(
                pView ? pView->GetBoundingRect().GetRect() : Gdiplus::Rect());
            return RECT{text.X + m_drawnOffset.x, text.Y + m_drawnOffset.y,
                        text.X + text.Width + m_drawnOffset.x,
                        text.Y + text.Height + m_drawnOffset.y};
        };
        // Over the text, its frame's bar and border beside it; room for a few letters more.
        auto expectOver = [&frameRect, &textRect](const char* step) {
            const RECT frame = frameRect();
            const RECT text = textRect();
            EXPECT_LE(frame.left, text.left) << step;
            EXPECT_GE(frame.left, text.left - 12) << step;
            EXPECT_GE(frame.right, text.right) << step;
            EXPECT_LE(frame.right - frame.left, text.right - text.left + 36)
                << step << ": the editor is " << frame.right - frame.left << " wide over a text of "
                << text.right - text.left;
        };
        expectOver("opened");
        m_person.Picture("editing");
        // It grows as the text grows, and the topic with it once the text is in.
        const LONG before = frameRect().right - frameRect().left;
        // A loaded machine can be slow to hand the editor the keyboard.
        CPerson::Until([hView] {
            const HWND hEditFrame = FindControl(hView, CEditPopupView::ID_FRAME);
            return hEditFrame && ::IsChild(hEditFrame, ::GetFocus());
        });
        m_person.Key(VK_END);
        m_person.Type(" and the budget of next year");
        // The frame follows its editor on a timer.
        CPerson::Until([&] { return frameRect().right - frameRect().left > before + 100; });
        EXPECT_GT(frameRect().right - frameRect().left, before + 100);
        m_person.Picture("typed");
        m_person.Key(VK_RETURN);
        path += " and the budget of next year";
        ASSERT_NE(road::Find(road::Topics(*ActiveMap()), path), nullptr);
        m_person.Key(VK_F2);
        expectOver("reopened on the longer text");
        m_person.Key(VK_ESCAPE);
    }

    void KeysRightAfterASecondClickGoToTheNewTopic()
    {
        // A second click on the selected topic arms in-place editing for later; a key pressed
        // before then is what the person meant.
        StartMap({});
        ClickTopic(m_central);
        ClickTopic(m_central);
        m_person.Key(VK_INSERT);
        Sleep(GetDoubleClickTime() + 100);
        CPerson::Settle();
        m_person.Type("Planning");
        m_person.Key(VK_RETURN);
        const std::vector<Topic> topics = road::Topics(*ActiveMap());
        ASSERT_EQ(topics.size(), 2u);
        EXPECT_EQ(topics[0].path, m_central);
        EXPECT_NE(road::Find(topics, m_central + " / Planning"), nullptr);
        EXPECT_EQ(Selected(), m_central + " / Planning");
    }

    std::string m_central;
};

TEST_P(FirstDayRoad, Plays)
{
    ASSERT_EQ(OpenMaps(), 0);
    (this->*GetParam().play)();
}

const FirstDayCase kFirstDay[] = {
    {"SaveAsIntoAMissingFolder", &FirstDayRoad::SaveAsIntoAMissingFolderWritesNothing},
    {"FileDialogsStart", &FirstDayRoad::FileDialogsStartInDocumentsWithTheTitlesName},
    {"ClicksAfterCtrlS", &FirstDayRoad::ClicksAfterCtrlSSelectOneTopic},
    {"ZoomBox", &FirstDayRoad::ZoomBoxShowsAndTakesTheZoom},
    {"ToolbarWithNoMap", &FirstDayRoad::ToolbarWithNoMapIsGreyedAndTellsWhatEachButtonDoes},
    {"FontSizeBox", &FirstDayRoad::FontSizeBoxTakesATypedSize},
    {"BackFromTheOutline", &FirstDayRoad::MindMapLeadsBackFromTheOutline},
    {"WindowMenu", &FirstDayRoad::WindowMenuListsTheOpenMaps},
    {"Help", &FirstDayRoad::HelpOpensItsPagesInTheBrowser},
    {"HelpWithoutABrowser", &FirstDayRoad::HelpWithoutABrowserSaysSo},
    {"Editor", &FirstDayRoad::EditorTakesTheTopicsTextRectangle},
    {"SecondClickThenKeys", &FirstDayRoad::KeysRightAfterASecondClickGoToTheNewTopic},
};

INSTANTIATE_TEST_SUITE_P(Defects, FirstDayRoad, ::testing::ValuesIn(kFirstDay),
                         [](const ::testing::TestParamInfo<FirstDayCase>& info) {
                             return std::string(info.param.name);
                         });

// Runs one (disabled) scenario as a run of the program of its own on the profile at `home`,
// which the next run finds as it was left; the run's exit status.
int RunOnSharedProfile(const fs::path& home, const std::string& scenario)
{
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string command = "NODARA_ROAD_HOME='" + home.string() + "' '" + self.string()
                                + "' --gtest_also_run_disabled_tests --gtest_filter=" + scenario;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The end of the session (a desktop's log-off, a plain kill) while the program asks whether to
// save: plays across two runs of the program on one profile, the first ended by SIGTERM.
class SessionEndRoad : public MapRoad
{
protected:
    SessionEndRoad()
        : MapRoad("SessionEnd")
    {}

    static fs::path SharedHome() { return road::Home() / "ended-session"; }
    static fs::path SavedMap() { return road::Home() / "Documents" / "house move.ndp"; }

    static int RunOnSharedProfile(const char* scenario)
    {
        return ::RunOnSharedProfile(SharedHome(), std::string("SessionEndRoad.") + scenario);
    }
};

TEST_F(SessionEndRoad, SigtermWithSaveChangesOpenKeepsEveryMapForTheNextStart)
{
    fs::remove_all(SharedHome());
    ASSERT_EQ(RunOnSharedProfile("DISABLED_EndedWhileAskingToSave"), 0) << "the ended run's status";
    const fs::path documents = SharedHome() / "Documents";
    EXPECT_FALSE(fs::exists(documents / "~$house move.ndp")) << "a stale lock file stays";
    EXPECT_TRUE(fs::exists(documents / "~house move.nds")) << "the saved map has no recovery copy";
    int nUntitledCopies = 0;
    for (const auto& entry : fs::directory_iterator(SharedHome() / "tmp"))
        if (entry.path().extension() == ".nds")
            ++nUntitledCopies;
    EXPECT_EQ(nUntitledCopies, 1) << "the untitled map's recovery copy";
    EXPECT_EQ(RunOnSharedProfile("DISABLED_NextStartBringsTheWorkBack"), 0)
        << "the next start's status";
}

// The first run: a saved map with a change since, an untitled map, and the program's exit
// asking about the first; SIGTERM comes while it asks.
TEST_F(SessionEndRoad, DISABLED_EndedWhileAskingToSave)
{
    NewMap("Mind Map");
    ASSERT_NE(ActiveMap(), nullptr);
    LookAtMap();
    const std::string central = road::Topics(*ActiveMap())[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Boxes");
    const fs::path file = road::Home() / "Documents" / SavedMap().filename();
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
    }
    ASSERT_TRUE(fs::exists(file));
    ASSERT_TRUE(fs::exists(file.parent_path() / ("~$" + file.filename().string())));
    AddTopic(VK_RETURN, "Van");
    NewMap("Mind Map");
    ASSERT_NE(ActiveMap(), nullptr);
    LookAtMap();
    ClickTopic(central);
    AddTopic(VK_INSERT, "Keys");
    // The questions show as a person sees them.
    platform::SetMessageBoxHook({});
    const bool bAsked = m_person.WithDialog([] { AfxGetMainWnd()->PostMessage(WM_CLOSE); },
                                            [this](HWND hBox) {
                                                m_person.Picture("save-changes", hBox);
                                                std::raise(SIGTERM);
                                                // The program ends here; a run that goes on has
                                                // failed.
                                                CPerson::Until([] { return false; });
                                                ADD_FAILURE()
                                                    << "the program still runs after SIGTERM";
                                            });
    EXPECT_TRUE(bAsked) << "closing the program asked nothing";
    ADD_FAILURE() << "the program still runs after SIGTERM";
}

// The next run: the untitled map comes back at the start, the saved one when it is opened.
TEST_F(SessionEndRoad, DISABLED_NextStartBringsTheWorkBack)
{
    ASSERT_EQ(road::StartQuestions().size(), 1u);
    EXPECT_NE(road::StartQuestions()[0].find("not closed correctly"), std::string::npos)
        << road::StartQuestions()[0];
    ASSERT_EQ(OpenMaps(), 1);
    ASSERT_NE(ActiveMap(), nullptr);
    std::vector<Topic> topics = road::Topics(*ActiveMap());
    ASSERT_FALSE(topics.empty());
    EXPECT_NE(road::Find(topics, topics[0].path + " / Keys"), nullptr);
    m_person.Picture("restored-at-start");
    ActiveMap()->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();

    const fs::path file = road::Home() / "Documents" / SavedMap().filename();
    std::vector<std::string> asked;
    platform::SetMessageBoxHook([&asked](HWND, const char* text, const char*, UINT) {
        asked.emplace_back(text ? text : "");
        return IDYES;
    });
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    platform::SetMessageBoxHook({});
    ASSERT_EQ(asked.size(), 1u) << Join(asked);
    EXPECT_NE(asked[0].find("restore"), std::string::npos) << asked[0];
    ASSERT_NE(ActiveMap(), nullptr);
    topics = road::Topics(*ActiveMap());
    ASSERT_FALSE(topics.empty());
    EXPECT_NE(road::Find(topics, topics[0].path + " / Boxes"), nullptr);
    EXPECT_NE(road::Find(topics, topics[0].path + " / Van"), nullptr);
    m_person.Picture("restored-on-open");
    ActiveMap()->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

// What a run leaves behind when it ends as a person ends it.
class ProgramExitRoad : public MapRoad
{
protected:
    ProgramExitRoad()
        : MapRoad("ProgramExit")
    {}

    static fs::path SharedHome() { return road::Home() / "exited"; }

    static std::vector<fs::path> CopyFiles()
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(road::Home() / "tmp"))
            if (entry.path().extension() == ".MMCopy")
                files.push_back(entry.path());
        return files;
    }
};

TEST_F(ProgramExitRoad, TheClipboardsTemporaryFilesGoWithTheProgram)
{
    fs::remove_all(SharedHome());
    ASSERT_EQ(RunOnSharedProfile(SharedHome(), "ProgramExitRoad.DISABLED_CopiesAndCloses"), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(SharedHome() / "tmp"))
        if (entry.path().extension() == ".MMCopy")
            left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// A topic copied, its map closed: the clipboard keeps the copy in a temporary file.
TEST_F(ProgramExitRoad, DISABLED_CopiesAndCloses)
{
    NewMap("Mind Map");
    ASSERT_NE(ActiveMap(), nullptr);
    LookAtMap();
    const std::string central = road::Topics(*ActiveMap())[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Boxes");
    m_person.KeyWith(VK_CONTROL, 'C');
    ActiveMap()->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    EXPECT_EQ(CopyFiles().size(), 1u) << "the copy was not handed over in a file";
}

class BranchMoveRoad : public MapRoad
{
protected:
    BranchMoveRoad()
        : MapRoad("BranchMove")
    {}

    /// The buttons of the file and zoom commands that a gesture blocks while it lasts, which
    /// show greyed now.
    static std::vector<std::string> GreyedButtons()
    {
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (!pFrame)
            return {"(no main frame)"};
        const struct
        {
            CMainFrame::ToolBar bar;
            UINT nID;
            const char* name;
        } buttons[] = {
            {CMainFrame::kStandard, ID_FILE_NEW, "New"},
            {CMainFrame::kStandard, ID_FILE_OPEN, "Open"},
            {CMainFrame::kStandard, ID_FILE_SAVE, "Save"},
            {CMainFrame::kStandard, ID_FILE_PRINT, "Print"},
            {CMainFrame::kDisplay, ID_ZOOM_IN, "Zoom In"},
            {CMainFrame::kDisplay, ID_ZOOM_OUT, "Zoom Out"},
        };
        std::vector<std::string> greyed;
        for (const auto& button : buttons) {
            CBCGPToolBar& bar = pFrame->m_wndToolBars[button.bar];
            const int nIndex = bar.CommandToIndex(button.nID);
            if (nIndex < 0 || (bar.GetButtonStyle(nIndex) & TBBS_DISABLED))
                greyed.push_back(button.name);
        }
        return greyed;
    }

    /// The main window's top rows, where the toolbars are, as a picture.
    void PictureOfToolbars(const std::string& name)
    {
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        m_person.Picture(name, pFrame->m_wndToolBars[CMainFrame::kStandard].GetSafeHwnd());
        m_person.Picture(name + "-display",
                         pFrame->m_wndToolBars[CMainFrame::kDisplay].GetSafeHwnd());
    }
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
    // The commands the drag held back are back once it ends, and Save saves.
    EXPECT_EQ(GreyedButtons(), std::vector<std::string>{}) << "after the drag";
    PictureOfToolbars("toolbar-after-drag");
    {
        const fs::path file = road::Home() / "Documents" / "dragged.ndp";
        FileDialogs dialogs(file.string());
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        CBCGPToolBar& standard = pFrame->m_wndToolBars[CMainFrame::kStandard];
        RECT save{};
        standard.GetItemRect(standard.CommandToIndex(ID_FILE_SAVE), &save);
        m_person.Click(standard.GetSafeHwnd(), Middle(save));
        EXPECT_EQ(dialogs.m_shown.size(), 1u) << "the Save button showed no Save dialog";
        EXPECT_TRUE(fs::exists(file));
    }
    // One undo step brings the topic back where it was.
    m_person.KeyWith(VK_CONTROL, 'Z');
    EXPECT_NE(road::Find(road::Topics(*pMap), central + " / Budget / Budget one"), nullptr);
    pMap->SetModifiedFlag(FALSE); // nothing to keep: closing asks nothing
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

TEST_F(BranchMoveRoad, DrawingABranchConnectionGivesTheToolbarBack)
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
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pFrom = road::Find(topics, central + " / Planning");
    const Topic* pTo = road::Find(topics, central + " / Budget");
    ASSERT_TRUE(pFrom && pTo);
    const POINT from = OnScreen(*pFrom);
    const POINT to = OnScreen(*pTo);
    // The Display toolbar's Branch Connection, then a click on each topic.
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CBCGPToolBar& display = pFrame->m_wndToolBars[CMainFrame::kDisplay];
    const int nTool = display.CommandToIndex(ID_BRANCH_CONNECTION);
    ASSERT_GE(nTool, 0);
    RECT tool{};
    display.GetItemRect(nTool, &tool);
    m_person.Click(display.GetSafeHwnd(), Middle(tool));
    HWND hView = ActiveViewWindow();
    m_person.Click(hView, from);
    m_person.Click(hView, to);
    m_person.Picture("connected");
    EXPECT_EQ(GreyedButtons(), std::vector<std::string>{}) << "after the connection";
    PictureOfToolbars("toolbar-after-connection");
    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

class LargeMapRoad : public MapRoad
{
protected:
    LargeMapRoad()
        : MapRoad("LargeMap")
    {}

    /// The view's pixels as the window shows them.
    static std::vector<COLORREF> Shown()
    {
        HWND hView = ActiveViewWindow();
        RECT client{};
        ::GetClientRect(hView, &client);
        std::vector<COLORREF> pixels;
        pixels.reserve(static_cast<std::size_t>(client.right) * client.bottom);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(platform::GetBackBufferPixel(hView, x, y));
        return pixels;
    }
};

// On a map of thousands of topics only the area around a changed topic is drawn again: what
// the window then shows is what a whole repaint shows, whether the text grew, shrank or the
// topic's siblings moved.
TEST_F(LargeMapRoad, TypingRepaintsWhatAWholeRepaintShows)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    const std::vector<Topic> start = road::Topics(*pMap);
    ASSERT_FALSE(start.empty());
    CBaseNode* pCentral = start[0].pNode;
    auto* pRoot = dynamic_cast<CDocumentNode*>(pMap->GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    auto setText = [](CBaseNode* pNode, const CString& text) {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    };
    for (int nBranch = 0; nBranch < 20; ++nBranch) {
        CBaseNode* pBranch = pRoot->CreateNode(pCentral);
        pCentral->InsertBack(pBranch);
        setText(pBranch, CString("Branch ") + std::to_string(nBranch + 1).c_str());
        for (int nTopic = 0; nTopic < 99; ++nTopic) {
            CBaseNode* pTopic = pRoot->CreateNode(pBranch);
            pBranch->InsertBack(pTopic);
            setText(pTopic, CString("Topic ") + std::to_string(nTopic + 1).c_str());
        }
    }
    pMap->SaveState("Two thousand topics");
    CPerson::Settle();
    const std::size_t nTopics = road::Topics(*pMap).size();
    ASSERT_GT(nTopics, 2000u);

    CBaseNode* pTopic = *std::next(pCentral->GetSubNodes().front()->GetSubNodes().begin());
    auto* pView = dynamic_cast<CMindMapView*>(CWnd::FromHandlePermanent(ActiveViewWindow()));
    ASSERT_NE(pView, nullptr);
    pMap->CSelectSet::Clear(false);
    pMap->ToggleSelect(pTopic, true);
    pView->CenterOnObject(pTopic);
    pView->SetFocus();
    CPerson::Settle();
    auto expectAsWholeRepaint = [&](const char* step) {
        const std::vector<COLORREF> partial = Shown();
        m_person.Picture(std::string(step) + "-partial");
        pMap->ResetClippingRegion();
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CPerson::Settle();
        const std::vector<COLORREF> whole = Shown();
        ASSERT_EQ(partial.size(), whole.size()) << step;
        std::size_t nDiffering = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            nDiffering += partial[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(nDiffering, 0u) << step << ": pixels the partial repaint left wrong";
    };
    // Typed as a person types, then each character as the text changes under the view.
    m_person.Key(VK_F2);
    m_person.Key(VK_END);
    m_person.Type(" grows much longer than it was");
    m_person.Key(VK_RETURN);
    expectAsWholeRepaint("typed");
    // What the last paint listed: a small repaint lists what lies near the change, fewer
    // objects than the map has topics, not every topic's views (an empty icon row once made
    // each topic's drawn area unknown).
    auto listed = [pMap] {
        std::size_t nListed = 0;
        for (const auto& layer : pMap->GetDrawObjectHolder()->GetLayers())
            nListed += layer.second.size();
        return nListed;
    };
    CString text = "Topic";
    // The first change after an undo step repaints everything; the next is the small one.
    for (const std::string step : {"first character", "one character", "longer", "shorter"}) {
        text = step == "longer"    ? text + " and a second line\nof text"
               : step == "shorter" ? CString("T")
                                   : text + "s";
        setText(pTopic, text);
        pView->InvalidateDirtyRegion();
        pView->UpdateWindow();
        if (step == "one character")
            EXPECT_LT(listed(), nTopics) << "objects listed to repaint one typed character";
        CPerson::Settle();
        if (step == "longer" || step == "shorter")
            expectAsWholeRepaint(step.c_str());
    }
    pMap->SetModifiedFlag(FALSE); // nothing to keep: closing asks nothing
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

class MapScrollRoad : public MapRoad
{
protected:
    MapScrollRoad()
        : MapRoad("MapScroll")
    {}
};

// On a new map Page Down moves the view by a page of the map, a twentieth of its height, and a
// click on the scroll bar's lower arrow by a line, a tenth of that: not by rows of a list.
TEST_F(MapScrollRoad, PageDownMovesAPageAndTheArrowALine)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    ClickTopic(road::Topics(*pMap)[0].path);
    HWND hView = ActiveViewWindow();
    auto* pView = dynamic_cast<CMindMapView*>(CWnd::FromHandlePermanent(hView));
    ASSERT_NE(pView, nullptr);
    CRect client;
    pView->GetClientRect(&client);
    const CPoint start = pView->GetScrollPosition();
    m_person.Key(VK_NEXT);
    const int paged = pView->GetScrollPosition().y - start.y;
    m_person.Picture("paged-down");
    const int total = pView->GetTotalSize().cy;
    ASSERT_GT(total - client.Height(), start.y + total / 20 + total / 200) << "no room to scroll";
    EXPECT_EQ(paged, total / 20) << "Page Down";

    // The lower arrow sits at the foot of the bar beside the client area.
    RECT window{};
    ::GetWindowRect(hView, &window);
    POINT corner{client.right, client.bottom};
    ::ClientToScreen(hView, &corner);
    const int x = corner.x - window.left + ::GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int y = corner.y - window.top - ::GetSystemMetrics(SM_CYVSCROLL) / 2;
    const CPoint before = pView->GetScrollPosition();
    platform::SendTestClick(hView, platform::TestButton::Left, x, y);
    CPerson::Settle();
    const int lined = pView->GetScrollPosition().y - before.y;
    m_person.Picture("arrow-clicked");
    EXPECT_EQ(lined, total / 200) << "a click on the arrow";
    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

class FloatingPictureRoad : public MapRoad
{
protected:
    explicit FloatingPictureRoad(const char* pictures = "FloatingPicture")
        : MapRoad(pictures)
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
        AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_STATE_FLOATING_PICTURE_HERE);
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

// A picture file dragged from the Media Shelf onto the map: the shelf's list hands the drag a
// file list, as here, and the drop asks how the picture is to go in.
class PictureDropRoad : public FloatingPictureRoad
{
protected:
    PictureDropRoad()
        : FloatingPictureRoad("PictureDrop")
    {}

    /// Drags the picture from outside the map and lets go over `to` in the view; `answer` runs
    /// in the dialog the drop opens, clicking as a person does. False when none opened.
    bool DropPicture(POINT to, const std::function<void(HWND)>& answer)
    {
        HWND hView = ActiveViewWindow();
        RECT window{};
        ::GetWindowRect(hView, &window);
        POINT screen = to;
        ::ClientToScreen(hView, &screen);
        const POINT at{screen.x - window.left, screen.y - window.top};
        // The hand moves in over the map and lets go a little further on while the drag's own
        // loop runs: the drop lands where the button is let go.
        s_moves = {[hView, at] {
                       platform::SendTestMouse(hView, platform::TestMouse::Move,
                                               platform::TestButton::Left, at.x - 20, at.y - 20);
                   },
                   [hView, at] {
                       platform::SendTestMouse(hView, platform::TestMouse::Release,
                                               platform::TestButton::Left, at.x, at.y);
                   }};
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, NextMove);
        const std::string picture = PicturePath();
        const bool bAsked = m_person.WithDialog(
            [&picture] {
                platform::SetTestKeyState(VK_LBUTTON, true);
                COleDataSource source;
                source.CacheGlobalData(CF_HDROP,
                                       EOleDataSource::CreateDropFileHandle(picture.c_str()));
                CRect now(0, 0, 0, 0);
                source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_LINK, &now);
                platform::SetTestKeyState(VK_LBUTTON, false);
            },
            [this, &answer](HWND hDialog) {
                m_person.Picture("drop-dialog", hDialog);
                HWND hOwner = ::GetWindow(hDialog, GW_OWNER);
                answer(hDialog);
                // The dialog goes once its modal loop, which runs this, returns; ended, it gave
                // its owner back the mouse. One deaf to the clicks is closed, so the road goes on.
                if (hOwner && !::IsWindowEnabled(hOwner)) {
                    ADD_FAILURE() << "the dialog did not take the clicks";
                    ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                }
            });
        ::KillTimer(nullptr, timer);
        s_moves.clear();
        return bAsked;
    }

    static std::string PicturePath()
    {
        return (road::App().GetProfileString("Options", "ResourceImagePath", "") + "deadline.png")
            .GetString();
    }

    void ClickControl(HWND hDialog, int nID)
    {
        HWND hControl = ::GetDlgItem(hDialog, nID);
        ASSERT_NE(hControl, nullptr) << nID;
        RECT rect{};
        ::GetClientRect(hControl, &rect);
        // Radio buttons and boxes are clicked on their mark, at the left.
        m_person.Click(hControl, POINT{std::min<LONG>(8, rect.right / 2), rect.bottom / 2});
    }

    static void CALLBACK NextMove(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_moves.empty())
            return;
        const std::function<void()> move = s_moves.front();
        s_moves.erase(s_moves.begin());
        move();
    }

    static inline std::vector<std::function<void()>> s_moves;
};

TEST_F(PictureDropRoad, OnATopicTheDialogTakesClicksAndMakesAFloatingPicture)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Kitchen");
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pKitchen = road::Find(topics, central + " / Kitchen");
    ASSERT_NE(pKitchen, nullptr);
    CBaseNode* pNode = pKitchen->pNode;
    const size_t nBefore = pNode->GetExternalObjectList().size();
    const bool bAsked = DropPicture(OnScreen(*pKitchen), [this](HWND hDialog) {
        ClickControl(hDialog, IDC_DROP_AS_FLOATING_PICTURE);
        EXPECT_EQ(::IsDlgButtonChecked(hDialog, IDC_DROP_AS_FLOATING_PICTURE), BST_CHECKED)
            << "a click on Floating picture did not choose it";
        HWND hOk = ::GetDlgItem(hDialog, IDOK);
        ASSERT_NE(hOk, nullptr);
        m_person.Click(hOk, Middle(hOk));
    });
    ASSERT_TRUE(bAsked) << "the drop on a topic asked nothing";
    m_person.Picture("dropped-on-topic");
    EXPECT_EQ(pNode->GetExternalObjectList().size(), nBefore + 1)
        << "the topic got no floating picture";
    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

TEST_F(PictureDropRoad, OnEmptyMapNoLeavesAFloatingPictureWhereItWasLetGo)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    POINT empty = OnScreen(road::Topics(*pMap)[0]);
    empty.x -= 200;
    empty.y -= 150;
    const bool bAsked = DropPicture(empty, [this](HWND hDialog) {
        // "No": the picture stays free, not connected to a branch.
        HWND hNo = ::GetDlgItem(hDialog, IDCANCEL);
        ASSERT_NE(hNo, nullptr);
        m_person.Click(hNo, Middle(hNo));
    });
    ASSERT_TRUE(bAsked) << "the drop on empty map asked nothing";
    m_person.Picture("dropped-on-empty-map");
    auto* pPicture = dynamic_cast<CFloatingImageView*>(pMap->GetAt(1));
    ASSERT_NE(pPicture, nullptr) << "no floating picture was made and selected";
    const POINT centre = Centre(*pPicture);
    EXPECT_LE(std::abs(centre.x - empty.x), 2);
    EXPECT_LE(std::abs(centre.y - empty.y), 2);
    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

class WelcomeRoad : public MapRoad
{
protected:
    WelcomeRoad()
        : MapRoad("Welcome")
    {}
};

// The welcome screen as a fresh profile shows it over the main window once that is up (the
// start's own showing is closed before the scenarios run). It is modal: a click on the menu bar
// meanwhile opens no menu. Once Escape has closed it, the very first click on File opens File, and
// no map was made.
TEST_F(WelcomeRoad, TheFirstClickOnTheMenuAfterTheWelcomeOpensTheMenu)
{
    ASSERT_EQ(road::App().GetProfileInt("Options", "ShowIntroScreen", 1), 1)
        << "a fresh profile shows the welcome screen";
    bool bFrontWhileShown = false;
    const bool bShown = m_person.WithDialog(
        [] {
            CDialogIntroScreen welcome(AfxGetMainWnd());
            EXPECT_EQ(welcome.DoModal(), IDCANCEL);
        },
        [this, &bFrontWhileShown](HWND hWelcome) {
            m_person.Picture("welcome", hWelcome);
            OpenMenu("File");
            CPerson::Settle();
            bFrontWhileShown = ::GetActiveWindow() == hWelcome && !CBCGPPopupMenu::GetActiveMenu();
            m_person.Key(VK_ESCAPE);
        });
    ASSERT_TRUE(bShown) << "the welcome screen did not show";
    EXPECT_TRUE(bFrontWhileShown) << "a click beside the welcome screen went past it";
    EXPECT_EQ(OpenMaps(), 0);
    CBCGPPopupMenu* pFile = OpenMenu("File");
    ASSERT_NE(pFile, nullptr) << "the first click on File after the welcome was lost";
    CPerson::Settle();
    m_person.Picture("file-menu-after-welcome", pFile->GetSafeHwnd());
    const std::vector<std::string> items = Items(pFile);
    EXPECT_NE(std::find(items.begin(), items.end(), "New..."), items.end()) << Join(items);
    m_person.Key(VK_ESCAPE);
    CPerson::Settle();
}

class XmlRoundTripRoad : public MapRoad
{
protected:
    XmlRoundTripRoad()
        : MapRoad("XmlRoundTrip")
    {}
    void TearDown() override
    {
        ForgetChanges();
        MapRoad::TearDown();
    }

    /// Chooses File > `menu` > XML..., answering its file dialog with `file`.
    void FileXml(const char* menu, const fs::path& file)
    {
        FileDialogs dialogs(file.string());
        Choose(OpenMenu("File"), menu);
        Choose(CBCGPPopupMenu::GetActiveMenu(), "XML");
        CPerson::Settle();
        EXPECT_EQ(dialogs.m_shown.size(), 1U) << menu;
    }

    /// The note editor's paragraphs of the topic's note as a person reads them: the number
    /// or bullet in front, then the text.
    std::vector<std::string> NoteLines(const std::string& path)
    {
        // Selected as a click selects it: the note editor follows the selection.
        CMindMapDoc* pMap = ActiveMap();
        const std::vector<Topic> topics = road::Topics(*pMap);
        const Topic* pTopic = road::Find(topics, path);
        if (!pTopic)
            return {"no topic " + path};
        static_cast<CSelectSet*>(pMap)->Clear(false);
        pMap->ToggleSelect(pTopic->pNode, true);
        CPerson::Settle();
        std::vector<std::string> lines;
        CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
        if (!pBar)
            return lines;
        const HWND hEditor = pBar->GetEditor().m_hWnd;
        WCHAR text[300] = {};
        for (LONG line = 0; Ordinal162(hEditor, line, text, 300, nullptr) >= 0; ++line) {
            Ordinal17(hEditor, line, 0, 0);
            BOOL bIn = FALSE;
            BOOL bBullet = FALSE;
            int level = 0;
            char number[32] = {};
            Ordinal581(hEditor, &bIn, &bBullet, &level, nullptr, number);
            std::string mark = !bIn ? "" : bBullet ? "* " : std::string(number) + " ";
            std::string words;
            for (const WCHAR* p = text; *p; ++p)
                if (*p >= 0x20 && *p < 0x80)
                    words += static_cast<char>(*p);
            lines.push_back(mark + words);
        }
        return lines;
    }

    /// What the XML format carries of a map, as a person would compare two of them: the
    /// topics, their comments and floating comments, and on which side of the central topic
    /// each main topic is drawn.
    static std::vector<std::string> Carried(CMindMapDoc& map)
    {
        std::vector<std::string> carried;
        const std::vector<Topic> topics = road::Topics(map);
        for (const Topic& topic : topics) {
            carried.push_back("topic " + topic.path);
            if (topic.nLevel == 2) {
                const int nCentre = topics[0].rect.X + topics[0].rect.Width / 2;
                const int nMiddle = topic.rect.X + topic.rect.Width / 2;
                carried.push_back("side " + topic.path + (nMiddle < nCentre ? " left" : " right"));
            }
            auto* pNode = dynamic_cast<CNode*>(topic.pNode);
            if (CTextNote* pNote = pNode ? pNode->GetTextNote() : nullptr)
                carried.push_back("comment " + topic.path + ": " + pNote->GetText().GetString());
            for (CDisplayableObject* pObject : topic.pNode->GetExternalObjectList())
                if (auto* pComment = dynamic_cast<CNoteTextView*>(pObject))
                    carried.push_back("floating comment at " + topic.path + ": "
                                      + pComment->GetText().GetString());
            for (CObjectRes* pObject : topic.pNode->GetResourceList())
                if (dynamic_cast<CInternalTextObjectRes*>(pObject))
                    carried.push_back("note " + topic.path);
        }
        return carried;
    }

    static int Icons(CMindMapDoc& map)
    {
        int nIcons = 0;
        for (const Topic& topic : road::Topics(map)) {
            auto* pNode = dynamic_cast<CContainerNode*>(topic.pNode);
            if (auto* pIcons =
                    pNode ? dynamic_cast<CIconView*>(pNode->GetObjectA("CIconView")) : nullptr)
                nIcons += pIcons->GetIconCount();
        }
        return nIcons;
    }
};

// A person makes a map from File New, with an icon, a note holding a numbered list, a comment
// floating beside a topic and a main topic on the left, exports it to XML and imports the file
// again: the imported map shows what the format carries as the exported one did.
TEST_F(XmlRoundTripRoad, AnExportedMapComesBackFromTheImport)
{
    std::string central;
    CMindMapDoc* pMap = NewPlanningMap(central);
    ASSERT_NE(pMap, nullptr);

    // The first icon of the Icons panel on the selected topic, as the panel's click asks.
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    ASSERT_NE(pFrame, nullptr);
    ClickTopic(central + " / Budget");
    // (An installation without an icon library has none to give.)
    auto* pIcons = dynamic_cast<CIconPageDlg*>(pFrame->GetPanelWindow(CMainFrame::kIcons));
    const bool bIcon = pIcons && !pIcons->GetIconOrder().empty();
    if (bIcon) {
        ::SendMessage(ActiveViewWindow(), CIconPageDlg::WM_ICON_CLICKED,
                      reinterpret_cast<WPARAM>(pIcons->GetIconOrder().front()->name.GetString()),
                      1);
        CPerson::Settle();
        EXPECT_EQ(Icons(*pMap), 1) << "the icon went on no topic";
    }

    // A note of two numbered steps, typed in the note editor that F8 opens.
    ClickTopic(central + " / Planning");
    m_person.Key(VK_F8);
    m_person.Type("First step");
    m_person.Key(VK_RETURN);
    m_person.Type("Second step");
    m_person.KeyWith(VK_SHIFT, VK_UP);
    CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
    ASSERT_NE(pBar, nullptr);
    CBCGPToolBar& tools = pBar->GetToolBar();
    const int nNumbered = tools.CommandToIndex(ID_NOTE_NUMBERED_LIST);
    ASSERT_GE(nNumbered, 0) << "the note editor has no Numbered List button";
    m_person.Click(tools.GetSafeHwnd(), Middle(tools.GetButton(nNumbered)->Rect()));
    m_person.Key(VK_F8);
    // The editor tells a numbered paragraph by its level's number form, "~1~." for "1.".
    const std::vector<std::string> steps{"~1~. First step", "~1~. Second step"};
    EXPECT_EQ(NoteLines(central + " / Planning"), steps);

    // A comment floating above a topic, typed where Insert > Floating Comment puts it.
    ClickTopic(central + " / Team");
    Choose(OpenMenu("Insert"), "Floating Comment");
    CPerson::Settle();
    m_person.KeyWith(VK_CONTROL, 'A');
    m_person.Type("Ask the bank");
    // A click elsewhere ends the typing.
    ClickTopic(central);
    m_person.Picture("exported");
    const std::vector<std::string> exported = Carried(*pMap);
    EXPECT_NE(std::find(exported.begin(), exported.end(), "side " + central + " / Team left"),
              exported.end())
        << Join(exported);
    EXPECT_NE(std::find(exported.begin(), exported.end(),
                        "floating comment at " + central + " / Team: Ask the bank"),
              exported.end())
        << Join(exported);

    const fs::path file = road::Home() / "Documents" / "round trip.xml";
    {
        MessageBoxes boxes; // "Export complete", and no for the folder
        FileXml("Export", file);
        EXPECT_EQ(boxes.m_texts.size(), 1U) << Join(boxes.m_texts);
    }
    ASSERT_TRUE(fs::exists(file));
    FileXml("Import", file);
    CMindMapDoc* pImported = ActiveMap();
    ASSERT_NE(pImported, nullptr);
    ASSERT_NE(pImported, pMap) << "the import opened no map of its own";
    CPerson::Settle();
    // A project map opens in its Gantt chart after an import; any other in the map view.
    CTimeType* pType = pMap->GetTimeType();
    const bool bProject = pType && pType->GetType() == "CTimeTypeProjectManagement";
    EXPECT_EQ(pImported->GetCurrentView(), bProject ? 2 : pMap->GetCurrentView());
    if (pImported->GetCurrentView() != 0) {
        Choose(OpenMenu("View"), "View Map as");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Mind Map");
        pImported = ActiveMap();
    }
    LookAtMap();
    m_person.Picture("imported");
    EXPECT_EQ(Carried(*pImported), exported);
    ExpectLaidOut("imported");
    EXPECT_EQ(NoteLines(central + " / Planning"), steps);
    m_person.Picture("imported-note", pBar->GetSafeHwnd());
    // Icons are no part of the format.
    EXPECT_EQ(Icons(*pImported), 0);
}

// The colours seen in the middle of a window (half its width and height), on a grid of points:
// one colour where nothing is drawn there.
std::set<COLORREF> MiddleColours(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    std::set<COLORREF> colours;
    const int nWidth = client.right - client.left;
    const int nHeight = client.bottom - client.top;
    for (int y = nHeight / 4; y < nHeight * 3 / 4; y += 4)
        for (int x = nWidth / 4; x < nWidth * 3 / 4; x += 4)
            colours.insert(platform::GetBackBufferPixel(hWnd, x, y));
    return colours;
}

// A person imports a map of thousands of topics from XML: the progress dialog says what runs
// and its bar moves, the new map's window stays empty meanwhile instead of showing half a map,
// and the whole map shows once the import is done.
TEST_F(XmlRoundTripRoad, ALargeImportShowsItsProgressAndThenTheWholeMap)
{
    // A central topic with main topics of 99 topics each, every fifth with a rich-text note.
    constexpr int kTopics = 3000;
    const std::string note = "<tvnd:BranchResources><tvnd:ResourceItem><tvnd:RtfText>"
                             "e1xydGYxXGFuc2l7XGZvbnR0Ymx7XGYwIEFyaWFsO319XHBhcmQgTm90ZXMgb24gdGhp"
                             "cyB0b3BpYywgXGIgd2l0aFxiMCAgYSBmZXcgd29yZHMuXHBhcn0="
                             "</tvnd:RtfText></tvnd:ResourceItem></tvnd:BranchResources>";
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\">"
                       "<tvnd:Roots><tvnd:Branch><tvnd:BranchText>Large map</tvnd:BranchText>"
                       "<tvnd:SubBranches>";
    for (int nMade = 1, nMain = 1; nMade < kTopics; ++nMain) {
        file += "<tvnd:Branch><tvnd:BranchText>Branch " + std::to_string(nMain)
                + "</tvnd:BranchText><tvnd:SubBranches>";
        ++nMade;
        for (int nSub = 0; nSub < 99 && nMade < kTopics; ++nSub, ++nMade)
            file += "<tvnd:Branch><tvnd:BranchText>Topic " + std::to_string(nSub + 1)
                    + "</tvnd:BranchText>" + (nSub % 5 == 0 ? note : std::string())
                    + "</tvnd:Branch>\n";
        file += "</tvnd:SubBranches></tvnd:Branch>\n";
    }
    file += "</tvnd:SubBranches></tvnd:Branch></tvnd:Roots></tvnd:Nodara>\n";
    const fs::path path = road::Home() / "Documents" / "large map.xml";
    std::ofstream(path) << file;

    NewMap("Mind Map");
    const int nOpen = OpenMaps();
    std::string said;
    int nBar = -1;
    int nTopicsThen = -1;
    std::set<COLORREF> shownThen;
    // The person looks while the import runs: its dialog, and the map's window behind.
    const auto look = [&](HWND hProgress) {
        char text[256] = {};
        ::GetDlgItemTextA(hProgress, IDC_PROGRESS_TEXT, text, sizeof text);
        said = text;
        nBar =
            static_cast<int>(::SendDlgItemMessage(hProgress, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0));
        if (CMindMapDoc* pMap = ActiveMap()) {
            auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
            nTopicsThen = pRoot && !pRoot->GetSubNodes().empty()
                              ? static_cast<int>(road::Topics(*pMap).size())
                              : 0;
        }
        shownThen = MiddleColours(ActiveViewWindow());
        m_person.Picture("import-progress", hProgress);
        m_person.Picture("import-under-way");
    };
    ASSERT_TRUE(m_person.WithDialog([&] { FileXml("Import", path); }, look))
        << "the import showed no progress dialog";
    EXPECT_EQ(said, "Importing from XML...");
    EXPECT_GE(nBar, 0);
    EXPECT_LT(nTopicsThen, kTopics) << "the picture was not taken while the import ran";
    EXPECT_EQ(shownThen.size(), 1U) << "the map's window showed part of the map";

    ASSERT_EQ(OpenMaps(), nOpen + 1);
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    CPerson::Settle();
    EXPECT_EQ(static_cast<int>(road::Topics(*pMap).size()), kTopics);
    EXPECT_GT(MiddleColours(ActiveViewWindow()).size(), 1U) << "the imported map is not drawn";
    m_person.Picture("import-done");

    // The paper holds the whole map with its margins (20 around it, 500 beyond; the map's
    // rectangles keep fractions, a pixel either way), so a later look finds nothing to fit.
    Gdiplus::Rect bounds;
    dynamic_cast<CBaseNode*>(pMap->GetDocumentNode())
        ->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
    const Gdiplus::Size paper = pMap->GetDocSize();
    EXPECT_NEAR(paper.Width, bounds.Width + 40 + 1000, 1);
    EXPECT_NEAR(paper.Height, bounds.Height + 40 + 1000, 1);
    EXPECT_FALSE(pMap->UpdateDocumentSize(false)) << "the paper was left unfitted";
    // Nothing of the import waits to join the person's first step: undoing that step must not
    // move the whole map.
    CStringArray steps;
    pMap->GetUndoDescription(steps);
    EXPECT_EQ(steps.GetSize(), 0);
}

class GanttRoad : public MapRoad
{
protected:
    explicit GanttRoad(const std::string& pictures = "Gantt")
        : MapRoad(pictures)
    {}

    /// Ctrl+Shift+6; the warning that the map becomes a project plan, when it comes, is
    /// answered with OK.
    void ViewAsGantt()
    {
        CMindMapDoc* pMap = ActiveMap();
        const auto keys = [this] {
            platform::SetTestKeyState(VK_SHIFT, true);
            m_person.KeyWith(VK_CONTROL, '6');
            platform::SetTestKeyState(VK_SHIFT, false);
        };
        // A plan already: no warning comes to be waited for.
        if (pMap && pMap->GetProject())
            keys();
        else
            m_person.WithDialog(
                keys,
                [this](HWND hDialog) {
                    HWND hOk = ::GetDlgItem(hDialog, IDOK);
                    if (hOk)
                        m_person.Click(hOk, Middle(hOk));
                },
                [pMap] { return pMap && pMap->GetCurrentView() == 2; });
        // The Gantt window up, its panes laid out.
        CPerson::Until([pMap] {
            return pMap && pMap->GetCurrentView() == 2 && Chart(*pMap) && TaskList(*pMap)
                   && Chart(*pMap)->IsWindowVisible() && TaskList(*pMap)->IsWindowVisible();
        });
    }

    /// A new mind map typed as a person types a small plan: Design and Build under the central
    /// topic, Sketch and `pszLast` under Design. The central topic's path; empty without a map.
    std::string TypeSmallPlan(const char* pszLast)
    {
        NewMap("Mind Map");
        CMindMapDoc* pMap = ActiveMap();
        if (!pMap)
            return {};
        LookAtMap();
        const std::string central = road::Topics(*pMap)[0].path;
        ClickTopic(central);
        AddTopic(VK_INSERT, "Design");
        AddTopic(VK_RETURN, "Build");
        ClickTopic(central + " / Design");
        AddTopic(VK_INSERT, "Sketch");
        AddTopic(VK_RETURN, pszLast);
        return central;
    }

    /// Ctrl+Shift+1 back to the map, answering a question with OK should one come.
    void ViewAsMap()
    {
        CMindMapDoc* pMap = ActiveMap();
        m_person.WithDialog(
            [this] {
                platform::SetTestKeyState(VK_SHIFT, true);
                m_person.KeyWith(VK_CONTROL, '1');
                platform::SetTestKeyState(VK_SHIFT, false);
            },
            [](HWND hDialog) { ::PostMessage(hDialog, WM_COMMAND, IDOK, 0); },
            [pMap] { return pMap && pMap->GetCurrentView() == 0; });
        CPerson::Settle();
    }

    static CGanttOutlineGridCtrl* TaskList(CMindMapDoc& map)
    {
        for (POSITION pos = map.GetFirstViewPosition(); pos;)
            if (auto* pList = dynamic_cast<CGanttOutlineView*>(map.GetNextView(pos)))
                return pList->GetGanttGrid();
        return nullptr;
    }

    static CGantView* Chart(CMindMapDoc& map)
    {
        for (POSITION pos = map.GetFirstViewPosition(); pos;)
            if (auto* pChart = dynamic_cast<CGantView*>(map.GetNextView(pos)))
                return pChart;
        return nullptr;
    }

    /// The Gantt window maximised in the main window as every map's window is, the task list
    /// and the chart side by side over the whole of it.
    static void ExpectMaximisedWithPanesFilling(CMindMapDoc& map)
    {
        CGantView* pChart = Chart(map);
        CWnd* pList = nullptr;
        for (POSITION pos = map.GetFirstViewPosition(); pos;)
            if (auto* pView = dynamic_cast<CGanttOutlineView*>(map.GetNextView(pos)))
                pList = pView;
        ASSERT_TRUE(pChart && pList);
        CFrameWnd* pFrame = pChart->GetParentFrame();
        auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        ASSERT_TRUE(pFrame && pMain && pList);
        EXPECT_TRUE(pFrame->IsZoomed()) << "the Gantt window is not maximised";
        BOOL bMaximised = FALSE;
        EXPECT_EQ(pMain->MDIGetActive(&bMaximised), pFrame);
        EXPECT_TRUE(bMaximised) << "the main window does not count its map window maximised";
        CRect room, inside;
        ::GetClientRect(pMain->m_hWndMDIClient, &room);
        ::MapWindowPoints(pMain->m_hWndMDIClient, nullptr, reinterpret_cast<POINT*>(&room), 2);
        pFrame->GetClientRect(&inside);
        pFrame->ClientToScreen(&inside);
        EXPECT_EQ(inside, room) << "the window does not fill the main window's room for maps";
        // The panes as the splitter laid them out, in the frame's client coordinates.
        CRect list, chart;
        pList->GetWindowRect(&list);
        pChart->GetWindowRect(&chart);
        list.OffsetRect(-inside.left, -inside.top);
        chart.OffsetRect(-inside.left, -inside.top);
        EXPECT_EQ(list.left, 0);
        EXPECT_EQ(list.top, 0);
        EXPECT_EQ(list.bottom, inside.Height());
        EXPECT_LT(list.right, chart.left);
        EXPECT_EQ(chart.top, 0);
        EXPECT_EQ(chart.right, inside.Width()) << "the chart stops short of the window's edge";
        EXPECT_EQ(chart.bottom, inside.Height()) << "the chart stops short of the window's foot";
        // Its own horizontal bar lies along the chart's foot, not in the middle of it.
        CRect chartClient;
        pChart->GetClientRect(&chartClient);
        for (CWnd* pChild = pChart->CWnd::GetWindow(GW_CHILD); pChild;
             pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            if (!dynamic_cast<CScrollBar*>(pChild) || !pChild->IsWindowVisible())
                continue;
            CRect bar;
            pChild->GetWindowRect(&bar);
            pChart->ScreenToClient(&bar);
            EXPECT_EQ(bar.bottom, chartClient.bottom) << "a scroll bar in the middle of the chart";
            EXPECT_EQ(bar.Width(), chartClient.Width());
        }
    }

    /// Pressed at one client point of the window, carried in steps to the other, let go.
    static void Drag(HWND hWnd, POINT from, POINT to)
    {
        RECT window{};
        ::GetWindowRect(hWnd, &window);
        POINT a = from;
        POINT b = to;
        ::ClientToScreen(hWnd, &a);
        ::ClientToScreen(hWnd, &b);
        const int dx = -window.left;
        const int dy = -window.top;
        using platform::TestButton;
        using platform::TestMouse;
        platform::SendTestMouse(hWnd, TestMouse::Move, TestButton::None, a.x + dx, a.y + dy);
        CPerson::Settle();
        platform::SendTestMouse(hWnd, TestMouse::Press, TestButton::Left, a.x + dx, a.y + dy);
        for (int step = 1; step <= 6; ++step)
            platform::SendTestMouse(hWnd, TestMouse::Move, TestButton::Left,
                                    a.x + dx + (b.x - a.x) * step / 6,
                                    a.y + dy + (b.y - a.y) * step / 6);
        platform::SendTestMouse(hWnd, TestMouse::Release, TestButton::Left, b.x + dx, b.y + dy);
        CPerson::Settle();
    }

    /// The first row each pane shows: the task list's and the chart's.
    static std::pair<int, int> FirstRows(CMindMapDoc& map)
    {
        CGanttOutlineGridCtrl* pGrid = TaskList(map);
        CGantView* pChart = Chart(map);
        if (!pGrid || !pChart)
            return {-1, -1};
        const int listPos = pGrid->GetScrollPos32(SB_VERT);
        const int rowHeight = CGanttOutlineGridCtrl::kRowHeight;
        return {(listPos + rowHeight - 1) / rowHeight,
                pChart->GetRowScrollOffset() / CGantView::kRowHeight};
    }

    /// The Entry column down the task list, and the names beside it.
    static void ReadList(CMindMapDoc& map, std::vector<std::string>& entries,
                         std::vector<std::string>& names)
    {
        entries.clear();
        names.clear();
        CGanttOutlineGridCtrl* pGrid = TaskList(map);
        ASSERT_NE(pGrid, nullptr) << "no task list";
        const int entry = pGrid->GetGridColumnOfType(0);
        ASSERT_GE(entry, 0);
        std::map<int, std::string> byRow;
        for (const Topic& topic : road::Topics(map))
            byRow[pGrid->GetRowOfNode(topic.pNode)] = topic.path;
        for (int r = 1; r < pGrid->GetRowCount(); ++r) {
            entries.emplace_back(pGrid->GetItemText(r, entry).GetString());
            names.push_back(byRow.count(r) ? byRow[r] : "?");
        }
    }

    /// The visible child of `hParent` whose window object is a `T`, or null.
    template <class T> static T* VisibleChild(HWND hParent, int nID = -1)
    {
        struct Search
        {
            int nID;
            T* pFound;
        } search{nID, nullptr};
        ::EnumChildWindows(
            hParent,
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                auto* pSearch = reinterpret_cast<Search*>(lParam);
                auto* pFound = dynamic_cast<T*>(CWnd::FromHandlePermanent(hWnd));
                if (!pFound || !::IsWindowVisible(hWnd)
                    || (pSearch->nID >= 0 && ::GetDlgCtrlID(hWnd) != pSearch->nID))
                    return TRUE;
                pSearch->pFound = pFound;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.pFound;
    }

    /// The task of the topic at `path`, or null.
    static CTaskTimeInfo* TaskAt(CMindMapDoc& map, const std::string& path)
    {
        const std::vector<Topic> topics = road::Topics(map);
        const Topic* pTopic = road::Find(topics, path);
        return pTopic ? dynamic_cast<CTaskTimeInfo*>(pTopic->pNode->GetTimeInfo()) : nullptr;
    }

    /// The middle of the task's name cell in the task list.
    static POINT NameCell(CMindMapDoc& map, const std::string& path)
    {
        const std::vector<Topic> topics = road::Topics(map);
        const Topic* pTopic = road::Find(topics, path);
        CGanttOutlineGridCtrl* pGrid = TaskList(map);
        CRect cell;
        if (!pTopic || !pGrid || !pGrid->GetCellRect(pGrid->GetRowOfNode(pTopic->pNode), 1, &cell))
            ADD_FAILURE() << "no row for " << path;
        return Middle(cell);
    }

    /// Pixels of the critical-path red (the stock colour) the chart shows at the points.
    static int RedAt(CGantView& chart, const std::vector<Gdiplus::Point>& points)
    {
        const int offset = chart.GetRowScrollOffset();
        int nRed = 0;
        for (const Gdiplus::Point& point : points) {
            const COLORREF colour =
                platform::GetBackBufferPixel(chart.GetSafeHwnd(), point.X, point.Y - offset);
            if (colour != CLR_INVALID && GetRValue(colour) > 200 && GetGValue(colour) < 90
                && GetBValue(colour) < 90)
                ++nRed;
        }
        return nRed;
    }

    /// The outline of the task's bar, as drawn.
    static std::vector<Gdiplus::Point> BarOutline(CTaskTimeInfo& task)
    {
        const Gdiplus::Rect bar = task.GetGanttRect();
        std::vector<Gdiplus::Point> points;
        for (int x = bar.X; x < bar.X + bar.Width; ++x) {
            points.emplace_back(x, bar.Y + 3);
            points.emplace_back(x, bar.Y + 13);
        }
        return points;
    }

    /// The points along the task's links to its successors.
    static std::vector<Gdiplus::Point> LinksOut(CTaskTimeInfo& task)
    {
        std::vector<Gdiplus::Point> points;
        for (CTaskRelation* pLink : task.GetSuccessors()) {
            const std::vector<Gdiplus::Point>& path = pLink->GetPath();
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                const Gdiplus::Point a = path[i];
                const Gdiplus::Point b = path[i + 1];
                const int n = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
                for (int k = 1; k < n; ++k)
                    points.emplace_back(a.X + (b.X - a.X) * k / n, a.Y + (b.Y - a.Y) * k / n);
            }
        }
        return points;
    }

    /// The state of the Gantt toolbar's button for the command: (found, grey, checked).
    static std::tuple<bool, bool, bool> ToolbarButton(UINT nID)
    {
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        if (!pFrame)
            return {false, false, false};
        CBCGPToolBar& bar = pFrame->m_wndToolBars[CMainFrame::kGantt];
        const int index = bar.CommandToIndex(nID);
        if (index < 0)
            return {false, false, false};
        const UINT style = bar.GetButtonStyle(index);
        return {true, (style & TBBS_DISABLED) != 0, (style & TBBS_CHECKED) != 0};
    }

    void ClickToolbarButton(UINT nID)
    {
        auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        ASSERT_NE(pFrame, nullptr);
        CBCGPToolBar& bar = pFrame->m_wndToolBars[CMainFrame::kGantt];
        const int index = bar.CommandToIndex(nID);
        ASSERT_GE(index, 0) << "the Gantt toolbar has no button " << nID;
        CRect button;
        bar.GetItemRect(index, &button);
        m_person.Click(bar.GetSafeHwnd(), Middle(button));
    }

    /// Ctrl+S into `file`, the map closed, then Ctrl+O of the file.
    void SaveCloseAndReopen(const fs::path& file)
    {
        {
            FileDialogs dialogs(file.string());
            m_person.KeyWith(VK_CONTROL, 'S');
            ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+S showed no Save dialog";
        }
        AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
        CPerson::Settle();
        ASSERT_EQ(OpenMaps(), 0);
        {
            FileDialogs dialogs(file.string());
            m_person.KeyWith(VK_CONTROL, 'O');
        }
        CPerson::Settle();
    }

    /// The state of an item of Tools > Task Management: (found, grey, checked).
    std::tuple<bool, bool, bool> TaskManagementItem(const char* label)
    {
        std::tuple<bool, bool, bool> state{false, false, false};
        CBCGPPopupMenu* pTools = OpenMenu("Tools");
        Choose(pTools, "Task Management");
        CBCGPPopupMenu* pTasks = CBCGPPopupMenu::GetActiveMenu();
        CBCGPPopupMenuBar* pItems = pTasks && pTasks != pTools ? pTasks->GetMenuBar() : nullptr;
        for (int i = 0; pItems && i < pItems->GetCount(); ++i)
            if (Label(pItems->GetButton(i)->m_strText) == label) {
                const UINT style = pItems->GetButtonStyle(i);
                state = {true, (style & TBBS_DISABLED) != 0, (style & TBBS_CHECKED) != 0};
            }
        if (pTools)
            pTools->CloseMenu();
        CPerson::Settle();
        return state;
    }
};

// The Entry column counts down the list as the person reads it, and the same map shows the
// same numbers each time its Gantt window opens; the Gantt toolbar docks with the others, not
// over the list, and goes when the map closes.
TEST_F(GanttRoad, TheTaskListCountsDownItsRowsAndItsToolbarStaysOffIt)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    // Typed in another order than the list shows them: sub-topics added after their siblings.
    ClickTopic(central);
    AddTopic(VK_INSERT, "Design");
    AddTopic(VK_RETURN, "Build");
    AddTopic(VK_RETURN, "Launch");
    ClickTopic(central + " / Design");
    AddTopic(VK_INSERT, "Sketch");
    ClickTopic(central + " / Build");
    AddTopic(VK_INSERT, "Code");
    AddTopic(VK_RETURN, "Test");
    const size_t nTopics = road::Topics(*pMap).size();
    ASSERT_EQ(nTopics, 7u);

    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2) << "Ctrl+Shift+6 showed no Gantt window";
    m_person.Picture("gantt");
    std::vector<std::string> entries, names;
    ReadList(*pMap, entries, names);
    std::vector<std::string> counted;
    for (size_t i = 1; i <= nTopics; ++i)
        counted.push_back(std::to_string(i));
    EXPECT_EQ(entries, counted) << Join(names);

    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    ASSERT_NE(pFrame, nullptr);
    CBCGPToolBar& gantt = pFrame->m_wndToolBars[CMainFrame::kGantt];
    EXPECT_TRUE(gantt.IsWindowVisible());
    EXPECT_TRUE(gantt.IsDocked());
    CRect bar, list, overlap;
    gantt.GetWindowRect(&bar);
    TaskList(*pMap)->GetWindowRect(&list);
    EXPECT_FALSE(overlap.IntersectRect(&bar, &list)) << "the Gantt toolbar covers the task list";

    // Back to the map and to the Gantt window again: the same numbers.
    ViewAsMap();
    ASSERT_EQ(pMap->GetCurrentView(), 0);
    EXPECT_FALSE(gantt.IsWindowVisible());
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    std::vector<std::string> again, namesAgain;
    ReadList(*pMap, again, namesAgain);
    EXPECT_EQ(again, entries);
    EXPECT_EQ(namesAgain, names);

    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    EXPECT_EQ(OpenMaps(), 0);
    EXPECT_FALSE(gantt.IsWindowVisible()) << "the Gantt toolbar stays without a map";
}

// View Map as › Outline and › Gantt fill the new window's rows once, from the switch's undo
// step, and show the rows and cells a fill of its own shows: a long map waited for three fills.
TEST_F(GanttRoad, ViewMapAsFillsTheNewWindowsRowsOnceAsAFreshFillShowsThem)
{
    const std::string central = TypeSmallPlan("Measure");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    ASSERT_FALSE(central.empty());
    ASSERT_EQ(road::Topics(*pMap).size(), 5u);

    const auto grid = [pMap]() -> COutlineGridCtrl* {
        for (POSITION pos = pMap->GetFirstViewPosition(); pos;)
            if (auto* pView = dynamic_cast<COutlineView*>(pMap->GetNextView(pos)))
                return pView->GetGrid();
        return nullptr;
    };
    // Each row's branch and the text of every cell.
    const auto shown = [](COutlineGridCtrl& list) {
        std::vector<std::string> rows;
        const int branch = list.GetBranchColumn();
        for (int r = 1; r < list.GetRowCount(); ++r) {
            CGridCellNdBase* pCell = branch >= 0 ? list.GetNdCell(r, branch) : nullptr;
            std::string row = pCell && pCell->GetBaseNode() ? road::TextOf(pCell->GetBaseNode())
                                                            : std::string("?");
            for (int c = 0; c < list.GetColumnCount(); ++c)
                row += std::string(" | ") + list.GetItemText(r, c).GetString();
            rows.push_back(row);
        }
        return rows;
    };
    struct Case
    {
        const char* name;
        int nView;
    };
    for (const Case& c : {Case{"Outline", 1}, Case{"Gantt", 2}, Case{"Outline of the plan", 1}}) {
        SCOPED_TRACE(c.name);
        if (c.nView == 2) {
            ViewAsGantt();
        } else {
            AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_VIEW_AS_OUTLINE);
            CPerson::Until([pMap, &grid] { return pMap->GetCurrentView() == 1 && grid(); });
        }
        ASSERT_EQ(pMap->GetCurrentView(), c.nView);
        COutlineGridCtrl* pGrid = grid();
        ASSERT_NE(pGrid, nullptr);
        EXPECT_EQ(pGrid->GetFillCount(), 1);
        const std::vector<std::string> afterSwitch = shown(*pGrid);
        EXPECT_EQ(afterSwitch.size(), 5u) << "a row for every topic";
        pGrid->Refill(nullptr);
        EXPECT_EQ(afterSwitch, shown(*pGrid));
        ViewAsMap();
        ASSERT_EQ(pMap->GetCurrentView(), 0);
    }
    pMap->SetModifiedFlag(FALSE);
}

// A plan made from File New shows its task list with every heading whole: no stored widths yet,
// each column is as wide as its heading cell draws the heading, bold and within its margins.
TEST_F(GanttRoad, AFreshPlansTaskListShowsItsHeadingsWhole)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Pack the kitchen");
    AddTopic(VK_RETURN, "Book the van");
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2) << "Ctrl+Shift+6 showed no Gantt window";
    CGanttOutlineGridCtrl* pList = TaskList(*pMap);
    ASSERT_NE(pList, nullptr);
    m_person.Picture("task-list-headings", pList->GetSafeHwnd());
    CClientDC dc(pList);
    for (int col = 0; col < pList->GetColumnCount(); ++col) {
        CGridCellBase* pHeading = pList->GetCell(0, col);
        ASSERT_NE(pHeading, nullptr);
        // A cell is drawn one pixel narrower than its column.
        EXPECT_GE(pList->GetColumnWidth(col) - 1, pHeading->GetCellExtent(&dc).cx)
            << "the heading \"" << pHeading->GetText() << "\" is cut";
    }
    pMap->SetModifiedFlag(FALSE);
}

// The task information (Shift+F2) gives the selected task a resource: the docked time info
// panel beside the map shows it as soon as the dialog is closed.
TEST_F(GanttRoad, ResourcesGivenInTheTaskInformationShowInThePanelAtOnce)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Design");
    ClickTopic(central + " / Design");
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    ASSERT_NE(pFrame, nullptr);
    CWnd* pPanel = pFrame->GetPanelWindow(CMainFrame::kTaskInfo);
    ASSERT_NE(pPanel, nullptr);
    pFrame->ShowPanel(pPanel, TRUE);
    // The task page or the project page, whichever the map's kind of time shows.
    const auto panelResources = [pPanel]() -> std::string {
        for (CWnd* pPage = pPanel->GetWindow(GW_CHILD); pPage; pPage = pPage->GetNextWindow())
            if (CWnd* pField = pPage->GetDlgItem(IDC_TASKPAGE_RESOURCES);
                pField && pPage->IsWindowVisible()) {
                CString text;
                pField->GetWindowText(text);
                return text.GetString();
            }
        return "(no page)";
    };
    CPerson::Until([&] { return panelResources() != "(no page)"; });
    ASSERT_EQ(panelResources(), "");

    const bool bShown = m_person.WithDialog(
        [this] { m_person.KeyWith(VK_SHIFT, VK_F2); },
        [this](HWND hDialog) {
            // The Resources tab is the last one.
            m_person.KeyWith(VK_CONTROL, VK_TAB);
            m_person.KeyWith(VK_CONTROL, VK_TAB);
            // The grid takes the place, and the id, of a frame in the page's template.
            CGridCtrl* pGrid = nullptr;
            CPerson::Until([&] {
                pGrid = VisibleChild<CGridCtrl>(hDialog, IDC_TASKRES_GRID);
                return pGrid != nullptr;
            });
            HWND hGrid = pGrid ? pGrid->GetSafeHwnd() : nullptr;
            CRect cell;
            if (pGrid && pGrid->GetCellRect(1, 0, &cell)) {
                m_person.Click(hGrid, cell.CenterPoint());
                m_person.Type("Ann");
                // The name is in the cell, or in its editor, before OK is pressed.
                const bool bTyped = CPerson::Until([&] {
                    CWnd* pFocus = CWnd::GetFocus();
                    CString text = pGrid->GetItemText(1, 0);
                    if (text.IsEmpty() && pFocus && pFocus->GetSafeHwnd() != hGrid
                        && ::IsChild(hGrid, pFocus->GetSafeHwnd()))
                        pFocus->GetWindowText(text);
                    return text == "Ann";
                });
                EXPECT_TRUE(bTyped) << "the typed name is not in the grid";
                m_person.Picture("task-information-resources", hDialog);
            }
            HWND hOk = ::GetDlgItem(hDialog, IDOK);
            if (hOk)
                m_person.Click(hOk, Middle(hOk));
            if (::IsWindow(hDialog))
                ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
        });
    ASSERT_TRUE(bShown) << "Shift+F2 showed no task information";
    CPerson::Settle();
    auto* pDesign = dynamic_cast<CBaseNode*>(pMap->GetAt(1));
    ASSERT_NE(pDesign, nullptr);
    EXPECT_EQ(std::string(pDesign->GetResourcesAsString().GetString()), "Ann");
    // At once: as soon as the program's loop has handled the dialog's end.
    CPerson::Until([&] { return panelResources() == "Ann"; });
    EXPECT_EQ(panelResources(), "Ann") << "the panel still shows the resources before the dialog";
    m_person.Picture("panel-resources");
    pMap->SetModifiedFlag(FALSE);
}

TEST_F(GanttRoad, AMapSavedInItsGanttWindowReopensThereWithItsToolsAndWidths)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    ClickTopic(road::Topics(*pMap)[0].path);
    AddTopic(VK_INSERT, "Design");
    AddTopic(VK_RETURN, "Build");
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    // Task Name, the column after the entry numbers, as a person drags it wider.
    TaskList(*pMap)->SetColumnWidth(1, 240);

    const fs::path file = road::Home() / "Documents" / "Gantt plan.ndp";
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+S showed no Save dialog";
    }
    ASSERT_TRUE(fs::exists(file));
    // Its window restored before it closes: the plan opens next as on a fresh start, with no
    // maximised window for its own to follow.
    ActiveFrame()->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    CPerson::Settle();
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    ASSERT_EQ(OpenMaps(), 0);
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CPerson::Settle();
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved plan did not open";
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    m_person.Picture("reopened");
    ExpectMaximisedWithPanesFilling(*pMap);
    CGanttOutlineGridCtrl* pList = TaskList(*pMap);
    ASSERT_NE(pList, nullptr);
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->m_wndToolBars[CMainFrame::kGantt].IsWindowVisible());
    EXPECT_EQ(pList->GetColumnWidth(1), 240);
}

// The picture export as a person uses it: File > Export > Picture, the format picked, the file
// named in the path box, Export. Then the same map in its Gantt window: the picture export
// shows the chart, while the Office exports' pictures keep showing the map.
class PictureExportRoad : public GanttRoad
{
protected:
    // A folder of its own: the Gantt roads run beside it and clear theirs when they start.
    PictureExportRoad()
        : GanttRoad("PictureExport")
    {}

    void TearDown() override
    {
        ForgetChanges();
        GanttRoad::TearDown();
    }

    /// The dialog opened from the menu: `format` clicked, `path` typed over the path box,
    /// Preview clicked when asked, Export clicked. The question that follows is answered No.
    void ExportPicture(UINT nFormat, const fs::path& path, const std::string& picture,
                       bool bPreview = false)
    {
        MessageBoxes boxes;
        const bool bShown = m_person.WithDialog(
            [this] {
                Choose(OpenMenu("File"), "Export");
                Choose(CBCGPPopupMenu::GetActiveMenu(), "Picture");
            },
            [&](HWND hDialog) {
                char title[64] = {};
                ::GetWindowTextA(hDialog, title, sizeof title);
                EXPECT_STREQ(title, "Picture Export");
                HWND hFormat = ::GetDlgItem(hDialog, static_cast<int>(nFormat));
                HWND hPath = ::GetDlgItem(hDialog, IDC_IMAGE_EXPORT_PATH);
                HWND hExport = ::GetDlgItem(hDialog, IDOK);
                if (!hFormat || !hPath || !hExport) {
                    ADD_FAILURE() << "the dialog lacks its controls";
                    ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                m_person.Click(hFormat, Middle(hFormat));
                EXPECT_EQ(::IsDlgButtonChecked(hDialog, static_cast<int>(nFormat)), BST_CHECKED);
                // The quality is for JPEG files only.
                EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_IMAGE_EXPORT_QUALITY)));
                m_person.Click(hPath, Middle(hPath));
                ::SendMessage(hPath, EM_SETSEL, 0, -1); // the whole text, as a triple click
                m_person.Type(path.string().c_str());
                m_person.Picture(picture, hDialog);
                if (bPreview) {
                    // The picture opens with the desktop's program.
                    std::vector<platform::ShellExecuteRequest> opened;
                    platform::SetShellExecuteHook(
                        [&opened](const platform::ShellExecuteRequest& request) {
                            opened.push_back(request);
                            return true;
                        });
                    HWND hPreview = ::GetDlgItem(hDialog, IDC_IMAGE_EXPORT_PREVIEW);
                    m_person.Click(hPreview, Middle(hPreview));
                    platform::SetShellExecuteHook({});
                    EXPECT_EQ(opened.size(), 1u) << "Preview opened nothing";
                    if (!opened.empty()) {
                        EXPECT_EQ(opened[0].verb, "open");
                        const fs::path shown = opened[0].file;
                        EXPECT_EQ(shown.filename(), "tmp" + path.extension().string());
                        EXPECT_GT(fs::exists(shown) ? fs::file_size(shown) : 0u, 0u);
                    }
                }
                m_person.Click(hExport, Middle(hExport));
            });
        ASSERT_TRUE(bShown) << "File > Export > Picture showed no dialog";
        CPerson::Settle();
        EXPECT_EQ(boxes.m_texts,
                  std::vector<std::string>{"Do you want to open the export folder?"});
    }

    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static CSize PictureSize(const fs::path& path)
    {
        const CStringW wide(path.string().c_str());
        Gdiplus::Image picture(wide.GetString());
        if (picture.GetLastStatus() != Gdiplus::Ok)
            return CSize(0, 0);
        return CSize(static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight()));
    }
};

TEST_F(PictureExportRoad, APngAndAnEmfOfTheMapAndTheGanttChartOnlyWhereAsked)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Budget");
    AddTopic(VK_RETURN, "Team");
    AddTopic(VK_RETURN, "Launch");
    ClickTopic(central);

    const fs::path folder = road::Home() / "Documents" / "pictures";
    fs::create_directories(folder);
    const fs::path png = folder / "road map.png";
    ExportPicture(IDC_IMAGE_EXPORT_PNG, png, "picture-export-png", true);
    ASSERT_TRUE(fs::exists(png)) << "no PNG written";
    EXPECT_EQ(Bytes(png).compare(0, 4, "\x89PNG"), 0);
    // The map with its margin of 10 pixels, the topics' bounds inside it.
    Gdiplus::Rect bounds;
    pMap->GetDocumentNode()->GetFilteredBoundingRect(bounds, CDialogImageExport().GetRenderFlags());
    const CSize mapSize = PictureSize(png);
    EXPECT_EQ(mapSize, CSize(bounds.Width + 20, bounds.Height + 20));
    fs::copy_file(png, m_person.Pictures() / "picture-export-written.png",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(road::App().GetProfileInt("Settings", "ImageExportType", 0), 3u);
    EXPECT_EQ(road::App().GetProfileString("Settings", "ImageExportDefaultDir", ""),
              (folder.string() + "/").c_str());

    const fs::path emf = folder / "road map.emf";
    ExportPicture(IDC_IMAGE_EXPORT_EMF, emf, "picture-export-emf");
    ASSERT_TRUE(fs::exists(emf)) << "no EMF written";
    const std::string metafile = Bytes(emf);
    ASSERT_GE(metafile.size(), 88u);
    EXPECT_EQ(metafile.compare(0, 4, std::string("\x01\0\0\0", 4)), 0) << "no metafile header";
    EXPECT_EQ(metafile.compare(40, 4, " EMF"), 0);
    EXPECT_EQ(PictureSize(emf), mapSize) << "the metafile does not read back at the map's size";
    fs::copy_file(emf, m_person.Pictures() / "picture-export-written.emf",
                  fs::copy_options::overwrite_existing);

    // In the Gantt window the dialog's export draws the chart; the Office exports' picture
    // and the fixed export stay with the map.
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2) << "Ctrl+Shift+6 showed no Gantt window";
    const fs::path gantt = folder / "gantt.png";
    ExportPicture(IDC_IMAGE_EXPORT_PNG, gantt, "picture-export-gantt");
    const CSize ganttSize = PictureSize(gantt);
    EXPECT_NE(ganttSize, mapSize) << "the Gantt window's picture is not the chart";
    EXPECT_GT(ganttSize.cx, 0);
    fs::copy_file(gantt, m_person.Pictures() / "picture-export-gantt-written.png",
                  fs::copy_options::overwrite_existing);
    CImageExport exporter;
    const fs::path office = folder / "for office.png";
    ASSERT_TRUE(exporter.ExportToFile(pMap->GetDocumentNode(), office.string().c_str()));
    EXPECT_EQ(PictureSize(office), mapSize) << "the Office exports' picture is not the map";
}

// The quick web export as a person uses it: File > Export > HTML > Quick Export, the folder
// typed, Export, and the completion dialog's "Open in Browser"; the site opens in a browser
// without a script error. The map saved, opened again and exported once more.
class WebExportRoad : public MapRoad
{
protected:
    explicit WebExportRoad(const std::string& pictures = "WebExport")
        : MapRoad(pictures)
    {}
    void TearDown() override
    {
        platform::SetShellExecuteHook({});
        ForgetChanges();
        MapRoad::TearDown();
    }

    /// Exports the active map into "NDHtmlExport" below `folder`; what the completion dialog
    /// opened.
    std::vector<platform::ShellExecuteRequest> QuickExport(const fs::path& folder,
                                                           const std::string& picture)
    {
        std::vector<platform::ShellExecuteRequest> opened;
        platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
            opened.push_back(request);
            return true;
        });
        MessageBoxes boxes;
        bool bCompleted = false;
        const bool bShown = m_person.WithDialog(
            [this] {
                Choose(OpenMenu("File"), "Export");
                Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
                Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
            },
            [&](HWND hDialog) {
                char title[64] = {};
                ::GetWindowTextA(hDialog, title, sizeof title);
                EXPECT_STREQ(title, "HTML Quick Export");
                HWND hFolder = ::GetDlgItem(hDialog, IDC_HTML_QUICK_FOLDER);
                HWND hExport = ::GetDlgItem(hDialog, IDOK);
                if (!hFolder || !hExport) {
                    ADD_FAILURE() << "the dialog lacks its controls";
                    ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                m_person.Click(hFolder, Middle(hFolder));
                ::SendMessage(hFolder, EM_SETSEL, 0, -1);
                m_person.Type(folder.string().c_str());
                EXPECT_TRUE(::IsWindowEnabled(hExport)) << "Export stays grey for a folder";
                m_person.Picture(picture, hDialog);
                // The completion dialog comes up inside the click, once the site is written.
                s_pCompletion = [&](HWND hComplete) {
                    bCompleted = true;
                    m_person.Picture(picture + "-complete", hComplete);
                    HWND hOpen = ::GetDlgItem(hComplete, IDC_HTML_COMPLETE_OPEN);
                    HWND hClose = ::GetDlgItem(hComplete, IDCANCEL);
                    m_person.Click(hOpen, Middle(hOpen));
                    m_person.Click(hClose, Middle(hClose));
                };
                const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnCompletionTimer);
                m_person.Click(hExport, Middle(hExport));
                ::KillTimer(nullptr, timer);
                s_pCompletion = nullptr;
            });
        EXPECT_TRUE(bShown) << "File > Export > HTML > Quick Export showed no dialog";
        EXPECT_TRUE(bCompleted) << "no completion dialog";
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{});
        platform::SetShellExecuteHook({});
        return opened;
    }

    static void CALLBACK OnCompletionTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND hActive = ::GetActiveWindow();
        char title[64] = {};
        if (!s_pCompletion || !hActive || !::IsWindowVisible(hActive))
            return;
        ::GetWindowTextA(hActive, title, sizeof title);
        if (std::string(title) != "HTML Export")
            return;
        const std::function<void(HWND)> answer = std::move(s_pCompletion);
        s_pCompletion = nullptr;
        answer(hActive);
    }

    /// The headless browser on the page: the console's script errors, and a screenshot.
    static std::string Browse(const fs::path& page, const fs::path& png)
    {
        const fs::path log = png.parent_path() / "browser.err";
        const std::string command =
            "timeout 120 /usr/bin/chromium --headless --no-sandbox --disable-gpu"
            " --hide-scrollbars --user-data-dir="
            + (png.parent_path() / "browser-profile").string()
            + " --enable-logging=stderr --v=0 --virtual-time-budget=4000"
              " --window-size=1000,760 --screenshot="
            + png.string() + " 'file://" + page.string() + "' >/dev/null 2>" + log.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::string errors;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("CONSOLE") != std::string::npos)
                errors += line + "\n";
        return errors;
    }

    static std::set<std::string> Pages(const fs::path& folder)
    {
        std::set<std::string> pages;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".htm")
                pages.insert(entry.path().filename().string());
        return pages;
    }

    static inline std::function<void(HWND)> s_pCompletion;

    /// Does `trigger`, which opens a dialog over `hOver`; `answer` runs inside the dialog's
    /// own loop once a window other than `hOver` is active and titled `caption`. False when
    /// no such dialog showed.
    static bool OverDialog(HWND hOver, const std::string& caption,
                           const std::function<void()>& trigger,
                           const std::function<void(HWND)>& answer)
    {
        s_hNestedOver = hOver;
        s_nestedCaption = caption;
        s_nestedAnswer = answer;
        bool bAnswered = false;
        s_pNestedAnswered = &bAnswered;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnNestedTimer);
        trigger();
        ::KillTimer(nullptr, timer);
        s_nestedAnswer = nullptr;
        s_pNestedAnswered = nullptr;
        CPerson::Settle();
        return bAnswered;
    }
    static void CALLBACK OnNestedTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND hActive = ::GetActiveWindow();
        if (!s_nestedAnswer || !hActive || hActive == s_hNestedOver || !::IsWindowVisible(hActive))
            return;
        char title[128] = {};
        ::GetWindowTextA(hActive, title, sizeof title);
        if (s_nestedCaption != title)
            return;
        const std::function<void(HWND)> answer = std::move(s_nestedAnswer);
        s_nestedAnswer = nullptr;
        *s_pNestedAnswered = true;
        CPerson::Settle();
        answer(hActive);
    }
    static inline HWND s_hNestedOver = nullptr;
    static inline std::string s_nestedCaption;
    static inline std::function<void(HWND)> s_nestedAnswer;
    static inline bool* s_pNestedAnswered = nullptr;
};

// A person changes the template on the design page through its property dialogs: the top bar
// through its button (the title bigger and gold, the bar green), the content area through a
// double click on the preview (a pale yellow page); the preview shows each change at once, and
// the written site shows them all.
class PropertyDialogRoad : public WebExportRoad
{
protected:
    PropertyDialogRoad()
        : WebExportRoad("PropertyDialogs")
    {}

    /// The page the property dialog shows now: its visible child dialog.
    static HWND ShownTabPage(HWND hDialog)
    {
        for (HWND hChild = ::GetWindow(hDialog, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            const int nID = ::GetDlgCtrlID(hChild);
            if (::IsWindowVisible(hChild) && nID != IDC_PROP_TABS && nID != IDC_PROP_HELP
                && nID != IDOK && nID != IDCANCEL)
                return hChild;
        }
        return nullptr;
    }
    /// Clicks the tab titled `text`; the page it shows.
    HWND ClickTab(HWND hDialog, const char* text)
    {
        HWND hTabs = ::GetDlgItem(hDialog, IDC_PROP_TABS);
        const int nCount = static_cast<int>(::SendMessage(hTabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < nCount; ++i) {
            char label[64] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = label;
            item.cchTextMax = sizeof label;
            ::SendMessage(hTabs, TCM_GETITEMA, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(&item));
            if (std::string(label) != text)
                continue;
            RECT tab{};
            ::SendMessage(hTabs, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(&tab));
            m_person.Click(hTabs, Middle(tab));
            return ShownTabPage(hDialog);
        }
        ADD_FAILURE() << "no tab " << text;
        return nullptr;
    }
    /// The colour a point of the preview control shows.
    static COLORREF PreviewPixel(HWND hPreview, double fPageX, double fPageY)
    {
        RECT control;
        ::GetClientRect(hPreview, &control);
        CPerson::Settle();
        return platform::GetBackBufferPixel(hPreview,
                                            static_cast<int>(fPageX * control.right / 800),
                                            static_cast<int>(fPageY * control.bottom / 600));
    }
};

TEST_F(PropertyDialogRoad, ChangesMadeInThePropertyDialogsShowInThePreviewAndOnTheSite)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Harbour");
    ClickTopic(central);

    const COLORREF green = RGB(20, 124, 60);
    const COLORREF gold = RGB(250, 200, 0);
    const COLORREF paper = RGB(255, 245, 200);
    const fs::path folder = road::Home() / "Documents" / "property web";
    fs::create_directories(folder);
    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    const std::vector<COLORREF> colours{gold, green, paper};
    std::size_t nAnswered = 0;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            if (request.kind != platform::CommonDialog::Color || nAnswered == colours.size())
                return false;
            answer.color = colours[nAnswered++];
            return true;
        });
    MessageBoxes boxes;
    bool bCompleted = false, bTopBar = false, bContent = false;
    const auto press = [this](HWND hWindow, int nID) {
        HWND hButton = ::GetDlgItem(hWindow, nID);
        ASSERT_NE(hButton, nullptr) << nID;
        m_person.Click(hButton, Middle(hButton));
        CPerson::Settle();
    };
    const auto pageShown = [](HWND hWizard, int nDialogControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nDialogControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard...");
        },
        [&](HWND hWizard) {
            HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            ASSERT_NE(hTemplates, nullptr);
            HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
            RECT item{};
            item.left = LVIR_ICON;
            ::SendMessage(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            m_person.Click(hList,
                           POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
            press(hWizard, IDC_WIZ_NEXT);
            HWND hDesign = pageShown(hWizard, IDC_WIZ_PREVIEW);
            ASSERT_NE(hDesign, nullptr) << "no design page";
            HWND hPreview = ::GetDlgItem(hDesign, IDC_WIZ_PREVIEW);
            m_person.Picture("design-page", hWizard);
            // Inside the top bar, left of its title; in the content area, below its text.
            EXPECT_NE(PreviewPixel(hPreview, 4, 20), green);
            EXPECT_NE(PreviewPixel(hPreview, 500, 500), paper);

            bTopBar =
                m_person.WithDialog([&] { press(hDesign, IDC_WIZ_TOP_BAR); },
                                    [&](HWND hDialog) {
                                        char title[64] = {};
                                        ::GetWindowTextA(hDialog, title, sizeof title);
                                        EXPECT_STREQ(title, "Top Bar Properties");
                                        HWND hTitle = ClickTab(hDialog, "Title");
                                        ASSERT_NE(hTitle, nullptr);
                                        HWND hSize = ::GetDlgItem(hTitle, IDC_PROP_SIZE);
                                        m_person.Click(hSize, POINT{6, Middle(hSize).y});
                                        ::SendMessage(hSize, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
                                        m_person.Type("30");
                                        press(hTitle, IDC_PROP_TEXT_COLOR);
                                        m_person.Picture("top-bar-title", hDialog);
                                        HWND hBackground = ClickTab(hDialog, "Background");
                                        ASSERT_NE(hBackground, nullptr);
                                        press(hBackground, IDC_PROP_BKG_COLOR);
                                        m_person.Picture("top-bar-background", hDialog);
                                        press(hDialog, IDOK);
                                    });
            EXPECT_EQ(PreviewPixel(hPreview, 4, 20), green) << "the preview kept the old bar";
            m_person.Picture("preview-after-top-bar", hWizard);

            bContent = m_person.WithDialog(
                [&] {
                    RECT control;
                    ::GetClientRect(hPreview, &control);
                    const int x = control.right * 500 / 800, y = control.bottom * 400 / 600;
                    platform::SendTestClick(hPreview, platform::TestButton::Left, x, y);
                    platform::SendTestClick(hPreview, platform::TestButton::Left, x, y);
                    CPerson::Settle();
                },
                [&](HWND hDialog) {
                    char title[64] = {};
                    ::GetWindowTextA(hDialog, title, sizeof title);
                    EXPECT_STREQ(title, "Content Area Properties");
                    HWND hBackground = ClickTab(hDialog, "Background");
                    ASSERT_NE(hBackground, nullptr);
                    press(hBackground, IDC_PROP_BKG_COLOR);
                    m_person.Picture("content-area-background", hDialog);
                    press(hDialog, IDOK);
                });
            EXPECT_EQ(PreviewPixel(hPreview, 500, 500), paper) << "the preview kept the old page";
            m_person.Picture("preview-after-content-area", hWizard);

            press(hWizard, IDC_WIZ_NEXT);
            press(hWizard, IDC_WIZ_NEXT);
            press(hWizard, IDC_WIZ_NEXT);
            HWND hDestination = pageShown(hWizard, IDC_WEB_WIZ_PATH);
            ASSERT_NE(hDestination, nullptr) << "no destination page";
            HWND hPath = ::GetDlgItem(hDestination, IDC_WEB_WIZ_PATH);
            m_person.Click(hPath, Middle(hPath));
            ::SendMessage(hPath, EM_SETSEL, 0, -1);
            m_person.Type(folder.string().c_str());
            s_pCompletion = [&](HWND hComplete) {
                bCompleted = true;
                HWND hClose = ::GetDlgItem(hComplete, IDCANCEL);
                m_person.Click(hClose, Middle(hClose));
            };
            const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnCompletionTimer);
            HWND hFinish = ::GetDlgItem(hWizard, IDC_WIZ_NEXT);
            m_person.Click(hFinish, Middle(hFinish));
            ::KillTimer(nullptr, timer);
            s_pCompletion = nullptr;
        });
    platform::SetCommonDialogHook({});
    EXPECT_TRUE(bShown);
    EXPECT_TRUE(bTopBar) << "Top Bar opened no dialog";
    EXPECT_TRUE(bContent) << "a double click on the preview opened no dialog";
    EXPECT_EQ(nAnswered, colours.size()) << "a colour swatch was not clicked";
    EXPECT_TRUE(bCompleted) << "no completion dialog";
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{});

    const fs::path site = folder / "NDHtmlExport";
    ASSERT_TRUE(fs::exists(site / "index.htm")) << "no start page";
    std::ifstream in(site / "index.htm");
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lower(html);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_NE(lower.find("#147c3c"), std::string::npos) << "the bar's green is not on the page";
    EXPECT_NE(lower.find("#fac800"), std::string::npos) << "the title's gold is not on the page";
    EXPECT_NE(lower.find("font-size: 30px"), std::string::npos) << "the title kept its size";
    EXPECT_NE(lower.find("#fff5c8"), std::string::npos) << "the page's colour is not on it";
    if (fs::exists("/usr/bin/chromium")) {
        const fs::path png = m_person.Pictures() / "property-site.png";
        EXPECT_EQ(Browse(site / "index.htm", png), "");
        EXPECT_TRUE(fs::exists(png));
    }
}

TEST_F(WebExportRoad, AQuickExportIsASiteTheBrowserShowsAndTheSavedMapExportsAgain)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Budget");
    AddTopic(VK_RETURN, "Team");
    AddTopic(VK_RETURN, "Launch");
    ClickTopic(central);

    const fs::path folder = road::Home() / "Documents" / "web";
    fs::create_directories(folder);
    const std::vector<platform::ShellExecuteRequest> opened = QuickExport(folder, "quick-export");
    const fs::path site = folder / "NDHtmlExport";
    ASSERT_TRUE(fs::exists(site / "index.htm")) << "no start page";
    // The start page, a page per topic below it, and the site map.
    const std::set<std::string> pages = Pages(site);
    for (const char* page : {"Budget.htm", "Team.htm", "Launch.htm", "sitemap.htm"})
        EXPECT_TRUE(pages.count(page)) << page;
    ASSERT_EQ(opened.size(), 1u) << "Open in Browser opened nothing";
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, (site / "index.htm").string());
    if (fs::exists("/usr/bin/chromium")) {
        const fs::path png = m_person.Pictures() / "quick-export-site.png";
        EXPECT_EQ(Browse(site / "index.htm", png), "");
        EXPECT_TRUE(fs::exists(png));
    }

    // Saved, closed, opened again: the export runs again from the reopened map.
    const fs::path file = road::Home() / "Documents" / "web map.ndp";
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+S showed no Save dialog";
    }
    ASSERT_TRUE(fs::exists(file));
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CPerson::Settle();
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved map did not open";
    LookAtMap();
    const fs::path again = road::Home() / "Documents" / "web again";
    fs::create_directories(again);
    QuickExport(again, "quick-export-reopened");
    EXPECT_EQ(Pages(again / "NDHtmlExport"), pages);
}

// A person exports a new map as a web site through File > Export > HTML > Export Wizard: the
// template picked from its thumbnail, the preview, the objects, placement and destination
// pages, Finish, the completion dialog; the browser shows the start page without a script
// error, and the next wizard offers the template as the last one used.
TEST_F(WebExportRoad, TheExportWizardWritesTheSiteOfThePickedTemplate)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Budget");
    AddTopic(VK_RETURN, "Team");
    ClickTopic(central);

    const fs::path folder = road::Home() / "Documents" / "wizard web";
    fs::create_directories(folder);
    std::vector<platform::ShellExecuteRequest> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request);
        return true;
    });
    MessageBoxes boxes;
    bool bCompleted = false;
    std::vector<std::string> captions;
    const auto press = [this](HWND hWizard, int nID) {
        HWND hButton = ::GetDlgItem(hWizard, nID);
        ASSERT_NE(hButton, nullptr);
        m_person.Click(hButton, Middle(hButton));
        CPerson::Settle();
    };
    const auto pageShown = [](HWND hWizard, int nDialogControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nDialogControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard...");
        },
        [&](HWND hWizard) {
            char title[64] = {};
            ::GetWindowTextA(hWizard, title, sizeof title);
            EXPECT_STREQ(title, "Export Wizard");
            // One map: the wizard starts on the templates, the first category's thumbnails.
            HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            ASSERT_NE(hTemplates, nullptr) << "the wizard did not start on its template page";
            HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
            ASSERT_GT(ListView_GetItemCount(hList), 0) << "no thumbnails";
            RECT item{};
            item.left = LVIR_ICON;
            ::SendMessage(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            m_person.Click(hList,
                           POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
            CPerson::Settle();
            EXPECT_EQ(ListView_GetNextItem(hList, -1, LVNI_SELECTED), 0);
            m_person.Picture("wizard-templates", hWizard);
            press(hWizard, IDC_WIZ_NEXT);
            ASSERT_NE(pageShown(hWizard, IDC_WIZ_PREVIEW), nullptr) << "no preview page";
            m_person.Picture("wizard-preview", hWizard);
            press(hWizard, IDC_WIZ_NEXT);
            ASSERT_NE(pageShown(hWizard, IDC_WEB_WIZ_TEXT_NOTES), nullptr) << "no objects page";
            m_person.Picture("wizard-objects", hWizard);
            press(hWizard, IDC_WIZ_NEXT);
            ASSERT_NE(pageShown(hWizard, IDC_WEB_WIZ_LEFT), nullptr) << "no placement page";
            m_person.Picture("wizard-placement", hWizard);
            press(hWizard, IDC_WIZ_NEXT);
            HWND hDestination = pageShown(hWizard, IDC_WEB_WIZ_PATH);
            ASSERT_NE(hDestination, nullptr) << "no destination page";
            char next[32] = {};
            ::GetDlgItemTextA(hWizard, IDC_WIZ_NEXT, next, sizeof next);
            EXPECT_STREQ(next, "Finish");
            HWND hPath = ::GetDlgItem(hDestination, IDC_WEB_WIZ_PATH);
            m_person.Click(hPath, Middle(hPath));
            ::SendMessage(hPath, EM_SETSEL, 0, -1);
            m_person.Type(folder.string().c_str());
            m_person.Picture("wizard-destination", hWizard);
            s_pCompletion = [&](HWND hComplete) {
                bCompleted = true;
                m_person.Picture("wizard-complete", hComplete);
                HWND hOpen = ::GetDlgItem(hComplete, IDC_HTML_COMPLETE_OPEN);
                HWND hClose = ::GetDlgItem(hComplete, IDCANCEL);
                m_person.Click(hOpen, Middle(hOpen));
                m_person.Click(hClose, Middle(hClose));
            };
            const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnCompletionTimer);
            HWND hFinish = ::GetDlgItem(hWizard, IDC_WIZ_NEXT);
            m_person.Click(hFinish, Middle(hFinish));
            ::KillTimer(nullptr, timer);
            s_pCompletion = nullptr;
        });
    EXPECT_TRUE(bShown) << "File > Export > HTML > Export Wizard... showed no dialog";
    EXPECT_TRUE(bCompleted) << "no completion dialog";
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{});
    platform::SetShellExecuteHook({});

    const fs::path site = folder / "NDHtmlExport";
    ASSERT_TRUE(fs::exists(site / "index.htm")) << "no start page";
    const std::set<std::string> pages = Pages(site);
    for (const char* page : {"Budget.htm", "Team.htm", "sitemap.htm"})
        EXPECT_TRUE(pages.count(page)) << page;
    ASSERT_EQ(opened.size(), 1u) << "Open in Browser opened nothing";
    EXPECT_EQ(opened[0].file, (site / "index.htm").string());
    if (fs::exists("/usr/bin/chromium")) {
        const fs::path png = m_person.Pictures() / "wizard-site.png";
        EXPECT_EQ(Browse(site / "index.htm", png), "");
        EXPECT_TRUE(fs::exists(png));
    }

    // The next run offers what was designed as the last used template, and Cancel asks first.
    boxes.m_texts.clear();
    platform::SetMessageBoxHook([&boxes](HWND, const char* text, const char*, UINT) {
        boxes.m_texts.emplace_back(text ? text : "");
        return IDYES;
    });
    const bool bAgain = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard...");
        },
        [&](HWND hWizard) {
            HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            ASSERT_NE(hTemplates, nullptr);
            HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
            char name[64] = {};
            LVITEMA text{};
            text.pszText = name;
            text.cchTextMax = sizeof name;
            ::SendMessage(hList, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&text));
            EXPECT_STREQ(name, "Last Used Template");
            m_person.Picture("wizard-last-used", hWizard);
            press(hWizard, IDC_WIZ_CANCEL);
        });
    EXPECT_TRUE(bAgain);
    EXPECT_EQ(boxes.m_texts,
              std::vector<std::string>{
                  "The export is not complete. Do you really want to quit the Export Wizard?"});
}

// The wizard's whole export of the engine run's golden map, for each golden template: the
// template put in a catalogue of its own and picked by its thumbnail, every page left as it
// comes, the destination typed, Finish, the completion dialog closed. The site written is the
// engine's golden copy, page for page, compared as the quick export's is; the browser shows its
// start page without a script error.
TEST_F(WebExportRoad, TheExportWizardWritesTheEngineRunsGoldenSites)
{
    // The catalogue: one category holding a template of each kind with its thumbnail.
    const fs::path root = road::Home() / "golden templates";
    const fs::path category = root / "Golden";
    fs::create_directories(category);
    std::ofstream(root / "translations.ini") << "[Golden]\r\n";
    for (const std::string& kind : GoldenSite::Kinds()) {
        GoldenSite::WriteTemplate(category / (kind + ".tdf"), kind == "tree-list");
        ASSERT_TRUE(GoldenSite::WriteThumbnail(category / (kind + "_tn.jpg"), kind == "tree-list"));
    }
    CMindMapApp& app = road::App();
    const CString installed = app.GetProfileString("Options", "TGRootPath");
    app.WriteProfileString("Options", "TGRootPath", (root.string() + "/").c_str());
    struct InstalledTemplatesBack
    {
        CString m_root;
        ~InstalledTemplatesBack()
        {
            road::App().WriteProfileString("Options", "TGRootPath", m_root);
        }
    } back{installed};

    // The golden map, as saved once from the map the copies were written from.
    const fs::path file = road::Home() / "Documents" / "golden map.ndp";
    fs::copy_file(GoldenSite::MapFile(), file, fs::copy_options::overwrite_existing);
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CPerson::Settle();
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the golden map did not open";
    LookAtMap();
    ClickTopic(road::Topics(*pMap)[0].path);

    const auto press = [this](HWND hWizard, int nID) {
        HWND hButton = ::GetDlgItem(hWizard, nID);
        ASSERT_NE(hButton, nullptr);
        m_person.Click(hButton, Middle(hButton));
        CPerson::Settle();
    };
    const auto pageShown = [](HWND hWizard, int nDialogControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nDialogControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    for (const std::string& kind : GoldenSite::Kinds()) {
        SCOPED_TRACE(kind);
        const fs::path folder = road::Home() / "Documents" / ("golden " + kind);
        fs::create_directories(folder);
        MessageBoxes boxes;
        bool bCompleted = false;
        const bool bShown = m_person.WithDialog(
            [this] {
                Choose(OpenMenu("File"), "Export");
                Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
                Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard...");
            },
            [&](HWND hWizard) {
                HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
                ASSERT_NE(hTemplates, nullptr) << "the wizard did not start on its template page";
                // The category, then the template's thumbnail.
                HWND hTree = ::GetDlgItem(hTemplates, IDC_WIZ_CATEGORY_TREE);
                HTREEITEM hGolden = nullptr;
                for (HTREEITEM hItem = TreeView_GetRoot(hTree); hItem && !hGolden;
                     hItem = TreeView_GetNextItem(hTree, hItem, TVGN_NEXTVISIBLE)) {
                    char text[64] = {};
                    TVITEMA item{};
                    item.mask = TVIF_TEXT;
                    item.hItem = hItem;
                    item.pszText = text;
                    item.cchTextMax = sizeof text;
                    TreeView_GetItem(hTree, &item);
                    if (std::string(text) == "Golden")
                        hGolden = hItem;
                }
                ASSERT_NE(hGolden, nullptr) << "the catalogue's category is not listed";
                RECT label{};
                TreeView_GetItemRect(hTree, hGolden, &label, TRUE);
                m_person.Click(hTree, Middle(label));
                CPerson::Settle();
                HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
                LVFINDINFOA find{};
                find.flags = LVFI_STRING;
                find.psz = kind.c_str();
                const int nItem =
                    static_cast<int>(::SendMessage(hList, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(&find)));
                ASSERT_GE(nItem, 0) << "no thumbnail for " << kind;
                RECT icon{};
                icon.left = LVIR_ICON;
                ::SendMessage(hList, LVM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&icon));
                m_person.Click(hList, Middle(icon));
                CPerson::Settle();
                EXPECT_EQ(ListView_GetNextItem(hList, -1, LVNI_SELECTED), nItem);
                m_person.Picture("golden-" + kind + "-template", hWizard);
                // The preview, objects and placement pages as they come.
                for (const int nControl :
                     {IDC_WIZ_PREVIEW, IDC_WEB_WIZ_TEXT_NOTES, IDC_WEB_WIZ_LEFT}) {
                    press(hWizard, IDC_WIZ_NEXT);
                    ASSERT_NE(pageShown(hWizard, nControl), nullptr) << "page " << nControl;
                }
                press(hWizard, IDC_WIZ_NEXT);
                HWND hDestination = pageShown(hWizard, IDC_WEB_WIZ_PATH);
                ASSERT_NE(hDestination, nullptr) << "no destination page";
                HWND hPath = ::GetDlgItem(hDestination, IDC_WEB_WIZ_PATH);
                m_person.Click(hPath, Middle(hPath));
                ::SendMessage(hPath, EM_SETSEL, 0, -1);
                m_person.Type(folder.string().c_str());
                m_person.Picture("golden-" + kind + "-destination", hWizard);
                s_pCompletion = [&](HWND hComplete) {
                    bCompleted = true;
                    HWND hClose = ::GetDlgItem(hComplete, IDCANCEL);
                    m_person.Click(hClose, Middle(hClose));
                };
                const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnCompletionTimer);
                press(hWizard, IDC_WIZ_NEXT);
                ::KillTimer(nullptr, timer);
                s_pCompletion = nullptr;
            });
        ASSERT_TRUE(bShown) << "File > Export > HTML > Export Wizard... showed no dialog";
        EXPECT_TRUE(bCompleted) << "no completion dialog";
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{});

        const CHtmlExport* pExport = CHtmlQuickExportDlg::GetHtmlExport(pMap, "CHtmlExport");
        ASSERT_NE(pExport, nullptr);
        ASSERT_NE(pExport->GetRootNode(), nullptr);
        const fs::path site = folder / "NDHtmlExport";
        GoldenSite::ExpectCopies(site, kind, GoldenSite::PageIds(*pExport, pExport->GetRootNode()));
        if (fs::exists("/usr/bin/chromium")) {
            const fs::path png = m_person.Pictures() / ("golden-" + kind + "-site.png");
            EXPECT_EQ(Browse(site / "index.htm", png), "");
            EXPECT_TRUE(fs::exists(png));
        }
    }
}

// A template author's road: F9 held on a double click shows "Customize All" on the preview page;
// the template designer opens the bar's designer, whose colour swatch turns the bar red; the
// preview and the written site show the red bar.
TEST_F(WebExportRoad, ABarDesignedInTheTemplateDesignerIsRedOnTheWrittenSite)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Harbour");
    ClickTopic(central);

    const fs::path folder = road::Home() / "Documents" / "designed web";
    fs::create_directories(folder);
    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            if (request.kind != platform::CommonDialog::Color)
                return false;
            answer.color = RGB(200, 30, 40);
            return true;
        });
    MessageBoxes boxes;
    bool bCompleted = false, bDesigner = false, bBarDesigner = false;
    const auto press = [this](HWND hWindow, int nID) {
        HWND hButton = ::GetDlgItem(hWindow, nID);
        ASSERT_NE(hButton, nullptr) << nID;
        m_person.Click(hButton, Middle(hButton));
        CPerson::Settle();
    };
    const auto pageShown = [](HWND hWizard, int nDialogControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nDialogControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard...");
        },
        [&](HWND hWizard) {
            HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            ASSERT_NE(hTemplates, nullptr);
            HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
            RECT item{};
            item.left = LVIR_ICON;
            ::SendMessage(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            m_person.Click(hList,
                           POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
            CPerson::Settle();
            press(hWizard, IDC_WIZ_NEXT);
            HWND hPreview = pageShown(hWizard, IDC_WIZ_PREVIEW);
            ASSERT_NE(hPreview, nullptr);
            HWND hCustomize = ::GetDlgItem(hPreview, IDC_WIZ_CUSTOMIZE_ALL);
            EXPECT_FALSE(::IsWindowVisible(hCustomize));
            // A double click below the buttons, with F9 held.
            RECT buttons;
            ::GetWindowRect(::GetDlgItem(hPreview, IDC_WIZ_SAVE_TEMPLATE), &buttons);
            ::MapWindowPoints(nullptr, hPreview, reinterpret_cast<POINT*>(&buttons), 2);
            const POINT spot{buttons.left - 4, buttons.bottom + 6};
            platform::SetTestKeyState(VK_F9, true);
            platform::SendTestClick(hPreview, platform::TestButton::Left, spot.x, spot.y);
            platform::SendTestClick(hPreview, platform::TestButton::Left, spot.x, spot.y);
            CPerson::Settle();
            platform::SetTestKeyState(VK_F9, false);
            ASSERT_TRUE(::IsWindowVisible(hCustomize)) << "F9 and a double click showed nothing";
            bDesigner = m_person.WithDialog(
                [&] { press(hPreview, IDC_WIZ_CUSTOMIZE_ALL); },
                [&](HWND hDesigner) {
                    char title[64] = {};
                    ::GetWindowTextA(hDesigner, title, sizeof title);
                    EXPECT_STREQ(title, "Template Designer (for internal use)");
                    m_person.Picture("designer-template", hDesigner);
                    const int nBar = ::IsWindowEnabled(::GetDlgItem(hDesigner, IDC_TD_TOP_BAR))
                                         ? IDC_TD_TOP_BAR
                                         : IDC_TD_SIDE_BAR;
                    bBarDesigner = m_person.WithDialog([&] { press(hDesigner, nBar); },
                                                       [&](HWND hBar) {
                                                           press(hBar, IDC_TBD_BKG_COLOR);
                                                           m_person.Picture("designer-bar", hBar);
                                                           press(hBar, IDOK);
                                                       });
                    press(hDesigner, IDOK);
                });
            m_person.Picture("designer-preview", hWizard);
            press(hWizard, IDC_WIZ_NEXT);
            press(hWizard, IDC_WIZ_NEXT);
            press(hWizard, IDC_WIZ_NEXT);
            HWND hDestination = pageShown(hWizard, IDC_WEB_WIZ_PATH);
            ASSERT_NE(hDestination, nullptr) << "no destination page";
            HWND hPath = ::GetDlgItem(hDestination, IDC_WEB_WIZ_PATH);
            m_person.Click(hPath, Middle(hPath));
            ::SendMessage(hPath, EM_SETSEL, 0, -1);
            m_person.Type(folder.string().c_str());
            s_pCompletion = [&](HWND hComplete) {
                bCompleted = true;
                HWND hClose = ::GetDlgItem(hComplete, IDCANCEL);
                m_person.Click(hClose, Middle(hClose));
            };
            const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnCompletionTimer);
            HWND hFinish = ::GetDlgItem(hWizard, IDC_WIZ_NEXT);
            m_person.Click(hFinish, Middle(hFinish));
            ::KillTimer(nullptr, timer);
            s_pCompletion = nullptr;
        });
    platform::SetCommonDialogHook({});
    EXPECT_TRUE(bShown);
    EXPECT_TRUE(bDesigner) << "Customize All opened no designer";
    EXPECT_TRUE(bBarDesigner) << "the bar button opened no designer";
    EXPECT_TRUE(bCompleted) << "no completion dialog";
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{});

    const fs::path site = folder / "NDHtmlExport";
    ASSERT_TRUE(fs::exists(site / "index.htm")) << "no start page";
    std::ifstream in(site / "index.htm");
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lower(html);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_NE(lower.find("#c81e28"), std::string::npos) << "the bar's colour is not on the page";
    if (fs::exists("/usr/bin/chromium")) {
        const fs::path png = m_person.Pictures() / "designer-site.png";
        EXPECT_EQ(Browse(site / "index.htm", png), "");
        EXPECT_TRUE(fs::exists(png));
    }
}

// A person designs a template in the export wizard: the hover preview of a thumbnail, the
// general properties changed, the template saved under a new name, the additional folders and
// the manual placement looked at, the site written; the next run lists the saved template
// under User Templates.
TEST_F(WebExportRoad, ADesignedTemplateIsSavedPlacedAndOfferedAgain)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Harbour");
    AddTopic(VK_RETURN, "Fleet");
    // A picture on the first topic, for the placement dialog to show.
    const std::string picture =
        (road::App().GetProfileString("Options", "ResourceImagePath", "") + "deadline.png")
            .GetString();
    ClickTopic(central + " / Harbour");
    {
        FileDialogs dialogs(picture);
        Choose(OpenMenu("Insert"), "Picture File");
        CPerson::Settle();
    }
    ClickTopic(central);

    // A folder of its own: the designer's road writes its site into "designed web", and a
    // second export there asks whether to overwrite it.
    const fs::path folder = road::Home() / "Documents" / "user template web";
    fs::create_directories(folder);
    std::vector<platform::ShellExecuteRequest> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request);
        return true;
    });
    MessageBoxes boxes;
    bool bCompleted = false;
    std::string userFolder;
    const auto click = [this](HWND hDialog, int nID) {
        HWND hControl = ::GetDlgItem(hDialog, nID);
        ASSERT_NE(hControl, nullptr) << nID;
        m_person.Click(hControl, Middle(hControl));
    };
    const auto tick = [this](HWND hDialog, int nID) {
        HWND hBox = ::GetDlgItem(hDialog, nID);
        ASSERT_NE(hBox, nullptr) << nID;
        RECT rect;
        ::GetClientRect(hBox, &rect);
        m_person.Click(hBox, POINT{6, rect.bottom / 2});
    };
    const auto type = [this](HWND hDialog, int nID, const char* pszText) {
        HWND hEdit = ::GetDlgItem(hDialog, nID);
        ASSERT_NE(hEdit, nullptr) << nID;
        m_person.Click(hEdit, Middle(hEdit));
        ::SendMessage(hEdit, EM_SETSEL, 0, -1);
        m_person.Type(pszText);
    };
    const auto pageShown = [](HWND hWizard, int nDialogControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nDialogControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    const auto openWizard = [this] {
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "HTML");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Export Wizard...");
    };
    const bool bShown = m_person.WithDialog(openWizard, [&](HWND hWizard) {
        auto* pWizard = dynamic_cast<CTemplateGeneratorDlg*>(CWnd::FromHandlePermanent(hWizard));
        ASSERT_NE(pWizard, nullptr);
        userFolder = pWizard->GetUserTemplateFolder().GetString();
        HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
        ASSERT_NE(hTemplates, nullptr);
        HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
        auto* pList = dynamic_cast<CThumbnailListCtrl*>(CWnd::FromHandlePermanent(hList));
        ASSERT_NE(pList, nullptr);
        ASSERT_GT(ListView_GetItemCount(hList), 1);
        // The pointer rests on the second thumbnail: its picture comes up enlarged.
        RECT item{};
        item.left = LVIR_ICON;
        ::SendMessage(hList, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        m_person.Move(hList, Middle(item));
        ASSERT_TRUE(CPerson::Until([pList] { return pList->GetPreviewWindow() != nullptr; }))
            << "no enlarged picture under the resting pointer";
        m_person.Picture("hover-preview", pList->GetPreviewWindow()->GetSafeHwnd());
        // The first one is picked.
        item.left = LVIR_ICON;
        ::SendMessage(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        m_person.Click(hList, Middle(item));
        EXPECT_EQ(pList->GetPreviewWindow(), nullptr) << "the click left the enlarged picture";
        click(hWizard, IDC_WIZ_NEXT);
        HWND hPreview = pageShown(hWizard, IDC_WIZ_PREVIEW);
        ASSERT_NE(hPreview, nullptr) << "no preview page";
        m_person.Picture("preview-before", hWizard);

        // General: no Site Map button, a description for the search engines.
        const bool bGeneral = OverDialog(
            hWizard, "General Properties", [&] { click(hPreview, IDC_WIZ_GENERAL); },
            [&](HWND hDialog) {
                m_person.Picture("general-properties", hDialog);
                tick(hDialog, IDC_GENPROP_SITE_MAP);
                type(hDialog, IDC_GENPROP_DESCRIPTION, "The harbour and its fleet");
                m_person.Picture("general-properties-changed", hDialog);
                click(hDialog, IDOK);
            });
        EXPECT_TRUE(bGeneral) << "General showed no dialog";
        CPageDefinitionGenerator* pTemplate = pWizard->GetPage4().GetTemplate();
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->GetPage()->GetShowSiteMapButton(), 0);
        EXPECT_EQ(std::string(pTemplate->GetPage()->GetSiteDescriptionMetaData()),
                  "The harbour and its fleet");
        m_person.Picture("preview-after-general", hWizard);

        // The full-size preview, then Save Template under a name of the person's own.
        const bool bLarge = OverDialog(
            hWizard, "Full Size Preview", [&] { click(hPreview, IDC_WIZ_FULL_PREVIEW); },
            [&](HWND hDialog) {
                m_person.Picture("full-size-preview", hDialog);
                ::PostMessage(hDialog, WM_CLOSE, 0, 0);
            });
        EXPECT_TRUE(bLarge) << "Preview showed no window";
        const bool bSave = OverDialog(
            hWizard, "Save User Template", [&] { click(hPreview, IDC_WIZ_SAVE_TEMPLATE); },
            [&](HWND hDialog) {
                type(hDialog, IDC_SAVE_TEMPLATE_NAME, "Fleet");
                m_person.Picture("save-template", hDialog);
                click(hDialog, IDOK);
            });
        EXPECT_TRUE(bSave) << "Save Template showed no dialog";
        click(hWizard, IDC_WIZ_NEXT);

        // The objects page's folders, and the placement page's manual placement.
        HWND hObjects = pageShown(hWizard, IDC_WEB_WIZ_SELECT_FOLDERS);
        ASSERT_NE(hObjects, nullptr) << "no objects page";
        const bool bFolders = OverDialog(
            hWizard, "Additional Folders", [&] { click(hObjects, IDC_WEB_WIZ_SELECT_FOLDERS); },
            [&](HWND hDialog) {
                m_person.Picture("additional-folders", hDialog);
                click(hDialog, IDCANCEL);
            });
        EXPECT_TRUE(bFolders) << "Select Folders showed no dialog";
        click(hWizard, IDC_WIZ_NEXT);
        HWND hPlacement = pageShown(hWizard, IDC_WEB_WIZ_PLACE_OBJECTS);
        ASSERT_NE(hPlacement, nullptr) << "no placement page";
        int nTreeItems = 0;
        const bool bPlaced = OverDialog(
            hWizard, "Export Wizard", [&] { click(hPlacement, IDC_WEB_WIZ_PLACE_OBJECTS); },
            [&](HWND hDialog) {
                nTreeItems = static_cast<int>(
                    ::SendMessage(::GetDlgItem(hDialog, IDC_PLACEMENT_TREE), TVM_GETCOUNT, 0, 0));
                m_person.Picture("place-objects", hDialog);
                click(hDialog, IDOK);
            });
        EXPECT_TRUE(bPlaced) << "Place Objects showed no dialog";
        EXPECT_EQ(nTreeItems, 3) << "the placement lists the map's pages";
        click(hWizard, IDC_WIZ_NEXT);

        HWND hDestination = pageShown(hWizard, IDC_WEB_WIZ_PATH);
        ASSERT_NE(hDestination, nullptr) << "no destination page";
        type(hDestination, IDC_WEB_WIZ_PATH, folder.string().c_str());
        s_pCompletion = [&](HWND hComplete) {
            bCompleted = true;
            HWND hClose = ::GetDlgItem(hComplete, IDCANCEL);
            m_person.Click(hClose, Middle(hClose));
        };
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 40, OnCompletionTimer);
        click(hWizard, IDC_WIZ_NEXT);
        ::KillTimer(nullptr, timer);
        s_pCompletion = nullptr;
        // A Finish the wizard refused leaves it open without completing: it closes as Cancel,
        // so that the road reports what it asked instead of waiting for a person.
        if (!bCompleted) {
            ADD_FAILURE() << "Finish left the wizard open; it asked:" << Join(boxes.m_texts);
            ::EndDialog(hWizard, IDCANCEL);
        }
    });
    EXPECT_TRUE(bShown) << "File > Export > HTML > Export Wizard... showed no dialog";
    EXPECT_TRUE(bCompleted) << "no completion dialog";
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{});
    platform::SetShellExecuteHook({});

    // The saved template with its thumbnail and the button pictures it uses.
    ASSERT_FALSE(userFolder.empty());
    EXPECT_TRUE(fs::exists(userFolder + "Fleet.tdf"));
    EXPECT_TRUE(fs::exists(userFolder + "Fleet_tn.jpg"));
    const fs::path site = folder / "NDHtmlExport";
    ASSERT_TRUE(fs::exists(site / "index.htm")) << "no start page";
    std::ifstream start(site / "index.htm");
    const std::string html((std::istreambuf_iterator<char>(start)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("The harbour and its fleet"), std::string::npos)
        << "the description is not on the start page";
    if (fs::exists("/usr/bin/chromium")) {
        const fs::path png = m_person.Pictures() / "designed-site.png";
        EXPECT_EQ(Browse(site / "index.htm", png), "");
        EXPECT_TRUE(fs::exists(png));
    }

    // The next run lists the template under User Templates.
    platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDYES; });
    std::vector<std::string> userTemplates;
    const bool bAgain = m_person.WithDialog(openWizard, [&](HWND hWizard) {
        HWND hTemplates = pageShown(hWizard, IDC_WIZ_THUMBNAIL_LIST);
        ASSERT_NE(hTemplates, nullptr);
        HWND hTree = ::GetDlgItem(hTemplates, IDC_WIZ_CATEGORY_TREE);
        for (HTREEITEM hItem = TreeView_GetRoot(hTree); hItem;
             hItem = TreeView_GetNextSibling(hTree, hItem)) {
            char text[64] = {};
            TVITEMA tv{};
            tv.mask = TVIF_TEXT;
            tv.hItem = hItem;
            tv.pszText = text;
            tv.cchTextMax = sizeof text;
            ::SendMessage(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
            if (std::string(text) != "User Templates")
                continue;
            RECT row{};
            TreeView_GetItemRect(hTree, hItem, &row, TRUE);
            m_person.Click(hTree, Middle(row));
        }
        HWND hList = ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST);
        for (int n = 0; n < ListView_GetItemCount(hList); ++n) {
            char name[64] = {};
            LVITEMA text{};
            text.pszText = name;
            text.cchTextMax = sizeof name;
            ::SendMessage(hList, LVM_GETITEMTEXTA, n, reinterpret_cast<LPARAM>(&text));
            userTemplates.emplace_back(name);
        }
        m_person.Picture("user-templates", hWizard);
        click(hWizard, IDC_WIZ_CANCEL);
    });
    EXPECT_TRUE(bAgain);
    EXPECT_EQ(userTemplates, std::vector<std::string>{"Fleet"});
}

class ResourcesRoad : public MapRoad
{
protected:
    ResourcesRoad()
        : MapRoad("Resources")
    {}

    /// Clicks the row of a list box, as a person picks a name.
    void ClickRow(HWND hDialog, int list, int row)
    {
        HWND hList = ::GetDlgItem(hDialog, list);
        ASSERT_NE(hList, nullptr);
        RECT item{};
        ASSERT_NE(::SendMessage(hList, LB_GETITEMRECT, static_cast<WPARAM>(row),
                                reinterpret_cast<LPARAM>(&item)),
                  LB_ERR);
        m_person.Click(hList, Middle(item));
    }
    void ClickButton(HWND hDialog, int id)
    {
        HWND hButton = ::GetDlgItem(hDialog, id);
        ASSERT_NE(hButton, nullptr) << id;
        m_person.Click(hButton, Middle(hButton));
    }
};

// Tools > Task Management > Resources..., then a person from the address book (a vCard in the
// data folder's "contacts") and one of the computer's accounts; OK keeps them in the map.
TEST_F(ResourcesRoad, PeopleComeFromTheAddressBookAndTheComputersAccounts)
{
    const fs::path contacts = road::Home() / "data" / "contacts";
    fs::create_directories(contacts);
    std::ofstream(contacts / "team.vcf")
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Grace Hopper\r\nEMAIL:grace@example.org\r\n"
           "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Alan Turing\r\n"
           "EMAIL:alan@example.org\r\nEND:VCARD\r\n";
    platform::SetObjectPickerAccounts([] {
        return std::vector<platform::PasswdEntry>{
            {"root", 0, "root"}, {"mara", 1000, "Mara Lind,,,"}, {"nobody", 65534, ""}};
    });

    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    bool bBook = false, bPicker = false;
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("Tools"), "Task Management");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Resources");
        },
        [&](HWND hResources) {
            if (!::GetDlgItem(hResources, IDC_RESOURCES_ADDRESS_BOOK)) {
                // Some other dialog: close it, or the road would wait on it for ever.
                ADD_FAILURE() << "Resources... opened another dialog";
                ::PostMessage(hResources, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            m_person.Picture("resources", hResources);
            bBook =
                m_person.WithDialog([&] { ClickButton(hResources, IDC_RESOURCES_ADDRESS_BOOK); },
                                    [&](HWND hBook) {
                                        m_person.Picture("address-book", hBook);
                                        ClickRow(hBook, platform::kAddressPeopleList, 0);
                                        ClickButton(hBook, platform::kAddressAddButton);
                                        m_person.Picture("address-book-chosen", hBook);
                                        ClickButton(hBook, IDOK);
                                    });
            bPicker = m_person.WithDialog([&] { ClickButton(hResources, IDC_RESOURCES_DIRECTORY); },
                                          [&](HWND hPicker) {
                                              m_person.Picture("object-picker", hPicker);
                                              ClickRow(hPicker, platform::kObjectPickerList, 0);
                                              ClickButton(hPicker, IDOK);
                                          });
            m_person.Picture("resources-filled", hResources);
            ClickButton(hResources, IDOK);
        });
    platform::SetObjectPickerAccounts(nullptr);
    ASSERT_TRUE(bShown) << "Resources... showed no dialog";
    EXPECT_TRUE(bBook) << "Address Book... showed no dialog";
    EXPECT_TRUE(bPicker) << "Active Directory... showed no dialog";
    std::vector<std::string> names;
    for (CResourceBase* pResource : pMap->GetResources())
        names.emplace_back(pResource->GetName().GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Grace Hopper", "Mara Lind"}));
    auto* pGrace = dynamic_cast<CHumanResource*>(pMap->GetResource("Grace Hopper"));
    ASSERT_NE(pGrace, nullptr);
    EXPECT_EQ(pGrace->GetEmail(), "grace@example.org");
    pMap->SetModifiedFlag(FALSE);
    fs::remove_all(contacts);
}

// A plan longer than the window: the wheel, the keys in the task list and the shared bar move
// the list and the chart together, row for row. A bar's completion mark and a task's deadline
// marker are dragged, each one undo step named for what it changed.
TEST_F(GanttRoad, ALongPlanScrollsAsOneAndItsMarksAreDragged)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    ClickTopic(road::Topics(*pMap)[0].path);
    constexpr int kTasks = 64;
    AddTopic(VK_INSERT, "Task 1");
    for (int i = 2; i <= kTasks; ++i)
        AddTopic(VK_RETURN, ("Task " + std::to_string(i)).c_str());
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    CGantView* pChart = Chart(*pMap);
    CGanttOutlineGridCtrl* pGrid = TaskList(*pMap);
    ASSERT_TRUE(pChart && pGrid);
    ASSERT_EQ(pChart->GetRows().size(), static_cast<size_t>(kTasks + 1));
    m_person.Picture("long-plan");
    // The window opens on the task selected last, the list and the chart on the same row.
    using Rows = std::pair<int, int>;
    const Rows opened = FirstRows(*pMap);
    EXPECT_GT(opened.first, 0);
    EXPECT_EQ(opened.first, opened.second) << "the panes open on different rows";

    // The wheel, over either pane: three rows a notch.
    const HWND hChart = pChart->GetSafeHwnd();
    const HWND hList = pGrid->GetSafeHwnd();
    auto wheel = [](HWND hWnd, int notches) {
        RECT window{};
        ::GetWindowRect(hWnd, &window);
        for (int i = 0; i < std::abs(notches); ++i)
            platform::SendTestMouse(hWnd, platform::TestMouse::Wheel, platform::TestButton::None,
                                    (window.right - window.left) / 2,
                                    (window.bottom - window.top) / 2, notches < 0 ? -120 : 120);
        CPerson::Settle();
    };
    wheel(hChart, 40);
    ASSERT_EQ(FirstRows(*pMap), Rows(0, 0)) << "far up, both at the top";
    wheel(hChart, -2);
    EXPECT_EQ(FirstRows(*pMap), Rows(6, 6)) << "two notches over the chart";
    wheel(hList, -1);
    EXPECT_EQ(FirstRows(*pMap), Rows(9, 9)) << "a notch over the list";
    m_person.Picture("long-plan-wheel");
    wheel(hList, 1);
    EXPECT_EQ(FirstRows(*pMap), Rows(6, 6)) << "a notch back over the list";
    // Far past the end: the list's columns fit, and its rows still end where the chart's end
    // above the chart's horizontal bar.
    wheel(hChart, -40);
    const Rows atEnd = FirstRows(*pMap);
    EXPECT_EQ(atEnd.first, atEnd.second) << "the panes part at the end of the plan";
    EXPECT_GT(atEnd.second, 6);
    m_person.Picture("long-plan-end");
    wheel(hChart, 40);
    EXPECT_EQ(FirstRows(*pMap), Rows(0, 0));

    // The keys in the task list: the selection walks down past the foot of the list.
    const int nameColumn = 1;
    CRect cell;
    ASSERT_TRUE(pGrid->GetCellRect(2, nameColumn, &cell));
    m_person.Click(hList, Middle(cell));
    for (int i = 0; i < 40; ++i)
        m_person.Key(VK_DOWN);
    Rows keyed = FirstRows(*pMap);
    EXPECT_GT(keyed.first, 0) << "forty rows down, the list did not scroll";
    EXPECT_EQ(keyed.first, keyed.second) << "the chart did not follow the list's keys";
    m_person.Key(VK_NEXT);
    keyed = FirstRows(*pMap);
    EXPECT_EQ(keyed.first, keyed.second) << "Page Down";
    m_person.KeyWith(VK_CONTROL, VK_HOME);
    keyed = FirstRows(*pMap);
    EXPECT_EQ(keyed, Rows(0, 0)) << "Ctrl+Home";
    m_person.Picture("long-plan-keys");

    // The shared bar along the chart's right side: its lower arrow, then its track.
    CRect chartWindow;
    pChart->GetWindowRect(&chartWindow);
    CRect chartClient;
    pChart->GetClientRect(&chartClient);
    pChart->ClientToScreen(&chartClient);
    ASSERT_GT(chartWindow.right, chartClient.right) << "no vertical bar beside the chart";
    const int barX =
        chartClient.right - chartWindow.left + (chartWindow.right - chartClient.right) / 2;
    const int arrowY = chartWindow.Height() - (chartWindow.right - chartClient.right) / 2 - 1;
    EXPECT_TRUE(platform::SendTestClick(hChart, platform::TestButton::Left, barX, arrowY));
    CPerson::Settle();
    Rows barred = FirstRows(*pMap);
    EXPECT_EQ(barred, Rows(1, 1)) << "the bar's arrow";
    EXPECT_TRUE(platform::SendTestClick(hChart, platform::TestButton::Left, barX, arrowY - 40));
    CPerson::Settle();
    barred = FirstRows(*pMap);
    EXPECT_GT(barred.second, 1) << "the bar's track";
    EXPECT_EQ(barred.first, barred.second) << "the panes part on the bar's track";
    m_person.Picture("long-plan-bar");
    wheel(hChart, 40);

    // The completion mark of the first task's bar, dragged half way along it.
    CTaskTimeInfo* pTask = nullptr;
    for (CNode* pNode : pChart->GetRows())
        if (auto* pInfo = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
            pInfo && !pInfo->IsSummary()) {
            pTask = pInfo;
            break;
        }
    ASSERT_NE(pTask, nullptr);
    const int offset = pChart->GetRowScrollOffset();
    Gdiplus::Rect bar = pTask->GetGanttRect();
    ASSERT_GT(bar.Width, 12) << "a bar too short to drag along";
    CStringArray steps;
    const int middle = bar.Y + bar.Height / 2 - offset;
    Drag(hChart, POINT{bar.X + 1, middle}, POINT{bar.X + bar.Width / 2, middle});
    m_person.Picture("completion-dragged");
    auto* pOwner = dynamic_cast<CBaseNode*>(pTask->GetOwner());
    ASSERT_NE(pOwner, nullptr);
    EXPECT_EQ(pOwner->GetPercentComplete(), bar.Width / 2 * 100 / bar.Width);
    steps.RemoveAll();
    pMap->GetUndoDescription(steps);
    ASSERT_GT(steps.GetSize(), 0);
    EXPECT_EQ(std::string(steps[0]), "Completion changed");

    // Its deadline two days after its end, its marker dragged a day on.
    pTask->SetDeadline(CTimeTask(pTask->GetEndTime() + 2 * 86400.0));
    pChart->LayoutTasks();
    pChart->Invalidate();
    CPerson::Settle();
    const Gdiplus::Rect marker = pTask->GetDeadLineRect();
    ASSERT_GT(marker.Width, 0);
    {
        // The marker is drawn where it is grabbed: its arrow's green in the middle of it.
        const std::string shot = m_person.Picture("deadline-marker", hChart);
        const std::u16string wide(shot.begin(), shot.end());
        Gdiplus::Bitmap seen(wide.c_str());
        ASSERT_EQ(seen.GetLastStatus(), Gdiplus::Ok);
        Gdiplus::Color colour;
        seen.GetPixel(marker.X + marker.Width / 2, marker.Y + 3 - offset, &colour);
        EXPECT_GT(colour.GetG(), colour.GetR() + 40) << "no deadline marker where it is grabbed";
    }
    const double before = pTask->GetDeadline().GetTime();
    const POINT grip{marker.X + marker.Width / 2, marker.Y + marker.Height / 2 - offset};
    const int day = pChart->GetTimeScale().GetStepWidth();
    Drag(hChart, grip, POINT{grip.x + 2 * day, grip.y});
    m_person.Picture("deadline-dragged");
    EXPECT_GT(pTask->GetDeadline().GetTime(), before) << "the marker did not take the deadline on";
    steps.RemoveAll();
    pMap->GetUndoDescription(steps);
    ASSERT_GT(steps.GetSize(), 1);
    EXPECT_EQ(std::string(steps[0]), "Deadline changed");
    // One step back takes only the deadline back.
    m_person.KeyWith(VK_CONTROL, 'Z');
    steps.RemoveAll();
    pMap->GetUndoDescription(steps);
    EXPECT_EQ(std::string(steps[0]), "Completion changed");

    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}

// Ctrl with plus or minus, on the main keyboard or the number pad, steps the chart through its
// zoom levels as the View menu says; at either end the menu's command is grey and the keys do
// nothing more. A picture of the chart and its header at every level, for a person to look at.
TEST_F(GanttRoad, CtrlPlusAndMinusZoomTheChartAndTheCommandsGreyAtTheEnds)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    ClickTopic(road::Topics(*pMap)[0].path);
    AddTopic(VK_INSERT, "Design");
    AddTopic(VK_RETURN, "Build");
    AddTopic(VK_RETURN, "Launch");
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    CGantView* pChart = Chart(*pMap);
    ASSERT_NE(pChart, nullptr);
    CGanttTimeScale& scale = pChart->GetTimeScale();
    const int nLevels = static_cast<int>(scale.GetZoomLevels().size());
    ASSERT_GE(nLevels, 2);
    // The chart's empty foot clicked, as a person puts the keys there.
    CRect body;
    pChart->GetClientRect(&body);
    m_person.Click(pChart->GetSafeHwnd(), POINT{body.Width() / 2, body.Height() - 60});

    auto menuItem = [this](const char* label) {
        CBCGPPopupMenu* pView = OpenMenu("View");
        std::string text;
        bool bGrey = false;
        CBCGPPopupMenuBar* pItems = pView ? pView->GetMenuBar() : nullptr;
        for (int i = 0; pItems && i < pItems->GetCount(); ++i) {
            const CString item = pItems->GetButton(i)->m_strText;
            if (Label(item) == label) {
                text = item.GetString();
                bGrey = (pItems->GetButtonStyle(i) & TBBS_DISABLED) != 0;
            }
        }
        if (pView)
            pView->CloseMenu();
        CPerson::Settle();
        return std::make_pair(text, bGrey);
    };
    EXPECT_EQ(menuItem("Zoom In").first, "Zoom &In\tCtrl +");
    EXPECT_EQ(menuItem("Zoom Out").first, "Zoom &Out\tCtrl -");

    // In to the finest level, one key after the other.
    const int keys[] = {VK_ADD, VK_OEM_PLUS};
    std::vector<std::string> shown;
    for (int i = 0; i < 2 * nLevels && pChart->CanZoomIn(); ++i) {
        const int before = scale.GetCurrentZoomLevel();
        const CString unit = pChart->GetBottomUnit();
        m_person.KeyWith(VK_CONTROL, keys[i % 2]);
        EXPECT_TRUE(scale.GetCurrentZoomLevel() != before || pChart->GetBottomUnit() != unit)
            << "Ctrl+" << (i % 2 ? "=" : "number pad +") << " did not zoom in";
        shown.push_back(m_person.Picture("zoom-in-" + std::to_string(i)));
    }
    EXPECT_FALSE(pChart->CanZoomIn());
    EXPECT_EQ(scale.GetCurrentZoomLevel(), nLevels - 1);
    EXPECT_TRUE(menuItem("Zoom In").second) << "Zoom In is not grey at the finest level";
    EXPECT_FALSE(menuItem("Zoom Out").second);
    m_person.KeyWith(VK_CONTROL, VK_ADD);
    EXPECT_EQ(scale.GetCurrentZoomLevel(), nLevels - 1);

    // Out to the coarsest.
    const int outKeys[] = {VK_SUBTRACT, VK_OEM_MINUS};
    for (int i = 0; i < 2 * nLevels && pChart->CanZoomOut(); ++i) {
        const int before = scale.GetCurrentZoomLevel();
        m_person.KeyWith(VK_CONTROL, outKeys[i % 2]);
        EXPECT_EQ(scale.GetCurrentZoomLevel(), before - 1)
            << "Ctrl+" << (i % 2 ? "-" : "number pad -") << " did not zoom out";
        shown.push_back(m_person.Picture("zoom-out-" + std::to_string(i)));
    }
    EXPECT_EQ(scale.GetCurrentZoomLevel(), 0);
    EXPECT_TRUE(menuItem("Zoom Out").second) << "Zoom Out is not grey at the coarsest level";
    EXPECT_FALSE(menuItem("Zoom In").second);
    m_person.KeyWith(VK_CONTROL, VK_SUBTRACT);
    EXPECT_EQ(scale.GetCurrentZoomLevel(), 0);
    // With Shift the keys still expand and collapse, and zoom nothing.
    platform::SetTestKeyState(VK_SHIFT, true);
    m_person.KeyWith(VK_CONTROL, VK_ADD);
    platform::SetTestKeyState(VK_SHIFT, false);
    EXPECT_EQ(scale.GetCurrentZoomLevel(), 0);

    pMap->SetModifiedFlag(FALSE);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
}
// A plan of three tasks, the first two linked: the Gantt toolbar's last button shows the critical
// path (the linked pair, which have no slack, and the link between them in red; the third task as
// before), checked while shown; one undo step; Tools > Task Management > Critical Path does the
// same, and the map keeps it when saved and opened again.
TEST_F(GanttRoad, TheCriticalPathShowsFromTheToolbarAndTheMenuAndStaysWithTheMap)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Design");
    AddTopic(VK_RETURN, "Build");
    AddTopic(VK_RETURN, "Launch");
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    CGanttOutlineGridCtrl* pGrid = TaskList(*pMap);
    ASSERT_NE(pGrid, nullptr);
    const HWND hList = pGrid->GetSafeHwnd();
    m_person.Click(hList, NameCell(*pMap, central + " / Design"));
    platform::SetTestKeyState(VK_CONTROL, true);
    m_person.Click(hList, NameCell(*pMap, central + " / Build"));
    platform::SetTestKeyState(VK_CONTROL, false);
    m_person.KeyWith(VK_CONTROL, VK_F2);
    CTaskTimeInfo* pDesign = TaskAt(*pMap, central + " / Design");
    CTaskTimeInfo* pBuild = TaskAt(*pMap, central + " / Build");
    CTaskTimeInfo* pLaunch = TaskAt(*pMap, central + " / Launch");
    ASSERT_TRUE(pDesign && pBuild && pLaunch);
    ASSERT_EQ(pBuild->GetPredecessors().size(), 1u) << "Ctrl+F2 linked nothing";
    CProjectBase* pProject = pMap->GetProject();
    ASSERT_NE(pProject, nullptr);
    CGantView* pChart = Chart(*pMap);
    ASSERT_NE(pChart, nullptr);

    using State = std::tuple<bool, bool, bool>;
    EXPECT_EQ(ToolbarButton(ID_GANTT_8), State(true, false, false));
    EXPECT_EQ(RedAt(*pChart, BarOutline(*pDesign)), 0);
    m_person.Picture("before", pChart->GetSafeHwnd());
    ClickToolbarButton(ID_GANTT_8);
    EXPECT_TRUE(pProject->ShowCriticalPath()) << "the toolbar button did not show the path";
    EXPECT_EQ(ToolbarButton(ID_GANTT_8), State(true, false, true)) << "not checked while shown";
    m_person.Picture("critical-path", pChart->GetSafeHwnd());
    // The bars' outlines are the colour nearly all round (their corners are rounded off); a
    // link's arrow head and corners leave a few points of its path to other colours.
    const auto outline = BarOutline(*pDesign);
    EXPECT_GT(RedAt(*pChart, outline), static_cast<int>(outline.size()) * 3 / 4) << "Design";
    EXPECT_GT(RedAt(*pChart, BarOutline(*pBuild)), static_cast<int>(outline.size()) * 3 / 4)
        << "Build";
    const auto link = LinksOut(*pDesign);
    ASSERT_FALSE(link.empty());
    EXPECT_GT(RedAt(*pChart, link), static_cast<int>(link.size()) * 3 / 4) << "the link";
    EXPECT_EQ(RedAt(*pChart, BarOutline(*pLaunch)), 0) << "a task with slack is drawn critical";
    CStringArray steps;
    pMap->GetUndoDescription(steps);
    ASSERT_GT(steps.GetSize(), 0);
    EXPECT_EQ(std::string(steps[0]), "Toggle Critical Path");

    // One step back hides it again.
    m_person.KeyWith(VK_CONTROL, 'Z');
    EXPECT_FALSE(pMap->GetProject()->ShowCriticalPath());
    EXPECT_EQ(ToolbarButton(ID_GANTT_8), State(true, false, false));
    EXPECT_EQ(RedAt(*pChart, BarOutline(*pDesign)), 0);

    // The menu's item, unchecked, then checked.
    EXPECT_EQ(TaskManagementItem("Critical Path"), State(true, false, false));
    Choose(OpenMenu("Tools"), "Task Management");
    Choose(CBCGPPopupMenu::GetActiveMenu(), "Critical Path");
    CPerson::Settle();
    EXPECT_TRUE(pMap->GetProject()->ShowCriticalPath()) << "the menu did not show the path";
    EXPECT_EQ(TaskManagementItem("Critical Path"), State(true, false, true));
    EXPECT_GT(RedAt(*pChart, BarOutline(*pDesign)), 0);

    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(road::Home() / "Documents" / "Critical plan.ndp"));
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved plan did not open";
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    ASSERT_NE(pMap->GetProject(), nullptr);
    EXPECT_TRUE(pMap->GetProject()->ShowCriticalPath()) << "the map forgot the critical path";
    EXPECT_EQ(ToolbarButton(ID_GANTT_8), State(true, false, true));
    pChart = Chart(*pMap);
    pDesign = TaskAt(*pMap, central + " / Design");
    ASSERT_TRUE(pChart && pDesign);
    EXPECT_GT(RedAt(*pChart, BarOutline(*pDesign)), 0);
    m_person.Picture("reopened", pChart->GetSafeHwnd());

    // Outside the Gantt window the command is grey.
    ViewAsMap();
    ASSERT_EQ(pMap->GetCurrentView(), 0);
    EXPECT_EQ(TaskManagementItem("Critical Path"), State(true, true, false));
    pMap->SetModifiedFlag(FALSE);
}

// In the task information of Launch, the "<Add Predecessor>" list is picked by name: Design with
// the mouse in the dropped list, Build with its first letter and Enter. OK links both, the chart
// draws the links, and the plan keeps them through save and reopen.
TEST_F(GanttRoad, APredecessorIsPickedByNameWithTheMouseAndTheKeys)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Design");
    AddTopic(VK_RETURN, "Build");
    AddTopic(VK_RETURN, "Launch");
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    CGanttOutlineGridCtrl* pTasks = TaskList(*pMap);
    ASSERT_NE(pTasks, nullptr);
    m_person.Click(pTasks->GetSafeHwnd(), NameCell(*pMap, central + " / Launch"));

    std::vector<std::string> offered;
    const auto pick = [&](HWND hDialog) {
        HWND hTabs = FindControl(hDialog, IDC_TASKINFO_TABS);
        ASSERT_NE(hTabs, nullptr);
        RECT tab{};
        ::SendMessage(hTabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        m_person.Click(hTabs, Middle(tab));
        CGridCtrl* pGrid = nullptr;
        CPerson::Until([&] {
            pGrid = VisibleChild<CGridCtrl>(hDialog, IDC_PRED_GRID);
            return pGrid != nullptr;
        });
        m_person.Picture("task-information", hDialog);
        ASSERT_NE(pGrid, nullptr) << "no Predecessors page";
        const HWND hGrid = pGrid->GetSafeHwnd();
        // The mouse: a click on the add row's name opens its list, a click drops it, a
        // click on the name picks it.
        CRect cell;
        ASSERT_TRUE(pGrid->GetCellRect(1, 1, &cell));
        m_person.Click(hGrid, cell.CenterPoint());
        auto* pList = VisibleChild<CComboBox>(hGrid);
        ASSERT_NE(pList, nullptr) << "the add row's name opened no list";
        m_person.Click(pList->GetSafeHwnd(), Middle(pList->GetSafeHwnd()));
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(::GetComboBoxInfo(pList->GetSafeHwnd(), &info));
        ASSERT_TRUE(::IsWindowVisible(info.hwndList)) << "the list did not drop";
        for (int i = 0; i < pList->GetCount(); ++i) {
            CString text;
            pList->GetLBText(i, text);
            offered.emplace_back(text.GetString());
        }
        const int nDesign = pList->FindStringExact(-1, "Design");
        ASSERT_GE(nDesign, 0);
        RECT item{};
        ::SendMessage(info.hwndList, LB_GETITEMRECT, nDesign, reinterpret_cast<LPARAM>(&item));
        m_person.Picture("predecessor-list", info.hwndList);
        m_person.Click(info.hwndList, Middle(item));
        EXPECT_EQ(std::string(pGrid->GetItemText(1, 1).GetString()), "Design")
            << "the name picked with the mouse made no row";
        // The keys: on the new add row, the first letter of the name, then Enter.
        ASSERT_EQ(pGrid->GetRowCount(), 3) << "no new add row";
        ASSERT_EQ(pGrid->GetFocusCell(), CCellID(2, 1));
        m_person.Type("B");
        m_person.Key(VK_RETURN);
        EXPECT_EQ(std::string(pGrid->GetItemText(2, 1).GetString()), "Build")
            << "the name picked with the keys made no row";
        m_person.Picture("predecessors-picked", hDialog);
        HWND hOk = ::GetDlgItem(hDialog, IDOK);
        ASSERT_NE(hOk, nullptr);
        m_person.Click(hOk, Middle(hOk));
    };
    const bool bShown = m_person.WithDialog([this] { m_person.KeyWith(VK_SHIFT, VK_F2); },
                                            [&](HWND hDialog) {
                                                pick(hDialog);
                                                // A road stopped short closes the dialog.
                                                if (::IsWindow(hDialog))
                                                    ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                                            });
    ASSERT_TRUE(bShown) << "Shift+F2 showed no task information";
    // The test input's Shift, pressed around the key that opened the dialog, is let go of
    // while the dialog ran: let go of it again for the keys that follow.
    platform::SendTestKey(AfxGetMainWnd()->GetSafeHwnd(), VK_SHIFT, false);
    platform::SetTestKeyState(VK_SHIFT, false);
    CPerson::Settle();
    // The task's own summary is not offered, nor the task itself.
    EXPECT_EQ(offered, (std::vector<std::string>{"Design", "Build"}));

    const auto expectLinked = [&](const char* when) {
        CTaskTimeInfo* pDesign = TaskAt(*pMap, central + " / Design");
        CTaskTimeInfo* pBuild = TaskAt(*pMap, central + " / Build");
        CTaskTimeInfo* pLaunch = TaskAt(*pMap, central + " / Launch");
        ASSERT_TRUE(pDesign && pBuild && pLaunch) << when;
        std::vector<CTaskTimeInfo*> before;
        for (CTaskRelation* pLink : pLaunch->GetPredecessors())
            before.push_back(pLink->GetPredecessorTask());
        EXPECT_EQ(before, (std::vector<CTaskTimeInfo*>{pDesign, pBuild})) << when;
        // Drawn: a link path out of each, and Launch's bar after both.
        EXPECT_FALSE(LinksOut(*pDesign).empty()) << when;
        EXPECT_FALSE(LinksOut(*pBuild).empty()) << when;
        EXPECT_GE(pLaunch->GetGanttRect().X, pBuild->GetGanttRect().GetRight()) << when;
    };
    expectLinked("after OK");
    m_person.Picture("linked", Chart(*pMap)->GetSafeHwnd());

    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen(road::Home() / "Documents" / "Picked plan.ndp"));
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved plan did not open";
    CPerson::Until([pMap] { return Chart(*pMap) && Chart(*pMap)->IsWindowVisible(); });
    expectLinked("reopened");
    pMap->SetModifiedFlag(FALSE);
}

// In the outline of a plan a person types "60" into a task's Completion cell: the task is 60 %
// done in every view, and its summaries show what the planning rules give them at once, not
// what they were before the edit.
TEST_F(GanttRoad, ACompletionTypedInTheOutlineShowsAtOnceUpToTheRoot)
{
    const std::string central = TypeSmallPlan("Review");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    ASSERT_FALSE(central.empty());
    ViewAsGantt();
    ASSERT_NE(pMap->GetProject(), nullptr);
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_VIEW_AS_OUTLINE);
    CPerson::Settle();
    CFrameWnd* pFrame = ActiveFrame();
    auto* pView = pFrame ? dynamic_cast<COutlineView*>(pFrame->GetActiveView()) : nullptr;
    ASSERT_NE(pView, nullptr) << "the plan shows no outline";
    COutlineGridCtrl* pGrid = pView->GetGrid();
    ASSERT_NE(pGrid, nullptr);
    // The Completion column, as its heading's menu shows it.
    for (int i = 0; i < pGrid->GetColumnTypeCount(); ++i)
        if (CGridColumn* pType = pGrid->GetColumnType(i);
            pType->m_pCellClass == RUNTIME_CLASS(CGridCellCompletion) && !pType->m_bShown) {
            pGrid->SendMessage(WM_COMMAND, ID_GRID_COLUMN_FIRST + i);
            CPerson::Settle();
        }
    const std::vector<Topic> topics = road::Topics(*pMap);
    const auto node = [&](const std::string& path) {
        const Topic* pTopic = road::Find(topics, path);
        return pTopic ? pTopic->pNode : nullptr;
    };
    CBaseNode* pRoot = node(central);
    CBaseNode* pDesign = node(central + " / Design");
    CBaseNode* pSketch = node(central + " / Design / Sketch");
    ASSERT_TRUE(pRoot && pDesign && pSketch);
    int nColumn = -1;
    for (int col = 0; col < pGrid->GetColumnCount(); ++col)
        if (dynamic_cast<CGridCellCompletion*>(pGrid->GetCell(pGrid->GetRowOfNode(pRoot), col)))
            nColumn = col;
    ASSERT_GE(nColumn, 0) << "no Completion column";
    const auto shown = [&](CBaseNode* pNode) {
        return std::string(pGrid->GetItemText(pGrid->GetRowOfNode(pNode), nColumn).GetString());
    };
    // Shown as its list shows it: to the nearest ten.
    const auto listed = [](int nPercent) { return std::to_string((nPercent + 5) / 10 * 10); };

    // A click on the cell, then the number typed and Enter, as into any cell.
    CRect cell;
    ASSERT_TRUE(pGrid->GetCellRect(pGrid->GetRowOfNode(pSketch), nColumn, &cell));
    m_person.Click(pGrid->GetSafeHwnd(), cell.CenterPoint());
    m_person.Type("60");
    m_person.Key(VK_RETURN);
    m_person.Picture("completion-typed");
    EXPECT_EQ(pSketch->GetPercentComplete(), 60) << "the typed percentage did not go in";
    EXPECT_EQ(shown(pSketch), "60");
    // The summaries: their share of the done work, shown in the outline right away.
    EXPECT_GT(pDesign->GetPercentComplete(), 0) << "the summary did not take the change in";
    EXPECT_GT(pRoot->GetPercentComplete(), 0) << "the root did not take the change in";
    EXPECT_EQ(shown(pDesign), listed(pDesign->GetPercentComplete()));
    EXPECT_EQ(shown(pRoot), listed(pRoot->GetPercentComplete())) << "the root lags behind the edit";

    // A second edit, down again: the summaries follow at once once more.
    const int nRootBefore = pRoot->GetPercentComplete();
    ASSERT_TRUE(pGrid->GetCellRect(pGrid->GetRowOfNode(pSketch), nColumn, &cell));
    m_person.Click(pGrid->GetSafeHwnd(), cell.CenterPoint());
    m_person.Type("0");
    m_person.Key(VK_RETURN);
    EXPECT_EQ(pSketch->GetPercentComplete(), 0);
    EXPECT_EQ(pRoot->GetPercentComplete(), 0);
    EXPECT_LT(pRoot->GetPercentComplete(), nRootBefore);
    EXPECT_EQ(shown(pDesign), "0");
    EXPECT_EQ(shown(pRoot), "0") << "the root lags behind the edit";
    pMap->SetModifiedFlag(FALSE);
}

// In the task panel beside a plan a person types "60" into the selected task's Completion box
// and leaves it: the task and every summary up to the root take the change in at once, in the
// model and in the outline beside the chart.
TEST_F(GanttRoad, ACompletionTypedInTheTaskPanelReachesTheRootAtOnce)
{
    const std::string central = TypeSmallPlan("Review");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    ASSERT_FALSE(central.empty());
    ClickTopic(central + " / Design / Sketch");
    ViewAsGantt();
    ASSERT_NE(pMap->GetProject(), nullptr);
    const std::vector<Topic> topics = road::Topics(*pMap);
    const auto node = [&](const std::string& path) {
        const Topic* pTopic = road::Find(topics, path);
        return pTopic ? pTopic->pNode : nullptr;
    };
    CBaseNode* pRoot = node(central);
    CBaseNode* pDesign = node(central + " / Design");
    CBaseNode* pSketch = node(central + " / Design / Sketch");
    ASSERT_TRUE(pRoot && pDesign && pSketch);
    ASSERT_TRUE(pSketch->IsSelected());

    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    ASSERT_NE(pFrame, nullptr);
    CWnd* pPanel = pFrame->GetPanelWindow(CMainFrame::kTaskInfo);
    ASSERT_NE(pPanel, nullptr);
    pFrame->ShowPanel(pPanel, TRUE);
    const auto completionBox = [pPanel]() -> CWnd* {
        for (CWnd* pPage = pPanel->GetWindow(GW_CHILD); pPage; pPage = pPage->GetNextWindow())
            if (CWnd* pBox = pPage->GetDlgItem(IDC_TASKPAGE_COMPLETION);
                pBox && pPage->IsWindowVisible() && pBox->IsWindowVisible())
                return pBox;
        return nullptr;
    };
    CPerson::Until([&] { return completionBox() != nullptr; });
    CWnd* pBox = completionBox();
    ASSERT_NE(pBox, nullptr) << "the panel shows no Completion box";
    // Into the box's text, everything in it replaced, then Tab away.
    HWND hEdit = ::GetWindow(pBox->GetSafeHwnd(), GW_CHILD);
    HWND hTyped = hEdit ? hEdit : pBox->GetSafeHwnd();
    m_person.Click(hTyped, Middle(hTyped));
    m_person.KeyWith(VK_CONTROL, 'A');
    m_person.Type("60");
    m_person.Key(VK_TAB);
    m_person.Picture("panel-completion-typed");
    EXPECT_EQ(pSketch->GetPercentComplete(), 60) << "the typed percentage did not go in";
    const int nDesign = pDesign->GetPercentComplete();
    const int nRoot = pRoot->GetPercentComplete();
    EXPECT_GT(nDesign, 0) << "the summary did not take the change in";
    EXPECT_GT(nRoot, 0) << "the root lags behind the edit";
    // Another step: nothing more comes in later, as it would were the summaries a step behind.
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_AS_OUTLINE);
    CPerson::Settle();
    EXPECT_EQ(pDesign->GetPercentComplete(), nDesign);
    EXPECT_EQ(pRoot->GetPercentComplete(), nRoot);
    pMap->SetModifiedFlag(FALSE);
}

// A plan of 2,000 tasks, each after the one before it, opened from its file: the chart's
// vertical thumb dragged to its foot shows the last rows in both panes (positions past 16 bits),
// a wheel notch there moves three rows, and the horizontal thumb dragged to the middle of its
// bar shows the dates there.
TEST_F(GanttRoad, TheThumbsAndTheWheelMoveALongPlanToWhereTheyAre)
{
    constexpr int kTasks = 2000;
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Task 1");
    ViewAsGantt();
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    {
        // The rest of the plan as its file brings it, made in one go.
        auto* pRoot = dynamic_cast<CDocumentNode*>(pMap->GetDocumentNode());
        CBaseNode* pCentral = road::Topics(*pMap)[0].pNode;
        CTaskTimeInfo* pPrevious = TaskAt(*pMap, central + " / Task 1");
        ASSERT_TRUE(pRoot && pCentral && pPrevious && pMap->GetTimeType());
        for (int i = 2; i <= kTasks; ++i) {
            CBaseNode* pNode = pRoot->CreateNode(pCentral);
            pCentral->InsertBack(pNode);
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pMap->GetTimeType()->CreateTimeInfo(pNode));
            ASSERT_NE(pTask, nullptr);
            pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
            pPrevious = pTask;
        }
        pMap->UpdateDirtyObjects();
        pMap->SaveState("Long plan");
    }
    const fs::path file = road::Home() / "Documents" / "Long plan.ndp";
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'S');
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "Ctrl+S showed no Save dialog";
    }
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    ASSERT_EQ(OpenMaps(), 0);
    {
        FileDialogs dialogs(file.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CPerson::Settle();
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved plan did not open";
    ASSERT_EQ(pMap->GetCurrentView(), 2);
    CGantView* pChart = Chart(*pMap);
    CGanttOutlineGridCtrl* pGrid = TaskList(*pMap);
    ASSERT_TRUE(pChart && pGrid);
    ASSERT_EQ(pChart->GetRows().size(), static_cast<size_t>(kTasks + 1));
    const HWND hChart = pChart->GetSafeHwnd();
    using Rows = std::pair<int, int>;

    // To the top with the keys, then the thumb from there to the foot of its bar.
    CRect cell;
    ASSERT_TRUE(pGrid->GetCellRect(FirstRows(*pMap).first + 1, 1, &cell));
    m_person.Click(pGrid->GetSafeHwnd(), Middle(cell));
    m_person.KeyWith(VK_CONTROL, VK_HOME);
    ASSERT_EQ(FirstRows(*pMap), Rows(0, 0));
    CRect chartWindow, chartClient;
    pChart->GetWindowRect(&chartWindow);
    pChart->GetClientRect(&chartClient);
    pChart->ClientToScreen(&chartClient);
    const int barWidth = chartWindow.right - chartClient.right;
    ASSERT_GT(barWidth, 0) << "no vertical bar beside the chart";
    const int barX = chartClient.right - chartWindow.left + barWidth / 2;
    auto dragInWindow = [](HWND hWnd, POINT from, POINT to) {
        using platform::TestButton;
        using platform::TestMouse;
        platform::SendTestMouse(hWnd, TestMouse::Move, TestButton::None, from.x, from.y);
        CPerson::Settle();
        platform::SendTestMouse(hWnd, TestMouse::Press, TestButton::Left, from.x, from.y);
        for (int step = 1; step <= 8; ++step)
            platform::SendTestMouse(hWnd, TestMouse::Move, TestButton::Left,
                                    from.x + (to.x - from.x) * step / 8,
                                    from.y + (to.y - from.y) * step / 8);
        platform::SendTestMouse(hWnd, TestMouse::Release, TestButton::Left, to.x, to.y);
        CPerson::Settle();
    };
    dragInWindow(hChart, POINT{barX, barWidth + 4}, POINT{barX, chartWindow.Height() - 1});
    const Rows atFoot = FirstRows(*pMap);
    m_person.Picture("thumb-at-the-foot");
    EXPECT_EQ(atFoot.first, atFoot.second) << "the panes part";
    EXPECT_GT(atFoot.second, kTasks - 100) << "the thumb at the foot shows row " << atFoot.second;

    // A notch of the wheel there: three rows up, and back.
    auto wheel = [](HWND hWnd, int delta) {
        RECT window{};
        ::GetWindowRect(hWnd, &window);
        platform::SendTestMouse(hWnd, platform::TestMouse::Wheel, platform::TestButton::None,
                                (window.right - window.left) / 2, (window.bottom - window.top) / 2,
                                delta);
        CPerson::Settle();
    };
    wheel(hChart, 120);
    EXPECT_EQ(FirstRows(*pMap), Rows(atFoot.first - 3, atFoot.second - 3)) << "a notch up";
    wheel(pGrid->GetSafeHwnd(), -120);
    EXPECT_EQ(FirstRows(*pMap), atFoot) << "a notch down over the list";

    // The horizontal thumb, from where it is to the middle of its bar.
    CScrollBar* pHorz = nullptr;
    for (CWnd* pChild = pChart->CWnd::GetWindow(GW_CHILD); pChild && !pHorz;
         pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (auto* pBar = dynamic_cast<CScrollBar*>(pChild); pBar && pBar->IsWindowVisible())
            pHorz = pBar;
    ASSERT_NE(pHorz, nullptr) << "no horizontal bar under the chart";
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(pHorz->GetScrollInfo(&info, SIF_ALL));
    CRect horz;
    pHorz->GetClientRect(&horz);
    const int arrow = std::min<int>(horz.Height(), horz.Width() / 2);
    const int track = horz.Width() - 2 * arrow;
    const int range = info.nMax - info.nMin + 1;
    const int thumb =
        std::max(8, static_cast<int>(static_cast<long long>(track) * info.nPage / range));
    const int span = info.nMax - static_cast<int>(info.nPage) + 1 - info.nMin;
    ASSERT_GT(span, 0) << "the dates fit the chart";
    const int thumbStart =
        arrow
        + static_cast<int>(static_cast<long long>(track - thumb) * (info.nPos - info.nMin) / span);
    const int y = horz.Height() / 2;
    dragInWindow(pHorz->GetSafeHwnd(), POINT{thumbStart + thumb / 2, y},
                 POINT{horz.Width() / 2, y});
    m_person.Picture("thumb-in-the-middle");
    ASSERT_TRUE(pHorz->GetScrollInfo(&info, SIF_ALL));
    EXPECT_NEAR(info.nPos, span / 2, span / 10) << "the thumb went elsewhere than it was let go";
    // The chart's first date lies as far into the plan as the thumb lies along its bar.
    const double planStart = TaskAt(*pMap, central + " / Task 1")->GetStartTime();
    auto* pLast = dynamic_cast<CTaskTimeInfo*>(pChart->GetRows().back()->GetTimeInfo());
    ASSERT_NE(pLast, nullptr);
    const double planEnd = pLast->GetEndTime();
    const double shown = pChart->GetViewStart().GetTime();
    EXPECT_NEAR((shown - planStart) / (planEnd - planStart), 0.5, 0.1)
        << "the chart shows another part of the plan than the thumb's";
    pMap->SetModifiedFlag(FALSE);
}
class BoundaryRoad : public MapRoad
{
protected:
    BoundaryRoad()
        : MapRoad("Boundary")
    {}
};

// A topic given a boundary in the properties panel: the panel's dash-style row offers the five
// dash styles by name.
TEST_F(BoundaryRoad, TheDashStyleRowListsTheDashStyles)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Budget");
    ClickTopic(central + " / Budget");
    // What the properties panel sends to the map when Boundary is ticked.
    CPropertyChangeRequest request;
    request.name = "161";
    request.value = "1";
    ::SendMessage(ActiveViewWindow(), WM_NODARA_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request),
                  0);
    CPerson::Settle();
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pBudget = road::Find(topics, central + " / Budget");
    ASSERT_NE(pBudget, nullptr);
    auto* pNode = dynamic_cast<CNode*>(pBudget->pNode);
    ASSERT_NE(pNode, nullptr);
    CBoundaryView* pBoundary = pNode->GetBoundaryView();
    ASSERT_NE(pBoundary, nullptr) << "ticking Boundary gave the topic none";
    m_person.Picture("boundary");
    CString rows;
    ASSERT_TRUE(pBoundary->GetProperties(rows));
    const std::string text = rows.GetString();
    EXPECT_NE(text.find("ChoseList=\"Solid\tDash\tDot\tDashDot\tDashDotDot\""), std::string::npos)
        << text;
    pMap->SetModifiedFlag(FALSE);
}

// The dialogs of a command, answered with OK as they come, each recorded by its caption.
class DialogsAnsweredWithOk
{
public:
    /// `answer`, when given, sees each dialog first; true when it dealt with the dialog itself.
    explicit DialogsAnsweredWithOk(std::function<bool(HWND)> answer = {})
    {
        s_captions.clear();
        s_answer = std::move(answer);
        m_timer = ::SetTimer(nullptr, 0, 40, OnTimer);
    }
    ~DialogsAnsweredWithOk()
    {
        ::KillTimer(nullptr, m_timer);
        s_answer = nullptr;
    }
    DialogsAnsweredWithOk(const DialogsAnsweredWithOk&) = delete;
    DialogsAnsweredWithOk& operator=(const DialogsAnsweredWithOk&) = delete;

    static inline std::vector<std::string> s_captions;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND hActive = ::GetActiveWindow();
        CWnd* pMain = AfxGetMainWnd();
        if (!hActive || (pMain && hActive == pMain->GetSafeHwnd()) || !::IsWindowVisible(hActive)
            || dynamic_cast<CBCGPPopupMenu*>(CWnd::FromHandlePermanent(hActive))
            || hActive == s_hLast)
            return;
        s_hLast = hActive;
        char caption[256] = {};
        ::GetWindowTextA(hActive, caption, sizeof caption);
        s_captions.emplace_back(caption);
        if (s_answer && s_answer(hActive))
            return;
        ::PostMessage(hActive, WM_COMMAND, IDOK, 0);
    }

    static inline HWND s_hLast = nullptr;
    static inline std::function<bool(HWND)> s_answer;
    UINT_PTR m_timer = 0;
};

// A person exchanging plans with the project-planning application through File > Import and
// File > Export, with the application installed.
class ProjectExchangeRoad : public MapRoad
{
protected:
    ProjectExchangeRoad()
        : MapRoad("ProjectExchange")
    {
        const char version[] = "MSProject.Application.12";
        RegSetValueA(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer", REG_SZ, version,
                     sizeof version - 1);
        // The filters an installation has beside the program, which lives elsewhere here.
        for (const bool bImport : {true, false}) {
            const fs::path folder(std::string(XmlFilterFolder(bImport)));
            if (fs::exists(folder))
                continue;
            fs::create_directories(folder);
            m_ownFolders.push_back(folder);
            for (const auto& entry : fs::directory_iterator(road::ProgramFolder() / "XML"
                                                            / (bImport ? "Import" : "Export")))
                fs::copy_file(entry.path(), folder / entry.path().filename());
        }
        LoadXmlFilters(false);
        LoadXmlFilters(true);
    }
    ~ProjectExchangeRoad() override
    {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "MSProject.Application");
        for (const fs::path& folder : m_ownFolders)
            fs::remove_all(folder);
        LoadXmlFilters(false);
    }

    /// File > Import > Microsoft Project, answered with the file; the filter the dialog
    /// offered first.
    int ImportProject(const fs::path& file)
    {
        int nFilter = 0;
        platform::SetCommonDialogHook(
            [&](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
                nFilter = answer.filterIndex;
                answer.files = {file.string()};
                return true;
            });
        Choose(OpenMenu("File"), "Import");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Project");
        CPerson::Settle();
        platform::SetCommonDialogHook({});
        return nFilter;
    }

    /// File > Import > XML with the Project XML filter, answered with the file.
    void ImportProjectXml(const fs::path& file)
    {
        platform::SetCommonDialogHook([&](const platform::CommonDialogRequest& request,
                                          platform::CommonDialogAnswer& answer) {
            answer.files = {file.string()};
            for (size_t i = 0; i < request.filters.size(); ++i)
                if (request.filters[i].first.rfind("Project XML", 0) == 0)
                    answer.filterIndex = static_cast<int>(i) + 1;
            return true;
        });
        Choose(OpenMenu("File"), "Import");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "XML");
        CPerson::Settle();
        platform::SetCommonDialogHook({});
    }

    /// Does `trigger`, showing its first message box as a person sees it: pictured, its text
    /// given, answered OK; the boxes after it are recorded in `boxes`. False when none showed.
    bool ShowFirstBox(const std::function<void()>& trigger, const std::string& picture,
                      std::string& text, MessageBoxes& boxes)
    {
        platform::SetMessageBoxHook({});
        bool bShown = false;
        // The import's progress dialog is left to run: the first other window is the box.
        DialogsAnsweredWithOk dialogs([&](HWND hBox) {
            if (bShown || ::GetDlgItem(hBox, IDC_PROGRESS_TEXT))
                return true;
            bShown = true;
            m_person.Picture(picture, hBox);
            // The message is the box's longest text.
            for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild;
                 hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
                char shown[2048] = {};
                ::GetWindowTextA(hChild, shown, sizeof shown);
                if (std::string(shown).size() > text.size())
                    text = shown;
            }
            platform::SetMessageBoxHook([&boxes](HWND, const char* pszText, const char*, UINT) {
                boxes.m_texts.emplace_back(pszText ? pszText : "");
                return IDOK;
            });
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            return true;
        });
        trigger();
        CPerson::Until([&bShown] { return bShown; });
        return bShown;
    }

    /// A Project XML plan "Big plan" of `nTasks` tasks: phases of 99 tasks, each task after
    /// the one before it.
    static void WriteBigPlan(const fs::path& path, int nTasks)
    {
        std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Project xmlns=\"http://schemas.microsoft.com/project\">"
                           "<Title>Big plan</Title><Tasks>"
                           "<Task><UID>0</UID><Name>Big plan</Name><OutlineLevel>0</OutlineLevel>"
                           "<OutlineNumber>0</OutlineNumber></Task>\n";
        int uid = 1;
        int nPhase = 0;
        for (int nTask = 0; nTask < nTasks; ++nPhase) {
            const std::string phase = std::to_string(nPhase + 1);
            file += "<Task><UID>" + std::to_string(uid++) + "</UID><Name>Phase " + phase
                    + "</Name><OutlineLevel>1</OutlineLevel><OutlineNumber>" + phase
                    + "</OutlineNumber></Task>\n";
            ++nTask;
            for (int i = 1; i <= 99 && nTask < nTasks; ++i, ++nTask) {
                file += "<Task><UID>" + std::to_string(uid) + "</UID><Name>Task "
                        + std::to_string(uid)
                        + "</Name><OutlineLevel>2</OutlineLevel><OutlineNumber>" + phase + "."
                        + std::to_string(i) + "</OutlineNumber><Start>2026-03-02T08:00:00</Start>"
                        + "<Duration>PT8H0M0S</Duration><DurationFormat>7</DurationFormat>"
                        + (i > 1 ? "<PredecessorLink><PredecessorUID>" + std::to_string(uid - 1)
                                       + "</PredecessorUID><Type>1</Type></PredecessorLink>"
                                 : std::string())
                        + "</Task>\n";
                ++uid;
            }
        }
        file += "</Tasks></Project>\n";
        std::ofstream(path) << file;
    }

    /// Quits the project application an import or export left running.
    static void QuitProject()
    {
        if (CComPtr<IUnknown> pRunning;
            SUCCEEDED(GetActiveObject(CLSID_MSProjectApplication, nullptr, &pRunning))) {
            CComPtr<IDispatch> pApplication;
            pRunning->QueryInterface(IID__MSProject, reinterpret_cast<void**>(&pApplication.p));
            if (pApplication)
                CMSProject::Call(pApplication, platform::kProjectIdQuit, DISPATCH_METHOD,
                                 {CComVariant(2)});
        }
    }

    std::vector<fs::path> m_ownFolders;
};

// A plan kept as a flat list comes in under one central topic named like the project, with
// estimates only where the file has them; going out again, the dialog offers Project XML under
// the map's name, and a task of no duration is written as a milestone.
TEST_F(ProjectExchangeRoad, AFlatPlanComesInUnderItsTitleAndGoesOutWithItsMilestone)
{
    const fs::path plan = road::Home() / "Documents" / "move.xml";
    std::ofstream(plan) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Project xmlns=\"http://schemas.microsoft.com/project\">"
                           "<Title>House move</Title><StartDate>2026-03-02T08:00:00</StartDate>"
                           "<Tasks>"
                           "<Task><UID>1</UID><Name>Pack</Name><OutlineLevel>1</OutlineLevel>"
                           "<Start>2026-03-02T08:00:00</Start><Duration>PT16H0M0S</Duration>"
                           "<DurationFormat>7</DurationFormat></Task>"
                           "<Task><UID>2</UID><Name>Drive</Name><OutlineLevel>1</OutlineLevel>"
                           "<Start>2026-03-04T08:00:00</Start><Duration>PT0H0M0S</Duration>"
                           "<DurationFormat>7</DurationFormat><Milestone>0</Milestone>"
                           "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type>"
                           "</PredecessorLink></Task>"
                           "<Task><UID>3</UID><Name>Unpack</Name><OutlineLevel>1</OutlineLevel>"
                           "<Start>2026-03-04T08:00:00</Start><Duration>PT24H0M0S</Duration>"
                           "<DurationFormat>39</DurationFormat>"
                           "<PredecessorLink><PredecessorUID>2</PredecessorUID></PredecessorLink>"
                           "</Task></Tasks></Project>\n";
    const int nOpen = OpenMaps();
    MessageBoxes boxes;
    EXPECT_EQ(ImportProject(plan), 2) << "the import dialog does not open on Project XML";
    ASSERT_EQ(OpenMaps(), nOpen + 1) << Join(boxes.m_texts);
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Import from Microsoft Project complete."});
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    std::vector<std::string> paths;
    for (const Topic& topic : road::Topics(*pMap))
        paths.push_back(topic.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"House move", "House move / Pack",
                                               "House move / Drive", "House move / Unpack"}));
    ASSERT_EQ(pMap->GetCurrentView(), 2) << "the plan does not open in its Gantt window";
    // An estimate (shown with its question mark) only where the file had one.
    std::map<std::string, std::string> durations;
    for (const Topic& topic : road::Topics(*pMap)) {
        if (topic.nLevel < 2)
            continue;
        auto* pTask = dynamic_cast<CTaskTimeInfo*>(topic.pNode->GetTimeInfo());
        ASSERT_NE(pTask, nullptr) << topic.path;
        durations[road::TextOf(topic.pNode)] =
            (pTask->GetDurationFormat() & DF_ESTIMATED) ? "estimated" : "firm";
    }
    EXPECT_EQ(durations, (std::map<std::string, std::string>{
                             {"Pack", "firm"}, {"Drive", "firm"}, {"Unpack", "estimated"}}));
    m_person.Picture("imported-plan");

    // File > Export > Microsoft Project.
    const fs::path out = road::Home() / "Documents" / "exported.xml";
    std::string proposed;
    int nFilter = 0;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            proposed = request.fileName;
            nFilter = answer.filterIndex;
            answer.files = {out.string()};
            return true;
        });
    boxes.m_texts.clear();
    Choose(OpenMenu("File"), "Export");
    Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Project");
    CPerson::Settle();
    platform::SetCommonDialogHook({});
    EXPECT_EQ(proposed, "House move.xml");
    EXPECT_EQ(nFilter, 2) << "the export dialog does not open on Project XML";
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Export to Microsoft Project complete."});
    std::ifstream in(out);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    const size_t drive = written.find("<Name>Drive</Name>");
    ASSERT_NE(drive, std::string::npos) << written;
    const size_t milestone = written.find("<Milestone>", drive);
    ASSERT_NE(milestone, std::string::npos);
    EXPECT_EQ(written.substr(milestone, 24), "<Milestone>1</Milestone>");
    EXPECT_EQ(written.find("PT-"), std::string::npos);
    // Kept beside the pictures to be checked against the format.
    fs::copy_file(out, m_person.Pictures() / "exported.xml", fs::copy_options::overwrite_existing);
    pMap->SetModifiedFlag(FALSE);
    QuitProject();
}

// A plan with its project summary row and several phases comes in as one map: one central
// topic named from the project's title, the phases below it, and the map named alike.
TEST_F(ProjectExchangeRoad, APlanOfPhasesComesInUnderOneCentralTopicNamedFromItsTitle)
{
    const fs::path plan = road::Home() / "Documents" / "phases.xml";
    auto task = [](int nUid, const char* name, int nLevel, const char* number) {
        return "<Task><UID>" + std::to_string(nUid) + "</UID><Name>" + name
               + "</Name><OutlineNumber>" + number + "</OutlineNumber><OutlineLevel>"
               + std::to_string(nLevel)
               + "</OutlineLevel><Start>2026-03-02T08:00:00</Start><Duration>PT8H0M0S</"
                 "Duration>"
                 "<DurationFormat>7</DurationFormat></Task>";
    };
    std::ofstream(plan) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Project xmlns=\"http://schemas.microsoft.com/project\">"
                           "<Title>House move</Title><StartDate>2026-03-02T08:00:00</StartDate>"
                           "<Tasks>"
                        << task(0, "Summary", 0, "0") << task(1, "Phase 1", 1, "1")
                        << task(2, "Pack", 2, "1.1") << task(3, "Phase 2", 1, "2")
                        << task(4, "Drive", 2, "2.1") << "</Tasks></Project>\n";
    MessageBoxes boxes;
    ImportProject(plan);
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << Join(boxes.m_texts);
    std::vector<std::string> paths;
    for (const Topic& topic : road::Topics(*pMap))
        paths.push_back(topic.path);
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "House move", "House move / Phase 1", "House move / Phase 1 / Pack",
                         "House move / Phase 2", "House move / Phase 2 / Drive"}));
    EXPECT_EQ(std::string(pMap->CDocument::GetTitle()).rfind("House move", 0), 0U)
        << pMap->CDocument::GetTitle().GetString();
    m_person.Picture("imported-phases");

    // Out through File > Export and in again: the chart opens on the plan's first week, not
    // on today's.
    const fs::path out = road::Home() / "Documents" / "phases exported.xml";
    {
        FileDialogs dialogs(out.string());
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Project");
        CPerson::Settle();
    }
    pMap->SetModifiedFlag(FALSE);
    ImportProjectXml(out);
    CMindMapDoc* pBack = ActiveMap();
    ASSERT_NE(pBack, nullptr);
    ASSERT_NE(pBack, pMap) << Join(boxes.m_texts);
    CGantView* pChart = nullptr;
    for (POSITION pos = pBack->GetFirstViewPosition(); pos && !pChart;)
        pChart = dynamic_cast<CGantView*>(pBack->GetNextView(pos));
    ASSERT_NE(pChart, nullptr) << "the plan did not open in its Gantt chart";
    m_person.Picture("phases-back");
    const double shown = pChart->GetViewStart().GetTime();
    EXPECT_GE(shown, CTimeTask(2026, 2, 23, 0, 0, 0).GetTime())
        << "the chart starts after the plan's week: " << CTimeTask(shown).Format("%d %b %Y");
    EXPECT_LE(shown, CTimeTask(2026, 3, 2, 8, 0, 0).GetTime())
        << "the chart starts after the plan: " << CTimeTask(shown).Format("%d %b %Y");
    pBack->SetModifiedFlag(FALSE);
}

// A damaged file or one of another kind is named, with what is wrong in words: not put down
// to the application, and not shown as its own text.
TEST_F(ProjectExchangeRoad, ImportAndOpenErrorsNameTheFileAndSayWhatIsWrong)
{
    const fs::path broken = road::Home() / "Documents" / "broken plan.xml";
    std::ofstream(broken) << "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft."
                             "com/project\"><Tasks><Task><UID>1</UID><Name>Pack</Name>\n</Tasks>";
    const fs::path foreign = road::Home() / "Documents" / "shopping.xml";
    std::ofstream(foreign) << "<?xml version=\"1.0\"?>\n<List><Item>Bread</Item></List>\n";
    const int nOpen = OpenMaps();
    MessageBoxes boxes;
    std::string said;
    ASSERT_TRUE(ShowFirstBox([&] { ImportProject(broken); }, "import-error", said, boxes));
    EXPECT_EQ(OpenMaps(), nOpen);
    EXPECT_TRUE(boxes.m_texts.empty()) << Join(boxes.m_texts);
    EXPECT_EQ(said.rfind("Import from Microsoft Project failed: \"broken plan.xml\" is not "
                         "well-formed XML: ",
                         0),
              0u)
        << said;
    EXPECT_EQ(said.find("dialog box"), std::string::npos) << said;
    EXPECT_EQ(said.find("<Name>"), std::string::npos) << said;

    boxes.m_texts.clear();
    ImportProject(foreign);
    EXPECT_EQ(OpenMaps(), nOpen);
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{
                                 "Import from Microsoft Project failed: \"shopping.xml\": not "
                                 "a Project XML file: the root element is \"List\"."});

    // File > Open of the damaged file: the same words, then that the import failed.
    boxes.m_texts.clear();
    {
        FileDialogs dialogs(broken.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CPerson::Settle();
    EXPECT_EQ(OpenMaps(), nOpen);
    ASSERT_EQ(boxes.m_texts.size(), 2u) << Join(boxes.m_texts);
    EXPECT_EQ(boxes.m_texts[0].rfind("\"broken plan.xml\" is not well-formed XML: ", 0), 0u)
        << boxes.m_texts[0];
    EXPECT_EQ(boxes.m_texts[0].find("<Name>"), std::string::npos) << boxes.m_texts[0];
    EXPECT_EQ(boxes.m_texts[1], "Import from XML failed.");
}

// What the import had to change is shown at its end in one report, as a person sees it:
// blank rows skipped, a task without a level placed, a link type and a missing link mended.
TEST_F(ProjectExchangeRoad, TheImportReportShowsWhatWasChangedWithEachTask)
{
    const fs::path plan = road::Home() / "Documents" / "blank rows.xml";
    std::ofstream(plan)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\"><Title>House "
           "move</Title>"
           "<Tasks>"
           "<Task><UID>0</UID><Name>House move</Name><OutlineLevel>0</OutlineLevel></Task>"
           "<Task><UID>1</UID><Name>Pack</Name><OutlineNumber>1</OutlineNumber>"
           "<OutlineLevel>1</OutlineLevel><Start>2026-03-02T08:00:00</Start></Task>"
           "<Task><UID>2</UID><Name>Boxes</Name><OutlineNumber>1.1</OutlineNumber>"
           "<OutlineLevel>2</OutlineLevel><Start>2026-03-02T08:00:00</Start></Task>"
           "<Task><UID>3</UID><IsNull>1</IsNull><OutlineLevel>0</OutlineLevel></Task>"
           "<Task><UID>4</UID><Name>Drive</Name><OutlineNumber>2</OutlineNumber>"
           "<OutlineLevel>1</OutlineLevel><Start>2026-03-03T08:00:00</Start>"
           "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>99</Type></"
           "PredecessorLink>"
           "<PredecessorLink><PredecessorUID>42</PredecessorUID></PredecessorLink></Task>"
           "<Task><UID>5</UID><Name>Van</Name><WBS>2.1</WBS>"
           "<Start>2026-03-03T08:00:00</Start></Task>"
           "<Task><UID>6</UID><IsNull>1</IsNull><OutlineLevel>0</OutlineLevel></Task>"
           "</Tasks></Project>\n";
    const int nOpen = OpenMaps();
    std::string report;
    MessageBoxes boxes;
    const bool bShown = ShowFirstBox([&] { ImportProject(plan); }, "import-report", report, boxes);
    ASSERT_TRUE(bShown) << "the import showed no report";
    EXPECT_EQ(report, "The import changed or left out what it could not take as it was:\n"
                      "Skipped 2 blank rows.\n"
                      "Task 5 \"Van\" has no outline level: placed by its WBS code 2.1.\n"
                      "Task 4 \"Drive\": the link to task 1 has the unknown type 99: read as "
                      "finish-to-start.\n"
                      "Task 4 \"Drive\": the link to task 42 was left out: there is no such task.");
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Import from Microsoft Project complete."});
    ASSERT_EQ(OpenMaps(), nOpen + 1);
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    std::vector<std::string> paths;
    for (const Topic& topic : road::Topics(*pMap))
        paths.push_back(topic.path);
    // Every task after a blank row comes in, under its own parent.
    EXPECT_EQ(paths, (std::vector<std::string>{"House move", "House move / Pack",
                                               "House move / Pack / Boxes", "House move / Drive",
                                               "House move / Drive / Van"}));
    m_person.Picture("report-plan");
    pMap->SetModifiedFlag(FALSE);
}

// A plan of thousands of linked tasks comes in through File > Import > XML, goes out through
// the export and comes in again whole.
TEST_F(ProjectExchangeRoad, AThousandsOfTasksPlanComesInAndBackThroughTheExport)
{
    constexpr int kTasks = 5000;
    const fs::path plan = road::Home() / "Documents" / "big plan.xml";
    WriteBigPlan(plan, kTasks);
    const auto tasks = [](CMindMapDoc& map) {
        int nTasks = 0;
        for (const Topic& topic : road::Topics(map))
            nTasks += dynamic_cast<CTaskTimeInfo*>(topic.pNode->GetTimeInfo()) != nullptr;
        return nTasks;
    };

    // File > Import > XML is on the menu of a map.
    NewMap("Mind Map");
    const int nOpen = OpenMaps();
    MessageBoxes boxes;
    ImportProjectXml(plan);
    ASSERT_EQ(OpenMaps(), nOpen + 1) << Join(boxes.m_texts);
    EXPECT_TRUE(boxes.m_texts.empty()) << Join(boxes.m_texts);
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    // The phases come in under one central topic, a summary task of its own.
    EXPECT_EQ(tasks(*pMap), kTasks + 1);

    const fs::path out = road::Home() / "Documents" / "big plan exported.xml";
    {
        FileDialogs dialogs(out.string());
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Project");
        CPerson::Settle();
    }
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Export to Microsoft Project complete."});
    pMap->SetModifiedFlag(FALSE);
    boxes.m_texts.clear();
    ImportProjectXml(out);
    ASSERT_EQ(OpenMaps(), nOpen + 2) << Join(boxes.m_texts);
    EXPECT_TRUE(boxes.m_texts.empty()) << Join(boxes.m_texts);
    CMindMapDoc* pBack = ActiveMap();
    ASSERT_NE(pBack, nullptr);
    ASSERT_NE(pBack, pMap);
    EXPECT_EQ(tasks(*pBack), kTasks + 1);
    m_person.Picture("big-plan");
    pBack->SetModifiedFlag(FALSE);
    QuitProject();
}

// What a person sees of an import in its progress dialog: the dialog's text, and whether the new
// map's window showed anything but its empty page and how many topics the map had by then.
struct ImportProgressLook
{
    bool Take(CPerson& person, HWND hProgress, const std::string& picture)
    {
        if (!::GetDlgItem(hProgress, IDC_PROGRESS_TEXT))
            return false;
        char text[256] = {};
        ::GetDlgItemTextA(hProgress, IDC_PROGRESS_TEXT, text, sizeof text);
        said = text;
        if (CMindMapDoc* pMap = ActiveMap()) {
            auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
            nTopics = pRoot && !pRoot->GetSubNodes().empty()
                          ? static_cast<int>(road::Topics(*pMap).size())
                          : 0;
        }
        colours = MiddleColours(ActiveViewWindow());
        person.Picture(picture, hProgress);
        return true;
    }

    std::string said;
    int nTopics = -1;
    std::set<COLORREF> colours;
};

// A person imports a plan of thousands of tasks with File > Import > Microsoft Project: the
// progress dialog says what runs while the new map's window stays empty, and the whole plan shows
// in its Gantt window once it is done. Cancel in the progress dialog leaves no map behind.
TEST_F(ProjectExchangeRoad, ALargePlanComesInWithItsProgressAndCancelLeavesNoMap)
{
    constexpr int kTasks = 3000;
    const fs::path plan = road::Home() / "Documents" / "large plan.xml";
    WriteBigPlan(plan, kTasks);
    const auto import = [this] {
        Choose(OpenMenu("File"), "Import");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Project");
    };
    const int nOpen = OpenMaps();
    MessageBoxes boxes;
    ImportProgressLook look;
    {
        FileDialogs dialogs(plan.string());
        ASSERT_TRUE(m_person.WithDialog(import, [&](HWND hProgress) {
            look.Take(m_person, hProgress, "plan-progress");
        })) << "the import showed no progress dialog";
    }
    CPerson::Settle();
    EXPECT_EQ(look.said, "Importing from Microsoft Project...");
    EXPECT_LT(look.nTopics, kTasks) << "the picture was not taken while the import ran";
    EXPECT_EQ(look.colours.size(), 1U) << "the map's window showed part of the plan";
    ASSERT_EQ(OpenMaps(), nOpen + 1) << Join(boxes.m_texts);
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Import from Microsoft Project complete."});
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(static_cast<int>(road::Topics(*pMap).size()), kTasks + 1);
    EXPECT_EQ(pMap->GetCurrentView(), 2) << "the plan does not open in its Gantt window";
    m_person.Picture("plan-imported");
    pMap->SetModifiedFlag(FALSE);

    boxes.m_texts.clear();
    {
        FileDialogs dialogs(plan.string());
        ASSERT_TRUE(m_person.WithDialog(import, [this](HWND hProgress) {
            HWND hCancel = ::GetDlgItem(hProgress, IDCANCEL);
            ASSERT_NE(hCancel, nullptr);
            m_person.Click(hCancel, Middle(hCancel));
        }));
    }
    CPerson::Settle();
    EXPECT_EQ(OpenMaps(), nOpen + 1) << "the cancelled import left its map";
    EXPECT_EQ(ActiveMap(), pMap);
    EXPECT_TRUE(boxes.m_texts.empty()) << Join(boxes.m_texts);
    EXPECT_FALSE(fs::exists(CMSProject::ImportXmlPath(plan.string().c_str()).GetString()))
        << "the converted plan was left behind";
    QuitProject();
}

// A person imports a task list of thousands of tasks with File > Import > Microsoft Outlook: once
// the folder is picked, the progress dialog says what runs while the new map's window stays
// empty, and the whole list shows under its "Tasks" topic once it is done. Cancel in the progress
// dialog leaves no map behind.
TEST_F(ProjectExchangeRoad, ALargeTaskListComesInWithItsProgressAndCancelLeavesNoMap)
{
    constexpr int kTasks = 2000;
    const char version[] = "Outlook.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer", REG_SZ, version,
                 sizeof version - 1);
    const char* pszData = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(pszData, nullptr);
    const fs::path list = fs::path(pszData) / "tasks" / "Tasks.ics";
    fs::create_directories(list.parent_path());
    // Written again before each import: the import marks the tasks, and marked ones ask first.
    const auto writeList = [&list] {
        std::ofstream out(list, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Road//Tasks//EN\r\n";
        for (int i = 1; i <= kTasks; ++i)
            out << "BEGIN:VTODO\r\nUID:task-" << i << "@road\r\nSUMMARY:Task " << i
                << "\r\nDTSTART;VALUE=DATE:20260302\r\nDUE;VALUE=DATE:20260303\r\nEND:VTODO\r\n";
        out << "END:VCALENDAR\r\n";
    };
    const auto import = [this] {
        Choose(OpenMenu("File"), "Import");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Outlook");
        CPerson::Settle();
    };
    writeList();
    const int nOpen = OpenMaps();
    MessageBoxes boxes;
    ImportProgressLook look;
    {
        // The folder picker is answered OK; the progress dialog is looked at and left to run.
        DialogsAnsweredWithOk dialogs(
            [&](HWND hDialog) { return look.Take(m_person, hDialog, "task-list-progress"); });
        import();
    }
    ASSERT_EQ(DialogsAnsweredWithOk::s_captions.size(), 2U) << "no progress dialog showed";
    EXPECT_EQ(DialogsAnsweredWithOk::s_captions[0], "Select Folder");
    EXPECT_EQ(look.said, "Importing from Microsoft Outlook...");
    EXPECT_LT(look.nTopics, kTasks) << "the picture was not taken while the import ran";
    EXPECT_EQ(look.colours.size(), 1U) << "the map's window showed part of the list";
    ASSERT_EQ(OpenMaps(), nOpen + 1) << Join(boxes.m_texts);
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Import from Microsoft Outlook complete."});
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    const std::vector<Topic> topics = road::Topics(*pMap);
    ASSERT_EQ(static_cast<int>(topics.size()), kTasks + 1);
    EXPECT_EQ(topics[0].path, "Tasks");
    EXPECT_GT(MiddleColours(ActiveViewWindow()).size(), 1U) << "the imported list is not drawn";
    m_person.Picture("task-list-imported");
    pMap->SetModifiedFlag(FALSE);

    writeList();
    boxes.m_texts.clear();
    {
        DialogsAnsweredWithOk dialogs([this](HWND hDialog) {
            HWND hCancel = ::GetDlgItem(hDialog, IDC_PROGRESS_TEXT)
                               ? ::GetDlgItem(hDialog, IDCANCEL)
                               : nullptr;
            if (hCancel)
                m_person.Click(hCancel, Middle(hCancel));
            return hCancel != nullptr;
        });
        import();
    }
    EXPECT_EQ(DialogsAnsweredWithOk::s_captions.size(), 2U);
    EXPECT_EQ(OpenMaps(), nOpen + 1) << "the cancelled import left its map";
    EXPECT_EQ(ActiveMap(), pMap);
    EXPECT_TRUE(boxes.m_texts.empty()) << Join(boxes.m_texts);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Outlook.Application");
}

// The export of a plan as tasks ends by saying in which file the tasks now are.
TEST_F(ProjectExchangeRoad, TheTaskListExportSaysWhereItWroteTheTasks)
{
    const char version[] = "Outlook.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer", REG_SZ, version,
                 sizeof version - 1);
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    ClickTopic(road::Topics(*pMap)[0].path);
    AddTopic(VK_INSERT, "Book the van");
    CTimeType* pType = pMap->GetTimeType();
    ASSERT_NE(pType, nullptr);
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pTopic = road::Find(topics, topics[0].path + " / Book the van");
    ASSERT_NE(pTopic, nullptr);
    CTimeInfo* pInfo = pType->CreateTimeInfo(pTopic->pNode);
    ASSERT_NE(pInfo, nullptr);
    pInfo->SetStartFormatResolution(2);
    pInfo->SetStartTime(pType->GetInitTime(), true);
    pInfo->SetEndFormatResolution(2);
    pInfo->SetEndTime(pType->GetInitTime() + 86400.0, true);
    pMap->UpdateDirtyObjects();
    CPerson::Settle();

    MessageBoxes boxes;
    {
        DialogsAnsweredWithOk dialogs;
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Outlook");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Export as new tasks");
        CPerson::Settle();
    }
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Outlook.Application\\CurVer");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Outlook.Application");
    EXPECT_EQ(DialogsAnsweredWithOk::s_captions,
              (std::vector<std::string>{"Select Folder", "Microsoft Outlook Export"}));
    ASSERT_EQ(boxes.m_texts.size(), 1u) << Join(boxes.m_texts);
    const std::string head = "Export to Microsoft Outlook complete.\nThe tasks were written to ";
    ASSERT_EQ(boxes.m_texts[0].rfind(head, 0), 0u) << boxes.m_texts[0];
    std::string file = boxes.m_texts[0].substr(head.size());
    ASSERT_FALSE(file.empty());
    file.pop_back();
    ASSERT_TRUE(fs::exists(file)) << file;
    std::ifstream in(file);
    const std::string tasks((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(tasks.find("Book the van"), std::string::npos) << tasks;
    pMap->SetModifiedFlag(FALSE);
}

class WordExportRoad : public MapRoad
{
protected:
    explicit WordExportRoad(const std::string& pictures = "WordExport")
        : MapRoad(pictures)
    {}
    void TearDown() override
    {
        platform::SetShellExecuteHook({});
        ForgetChanges();
        MapRoad::TearDown();
    }

    /// Runs a command line to its end; its exit code.
    static int RunToEnd(const std::string& command) { return std::system(command.c_str()); }

    /// The PDF the office suite makes of the document, converted with a profile of its own so
    /// that runs side by side do not share one; empty when the conversion failed.
    static fs::path ToPdf(const fs::path& document)
    {
        const fs::path profile = road::Home() / "office-profile";
        const std::string command = "soffice -env:UserInstallation=file://" + profile.string()
                                    + " --headless --convert-to pdf --outdir '"
                                    + document.parent_path().string() + "' '" + document.string()
                                    + "' >/dev/null 2>&1";
        const fs::path pdf = fs::path(document).replace_extension(".pdf");
        return RunToEnd(command) == 0 && fs::exists(pdf) ? pdf : fs::path();
    }

    /// File > Import > `program`; `answer` runs in the dialog it shows, waited for until `done`
    /// holds. False when no dialog showed.
    bool WithImportDialog(const char* program, const std::function<void(HWND)>& answer,
                          const std::function<bool()>& done = {})
    {
        return m_person.WithDialog(
            [this, program] {
                Choose(OpenMenu("File"), "Import");
                Choose(CBCGPPopupMenu::GetActiveMenu(), program);
            },
            answer, done);
    }

    static std::vector<std::string> PdfLines(const fs::path& pdf, int nPage)
    {
        const fs::path text = fs::path(pdf).replace_extension(".txt");
        RunToEnd("pdftotext -layout -f " + std::to_string(nPage) + " -l " + std::to_string(nPage)
                 + " '" + pdf.string() + "' '" + text.string() + "'");
        std::vector<std::string> lines;
        std::ifstream in(text);
        for (std::string line; std::getline(in, line);) {
            line.erase(0, line.find_first_not_of(" \f"));
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }
};

// A person makes a map from File New, exports it with File > Export > Microsoft Word > Quick
// Export and opens the document: the office suite reads it, its first page holds the title, the
// map's picture and the table of contents, and the next page the headings in the map's order,
// numbered to the third level. A second quick export of the map, saved and opened again, uses
// the settings the map stored (here: no table of contents).
TEST_F(WordExportRoad, QuickExportWritesADocumentTheOfficeSuiteShowsInMapOrder)
{
    std::string central;
    CMindMapDoc* pMap = NewPlanningMap(central);
    ASSERT_NE(pMap, nullptr);
    m_person.Picture("map");

    std::vector<std::string> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    const fs::path document = road::Home() / "Documents" / "Road plan.docx";
    fs::remove(document);
    {
        MessageBoxes boxes;
        FileDialogs dialogs(document.string());
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Word");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
        CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "the export asked for no file";
        EXPECT_EQ(dialogs.m_shown[0].kind, platform::CommonDialog::Save);
        EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Export to Microsoft Word complete."});
    }
    ASSERT_TRUE(fs::exists(document));
    EXPECT_EQ(opened, std::vector<std::string>{document.string()})
        << "the document was not handed to the desktop's program";

    if (RunToEnd("command -v soffice >/dev/null && command -v pdftotext >/dev/null "
                 "&& command -v pdftoppm >/dev/null")
        != 0)
        GTEST_SKIP() << "the office suite or the PDF tools are not installed "
                        "(scripts/debian-packages.txt lists them)";
    const fs::path pdf = ToPdf(document);
    ASSERT_FALSE(pdf.empty()) << "the office suite did not open " << document;
    const std::vector<std::string> first = PdfLines(pdf, 1);
    ASSERT_FALSE(first.empty());
    const std::string title = central.substr(central.rfind('/') + 1);
    EXPECT_EQ(first.front(), title) << Join(first);
    // The table of contents lists the headings in order, each with the page it is on.
    std::vector<std::string> contents;
    for (const std::string& line : first)
        for (const char* heading : {"Planning", "Budget", "Team", "Hiring"})
            if (line.find(heading) != std::string::npos) {
                contents.push_back(heading);
                EXPECT_EQ(line.back(), '2') << line;
            }
    EXPECT_EQ(contents, (std::vector<std::string>{"Planning", "Budget", "Team", "Hiring"}));
    EXPECT_EQ(PdfLines(pdf, 2),
              (std::vector<std::string>{"1 Planning", "2 Budget", "3 Team", "3.1 Hiring"}));
    // The first page as a person sees it (a copy from a run is kept as
    // tests/data/exchange/word-export-page-1.png).
    RunToEnd("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '"
             + (road::PicturesFolder() / "WordExport" / "document-page-1").string() + "'");
    EXPECT_TRUE(fs::exists(road::PicturesFolder() / "WordExport" / "document-page-1.png"));

    // The settings are the map's: without a table of contents, saved and opened again.
    auto* pSettings = dynamic_cast<CWordExport*>(pMap->GetExportModule("CWordExport", false));
    ASSERT_NE(pSettings, nullptr) << "the map keeps no Word export settings";
    pSettings->m_bIncludeTOC = false;
    pSettings->m_bIncludeMap = false;
    const fs::path map = road::Home() / "Documents" / "Road plan.ndp";
    {
        FileDialogs dialogs(map.string());
        m_person.KeyWith(VK_CONTROL, 'S');
    }
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    {
        FileDialogs dialogs(map.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr) << "the saved map did not open";
    const fs::path again = road::Home() / "Documents" / "Road plan again.docx";
    {
        MessageBoxes boxes;
        FileDialogs dialogs(again.string());
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Word");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
        CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
    }
    const fs::path pdfAgain = ToPdf(again);
    ASSERT_FALSE(pdfAgain.empty());
    EXPECT_EQ(PdfLines(pdfAgain, 1),
              (std::vector<std::string>{title, "1 Planning", "2 Budget", "3 Team", "3.1 Hiring"}));
}

class WordImportRoad : public WordExportRoad
{
protected:
    WordImportRoad()
        : WordExportRoad("WordImport")
    {}

    /// The topics' texts from the central topic down, in the map's order.
    static std::vector<std::string> Paths(CMindMapDoc& map)
    {
        std::vector<std::string> paths;
        for (const Topic& topic : road::Topics(map))
            paths.push_back(topic.path);
        return paths;
    }

    /// File > Import > Microsoft Word with `document` and `destination` typed into its dialog,
    /// which offers Import only once a source is typed; `look` runs in the filled dialog before
    /// the click on Import. The messages the import ended with.
    std::vector<std::string> ImportWithTheDialog(const fs::path& document,
                                                 const fs::path& destination,
                                                 const std::function<void(HWND)>& look = {})
    {
        MessageBoxes boxes;
        const bool bShown = WithImportDialog("Microsoft Word", [&](HWND hDialog) {
            HWND hImport = ::GetDlgItem(hDialog, IDOK);
            EXPECT_FALSE(::IsWindowEnabled(hImport)) << "Import without a source";
            for (const auto& [nID, text] :
                 {std::pair{IDC_WORDIMP_SOURCE, document.string()},
                  std::pair{IDC_WORDIMP_DESTINATION, destination.string()}}) {
                HWND hEdit = ::GetDlgItem(hDialog, nID);
                m_person.Click(hEdit, Middle(hEdit));
                m_person.Type(text.c_str());
            }
            EXPECT_TRUE(::IsWindowEnabled(hImport));
            if (look)
                look(hDialog);
            m_person.Click(hImport, Middle(hImport));
        });
        EXPECT_TRUE(bShown) << "File > Import > Microsoft Word showed no dialog";
        if (bShown)
            CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
        return boxes.m_texts;
    }

    /// The folder the roads import into.
    static fs::path Destination() { return road::Home() / "Imported"; }

    /// The map File > Import > Microsoft Word makes, in a new folder `Destination()`, of a
    /// document of the test data copied to the person's documents, looked at; null when none.
    /// The office suite's own picture of the document is kept beside the program's for a person
    /// to compare.
    CMindMapDoc* ImportFromTheTestData(const std::string& name)
    {
        NewMap("Mind Map");
        CMindMapDoc* pBefore = ActiveMap();
        EXPECT_NE(pBefore, nullptr);
        const fs::path document = road::Home() / "Documents" / name;
        fs::create_directories(document.parent_path());
        fs::copy_file(fs::path(NODARA_TEST_DATA) / "word" / name, document,
                      fs::copy_options::overwrite_existing);
        const fs::path profile = road::Home() / "office-profile";
        RunToEnd("soffice -env:UserInstallation=file://" + profile.string()
                 + " --headless --convert-to png --outdir '" + m_person.Pictures().string() + "' '"
                 + document.string() + "' >/dev/null 2>&1");
        const fs::path picture = fs::path(m_person.Pictures() / name).replace_extension(".png");
        EXPECT_TRUE(fs::exists(picture)) << "the office suite made no picture of the document";
        fs::remove_all(Destination());
        EXPECT_EQ(ImportWithTheDialog(document, Destination()),
                  std::vector<std::string>{"Import from Microsoft Word complete."});
        CMindMapDoc* pImported = ActiveMap();
        if (!pImported || pImported == pBefore)
            return nullptr;
        CPerson::Settle();
        LookAtMap();
        return pImported;
    }

    /// Each pair of topics drawn on one another.
    static std::vector<std::string> TopicsOnOneAnother(CMindMapDoc& map)
    {
        std::vector<std::string> faults;
        const std::vector<Topic> topics = road::Topics(map);
        for (size_t i = 0; i < topics.size(); ++i)
            for (size_t j = i + 1; j < topics.size(); ++j) {
                Gdiplus::Rect overlap;
                if (Gdiplus::Rect::Intersect(overlap, topics[i].rect, topics[j].rect))
                    faults.push_back(topics[i].path + " lies on " + topics[j].path);
            }
        return faults;
    }

    /// The note of the topic at `path` as the note editor holds it, in HTML. The editor, shown
    /// by F8 when it is not, follows the selected topic (selected in code: a click on an
    /// imported topic did not always select it).
    std::string NoteInTheEditor(CMindMapDoc& map, const std::string& path)
    {
        const std::vector<Topic> topics = road::Topics(map);
        const Topic* pTopic = road::Find(topics, path);
        if (!pTopic) {
            ADD_FAILURE() << "no topic " << path;
            return {};
        }
        static_cast<CSelectSet*>(&map)->Clear(false);
        map.ToggleSelect(pTopic->pNode, true);
        CPerson::Settle();
        CTextEditControlBar* pBar = CTextEditControlBar::GetInstance();
        if (!pBar) {
            ADD_FAILURE() << "the program has no note editor";
            return {};
        }
        if (!pBar->IsVisible()) {
            m_person.Key(VK_F8);
            CPerson::Settle();
        }
        if (!pBar->IsVisible()) {
            ADD_FAILURE() << "F8 showed no note editor";
            return {};
        }
        const HWND hEditor = pBar->GetEditor().m_hWnd;
        Ordinal48(hEditor, TER_FORMAT_HTML);
        LONG nSize = 0;
        HGLOBAL hHtml = Ordinal30(hEditor, &nSize);
        Ordinal48(hEditor, TER_FORMAT_NATIVE);
        if (!hHtml) {
            ADD_FAILURE() << "the note editor gave no HTML";
            return {};
        }
        std::string html(static_cast<const char*>(GlobalLock(hHtml)), static_cast<size_t>(nSize));
        GlobalUnlock(hHtml);
        GlobalFree(hHtml);
        return html;
    }

    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    /// What a person would see wrong with the map's floating pictures, when the one picture it
    /// should have is the boat of the topic at `owner`: it floats beside its topic, on no
    /// topic, and is drawn where it is.
    std::vector<std::string> PicturesAmiss(CMindMapDoc& map, const std::string& owner)
    {
        std::vector<std::string> faults;
        const std::vector<Topic> topics = road::Topics(map);
        const Topic* pOwner = nullptr;
        CImageView* pPicture = nullptr;
        for (const Topic& topic : topics)
            for (CDisplayableObject* pObject : topic.pNode->GetExternalObjectList())
                if (auto* pImage = dynamic_cast<CImageView*>(pObject)) {
                    if (pPicture)
                        faults.push_back("a second picture, at " + topic.path);
                    pPicture = pImage;
                    pOwner = &topic;
                }
        if (!pPicture)
            return {"no floating picture"};
        if (pOwner->path != owner)
            faults.push_back("the picture floats at " + pOwner->path);
        const std::string file = pPicture->GetPath().GetString();
        if (!fs::exists(file))
            faults.push_back("the picture's file " + file + " is missing");
        const Gdiplus::Rect rect = pPicture->GetBoundingRect().GetRect();
        // How far apart two rectangles are drawn; 0 when they touch or overlap.
        const auto gap = [](const Gdiplus::Rect& a, const Gdiplus::Rect& b) {
            const int dx = std::max({0, a.X - b.GetRight(), b.X - a.GetRight()});
            const int dy = std::max({0, a.Y - b.GetBottom(), b.Y - a.GetBottom()});
            return std::max(dx, dy);
        };
        for (const Topic& topic : topics) {
            Gdiplus::Rect overlap;
            if (Gdiplus::Rect::Intersect(overlap, rect, topic.rect))
                faults.push_back("the picture lies on " + topic.path);
            else if (&topic != pOwner && gap(rect, topic.rect) < gap(rect, pOwner->rect))
                faults.push_back("the picture is nearer " + topic.path + " than its own topic");
        }
        // Beside its topic: no further from it than the topic is high.
        if (gap(rect, pOwner->rect) > pOwner->rect.Height)
            faults.push_back("the picture floats " + std::to_string(gap(rect, pOwner->rect))
                             + " pixels away from its topic");
        // Drawn: the boat's orange, where the pond would be blue, fills a box of the picture's
        // size in the view. Where the map is drawn in the view is measured on the boat (the
        // central topic's light fill is not the only light colour here) and checked on the
        // central topic, whose middle must then show its fill.
        HWND hView = ActiveViewWindow();
        RECT client{};
        ::GetClientRect(hView, &client);
        RECT boat{client.right, client.bottom, -1, -1};
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF colour = platform::GetBackBufferPixel(hView, x, y);
                if (colour != CLR_INVALID && GetRValue(colour) > 200 && GetGValue(colour) > 120
                    && GetGValue(colour) < 200 && GetBValue(colour) < 100) {
                    boat.left = std::min<LONG>(boat.left, x);
                    boat.top = std::min<LONG>(boat.top, y);
                    boat.right = std::max<LONG>(boat.right, x + 1);
                    boat.bottom = std::max<LONG>(boat.bottom, y + 1);
                }
            }
        if (boat.right < 0) {
            faults.push_back("the view shows no boat");
            return faults;
        }
        if (std::abs(boat.right - boat.left - rect.Width) > 2
            || std::abs(boat.bottom - boat.top - rect.Height) > 2)
            faults.push_back("the boat is drawn " + std::to_string(boat.right - boat.left) + "x"
                             + std::to_string(boat.bottom - boat.top) + ", not "
                             + std::to_string(rect.Width) + "x" + std::to_string(rect.Height));
        const Gdiplus::Point mapped = map.VDocToScreen(Gdiplus::Point(rect.X, rect.Y));
        const Gdiplus::Rect central = map.VDocToScreen(topics[0].rect);
        const COLORREF fill = platform::GetBackBufferPixel(
            hView, central.X + central.Width / 2 + boat.left - mapped.X,
            central.Y + central.Height / 2 + boat.top - mapped.Y);
        if (fill == CLR_INVALID || fill == RGB(255, 255, 255)
            || std::max({GetRValue(fill), GetGValue(fill), GetBValue(fill)}) < 160)
            faults.push_back("the boat is not drawn where the picture lies beside its topic");
        return faults;
    }
};

// A person exports a map with a note to Word, then imports that document with File > Import >
// Microsoft Word through its dialog: a new map shows the same topics, none on top of another,
// and the note; the map the import saved opens again with the same tree.
TEST_F(WordImportRoad, AnExportedMapComesBackThroughTheImportDialog)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    for (const char* main : {"Planning", "Budget", "Team"}) {
        ClickTopic(central);
        AddTopic(VK_INSERT, main);
    }
    AddTopic(VK_INSERT, "Hiring");
    // The note as the note editor stores it.
    CBaseNode* pBudget = nullptr;
    for (CBaseNode* pMain : dynamic_cast<CBaseNode*>(pMap->GetDocumentNode())->GetSubNodes())
        for (CBaseNode* pSub : pMain->GetSubNodes())
            if (pSub->GetEvaluatedName() == "Budget")
                pBudget = pSub;
    ASSERT_NE(pBudget, nullptr);
    auto* pNote = pMap->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    pNote->SetInternalText("{\\rtf1\\ansi Costs by quarter.\\par}");
    pBudget->AddResourceObject(pNote);
    const std::vector<std::string> before = Paths(*pMap);

    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    const fs::path document = road::Home() / "Documents" / "Road plan.docx";
    fs::remove(document);
    {
        MessageBoxes boxes;
        FileDialogs dialogs(document.string());
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Word");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
        CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
    }
    ASSERT_TRUE(fs::exists(document));

    const fs::path destination = Destination();
    fs::remove_all(destination);
    EXPECT_EQ(
        ImportWithTheDialog(document, destination,
                            [this](HWND hDialog) { m_person.Picture("import-dialog", hDialog); }),
        std::vector<std::string>{"Import from Microsoft Word complete."});
    CMindMapDoc* pImported = ActiveMap();
    ASSERT_NE(pImported, nullptr);
    ASSERT_NE(pImported, pMap) << "the import made no map of its own";
    CPerson::Settle();
    LookAtMap();
    const std::vector<std::string> imported = Paths(*pImported);
    EXPECT_EQ(imported, before);
    EXPECT_EQ(TopicsOnOneAnother(*pImported), std::vector<std::string>{});
    CBaseNode* pImportedBudget = nullptr;
    for (CBaseNode* pMain : dynamic_cast<CBaseNode*>(pImported->GetDocumentNode())->GetSubNodes())
        for (CBaseNode* pSub : pMain->GetSubNodes())
            if (pSub->GetEvaluatedName() == "Budget")
                pImportedBudget = pSub;
    ASSERT_NE(pImportedBudget, nullptr);
    EXPECT_NE(pImportedBudget->GetResourceObject("CInternalTextObjectRes"), nullptr)
        << "the note did not come back";
    m_person.Picture("imported-map");

    const fs::path saved = destination / "NDWordImport" / "Road plan.ndp";
    ASSERT_TRUE(fs::exists(saved)) << "the import saved no map";
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    {
        FileDialogs dialogs(saved.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CMindMapDoc* pReopened = ActiveMap();
    ASSERT_NE(pReopened, nullptr);
    EXPECT_EQ(Paths(*pReopened), before);
}

// A person imports with File > Import > Microsoft Word a document another program wrote, with
// two headings, a paragraph with a link and a floating picture beside it, and a table: the new
// map shows the headings as topics, none on top of another, and the note editor shows the first
// one's note with the picture, the link and the table. The office suite's own picture of the
// document is kept beside the program's for a person to compare.
TEST_F(WordImportRoad, ATableALinkAndAFloatingPictureComeIntoTheNote)
{
    CMindMapDoc* pImported = ImportFromTheTestData("pond-floating.docx");
    ASSERT_NE(pImported, nullptr) << "the import made no map";
    EXPECT_EQ(Paths(*pImported), (std::vector<std::string>{"pond-floating", "pond-floating / Pond",
                                                           "pond-floating / Bench"}));
    EXPECT_EQ(TopicsOnOneAnother(*pImported), std::vector<std::string>{});
    m_person.Picture("imported-map");

    const std::string html = NoteInTheEditor(*pImported, "pond-floating / Pond");
    EXPECT_EQ(Occurrences(html, "<img"), 1U) << html;
    EXPECT_NE(html.find("href=\"https://example.org/lilies\""), std::string::npos) << html;
    EXPECT_NE(html.find("<table"), std::string::npos) << html;
    for (const char* text : {"Lilies grow in the shallow end", "the lily guide", "Plant", "40 cm",
                             "Fish come in spring."})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    m_person.Picture("pond-note", CTextEditControlBar::GetInstance()->GetSafeHwnd());
    m_person.Picture("map-with-note");
}

// A person imports with File > Import > Microsoft Word a document another program wrote whose
// heading carries a floating picture (a boat), as does the paragraph below it (a pond): the
// heading's topic shows the boat floating beside it and on no topic, and the note editor shows
// the pond in the topic's note. Saved and opened again, the map shows the same.
TEST_F(WordImportRoad, AHeadingsFloatingPictureFloatsBesideItsTopic)
{
    CMindMapDoc* pImported = ImportFromTheTestData("harbour-floating.docx");
    ASSERT_NE(pImported, nullptr) << "the import made no map";
    const std::vector<std::string> tree{"harbour-floating", "harbour-floating / Quay",
                                        "harbour-floating / Lighthouse"};
    EXPECT_EQ(Paths(*pImported), tree);
    EXPECT_EQ(TopicsOnOneAnother(*pImported), std::vector<std::string>{});
    EXPECT_EQ(PicturesAmiss(*pImported, "harbour-floating / Quay"), std::vector<std::string>{});
    m_person.Picture("harbour-map");

    const auto checkNotes = [this](CMindMapDoc& map) {
        const std::string quay = NoteInTheEditor(map, "harbour-floating / Quay");
        EXPECT_EQ(Occurrences(quay, "<img"), 1U) << quay;
        EXPECT_NE(quay.find("Boats tie up here."), std::string::npos) << quay;
        const std::string lighthouse = NoteInTheEditor(map, "harbour-floating / Lighthouse");
        EXPECT_EQ(Occurrences(lighthouse, "<img"), 0U) << lighthouse;
        EXPECT_NE(lighthouse.find("Its lamp turns all night."), std::string::npos) << lighthouse;
        NoteInTheEditor(map, "harbour-floating / Quay");
    };
    checkNotes(*pImported);
    m_person.Picture("quay-note", CTextEditControlBar::GetInstance()->GetSafeHwnd());
    m_person.Picture("harbour-map-with-note");

    // Saved where the import put it, closed, and opened again.
    const fs::path saved = Destination() / "NDWordImport" / "harbour-floating.ndp";
    {
        FileDialogs dialogs(saved.string());
        m_person.KeyWith(VK_CONTROL, 'S');
    }
    ASSERT_TRUE(fs::exists(saved)) << "the map was not saved";
    EXPECT_FALSE(pImported->IsModified());
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    {
        FileDialogs dialogs(saved.string());
        m_person.KeyWith(VK_CONTROL, 'O');
    }
    CMindMapDoc* pReopened = ActiveMap();
    ASSERT_NE(pReopened, nullptr) << "the saved map did not open";
    CPerson::Settle();
    LookAtMap();
    EXPECT_EQ(Paths(*pReopened), tree);
    EXPECT_EQ(TopicsOnOneAnother(*pReopened), std::vector<std::string>{});
    EXPECT_EQ(PicturesAmiss(*pReopened, "harbour-floating / Quay"), std::vector<std::string>{});
    checkNotes(*pReopened);
    m_person.Picture("harbour-map-reopened");
}

class RtfExportRoad : public WordExportRoad
{
protected:
    RtfExportRoad()
        : WordExportRoad("RtfExport")
    {}
    void TearDown() override
    {
        AskNothingMore();
        WordExportRoad::TearDown();
    }
    /// From here on a message box is a fault of the scenario, as before it began.
    static void AskNothingMore()
    {
        platform::SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
            ADD_FAILURE() << "message box: " << (text ? text : "");
            return IDNO;
        });
    }

    /// The desktop opens RTF files with the office suite's word processor.
    static void AssociateRtfWithTheOfficeSuite()
    {
        const fs::path applications = road::Home() / "data" / "applications";
        fs::create_directories(applications);
        std::ofstream(applications / "road-writer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Writer\nExec=soffice --writer %U\n"
               "MimeType=application/rtf;text/rtf;\n";
        fs::create_directories(road::Home() / "config");
        std::ofstream(road::Home() / "config" / "mimeapps.list")
            << "[Default Applications]\napplication/rtf=road-writer.desktop\n"
               "text/rtf=road-writer.desktop\n";
    }
};

/// A paragraph of an RTF file as the program's rich-edit control reads it back.
struct RoadRtfLine
{
    std::string text;
    int points = 0;
    bool bold = false;
    bool centred = false;
    COLORREF color = 0;
};

std::vector<RoadRtfLine> ReadRtfLines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CAutoRichEditCtrl control;
    if (!control.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 2000, 500),
                        CWnd::FromHandle(::GetDesktopWindow()), 0))
        return {};
    control.SetRTF(rtf.c_str());
    std::vector<RoadRtfLine> lines;
    for (int i = 0; i < control.GetLineCount(); ++i) {
        const int start = control.LineIndex(i);
        const int length = control.LineLength(start);
        RoadRtfLine line;
        CString text;
        control.GetTextRange(start, start + length, text);
        line.text = text.GetString();
        control.SetSel(start, start + std::max(length, 1));
        CHARFORMAT2 format{};
        format.cbSize = sizeof(format);
        format.dwMask = CFM_SIZE | CFM_BOLD | CFM_COLOR;
        control.GetSelectionCharFormat(format);
        line.points = format.yHeight / 20;
        line.bold = (format.dwEffects & CFE_BOLD) != 0;
        line.color = format.crTextColor;
        PARAFORMAT2 paragraph{};
        paragraph.cbSize = sizeof(paragraph);
        paragraph.dwMask = PFM_ALIGNMENT;
        control.GetParaFormat(paragraph);
        line.centred = paragraph.wAlignment == PFA_CENTER;
        lines.push_back(line);
    }
    control.DestroyWindow();
    return lines;
}

// A person makes a map from File New, exports it with File > Export > RTF > Quick Export and
// says Yes to opening it: the desktop's word processor for RTF files is started with the
// document. The document holds the map's picture and the numbered headings at their sizes, the
// topic's centred; the office suite reads it and shows the headings in the map's order.
TEST_F(RtfExportRoad, QuickExportWritesAnRtfDocumentAndOpensItWithTheDesktopsProgram)
{
    std::string central;
    CMindMapDoc* pMap = NewPlanningMap(central);
    ASSERT_NE(pMap, nullptr);
    m_person.Picture("map");
    AssociateRtfWithTheOfficeSuite();

    std::vector<platform::ShellExecuteRequest> started;
    platform::SetShellExecuteHook([&started](const platform::ShellExecuteRequest& request) {
        started.push_back(request);
        return true;
    });
    std::vector<std::string> texts;
    platform::SetMessageBoxHook([&texts](HWND, const char* text, const char*, UINT type) {
        texts.emplace_back(text ? text : "");
        return (type & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
    });
    const fs::path document = road::Home() / "Documents" / "Road plan.rtf";
    fs::remove(document);
    {
        FileDialogs dialogs(document.string());
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "RTF");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
        CPerson::Until([&started] { return !started.empty(); });
        ASSERT_EQ(dialogs.m_shown.size(), 1u) << "the export asked for no file";
        EXPECT_EQ(dialogs.m_shown[0].kind, platform::CommonDialog::Save);
    }
    AskNothingMore();
    EXPECT_EQ(texts,
              std::vector<std::string>{"Export complete. Do you want to open the document?"});
    ASSERT_TRUE(fs::exists(document));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].file).filename(), "soffice")
        << "not the desktop's program for RTF files: " << started[0].file;
    EXPECT_EQ(started[0].parameters, "\"" + document.string() + "\"");

    const std::string title = central.substr(central.rfind('/') + 1);
    const std::vector<RoadRtfLine> lines = ReadRtfLines(document);
    std::vector<std::string> headings;
    for (const RoadRtfLine& line : lines)
        if (line.bold && !line.text.empty())
            headings.push_back(line.text);
    EXPECT_EQ(headings,
              (std::vector<std::string>{title, "1 Planning", "2 Budget", "3 Team", "3.1 Hiring"}));
    const std::map<std::string, std::pair<int, bool>> looks = {
        {title, {24, true}}, {"1 Planning", {14, false}}, {"3.1 Hiring", {12, false}}};
    for (const RoadRtfLine& line : lines) {
        const auto look = looks.find(line.text);
        if (look == looks.end())
            continue;
        EXPECT_EQ(line.points, look->second.first) << line.text;
        EXPECT_EQ(line.centred, look->second.second) << line.text;
        EXPECT_EQ(line.color, RGB(0, 0, 0)) << line.text;
    }

    if (RunToEnd("command -v soffice >/dev/null && command -v pdftotext >/dev/null "
                 "&& command -v pdftoppm >/dev/null")
        != 0)
        GTEST_SKIP() << "the office suite or the PDF tools are not installed "
                        "(scripts/debian-packages.txt lists them)";
    const fs::path pdf = ToPdf(document);
    ASSERT_FALSE(pdf.empty()) << "the office suite did not open " << document;
    // The map's picture may push the headings onto the next page.
    std::vector<std::string> pdfLines;
    for (int nPage = 1; nPage <= 2; ++nPage) {
        fs::remove(fs::path(pdf).replace_extension(".txt")); // a page that is not there reads empty
        for (const std::string& line : PdfLines(pdf, nPage))
            pdfLines.push_back(line);
    }
    std::vector<std::string> shown;
    for (const std::string& line : pdfLines)
        for (const std::string& heading : headings)
            if (line == heading)
                shown.push_back(line);
    EXPECT_EQ(shown, headings) << Join(pdfLines);
    RunToEnd("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '"
             + (road::PicturesFolder() / "RtfExport" / "document-page-1").string() + "'");
    EXPECT_TRUE(fs::exists(road::PicturesFolder() / "RtfExport" / "document-page-1.png"));
}

// A person opens File > Export > RTF > Advanced Export, turns the numbering off on General,
// looks at the Attached Objects tab and presses Export: the document's headings carry no
// numbers, and the dialog shows the map's choice again the next time.
TEST_F(RtfExportRoad, AdvancedExportWritesWithTheChoicesOfItsTabs)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    for (const char* main : {"Planning", "Budget"}) {
        ClickTopic(central);
        AddTopic(VK_INSERT, main);
    }
    AddTopic(VK_INSERT, "Hiring");
    std::vector<std::string> texts;
    platform::SetMessageBoxHook([&texts](HWND, const char* text, const char*, UINT type) {
        texts.emplace_back(text ? text : "");
        return (type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
    });
    const fs::path document = road::Home() / "Documents" / "Advanced plan.rtf";
    fs::remove(document);
    const auto openDialog = [this] {
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "RTF");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Advanced Export");
    };
    const bool bShown = m_person.WithDialog(openDialog, [&](HWND hDialog) {
        HWND hPath = FindControl(hDialog, IDC_WORDEXP_SAVE_PATH);
        HWND hNumbering = FindControl(hDialog, IDC_WORDEXP_USE_NUMBERING);
        HWND hTabs = FindControl(hDialog, IDC_WORDEXP_TABS);
        ASSERT_TRUE(hPath && hNumbering && hTabs);
        ::SetWindowTextA(hPath, document.c_str());
        EXPECT_EQ(::SendMessage(hNumbering, BM_GETCHECK, 0, 0), BST_CHECKED);
        m_person.Click(hNumbering, Middle(hNumbering));
        EXPECT_EQ(::SendMessage(hNumbering, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_FALSE(::IsWindowEnabled(FindControl(hDialog, IDC_WORDEXP_NUMBERS_UNTIL)));
        m_person.Picture("advanced-general", hDialog);
        RECT tab{};
        ::SendMessage(hTabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        m_person.Click(hTabs, Middle(tab));
        HWND hPictures = FindControl(hDialog, IDC_WORDEXP_PICTURES);
        ASSERT_NE(hPictures, nullptr);
        EXPECT_TRUE(::IsWindowVisible(hPictures)) << "the Attached Objects tab did not show";
        EXPECT_FALSE(::IsWindowVisible(hNumbering));
        m_person.Picture("advanced-objects", hDialog);
        HWND hExport = ::GetDlgItem(hDialog, IDOK);
        m_person.Click(hExport, Middle(hExport));
    });
    ASSERT_TRUE(bShown) << "Advanced Export showed no dialog";
    CPerson::Until([&texts] { return !texts.empty(); });
    EXPECT_EQ(texts,
              std::vector<std::string>{"Export complete. Do you want to open the document?"});
    ASSERT_TRUE(fs::exists(document));
    std::vector<std::string> headings;
    for (const RoadRtfLine& line : ReadRtfLines(document))
        if (line.bold && !line.text.empty())
            headings.push_back(line.text);
    const std::string title = central.substr(central.rfind('/') + 1);
    EXPECT_EQ(headings, (std::vector<std::string>{title, "Planning", "Budget", "Hiring"}));
    auto* pSettings = dynamic_cast<CRtfExport*>(pMap->GetExportModule("CRtfExport", false));
    ASSERT_NE(pSettings, nullptr);
    EXPECT_FALSE(pSettings->m_bUseNumbering);
    EXPECT_EQ(std::string(pSettings->m_savePath), document.string());
    EXPECT_TRUE(pMap->IsModified()) << "the changed settings did not mark the map";

    // Opened again, the dialog shows the map's choice; Cancel leaves everything.
    m_person.WithDialog(openDialog, [this](HWND hDialog) {
        HWND hNumbering = FindControl(hDialog, IDC_WORDEXP_USE_NUMBERING);
        ASSERT_NE(hNumbering, nullptr);
        EXPECT_EQ(::SendMessage(hNumbering, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        HWND hCancel = ::GetDlgItem(hDialog, IDCANCEL);
        m_person.Click(hCancel, Middle(hCancel));
    });
    AskNothingMore();
    ForgetChanges();
}

// A person opens File > Export > Microsoft Word > Advanced Export, picks the Classic template
// on the Templates tab, leaves out the table of contents and the map's picture on General and
// exports: the office suite shows the title and the numbered headings alone, and the map keeps
// the template it was given.
TEST_F(WordExportRoad, AdvancedExportUsesTheTemplateAndChoicesOfItsTabs)
{
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    for (const char* main : {"Planning", "Budget"}) {
        ClickTopic(central);
        AddTopic(VK_INSERT, main);
    }
    AddTopic(VK_INSERT, "Hiring");
    std::vector<std::string> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    const fs::path document = road::Home() / "Documents" / "Advanced plan.docx";
    fs::remove(document);
    MessageBoxes boxes;
    FileDialogs dialogs(document.string());
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft Word");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Advanced Export");
        },
        [&](HWND hDialog) {
            HWND hList = FindControl(hDialog, IDC_WORDEXP_TEMPLATE_LIST);
            ASSERT_NE(hList, nullptr);
            auto* pList = dynamic_cast<CVertScrollImageListBox*>(CWnd::FromHandlePermanent(hList));
            ASSERT_NE(pList, nullptr);
            ASSERT_GE(pList->GetCount(), 2) << "the installation's templates are not listed";
            m_person.Picture("advanced-templates", hDialog);
            m_person.Click(hList, Middle(pList->GetCellRect(0)));
            EXPECT_EQ(pList->GetCurSel(), 0);
            HWND hTabs = FindControl(hDialog, IDC_WORDEXP_TABS);
            RECT tab{};
            ::SendMessage(hTabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
            m_person.Click(hTabs, Middle(tab));
            for (int nID : {IDC_WORDEXP_INCLUDE_TOC, IDC_WORDEXP_INCLUDE_MAP}) {
                HWND hBox = FindControl(hDialog, nID);
                ASSERT_NE(hBox, nullptr);
                EXPECT_TRUE(::IsWindowVisible(hBox));
                m_person.Click(hBox, Middle(hBox));
                EXPECT_EQ(::SendMessage(hBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            }
            m_person.Picture("advanced-general", hDialog);
            HWND hExport = ::GetDlgItem(hDialog, IDOK);
            m_person.Click(hExport, Middle(hExport));
        });
    ASSERT_TRUE(bShown) << "Advanced Export showed no dialog";
    CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Export to Microsoft Word complete."});
    ASSERT_TRUE(fs::exists(document));
    EXPECT_EQ(opened, std::vector<std::string>{document.string()});
    auto* pSettings = dynamic_cast<CWordExport*>(pMap->GetExportModule("CWordExport", false));
    ASSERT_NE(pSettings, nullptr);
    EXPECT_EQ(fs::path(pSettings->m_template.GetString()).filename(), "Classic_word.dot");
    EXPECT_FALSE(pSettings->m_bIncludeTOC);
    if (RunToEnd("command -v soffice >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "the office suite or the PDF tools are not installed";
    const fs::path pdf = ToPdf(document);
    ASSERT_FALSE(pdf.empty());
    const std::string title = central.substr(central.rfind('/') + 1);
    EXPECT_EQ(PdfLines(pdf, 1),
              (std::vector<std::string>{title, "1 Planning", "2 Budget", "2.1 Hiring"}));
    platform::SetShellExecuteHook({});
    ForgetChanges();
}

class PowerPointExportRoad : public WordExportRoad
{
protected:
    explicit PowerPointExportRoad(const std::string& pictures = "PowerPointExport")
        : WordExportRoad(pictures)
    {}
    void SetUp() override
    {
        WordExportRoad::SetUp();
        const char version[] = "PowerPoint.Application.12";
        RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ, version,
                     sizeof version - 1);
    }
    void TearDown() override
    {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
        WordExportRoad::TearDown();
    }

    static int PdfPages(const fs::path& pdf)
    {
        const fs::path info = fs::path(pdf).replace_extension(".info");
        RunToEnd("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'");
        std::ifstream in(info);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Pages:", 0) == 0)
                return std::atoi(line.substr(6).c_str());
        return -1;
    }
};

// A person makes a map from File New and exports it with File > Export > Microsoft PowerPoint >
// Advanced Export: the dialog shows the designs, the person picks the second one and presses
// Export; the presentation opens in the desktop's program, one slide per branch, which the
// office suite shows page by page.
TEST_F(PowerPointExportRoad, TheAdvancedExportMakesOneSlidePerBranchInTheChosenDesign)
{
    std::string central;
    CMindMapDoc* pMap = NewPlanningMap(central);
    ASSERT_NE(pMap, nullptr);

    std::vector<std::string> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    MessageBoxes boxes;
    int nChosen = -1;
    const bool bShown = m_person.WithDialog(
        [this] {
            Choose(OpenMenu("File"), "Export");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft PowerPoint");
            Choose(CBCGPPopupMenu::GetActiveMenu(), "Advanced Export...");
        },
        [this, &nChosen](HWND hDialog) {
            char caption[128] = {};
            ::GetWindowTextA(hDialog, caption, sizeof caption);
            EXPECT_STREQ(caption, "Advanced Microsoft PowerPoint Export");
            auto* pDialog = dynamic_cast<CPowerPointExportDlg*>(CWnd::FromHandlePermanent(hDialog));
            ASSERT_NE(pDialog, nullptr);
            CImageListBox& designs = pDialog->m_templates.m_list;
            ASSERT_GE(designs.GetCount(), 3) << "the designs of Templates.ini";
            EXPECT_EQ(designs.GetCurSel(), 0) << "a new map starts on the blank design";
            ASSERT_GE(designs.GetCellsPerRow(), 2);
            CRect list;
            designs.GetClientRect(&list);
            // The second design, in the middle of the first row's second cell.
            m_person.Click(designs.GetSafeHwnd(),
                           {list.Width() / designs.GetCellsPerRow() * 3 / 2, 60});
            CPerson::Settle();
            nChosen = designs.GetCurSel();
            m_person.Picture("export-dialog", hDialog);
            m_person.Click(::GetDlgItem(hDialog, IDOK), {10, 7});
        },
        [&boxes] { return !boxes.m_texts.empty(); });
    ASSERT_TRUE(bShown) << "the export dialog did not show";
    CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
    EXPECT_EQ(nChosen, 1) << "the click chose the second design";
    EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Export to Microsoft PowerPoint complete."});
    ASSERT_EQ(opened.size(), 1u) << "the presentation was not handed to the desktop's program";
    const fs::path presentation = opened[0];
    EXPECT_EQ(presentation.extension(), ".pptx");
    auto* pSettings =
        dynamic_cast<CPowerPointExport*>(pMap->GetExportModule("CPowerPointExport", false));
    ASSERT_NE(pSettings, nullptr);
    EXPECT_TRUE(pSettings->m_bUseTemplate);
    EXPECT_NE(pSettings->m_template.Find("Ocean.pot"), -1) << pSettings->m_template.GetString();

    if (RunToEnd("command -v soffice >/dev/null && command -v pdfinfo >/dev/null "
                 "&& command -v pdftoppm >/dev/null")
        != 0)
        GTEST_SKIP() << "the office suite or the PDF tools are not installed "
                        "(scripts/debian-packages.txt lists them)";
    const fs::path pdf = ToPdf(presentation);
    ASSERT_FALSE(pdf.empty()) << "the office suite did not open " << presentation;
    EXPECT_EQ(PdfPages(pdf), 5) << "the central topic and its four branches";
    const std::string title = central.substr(central.rfind('/') + 1);
    const std::vector<std::string> first = PdfLines(pdf, 1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), title);
    for (const char* bullet : {"Planning", "Budget", "Team"})
        EXPECT_NE(std::find_if(first.begin(), first.end(),
                               [bullet](const std::string& line) {
                                   return line.find(bullet) != std::string::npos;
                               }),
                  first.end())
            << bullet;
    EXPECT_EQ(PdfLines(pdf, 2), std::vector<std::string>{"Planning"});
    EXPECT_EQ(PdfLines(pdf, 5), std::vector<std::string>{"Hiring"});
    // The first slides as a person sees them (copies from a run are kept as
    // tests/data/exchange/powerpoint-export-slide-1.png and -2.png).
    for (int page = 1; page <= 2; ++page) {
        const std::string name = "slide-" + std::to_string(page);
        RunToEnd("pdftoppm -png -r 50 -f " + std::to_string(page) + " -l " + std::to_string(page)
                 + " -singlefile '" + pdf.string() + "' '" + (m_person.Pictures() / name).string()
                 + "'");
        EXPECT_TRUE(fs::exists(m_person.Pictures() / (name + ".png")));
    }
    pMap->SetModifiedFlag(FALSE);
}

class PowerPointImportRoad : public PowerPointExportRoad
{
protected:
    PowerPointImportRoad()
        : PowerPointExportRoad("PowerPointImport")
    {}

    /// What a person compares of a map and its way through a presentation: the topics, their
    /// comments, the words of their notes, their pictures and floating comments.
    static std::vector<std::string> Carried(CMindMapDoc& map)
    {
        std::vector<std::string> carried;
        for (const Topic& topic : road::Topics(map)) {
            carried.push_back("topic " + topic.path);
            auto* pNode = dynamic_cast<CNode*>(topic.pNode);
            if (CTextNote* pComment = pNode ? pNode->GetTextNote() : nullptr)
                carried.push_back("comment " + topic.path + ": " + pComment->GetText().GetString());
            for (CDisplayableObject* pObject : topic.pNode->GetExternalObjectList())
                if (auto* pFloating = dynamic_cast<CNoteTextView*>(pObject))
                    carried.push_back("floating comment at " + topic.path + ": "
                                      + pFloating->GetText().GetString());
            for (CObjectRes* pObject : topic.pNode->GetResourceList()) {
                if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject)) {
                    const std::string rtf = pNote->GetInternalTextRTF().GetString();
                    std::string words;
                    for (const char* step : {"First step", "Second step"})
                        if (rtf.find(step) != std::string::npos)
                            words += std::string(words.empty() ? "" : ", ") + step;
                    carried.push_back("note " + topic.path + ": " + words);
                } else if (dynamic_cast<CImageObjectRes*>(pObject)) {
                    const std::string file = pObject->GetPath().GetString();
                    std::ifstream in(file, std::ios::binary);
                    char signature[4] = {};
                    in.read(signature, sizeof signature);
                    const bool bPicture = std::string(signature + 1, 3) == "PNG";
                    carried.push_back("picture " + topic.path
                                      + (bPicture ? "" : ": no picture in " + file));
                }
            }
        }
        return carried;
    }

    /// Where each floating comment sits from the centre of its topic.
    static std::vector<std::string> CommentOffsets(CMindMapDoc& map)
    {
        std::vector<std::string> offsets;
        for (const Topic& topic : road::Topics(map)) {
            const Gdiplus::Point topicAt = topic.pNode->GetFixedPosition(Gdiplus::Point(0, 0));
            for (CDisplayableObject* pObject : topic.pNode->GetExternalObjectList())
                if (dynamic_cast<CNoteTextView*>(pObject)) {
                    const Gdiplus::Point at = pObject->GetFixedPosition(Gdiplus::Point(0, 0));
                    offsets.push_back(topic.path + ": " + std::to_string(at.X - topicAt.X) + ", "
                                      + std::to_string(at.Y - topicAt.Y));
                }
        }
        return offsets;
    }

    /// Whether every topic is drawn inside the view's window, as after a zoom to fit.
    bool AllTopicsInSight()
    {
        RECT client{};
        ::GetClientRect(ActiveViewWindow(), &client);
        for (const Topic& topic : road::Topics(*ActiveMap())) {
            const POINT at = OnScreen(topic);
            if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom)
                return false;
        }
        return true;
    }
};

// A person makes a map from File New with a note, a picture and a floating comment (a branch
// has a comment already), exports it with File > Export > Microsoft PowerPoint > Quick Export
// and brings the presentation back with File > Import > Microsoft PowerPoint: the dialog takes
// the file and proposes its folder, and the new map, saved beside its folder of extracted
// files, holds the same tree laid out without overlaps, all in sight, with the note, picture
// and comments. It opens again the same.
TEST_F(PowerPointImportRoad, AnExportedMapComesBackThroughTheImportDialog)
{
    std::string central;
    CMindMapDoc* pMap = NewPlanningMap(central);
    ASSERT_NE(pMap, nullptr);
    // A note of two paragraphs, typed in the note editor that F8 opens.
    ClickTopic(central + " / Planning");
    m_person.Key(VK_F8);
    m_person.Type("First step");
    m_person.Key(VK_RETURN);
    m_person.Type("Second step");
    m_person.Key(VK_F8);
    // The branch's comment, as an earlier session left it.
    for (const Topic& topic : road::Topics(*pMap))
        if (topic.path == central + " / Budget")
            if (auto* pBudget = dynamic_cast<CNode*>(topic.pNode)) {
                auto* pComment = pMap->CreateTypedObject<CTextNote>("CTextNote");
                ASSERT_NE(pComment, nullptr);
                pComment->SetOwner(pBudget);
                pBudget->SetTextNote(pComment);
                pComment->SetText("Ask the bank first");
            }
    pMap->UpdateDirtyObjects();
    // A picture file from Insert > Picture File.
    const std::string picture =
        (road::App().GetProfileString("Options", "ResourceImagePath", "") + "deadline.png")
            .GetString();
    ClickTopic(central + " / Team");
    {
        FileDialogs dialogs(picture);
        Choose(OpenMenu("Insert"), "Picture File");
        CPerson::Settle();
        EXPECT_EQ(dialogs.m_shown.size(), 1U);
    }
    // A floating comment where Insert > Floating Comment puts it.
    ClickTopic(central + " / Team / Hiring");
    Choose(OpenMenu("Insert"), "Floating Comment");
    CPerson::Settle();
    m_person.KeyWith(VK_CONTROL, 'A');
    m_person.Type("Two people");
    ClickTopic(central);
    m_person.Picture("map");
    const std::vector<std::string> made = Carried(*pMap);
    for (const std::string& expected :
         {"note " + central + " / Planning: First step, Second step",
          "comment " + central + " / Budget: Ask the bank first", "picture " + central + " / Team",
          "floating comment at " + central + " / Team / Hiring: Two people"})
        EXPECT_NE(std::find(made.begin(), made.end(), expected), made.end())
            << expected << " in " << Join(made);

    std::vector<std::string> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    {
        MessageBoxes boxes;
        Choose(OpenMenu("File"), "Export");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Microsoft PowerPoint");
        Choose(CBCGPPopupMenu::GetActiveMenu(), "Quick Export");
        CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
        EXPECT_EQ(boxes.m_texts,
                  std::vector<std::string>{"Export to Microsoft PowerPoint complete."});
    }
    ASSERT_EQ(opened.size(), 1U) << "the presentation was not handed to the desktop's program";
    // The presentation is kept in a folder of its own, where the import puts the new map.
    const fs::path folder = road::Home() / "Documents" / "Slides";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path presentation = folder / "Road plan.pptx";
    fs::copy_file(opened[0], presentation);

    const int nMapsBefore = OpenMaps();
    std::string proposed;
    bool bImportEnabledEmpty = true;
    MessageBoxes boxes;
    const bool bShown = WithImportDialog(
        "Microsoft PowerPoint",
        [&](HWND hDialog) {
            HWND hImport = ::GetDlgItem(hDialog, IDOK);
            bImportEnabledEmpty = ::IsWindowEnabled(hImport) != FALSE;
            {
                FileDialogs dialogs(presentation.string());
                m_person.Click(::GetDlgItem(hDialog, IDC_PPT_SOURCE_BROWSE), {8, 8});
                CPerson::Settle();
            }
            char text[MAX_PATH] = {};
            ::GetDlgItemTextA(hDialog, IDC_PPT_DESTINATION, text, sizeof text);
            proposed = text;
            m_person.Picture("import-dialog", hDialog);
            m_person.Click(hImport, {10, 7});
        },
        [&boxes] { return !boxes.m_texts.empty(); });
    ASSERT_TRUE(bShown) << "the import dialog did not show";
    CPerson::Until([&boxes] { return !boxes.m_texts.empty(); });
    EXPECT_FALSE(bImportEnabledEmpty) << "Import was enabled without a presentation";
    EXPECT_EQ(fs::path(proposed).lexically_normal(), (folder / "").lexically_normal());
    EXPECT_EQ(boxes.m_texts,
              std::vector<std::string>{"Import from Microsoft PowerPoint complete."});
    EXPECT_EQ(OpenMaps(), nMapsBefore + 1);
    CMindMapDoc* pImported = ActiveMap();
    ASSERT_NE(pImported, nullptr);
    ASSERT_NE(pImported, pMap) << "the import opened no map of its own";
    const fs::path saved = folder / "Road plan.ndp";
    EXPECT_TRUE(fs::exists(saved)) << "the new map was not saved beside the presentation";
    EXPECT_TRUE(fs::is_directory(folder / "NDPPImport"));
    EXPECT_EQ(pImported->GetLanguage(), CSCManager::GetInstance()->GetDefaultLanguageIndex());
    CPerson::Settle();
    LookAtMap();
    m_person.Picture("imported");
    const std::vector<std::string>& expected = made;
    EXPECT_EQ(Carried(*pImported), expected);
    // The floating comment stands where it stood beside "Hiring", not on top of it.
    const std::vector<std::string> offsets = CommentOffsets(*pMap);
    EXPECT_EQ(offsets.size(), 1U);
    EXPECT_EQ(CommentOffsets(*pImported), offsets);
    ExpectLaidOut("imported");
    EXPECT_LE(pImported->GetZoomFactor(), 100);
    EXPECT_TRUE(AllTopicsInSight()) << "the imported map is not all in sight";

    // Closed and opened again from its file, it is the same map.
    ForgetChanges();
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    CPerson::Settle();
    {
        FileDialogs dialogs(saved.string());
        m_person.KeyWith(VK_CONTROL, 'O');
        CPerson::Settle();
    }
    CMindMapDoc* pReopened = ActiveMap();
    ASSERT_NE(pReopened, nullptr);
    ASSERT_NE(pReopened, pMap);
    LookAtMap();
    m_person.Picture("reopened");
    EXPECT_EQ(Carried(*pReopened), expected);
    EXPECT_EQ(CommentOffsets(*pReopened), offsets);
    ExpectLaidOut("reopened");
    platform::SetShellExecuteHook({});
}

// A person keeps the files, sounds and links of two topics in the objects panel: the panel's
// tab opened, the objects listed in the order the topics were picked, one picked into the map's
// selection, renamed with F2, dragged to the top of its topic's list, opened with Enter, and
// deleted one by one until the topic itself is selected again.
class ObjectsPanelRoad : public MapRoad
{
protected:
    ObjectsPanelRoad()
        : MapRoad("ObjectsPanel")
    {}
    void TearDown() override
    {
        platform::SetTestKeyState(VK_CONTROL, false);
        platform::SetShellExecuteHook({});
        ForgetChanges();
        MapRoad::TearDown();
    }

    static CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    static CObjectsPageDlg* Panel() { return Frame() ? &Frame()->m_wndObjects : nullptr; }
    static CObjectListCtrl* List() { return Panel() ? &Panel()->GetList() : nullptr; }

    /// The panel's rows as a person reads them.
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CObjectListCtrl* pList = List();
        for (int i = 0; pList && i < pList->GetItemCount(); ++i)
            rows.emplace_back(pList->GetItemText(i, 0).GetString());
        return rows;
    }

    static std::vector<std::string> Attached(CBaseNode* pNode)
    {
        std::vector<std::string> names;
        for (CObjectRes* pObject : pNode->GetResourceList())
            names.emplace_back(pObject->GetText().GetString());
        return names;
    }

    static std::string LastUndo(CMindMapDoc& map)
    {
        CStringArray names;
        map.GetUndoDescription(names);
        return names.GetSize() > 0 ? std::string(names[0].GetString()) : std::string();
    }

    /// Clicks the tab of the panels at the right that holds the objects panel; true once the
    /// panel is shown with its list laid out and the loop has nothing left to do.
    bool OpenPanelTab()
    {
        HWND hGroup = Frame()->m_wndPanelGroup.GetSafeHwnd();
        CTabToolbarButtonHolder* pTabs = nullptr;
        for (HWND hChild = ::GetWindow(hGroup, GW_CHILD); hChild && !pTabs;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            pTabs = dynamic_cast<CTabToolbarButtonHolder*>(CWnd::FromHandlePermanent(hChild));
        if (!pTabs)
            return false;
        for (int i = 0; i < pTabs->GetTabCount(); ++i)
            if (pTabs->GetButton(i)->text == "General") {
                if (!pTabs->GetButton(i)->selected)
                    m_person.Click(pTabs->GetSafeHwnd(), Middle(pTabs->GetButton(i)->rect));
                break;
            }
        return CPerson::Until([] {
            CRect client;
            if (!Panel()->IsWindowVisible() || !List()->IsWindowVisible())
                return false;
            List()->GetClientRect(&client);
            return client.Width() > 0 && client.Height() > 0;
        });
    }

    /// The topic clicked with Ctrl held, which adds it to the selection.
    void CtrlClickTopic(const std::string& path)
    {
        const std::vector<Topic> topics = road::Topics(*ActiveMap());
        const Topic* pTopic = road::Find(topics, path);
        ASSERT_NE(pTopic, nullptr) << path;
        platform::SetTestKeyState(VK_CONTROL, true);
        m_person.Click(ActiveViewWindow(), OnScreen(*pTopic));
        platform::SetTestKeyState(VK_CONTROL, false);
    }

    /// Clicks the panel's row; true once the map's selection holds its object.
    bool PickRow(int nRow)
    {
        CRect row;
        List()->GetItemRect(nRow, &row, LVIR_LABEL);
        auto* pObject = reinterpret_cast<CObjectRes*>(List()->GetItemData(nRow));
        m_person.Click(List()->GetSafeHwnd(), POINT{row.left + 8, row.CenterPoint().y});
        return CPerson::Until([pObject] { return ActiveMap()->GetAt(1) == pObject; });
    }

    /// A file of the person's documents folder attached to the selected topic through the
    /// Insert menu.
    void AttachFile(const char* item, const fs::path& file)
    {
        std::ofstream(file) << "road";
        FileDialogs dialogs(file.string());
        Choose(OpenMenu("Insert"), item);
        CPerson::Settle();
    }
};

TEST_F(ObjectsPanelRoad, ObjectsArePickedRenamedReorderedOpenedAndDeleted)
{
    // The tab narrows the map's window: it opens before the map is looked at.
    ASSERT_TRUE(OpenPanelTab()) << "the objects panel did not show";
    NewMap("Mind Map");
    CMindMapDoc* pMap = ActiveMap();
    ASSERT_NE(pMap, nullptr);
    LookAtMap();
    const std::string central = road::Topics(*pMap)[0].path;
    ClickTopic(central);
    AddTopic(VK_INSERT, "Harbour");
    AddTopic(VK_RETURN, "Fleet");
    const std::string harbour = central + " / Harbour";
    const std::string fleet = central + " / Fleet";

    const fs::path documents = road::Home() / "Documents";
    fs::create_directories(documents);
    ClickTopic(harbour);
    AttachFile("Sound File", documents / "foghorn.wav");
    AttachFile("Text File", documents / "tides.txt");
    ClickTopic(fleet);
    AttachFile("Sound File", documents / "bell.wav");
    const bool bLink =
        m_person.WithDialog([this] { Choose(OpenMenu("Insert"), "Hyperlink"); },
                            [this](HWND hDialog) {
                                HWND hName = ::GetDlgItem(hDialog, IDC_LINK_NAME);
                                HWND hUrl = ::GetDlgItem(hDialog, IDC_LINK_URL);
                                HWND hTarget = ::GetDlgItem(hDialog, IDC_LINK_TARGET);
                                HWND hOk = ::GetDlgItem(hDialog, IDOK);
                                if (!hName || !hUrl || !hTarget || !hOk) {
                                    ADD_FAILURE() << "the link dialog lacks its controls";
                                    ::PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
                                    return;
                                }
                                m_person.Click(hName, Middle(hName));
                                m_person.Type("Port authority");
                                RECT radio;
                                ::GetClientRect(hUrl, &radio);
                                m_person.Click(hUrl, POINT{6, radio.bottom / 2});
                                m_person.Click(hTarget, Middle(hTarget));
                                m_person.Type("https://harbour.example/port");
                                m_person.Picture("link-dialog", hDialog);
                                m_person.Click(hOk, Middle(hOk));
                            });
    ASSERT_TRUE(bLink) << "Insert > Hyperlink showed no dialog";
    const std::vector<Topic> topics = road::Topics(*pMap);
    const Topic* pHarbour = road::Find(topics, harbour);
    const Topic* pFleet = road::Find(topics, fleet);
    ASSERT_TRUE(pHarbour && pFleet);
    CBaseNode* pHarbourNode = pHarbour->pNode;
    CBaseNode* pFleetNode = pFleet->pNode;
    ASSERT_EQ(Attached(pHarbourNode), (std::vector<std::string>{"foghorn.wav", "tides.txt"}));
    ASSERT_EQ(Attached(pFleetNode), (std::vector<std::string>{"bell.wav", "Port authority"}));

    m_person.Picture("panel-open");

    // Fleet, then Harbour: Fleet's objects come first. The tab took the keyboard, and a click
    // on the selected Fleet would start editing its text: the central topic is clicked first.
    ClickTopic(central);
    ClickTopic(fleet);
    CtrlClickTopic(harbour);
    ASSERT_TRUE(CPerson::Until([] { return Rows().size() == 4; })) << Join(Rows());
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"bell.wav", "Port authority", "foghorn.wav", "tides.txt"}));
    m_person.Picture("two-topics-listed");

    // The foghorn picked: the map's selection is the object, its topic marked.
    ASSERT_TRUE(PickRow(2)) << "a click on the row did not select its object";
    EXPECT_TRUE(pHarbourNode->IsSelected());
    // F2 names it as the person types it.
    m_person.Key(VK_F2);
    CEdit* pEdit = List()->GetEditControl();
    ASSERT_NE(pEdit, nullptr) << "F2 opened no name field";
    ::SendMessage(pEdit->GetSafeHwnd(), EM_SETSEL, 0, -1);
    m_person.Type("Foghorn");
    m_person.Key(VK_RETURN);
    EXPECT_EQ(Attached(pHarbourNode), (std::vector<std::string>{"Foghorn", "tides.txt"}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"bell.wav", "Port authority", "Foghorn", "tides.txt"}));
    EXPECT_EQ(LastUndo(*pMap), "Name changed");
    m_person.Picture("renamed");

    // Harbour alone; its tide table dragged above the foghorn.
    ClickTopic(harbour);
    ASSERT_TRUE(CPerson::Until([] { return Rows().size() == 2; })) << Join(Rows());
    CRect first, second;
    List()->GetItemRect(0, &first, LVIR_BOUNDS);
    List()->GetItemRect(1, &second, LVIR_BOUNDS);
    HWND hList = List()->GetSafeHwnd();
    const auto at = [hList](POINT client) {
        RECT window{};
        ::GetWindowRect(hList, &window);
        ::ClientToScreen(hList, &client);
        return POINT{client.x - window.left, client.y - window.top};
    };
    const POINT from = at(POINT{second.left + 20, second.CenterPoint().y});
    const POINT to = at(POINT{first.left + 20, first.top + 2});
    platform::SendTestMouse(hList, platform::TestMouse::Press, platform::TestButton::Left, from.x,
                            from.y);
    for (int step = 1; step <= 4; ++step)
        platform::SendTestMouse(hList, platform::TestMouse::Move, platform::TestButton::Left,
                                from.x, from.y + (to.y - from.y) * step / 4);
    CPerson::Settle();
    platform::SendTestMouse(hList, platform::TestMouse::Release, platform::TestButton::Left, to.x,
                            to.y);
    CPerson::Settle();
    EXPECT_EQ(Attached(pHarbourNode), (std::vector<std::string>{"tides.txt", "Foghorn"}));
    EXPECT_EQ(LastUndo(*pMap), "Object List changed");
    EXPECT_TRUE(CPerson::Until([] {
        return Rows() == std::vector<std::string>{"tides.txt", "Foghorn"};
    })) << Join(Rows());
    m_person.Picture("reordered");

    // The tide table deleted: the foghorn stays listed and picked.
    ASSERT_TRUE(PickRow(0));
    m_person.Key(VK_DELETE);
    EXPECT_EQ(Attached(pHarbourNode), std::vector<std::string>{"Foghorn"});
    EXPECT_EQ(LastUndo(*pMap), "Resource deleted");
    EXPECT_EQ(Rows(), std::vector<std::string>{"Foghorn"});
    EXPECT_EQ(pMap->GetAt(1), pHarbourNode->GetResourceList().front());
    m_person.Picture("one-deleted");

    // Enter opens the foghorn's file.
    std::vector<platform::ShellExecuteRequest> opened;
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request);
        return true;
    });
    m_person.Key(VK_RETURN);
    platform::SetShellExecuteHook({});
    ASSERT_EQ(opened.size(), 1u) << "Enter opened nothing";
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, (documents / "foghorn.wav").string());

    // The last one deleted: Harbour is selected in the map and the list is empty.
    m_person.Key(VK_DELETE);
    EXPECT_TRUE(Attached(pHarbourNode).empty());
    EXPECT_TRUE(CPerson::Until([] { return Rows().empty(); })) << Join(Rows());
    EXPECT_EQ(Selected(), harbour);
    m_person.Picture("all-deleted");
}

} // namespace
