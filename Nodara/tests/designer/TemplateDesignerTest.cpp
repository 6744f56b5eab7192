// The template's designer dialogs run modally through the real message loop with a person's
// clicks and typing: which bars a page has and their default geometry, the top-bar and side-bar
// designers, the content-area designer with its button styles, each looked at in a picture.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "designer/TemplateDesignContentAreaDlg.h"
#include "designer/TemplateDesignSidebarDlg.h"
#include "designer/TemplateDesignTopbarDlg.h"
#include "designer/TemplateDesignerDlg.h"
#include "designer/internal/ButtonStyles.h"
#include "res/DesignerRes.h"
#include "web/ImageExport.h"

#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/POM.h>

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Runs each step once, in order, on the visible active window with the step's caption, from a
/// timer of whichever modal loop runs: a step may open the next dialog.
class DesignerSteps
{
public:
    // A timer without a window hands its callback no pointer of ours, so the running object is
    // published here. Only one may live at a time: a second would take over the callback, and the
    // first destructor to run would clear the pointer for both.
    DesignerSteps() { s_pRunning = this; }
    ~DesignerSteps()
    {
        // The timer belongs to no window, so closing a dialog does not end it; it has to be killed
        // by its id.
        if (m_timer)
            ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    void Add(std::string caption, std::function<void(HWND)> step)
    {
        // The first Add starts the timer, which then runs until destruction, even while the queue
        // is empty. Steps for a further dialog can therefore be added after an earlier one has
        // closed.
        m_steps.emplace_back(std::move(caption), std::move(step));
        if (!m_timer)
            m_timer = ::SetTimer(nullptr, 0, 20, OnTimer);
    }
    // A step leaves the queue just before it runs, so this is meaningful once DoModal has
    // returned: false then means that some dialog never appeared or closed too early.
    bool AllRan() const { return m_steps.empty(); }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        DesignerSteps* pSelf = s_pRunning;
        if (!pSelf || pSelf->m_steps.empty())
            return;
        HWND hActive = ::GetActiveWindow();
        // The buffer holds 127 characters and the comparison below is exact, so a step's caption
        // must be shorter than that and match the window's text in full.
        char caption[128] = {};
        if (hActive)
            ::GetWindowTextA(hActive, caption, sizeof caption);
        // A mismatch is no failure: the step stays at the front and the next tick, about 20 ms
        // later, looks again. This bridges the time in which a dialog opens or closes.
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_steps.front().first != caption)
            return;
        // The step is moved out and removed before it is called. A step that opens a modal dialog
        // does not return until that dialog closes, and the ticks inside its loop must find the
        // following step at the front, not this one again.
        auto step = std::move(pSelf->m_steps.front().second);
        pSelf->m_steps.pop_front();
        step(hActive); // may run the next steps in a dialog it opens
    }

    std::deque<std::pair<std::string, std::function<void(HWND)>>> m_steps;
    UINT_PTR m_timer = 0;
    static inline DesignerSteps* s_pRunning = nullptr;
};

// These must equal the dialogs' window texts, since DesignerSteps picks the window for a step by
// its caption alone.
constexpr const char* kTopbarCaption = "Topbar Design (for internal use)";
constexpr const char* kSidebarCaption = "Sidebar Design (for internal use)";
constexpr const char* kContentCaption = "Content Area (for internal use)";
constexpr const char* kDesignerCaption = "Template Designer (for internal use)";

// Gives each test a fresh template with one empty page, an owner window for the dialogs, and hooks
// that answer message boxes and colour dialogs without a person. Tests add bars and a content area
// to the page, queue steps, run a dialog with DoModal and then read the page back.
class TemplateDesignerTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        MSG quit; // a main window an earlier test closed leaves its WM_QUIT behind
        // Left in the queue, the message would end the first modal loop before any step had run.
        while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // Each box is recorded and answered with OK at once, so none blocks a step. Null texts are
        // stored as empty strings, which keeps the two lists the same length.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char* caption, UINT) {
            m_messages.emplace_back(text ? text : "");
            m_captions.emplace_back(caption ? caption : "");
            return IDOK;
        });
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 TD");
        CNdFileHandle::ForgetSharedFolders();
        Gdiplus::GdiplusStartupInput input;
        // GDI+ has to be running before any of its bitmaps is made, and the token is what TearDown
        // needs to shut it down again.
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        // The classes are registered before the table is asked for an object, because the table
        // works on this factory and objects are requested by class name.
        RegisterPageDefinitionClasses<CNdFileHandle>(m_factory);
        m_pTable = std::make_unique<CPOM>(&m_factory);
        m_pTemplate =
            m_pTable->CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a SetUp that stopped halfway.
        ASSERT_NE(m_pTemplate, nullptr);
        m_pPage = m_pTemplate->CreateNewPageDef();
        ASSERT_NE(m_pPage, nullptr);
        // The host is created without WS_VISIBLE. It can own the dialogs, and DesignerSteps, which
        // asks for a visible window, passes it over.
        m_host.CreateEx(0, AfxRegisterWndClass(0), "designer host", WS_POPUP, 0, 0, 200, 200,
                        nullptr, nullptr);
        // NODARA_WEB_SHOTS names a folder in which the pictures are to be kept. Unset or empty,
        // they go below the test's own folder.
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    void TearDown() override
    {
        platform::SetCommonDialogHook({});
        // The message box hook captures this fixture, so it is removed before anything it uses
        // goes away.
        platform::SetMessageBoxHook({});
        m_host.DestroyWindow();
        // The template, the page and the items are plain pointers that nothing here deletes; after
        // this line none of them may be used.
        m_pTable.reset();
        // Comes after the host window and the object table are gone, so that nothing they hold
        // outlives GDI+. The application object goes later still, in the reverse of the order in
        // SetUp.
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        ProfileTest::TearDown();
    }

    void Shot(HWND hWnd, const std::string& name)
    {
        // Waiting messages are handled first, so that pending painting is in the picture.
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(hWnd, (m_shots / (name + ".png")).string().c_str()));
    }
    /// A click in the middle of a control, as a person's mouse makes it.
    static void Click(HWND hDialog, int nID)
    {
        HWND hItem = ::GetDlgItem(hDialog, nID);
        // A fatal assertion leaves only this helper, not the step that called it; the step goes on
        // with its next line.
        ASSERT_NE(hItem, nullptr) << nID;
        RECT rect;
        ::GetWindowRect(hItem, &rect);
        // The point is relative to the control, so half its width and half its height give the
        // middle wherever the dialog stands on the screen.
        platform::SendTestClick(hItem, platform::TestButton::Left, (rect.right - rect.left) / 2,
                                (rect.bottom - rect.top) / 2);
        // Handles what the click posted before the caller looks at the result.
        platform::PumpMessages();
    }
    /// Replaces a field's text by typing, as a person selects it and types over it.
    static void Type(HWND hDialog, int nID, const char* pszText)
    {
        HWND hEdit = ::GetDlgItem(hDialog, nID);
        // Focus and a selection of the whole text come before the typing, so the new characters
        // replace the old ones instead of being inserted among them.
        ASSERT_NE(hEdit, nullptr) << nID;
        ::SetFocus(hEdit);
        ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
        platform::SendTestText(hEdit, pszText);
        platform::PumpMessages();
    }
    static std::string Text(HWND hDialog, int nID)
    {
        // Reads at most 255 characters. The zeroed buffer makes the result an empty string if the
        // control does not exist.
        char text[256] = {};
        ::GetDlgItemTextA(hDialog, nID, text, sizeof text);
        return text;
    }
    static bool Ticked(HWND hDialog, int nID)
    {
        return ::IsDlgButtonChecked(hDialog, nID) == BST_CHECKED;
    }
    static bool Enabled(HWND hDialog, int nID)
    {
        // A control that does not exist also counts as disabled here, because IsWindowEnabled
        // returns FALSE for a null handle.
        return ::IsWindowEnabled(::GetDlgItem(hDialog, nID)) != FALSE;
    }
    // Setting the selection by message sends the dialog no change notification, as a person's
    // choice would. What is selected this way takes effect when the dialog reads the box, in these
    // tests on OK.
    static void Select(HWND hDialog, int nID, int nIndex)
    {
        ::SendDlgItemMessageA(hDialog, nID, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    }
    /// Answers the next colour dialogs with these colours, in order.
    void AnswerColors(std::vector<COLORREF> colors)
    {
        // The queue is shared because the hook outlives this call; copies of the hook keep taking
        // from the same queue.
        auto pQueue = std::make_shared<std::deque<COLORREF>>(colors.begin(), colors.end());
        platform::SetCommonDialogHook(
            [pQueue](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
                // With no colour left the hook declines the request, so a test must supply as many
                // colours as it opens colour dialogs.
                if (pQueue->empty())
                    return false;
                answer.color = pQueue->front();
                pQueue->pop_front();
                return true;
            });
    }
    // The class name and T have to belong together: the name decides what is made, T how the
    // caller sees it.
    template <class T> T* NewItem(const char* pszType)
    {
        return m_pTable->CreateTypedObject<T>(pszType);
    }
    // Takes the four edges, not a size: 30, 40, 830, 140 is a bar 800 wide and 100 high.
    static void SetRect(CPageItemDef* pItem, int l, int t, int r, int b)
    {
        CRect rect(l, t, r, b);
        pItem->SetPositionRect(rect);
    }

    std::unique_ptr<CMindMapApp> m_app;
    ULONG_PTR m_token = 0;
    // Declared before the table, which holds its address, so that it is also destroyed after it.
    CFactory m_factory;
    std::unique_ptr<CPOM> m_pTable;
    // Both pointers are valid only as long as m_pTable lives.
    CPageDefinitionGenerator* m_pTemplate = nullptr;
    CPageDef* m_pPage = nullptr;
    CWnd m_host;
    fs::path m_shots;
    // Runs parallel to m_messages: the same index is the same message box.
    std::vector<std::string> m_captions;
};

TEST_F(TemplateDesignerTest, TheTopBarDesignerMakesItsPartsAndWritesTheBarOnOkOnly)
{
    // The bar starts away from 0, 0 and without children, so the test can see both the parts the
    // dialog adds and the later move to the origin.
    CBarDef* pBar = m_pPage->CreateNewTopBarDef();
    SetRect(pBar, 30, 40, 830, 140);
    pBar->SetBackgroundColor(RGB(20, 60, 120));

    // Cancel: what opening made stays, nothing typed does.
    {
        // The block ends this object's life before the second DesignerSteps is made; otherwise its
        // destructor would take the running pointer away from the new one.
        DesignerSteps steps;
        steps.Add(kTopbarCaption, [&](HWND hDialog) {
            EXPECT_TRUE(Ticked(hDialog, IDC_TBD_USE_LINKS));
            EXPECT_FALSE(Ticked(hDialog, IDC_TBD_USE_BUTTONS));
            EXPECT_FALSE(Enabled(hDialog, IDC_TBD_IMAGE_NORMAL));
            EXPECT_FALSE(Enabled(hDialog, IDC_TBD_IMAGE_HOVERED_BROWSE));
            // The fields show sizes computed from the edges: 830 - 30 = 800 and 140 - 40 = 100.
            EXPECT_EQ(Text(hDialog, IDC_TBD_WIDTH), "800");
            EXPECT_EQ(Text(hDialog, IDC_TBD_HEIGHT), "100");
            Type(hDialog, IDC_TBD_WIDTH, "999");
            Click(hDialog, IDCANCEL);
        });
        CTemplateDesignTopbarDlg dialog(pBar, &m_host);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(steps.AllRan());
    }
    // Child 0 is the title and child 1 the group of links. The group does not hold the links
    // themselves but one item that serves as the pattern for them.
    ASSERT_EQ(pBar->GetChildItemCount(), 2);
    EXPECT_NE(dynamic_cast<CTextDef*>(pBar->GetChildItem(0)), nullptr);
    auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pBar->GetChildItem(1));
    ASSERT_NE(pGroup, nullptr);
    CPageItemDef* pLink = pGroup->GetChildItemDefinitionObject();
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetType(), "CLinkDef");
    // The 999 typed before Cancel has not reached the bar, and neither has the move to 0, 0.
    EXPECT_EQ(pBar->GetPositionRect(), CRect(30, 40, 830, 140));

    // OK: buttons in place of hyperlinks, every field written.
    AnswerColors({RGB(250, 240, 10), RGB(1, 2, 3)});
    DesignerSteps steps;
    steps.Add(kTopbarCaption, [&](HWND hDialog) {
        // The image fields were off while hyperlinks were chosen; this click has to come before an
        // image path can be typed.
        Click(hDialog, IDC_TBD_USE_BUTTONS);
        EXPECT_TRUE(Enabled(hDialog, IDC_TBD_IMAGE_NORMAL));
        Type(hDialog, IDC_TBD_WIDTH, "600");
        Type(hDialog, IDC_TBD_HEIGHT, "150");
        Click(hDialog, IDC_TBD_HAS_TITLE);
        Type(hDialog, IDC_TBD_TITLE_X, "10");
        Type(hDialog, IDC_TBD_TITLE_Y, "8");
        Type(hDialog, IDC_TBD_TITLE_W, "300");
        Type(hDialog, IDC_TBD_TITLE_H, "40");
        Select(hDialog, IDC_TBD_TITLE_STYLE, 0); // "Regular"
        // Takes the first queued colour, and the click on the hovered colour below takes the
        // second, so the order of these two clicks decides which value ends up where.
        Click(hDialog, IDC_TBD_TITLE_COLOR);
        Select(hDialog, IDC_TBD_LINK_STYLE, 5); // bold and underline
        Click(hDialog, IDC_TBD_TEXT_HOVERED);
        Click(hDialog, IDC_TBD_EXTEND);
        // An area that extends to the bar's right edge has no width of its own, so its width field
        // goes off and no width is typed.
        EXPECT_FALSE(Enabled(hDialog, IDC_TBD_AREA_W));
        Type(hDialog, IDC_TBD_AREA_X, "320");
        Type(hDialog, IDC_TBD_AREA_Y, "60");
        Type(hDialog, IDC_TBD_AREA_H, "30");
        Type(hDialog, IDC_TBD_GAP_X, "6");
        Type(hDialog, IDC_TBD_MIN_W, "60");
        Type(hDialog, IDC_TBD_MAX_W, "140");
        Type(hDialog, IDC_TBD_MIN_H, "20");
        Type(hDialog, IDC_TBD_MAX_H, "30");
        Type(hDialog, IDC_TBD_IMAGE_NORMAL, "buttons/plain.png");
        Type(hDialog, IDC_TBD_IMAGE, "top.jpg");
        Shot(hDialog, "topbar-designer");
        Click(hDialog, IDOK);
    });
    CTemplateDesignTopbarDlg dialog(pBar, &m_host);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(steps.AllRan());

    EXPECT_EQ(pBar->GetPositionRect(), CRect(0, 0, 600, 150)); // the bar always starts at 0, 0
    EXPECT_EQ(pBar->GetBackgroundColor(), RGB(20, 60, 120));
    auto* pTitle = dynamic_cast<CTextDef*>(pBar->GetChildItem(0));
    // Position and size become edges: 10 + 300 = 310 and 8 + 40 = 48. They are written even though
    // the title is hidden.
    EXPECT_EQ(pTitle->GetPositionRect(), CRect(10, 8, 310, 48));
    EXPECT_EQ(pTitle->GetTextColor(), RGB(250, 240, 10));
    // "Regular" is stored as weight 500, and the bold styles as 700.
    EXPECT_EQ(pTitle->GetFontWeight(), 500);
    EXPECT_EQ(pTitle->GetIsVisible(), 0); // the box was ticked, the click unticked it
    EXPECT_EQ(pGroup->GetExtendToRightParentEdge(), 1);
    EXPECT_EQ(pGroup->GetChildItemMinWidth(), 60);
    EXPECT_EQ(pGroup->GetChildItemMaxWidth(), 140);
    EXPECT_EQ(pGroup->GetChildItemGapX(), 6);
    // The group is the one found after the first dialog; its pattern item has changed from a
    // CLinkDef to a CButtonDef.
    auto* pButton = dynamic_cast<CButtonDef*>(pGroup->GetChildItemDefinitionObject());
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetFontWeight(), 700);
    EXPECT_EQ(pButton->GetFontItalic(), 0);
    EXPECT_EQ(pButton->GetFontUnderline(), 1);
    EXPECT_EQ(pButton->GetHoveredTextColor(), RGB(1, 2, 3));
    // "plain.png" is nine characters long. Only the end is compared, so the test does not depend
    // on how the folder part is stored.
    EXPECT_EQ(pButton->GetDefaultImagePath().Right(9), "plain.png");
}

// Limits with a maximum below the minimum are refused as a whole by the group.
TEST_F(TemplateDesignerTest, ALinkMaximumBelowItsMinimumKeepsEverySpacingValue)
{
    // The two children are added in the order the dialog expects, title first and group second, so
    // it works on these and their values instead of on new ones.
    CBarDef* pBar = m_pPage->CreateNewTopBarDef();
    auto* pTitle = NewItem<CTextDef>("CTextDef");
    pBar->AddChildItem(pTitle);
    auto* pGroup = NewItem<CPageItemGroupDef>("CPageItemGroupDef");
    pBar->AddChildItem(pGroup);
    pGroup->SetChildItemDefinitionObject(NewItem<CLinkDef>("CLinkDef"));
    // Starting values that are valid together: horizontal gap 4, minimum width 50 and maximum
    // width 100 are the ones read back at the end.
    ASSERT_TRUE(pGroup->SetChildPosProperties(4, 5, 50, 100, 10, 20, ITEMALIGN_CENTER));
    DesignerSteps steps;
    steps.Add(kTopbarCaption, [&](HWND hDialog) {
        // A gap of 9 would be fine by itself. The maximum of 10 lies below the minimum of 50, so
        // the group refuses the whole set and the gap stays 4.
        Type(hDialog, IDC_TBD_GAP_X, "9");
        Type(hDialog, IDC_TBD_MAX_W, "10");
        Click(hDialog, IDOK);
    });
    CTemplateDesignTopbarDlg dialog(pBar, &m_host);
    // The refusal does not keep the dialog open: OK still closes it.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(pGroup->GetChildItemGapX(), 4);
    EXPECT_EQ(pGroup->GetChildItemMaxWidth(), 100);
    EXPECT_EQ(pGroup->GetChildItemMinWidth(), 50);
}

TEST_F(TemplateDesignerTest, TheSideBarDesignerEnablesByKindAndReplacesTheLinkArea)
{
    CBarDef* pBar = m_pPage->CreateNewLeftBarDef();
    SetRect(pBar, 0, 0, 150, 500);
    pBar->AddChildItem(NewItem<CTextDef>("CTextDef"));
    // The second child decides which kind the dialog opens with. A tree list ticks the tree
    // button, and its 4 levels appear in the field.
    auto* pTree = NewItem<CTreeListDef>("CTreeListDef");
    pTree->SetMaxLevels(4);
    pTree->SetLineColor(RGB(90, 90, 90));
    pBar->AddChildItem(pTree);

    // One row for each kind of link area, telling which sets of fields it leaves enabled. Each
    // flag is checked on one or two controls that stand for their set.
    const struct
    {
        int nRadio;
        bool bImages, bGaps, bSizes, bMaxLevels, bTree, bLevelStyles;
    } cases[] = {
        {IDC_SBD_USE_BUTTONS, true, true, true, false, false, false},
        {IDC_SBD_USE_LINKS, false, true, true, false, false, false},
        {IDC_SBD_USE_TREE, false, false, false, true, true, false},
        {IDC_SBD_USE_LEVELS, false, true, false, true, false, true},
    };
    DesignerSteps steps;
    steps.Add(kSidebarCaption, [&](HWND hDialog) {
        EXPECT_TRUE(Ticked(hDialog, IDC_SBD_USE_TREE));
        EXPECT_EQ(Text(hDialog, IDC_SBD_MAX_LEVELS), "4");
        EXPECT_FALSE(Enabled(hDialog, IDC_SBD_LEVEL2_STYLE));
        // The kinds are clicked one after the other in the same dialog, so a field has to go off
        // again as well as come on.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.nRadio);
            Click(hDialog, c.nRadio);
            EXPECT_TRUE(Ticked(hDialog, c.nRadio));
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_IMAGE_PRESSED), c.bImages);
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_GAP_Y), c.bGaps);
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_MAX_H), c.bSizes);
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_TEXT_ALIGN), c.bSizes);
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_MAX_LEVELS), c.bMaxLevels);
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_LINE_COLOR), c.bTree);
            EXPECT_EQ(Enabled(hDialog, IDC_SBD_LEVEL3_STYLE), c.bLevelStyles);
        }
        // The loop ends on the level list, so buttons are chosen again here. This is the kind that
        // OK must put in place of the tree.
        Click(hDialog, IDC_SBD_USE_BUTTONS);
        Type(hDialog, IDC_SBD_MIN_W, "80");
        Type(hDialog, IDC_SBD_MAX_W, "120");
        Shot(hDialog, "sidebar-designer");
        Click(hDialog, IDOK);
    });
    CTemplateDesignSidebarDlg dialog(pBar, &m_host);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(steps.AllRan());
    // Still two children: the new group took the tree's place at index 1 and was not appended
    // behind it.
    ASSERT_EQ(pBar->GetChildItemCount(), 2);
    auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pBar->GetChildItem(1));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetChildItemDefinitionObject()->GetType(), "CButtonDef");
    EXPECT_EQ(pGroup->GetMakeAllChildItemsSameWidth(), 1);
    EXPECT_EQ(pGroup->GetChildItemMaxWidth(), 120);
    // The size fields were not touched, so the bar keeps its rectangle.
    EXPECT_EQ(pBar->GetPositionRect(), CRect(0, 0, 150, 500));
}

TEST_F(TemplateDesignerTest, TheSideBarDesignerWritesALevelListPerLevel)
{
    CBarDef* pBar = m_pPage->CreateNewLeftBarDef();
    pBar->AddChildItem(NewItem<CTextDef>("CTextDef"));
    auto* pLevels = NewItem<CLevelListDef>("CLevelListDef");
    // Levels count from 0 here, so index 1 is the second level. The dialog shows it in the box for
    // level 2, as entry 1, bold.
    pLevels->SetFontWeight(700, 1);
    pLevels->SetIndentPerLevel(12);
    pLevels->SetFontFace("Verdana"); // a face no installed family is named
    pBar->AddChildItem(pLevels);
    DesignerSteps steps;
    steps.Add(kSidebarCaption, [&](HWND hDialog) {
        EXPECT_TRUE(Ticked(hDialog, IDC_SBD_USE_LEVELS));
        EXPECT_EQ(::SendDlgItemMessageA(hDialog, IDC_SBD_LEVEL2_STYLE, CB_GETCURSEL, 0, 0), 1);
        // For a level list the horizontal gap field carries the indent per level.
        EXPECT_EQ(Text(hDialog, IDC_SBD_GAP_X), "12");
        Select(hDialog, IDC_SBD_LEVEL3_STYLE, 6); // italic and underline
        Type(hDialog, IDC_SBD_MAX_LEVELS, "2");
        Type(hDialog, IDC_SBD_GAP_Y, "7");
        Click(hDialog, IDOK);
    });
    CTemplateDesignSidebarDlg dialog(pBar, &m_host);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The same object as before: a list that already has the chosen kind is changed in place,
    // while the tree in the test above was replaced.
    EXPECT_EQ(pBar->GetChildItem(1), pLevels);
    EXPECT_EQ(pLevels->GetMaxLevels(), 2);
    EXPECT_EQ(pLevels->GetFontWeight(1), 700);
    // Index 2 is the third level. Its style is written although the list now shows no more than 2
    // levels.
    EXPECT_EQ(pLevels->GetFontWeight(2), 500);
    EXPECT_EQ(pLevels->GetFontItalic(2), 1);
    EXPECT_EQ(pLevels->GetFontUnderline(2), 1);
    EXPECT_EQ(pLevels->GetVerticalLineSpacing(), 7);
    EXPECT_EQ(pLevels->GetFontFace(), "Verdana"); // kept, not the list's first family
}

/// A button folder: styles at the top and in a sub-folder, each naming its preview on its
/// eighth line.
class ButtonFolderFixture
{
public:
    explicit ButtonFolderFixture(const fs::path& folder)
        : m_folder(folder)
    {
        fs::create_directories(folder / "Blue");
        // Each preview is named relative to the style's own folder, so "preview.png" here means
        // the one in Blue. The two line endings make sure that neither leaves a stray character in
        // the name.
        WriteStyle(folder / "Blue" / "blue.btn", "preview.png", "\r\n");
        WriteStyle(folder / "Blue" / "dark.btn", "dark.png", "\n");
        WriteStyle(folder / "plain.btn", "plain.png", "\r\n");
        // The upper-case extension must still count as a style, and the file is too short to name
        // a preview.
        std::ofstream(folder / "short.BTN") << "one line only\r\n";
        std::ofstream(folder / "notes.txt") << "not a style";
        Picture(folder / "Blue" / "preview.png", 120, 30, Gdiplus::Color(255, 30, 90, 200));
        Picture(folder / "plain.png", 100, 24, Gdiplus::Color(255, 200, 200, 200));
    }
    // Ends in a slash, so callers can append a relative name, or cut this length off a full path
    // to get one.
    CString Folder() const { return (m_folder.string() + "/").c_str(); }
    static void WriteStyle(const fs::path& path, const char* pszPreview, const char* pszEnd)
    {
        // Binary mode keeps the endings exactly as passed; text mode on Windows would turn a lone
        // line feed into a carriage return and line feed.
        std::ofstream file(path, std::ios::binary);
        // Seven filler lines put the preview on the eighth. The line after it shows that reading
        // stops at the line's end.
        for (int i = 0; i < 7; ++i)
            file << "line " << i << pszEnd;
        file << pszPreview << pszEnd << "after" << pszEnd;
    }
    // One solid, opaque colour makes the whole picture recognisable from a single pixel of the
    // dialog's preview.
    static void Picture(const fs::path& path, int nWidth, int nHeight, Gdiplus::Color color)
    {
        Gdiplus::Bitmap bitmap(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush(color);
        graphics.FillRectangle(&brush, 0, 0, nWidth, nHeight);
        CLSID png;
        ::GetEncoderClsid(u"image/png", &png);
        const CStringW wide(path.string().c_str());
        bitmap.Save(wide.GetString(), &png, nullptr);
    }

private:
    fs::path m_folder;
};

TEST_F(TemplateDesignerTest, TheButtonStyleScanListsSubFoldersWhereMetAndReadsTheEighthLine)
{
    const fs::path folder = m_dir / "Buttons";
    {
        ButtonFolderFixture fixture(folder);
        nodara::internal::ButtonStyleList list;
        list.Build(fixture.Folder());
        ASSERT_EQ(list.styles.size(), 4u); // short.BTN counts; notes.txt does not
        // The sub-folder's two styles sit together where the listing met the folder.
        std::vector<std::string> names;
        for (const CString& style : list.styles)
            names.emplace_back(style.Mid(fixture.Folder().GetLength()));
        // Looks for the first name that starts with "Blue/"; rfind with position 0 matches at the
        // start only. The order of the listing is not assumed, just that both names follow each
        // other.
        std::size_t nBlue = 0;
        while (nBlue < names.size() && names[nBlue].rfind("Blue/", 0) != 0)
            ++nBlue;
        // Makes sure the next index exists before it is read.
        ASSERT_LT(nBlue + 1, names.size());
        EXPECT_EQ(names[nBlue + 1].rfind("Blue/", 0), 0u);
        for (std::size_t i = 0; i < list.styles.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const std::string preview(list.previews[i].GetString());
            if (names[i] == "Blue/blue.btn")
                EXPECT_EQ(preview, (folder / "Blue" / "preview.png").string());
            else if (names[i] == "Blue/dark.btn") // lines ended by a line feed alone
                EXPECT_EQ(preview, (folder / "Blue" / "dark.png").string());
            else if (names[i] == "plain.btn")
                EXPECT_EQ(preview, (folder / "plain.png").string());
            else
                EXPECT_EQ(preview, ""); // fewer than eight lines: no preview, still listed
        }
        // A list with styles starts on its first one. Stepping past either end returns false and
        // neither wraps round nor moves the selection.
        EXPECT_EQ(list.nSelected, 0);
        EXPECT_FALSE(list.Step(-1));
        list.nSelected = 3;
        EXPECT_FALSE(list.Step(1));
        EXPECT_EQ(list.nSelected, 3);
        // The search ignores case, and SelectedStyle then gives the spelling found on disk, not
        // the one asked for.
        EXPECT_TRUE(list.Select(fixture.Folder() + "blue/BLUE.BTN"));
        EXPECT_EQ(list.SelectedStyle(), fixture.Folder() + "Blue/blue.btn");
        EXPECT_FALSE(list.Select(fixture.Folder() + "red.btn"));

        nodara::internal::ButtonStyleList none;
        none.Build(fixture.Folder() + "missing/");
        // Nothing found means index -1, and asking for the selected style is still allowed then.
        EXPECT_EQ(none.nSelected, -1);
        EXPECT_EQ(none.SelectedStyle(), "");
    }
}

TEST_F(TemplateDesignerTest,
       TheContentAreaDesignerFindsTheStoredStyleInEitherFormAndStoresItRelative)
{
    ButtonFolderFixture buttons(m_dir / "Buttons");
    CContentAreaDef* pArea = m_pPage->CreateNewContentAreaDef();
    pArea->SetBackgroundColor(RGB(255, 250, 235));
    pArea->SetContentTopMargin(12);
    pArea->SetPlaceSoundOnButtons(1);
    pArea->SetWhereAmILocatorSeperatorText(" > ");
    const struct
    {
        const char* pszStored;
        int nScroll;  // line-down clicks on the style's scroll bar
        bool bListed; // the stored style is among the listed ones
    } cases[] = {
        {"blue\\BLUE.btn", 0, true}, // relative, another case, backslash
        {nullptr, 0, true},          // the full path of the listed style
        {"Gone/old.btn", 0, false},  // not listed, left alone: kept
        {"Gone/old.btn", 1, false},  // not listed, stepped away from: replaced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszStored ? c.pszStored : "full path");
        // A null entry stands for the full path, which is known only at run time because it lies
        // in the test's folder.
        pArea->SetBtnFile(c.pszStored ? CString(c.pszStored) : buttons.Folder() + "Blue/blue.btn");
        // A scan of the test's own tells which style comes second, as the order of the listing is
        // not fixed.
        nodara::internal::ButtonStyleList expected;
        expected.Build(buttons.Folder());
        DesignerSteps steps;
        // Made before the step is queued because the step reads the dialog's list. The folder has
        // to be set before DoModal, so that the styles come from the test's folder.
        CTemplateDesignContentAreaDlg dialog(pArea, &m_host);
        dialog.SetButtonFolder(buttons.Folder());
        steps.Add(kContentCaption, [&](HWND hDialog) {
            // A reference to the dialog's own list, so it follows the clicks on the scroll bar
            // below.
            const auto& styles = dialog.GetButtonStyles();
            if (c.bListed)
                EXPECT_EQ(styles.SelectedStyle(), buttons.Folder() + "Blue/blue.btn");
            else
                EXPECT_EQ(styles.nSelected, 0);
            EXPECT_TRUE(Ticked(hDialog, IDC_CAD_SOUND_BUTTON));
            EXPECT_TRUE(Ticked(hDialog, IDC_CAD_BRANCH_TEXT));
            EXPECT_EQ(Text(hDialog, IDC_CAD_TOP_MARGIN), "12");
            HWND hScroll = ::GetDlgItem(hDialog, IDC_CAD_BUTTON_SCROLL);
            RECT bar;
            ::GetWindowRect(hScroll, &bar);
            for (int i = 0; i < c.nScroll; ++i) {
                // Three pixels above the lower end lies the arrow button of the vertical scroll
                // bar, so each click moves down one style.
                platform::SendTestClick(hScroll, platform::TestButton::Left,
                                        (bar.right - bar.left) / 2, bar.bottom - bar.top - 3);
                platform::PumpMessages();
            }
            // This tells something for the unlisted styles only: they start at index 0, so the
            // index equals the number of clicks. For a listed style the value is compared with
            // itself.
            EXPECT_EQ(styles.nSelected, c.bListed ? styles.nSelected : c.nScroll);
            if (c.bListed && c.pszStored) {
                // The preview shows the picture of the chosen style in the middle of white.
                HWND hPreview = ::GetDlgItem(hDialog, IDC_CAD_BUTTON_PREVIEW);
                RECT preview;
                ::GetClientRect(hPreview, &preview);
                platform::PumpMessages();
                EXPECT_EQ(
                    platform::GetBackBufferPixel(hPreview, preview.right / 2, preview.bottom / 2),
                    RGB(30, 90, 200));
                // The corner lies outside the centred picture, so it shows the background.
                EXPECT_EQ(platform::GetBackBufferPixel(hPreview, 1, 1), RGB(255, 255, 255));
                // Runs in the first case only. The area is shared by all cases, and a second round
                // of these clicks would toggle the boxes back; the values are checked after the
                // loop.
                Click(hDialog, IDC_CAD_DOC_BUTTON);
                Click(hDialog, IDC_CAD_WAI_SHOW);
                Type(hDialog, IDC_CAD_WAI_X, "14");
                Type(hDialog, IDC_CAD_IMAGE, "paper.jpg");
                Shot(hDialog, "content-area-designer");
            }
            Click(hDialog, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(steps.AllRan());
        // A listed style is stored relative to the folder, with a forward slash and the spelling
        // on disk. An unlisted one survives OK as long as nobody steps through the list; one step
        // stores the second listed style.
        if (c.bListed)
            EXPECT_EQ(pArea->GetBtnFile(), "Blue/blue.btn");
        else if (c.nScroll == 0)
            EXPECT_EQ(pArea->GetBtnFile(), "Gone/old.btn");
        else
            EXPECT_EQ(pArea->GetBtnFile(), expected.styles[1].Mid(buttons.Folder().GetLength()));
    }
    EXPECT_EQ(pArea->GetPlaceTextDocumentsOnButtons(), 1);
    EXPECT_EQ(pArea->GetShowWhereAmILocator(), 1);
    EXPECT_EQ(pArea->GetWhereAmILocatorOffsetX(), 14);
    EXPECT_EQ(pArea->GetBackgroundImage().Right(9), "paper.jpg");
    EXPECT_EQ(pArea->GetBackgroundColor(), RGB(255, 250, 235));
    EXPECT_EQ(pArea->GetWhereAmILocatorSeperatorText(), " > ");
}

// The button styles the program installs below its button folder: the chooser lists each one
// with the picture its eighth line names, steps through them, and stores the one left chosen.
TEST_F(TemplateDesignerTest, TheInstalledButtonStylesAreListedWithTheirPreviews)
{
    const CString folder = NODARA_RESOURCE_ROOT "/img/Buttons/";
    nodara::internal::ButtonStyleList listed;
    listed.Build(folder);
    std::vector<std::string> names;
    for (const CString& style : listed.styles)
        names.emplace_back(style.Mid(folder.GetLength()).GetString());
    // Only this copy is sorted, to compare it with a fixed list. The scan itself keeps its order,
    // which the walk below relies on.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names,
              (std::vector<std::string>{"Arrow/arrow.btn", "Glass/glass.btn", "Outline/outline.btn",
                                        "Plain/plain.btn", "Rounded/rounded.btn", "Tab/tab.btn"}));
    ASSERT_EQ(listed.previews.size(), listed.styles.size());

    CContentAreaDef* pArea = m_pPage->CreateNewContentAreaDef();
    pArea->SetBtnFile("");
    DesignerSteps steps;
    CTemplateDesignContentAreaDlg dialog(pArea, &m_host);
    dialog.SetButtonFolder(folder);
    // Stays -1 unless the walk meets the Glass style, which the assertion after the dialog checks.
    int nChosen = -1;
    steps.Add(kContentCaption, [&](HWND hDialog) {
        const auto& styles = dialog.GetButtonStyles();
        HWND hPreview = ::GetDlgItem(hDialog, IDC_CAD_BUTTON_PREVIEW);
        HWND hScroll = ::GetDlgItem(hDialog, IDC_CAD_BUTTON_SCROLL);
        RECT preview;
        ::GetClientRect(hPreview, &preview);
        RECT bar;
        ::GetWindowRect(hScroll, &bar);
        // One click per round, so the dialog's index must equal the loop's. This also shows that
        // the dialog scans the folder into as many steps as the list above.
        for (size_t i = 0; i < listed.styles.size(); ++i) {
            SCOPED_TRACE(names[0] + " .. " + styles.SelectedStyle().GetString());
            ASSERT_EQ(styles.nSelected, static_cast<int>(i));
            // The preview shows the style's own picture, centred on white.
            platform::PumpMessages();
            const CStringW picturePath(styles.SelectedPreview().GetString());
            Gdiplus::Bitmap picture(picturePath.GetString(), FALSE);
            ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok) << styles.SelectedPreview();
            Gdiplus::Color expected;
            picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2, &expected);
            const COLORREF shown =
                platform::GetBackBufferPixel(hPreview, preview.right / 2, preview.bottom / 2);
            // A margin of 16 per colour channel allows for the two middles not falling on exactly
            // the same pixel of the picture.
            EXPECT_NEAR(GetRValue(shown), expected.GetR(), 16);
            EXPECT_NEAR(GetGValue(shown), expected.GetG(), 16);
            EXPECT_NEAR(GetBValue(shown), expected.GetB(), 16);
            EXPECT_EQ(platform::GetBackBufferPixel(hPreview, 1, 1), RGB(255, 255, 255));
            // The walk stops here wherever Glass stands in the order, so it is still the selected
            // style when OK is clicked.
            if (styles.SelectedStyle().Find("Glass/") >= 0) {
                nChosen = static_cast<int>(i);
                Shot(hDialog, "button-styles-designer");
                break;
            }
            platform::SendTestClick(hScroll, platform::TestButton::Left, (bar.right - bar.left) / 2,
                                    bar.bottom - bar.top - 3);
            platform::PumpMessages();
        }
        Click(hDialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(steps.AllRan());
    ASSERT_GE(nChosen, 0);
    EXPECT_EQ(pArea->GetBtnFile(), "Glass/glass.btn");
}

TEST_F(TemplateDesignerTest, OkGivesEmptyBarsTheirSizeAndTheContentItsHeight)
{
    // Expected heights fit three quarters of the top bar's width: 800 gives 600, and 801 gives
    // 600.75, cut to 600. The empty top bar keeps its corner at 5, 5 and becomes 800 by 150, hence
    // 805 and 155; the empty left bar becomes 120 by 600.
    const struct
    {
        const char* pszCase;
        bool bLeft;
        CRect left;
        bool bTop;
        CRect top;
        CRect leftAfter;
        CRect topAfter;
        int nContentHeight;
    } cases[] = {
        {"the left bar decides", true, CRect(0, 0, 0, 0), true, CRect(0, 0, 800, 100),
         CRect(0, 0, 120, 600), CRect(0, 0, 800, 100), 600},
        {"a top bar alone", false, {}, true, CRect(0, 0, 800, 100), {}, CRect(0, 0, 800, 100), 600},
        {"truncated", false, {}, true, CRect(0, 0, 801, 100), {}, CRect(0, 0, 801, 100), 600},
        {"an empty top bar", false, {}, true, CRect(5, 5, 5, 5), {}, CRect(5, 5, 805, 155), 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // All cases share one page, so the bars of the case before are removed first.
        m_pPage->DeleteLeftBarDef();
        m_pPage->DeleteTopBarDef();
        if (c.bLeft)
            SetRect(m_pPage->CreateNewLeftBarDef(), c.left.left, c.left.top, c.left.right,
                    c.left.bottom);
        if (c.bTop)
            SetRect(m_pPage->CreateNewTopBarDef(), c.top.left, c.top.top, c.top.right,
                    c.top.bottom);
        CContentAreaDef* pArea = m_pPage->CreateNewContentAreaDef();
        SetRect(pArea, 120, 100, 800, 130);
        DesignerSteps steps;
        steps.Add(kDesignerCaption, [&](HWND hDialog) {
            EXPECT_EQ(Ticked(hDialog, IDC_TD_HAS_SIDE), c.bLeft);
            EXPECT_EQ(Enabled(hDialog, IDC_TD_SIDE_BAR), c.bLeft);
            Click(hDialog, IDOK);
        });
        CTemplateDesignerDlg dialog(m_pTemplate, &m_host);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        if (c.bLeft) {
            EXPECT_EQ(m_pPage->GetLeftBar()->GetPositionRect(), c.leftAfter);
        }
        EXPECT_EQ(m_pPage->GetTopBar()->GetPositionRect(), c.topAfter);
        // Only the lower edge moves: the content starts at 100 and gets the height 600, so it ends
        // at 700 instead of 130.
        EXPECT_EQ(pArea->GetPositionRect(), CRect(120, 100, 800, 100 + c.nContentHeight));
    }
}

TEST_F(TemplateDesignerTest, BarsTickedOnAreMadeAtOnceAndUntickedOnesGoOnlyOnOk)
{
    CBarDef* pTop = m_pPage->CreateNewTopBarDef();
    SetRect(pTop, 0, 0, 800, 120);
    m_pPage->CreateNewContentAreaDef();

    // Unticking the top bar and cancelling keeps it; ticking the side bar made one at once.
    DesignerSteps steps;
    steps.Add(kDesignerCaption, [&](HWND hDialog) {
        EXPECT_TRUE(Ticked(hDialog, IDC_TD_HAS_TOP));
        EXPECT_FALSE(Enabled(hDialog, IDC_TD_SIDE_BAR));
        Shot(hDialog, "template-designer");
        Click(hDialog, IDC_TD_HAS_SIDE);
        // Looks at the page while the dialog is still open: ticking makes the bar at once, and
        // unticking the top bar below merely turns its button off.
        EXPECT_NE(m_pPage->GetLeftBar(), nullptr);
        EXPECT_TRUE(Enabled(hDialog, IDC_TD_SIDE_BAR));
        Click(hDialog, IDC_TD_HAS_TOP);
        EXPECT_FALSE(Enabled(hDialog, IDC_TD_TOP_BAR));
        EXPECT_EQ(m_pPage->GetTopBar(), pTop);
        Click(hDialog, IDCANCEL);
    });
    {
        CTemplateDesignerDlg dialog(m_pTemplate, &m_host);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(m_pPage->GetTopBar(), pTop);
    ASSERT_NE(m_pPage->GetLeftBar(), nullptr);

    // Both unticked: the message, and the dialog stays; then the side bar goes on OK.
    steps.Add(kDesignerCaption, [&](HWND hDialog) {
        // The cancelled dialog left both bars on the page, so both boxes open ticked and these two
        // clicks untick them.
        Click(hDialog, IDC_TD_HAS_SIDE);
        Click(hDialog, IDC_TD_HAS_TOP);
        Click(hDialog, IDOK);
        EXPECT_EQ(m_messages,
                  std::vector<std::string>{"Template must have atleast one (side or top) bar"});
        EXPECT_EQ(m_captions, std::vector<std::string>{""});
        EXPECT_TRUE(::IsWindowVisible(hDialog));
        // The refused OK has removed nothing; the check for a remaining bar comes before any
        // deletion.
        EXPECT_NE(m_pPage->GetLeftBar(), nullptr);
        // One bar is enough for OK to go through. The top bar is ticked again and stays the same
        // object, while the side bar, still unticked, is removed.
        Click(hDialog, IDC_TD_HAS_TOP);
        Click(hDialog, IDOK);
    });
    {
        CTemplateDesignerDlg dialog(m_pTemplate, &m_host);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(m_pPage->GetLeftBar(), nullptr);
    EXPECT_EQ(m_pPage->GetTopBar(), pTop);
}

// The designer buttons open the bar and content-area designers on the template's own parts.
TEST_F(TemplateDesignerTest, TheDesignerButtonsOpenTheDesignersOnTheTemplate)
{
    CBarDef* pTop = m_pPage->CreateNewTopBarDef();
    SetRect(pTop, 0, 0, 800, 120);
    ButtonFolderFixture buttons(m_dir / "Buttons");
    DesignerSteps steps;
    // This click returns only after the top-bar designer has closed. The next step runs inside
    // that dialog's loop, and the one after it waits until the main designer is active again.
    steps.Add(kDesignerCaption, [&](HWND hDialog) { Click(hDialog, IDC_TD_TOP_BAR); });
    steps.Add(kTopbarCaption, [&](HWND hDialog) {
        Type(hDialog, IDC_TBD_HEIGHT, "90");
        Click(hDialog, IDOK);
    });
    steps.Add(kDesignerCaption, [&](HWND hDialog) { Click(hDialog, IDC_TD_CONTENT); });
    steps.Add(kContentCaption, [&](HWND hDialog) { Click(hDialog, IDCANCEL); });
    steps.Add(kDesignerCaption, [&](HWND hDialog) { Click(hDialog, IDCANCEL); });
    CTemplateDesignerDlg dialog(m_pTemplate, &m_host);
    dialog.SetButtonFolder(buttons.Folder());
    // Cancelling the main designer does not take back what an inner designer wrote on its own OK.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(pTop->GetPositionRect(), CRect(0, 0, 800, 90)); // the designer's OK holds
    EXPECT_NE(m_pPage->GetContentArea(), nullptr);            // made for its designer
}

// Without a template the dialog still asks for a bar, then closes touching nothing.
TEST_F(TemplateDesignerTest, WithoutATemplateTheButtonsDoNothing)
{
    DesignerSteps steps;
    steps.Add(kDesignerCaption, [&](HWND hDialog) {
        EXPECT_TRUE(Enabled(hDialog, IDC_TD_TOP_BAR));
        // No steps are queued for the other captions, so the test also relies on these clicks
        // opening no dialog.
        Click(hDialog, IDC_TD_TOP_BAR);
        Click(hDialog, IDC_TD_CONTENT);
        Click(hDialog, IDOK);
        // The single message comes from OK without a ticked bar; the two buttons before it have
        // added none.
        EXPECT_EQ(m_messages.size(), 1u);
        // With a bar ticked, OK passes the check and closes, although there is no template to give
        // the bar to.
        Click(hDialog, IDC_TD_HAS_TOP);
        Click(hDialog, IDOK);
    });
    CTemplateDesignerDlg dialog(nullptr, &m_host);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(steps.AllRan());
}

} // namespace
