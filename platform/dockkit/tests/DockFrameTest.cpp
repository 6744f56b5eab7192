// The note program on the docking kit: its frame comes up with a menu bar, toolbars, docking
// panes and a status bar; documents open, change and save through the kit's menus and buttons;
// commands and update handlers reach the same targets as on the framework's own bars; the
// layout comes back from the profile.

#include "DockNoteApp.h"

#include <afxpriv.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using docknotes::CDockNoteApp;
using docknotes::CDockNoteMainFrame;
using notes::CNoteDoc;
using notes::CNoteView;

// Creates a folder with a name of its own under the test temp folder. mkdtemp writes the unique
// letters over the six X's in place, which is why it gets the string's own buffer.
std::string MakeTempFolder()
{
    std::string pattern = ::testing::TempDir() + "nodara-dock-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

// The child's whole window, with any caption it draws outside its client area, in the parent's
// client coordinates. Rectangles of several children measured against one parent can therefore be
// compared edge by edge.
CRect RectIn(CWnd* pParent, CWnd* pChild)
{
    CRect rc;
    pChild->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

// The IDs chosen from popups, in order. It is a global because the recorder set in SetUp is a
// lambda without captures and has no way to reach the fixture.
std::vector<UINT> g_chosen;

// Runs the whole note program inside each test. SetUp points its profile at a folder of the
// fixture's own, answers message boxes and file dialogs through hooks, and starts it; the helpers
// then click menus and buttons at the centre of their rectangles and pump the messages that
// follow. Stop closes the frame, so a test that calls Stop and then Start sees the second run read
// what the first one wrote. Pointers got from Main, ActiveNote or ActiveView do not survive a
// Stop.
class DockFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the registry reset and before Start, so the program finds these folders from
        // its first access on.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
        platform::ResetRegistryForTests();
        // Each box is recorded and answered with Cancel at once, so no test hangs on one. A
        // question whether to save changes is therefore answered Cancel as well, which Stop has to
        // allow for.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_boxes.emplace_back(text);
            return IDCANCEL;
        });
        platform::SetCommonDialogHook(
            [this](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
                // Each file dialog takes the path at the front of m_files and uses it up. A test
                // must fill the list just before the command that opens the dialog; with an empty
                // list the hook returns false.
                if (m_files.empty())
                    return false;
                answer.files = {m_files.front()};
                m_files.erase(m_files.begin());
                return true;
            });
        g_chosen.clear();
        CBCGPPopupMenu::SetCommandRecorder([](UINT nID) { g_chosen.push_back(nID); });
        notes::RouteLog().clear();
        notes::RouteTakers().clear();
        // The logs are process-wide and still hold what the previous test did. They are emptied
        // before Start because creating the frame already writes to them, and one test checks just
        // those entries.
        docknotes::Log() = {};
        Start();
    }

    void TearDown() override
    {
        // Comes first, while the hooks and the folders are still in place: closing the frame saves
        // the layout and may put up a box.
        Stop();
        CBCGPPopupMenu::SetCommandRecorder(nullptr);
        platform::SetMessageBoxHook(nullptr);
        platform::SetCommonDialogHook(nullptr);
        platform::ResetTestKeyState();
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    void Start(BOOL bZoomCombo = FALSE)
    {
        m_app = std::make_unique<CDockNoteApp>();
        // Must be set before InitInstance, which builds the frame and its toolbars.
        m_app->m_bZoomCombo = bZoomCombo;
        // A failed ASSERT leaves only this function, not the test that called it; the test goes on
        // with the failure recorded.
        ASSERT_TRUE(m_app->InitInstance());
        // A fixed size, so the pixel positions in the tests do not hang on what size the frame
        // chose for itself.
        Main()->SetWindowPos(nullptr, 0, 0, 800, 560, SWP_NOZORDER);
        platform::PumpMessages();
    }

    // Closing the frame saves the layout, as a user ending the program does.
    void Stop()
    {
        if (!m_app)
            return;
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd)
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        platform::PumpMessages();
        // The frame can refuse WM_CLOSE, for instance when a modified note asks about saving and
        // the hook answers Cancel. It is then destroyed outright, so the next Start does not meet
        // a window left over from this run.
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd)
            m_app->m_pMainWnd->DestroyWindow();
        platform::PumpMessages();
        m_app->ExitInstance();
        m_app.reset();
    }

    // An unchecked cast, good only between Start and Stop; after Stop m_app is null.
    CDockNoteMainFrame* Main() const { return static_cast<CDockNoteMainFrame*>(m_app->m_pMainWnd); }

    // Null when no note is open, which is how the tests tell that the last one was closed.
    CNoteDoc* ActiveNote() const
    {
        CMDIChildWnd* pChild = Main()->MDIGetActive();
        return pChild ? static_cast<CNoteDoc*>(pChild->GetActiveDocument()) : nullptr;
    }

    CNoteView* ActiveView() const
    {
        CMDIChildWnd* pChild = Main()->MDIGetActive();
        return pChild ? static_cast<CNoteView*>(pChild->GetActiveView()) : nullptr;
    }

    // The labels of the menu bar's items.
    std::vector<std::string> MenuBarItems() const
    {
        std::vector<std::string> items;
        CBCGPMenuBar& bar = Main()->m_wndMenuBar;
        for (int i = 0; i < bar.GetCount(); ++i)
            items.emplace_back(bar.GetButton(i)->m_strText);
        return items;
    }

    // Opens the menu bar's popup of that label by clicking it; the open popup.
    CBCGPPopupMenu* OpenMenu(const char* label)
    {
        CBCGPMenuBar& bar = Main()->m_wndMenuBar;
        for (int i = 0; i < bar.GetCount(); ++i) {
            // Compared as it stands on the bar, ampersand included: "&File", not "File". ItemOf
            // does the opposite and strips the ampersands. An unknown label falls through to the
            // null return.
            if (bar.GetButton(i)->m_strText != label)
                continue;
            const CPoint c = bar.GetButton(i)->Rect().CenterPoint();
            platform::SendTestClick(bar.m_hWnd, platform::TestButton::Left, c.x, c.y);
            platform::PumpMessages();
            return CBCGPPopupMenu::GetActiveMenu();
        }
        return nullptr;
    }

    // The item of the open popup with the label (mnemonics and accelerators left out).
    static int ItemOf(CBCGPPopupMenu* pMenu, const char* label)
    {
        CBCGPPopupMenuBar* pBar = pMenu->GetMenuBar();
        for (int i = 0; i < pBar->GetCount(); ++i) {
            CString text = pBar->GetButton(i)->m_strText;
            // Lets the tests write "Save As..." without knowing which letter is the mnemonic. The
            // dots belong to the text and have to match.
            text.Remove('&');
            if (text == label)
                return i;
        }
        return -1;
    }

    // Chooses the item by clicking it in the open popup.
    void Choose(CBCGPPopupMenu* pMenu, const char* label)
    {
        // The menu is used without a check, so it must not be null. A label that is not found ends
        // Choose with a failure, but not the test.
        const int i = ItemOf(pMenu, label);
        ASSERT_GE(i, 0) << label;
        CBCGPPopupMenuBar* pBar = pMenu->GetMenuBar();
        const CPoint c = pBar->GetButton(i)->Rect().CenterPoint();
        // A command item closes the popup, so the caller must not use pMenu afterwards. A greyed
        // item leaves it open.
        platform::SendTestClick(pBar->m_hWnd, platform::TestButton::Left, c.x, c.y);
        platform::PumpMessages();
    }

    void ClickToolbarButton(CBCGPToolBar& bar, UINT nID)
    {
        // CommandToIndex gives -1 for a command that is not on the bar; the check stops that from
        // being used as a button index.
        const int i = bar.CommandToIndex(nID);
        ASSERT_GE(i, 0);
        const CPoint c = bar.GetButton(i)->Rect().CenterPoint();
        platform::SendTestClick(bar.m_hWnd, platform::TestButton::Left, c.x, c.y);
        platform::PumpMessages();
    }

    // The folder is made when the fixture object is constructed, so SetUp can already use its
    // name.
    std::string m_dir = MakeTempFolder();
    std::unique_ptr<CDockNoteApp> m_app;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_files;
};

// GetMenuState returns a submenu's item count in the high byte of its result, so eight items give
// 8 << 8 = 0x800, which is the value of MF_SEPARATOR. Code that tests for that bit before it has
// ruled out a submenu takes the item for a separator; with seven or nine items the test would not
// catch it in the same way.
TEST_F(DockFrameTest, ASubmenuOfEightItemsShowsAsASubmenuNotASeparator)
{
    HMENU hMenu = ::CreatePopupMenu();
    HMENU hSub = ::CreatePopupMenu();
    for (UINT i = 0; i < 8; ++i)
        ::AppendMenuA(hSub, MF_STRING, 100 + i, "item");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), "&Corrections");
    ::AppendMenuA(hMenu, MF_STRING, 200, "&Edit");
    auto* pPopup = new CBCGPPopupMenu;
    ASSERT_TRUE(pPopup->Create(Main(), 10, 10, hMenu, FALSE, TRUE));
    ::DestroyMenu(hMenu);
    platform::PumpMessages();
    CBCGPPopupMenuBar* pBar = pPopup->GetMenuBar();
    // The source menu is already destroyed, its submenu with it, so these checks read what the
    // popup took over in Create.
    ASSERT_EQ(pBar->GetCount(), 2);
    EXPECT_FALSE(pBar->GetButton(0)->m_nStyle & TBBS_SEPARATOR);
    EXPECT_EQ(pBar->GetButton(0)->m_strText, "&Corrections");
    pPopup->CloseMenu();
    platform::PumpMessages();
}

TEST_F(DockFrameTest, TheFrameComesUpWithItsMenuBarToolbarsPanesAndStatusBar)
{
    // The window itself has no menu: the menu bar shows the frame's.
    EXPECT_EQ(::GetMenu(Main()->m_hWnd), nullptr);
    EXPECT_EQ(MenuBarItems(), (std::vector<std::string>{"&File", "&View", "&Help"}));
    // Both toolbars report the same resource ID, so it stands in the log twice.
    EXPECT_EQ(docknotes::Log().resetToolbars, (std::vector<UINT>{IDR_MAINFRAME, IDR_MAINFRAME}));

    CRect client;
    Main()->GetClientRect(&client);
    const CRect menuBar = RectIn(Main(), &Main()->m_wndMenuBar);
    const CRect toolBar = RectIn(Main(), &Main()->m_wndToolBar);
    const CRect fixedBar = RectIn(Main(), &Main()->m_wndFixedBar);
    const CRect statusBar = RectIn(Main(), &Main()->m_wndStatusBar);
    const CRect notes = RectIn(Main(), &Main()->m_wndNotes);
    const CRect outline = RectIn(Main(), &Main()->m_wndOutline);
    const CRect search = RectIn(Main(), &Main()->m_wndSearch);
    CRect mdiClient;
    ::GetWindowRect(Main()->m_hWndMDIClient, &mdiClient);
    Main()->ScreenToClient(&mdiClient);

    // Menu bar across the top, then one row with both toolbars, the one docked left of the
    // other first.
    EXPECT_EQ(menuBar.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(menuBar.Width(), client.Width());
    EXPECT_EQ(toolBar.top, menuBar.bottom);
    EXPECT_EQ(fixedBar.top, menuBar.bottom);
    EXPECT_EQ(toolBar.left, 0);
    EXPECT_EQ(fixedBar.left, toolBar.right);
    EXPECT_EQ(statusBar.bottom, client.bottom);
    EXPECT_EQ(statusBar.Width(), client.Width());
    // Notes above Outline in one column at the left, Search at the right, the documents between.
    const int below = std::max(toolBar.bottom, fixedBar.bottom);
    EXPECT_EQ(notes.TopLeft(), CPoint(0, below));
    EXPECT_EQ(outline.top, notes.bottom);
    EXPECT_EQ(outline.bottom, statusBar.top);
    EXPECT_EQ(notes.Width(), 160);
    EXPECT_EQ(search.right, client.right);
    EXPECT_EQ(search.Width(), 140);
    // One slider lies between each column and the documents. Notes ends at 160, so with sliders w
    // wide the documents run from 160 + w to the client's right edge less 140 + w.
    EXPECT_EQ(mdiClient.left, notes.right + CBCGPSlider::GetDefaultWidth());
    EXPECT_EQ(mdiClient.right, search.left - CBCGPSlider::GetDefaultWidth());
    EXPECT_EQ(mdiClient.top, below);
    EXPECT_EQ(mdiClient.bottom, statusBar.top);
    // A pane's caption is outside its client area.
    CRect notesClient;
    Main()->m_wndNotes.GetClientRect(&notesClient);
    EXPECT_EQ(notesClient.Height(), notes.Height() - Main()->m_wndNotes.GetCaptionHeight());
    // Without this the equality above would also hold for a pane that has no caption at all.
    EXPECT_GT(Main()->m_wndNotes.GetCaptionHeight(), 0);
}

// Takes a note through its life with clicks alone: New, two lines appended, Save As, Close, Open.
// The framework deletes a document when its last window closes, so pDoc is not used after Close
// and the reopened note is fetched afresh.
TEST_F(DockFrameTest, ANoteOpensChangesAndSavesThroughTheKitsMenusAndButtons)
{
    CBCGPPopupMenu* pFile = OpenMenu("&File");
    ASSERT_NE(pFile, nullptr);
    Choose(pFile, "New");
    // Choosing a command has closed the popup.
    EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), nullptr);
    CNoteDoc* pDoc = ActiveNote();
    ASSERT_NE(pDoc, nullptr);
    // The note's template menu is on the bar now, and the note has its tab.
    EXPECT_EQ(MenuBarItems(), (std::vector<std::string>{"&File", "&Edit", "&Window", "&Help"}));
    ASSERT_EQ(Main()->GetMDITabs().GetTabsNum(), 1);
    CString label;
    Main()->GetMDITabs().GetTabLabel(0, label);
    EXPECT_STREQ(label, "Note1");

    // The same command by two routes, the toolbar button and the Edit menu. Each appends one line,
    // hence the two lines expected below.
    ClickToolbarButton(Main()->m_wndToolBar, ID_NOTE_APPEND);
    Choose(OpenMenu("&Edit"), "Append");
    ASSERT_EQ(pDoc->m_lines.GetSize(), 2);
    EXPECT_TRUE(pDoc->IsModified());

    const std::string path = m_dir + "/kit.note";
    // Queued before the command, because the dialog is answered while Choose is still pumping
    // messages.
    m_files = {path};
    Choose(OpenMenu("&File"), "Save As...");
    EXPECT_FALSE(pDoc->IsModified());
    ASSERT_TRUE(std::filesystem::exists(path));
    // The note was saved just before, so closing it raises no question. A modified note would get
    // the hook's Cancel.
    Choose(OpenMenu("&File"), "Close");
    EXPECT_EQ(ActiveNote(), nullptr);
    EXPECT_EQ(MenuBarItems(), (std::vector<std::string>{"&File", "&View", "&Help"}));
    EXPECT_EQ(Main()->GetMDITabs().GetTabsNum(), 0);

    // Saving used up the first entry, so the path is queued again for the Open dialog.
    m_files = {path};
    Choose(OpenMenu("&File"), "Open...");
    CNoteDoc* pOpened = ActiveNote();
    ASSERT_NE(pOpened, nullptr);
    ASSERT_EQ(pOpened->m_lines.GetSize(), 2);
    // The text comes from the file: the second line, at index 1, has survived saving, closing and
    // loading.
    EXPECT_STREQ(pOpened->m_lines[1], "Line 2");
}

TEST_F(DockFrameTest, TheFileMenuListsRecentFilesAndTheWindowMenuTheOpenNotes)
{
    // Before anything was saved, the recent-file item stands greyed in its place.
    CBCGPPopupMenu* pFile = OpenMenu("&File");
    ASSERT_NE(pFile, nullptr);
    const int iRecent = ItemOf(pFile, "Recent File");
    ASSERT_GE(iRecent, 0);
    EXPECT_TRUE(pFile->GetMenuBar()->GetButtonStyle(iRecent) & TBBS_DISABLED);
    pFile->CloseMenu();

    Choose(OpenMenu("&File"), "New");
    const std::string path = m_dir + "/kit.note";
    m_files = {path};
    Choose(OpenMenu("&File"), "Save As...");
    CNoteDoc* pSaved = ActiveNote();
    // The second note is made last and is the active one, so the first round below expects the
    // check mark on it and not on the saved note.
    Choose(OpenMenu("&File"), "New");
    CNoteDoc* pNew = ActiveNote();
    ASSERT_NE(pSaved, nullptr);
    ASSERT_NE(pNew, pSaved);

    // Every popup that opens shows the lists as they are now.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pFile = OpenMenu("&File");
        ASSERT_NE(pFile, nullptr);
        std::vector<std::string> recent;
        CBCGPPopupMenuBar* pItems = pFile->GetMenuBar();
        // Of the four IDs kept for recent files only one may be in use, since one file was saved.
        // It also has to be enabled, unlike the placeholder seen before.
        for (int i = 0; i < pItems->GetCount(); ++i)
            if (pItems->GetButton(i)->m_nID >= ID_FILE_MRU_FILE1
                && pItems->GetButton(i)->m_nID <= ID_FILE_MRU_FILE4) {
                recent.emplace_back(pItems->GetButton(i)->m_strText);
                EXPECT_FALSE(pItems->GetButtonStyle(i) & TBBS_DISABLED);
            }
        ASSERT_EQ(recent.size(), 1u);
        EXPECT_NE(recent[0].find("kit.note"), std::string::npos) << recent[0];
        // rfind with start position 0 can match only at the very beginning, so this asks whether
        // the text starts with "&1 ", the number that serves as the item's mnemonic.
        EXPECT_EQ(recent[0].rfind("&1 ", 0), 0u) << recent[0];
        pFile->CloseMenu();

        CBCGPPopupMenu* pWindow = OpenMenu("&Window");
        ASSERT_NE(pWindow, nullptr);
        pItems = pWindow->GetMenuBar();
        std::vector<std::string> windows;
        int iChecked = -1;
        for (int i = 0; i < pItems->GetCount(); ++i) {
            const CBCGPToolbarButton* pButton = pItems->GetButton(i);
            // The open notes have IDs from 0xFF00 to 0xFFFF; the Window menu's other items are
            // passed over.
            if (pButton->m_nID < 0xFF00 || pButton->m_nID > 0xFFFF)
                continue;
            windows.emplace_back(pButton->m_strText);
            EXPECT_FALSE(pItems->GetButtonStyle(i) & TBBS_DISABLED);
            // An index into the list of windows, not into the menu: when the second note has just
            // been added the size is 2 and the index 1.
            if (pItems->GetButtonStyle(i) & TBBS_CHECKED)
                iChecked = static_cast<int>(windows.size()) - 1;
        }
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_NE(windows[0].find("kit.note"), std::string::npos) << windows[0];
        EXPECT_NE(windows[1].find("Note"), std::string::npos) << windows[1];
        // In the first round the new note, at index 1, is active. That round ends by choosing
        // index 0, so the second round finds the mark there.
        EXPECT_EQ(iChecked, round == 0 ? 1 : 0); // the active note's
        // The second round only looks; it closes the menu without choosing.
        if (round == 1) {
            pWindow->CloseMenu();
            break;
        }
        // Choosing a note's item brings it to the front.
        for (int i = 0; i < pItems->GetCount(); ++i)
            if (pItems->GetButton(i)->m_strText == windows[0].c_str()) {
                const CPoint c = pItems->GetButton(i)->Rect().CenterPoint();
                platform::SendTestClick(pItems->m_hWnd, platform::TestButton::Left, c.x, c.y);
                platform::PumpMessages();
                // The click closes the popup that pItems belongs to, so the loop must not go on to
                // the next item.
                break;
            }
        EXPECT_EQ(ActiveNote(), pSaved);
    }
}

// Counts the sizes a window is given, chained in front of its own procedure.
struct SizeWatch
{
    // The previous procedure and the count, by window. Proc is a static function and is told only
    // the window's handle, so it finds its data here.
    static inline std::map<HWND, std::pair<WNDPROC, int>> s_watched;

    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        // References into the map entry, so the increment below is kept. The entry must exist for
        // as long as Proc is the window's procedure.
        auto& [proc, nSizes] = s_watched[hWnd];
        if (uMsg == WM_SIZE)
            ++nSizes;
        return ::CallWindowProc(proc, hWnd, uMsg, wParam, lParam);
    }

    // SetWindowLongPtr returns the procedure it replaces, and that one is stored for Proc to call.
    // Use one watch per window at a time: a second would store Proc itself as the procedure to
    // pass messages on to.
    explicit SizeWatch(HWND hWnd)
        : m_hWnd(hWnd)
    {
        s_watched[hWnd] = {reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
                               hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc))),
                           0};
    }
    // The old procedure goes back before the entry is erased. The other way round, a message
    // arriving in between would find no procedure to pass on to.
    ~SizeWatch()
    {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC,
                           reinterpret_cast<LONG_PTR>(s_watched[m_hWnd].first));
        s_watched.erase(m_hWnd);
    }
    // A copy would put the procedure back and erase the entry a second time.
    SizeWatch(const SizeWatch&) = delete;
    SizeWatch& operator=(const SizeWatch&) = delete;

    /// The sizes given since the last call.
    int Sizes() const { return std::exchange(s_watched[m_hWnd].second, 0); }

    HWND m_hWnd;
};

TEST_F(DockFrameTest, ANotesMenuReachesTheBarWithoutResizingTheWindowsBelowIt)
{
    // The panes keep their places throughout; the notes' client area changes only when the
    // document tabs come or go with the first note or the last.
    Choose(OpenMenu("&File"), "New");
    ASSERT_NE(ActiveNote(), nullptr);
    // Measured with one note open, when the document tabs are already showing; the steps that
    // leave the tabs alone are compared with this.
    const CRect client = RectIn(Main(), CWnd::FromHandle(Main()->m_hWndMDIClient));
    const CRect pane = RectIn(Main(), &Main()->m_wndNotes);
    // Both watches are locals, so they are off the windows again before TearDown closes the frame.
    SizeWatch clientSizes(Main()->m_hWndMDIClient);
    SizeWatch paneSizes(Main()->m_wndNotes.m_hWnd);
    struct Step
    {
        const char* pszMenu;
        const char* pszItem;
        std::vector<std::string> bar;
        // Whether the tabs are there both before and after the step, in which case the documents'
        // area must not be resized at all.
        bool bTabsStay;
    };
    const std::vector<std::string> noteBar{"&File", "&Edit", "&Window", "&Help"};
    // The test starts with one note. New makes two and Close leaves one, with the tabs there
    // throughout; the next Close leaves none, so the tabs go and the frame's own menu returns; the
    // last New brings both back.
    const Step steps[] = {
        {"&File", "New", noteBar, true},
        {"&File", "Close", noteBar, true},
        {"&File", "Close", {"&File", "&View", "&Help"}, false},
        {"&File", "New", noteBar, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszItem);
        Choose(OpenMenu(step.pszMenu), step.pszItem);
        EXPECT_EQ(MenuBarItems(), step.bar);
        EXPECT_EQ(::GetMenu(Main()->m_hWnd), nullptr);
        EXPECT_EQ(paneSizes.Sizes(), 0);
        EXPECT_EQ(RectIn(Main(), &Main()->m_wndNotes), pane);
        // Read in every step, also when it is not compared, because reading sets the counter to
        // zero. Otherwise the sizes from tabs coming or going would be counted in a later step.
        const int nClientSizes = clientSizes.Sizes();
        if (step.bTabsStay) {
            EXPECT_EQ(nClientSizes, 0);
            EXPECT_EQ(RectIn(Main(), CWnd::FromHandle(Main()->m_hWndMDIClient)), client);
        }
    }
}

TEST_F(DockFrameTest, KitCommandsReachTheViewThenDocumentChildFrameApplicationAndMainFrame)
{
    Choose(OpenMenu("&File"), "New");
    ASSERT_NE(ActiveNote(), nullptr);
    // Choosing New was recorded too; it must not count among the five choices checked at the end.
    g_chosen.clear();
    // Chosen from a kit popup, a command reaches the frame as a WM_COMMAND, as from the
    // framework's menus: the active child's window sees it first, then the frame routes it.
    const std::vector<std::string> full = {"view", "doc",   "child", "app",  "view",
                                           "doc",  "child", "app",   "main", "app"};
    for (const char* taker : {"view", "doc", "child", "app", "main"}) {
        SCOPED_TRACE(taker);
        notes::RouteLog().clear();
        // Only this target handles the command, so the route has to stop there.
        notes::RouteTakers() = {taker};
        Choose(OpenMenu("&Edit"), "Route");
        // The route up to and including the first time the taker is asked: "child" gives view,
        // doc, child, and "main" gives the first nine entries.
        const auto end = std::find(full.begin(), full.end(), taker) + 1;
        EXPECT_EQ(notes::RouteLog(), std::vector<std::string>(full.begin(), end));
    }
    // One entry for each of the five takers, so no choice was reported twice or lost.
    EXPECT_EQ(g_chosen, std::vector<UINT>(5, ID_NOTE_ROUTE));
}

// The tip a tip window of this thread has for the point of the bar (client coordinates), and
// that tool's rectangle; no tip at all when no tip window knows the point.
struct BarTip
{
    // Stays false when no tip window knows the point, and the caller gets the struct as it was set
    // up.
    bool found = false;
    std::string text;
    CRect rect;
};

BarTip TipAt(const CWnd& bar, CPoint point)
{
    // The enumeration callback has no captures, so the question and the answer travel together
    // through its LPARAM.
    struct Search
    {
        HWND bar;
        POINT pt;
        BarTip tip;
    } search{bar.m_hWnd, point, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            char name[64] = "";
            ::GetClassNameA(h, name, sizeof name);
            // TRUE means go on with the next window, here and after a failed hit test. The class
            // name is compared without regard to case.
            if (lstrcmpiA(name, TOOLTIPS_CLASS) != 0)
                return TRUE;
            TTHITTESTINFOA hit{};
            // A tip window may serve several tools; the hit test finds the one that belongs to
            // this bar and contains the point, in the bar's client coordinates.
            hit.hwnd = s->bar;
            hit.pt = s->pt;
            hit.ti.cbSize = sizeof hit.ti;
            if (!::SendMessage(h, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)))
                return TRUE;
            char text[80] = "";
            TOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = s->bar;
            // The text is asked for by window and tool ID together, and the ID is the one the hit
            // test has just found.
            ti.uId = hit.ti.uId;
            ti.lpszText = text;
            ::SendMessage(h, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
            s->tip = {true, text, CRect(hit.ti.rect)};
            // Stops the enumeration: the first tip window that knows the point gives the answer.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.tip;
}

TEST_F(DockFrameTest, ToolbarButtonsTipTheSecondLineOfTheirCommandsStringButMenuTitlesDoNot)
{
    CBCGPToolBar& toolBar = Main()->m_wndToolBar;
    const CRect button = toolBar.GetButton(toolBar.CommandToIndex(ID_NOTE_APPEND))->Rect();
    const BarTip tip = TipAt(toolBar, button.CenterPoint());
    ASSERT_TRUE(tip.found);
    EXPECT_EQ(tip.text, "Append");
    EXPECT_EQ(tip.rect, button);
    CBCGPMenuBar& menuBar = Main()->m_wndMenuBar;
    ASSERT_GT(menuBar.GetCount(), 0);
    // The same helper has just found a tip on the toolbar, so finding none here says something
    // about the menu bar and not about the search.
    EXPECT_FALSE(TipAt(menuBar, menuBar.GetButton(0)->Rect().CenterPoint()).found);
}

TEST_F(DockFrameTest, UpdateHandlersGreyAndCheckPopupItemsAndToolbarButtons)
{
    Choose(OpenMenu("&File"), "New");
    CNoteDoc* pDoc = ActiveNote();
    CNoteView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    CBCGPToolBar& toolBar = Main()->m_wndToolBar;
    // First on, then off, so the handlers are seen to clear a check mark and a greyed state as
    // well as to set them.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        pView->m_bBold = on;
        pDoc->m_bReadOnly = on;
        CBCGPPopupMenu* pEdit = OpenMenu("&Edit");
        ASSERT_NE(pEdit, nullptr);
        CBCGPPopupMenuBar* pItems = pEdit->GetMenuBar();
        // Looks the item up in the popup that is open now, so it is of use only until pEdit is
        // closed.
        auto style = [&](const char* item) { return pItems->GetButtonStyle(ItemOf(pEdit, item)); };
        EXPECT_EQ((style("Bold") & TBBS_CHECKED) != 0, on);
        EXPECT_EQ((style("Append") & TBBS_DISABLED) != 0, on);
        EXPECT_TRUE(style("Nowhere") & TBBS_DISABLED); // nothing handles it
        EXPECT_FALSE(style("Route") & TBBS_DISABLED);
        // A greyed item does nothing when clicked, and the menu stays open.
        if (on) {
            Choose(pEdit, "Append");
            // Still zero lines: the click on the greyed item ran nothing.
            EXPECT_EQ(pDoc->m_lines.GetSize(), 0);
            EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), pEdit);
        }
        pEdit->CloseMenu();

        // The toolbar's buttons are brought up to date in idle time. No message loop is running
        // here, so the test has to ask for it after changing the flags.
        m_app->OnIdle(0);
        EXPECT_EQ(
            (toolBar.GetButtonStyle(toolBar.CommandToIndex(ID_NOTE_BOLD)) & TBBS_CHECKED) != 0, on);
        EXPECT_EQ((toolBar.GetButtonStyle(toolBar.CommandToIndex(ID_NOTE_APPEND)) & TBBS_DISABLED)
                      != 0,
                  on);
    }
    // A disabled button sends nothing when clicked.
    pDoc->m_bReadOnly = TRUE;
    // Lets the button pick up the read-only state; the loop left it enabled.
    m_app->OnIdle(0);
    ClickToolbarButton(toolBar, ID_NOTE_APPEND);
    EXPECT_EQ(pDoc->m_lines.GetSize(), 0);
    pDoc->m_bReadOnly = FALSE;
    // The command goes straight to the frame, past the button, and the idle call after it brings
    // the line count in the status bar up to date.
    Main()->SendMessage(WM_COMMAND, ID_NOTE_APPEND);
    m_app->OnIdle(0);
    EXPECT_STREQ(Main()->m_wndStatusBar.GetPaneText(1), "Lines: 1");
}

TEST_F(DockFrameTest, AnOpenMenuTakesTheKeyboardAndClosesOnAClickElsewhere)
{
    Choose(OpenMenu("&File"), "New");
    CNoteDoc* pDoc = ActiveNote();
    // Alt+E opens Edit; Down to the first item (Append) and Enter chooses it.
    MSG msg{Main()->m_hWnd, WM_SYSKEYDOWN, 'E', 1 << 29, 0, {}}; // Alt held: the context bit
    // Called directly and not through the queue, because the return value tells whether the frame
    // took the key.
    EXPECT_TRUE(Main()->PreTranslateMessage(&msg));
    CBCGPPopupMenu* pEdit = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pEdit, nullptr);
    for (WPARAM key : {WPARAM(VK_DOWN), WPARAM(VK_RETURN)}) {
        MSG keyMsg{Main()->m_hWnd, WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(Main()->PreTranslateMessage(&keyMsg));
    }
    platform::PumpMessages();
    EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), nullptr);
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);

    ASSERT_NE(OpenMenu("&Edit"), nullptr);
    // A press on a window that is not part of the menu. Only its effect on the menu is checked,
    // not whether the press itself is swallowed.
    MSG click{Main()->m_wndStatusBar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}};
    Main()->PreTranslateMessage(&click);
    platform::PumpMessages();
    EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), nullptr);
    // Still the one line from the Enter key: closing by a click elsewhere chose nothing.
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);
}

TEST_F(DockFrameTest, AMenuBarTitleLosesItsHotLookOnceItsMenuHasChosen)
{
    Choose(OpenMenu("&File"), "New");
    CBCGPMenuBar& bar = Main()->m_wndMenuBar;
    int edit = -1;
    for (int i = 0; i < bar.GetCount(); ++i)
        if (bar.GetButton(i)->m_strText == "&Edit")
            edit = i;
    ASSERT_GE(edit, 0);
    const CRect title = bar.GetButton(edit)->Rect();
    // Taken near the title's corner, before the menu opens, as the colour to come back to.
    const COLORREF plain = platform::GetBackBufferPixel(bar.m_hWnd, title.left + 2, title.top + 2);
    // No idle time comes between the choice and a dialog its command may open.
    Choose(OpenMenu("&Edit"), "Append");
    // OnIdle has not been called since the choice, so the title must have been redrawn by the
    // closing of the menu itself.
    EXPECT_EQ(platform::GetBackBufferPixel(bar.m_hWnd, title.left + 2, title.top + 2), plain);
}

TEST_F(DockFrameTest, AMenuBarTitleLosesItsHotLookOnceTheMouseHasLeftTheBar)
{
    Choose(OpenMenu("&File"), "New");
    CBCGPMenuBar& bar = Main()->m_wndMenuBar;
    int edit = -1;
    for (int i = 0; i < bar.GetCount(); ++i)
        if (bar.GetButton(i)->m_strText == "&Edit")
            edit = i;
    ASSERT_GE(edit, 0);
    const CRect title = bar.GetButton(edit)->Rect();
    const COLORREF plain = platform::GetBackBufferPixel(bar.m_hWnd, title.left + 2, title.top + 2);
    // The cursor is really moved there as well as the event being sent, since the idle update has
    // to notice where the mouse is without a message to the bar.
    CPoint over = title.CenterPoint();
    bar.ClientToScreen(&over);
    ::SetCursorPos(over.x, over.y);
    CRect window;
    bar.GetWindowRect(&window);
    // The test mouse counts from the window's corner, so the window's origin is taken off the
    // screen point.
    platform::SendTestMouse(bar.m_hWnd, platform::TestMouse::Move, platform::TestButton::None,
                            over.x - window.left, over.y - window.top);
    platform::PumpMessages();
    // An ASSERT, because if the title never turned hot the comparison at the end would prove
    // nothing.
    ASSERT_NE(platform::GetBackBufferPixel(bar.m_hWnd, title.left + 2, title.top + 2), plain);
    // The bar hears nothing when the mouse goes on to the view: the idle update notices.
    CRect client;
    Main()->GetClientRect(&client);
    CPoint away = client.CenterPoint();
    Main()->ClientToScreen(&away);
    ::SetCursorPos(away.x, away.y);
    // The message the framework sends round in idle time; the bar gets it although the mouse is no
    // longer over it.
    Main()->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(platform::GetBackBufferPixel(bar.m_hWnd, title.left + 2, title.top + 2), plain);
}

TEST_F(DockFrameTest, TheContextMenuManagerTracksAChoiceWithoutSendingIt)
{
    Choose(OpenMenu("&File"), "New");
    CNoteDoc* pDoc = ActiveNote();
    ASSERT_TRUE(g_pContextMenuManager->AddMenu("Note", IDR_NOTETYPE));
    // Index 1 is Edit, which comes after File in the note's menu.
    HMENU hEdit = ::GetSubMenu(g_pContextMenuManager->GetMenuById(IDR_NOTETYPE), 1);
    // The keys wait in the queue for the menu's own loop.
    Main()->PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    Main()->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    // Does not return until the menu is done, which is why the keys had to be posted beforehand.
    // Down and Enter choose the first item, Append.
    const UINT chosen = g_pContextMenuManager->TrackPopupMenu(hEdit, 100, 100, Main());
    EXPECT_EQ(chosen, static_cast<UINT>(ID_NOTE_APPEND));
    // The ID came back as the return value and the command itself was not run.
    EXPECT_EQ(pDoc->m_lines.GetSize(), 0);

    // Shown as a plain popup, the choice is sent.
    ASSERT_TRUE(g_pContextMenuManager->ShowPopupMenu(hEdit, 100, 100, Main()));
    // Here the popup is left open and control comes back to the test, so the item can be clicked
    // as in any other menu.
    Choose(CBCGPPopupMenu::GetActiveMenu(), "Append");
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);
}

TEST_F(DockFrameTest, AComboButtonsSelectionReachesTheFrameBeforeDispatch)
{
    // SetUp has already started the program without the combo box, and the choice is made while
    // the frame is being built, so it has to start again.
    Stop();
    Start(TRUE);
    CBCGPToolBar& toolBar = Main()->m_wndToolBar;
    const int i = toolBar.CommandToIndex(docknotes::ID_NOTE_ZOOM);
    ASSERT_GE(i, 0);
    EXPECT_EQ(toolBar.CommandToIndex(ID_NOTE_BOLD), -1);
    auto* pZoom = dynamic_cast<CBCGPToolbarComboBoxButton*>(toolBar.GetButton(i));
    ASSERT_NE(pZoom, nullptr);
    ASSERT_NE(pZoom->GetComboBox(), nullptr);
    EXPECT_EQ(pZoom->GetComboBox()->GetCount(), 3);
    // The combo window lies on the button.
    const CRect combo = RectIn(&toolBar, pZoom->GetComboBox());
    EXPECT_TRUE(pZoom->Rect().PtInRect(combo.TopLeft()));

    // SetCurSel changes the selection without sending a notice, so the test sends CBN_SELCHANGE
    // itself: the ID in the low word, the notice in the high word and the combo box's handle in
    // lParam.
    pZoom->GetComboBox()->SetCurSel(2);
    toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(docknotes::ID_NOTE_ZOOM, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pZoom->GetComboBox()->m_hWnd));
    // The notice waits in the queue for the frame, so the message loop's PreTranslateMessage
    // sees it.
    MSG msg{};
    // Taken out of the queue, so a later pump cannot deliver the same notice a second time.
    ASSERT_TRUE(::PeekMessage(&msg, Main()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, MAKEWPARAM(docknotes::ID_NOTE_ZOOM, CBN_SELCHANGE));
    EXPECT_TRUE(Main()->PreTranslateMessage(&msg));
    // Index 2, the third of the three entries, is "200%".
    EXPECT_EQ(docknotes::Log().comboNotices, (std::vector<std::string>{"200%"}));
    EXPECT_STREQ(pZoom->GetText(), "200%");

    pZoom->SetText("75%");
    EXPECT_STREQ(pZoom->GetText(), "75%");
    // Setting a text that is none of the entries leaves the button with no selection.
    EXPECT_EQ(pZoom->GetCurSel(), -1);
}

TEST_F(DockFrameTest, ARightClickOnAToolbarAsksTheFrameForItsMenu)
{
    // WM_CONTEXTMENU carries a screen point in lParam, and the frame must be given that same point
    // unchanged.
    Main()->m_wndToolBar.SendMessage(
        WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Main()->m_wndToolBar.m_hWnd), MAKELPARAM(120, 40));
    ASSERT_EQ(docknotes::Log().toolbarMenus.size(), 1U);
    EXPECT_EQ(docknotes::Log().toolbarMenus[0], CPoint(120, 40));
}

TEST_F(DockFrameTest, PanesShareATabGroupAndHideTheirTabs)
{
    auto& notes = Main()->m_wndNotes;
    auto& outline = Main()->m_wndOutline;
    // Attaching one pane to another that stands alone creates the group and returns it as a
    // docking bar; the cast then shows that it is a tabbed one.
    CBCGPDockingControlBar* pGroup = outline.AttachToTabWnd(&notes, DM_SHOW);
    ASSERT_NE(pGroup, nullptr);
    auto* pTabs = dynamic_cast<CBCGPTabbedControlBar*>(pGroup);
    ASSERT_NE(pTabs, nullptr);
    EXPECT_EQ(pTabs->GetTabsNum(), 2);
    EXPECT_EQ(notes.GetParentTabbedBar(), pTabs);
    // Inside a group a pane has no caption of its own.
    EXPECT_EQ(notes.GetCaptionHeight(), 0);
    // The group stands where Notes stood, across the whole column.
    const CRect group = RectIn(Main(), pGroup);
    EXPECT_EQ(group.left, 0);
    EXPECT_EQ(group.bottom, RectIn(Main(), &Main()->m_wndStatusBar).top);
    // The active tab (Outline, attached last) fills the group above the tabs.
    EXPECT_TRUE(outline.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(notes.GetStyle() & WS_VISIBLE);

    // Hiding the active pane takes away its tab, and the one that is left has to come to the
    // front.
    Main()->ShowControlBar(&outline, FALSE, FALSE, FALSE);
    EXPECT_EQ(pTabs->GetTabsNum(), 1);
    EXPECT_FALSE(outline.IsVisible());
    EXPECT_TRUE(notes.IsVisible());
    EXPECT_TRUE(notes.GetStyle() & WS_VISIBLE);
    // With its last pane hidden the group disappears too, and the documents move to the left edge
    // with no slider left over.
    Main()->ShowControlBar(&notes, FALSE, FALSE, FALSE);
    EXPECT_FALSE(pGroup->GetStyle() & WS_VISIBLE);
    CRect mdiClient;
    ::GetWindowRect(Main()->m_hWndMDIClient, &mdiClient);
    Main()->ScreenToClient(&mdiClient);
    EXPECT_EQ(mdiClient.left, 0);
    Main()->ShowControlBar(&outline, TRUE, FALSE, TRUE);
    EXPECT_TRUE(pGroup->GetStyle() & WS_VISIBLE);
    // Only Outline was shown again; Notes is still hidden, so there is one tab.
    EXPECT_EQ(pTabs->GetTabsNum(), 1);
}

TEST_F(DockFrameTest, AnAutoHiddenPaneSlidesOutFromItsTabAndHidesAsAsked)
{
    auto& search = Main()->m_wndSearch;
    ASSERT_TRUE(search.SetAutoHideMode(TRUE, CBRS_ALIGN_RIGHT));
    EXPECT_TRUE(search.IsAutoHideMode());
    // The two questions differ for an auto-hidden pane: its window is not shown, yet the pane
    // counts as visible because its tab can bring it out.
    EXPECT_FALSE(search.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(search.IsVisible()); // its tab is on the strip
    CRect client;
    Main()->GetClientRect(&client);
    CRect mdiClient;
    ::GetWindowRect(Main()->m_hWndMDIClient, &mdiClient);
    Main()->ScreenToClient(&mdiClient);
    // The strip of tabs takes 22 pixels at the right edge. The pane slides out beside the strip,
    // so its right edge is expected at the same place further on.
    EXPECT_EQ(mdiClient.right, client.right - 22);

    // A click on its tab slides it out over the documents; a second one takes it back.
    auto click = [&] {
        Main()->SendMessage(
            BCGM_CHANGE_ACTIVE_TAB, 0,
            reinterpret_cast<LPARAM>(::GetDlgItem(Main()->m_hWnd, AFX_IDW_DOCKBAR_RIGHT + 0x40)));
    };
    click();
    EXPECT_TRUE(search.IsSlidOut());
    EXPECT_TRUE(search.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(RectIn(Main(), &search).right, client.right - 22);
    click();
    EXPECT_FALSE(search.IsSlidOut());

    // Hidden while the switch is off, it keeps its tab; with the switch on the tab goes too.
    CBCGPDockingControlBar::m_bHideInAutoHideMode = FALSE;
    click();
    search.ShowControlBar(FALSE, FALSE, FALSE);
    EXPECT_FALSE(search.IsSlidOut());
    EXPECT_TRUE(search.IsVisible());
    CBCGPDockingControlBar::m_bHideInAutoHideMode = TRUE;
    search.ShowControlBar(FALSE, FALSE, FALSE);
    EXPECT_FALSE(search.IsVisible());
    // Search had the only tab at this side, so the strip itself has gone.
    EXPECT_EQ(::GetDlgItem(Main()->m_hWnd, AFX_IDW_DOCKBAR_RIGHT + 0x40), nullptr);
    CBCGPDockingControlBar::m_bHideInAutoHideMode = FALSE;

    // Leaving auto-hide docks the pane and shows it again, though it was hidden just before.
    search.SetAutoHideMode(FALSE);
    EXPECT_TRUE(search.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(RectIn(Main(), &search).right, client.right);
}

TEST_F(DockFrameTest, DraggingASliderResizesThePaneColumn)
{
    CBCGPSlider* pSlider = Main()->m_wndNotes.GetDefaultSlider();
    ASSERT_NE(pSlider, nullptr);
    // The two panes share a column, and a column has one slider.
    EXPECT_EQ(Main()->m_wndOutline.GetDefaultSlider(), pSlider);
    const CRect slider = RectIn(Main(), pSlider);
    EXPECT_EQ(slider.left, 160);
    // Pressed at x 1 and let go at x 41, the slider moves 40 pixels to the right, so the column
    // grows from 160 to 200 and both its panes with it.
    platform::SendTestMouse(pSlider->m_hWnd, platform::TestMouse::Press, platform::TestButton::Left,
                            1, 50);
    platform::SendTestMouse(pSlider->m_hWnd, platform::TestMouse::Move, platform::TestButton::Left,
                            41, 50);
    platform::SendTestMouse(pSlider->m_hWnd, platform::TestMouse::Release,
                            platform::TestButton::Left, 41, 50);
    platform::PumpMessages();
    EXPECT_EQ(RectIn(Main(), &Main()->m_wndNotes).Width(), 200);
    EXPECT_EQ(RectIn(Main(), &Main()->m_wndOutline).Width(), 200);
}

TEST_F(DockFrameTest, TheLayoutComesBackFromTheProfileExceptForBarsThatKeepNothing)
{
    // Fixed moves to its own row, Standard floats, Notes goes, the Search pane widens.
    Main()->DockControlBar(&Main()->m_wndFixedBar, AFX_IDW_DOCKBAR_BOTTOM);
    Main()->m_wndToolBar.FloatControlBar(CRect(300, 300, 400, 340));
    Main()->ShowControlBar(&Main()->m_wndNotes, FALSE, FALSE, FALSE);
    // Search starts 140 wide, so 30 more make the 170 that the second run must show.
    Main()->m_wndSearch.GetDefaultSlider()->MoveSlider(30);
    Main()->RecalcLayout();
    ASSERT_TRUE(Main()->m_wndToolBar.IsFloating());
    // Closing the frame is what writes the layout. After the next Start, Main is a new frame and
    // everything has to be read from it again.
    Stop();

    Start();
    EXPECT_TRUE(Main()->m_wndToolBar.IsFloating());
    CRect floating;
    Main()->m_wndToolBar.GetParentMiniFrame()->GetWindowRect(&floating);
    // Only the corner is compared, as the size of the floating frame is not part of this check.
    EXPECT_EQ(floating.TopLeft(), CPoint(300, 300));
    EXPECT_FALSE(Main()->m_wndNotes.IsVisible());
    EXPECT_TRUE(Main()->m_wndOutline.IsVisible());
    EXPECT_EQ(RectIn(Main(), &Main()->m_wndSearch).Width(), 170);
    // The bar that keeps nothing is back in its built-in place at the top.
    EXPECT_EQ(RectIn(Main(), &Main()->m_wndFixedBar).top,
              RectIn(Main(), &Main()->m_wndMenuBar).bottom);

    // Docked again and saved, it stays docked.
    Main()->DockControlBar(&Main()->m_wndToolBar);
    EXPECT_FALSE(Main()->m_wndToolBar.IsFloating());
    // A second round trip, to see that the docked place replaces the floating one saved before.
    Stop();
    Start();
    EXPECT_FALSE(Main()->m_wndToolBar.IsFloating());
    EXPECT_TRUE(Main()->m_wndToolBar.IsVisible());
}

TEST_F(DockFrameTest, EachRegistryBaseKeepsItsOwnLayout)
{
    // Search is saved as hidden under one base and as shown under the other. Each load then has to
    // change what is on screen, so a load that did nothing would be noticed.
    Main()->ShowControlBar(&Main()->m_wndSearch, FALSE, FALSE, FALSE);
    m_app->SaveState(Main());
    m_app->SetRegistryBase("DockWorkspace\\FullScreenState");
    Main()->ShowControlBar(&Main()->m_wndSearch, TRUE, FALSE, FALSE);
    m_app->SaveState(Main());
    m_app->SetRegistryBase("DockWorkspace");
    m_app->LoadState(Main());
    EXPECT_FALSE(Main()->m_wndSearch.IsVisible());
    m_app->SetRegistryBase("DockWorkspace\\FullScreenState");
    m_app->LoadState(Main());
    EXPECT_TRUE(Main()->m_wndSearch.IsVisible());
    // Back to the first base, so that closing the frame in TearDown saves there.
    m_app->SetRegistryBase("DockWorkspace");
}

// The frame's keys work wherever the keyboard is: in a floating pane's control, or in the pane's
// floating frame when nothing in it has the focus (the keys then come as system keys).
TEST_F(DockFrameTest, TheFramesAcceleratorsReachCommandsFromAFloatingPane)
{
    // F is also the File menu's mnemonic, which only Alt may open.
    ACCEL accel{FVIRTKEY | FCONTROL, 'F', ID_NOTE_ROUTE};
    HACCEL hAccel = ::CreateAcceleratorTable(&accel, 1);
    // Kept so the frame gets its own table back before the test's table is destroyed.
    HACCEL hOld = Main()->m_hAccelTable;
    Main()->m_hAccelTable = hAccel;
    auto& notes = Main()->m_wndNotes;
    notes.FloatControlBar(CRect(300, 300, 500, 450));
    platform::PumpMessages();
    CBCGPMiniFrameWnd* pMini = notes.GetParentMiniFrame();
    ASSERT_NE(pMini, nullptr);
    // A key message does not say whether Ctrl is down; the accelerator lookup asks the key state.
    platform::SetTestKeyState(VK_CONTROL, true);
    const std::pair<const char*, HWND> targets[] = {{"the pane's edit", notes.m_wndEdit.m_hWnd},
                                                    {"the floating frame", pMini->m_hWnd}};
    for (const auto& [name, hTarget] : targets) {
        SCOPED_TRACE(name);
        notes::RouteLog().clear();
        pMini->SetActiveWindow();
        ::SetFocus(hTarget == pMini->m_hWnd ? nullptr : hTarget);
        MSG msg{};
        msg.hwnd = hTarget;
        // Windows sends keys as system keys when no window has the focus. With lParam 1 the Alt
        // bit, 1 << 29, is clear, so this must not be read as Alt+F, which would open the File
        // menu.
        msg.message = hTarget == pMini->m_hWnd ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = 'F';
        msg.lParam = 1;
        // Goes through the thread, as a message loop does, and not straight to the main frame: the
        // way from the floating window to the frame's table is what is being tested.
        EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&msg));
        EXPECT_FALSE(notes::RouteLog().empty()) << "the command ran";
        EXPECT_EQ(CBCGPPopupMenu::GetActiveMenu(), nullptr) << "no menu opened";
    }
    platform::ResetTestKeyState();
    Main()->m_hAccelTable = hOld;
    ::DestroyAcceleratorTable(hAccel);
}

TEST_F(DockFrameTest, AcceleratorTextsNameTheKeys)
{
    const struct
    {
        ACCEL accel;
        const char* text;
    } cases[] = {
        {{FVIRTKEY | FCONTROL, 'S', 1}, "Ctrl+S"},
        {{FVIRTKEY, VK_F9, 1}, "F9"},
        {{FVIRTKEY | FSHIFT | FCONTROL, VK_DELETE, 1}, "Ctrl+Shift+Del"},
        {{FVIRTKEY | FALT, VK_RETURN, 1}, "Alt+Enter"},
    };
    // The third case gives Shift before Ctrl in its flags and still expects "Ctrl+Shift": the
    // order of the names is fixed.
    for (const auto& c : cases)
        EXPECT_STREQ(CBCGPKeyboardManager::FormatKey(c.accel), c.text);
}

TEST_F(DockFrameTest, TheFrameAndItsMenuLookRight)
{
    Choose(OpenMenu("&File"), "New");
    Main()->SendMessage(WM_COMMAND, ID_NOTE_APPEND);
    Main()->SendMessage(WM_COMMAND, ID_NOTE_APPEND);
    ActiveView()->m_bBold = TRUE;
    m_app->OnIdle(0);
    Main()->SetMessageText("Ready");
    CBCGPPopupMenu* pEdit = OpenMenu("&Edit");
    ASSERT_NE(pEdit, nullptr);
    // Highlights the item directly, so the picture does not depend on where the mouse is.
    pEdit->GetMenuBar()->SetHighlighted(ItemOf(pEdit, "Bold"));
    platform::PumpMessages();
    // Both pictures go to the shared temp folder and not to m_dir, which TearDown deletes, so they
    // can be looked at after the run.
    const std::string png = ::testing::TempDir() + "nodara-dock-frame.png";
    EXPECT_TRUE(platform::SaveWindowImage(Main()->m_hWnd, png.c_str()));
    const std::string menuPng = ::testing::TempDir() + "nodara-dock-menu.png";
    EXPECT_TRUE(platform::SaveWindowImage(pEdit->m_hWnd, menuPng.c_str()));

    // The toolbar shows the office look's gradient: light at the top, darker at the bottom.
    CBCGPToolBar& toolBar = Main()->m_wndToolBar;
    CRect bar;
    toolBar.GetClientRect(&bar);
    const int x = toolBar.GetButton(0)->Rect().left + 1;
    const COLORREF top = platform::GetBackBufferPixel(toolBar.m_hWnd, x, 0);
    const COLORREF bottom = platform::GetBackBufferPixel(toolBar.m_hWnd, x, bar.bottom - 1);
    // Only the order of the two is checked, so the shades may change as long as the bar gets
    // darker downwards.
    EXPECT_GT(GetRValue(top), GetRValue(bottom));
    // The checked Bold button is filled with the highlight colours.
    CRect bold = toolBar.GetButton(toolBar.CommandToIndex(ID_NOTE_BOLD))->Rect();
    const COLORREF checked =
        platform::GetBackBufferPixel(toolBar.m_hWnd, bold.CenterPoint().x, bold.top + 2);
    // More red than blue tells the warm highlight from the bar's own colour.
    EXPECT_GT(GetRValue(checked), GetBValue(checked));
}

} // namespace

namespace {

// The mouse as a person drags with it: each event goes to the window holding the capture, or
// else to hWnd, at a screen point.
void MouseAt(HWND hWnd, platform::TestMouse kind, CPoint ptScreen)
{
    // During a drag the capture may pass from the pane to its new floating frame. Following it
    // here lets the tests go on naming the window they pressed on.
    HWND target = ::GetCapture() ? ::GetCapture() : hWnd;
    // The test mouse wants a point relative to the target window's corner, while the tests work in
    // screen points that stay put when the window moves.
    RECT window{};
    ::GetWindowRect(target, &window);
    platform::SendTestMouse(target, kind, platform::TestButton::Left, ptScreen.x - window.left,
                            ptScreen.y - window.top);
    platform::PumpMessages();
}

CPoint CaptionOf(CWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    // 30 pixels in and 8 down lies within the caption, both for a docked pane and for a mini
    // frame.
    return CPoint(rc.left + 30, rc.top + 8);
}

/// The client point of the frame (x, y) on the screen.
CPoint OnScreen(CWnd* pFrame, int x, int y)
{
    CPoint pt(x, y);
    pFrame->ClientToScreen(&pt);
    return pt;
}

} // namespace

TEST_F(DockFrameTest, PanesDraggedByTheirCaptionFloatDockAtEdgesAndJoinOtherPanes)
{
    using platform::TestMouse;
    auto& notes = Main()->m_wndNotes;
    auto& outline = Main()->m_wndOutline;
    auto& search = Main()->m_wndSearch;
    CBCGPDockManager* pManager = Main()->GetDockManager();
    CRect client;
    Main()->GetClientRect(&client);
    CRect mdi;
    ::GetWindowRect(Main()->m_hWndMDIClient, &mdi);
    Main()->ScreenToClient(&mdi);
    // Worked out before anything is dragged; as a screen point it stays good while the layout
    // changes.
    const CPoint middle = OnScreen(Main(), mdi.CenterPoint().x, mdi.CenterPoint().y);

    // Within the drag distance nothing happens; past it the pane floats under the cursor.
    CPoint at = CaptionOf(&notes);
    MouseAt(notes.m_hWnd, TestMouse::Press, at);
    // Two pixels across and one down stay within the drag distance; the 20 and 10 that follow go
    // past it.
    MouseAt(notes.m_hWnd, TestMouse::Move, at + CSize(2, 1));
    EXPECT_TRUE(notes.IsDocked());
    MouseAt(notes.m_hWnd, TestMouse::Move, at + CSize(20, 10));
    CBCGPMiniFrameWnd* pMini = notes.GetParentMiniFrame();
    ASSERT_NE(pMini, nullptr);
    EXPECT_TRUE(pMini->IsDragging());
    MouseAt(notes.m_hWnd, TestMouse::Move, middle);
    CRect floating;
    pMini->GetWindowRect(&floating);
    EXPECT_TRUE(floating.PtInRect(middle)) << "the frame follows the cursor";
    EXPECT_LT(middle.y - floating.top, ::GetSystemMetrics(SM_CYSMCAPTION) + 8) << "by its caption";
    // Over the documents it would dock nowhere.
    EXPECT_TRUE(!pManager->GetDropIndicator()
                || !(pManager->GetDropIndicator()->GetStyle() & WS_VISIBLE));
    MouseAt(notes.m_hWnd, TestMouse::Release, middle);
    // The same frame as during the drag: letting go did not make another.
    EXPECT_EQ(notes.GetParentMiniFrame(), pMini) << "let go over the documents, it floats";
    EXPECT_EQ(::GetCapture(), nullptr);

    // Its mini frame dragged to the frame's right edge: the indicator shows the column it would
    // make there, and letting go docks it outside Search.
    at = CaptionOf(pMini);
    MouseAt(pMini->m_hWnd, TestMouse::Press, at);
    const CPoint edge = OnScreen(Main(), client.right - 5, mdi.CenterPoint().y);
    MouseAt(pMini->m_hWnd, TestMouse::Move, edge);
    CWnd* pIndicator = pManager->GetDropIndicator();
    ASSERT_NE(pIndicator, nullptr);
    EXPECT_TRUE(pIndicator->GetStyle() & WS_VISIBLE);
    const CRect shown = RectIn(Main(), pIndicator);
    EXPECT_EQ(shown.right, client.right);
    // The indicator already shows the 160 pixels that Notes had when it was docked at the left.
    EXPECT_EQ(shown.Width(), 160);
    const COLORREF border = ::GetSysColor(COLOR_HIGHLIGHT);
    // A highlight-coloured edge with something else in the middle: the indicator has a border and
    // is not one solid block.
    EXPECT_EQ(platform::GetBackBufferPixel(pIndicator->m_hWnd, 1, shown.Height() / 2), border);
    EXPECT_NE(
        platform::GetBackBufferPixel(pIndicator->m_hWnd, shown.Width() / 2, shown.Height() / 2),
        border);
    const std::string png = ::testing::TempDir() + "nodara-dock-drag.png";
    EXPECT_TRUE(platform::SaveWindowImage(Main()->m_hWnd, png.c_str()));
    MouseAt(pMini->m_hWnd, TestMouse::Release, edge);
    EXPECT_TRUE(notes.IsDocked());
    EXPECT_EQ(notes.GetCurrentAlignment(), static_cast<DWORD>(CBRS_ALIGN_RIGHT));
    EXPECT_EQ(notes.GetParentMiniFrame(), nullptr);
    EXPECT_FALSE(pIndicator->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(RectIn(Main(), &notes).right, client.right);
    EXPECT_LT(RectIn(Main(), &search).right, RectIn(Main(), &notes).left);

    // Dragged onto the middle of Outline, it joins Outline's tab group.
    at = CaptionOf(&notes);
    MouseAt(notes.m_hWnd, TestMouse::Press, at);
    const CRect target = RectIn(Main(), &outline);
    const CPoint onOutline = OnScreen(Main(), target.CenterPoint().x, target.CenterPoint().y);
    // A first short move gets past the drag distance. It goes left, since Notes is now at the
    // right edge of the frame.
    MouseAt(notes.m_hWnd, TestMouse::Move, at + CSize(-30, 0));
    MouseAt(notes.m_hWnd, TestMouse::Move, onOutline);
    // The indicator covers the whole of Outline, which stands for joining it rather than splitting
    // its space.
    EXPECT_EQ(RectIn(Main(), pManager->GetDropIndicator()), target);
    MouseAt(notes.m_hWnd, TestMouse::Release, onOutline);
    ASSERT_NE(notes.GetParentTabbedBar(), nullptr);
    EXPECT_EQ(notes.GetParentTabbedBar(), outline.GetParentTabbedBar());

    // Search dropped on the lower quarter of that group goes below it in its column.
    CBCGPTabbedControlBar* pGroup = outline.GetParentTabbedBar();
    const CRect group = RectIn(Main(), pGroup);
    at = CaptionOf(&search);
    MouseAt(search.m_hWnd, TestMouse::Press, at);
    MouseAt(search.m_hWnd, TestMouse::Move, at + CSize(-30, 0));
    // An eighth of the height above the bottom: in a group 400 high that is 350 down, well inside
    // the lower quarter, which begins at 300.
    const CPoint low = OnScreen(Main(), group.CenterPoint().x, group.bottom - group.Height() / 8);
    MouseAt(search.m_hWnd, TestMouse::Move, low);
    MouseAt(search.m_hWnd, TestMouse::Release, low);
    EXPECT_EQ(search.GetCurrentAlignment(), static_cast<DWORD>(CBRS_ALIGN_LEFT));
    const CRect below = RectIn(Main(), &search);
    EXPECT_EQ(below.left, RectIn(Main(), pGroup).left);
    EXPECT_GT(below.top, RectIn(Main(), pGroup).top);
}

TEST_F(DockFrameTest, ToolbarsDraggedByTheirGripperFloatAndDockInTheFramesRows)
{
    using platform::TestMouse;
    auto& bar = Main()->m_wndToolBar;
    auto& fixed = Main()->m_wndFixedBar;
    CBCGPDockManager* pManager = Main()->GetDockManager();
    CRect client;
    Main()->GetClientRect(&client);
    // Three pixels in from the left and halfway down, which lies on the gripper of a horizontal
    // bar.
    const auto gripper = [](CWnd& wnd) {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return CPoint(rc.left + 3, rc.CenterPoint().y);
    };
    // The move by 15 pixels each way starts the drag; the next one goes to the target. It serves
    // for mini frames too, as long as the starting point is on their caption.
    const auto dragBy = [](CWnd& wnd, CPoint from, CPoint to) {
        MouseAt(wnd.m_hWnd, TestMouse::Press, from);
        MouseAt(wnd.m_hWnd, TestMouse::Move, from + CSize(15, 15));
        MouseAt(wnd.m_hWnd, TestMouse::Move, to);
        MouseAt(wnd.m_hWnd, TestMouse::Release, to);
    };
    DWORD side = 0;
    int row = 0;
    int order = 0;

    // A press on a button is no drag.
    CPoint button = bar.GetButton(0)->Rect().CenterPoint();
    bar.ClientToScreen(&button);
    MouseAt(bar.m_hWnd, TestMouse::Press, button);
    // The press has prepared a drag context without starting a drag, so the pointer must be there
    // for the next question to be asked.
    ASSERT_NE(bar.m_pDockContext, nullptr);
    EXPECT_FALSE(bar.m_pDockContext->IsDragging());
    MouseAt(bar.m_hWnd, TestMouse::Release, button);

    // Let go over the documents, it floats in a mini frame of the kit.
    const CPoint middle = OnScreen(Main(), client.CenterPoint().x, client.CenterPoint().y);
    dragBy(bar, gripper(bar), middle);
    CBCGPMiniFrameWnd* pMini = bar.GetParentMiniFrame();
    ASSERT_NE(pMini, nullptr);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_FALSE(pManager->IsDockedHere(&bar));

    // Its caption takes it to the bottom edge: a row of its own there.
    const CPoint bottom = OnScreen(Main(), client.CenterPoint().x, client.bottom - 2);
    dragBy(*pMini, CaptionOf(pMini), bottom);
    EXPECT_EQ(bar.GetParentMiniFrame(), nullptr);
    ASSERT_TRUE(pManager->GetPlace(&bar, side, row, order));
    EXPECT_EQ(side, static_cast<DWORD>(CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(RectIn(Main(), &bar).bottom, client.bottom);

    // Onto the Fixed bar's row, right of it: it joins that row after Fixed.
    CRect target;
    fixed.GetWindowRect(&target);
    // 30 pixels past the end of the Fixed bar, at half its height: in the same row but beyond the
    // last bar.
    dragBy(bar, gripper(bar), CPoint(target.right + 30, target.CenterPoint().y));
    DWORD fixedSide = 0;
    int fixedRow = 0;
    int fixedOrder = 0;
    ASSERT_TRUE(pManager->GetPlace(&fixed, fixedSide, fixedRow, fixedOrder));
    ASSERT_TRUE(pManager->GetPlace(&bar, side, row, order));
    EXPECT_EQ(side, static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_EQ(row, fixedRow);
    // Directly after Fixed and touching it, as the check of the edges below confirms.
    EXPECT_EQ(order, fixedOrder + 1);
    EXPECT_EQ(RectIn(Main(), &bar).left, RectIn(Main(), &fixed).right);

    // With Ctrl held it floats even over a row; Escape leaves it where it was.
    fixed.GetWindowRect(&target);
    // Held for the whole drag and released afterwards, or the Escape part below would run with
    // Ctrl down as well.
    platform::SetTestKeyState(VK_CONTROL, true);
    dragBy(bar, gripper(bar), target.CenterPoint());
    platform::ResetTestKeyState();
    EXPECT_TRUE(bar.IsFloating());
    pMini = bar.GetParentMiniFrame();
    ASSERT_NE(pMini, nullptr);
    CRect before;
    pMini->GetWindowRect(&before);
    const CPoint from = CaptionOf(pMini);
    MouseAt(pMini->m_hWnd, TestMouse::Press, from);
    MouseAt(pMini->m_hWnd, TestMouse::Move, target.CenterPoint());
    platform::SendTestKey(bar.m_hWnd, VK_ESCAPE, true);
    // The button is let go over the row after Escape has ended the drag, so the release must not
    // dock anything.
    MouseAt(pMini->m_hWnd, TestMouse::Release, target.CenterPoint());
    EXPECT_EQ(bar.GetParentMiniFrame(), pMini);
    CRect after;
    pMini->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(::GetCapture(), nullptr);
}

namespace {

std::vector<UINT> ButtonIds(const CBCGPToolBar& bar)
{
    // Separators are listed as well, with the ID 0, so their places are compared too.
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetCount(); ++i)
        ids.push_back(bar.GetItemID(i));
    return ids;
}

CPoint ButtonOnScreen(const CBCGPToolBar& bar, UINT nID)
{
    CPoint c = bar.GetButton(bar.CommandToIndex(nID))->Rect().CenterPoint();
    bar.ClientToScreen(&c);
    return c;
}

// The kit's switches are process-wide: each test gets them back as they were.
struct CustomizeSwitches
{
    // Both values are read when the object is made and put back when it goes out of scope, also
    // when an ASSERT leaves the test early.
    const BOOL m_bMode = CBCGPToolBar::IsCustomizeMode();
    const BOOL m_bQuick = CBCGPToolBar::IsQuickCustomization();
    ~CustomizeSwitches()
    {
        CBCGPToolBar::SetCustomizeMode(m_bMode);
        CBCGPToolBar::EnableQuickCustomization(m_bQuick);
        platform::ResetTestKeyState();
    }
};

} // namespace

TEST_F(DockFrameTest, InCustomizeModeToolbarButtonsRunNoCommands)
{
    CustomizeSwitches restore;
    Choose(OpenMenu("&File"), "New");
    CNoteDoc* pDoc = ActiveNote();
    ASSERT_NE(pDoc, nullptr);
    CBCGPToolBar::SetCustomizeMode(TRUE);
    EXPECT_TRUE(CBCGPToolBar::IsCustomizeMode());
    ClickToolbarButton(Main()->m_wndToolBar, ID_NOTE_APPEND);
    EXPECT_EQ(pDoc->m_lines.GetSize(), 0);
    CBCGPToolBar::SetCustomizeMode(FALSE);
    // The same click with the mode off appends a line, which shows that it was the mode that
    // stopped the first one.
    ClickToolbarButton(Main()->m_wndToolBar, ID_NOTE_APPEND);
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);
}

TEST_F(DockFrameTest, AltDragMovesToolbarButtonsOnlyWithQuickCustomization)
{
    using platform::TestMouse;
    constexpr UINT sep = 0;
    // A dropped button goes in front of the one it lands on: Append dropped on New leads the bar.
    // Bold dropped on Save in the other bar leaves the first and is then in the second twice,
    // since that bar had its own. Save dropped off every bar is removed.
    const struct
    {
        const char* name;
        BOOL bQuick;
        UINT nDragged;
        UINT nOnto; // 0: off every toolbar, over the documents
        bool bOntoFixedBar;
        std::vector<UINT> toolBar;
        std::vector<UINT> fixedBar;
        int lines; // appended by a click that ran its command
    } cases[] = {
        {"within its bar",
         TRUE,
         ID_NOTE_APPEND,
         ID_FILE_NEW,
         false,
         {ID_NOTE_APPEND, ID_FILE_NEW, ID_FILE_SAVE, sep, ID_NOTE_BOLD},
         {ID_FILE_NEW, ID_FILE_SAVE, sep, ID_NOTE_APPEND, ID_NOTE_BOLD},
         0},
        {"onto another bar",
         TRUE,
         ID_NOTE_BOLD,
         ID_FILE_SAVE,
         true,
         {ID_FILE_NEW, ID_FILE_SAVE, sep, ID_NOTE_APPEND},
         {ID_FILE_NEW, ID_NOTE_BOLD, ID_FILE_SAVE, sep, ID_NOTE_APPEND, ID_NOTE_BOLD},
         0},
        {"off every bar",
         TRUE,
         ID_FILE_SAVE,
         0,
         false,
         {ID_FILE_NEW, sep, ID_NOTE_APPEND, ID_NOTE_BOLD},
         {ID_FILE_NEW, ID_FILE_SAVE, sep, ID_NOTE_APPEND, ID_NOTE_BOLD},
         0},
        {"switched off: a click",
         FALSE,
         ID_NOTE_APPEND,
         ID_NOTE_APPEND,
         false,
         {ID_FILE_NEW, ID_FILE_SAVE, sep, ID_NOTE_APPEND, ID_NOTE_BOLD},
         {ID_FILE_NEW, ID_FILE_SAVE, sep, ID_NOTE_APPEND, ID_NOTE_BOLD},
         1},
    };
    CustomizeSwitches restore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, because the expected lists start from the built-in order of
        // the buttons.
        Stop();
        Start();
        Choose(OpenMenu("&File"), "New");
        CNoteDoc* pDoc = ActiveNote();
        ASSERT_NE(pDoc, nullptr);
        CBCGPToolBar& toolBar = Main()->m_wndToolBar;
        CBCGPToolBar& fixedBar = Main()->m_wndFixedBar;
        CBCGPToolBar::EnableQuickCustomization(c.bQuick);
        CPoint to;
        if (c.nOnto) {
            // The target is measured before the drag, while the buttons are still in their old
            // places.
            to = ButtonOnScreen(c.bOntoFixedBar ? fixedBar : toolBar, c.nOnto);
        } else {
            CRect mdi;
            ::GetWindowRect(Main()->m_hWndMDIClient, &mdi);
            to = mdi.CenterPoint();
        }
        // Alt is down from the press to the release, which is what makes it a customizing drag. In
        // the last case that is switched off and both points are the same, so it comes down to a
        // click and appends one line.
        platform::SetTestKeyState(VK_MENU, true);
        const CPoint from = ButtonOnScreen(toolBar, c.nDragged);
        MouseAt(toolBar.m_hWnd, TestMouse::Press, from);
        MouseAt(toolBar.m_hWnd, TestMouse::Move, to);
        MouseAt(toolBar.m_hWnd, TestMouse::Release, to);
        platform::SetTestKeyState(VK_MENU, false);
        EXPECT_EQ(ButtonIds(toolBar), c.toolBar);
        EXPECT_EQ(ButtonIds(fixedBar), c.fixedBar);
        EXPECT_EQ(pDoc->m_lines.GetSize(), c.lines);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}
