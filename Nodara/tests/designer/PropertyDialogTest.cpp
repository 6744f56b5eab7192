// The property dialogs of the design page, run modally through the real message loop with a
// person's clicks on tabs, swatches and boxes, and typing: which tabs a bar or the content area
// gets and what each shows, what OK writes back and Cancel leaves, and the help topic.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "designer/BackgroundPropTabPage.h"
#include "designer/ContentAreaPropDlg.h"
#include "designer/SideBarPropDlg.h"
#include "designer/TopBarPropDlg.h"
#include "res/DesignerRes.h"
#include "res/WizardRes.h"
#include "web/ImageExport.h"

#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/POM.h>

#include <commctrl.h>
#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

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
/// timer of whichever modal loop runs.
class PropDialogSteps
{
public:
    // The timer callback finds its steps through this static pointer, so one object may exist at a
    // time. The tests make a new one for each dialog they run.
    PropDialogSteps() { s_pRunning = this; }
    ~PropDialogSteps()
    {
        // The timer belongs to the thread and not to a window, so no window's end would stop it.
        if (m_timer)
            ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    void Add(std::string caption, std::function<void(HWND)> step)
    {
        m_steps.emplace_back(std::move(caption), std::move(step));
        // The first step starts the timer, which has no window: its messages are delivered by
        // whatever loop the thread is running, here that of DoModal.
        if (!m_timer)
            m_timer = ::SetTimer(nullptr, 0, 20, OnTimer);
    }
    // A step leaves the queue before it runs, so true means that each step was started. A dialog
    // closed too early leaves steps behind and gives false.
    bool AllRan() const { return m_steps.empty(); }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        PropDialogSteps* pSelf = s_pRunning;
        if (!pSelf || pSelf->m_steps.empty())
            return;
        // Looked up afresh at each tick. Until the awaited dialog is active and visible the step
        // stays in the queue, and the next tick 20 milliseconds later tries again.
        HWND hActive = ::GetActiveWindow();
        char caption[128] = {};
        if (hActive)
            ::GetWindowTextA(hActive, caption, sizeof caption);
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_steps.front().first != caption)
            return;
        // Taken out of the queue before it runs: steps pump messages themselves, so the timer can
        // fire again inside one, and a step still at the front would then start a second time.
        auto step = std::move(pSelf->m_steps.front().second);
        pSelf->m_steps.pop_front();
        // Lets the dialog finish painting and handling what is still queued before the step looks
        // at it.
        platform::PumpMessages();
        step(hActive);
    }

    std::deque<std::pair<std::string, std::function<void(HWND)>>> m_steps;
    UINT_PTR m_timer = 0;
    static inline PropDialogSteps* s_pRunning = nullptr;
};

/// The program, with the help topics it was asked for kept instead of shown.
class PropDialogApp : public CMindMapApp
{
public:
    // Notes the topic number and leaves out the command. Since nothing is opened, the dialog that
    // asked stays the active window and its step can go on.
    void WinHelp(DWORD_PTR dwData, UINT) override { m_topics.push_back(static_cast<int>(dwData)); }
    std::vector<int> m_topics;
};

// These have to equal the dialogs' window titles to the letter, as the step runner compares them
// before it starts a step.
constexpr const char* kTopBarPropCaption = "Top Bar Properties";
constexpr const char* kSideBarPropCaption = "Side Bar Properties";
constexpr const char* kContentPropCaption = "Content Area Properties";

// Holds a template with one page made through the object table, an image root folder on disk, and
// a window to own the dialogs. Message boxes, file and colour dialogs are answered by hooks, so no
// test waits for a person.
class PropertyDialogTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        MSG quit; // a main window an earlier test closed leaves its WM_QUIT behind
        // A WM_QUIT left in the queue would end the first modal loop of this test at once, before
        // its steps ran.
        while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // Answers OK to any message box and keeps its text, so that a box cannot hold up a dialog
        // under test.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            return IDOK;
        });
        m_app = std::make_unique<PropDialogApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 PD");
        CNdFileHandle::ForgetSharedFolders();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        // The table creates objects by class name through this factory, so the classes are
        // registered before the first one is asked for.
        RegisterPageDefinitionClasses<CNdFileHandle>(m_factory);
        m_pTable = std::make_unique<CPOM>(&m_factory);
        m_pTemplate =
            m_pTable->CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
        ASSERT_NE(m_pTemplate, nullptr);
        m_pPage = m_pTemplate->CreateNewPageDef();
        ASSERT_NE(m_pPage, nullptr);
        m_root = m_dir / "Site" / "Images";
        fs::create_directories(m_root / "Top");
        // Given with a closing slash, in the same form that Root() returns for the tests'
        // comparisons.
        m_pTemplate->SetImageRootFolder((m_root.string() + "/").c_str());
        // A popup without WS_VISIBLE: it serves as the dialogs' owner and does not appear itself.
        m_host.CreateEx(0, AfxRegisterWndClass(0), "property host", WS_POPUP, 0, 0, 200, 200,
                        nullptr, nullptr);
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    void TearDown() override
    {
        // The hooks' lambdas hold a pointer to this fixture, so they are taken out before anything
        // they use goes away.
        platform::SetCommonDialogHook({});
        platform::SetMessageBoxHook({});
        m_host.DestroyWindow();
        // Gone before the factory whose address it holds. The template and page pointers are not
        // used after this.
        m_pTable.reset();
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        ProfileTest::TearDown();
    }

    // The class name and the type argument have to name the same class; the callers below pass
    // them as a pair.
    template <class T> T* NewItem(const char* pszType)
    {
        return m_pTable->CreateTypedObject<T>(pszType);
    }
    /// A bar with a title and a link area of the given kind ("links", "buttons", "tree",
    /// "levels", or none).
    CBarDef* MakeBar(bool bTop, bool bTitleShown, const std::string& area)
    {
        // Both bars are removed first, so a call inside a loop starts from a fresh bar. Pointers
        // to the bar of an earlier call, or to its items, are not to be used afterwards.
        m_pPage->DeleteTopBarDef();
        m_pPage->DeleteLeftBarDef();
        CBarDef* pBar = bTop ? m_pPage->CreateNewTopBarDef() : m_pPage->CreateNewLeftBarDef();
        auto* pTitle = NewItem<CTextDef>("CTextDef");
        pTitle->SetIsVisible(bTitleShown ? 1 : 0);
        // The title goes in first and the link area second, and the tests fetch them as child
        // items 0 and 1. A hidden title is still added, so the area keeps index 1.
        pBar->AddChildItem(pTitle);
        if (area == "links" || area == "buttons") {
            auto* pGroup = NewItem<CPageItemGroupDef>("CPageItemGroupDef");
            // The group holds one link or button as the pattern for its items; the dialogs read
            // and change the colours on that pattern.
            pGroup->SetChildItemDefinitionObject(area == "links"
                                                     ? NewItem<CLinkDef>("CLinkDef")
                                                     : NewItem<CButtonDef>("CButtonDef"));
            pBar->AddChildItem(pGroup);
        } else if (area == "tree") {
            // Tree and level lists are put straight into the bar, without a group around them. An
            // area name not handled here leaves the bar with its title alone.
            pBar->AddChildItem(NewItem<CTreeListDef>("CTreeListDef"));
        } else if (area == "levels") {
            pBar->AddChildItem(NewItem<CLevelListDef>("CLevelListDef"));
        }
        return pBar;
    }

    /// The page the dialog shows now: its visible child dialog.
    static HWND ShownPage(HWND hDialog)
    {
        // Looks at the dialog's direct children and leaves out its own controls by their numbers.
        // A control added to the dialog beside its pages would have to be excluded here too, or it
        // could be taken for the page.
        for (HWND hChild = ::GetWindow(hDialog, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
            const int nID = ::GetDlgCtrlID(hChild);
            if (::IsWindowVisible(hChild) && nID != IDC_PROP_TABS && nID != IDC_PROP_HELP
                && nID != IDOK && nID != IDCANCEL)
                return hChild;
        }
        return nullptr;
    }
    /// Which page a page window is, told by a control only it has.
    static std::string PageKind(HWND hPage)
    {
        // The order matters, since some controls occur on several pages. The title page has a text
        // colour swatch as the tree page does, and the link style page has a normal-link swatch as
        // the links page does, so "title" and "link style" are tried first.
        const std::pair<int, const char*> marks[] = {
            {IDC_PROP_BRANCH_TEXT, "link type"}, {IDC_PROP_BUTTON_PREVIEW, "link style"},
            {IDC_PROP_TITLE_SAME, "title"},      {IDC_PROP_BKG_PATH, "background"},
            {IDC_PROP_LEVELS, "levels"},         {IDC_PROP_LINK_NORMAL, "links"},
            {IDC_PROP_TEXT_COLOR, "tree"}};
        for (const auto& [nID, pszKind] : marks)
            if (hPage && ::GetDlgItem(hPage, nID))
                return pszKind;
        // Also the answer for a null page, as when ShownPage found nothing.
        return "none";
    }
    static std::vector<std::string> TabTexts(HWND hDialog)
    {
        HWND hTabs = ::GetDlgItem(hDialog, IDC_PROP_TABS);
        std::vector<std::string> texts;
        const int nCount = static_cast<int>(::SendMessageA(hTabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < nCount; ++i) {
            // The tab control copies the text into this buffer, so it is cleared for each tab; 63
            // characters fit.
            char text[64] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            ::SendMessageA(hTabs, TCM_GETITEMA, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(&item));
            texts.emplace_back(text);
        }
        return texts;
    }
    /// A click on a tab, as the mouse gives it; the page it shows.
    static HWND ClickTab(HWND hDialog, int nTab)
    {
        HWND hTabs = ::GetDlgItem(hDialog, IDC_PROP_TABS);
        RECT item{};
        ::SendMessageA(hTabs, TCM_GETITEMRECT, static_cast<WPARAM>(nTab),
                       reinterpret_cast<LPARAM>(&item));
        // The rectangle is in the tab control's own coordinates, which are also those of the
        // click. Going through the mouse makes the control tell the dialog about the change, as a
        // selection set by message would not.
        platform::SendTestClick(hTabs, platform::TestButton::Left, (item.left + item.right) / 2,
                                (item.top + item.bottom) / 2);
        platform::PumpMessages();
        return ShownPage(hDialog);
    }
    /// A click in the middle of a control; check boxes and radios on their box.
    static void Click(HWND hParent, int nID)
    {
        HWND hItem = ::GetDlgItem(hParent, nID);
        // A failed assertion ends this helper and not the step that called it, which goes on to
        // its next line.
        ASSERT_NE(hItem, nullptr) << nID;
        RECT rect;
        ::GetClientRect(hItem, &rect);
        // A wide, low control is taken for a check box or radio and clicked 6 pixels from its
        // left, on the box. One of 100 by 20 is clicked at (6, 10); a swatch of 40 by 20 is not
        // wide enough and gets (20, 10).
        const int x = rect.right > 40 && rect.bottom < 30 ? 6 : rect.right / 2;
        platform::SendTestClick(hItem, platform::TestButton::Left, x, rect.bottom / 2);
        platform::PumpMessages();
    }
    static void Type(HWND hParent, int nID, const char* pszText)
    {
        HWND hEdit = ::GetDlgItem(hParent, nID);
        ASSERT_NE(hEdit, nullptr) << nID;
        ::SetFocus(hEdit);
        // A combo box's edit takes its own selection message.
        char kind[32] = {};
        ::GetClassNameA(hEdit, kind, sizeof kind);
        // Selecting the whole text first makes the typed text replace it and not add to it. In the
        // combo box message the start and end share one parameter, and an end of -1 means up to
        // the last character.
        if (std::string(kind) == "ComboBox")
            ::SendMessageA(hEdit, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        else
            ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
        platform::SendTestText(hEdit, pszText);
        platform::PumpMessages();
    }
    static std::string Text(HWND hParent, int nID)
    {
        // Room for 511 characters; a longer text would come back cut.
        char text[512] = {};
        ::GetDlgItemTextA(hParent, nID, text, sizeof text);
        return text;
    }
    static bool Ticked(HWND hParent, int nID)
    {
        return ::IsDlgButtonChecked(hParent, nID) == BST_CHECKED;
    }
    static bool Enabled(HWND hParent, int nID)
    {
        return ::IsWindowEnabled(::GetDlgItem(hParent, nID)) != FALSE;
    }
    static bool Shown(HWND hParent, int nID)
    {
        // Windows counts a control as visible only if its parents are too, so this is asked about
        // controls on the page shown at the moment.
        return ::IsWindowVisible(::GetDlgItem(hParent, nID)) != FALSE;
    }
    static int Selected(HWND hParent, int nID)
    {
        // Gives -1 when nothing is selected, which the placement test uses for a stored value that
        // the list does not offer.
        return static_cast<int>(::SendDlgItemMessageA(hParent, nID, CB_GETCURSEL, 0, 0));
    }
    // Setting a selection by message sends the parent no change notice. A choice made this way
    // reaches the result only if the page reads the list itself, as it does when OK is pressed.
    static void Select(HWND hParent, int nID, int nIndex)
    {
        ::SendDlgItemMessageA(hParent, nID, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    }
    /// Answers the colour dialogs with these colours, in order, and the picture browser with
    /// `picture`, noting what it was asked.
    void AnswerDialogs(std::vector<COLORREF> colors, std::string picture = {})
    {
        // The queue is shared through a pointer because the hook is stored as a copyable function
        // object: every copy then takes from the same colours, and an answered colour is not given
        // twice.
        auto pColors = std::make_shared<std::deque<COLORREF>>(colors.begin(), colors.end());
        platform::SetCommonDialogHook(
            [this, pColors, picture](const platform::CommonDialogRequest& request,
                                     platform::CommonDialogAnswer& answer) {
                if (request.kind == platform::CommonDialog::Open) {
                    // Noted even when there is no picture to give, so a test can see what was
                    // asked for. An empty `picture` makes the hook return false.
                    m_browsed.push_back(request);
                    answer.files = {picture};
                    return !picture.empty();
                }
                // Once the colours are used up, a further colour dialog gets false and no colour.
                // Tests therefore list as many colours as the swatches they click.
                if (request.kind != platform::CommonDialog::Color || pColors->empty())
                    return false;
                answer.color = pColors->front();
                pColors->pop_front();
                return true;
            });
    }
    void Shot(HWND hWnd, const std::string& name)
    {
        // Pending paint messages are handled first, so that the picture shows the state after the
        // last click.
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(hWnd, (m_shots / (name + ".png")).string().c_str()));
    }
    std::string Root() const { return m_root.string() + "/"; }

    std::unique_ptr<PropDialogApp> m_app;
    ULONG_PTR m_token = 0;
    // Declared before the table, which keeps its address, so that it also outlives the table if
    // the fixture is destroyed without TearDown having reset it.
    CFactory m_factory;
    std::unique_ptr<CPOM> m_pTable;
    CPageDefinitionGenerator* m_pTemplate = nullptr;
    CPageDef* m_pPage = nullptr;
    fs::path m_root;
    CWnd m_host;
    fs::path m_shots;
    // The file dialog requests in the order they came; a test running the dialog twice clears this
    // between the runs.
    std::vector<platform::CommonDialogRequest> m_browsed;
};

// Each bar gets the tabs its parts call for, and a click on each tab shows that tab's page.
TEST_F(PropertyDialogTest, TheTabsFollowTheBarAndEachShowsItsPage)
{
    // Each case gives the bar's parts, then the tab captions expected from them and, in the same
    // order, the kind of page each tab must show.
    const struct
    {
        const char* what;
        bool bTop;
        bool bTitleShown;
        bool bLinks; // regular, Home or Site Map links allowed
        const char* pszArea;
        std::vector<std::string> tabs;
        std::vector<std::string> pages;
    } cases[] = {
        {"top bar",
         true,
         true,
         true,
         "links",
         {"Title", "Background", "Links"},
         {"title", "background", "links"}},
        {"top bar, title hidden",
         true,
         false,
         true,
         "buttons",
         {"Background", "Links"},
         {"background", "links"}},
        {"top bar without links",
         true,
         true,
         false,
         "links",
         {"Title", "Background"},
         {"title", "background"}},
        {"side bar with links",
         false,
         true,
         true,
         "buttons",
         {"Title", "Background", "Links"},
         {"title", "background", "links"}},
        {"side bar with a tree list",
         false,
         true,
         true,
         "tree",
         {"Title", "Background", "Tree List"},
         {"title", "background", "tree"}},
        {"side bar with a level list",
         false,
         false,
         true,
         "levels",
         {"Background", "Level List"},
         {"background", "levels"}},
        {"side bar without links",
         false,
         true,
         false,
         "levels",
         {"Title", "Background"},
         {"title", "background"}},
        {"side bar with no link area",
         false,
         true,
         true,
         "",
         {"Title", "Background"},
         {"title", "background"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBarDef* pBar = MakeBar(c.bTop, c.bTitleShown, c.pszArea);
        // Without permission for links the link tab is missing even though the bar has a link
        // area: "side bar without links" has a level list and still gets just Title and
        // Background.
        pBar->SetBarCanHaveRegularLinks(c.bLinks ? 1 : 0);
        PropDialogSteps steps;
        steps.Add(c.bTop ? kTopBarPropCaption : kSideBarPropCaption, [&](HWND hDialog) {
            EXPECT_EQ(TabTexts(hDialog), c.tabs);
            // Before any click the dialog shows the page of its first tab, which is Background
            // when the title is hidden.
            EXPECT_EQ(PageKind(ShownPage(hDialog)), c.pages.front());
            // Backwards, so that every click changes the tab.
            for (int i = static_cast<int>(c.tabs.size()) - 1; i >= 0; --i)
                EXPECT_EQ(PageKind(ClickTab(hDialog, i)), c.pages[static_cast<std::size_t>(i)])
                    << c.tabs[static_cast<std::size_t>(i)];
            // The loop ended on the first tab, so the last one, which holds the links where there
            // are any, is brought back.
            HWND hPage = ClickTab(hDialog, static_cast<int>(c.tabs.size()) - 1);
            if (PageKind(hPage) == "links") { // side-bar links always share one width
                EXPECT_EQ(Shown(hPage, IDC_PROP_SAME_WIDTH), c.bTop);
            }
            // The step has to close the dialog itself, or DoModal would not return to the test.
            Click(hDialog, IDCANCEL);
        });
        std::unique_ptr<CBarPropDlg> pDialog;
        if (c.bTop)
            pDialog = std::make_unique<CTopBarPropDlg>(pBar, &m_host);
        else
            pDialog = std::make_unique<CSideBarPropDlg>(pBar, &m_host);
        // The step runs inside this call, from the modal loop, so the locals it captured by
        // reference are still alive.
        EXPECT_EQ(pDialog->DoModal(), IDCANCEL);
        EXPECT_TRUE(steps.AllRan());
    }
}

// The top bar: Cancel keeps every value however much was changed; OK writes the title's font,
// colour and own text, the background colour and picture, the link colours and the width rule.
TEST_F(PropertyDialogTest, TheTopBarIsWrittenOnOkAndKeptOnCancel)
{
    // Every value gets something recognisable before the dialog opens, and the three link colours
    // differ, so that a value written to the wrong place would show.
    CBarDef* pBar = MakeBar(true, true, "links");
    pBar->SetBackgroundColor(RGB(20, 60, 120));
    pBar->SetBackgroundImage("old.png");
    // Turned off after the path is set: the bar then has a path without using the picture, which
    // the dialog must show as a path with "Image" unticked.
    pBar->UseBackgroundImage(0);
    auto* pTitle = dynamic_cast<CTextDef*>(pBar->GetChildItem(0));
    pTitle->SetFontFace("Verdana"); // a face no installed family is named
    pTitle->SetFontSize(22);
    pTitle->SetFontWeight(700);
    pTitle->SetTextColor(RGB(255, 255, 255));
    // The 0 marks the text as not fixed, read back below through GetTextIsFixed. The dialog
    // therefore opens with the title box unticked and its text field greyed.
    pTitle->SetText("Map name", 0);
    auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pBar->GetChildItem(1));
    auto* pLink = dynamic_cast<CLinkDef*>(pGroup->GetChildItemDefinitionObject());
    pLink->SetTextColor(RGB(1, 1, 1));
    pLink->SetPressedTextColor(RGB(2, 2, 2));
    pLink->SetHoveredTextColor(RGB(3, 3, 3));
    pGroup->SetMakeAllChildItemsSameWidth(1);
    // The image root is ".../Site/Images", so the folder names differ from it in case while
    // "Top/Bar.JPG" is the part to be kept.
    const std::string typed = m_dir.string() + "/SITE/images/Top/Bar.JPG";

    // Cancel goes first on the same bar. The OK pass then opens with the same expectations, which
    // hold only if Cancel really left the values alone.
    for (const bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        // Used up in the order of the clicks: the title's text colour, the bar's background
        // colour, then the hovered link colour.
        AnswerDialogs({RGB(200, 30, 40), RGB(10, 120, 60), RGB(0, 200, 0)});
        PropDialogSteps steps;
        steps.Add(kTopBarPropCaption, [&](HWND hDialog) {
            HWND hTitle = ShownPage(hDialog);
            ASSERT_EQ(PageKind(hTitle), "title");
            EXPECT_EQ(Text(hTitle, IDC_PROP_FACE), "Verdana");
            EXPECT_EQ(Text(hTitle, IDC_PROP_SIZE), "22");
            EXPECT_EQ(Selected(hTitle, IDC_PROP_STYLE), 1); // bold
            EXPECT_FALSE(Ticked(hTitle, IDC_PROP_TITLE_SAME));
            EXPECT_FALSE(Enabled(hTitle, IDC_PROP_TITLE_TEXT));
            EXPECT_FALSE(Enabled(hTitle, IDC_PROP_TITLE_TEXT_LABEL));
            Click(hTitle, IDC_PROP_TEXT_COLOR);
            // Index 2 turns the bold title into an italic one. After OK the weight is 500 instead
            // of 700, italic is 1 and underline is 0.
            Select(hTitle, IDC_PROP_STYLE, 2); // italic
            Type(hTitle, IDC_PROP_SIZE, "18");
            // Ticking the box makes the title the bar's own text, and the field and its label
            // become usable. The text is typed after this, since a disabled field takes no input.
            Click(hTitle, IDC_PROP_TITLE_SAME);
            EXPECT_TRUE(Enabled(hTitle, IDC_PROP_TITLE_TEXT));
            EXPECT_TRUE(Enabled(hTitle, IDC_PROP_TITLE_TEXT_LABEL));
            Type(hTitle, IDC_PROP_TITLE_TEXT, "Our Harbour");
            if (bOk)
                Shot(hDialog, "top-bar-properties-title");

            HWND hBackground = ClickTab(hDialog, 1);
            EXPECT_EQ(Text(hBackground, IDC_PROP_BKG_PATH), "old.png");
            EXPECT_FALSE(Ticked(hBackground, IDC_PROP_BKG_IMAGE));
            EXPECT_FALSE(Enabled(hBackground, IDC_PROP_BKG_PATH));
            EXPECT_FALSE(Enabled(hBackground, IDC_PROP_BKG_BROWSE));
            // The placement list is hidden for a bar; the content area's background page shows it.
            EXPECT_FALSE(Shown(hBackground, IDC_PROP_BKG_PLACEMENT));
            EXPECT_FALSE(Shown(hBackground, IDC_PROP_BKG_PLACEMENT_LABEL));
            Click(hBackground, IDC_PROP_BKG_COLOR);
            // Ticking "Image" enables the path and the browse button, so it comes before the
            // typing.
            Click(hBackground, IDC_PROP_BKG_IMAGE);
            EXPECT_TRUE(Enabled(hBackground, IDC_PROP_BKG_PATH));
            EXPECT_TRUE(Enabled(hBackground, IDC_PROP_BKG_BROWSE));
            Type(hBackground, IDC_PROP_BKG_PATH, typed.c_str());
            if (bOk)
                Shot(hDialog, "top-bar-properties-background");

            HWND hLinks = ClickTab(hDialog, 2);
            EXPECT_TRUE(Ticked(hLinks, IDC_PROP_SAME_WIDTH));
            // One of the three link colours is changed; the other two are checked after OK to have
            // kept theirs.
            Click(hLinks, IDC_PROP_LINK_HOVERED);
            Click(hLinks, IDC_PROP_SAME_WIDTH);
            if (bOk)
                Shot(hDialog, "top-bar-properties-links");
            Click(hDialog, bOk ? IDOK : IDCANCEL);
        });
        CTopBarPropDlg dialog(pBar, &m_host);
        EXPECT_EQ(dialog.DoModal(), bOk ? IDOK : IDCANCEL);
        EXPECT_TRUE(steps.AllRan());
        // Checked right after the Cancel pass, since the OK pass then writes to the same objects.
        // What OK stored is checked after the loop.
        if (!bOk) {
            EXPECT_EQ(pTitle->GetFontSize(), 22);
            EXPECT_EQ(pTitle->GetFontWeight(), 700);
            EXPECT_EQ(pTitle->GetTextColor(), RGB(255, 255, 255));
            EXPECT_EQ(pTitle->GetTextIsFixed(), 0);
            EXPECT_EQ(pTitle->GetText(), "Map name");
            EXPECT_EQ(pBar->GetBackgroundColor(), RGB(20, 60, 120));
            EXPECT_EQ(pBar->GetBackgroundImage(), "old.png");
            EXPECT_EQ(pBar->HasBackgroundImage(), 0);
            EXPECT_EQ(pLink->GetHoveredTextColor(), RGB(3, 3, 3));
            EXPECT_EQ(pGroup->GetMakeAllChildItemsSameWidth(), 1);
        }
    }
    EXPECT_EQ(pTitle->GetFontFace(), "Verdana"); // kept, not the list's first family
    EXPECT_EQ(pTitle->GetFontSize(), 18);
    // Leaving bold gives a weight of 500, although 700 was stored before.
    EXPECT_EQ(pTitle->GetFontWeight(), 500);
    EXPECT_EQ(pTitle->GetFontItalic(), 1);
    EXPECT_EQ(pTitle->GetFontUnderline(), 0);
    EXPECT_EQ(pTitle->GetTextColor(), RGB(200, 30, 40));
    EXPECT_EQ(pTitle->GetTextIsFixed(), 1);
    EXPECT_EQ(pTitle->GetText(), "Our Harbour");
    EXPECT_EQ(pBar->GetBackgroundColor(), RGB(10, 120, 60));
    // Below the image root, whatever the case typed: relative, in the case typed.
    EXPECT_EQ(pBar->GetBackgroundImage(), "Top/Bar.JPG");
    EXPECT_EQ(pBar->HasBackgroundImage(), 1);
    EXPECT_EQ(pLink->GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(pLink->GetPressedTextColor(), RGB(2, 2, 2));
    EXPECT_EQ(pLink->GetHoveredTextColor(), RGB(0, 200, 0));
    EXPECT_EQ(pGroup->GetMakeAllChildItemsSameWidth(), 0);
}

// A picture is shown joined to the image root when only there a file is found, and stored
// relative to the root when it lies below it; compared in any case, kept in its own.
TEST_F(PropertyDialogTest, PicturePathsAreShownFoundAndStoredRelativeToTheImageRoot)
{
    // The files hold no real picture: the paths are decided by whether a file exists, and its
    // content plays no part.
    std::ofstream(m_root / "Top" / "Bar.jpg") << "picture";
    std::ofstream(m_dir / "elsewhere.PNG") << "picture";
    const std::string root = Root();
    const std::string elsewhere = (m_dir / "elsewhere.PNG").string();
    const struct
    {
        const char* what;
        std::string stored;
        std::string shown;
    } shownCases[] = {
        {"found below the root", "Top/Bar.jpg", root + "Top/Bar.jpg"},
        {"found where it says", elsewhere, elsewhere},
        {"found nowhere", "Top/Gone.jpg", "Top/Gone.jpg"},
        {"empty", "", ""},
    };
    for (const auto& c : shownCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            std::string(CBackgroundPropTabPage::ShownPicturePath(c.stored.c_str(), root.c_str())),
            c.shown);
    }
    std::string upper(root);
    // The cast to unsigned char keeps a letter outside ASCII from reaching toupper as a negative
    // number, for which its behaviour is undefined.
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string backslashed(root);
    for (char& ch : backslashed)
        ch = ch == '/' ? '\\' : ch;
    // A path below the root loses the root and keeps the rest as typed. Case and the direction of
    // the slashes make no difference to the comparison, but the stored part is not changed to
    // match the root.
    const struct
    {
        const char* what;
        std::string typed;
        std::string rootGiven;
        // The folder "Images2" beside "Images" begins with the same letters as the root without
        // lying in it, so its path has to be stored whole. With an empty root nothing is cut off
        // either.
        std::string stored;
    } storedCases[] = {
        {"below the root", root + "Top/Bar.jpg", root, "Top/Bar.jpg"},
        {"root typed in capitals", upper + "Top/Bar.JPG", root, "Top/Bar.JPG"},
        {"root with backslashes", root + "Top/Bar.jpg", backslashed, "Top/Bar.jpg"},
        {"elsewhere", elsewhere, root, elsewhere},
        {"a folder beside the root", root.substr(0, root.size() - 1) + "2/x.png", root,
         root.substr(0, root.size() - 1) + "2/x.png"},
        {"no root", "Top/Bar.jpg", "", "Top/Bar.jpg"},
    };
    for (const auto& c : storedCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(CBackgroundPropTabPage::StoredPicturePath(c.typed.c_str(),
                                                                        c.rootGiven.c_str())),
                  c.stored);
    }
}

// The side bar's link area by its kind: link colours with one width for all links, a tree
// list's font and colour, a level list's levels (out of range shown as 3), face and colours.
TEST_F(PropertyDialogTest, TheSideBarWritesItsLinkAreaByItsKind)
{
    // The level columns matter to the last two cases. A stored 5 is shown at index 2, which reads
    // "3", and OK stores 3 although nothing was picked; a stored 1 is shown at index 0, and
    // picking index 1 stores 2.
    const struct
    {
        const char* what;
        const char* pszArea;
        int nStoredLevels;
        int nShownIndex;  // of "1", "2", "3"
        int nPickedIndex; // -1: left as shown
        int nLevelsAfter;
    } cases[] = {
        {"buttons", "buttons", 0, 0, -1, 0},
        {"tree list", "tree", 0, 0, -1, 0},
        {"level list of 5", "levels", 5, 2, -1, 3},
        {"level list of 1, 2 picked", "levels", 1, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBarDef* pBar = MakeBar(false, true, c.pszArea);
        CPageItemDef* pArea = pBar->GetChildItem(1);
        // In each case one of the three casts below succeeds. The step and the checks branch on
        // which one did, and their last branch takes the area for a level list.
        auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pArea);
        // Starts at 0 so that the 1 expected after OK must come from the dialog: a side bar's
        // links share one width without the person ticking anything.
        if (pGroup)
            pGroup->SetMakeAllChildItemsSameWidth(0);
        auto* pTree = dynamic_cast<CTreeListDef*>(pArea);
        if (pTree)
            pTree->SetFontWeight(700);
        auto* pLevels = dynamic_cast<CLevelListDef*>(pArea);
        if (pLevels) {
            pLevels->SetMaxLevels(c.nStoredLevels);
            pLevels->SetFontFace("Verdana");
        }
        // One colour suffices, as each kind of area has one swatch clicked.
        AnswerDialogs({RGB(9, 99, 199)});
        PropDialogSteps steps;
        steps.Add(kSideBarPropCaption, [&](HWND hDialog) {
            // The title is shown in all these cases, so Title and Background come first and the
            // link area's tab has index 2.
            HWND hPage = ClickTab(hDialog, 2);
            if (pGroup) {
                Click(hPage, IDC_PROP_LINK_NORMAL);
            } else if (pTree) {
                EXPECT_EQ(Selected(hPage, IDC_PROP_STYLE), 1);
                // From bold, index 1, to index 4: after OK the weight is 500 and underline is 1.
                Select(hPage, IDC_PROP_STYLE, 4); // underlined
                Type(hPage, IDC_PROP_SIZE, "15");
                Click(hPage, IDC_PROP_TEXT_COLOR);
            } else {
                EXPECT_EQ(Selected(hPage, IDC_PROP_LEVELS), c.nShownIndex);
                if (c.nPickedIndex >= 0)
                    Select(hPage, IDC_PROP_LEVELS, c.nPickedIndex);
                Click(hPage, IDC_PROP_LEVEL_PRESSED);
                Shot(hDialog, "side-bar-properties-levels");
            }
            Click(hDialog, IDOK);
        });
        CSideBarPropDlg dialog(pBar, &m_host);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(steps.AllRan());
        if (pGroup) {
            auto* pLink = dynamic_cast<CLinkDef*>(pGroup->GetChildItemDefinitionObject());
            EXPECT_EQ(pLink->GetTextColor(), RGB(9, 99, 199));
            EXPECT_EQ(pGroup->GetMakeAllChildItemsSameWidth(), 1);
        } else if (pTree) {
            EXPECT_EQ(pTree->GetFontWeight(), 500);
            EXPECT_EQ(pTree->GetFontUnderline(), 1);
            EXPECT_EQ(pTree->GetFontSize(), 15);
            EXPECT_EQ(pTree->GetTextColor(), RGB(9, 99, 199));
        } else {
            EXPECT_EQ(pLevels->GetMaxLevels(), c.nLevelsAfter);
            // The face was not touched in the dialog, so the stored name has to come through OK
            // unchanged.
            EXPECT_EQ(pLevels->GetFontFace(), "Verdana");
            EXPECT_EQ(pLevels->GetPressedTextColor(), RGB(9, 99, 199));
        }
    }
}

/// A button folder with two styles, each naming its preview picture on its eighth line.
class PropButtonFolder
{
public:
    // Writes real PNG files, so GDI+ has to be running: the tests build this in their bodies,
    // after SetUp. One style lies in a subfolder and one directly in the folder, and each names
    // its preview relative to its own place.
    explicit PropButtonFolder(const fs::path& folder)
        : m_folder(folder)
    {
        fs::create_directories(folder / "Blue");
        Style(folder / "Blue" / "blue.btn", "preview.png");
        Style(folder / "plain.btn", "plain.png");
        Picture(folder / "Blue" / "preview.png", Gdiplus::Color(255, 30, 90, 200));
        Picture(folder / "plain.png", Gdiplus::Color(255, 200, 200, 200));
    }
    // Ends with a slash, so a style's path relative to the folder is what remains after cutting
    // off this length.
    CString Folder() const { return (m_folder.string() + "/").c_str(); }

private:
    static void Style(const fs::path& path, const char* pszPreview)
    {
        // Opened as binary so that the line ends written below stay as they are; in text mode
        // Windows would turn each "\r\n" into "\r\r\n".
        std::ofstream file(path, std::ios::binary);
        // Seven filler lines put the preview's name on line eight.
        for (int i = 0; i < 7; ++i)
            file << "line " << i << "\r\n";
        file << pszPreview << "\r\n";
    }
    static void Picture(const fs::path& path, Gdiplus::Color color)
    {
        // One flat colour over the whole picture, so that a pixel from the middle of the drawn
        // preview tells which style is shown.
        Gdiplus::Bitmap bitmap(120, 30, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush(color);
        graphics.FillRectangle(&brush, 0, 0, 120, 30);
        CLSID png;
        ::GetEncoderClsid(u"image/png", &png);
        const CStringW wide(path.string().c_str());
        bitmap.Save(wide.GetString(), &png, nullptr);
    }

    fs::path m_folder;
};

// The content area: its picture shown from below the image root, the placement list, the
// picture browser, "Image" turned off keeping the path; the link types; the hypertext look.
TEST_F(PropertyDialogTest, TheContentAreaIsWrittenOnOkAndKeptOnCancel)
{
    PropButtonFolder buttons(m_dir / "Buttons");
    std::ofstream(m_root / "paper.jpg") << "picture";
    // Lies outside the image root and has capitals in its extension, so the path must come back
    // whole and in its own case.
    const std::string browsed = (m_dir / "Pictures" / "Sand.PNG").string();
    fs::create_directories(m_dir / "Pictures");
    std::ofstream(browsed) << "picture";
    CContentAreaDef* pArea = m_pPage->CreateNewContentAreaDef();
    pArea->SetBackgroundImage("paper.jpg");
    pArea->SetBackgroundImagePlacement(1);
    pArea->SetBackgroundColor(RGB(255, 250, 235));
    pArea->SetPlaceSoundOnButtons(1);
    // The file on disk is "Blue/blue.btn": the stored form differs in case and in the slash and
    // still has to be recognised as that style.
    pArea->SetBtnFile("blue\\BLUE.btn");
    CLinkDef* pLink = pArea->GetLinkDefinitionObject();
    ASSERT_NE(pLink, nullptr);
    pLink->SetFontWeight(400);
    pLink->SetTextColor(RGB(0, 0, 200));

    for (const bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        // Emptied for each pass, so that the count of one below means one request in this run of
        // the dialog.
        m_browsed.clear();
        AnswerDialogs({RGB(120, 0, 0)}, browsed);
        PropDialogSteps steps;
        CContentAreaPropDlg dialog(pArea, &m_host);
        // Set before DoModal, so that the link style page has the folder when it looks for the
        // stored style.
        dialog.SetButtonFolder(buttons.Folder());
        steps.Add(kContentPropCaption, [&](HWND hDialog) {
            EXPECT_EQ(TabTexts(hDialog),
                      (std::vector<std::string>{"Background", "Link Type", "Link Style"}));
            HWND hBackground = ShownPage(hDialog);
            ASSERT_EQ(PageKind(hBackground), "background");
            // Stored as a bare name, but shown in full because the file exists below the image
            // root.
            EXPECT_EQ(Text(hBackground, IDC_PROP_BKG_PATH), Root() + "paper.jpg");
            EXPECT_TRUE(Ticked(hBackground, IDC_PROP_BKG_IMAGE));
            EXPECT_TRUE(Shown(hBackground, IDC_PROP_BKG_PLACEMENT));
            EXPECT_TRUE(Shown(hBackground, IDC_PROP_BKG_PLACEMENT_LABEL));
            EXPECT_TRUE(Enabled(hBackground, IDC_PROP_BKG_PLACEMENT));
            // The stored placement 1 is the list's "Tile". It is not changed here, and 1 is
            // expected again after OK.
            EXPECT_EQ(Text(hBackground, IDC_PROP_BKG_PLACEMENT), "Tile");
            Click(hBackground, IDC_PROP_BKG_BROWSE);
            EXPECT_EQ(Text(hBackground, IDC_PROP_BKG_PATH), browsed);
            // Unticked after browsing: the path stays in the field but everything belonging to the
            // picture is greyed, and OK has to store both facts.
            Click(hBackground, IDC_PROP_BKG_IMAGE);
            EXPECT_FALSE(Enabled(hBackground, IDC_PROP_BKG_PATH));
            EXPECT_FALSE(Enabled(hBackground, IDC_PROP_BKG_BROWSE));
            EXPECT_FALSE(Enabled(hBackground, IDC_PROP_BKG_PLACEMENT));
            if (bOk)
                Shot(hDialog, "content-area-properties-background");

            HWND hTypes = ClickTab(hDialog, 1);
            // The stored settings as radio buttons: branches are at text, sounds at button. The
            // clicks below move documents to buttons and sounds to text.
            EXPECT_TRUE(Ticked(hTypes, IDC_PROP_BRANCH_TEXT));
            EXPECT_TRUE(Ticked(hTypes, IDC_PROP_SOUND_BUTTON));
            EXPECT_FALSE(Ticked(hTypes, IDC_PROP_SOUND_TEXT));
            Click(hTypes, IDC_PROP_DOC_BUTTON);
            Click(hTypes, IDC_PROP_SOUND_TEXT);
            if (bOk)
                Shot(hDialog, "content-area-properties-link-type");

            HWND hStyle = ClickTab(hDialog, 2);
            // The stored style, relative and in another case, is the one selected and shown.
            EXPECT_EQ(dialog.GetLinkStylePage().GetButtonStyles().SelectedStyle(),
                      buttons.Folder() + "Blue/blue.btn");
            HWND hPreview = ::GetDlgItem(hStyle, IDC_PROP_BUTTON_PREVIEW);
            RECT preview;
            ::GetClientRect(hPreview, &preview);
            platform::PumpMessages();
            // Read from what the preview has drawn: the colour is the one given to the "Blue"
            // style's picture, so the right style is not just selected but also painted.
            EXPECT_EQ(platform::GetBackBufferPixel(hPreview, preview.right / 2, preview.bottom / 2),
                      RGB(30, 90, 200));
            Select(hStyle, IDC_PROP_STYLE, 1); // bold
            Click(hStyle, IDC_PROP_LINK_NORMAL);
            if (bOk)
                Shot(hDialog, "content-area-properties-link-style");
            Click(hDialog, bOk ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), bOk ? IDOK : IDCANCEL);
        EXPECT_TRUE(steps.AllRan());
        // The browser was asked for pictures, starting from what the edit held.
        ASSERT_EQ(m_browsed.size(), 1u);
        // The field held the full path, and the dialog was opened with the file name alone.
        EXPECT_EQ(m_browsed[0].fileName, "paper.jpg");
        ASSERT_FALSE(m_browsed[0].filters.empty());
        EXPECT_EQ(m_browsed[0].filters[0].first, "Picture Files (*.jpg;*.bmp;*.png;*.gif;*.jpeg)");
        if (!bOk) {
            // Cancel must undo all three pages at once, including the stored style, which keeps
            // its odd spelling and is not rewritten to the tidy form.
            EXPECT_EQ(pArea->GetBackgroundImage(), "paper.jpg");
            EXPECT_EQ(pArea->HasBackgroundImage(), 1);
            EXPECT_EQ(pArea->GetPlaceSoundOnButtons(), 1);
            EXPECT_EQ(pArea->GetPlaceTextDocumentsOnButtons(), 0);
            EXPECT_EQ(pLink->GetFontWeight(), 400);
            EXPECT_EQ(pArea->GetBtnFile(), "blue\\BLUE.btn");
        }
    }
    // "Image" unticked keeps the path in the edit and turns the picture off.
    EXPECT_EQ(std::string(pArea->GetBackgroundImage()), browsed);
    EXPECT_EQ(pArea->HasBackgroundImage(), 0);
    EXPECT_EQ(pArea->GetBackgroundImagePlacement(), 1);
    EXPECT_EQ(pArea->GetBackgroundColor(), RGB(255, 250, 235));
    EXPECT_EQ(pArea->GetPlaceBranchConnectionsOnButtons(), 0);
    EXPECT_EQ(pArea->GetPlaceSoundOnButtons(), 0);
    EXPECT_EQ(pArea->GetPlaceTextDocumentsOnButtons(), 1);
    // Bold, index 1 in the style list, is stored as weight 700.
    EXPECT_EQ(pLink->GetFontWeight(), 700);
    EXPECT_EQ(pLink->GetTextColor(), RGB(120, 0, 0));
    // The style found in another form is stored in the one form, relative to the folder.
    EXPECT_EQ(pArea->GetBtnFile(), "Blue/blue.btn");
}

// The Link Style page lists the button styles the program installs, each with its preview; the
// one stepped to is stored relative to the button folder.
TEST_F(PropertyDialogTest, TheLinkStylePageOffersTheInstalledButtonStyles)
{
    const CString folder = NODARA_RESOURCE_ROOT "/img/Buttons/";
    CContentAreaDef* pArea = m_pPage->CreateNewContentAreaDef();
    // With no style stored the page starts at the first one, which is what the loop below counts
    // on.
    pArea->SetBtnFile("");
    PropDialogSteps steps;
    CContentAreaPropDlg dialog(pArea, &m_host);
    dialog.SetButtonFolder(folder);
    std::vector<std::string> seen;
    steps.Add(kContentPropCaption, [&](HWND hDialog) {
        HWND hStyle = ClickTab(hDialog, 2);
        const auto& styles = dialog.GetLinkStylePage().GetButtonStyles();
        HWND hPreview = ::GetDlgItem(hStyle, IDC_PROP_BUTTON_PREVIEW);
        HWND hScroll = ::GetDlgItem(hStyle, IDC_PROP_BUTTON_SCROLL);
        RECT preview;
        ::GetClientRect(hPreview, &preview);
        RECT bar;
        ::GetClientRect(hScroll, &bar);
        // Walks the list from the top, one scroll click per style, and checks that the selection
        // moves in step. It stops at the rounded style; if that were not listed, the check on the
        // last style seen would fail after the loop.
        for (size_t i = 0; i < styles.styles.size(); ++i) {
            ASSERT_EQ(styles.nSelected, static_cast<int>(i));
            // Cuts off the folder, which ends with a slash, leaving the relative form that OK is
            // to store.
            seen.emplace_back(styles.SelectedStyle().Mid(folder.GetLength()).GetString());
            platform::PumpMessages();
            // The style's own picture is drawn in the middle of the white preview.
            const CStringW picturePath(styles.SelectedPreview().GetString());
            Gdiplus::Bitmap picture(picturePath.GetString(), FALSE);
            ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok) << seen.back();
            Gdiplus::Color own;
            // The preview is compared with the style's own file at the same spot, the middle, with
            // 16 steps of room per channel because the drawn colours need not match exactly.
            picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2, &own);
            const COLORREF shown =
                platform::GetBackBufferPixel(hPreview, preview.right / 2, preview.bottom / 2);
            EXPECT_NEAR(GetRValue(shown), own.GetR(), 16) << seen.back();
            EXPECT_NEAR(GetGValue(shown), own.GetG(), 16) << seen.back();
            EXPECT_NEAR(GetBValue(shown), own.GetB(), 16) << seen.back();
            // A corner pixel has to stay white, which shows that the picture does not cover the
            // whole preview.
            EXPECT_EQ(platform::GetBackBufferPixel(hPreview, 1, 1), RGB(255, 255, 255));
            if (seen.back() == "Rounded/rounded.btn") {
                Shot(hDialog, "button-styles-link-style");
                break;
            }
            // Three pixels above the lower end of the scroll bar lies its down arrow, so this
            // click moves on by one style.
            platform::SendTestClick(hScroll, platform::TestButton::Left, bar.right / 2,
                                    bar.bottom - 3);
            platform::PumpMessages();
        }
        Click(hDialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(steps.AllRan());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Rounded/rounded.btn");
    EXPECT_EQ(pArea->GetBtnFile(), "Rounded/rounded.btn");
}

// What OK stores for the button style and the placement when the person leaves them: a style
// the folder does not list and a placement the list does not offer stay as they were.
TEST_F(PropertyDialogTest, OkKeepsAStyleAndAPlacementThePersonDidNotChange)
{
    PropButtonFolder buttons(m_dir / "Buttons");
    nodara::internal::ButtonStyleList listed;
    // The list is built here directly to learn the order of the two styles, so the expectations
    // below do not depend on how the folder happens to be read.
    listed.Build(buttons.Folder());
    ASSERT_EQ(listed.styles.size(), 2u);
    const CString first = listed.styles[0].Mid(buttons.Folder().GetLength());
    const CString second = listed.styles[1].Mid(buttons.Folder().GetLength());
    // A style stored with its full path becomes relative, and an unlisted one stays until the
    // person scrolls. One click then leads to the second style, as if the first had been selected.
    // With nothing stored, OK stores the first.
    const struct
    {
        const char* what;
        CString stored;
        int nScroll; // line-down clicks on the style's scroll bar
        CString after;
        int nPlacement;
        bool bImageShown;
    } cases[] = {
        {"full path", buttons.Folder() + "Blue/blue.btn", 0, "Blue/blue.btn", 0, true},
        {"not listed", "Gone/old.btn", 0, "Gone/old.btn", 2, true},
        {"not listed, scrolled", "Gone/old.btn", 1, second, 1, false},
        {"none stored", "", 0, first, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new content area, so that no style, placement or picture of the
        // previous one remains.
        m_pPage->DeleteContentAreaDef();
        CContentAreaDef* pArea = m_pPage->CreateNewContentAreaDef();
        pArea->SetBtnFile(c.stored);
        pArea->SetBackgroundImagePlacement(c.nPlacement);
        if (c.bImageShown)
            pArea->SetBackgroundImage("paper.jpg");
        PropDialogSteps steps;
        steps.Add(kContentPropCaption, [&](HWND hDialog) {
            HWND hBackground = ShownPage(hDialog);
            // Without a picture in use the edit is empty and everything for it greyed.
            EXPECT_EQ(Text(hBackground, IDC_PROP_BKG_PATH), c.bImageShown ? "paper.jpg" : "");
            EXPECT_EQ(Enabled(hBackground, IDC_PROP_BKG_PATH), c.bImageShown);
            // The list offers the placements 0 and 1. A stored 2 selects nothing, shown as -1, and
            // OK must still leave the 2 in place.
            EXPECT_EQ(Selected(hBackground, IDC_PROP_BKG_PLACEMENT),
                      c.nPlacement < 2 ? c.nPlacement : -1);
            HWND hStyle = ClickTab(hDialog, 2);
            HWND hScroll = ::GetDlgItem(hStyle, IDC_PROP_BUTTON_SCROLL);
            RECT bar;
            ::GetClientRect(hScroll, &bar);
            for (int i = 0; i < c.nScroll; ++i) {
                platform::SendTestClick(hScroll, platform::TestButton::Left, bar.right / 2,
                                        bar.bottom - 3);
                platform::PumpMessages();
            }
            Click(hDialog, IDOK);
        });
        CContentAreaPropDlg dialog(pArea, &m_host);
        dialog.SetButtonFolder(buttons.Folder());
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(steps.AllRan());
        EXPECT_EQ(pArea->GetBtnFile(), c.after);
        EXPECT_EQ(pArea->GetBackgroundImagePlacement(), c.nPlacement);
    }
}

// Help shows the presentation export's topic when the wizard runs for a presentation, the web
// export's otherwise; Enter in a page's field closes the dialog with OK, as in any dialog.
TEST_F(PropertyDialogTest, HelpFollowsTheWizardModeAndEnterInAPageIsOk)
{
    CBarDef* pBar = MakeBar(true, true, "links");
    // Modes 0 and 2 lead to the web export's help topic and mode 3 to the presentation's.
    const struct
    {
        int nMode;
        int nTopic;
    } cases[] = {
        {0, IDH_WIZ_WEB_EXPORT}, {2, IDH_WIZ_WEB_EXPORT}, {3, IDH_WIZ_PRESENTATION_EXPORT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        // Cleared so that the comparison after the dialog also proves that Help was asked for once
        // in this run.
        m_app->m_topics.clear();
        PropDialogSteps steps;
        steps.Add(kTopBarPropCaption, [&](HWND hDialog) {
            Click(hDialog, IDC_PROP_HELP);
            HWND hTitle = ShownPage(hDialog);
            Click(hTitle, IDC_PROP_TITLE_SAME);
            Type(hTitle, IDC_PROP_TITLE_TEXT, "Fixed");
            // The dialog's own loop takes the key, as it takes a person's.
            platform::SendTestKeyStroke(::GetDlgItem(hTitle, IDC_PROP_TITLE_TEXT), VK_RETURN);
        });
        CTopBarPropDlg dialog(pBar, &m_host);
        // Set before the dialog runs, since Help is pressed inside DoModal.
        dialog.SetMode(c.nMode);
        // The step does not click OK, so this result can come only from the Enter key sent to the
        // title field.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(steps.AllRan());
        EXPECT_EQ(m_app->m_topics, std::vector<int>{c.nTopic});
        EXPECT_EQ(dynamic_cast<CTextDef*>(pBar->GetChildItem(0))->GetText(), "Fixed");
    }
}

} // namespace
