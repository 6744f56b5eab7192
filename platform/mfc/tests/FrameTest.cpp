// The note program on the document-view framework: routing, update handlers on menus, toolbar
// and status bar, the document's file commands, printing and the bars' saved state.

#include "NoteApp.h"

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/SessionEnd.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using notes::CNoteApp;
using notes::CNoteDoc;
using notes::CNoteMainFrame;
using notes::CNoteView;

// mkdtemp fills in the six X characters inside the string's own buffer, so after the call the
// pattern itself is the path of the new, empty folder. Each fixture gets a folder of its own this
// way.
std::string MakeFrameTempFolder()
{
    std::string pattern = ::testing::TempDir() + "nodara-frame-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

// Binary mode keeps the bytes as they are on disk, which the comparison before and after a failed
// save needs. A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountPdfPages(const std::string& path)
{
    const std::string text = ReadBytes(path);
    // Counts page objects by searching the file's plain text. The last class wants one character
    // that is not an s, so "/Type /Page" before a line end counts, while the tree node "/Type
    // /Pages" does not.
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page),
                                          std::sregex_iterator()));
}

// Starts a fresh application for each test, with its settings in a private folder and all dialogs
// answered from queues. A test fills m_answers or m_files before it sends the command that will
// ask, then reads m_boxes and m_requests to see what was asked. Commands go through the main frame
// as window messages, so routing and update handlers take part as in the running program.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders must be in the environment before the registry is reset and the application
        // starts, so that the settings of the user running the tests are neither read nor changed.
        // m_dir exists already, as members are made before SetUp.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir + "/data").c_str(), 1);
        platform::ResetRegistryForTests();
        // Records the text, then takes the answer at the front of the queue. With the queue empty
        // the answer is Cancel, so an unexpected question leaves its text in m_boxes and does not
        // block the run.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_boxes.emplace_back(text);
            if (m_answers.empty())
                return IDCANCEL;
            const int answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        });
        // The request is recorded even when the dialog is then cancelled. Cancelling is what
        // happens when no file is queued; otherwise one name is used up per dialog.
        platform::SetCommonDialogHook([this](const platform::CommonDialogRequest& request,
                                             platform::CommonDialogAnswer& answer) {
            m_requests.push_back(request);
            if (m_files.empty())
                return false;
            answer.files = {m_files.front()};
            m_files.erase(m_files.begin());
            return true;
        });
        // The route log and the list of takers live outside the fixture and would carry entries
        // over from the test before.
        notes::RouteLog().clear();
        notes::RouteTakers().clear();
        m_app = std::make_unique<CNoteApp>();
        // A failure here skips the test body, but TearDown still runs. That is one reason why
        // TearDown checks the main window's pointer and handle.
        ASSERT_TRUE(m_app->InitInstance());
        platform::PumpMessages();
    }

    void TearDown() override
    {
        // DestroyWindow sends no WM_CLOSE, so notes left modified by a test raise no question
        // about saving here. The pointer is null after a test that closed the main window itself.
        if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd)
            m_app->m_pMainWnd->DestroyWindow();
        // Messages still queued by the destruction are handled while the application object
        // exists. The hooks capture this fixture, so they are taken out before it goes away, but
        // after the application that could call them.
        platform::PumpMessages();
        m_app.reset();
        platform::SetMessageBoxHook(nullptr);
        platform::SetCommonDialogHook(nullptr);
        platform::ResetTestKeyState();
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    // The cast is unchecked: it relies on the application having made a CNoteMainFrame its main
    // window. Not to be used once m_pMainWnd has been cleared.
    CNoteMainFrame* Main() const { return static_cast<CNoteMainFrame*>(m_app->m_pMainWnd); }

    // SendMessage returns when the command has finished, including any dialog it opened. Answers
    // must therefore be queued beforehand, and results can be checked right after the call.
    void Command(UINT nID) { Main()->SendMessage(WM_COMMAND, nID, 0); }

    CNoteDoc* ActiveNote() const
    {
        // With no child window open there is no active note, and the result is null. ActiveView
        // follows the same rule.
        CMDIChildWnd* pChild = Main()->MDIGetActive();
        return pChild ? static_cast<CNoteDoc*>(pChild->GetActiveDocument()) : nullptr;
    }

    CNoteView* ActiveView() const
    {
        CMDIChildWnd* pChild = Main()->MDIGetActive();
        return pChild ? static_cast<CNoteView*>(pChild->GetActiveView()) : nullptr;
    }

    // Returns whatever note is active after the command. If File New was cancelled, that would be
    // the note that was active before, or null.
    CNoteDoc* NewNote()
    {
        Command(ID_FILE_NEW);
        return ActiveNote();
    }

    // A note of n lines saved at path and left open, unmodified.
    CNoteDoc* SavedNote(const std::string& path, int n)
    {
        // The lines are added by command, so the note is modified as by a user. Having no path
        // yet, it makes the save ask for a name, and the hook uses up the single queued entry,
        // leaving m_files empty for the test.
        CNoteDoc* pDoc = NewNote();
        for (int i = 0; i < n; ++i)
            Command(ID_NOTE_APPEND);
        m_files = {path};
        Command(ID_FILE_SAVE);
        return pDoc;
    }

    // Reads the flags as they were last set; it does not run the update handlers. Call OpenPopup
    // first when the state may have changed. The menu is fetched anew each time because it changes
    // with the active note.
    UINT MenuState(UINT nID) const
    {
        return ::GetMenuState(::GetMenu(Main()->m_hWnd), nID, MF_BYCOMMAND);
    }

    // The popup of the frame's menu bar at index, updated as when the user opens it.
    HMENU OpenPopup(int index) const
    {
        // WM_INITMENUPOPUP is what makes the frame run the update handlers for the items of this
        // popup. It is sent, so the flags are current when the function returns.
        HMENU hPopup = ::GetSubMenu(::GetMenu(Main()->m_hWnd), index);
        Main()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), index);
        return hPopup;
    }

    // Holds settings, data and the tests' notes; TearDown removes it with all its contents.
    std::string m_dir = MakeFrameTempFolder();
    std::unique_ptr<CNoteApp> m_app;
    // Texts of the message boxes in the order shown. They pile up over a test, so loops clear them
    // before the step they check.
    std::vector<std::string> m_boxes;
    // Answers still to be given, first one first. An empty queue means Cancel.
    std::vector<int> m_answers;
    // Names still to be given to file dialogs, first one first. An empty queue means the dialog is
    // cancelled.
    std::vector<std::string> m_files;
    std::vector<platform::CommonDialogRequest> m_requests;
};

TEST_F(FrameTest, CommandsReachTheViewThenDocumentChildFrameApplicationAndMainFrame)
{
    ASSERT_NE(NewNote(), nullptr);
    // The MDI frame asks its active child first, and the child's frame ends with the
    // application, so the application comes before the main frame.
    const std::vector<std::string> full = {"view", "doc", "child", "app", "main", "app"};
    // Each target in turn is made the one that takes the command, and the log must stop there:
    // with taker 2 it holds view, doc and child. The sixth entry is not tried, because the
    // application would already have taken the command at its first turn.
    for (size_t taker = 0; taker < 5; ++taker) {
        SCOPED_TRACE(full[taker]);
        notes::RouteLog().clear();
        notes::RouteTakers() = {full[taker]};
        EXPECT_TRUE(Main()->OnCmdMsg(ID_NOTE_ROUTE, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(notes::RouteLog(),
                  std::vector<std::string>(full.begin(), full.begin() + taker + 1));
    }
    notes::RouteLog().clear();
    notes::RouteTakers().clear();
    // With no taker the whole chain is walked and the result is false. The application shows up
    // twice, once at the end of the child's chain and once at the end of the main frame's own.
    EXPECT_FALSE(Main()->OnCmdMsg(ID_NOTE_ROUTE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(notes::RouteLog(), full);

    // A WM_COMMAND is offered to the active child's window first, then routed by the frame:
    // a command nobody takes passes the child's targets twice.
    notes::RouteLog().clear();
    Command(ID_NOTE_ROUTE);
    EXPECT_EQ(notes::RouteLog(), (std::vector<std::string>{"view", "doc", "child", "app", "view",
                                                           "doc", "child", "app", "main", "app"}));
}

// The "New" dialog's list, caught as it is made; the test picks a type by its name.
struct NewTypePick
{
    static inline HWND hList = nullptr;
    static inline std::string pick;
    static inline std::vector<std::string> seen;
    // The list box's own window procedure, which handles everything but the one message the hook
    // posts.
    static inline WNDPROC listProc = nullptr;

    static LRESULT CALLBACK ListProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // WM_APP is the signal posted by Hook. On it the list's entries are copied to seen, the
        // wanted one is selected and the dialog is answered; an empty pick answers with Cancel.
        // The answer is posted to the dialog, so this procedure returns before the dialog closes.
        if (msg != WM_APP)
            return ::CallWindowProc(listProc, hWnd, msg, wParam, lParam);
        const int count = static_cast<int>(::SendMessage(hWnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = "";
            ::SendMessage(hWnd, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            seen.emplace_back(text);
        }
        ::SendMessage(hWnd, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(pick.c_str()));
        ::PostMessage(::GetParent(hWnd), WM_COMMAND, pick.empty() ? IDCANCEL : IDOK, 0);
        return 0;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        char cls[32] = "";
        // A CBT hook hears of a window while it is being created, with its handle in wParam. The
        // class name is compared without regard to case. While the hook is installed, a list box
        // made on this thread would be taken for the dialog's, so the test keeps it in place for
        // the File New command alone.
        if (code == HCBT_CREATEWND
            && ::GetClassName(reinterpret_cast<HWND>(wParam), cls, sizeof cls)
            && lstrcmpi(cls, "LISTBOX") == 0) {
            hList = reinterpret_cast<HWND>(wParam);
            // The old procedure must be kept, since ListProc passes the list's normal messages on
            // to it. Without that the list could neither store nor select its entries.
            listProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc)));
            ::PostMessage(hList, WM_APP, 0, 0); // once the dialog runs
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

TEST_F(FrameTest, WithSeveralTemplatesFileNewAsksWhichKindOfDocument)
{
    // The test does not delete the templates it makes; they are handed to the application, which
    // keeps using them for the rest of the test.
    auto* pSketches =
        new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc),
                              RUNTIME_CLASS(notes::CNoteChildFrame), RUNTIME_CLASS(CNoteView));
    // The fields are separated by line breaks: window title, document name, name for File New,
    // filter text and extension. The leading break leaves the window title empty.
    pSketches->m_strDocStrings = "\nSketch\nSketch\nSketches (*.sketch)\n.sketch";
    m_app->AddDocTemplate(pSketches);
    // One without a name for File New is not offered.
    auto* pHidden =
        new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc),
                              RUNTIME_CLASS(notes::CNoteChildFrame), RUNTIME_CLASS(CNoteView));
    // The third field, between the two adjacent line breaks, is empty. That is the name the New
    // dialog would list.
    pHidden->m_strDocStrings = "\nHidden\n\nHidden (*.hid)\n.hid";
    m_app->AddDocTemplate(pHidden);

    // The cancelled case comes last, when a note from the earlier cases is open, so that staying
    // on the same note can be told from having none.
    const struct
    {
        const char* pick; // empty: cancel
        CDocTemplate* pExpected;
    } cases[] = {{"Sketch", pSketches}, {"Note", m_app->m_pTemplate}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        NewTypePick::pick = c.pick;
        NewTypePick::seen.clear();
        NewTypePick::hList = nullptr;
        // Limited to this thread and removed right after the command, so that other windows are
        // not caught. Command returns once the dialog has closed, which is why the active note is
        // remembered before it.
        HHOOK hook =
            ::SetWindowsHookEx(WH_CBT, &NewTypePick::Hook, nullptr, ::GetCurrentThreadId());
        CDocument* pBefore = ActiveNote();
        Command(ID_FILE_NEW);
        ::UnhookWindowsHookEx(hook);
        // Shows that a dialog with a list did appear. Without it, a File New that skipped the
        // question would be judged by leftovers.
        ASSERT_NE(NewTypePick::hList, nullptr);
        EXPECT_EQ(NewTypePick::seen, (std::vector<std::string>{"Note", "Sketch"}));
        if (!c.pExpected) {
            EXPECT_EQ(ActiveNote(), pBefore);
            continue;
        }
        ASSERT_NE(ActiveNote(), pBefore);
        EXPECT_EQ(ActiveNote()->GetDocTemplate(), c.pExpected);
    }
}

TEST_F(FrameTest, WithoutADocumentTheMainFrameComesBeforeTheApplication)
{
    // With no child to ask first, the main frame looks at its own handlers and then goes to the
    // application, so the application is asked once, not twice.
    Command(ID_NOTE_ROUTE);
    EXPECT_EQ(notes::RouteLog(), (std::vector<std::string>{"main", "app"}));
}

TEST_F(FrameTest, TheActiveNotesTemplateMenuReplacesTheFramesUntilTheLastNoteCloses)
{
    // Taken before any note exists, since the first note replaces the menu. The handle must come
    // back when the last note has closed.
    const HMENU hDefault = ::GetMenu(Main()->m_hWnd);
    CNoteDoc* pDoc = NewNote();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(::GetMenu(Main()->m_hWnd), m_app->m_pTemplate->m_hMenuShared);
    NewNote();
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 2);
    // Closes the second note, which is the active one. The first becomes active again, and as both
    // share one template the menu stays the same.
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(::GetMenu(Main()->m_hWnd), m_app->m_pTemplate->m_hMenuShared);
    EXPECT_EQ(ActiveNote(), pDoc);
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(::GetMenu(Main()->m_hWnd), hDefault);
    EXPECT_EQ(Main()->MDIGetActive(), nullptr);
}

// A program that opens its first document before it shows its main window maximises the
// document's window first: activating it then keeps it maximised in the main window.
TEST_F(FrameTest, AChildMaximisedBeforeTheMainWindowShowsStaysMaximised)
{
    // Puts the main window into the state of a program that has not shown itself yet. The child is
    // maximised and activated while its parent is hidden.
    Main()->ShowWindow(SW_HIDE);
    NewNote();
    CMDIChildWnd* pChild = Main()->MDIGetActive();
    ASSERT_NE(pChild, nullptr);
    pChild->ShowWindow(SW_SHOWMAXIMIZED);
    pChild->ActivateFrame();
    Main()->ShowWindow(SW_SHOW);
    // MDIGetActive reports the maximised state through this variable. It starts as FALSE so that
    // the check depends on the call having set it.
    BOOL bMaximized = FALSE;
    EXPECT_EQ(Main()->MDIGetActive(&bMaximized), pChild);
    EXPECT_TRUE(bMaximized);
    EXPECT_TRUE(pChild->IsZoomed());
    // A child not maximised is shown as it is.
    pChild->MDIRestore();
    pChild->ActivateFrame();
    EXPECT_FALSE(pChild->IsZoomed());
    EXPECT_TRUE(pChild->IsWindowVisible());
}

TEST_F(FrameTest, TitlesNameTheNoteInTheChildAndTheMainFrame)
{
    // A new note's title is the template's document name with a running number. Each test has a
    // new application, so the first is Note1.
    NewNote();
    CString child;
    CString main;
    Main()->MDIGetActive()->GetWindowText(child);
    Main()->GetWindowText(main);
    EXPECT_STREQ(child, "Note1");
    EXPECT_STREQ(main, "Note1 - Notes");
    NewNote();
    Main()->GetWindowText(main);
    EXPECT_STREQ(main, "Note2 - Notes");
}

TEST_F(FrameTest, UpdateHandlersGreyAndCheckMenuItemsToolbarButtonsAndPanes)
{
    CNoteDoc* pDoc = NewNote();
    CNoteView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    CToolBar& toolBar = Main()->m_wndToolBar;
    CStatusBar& statusBar = Main()->m_wndStatusBar;

    // The second pass, with everything off, checks that the handlers also take marks away. A
    // handler that could set a check or grey an item but not undo it would pass with one round.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        pView->m_bBold = on;
        pDoc->m_bReadOnly = on;
        // Sets whether Caps Lock counts as switched on, which the third pane of the status bar
        // shows. That pane is disabled when the key is off, so its check uses the opposite of on.
        platform::SetTestKeyState(VK_CAPITAL, false, on);
        // Menu items get their state when the popup opens. Toolbar buttons and panes are brought
        // up to date by OnIdle, so the two groups need different triggers.
        OpenPopup(1);
        EXPECT_EQ((MenuState(ID_NOTE_BOLD) & MF_CHECKED) != 0, on);
        EXPECT_EQ((MenuState(ID_NOTE_APPEND) & MF_GRAYED) != 0, on);
        EXPECT_TRUE(MenuState(ID_NOTE_NOWHERE) & MF_GRAYED); // nothing handles it
        // The command has a handler but no update handler that greys it, so it stays enabled
        // although no target would take it now.
        EXPECT_FALSE(MenuState(ID_NOTE_ROUTE) & MF_GRAYED);

        m_app->OnIdle(0);
        EXPECT_EQ(
            (toolBar.GetButtonStyle(toolBar.CommandToIndex(ID_NOTE_BOLD)) & TBBS_CHECKED) != 0, on);
        EXPECT_EQ((toolBar.GetButtonStyle(toolBar.CommandToIndex(ID_NOTE_APPEND)) & TBBS_DISABLED)
                      != 0,
                  on);
        EXPECT_FALSE(toolBar.GetButtonStyle(toolBar.CommandToIndex(ID_FILE_SAVE)) & TBBS_DISABLED);
        EXPECT_EQ((statusBar.GetPaneStyle(2) & SBPS_DISABLED) != 0, !on);
    }
    // Works because the last pass left the document writable. The pane's new text appears after
    // the next idle pass, not with the command.
    Command(ID_NOTE_APPEND);
    m_app->OnIdle(0);
    EXPECT_STREQ(statusBar.GetPaneText(1), "Lines: 1");
}

TEST_F(FrameTest, ADisabledCommandDoesNotRunEvenWhenSent)
{
    CNoteDoc* pDoc = NewNote();
    // The command is sent straight to the frame, past any greyed menu item. The read-only state
    // must still stop it, which means the update handler is consulted before the command runs.
    pDoc->m_bReadOnly = TRUE;
    Command(ID_NOTE_APPEND);
    EXPECT_EQ(pDoc->m_lines.GetSize(), 0);
}

TEST_F(FrameTest, ClickingAToolbarButtonRunsItsCommandInTheActiveView)
{
    CNoteDoc* pDoc = NewNote();
    CToolBar& toolBar = Main()->m_wndToolBar;
    CRect rc;
    // GetItemRect wants a button's index, not its command, hence the conversion. The rectangle is
    // in the bar's client coordinates, as the simulated clicks need.
    toolBar.GetItemRect(toolBar.CommandToIndex(ID_NOTE_APPEND), &rc);
    ASSERT_TRUE(platform::SendTestClick(toolBar.m_hWnd, platform::TestButton::Left,
                                        rc.CenterPoint().x, rc.CenterPoint().y));
    // The command may still be waiting in the queue after the click, so the messages are handled
    // before the note is looked at.
    platform::PumpMessages();
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);
    EXPECT_TRUE(pDoc->IsModified());

    // Pressed, then released outside the button: nothing happens.
    platform::SendTestMouse(toolBar.m_hWnd, platform::TestMouse::Press, platform::TestButton::Left,
                            rc.CenterPoint().x, rc.CenterPoint().y);
    // The button lets go 40 pixels beyond the right edge. The line count stays at 1 from the first
    // click, showing that press and release must both fall on the button.
    platform::SendTestMouse(toolBar.m_hWnd, platform::TestMouse::Release,
                            platform::TestButton::Left, rc.right + 40, rc.CenterPoint().y);
    platform::PumpMessages();
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);
}

TEST_F(FrameTest, AClickOnTheActiveViewTakesTheKeyboardBack)
{
    NewNote();
    CNoteView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    // The focus went elsewhere (a dialog closed, a bar was used); the view stays the active one.
    ::SetFocus(Main()->m_wndToolBar.m_hWnd);
    // Confirms that the focus really left the view. If it had not, the last checks would hold
    // without the click doing anything.
    ASSERT_NE(::GetFocus(), pView->m_hWnd);
    ASSERT_TRUE(platform::SendTestClick(pView->m_hWnd, platform::TestButton::Left, 20, 20));
    platform::PumpMessages();
    EXPECT_EQ(::GetFocus(), pView->m_hWnd);
    EXPECT_EQ(ActiveView(), pView);
}

TEST_F(FrameTest, AToolbarButtonsTipIsTheSecondLineOfItsCommandsString)
{
    // The bar's control asks its frame; the frame hands the question back to the bar.
    CToolBar& toolBar = Main()->m_wndToolBar;
    // The first command has a string whose second line is the tip. The second id is expected to
    // give an empty tip.
    for (const auto& [id, expected] : {std::pair<int, const char*>{ID_NOTE_APPEND, "Append"},
                                       std::pair<int, const char*>{12345, ""}}) {
        // Starts out empty, so a tip that is not found and leaves the buffer alone reads as an
        // empty string.
        char text[80] = "";
        NMTBGETINFOTIP tip{};
        tip.hdr.hwndFrom = toolBar.m_hWnd;
        tip.hdr.idFrom = static_cast<UINT_PTR>(toolBar.GetDlgCtrlID());
        tip.hdr.code = TBN_GETINFOTIP;
        tip.pszText = text;
        tip.cchTextMax = sizeof text;
        tip.iItem = id;
        // The notification carries the bar as its sender but goes to the frame, the way it arrives
        // when the control asks its parent window.
        Main()->SendMessage(WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
        EXPECT_STREQ(text, expected) << id;
    }
}

TEST_F(FrameTest, BarsTakeTheirSidesAndTheMDIClientTheRest)
{
    CRect client;
    Main()->GetClientRect(&client);
    CRect toolBar;
    CRect dialogBar;
    CRect statusBar;
    CRect mdiClient;
    Main()->m_wndToolBar.GetWindowRect(&toolBar);
    Main()->m_wndDialogBar.GetWindowRect(&dialogBar);
    Main()->m_wndStatusBar.GetWindowRect(&statusBar);
    ::GetWindowRect(Main()->m_hWndMDIClient, &mdiClient);
    // Window rectangles are in screen coordinates. All four are converted to the frame's client
    // area, so edges can be compared with each other and with zero.
    for (CRect* rc : {&toolBar, &dialogBar, &statusBar, &mdiClient})
        Main()->ScreenToClient(rc);
    // Docked bars keep their own length; each has a row of the top dock bar.
    EXPECT_EQ(toolBar.top, 0);
    EXPECT_EQ(toolBar.Height(), 15 + 7);
    EXPECT_EQ(toolBar.Width(), Main()->m_wndToolBar.CalcFixedLayout(FALSE, TRUE).cx);
    CRect dockTop;
    // The bar is narrower than the frame, but the dock bar holding it spans the full width. This
    // is what lets the dialog bar start on a row of its own below.
    Main()->GetDlgItem(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&dockTop);
    EXPECT_EQ(dockTop.Width(), client.Width());
    EXPECT_EQ(dialogBar.top, toolBar.bottom);
    EXPECT_EQ(statusBar.bottom, client.bottom);
    // From top to bottom the rows meet without gaps: toolbar, dialog bar, MDI client, status bar.
    // A bar that is hidden or added must move these edges, never overlap them.
    EXPECT_EQ(mdiClient.top, dialogBar.bottom);
    EXPECT_EQ(mdiClient.bottom, statusBar.top);

    // Hiding a bar gives its room to the client.
    Command(ID_VIEW_TOOLBAR);
    ::GetWindowRect(Main()->m_hWndMDIClient, &mdiClient);
    Main()->ScreenToClient(&mdiClient);
    // The dialog bar moves up into the toolbar's row, so the client now starts at the dialog bar's
    // height alone. The rectangle was measured before the move, but its height still holds.
    EXPECT_EQ(mdiClient.top, dialogBar.Height());
    OpenPopup(1);
    EXPECT_FALSE(MenuState(ID_VIEW_TOOLBAR) & MF_CHECKED);
    EXPECT_TRUE(MenuState(ID_VIEW_STATUS_BAR) & MF_CHECKED);
}

TEST_F(FrameTest, TheFrameShowsItsBarsAndNotes)
{
    CNoteDoc* pDoc = NewNote();
    Command(ID_NOTE_APPEND);
    Command(ID_NOTE_APPEND);
    ActiveView()->m_bBold = TRUE;
    // The idle pass carries the bold state to the toolbar button, whose colour is read further
    // down.
    m_app->OnIdle(0);
    Main()->SetMessageText("Ready");
    platform::PumpMessages();
    // Stored in the general test folder and not in m_dir, which TearDown deletes, so the picture
    // can be looked at after the run.
    const std::string png = ::testing::TempDir() + "nodara-notes-frame.png";
    EXPECT_TRUE(platform::SaveWindowImage(Main()->m_hWnd, png.c_str()));
    ASSERT_EQ(pDoc->m_lines.GetSize(), 2);

    // The checked Bold button's face is lighter than the bar around it.
    CToolBar& toolBar = Main()->m_wndToolBar;
    CRect bold;
    toolBar.GetItemRect(toolBar.CommandToIndex(ID_NOTE_BOLD), &bold);
    CRect separator;
    // Here 2 is an index in the bar, not a command. The spot shows the bar's bare background for
    // comparison.
    toolBar.GetItemRect(2, &separator);
    const COLORREF face =
        platform::GetBackBufferPixel(toolBar.m_hWnd, separator.left + 1, separator.top + 1);
    // Two pixels in from the corner, past the button's edge and clear of its picture, so the pixel
    // belongs to the face.
    const COLORREF checked =
        platform::GetBackBufferPixel(toolBar.m_hWnd, bold.left + 2, bold.top + 2);
    EXPECT_EQ(face, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(GetRValue(checked), GetRValue(face));
}

TEST_F(FrameTest, SavingAnUntitledNoteAsksForANameWithTheTemplatesFilter)
{
    const std::string path = m_dir + "/plan.note";
    CNoteDoc* pDoc = SavedNote(path, 2);
    ASSERT_FALSE(m_requests.empty());
    const platform::CommonDialogRequest& request = m_requests.back();
    EXPECT_EQ(request.kind, platform::CommonDialog::Save);
    ASSERT_GE(request.filters.size(), 2U);
    // The first filter is built from the template's filter text and extension; the one for all
    // files follows it.
    EXPECT_EQ(request.filters[0],
              (std::pair<std::string, std::string>{"Notes (*.note)", "*.note"}));
    EXPECT_EQ(request.filters[1].first, "All Files (*.*)");

    EXPECT_STREQ(pDoc->GetPathName(), path.c_str());
    EXPECT_STREQ(pDoc->GetTitle(), "plan.note");
    EXPECT_FALSE(pDoc->IsModified());
    CString main;
    Main()->GetWindowText(main);
    EXPECT_STREQ(main, "plan.note - Notes");

    // Saved again under its name without asking.
    Command(ID_NOTE_APPEND);
    // Remembers the number of requests, as the first save already made one. The second save knows
    // the path and must add none.
    const size_t asked = m_requests.size();
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_requests.size(), asked);

    Command(ID_FILE_CLOSE);
    // The note was closed, so this reads the file from disk. It must hold 3 lines: the 2 of the
    // first save and the one appended before the second.
    CDocument* pOpened = m_app->OpenDocumentFile(path.c_str());
    ASSERT_NE(pOpened, nullptr);
    EXPECT_EQ(static_cast<CNoteDoc*>(pOpened)->m_lines.GetSize(), 3);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FrameTest, TheRecentFileListKeepsSavedNotesOnTheMenuAndInTheProfile)
{
    const std::string first = m_dir + "/first.note";
    const std::string second = m_dir + "/second.note";
    // The list has the latest file first, so after these two saves second.note is entry 1 and
    // first.note is entry 2.
    SavedNote(first, 1);
    SavedNote(second, 1);
    OpenPopup(0);
    CString text;
    ::GetMenuString(::GetMenu(Main()->m_hWnd), ID_FILE_MRU_FILE1, text.GetBuffer(512), 512,
                    MF_BYCOMMAND);
    text.ReleaseBuffer();
    EXPECT_EQ(std::string(text), "&1 " + second);
    ::GetMenuString(::GetMenu(Main()->m_hWnd), ID_FILE_MRU_FILE2, text.GetBuffer(512), 512,
                    MF_BYCOMMAND);
    text.ReleaseBuffer();
    EXPECT_EQ(std::string(text), "&2 " + first);

    // Writes the list to the profile, where File1 matches the first entry on the menu.
    m_app->SaveStdProfileSettings();
    EXPECT_EQ(std::string(m_app->GetProfileString("Recent File List", "File1")), second);

    // Choosing an entry opens it; one that is gone leaves the list with a message.
    Command(ID_FILE_CLOSE);
    // Both notes must be closed. An open one would be activated without touching the disk, and the
    // deleted file would go unnoticed.
    Command(ID_FILE_CLOSE);
    std::filesystem::remove(second);
    // Entry 2 is first.note. Opening it moves it to the top and pushes second.note down to entry
    // 2, so the same command below now means the deleted file.
    Main()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE2);
    ASSERT_NE(ActiveNote(), nullptr);
    EXPECT_STREQ(ActiveNote()->GetPathName(), first.c_str());
    Main()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE2);
    ASSERT_EQ(m_boxes.size(), 1U);
    EXPECT_EQ(m_boxes[0], second + " was not found.");
    // The missing file's entry has been removed, leaving first.note on top and the second place
    // empty.
    EXPECT_STREQ((*m_app->m_pRecentFileList)[0], first.c_str());
    EXPECT_TRUE((*m_app->m_pRecentFileList)[1].IsEmpty());
}

TEST_F(FrameTest, OpeningANoteThatIsOpenActivatesItsFrame)
{
    const std::string path = m_dir + "/plan.note";
    CNoteDoc* pDoc = SavedNote(path, 1);
    NewNote();
    ASSERT_NE(ActiveNote(), pDoc);
    // Gives back the document that is already open, not a second copy. The count stays at 2: this
    // note and the new one.
    EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), pDoc);
    EXPECT_EQ(ActiveNote(), pDoc);
    EXPECT_EQ(m_app->GetOpenDocumentCount(), 2);
}

TEST_F(FrameTest, ClosingAModifiedNoteAsksWhetherToSaveIt)
{
    struct Case
    {
        int answer;
        bool stillOpen;
        int linesOnDisk;
    };
    // The file holds 1 line and the open note 2. Cancel and No leave the file at 1; Yes writes the
    // second line before closing. Cancel is the one answer that keeps the note open.
    const Case cases[] = {{IDCANCEL, true, 1}, {IDNO, false, 1}, {IDYES, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = m_dir + "/plan" + std::to_string(c.answer) + ".note";
        const std::string name = "plan" + std::to_string(c.answer) + ".note";
        CNoteDoc* pDoc = SavedNote(path, 1);
        Command(ID_NOTE_APPEND);
        m_boxes.clear();
        m_answers = {c.answer};
        Command(ID_FILE_CLOSE);
        ASSERT_EQ(m_boxes.size(), 1U);
        EXPECT_EQ(m_boxes[0], "Save changes to " + name + "?");
        EXPECT_EQ(m_app->GetOpenDocumentCount(), c.stillOpen ? 1 : 0);
        if (c.stillOpen) {
            EXPECT_EQ(ActiveNote(), pDoc);
            EXPECT_TRUE(pDoc->IsModified());
            // The note kept open by Cancel must be closed before the file is opened below.
            // Otherwise the open document would come back, with its 2 lines, and say nothing about
            // the disk.
            m_answers = {IDNO};
            Command(ID_FILE_CLOSE);
        }
        auto* pReopened = static_cast<CNoteDoc*>(m_app->OpenDocumentFile(path.c_str()));
        ASSERT_NE(pReopened, nullptr);
        EXPECT_EQ(pReopened->m_lines.GetSize(), c.linesOnDisk);
        // Leaves no document open, so the counts of the next case start from zero.
        Command(ID_FILE_CLOSE);
    }
}

TEST_F(FrameTest, ClosingTheMainFrameAsksForEveryModifiedNoteAndCanBeCancelled)
{
    NewNote();
    Command(ID_NOTE_APPEND);
    m_answers = {IDCANCEL};
    Main()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(Main()->m_hWnd));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Save changes to Note1?"}));
    m_answers = {IDNO};
    // Taken before the window closes, because the frame object cannot be asked for its handle
    // afterwards.
    const HWND hMain = Main()->m_hWnd;
    Main()->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hMain));
    // Keeps TearDown from reaching for the window that has just been destroyed.
    m_app->m_pMainWnd = nullptr;
}

TEST_F(FrameTest, TheEndOfTheSessionOffersModifiedNotesThenClosesThemAll)
{
    struct Case
    {
        int answer;
        bool ended;
    };
    // Cancel keeps the session going with both notes open, the modified and the new one. No gives
    // up the changes, and both are closed.
    const Case cases[] = {{IDCANCEL, false}, {IDNO, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = m_dir + "/kept" + std::to_string(c.answer) + ".note";
        SavedNote(path, 1);
        Command(ID_NOTE_APPEND);
        NewNote(); // unmodified: closes without a question
        m_boxes.clear();
        m_answers = {c.answer};
        EXPECT_EQ(platform::EndSession(false), c.ended);
        EXPECT_EQ(m_boxes, (std::vector<std::string>{"Save changes to kept"
                                                     + std::to_string(c.answer) + ".note?"}));
        EXPECT_EQ(m_app->GetOpenDocumentCount(), c.ended ? 0 : 2);
        if (!c.ended) {
            m_answers = {IDNO};
            // After a cancelled end the notes are still there; they are closed so that the next
            // case counts its own documents alone.
            m_app->CloseAllDocuments(TRUE);
        }
    }
}

TEST_F(FrameTest, AFailedSaveKeepsThePreviousFileAndTheChanges)
{
    const std::string path = m_dir + "/plan.note";
    CNoteDoc* pDoc = SavedNote(path, 2);
    // The exact bytes are kept, since a save that stops halfway could leave a file of the right
    // length or one that still opens.
    const std::string before = ReadBytes(path);
    Command(ID_NOTE_APPEND);
    pDoc->m_bFailNextSave = TRUE;
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Failed to save document."}));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->m_lines.GetSize(), 3);
    // Nothing is left beside it.
    int files = 0;
    // Looks at the top level of the folder and skips subfolders, such as those for settings. The
    // one file allowed is the note itself; a second would be a temporary file left by the failed
    // save.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(FrameTest, SavingThroughALinkKeepsTheLinkAndTheFilesPermissions)
{
    const std::string real = m_dir + "/real.note";
    const std::string link = m_dir + "/link.note";
    CNoteDoc* pDoc = SavedNote(real, 1);
    // Read and write for the owner alone is set on purpose. If saving made a new file with default
    // permissions, the comparison below would usually show it.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read
                                           | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, link);
    Command(ID_NOTE_APPEND);
    // Saves by the link's name, not through the command, which would use the document's own path.
    ASSERT_TRUE(pDoc->OnSaveDocument(link.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // status follows links and is_symlink does not. Together they show that the link is still a
    // link and that its target kept its permissions.
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Command(ID_FILE_CLOSE);
    // Opening the real file shows where the data went: 2 lines mean the save reached the link's
    // target.
    auto* pReopened = static_cast<CNoteDoc*>(m_app->OpenDocumentFile(real.c_str()));
    ASSERT_NE(pReopened, nullptr);
    EXPECT_EQ(pReopened->m_lines.GetSize(), 2);
}

TEST_F(FrameTest, AMissingOrDamagedFileOpensNothingAndSaysWhy)
{
    const std::string missing = m_dir + "/missing.note";
    const std::string damaged = m_dir + "/damaged.note";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream(damaged, std::ios::binary) << "not a note at all";
    const std::pair<std::string, std::string> cases[] = {{missing, missing + " was not found."},
                                                         {damaged, "Unexpected file format."}};
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        m_boxes.clear();
        EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
        EXPECT_EQ(m_boxes, std::vector<std::string>{message});
        // A failed open must also undo what it had begun: no document stays registered and no
        // empty child window remains.
        EXPECT_EQ(m_app->GetOpenDocumentCount(), 0);
        EXPECT_EQ(Main()->MDIGetActive(), nullptr);
    }
}

TEST_F(FrameTest, ThePrintLoopWritesAPdfPagePerPage)
{
    NewNote();
    Command(ID_NOTE_APPEND);
    CNoteView* pView = ActiveView();
    const std::string pdf = m_dir + "/note.pdf";
    CPrintInfo info;
    // With a direct print and a named output file no dialog is needed, so the test can call
    // DoPrint without preparing an answer.
    info.m_bDirect = TRUE;
    info.m_strOutputFile = pdf.c_str();
    ASSERT_TRUE(pView->DoPrint(&info));
    // The view's own record gives the order of the pages, and the count in the PDF shows that they
    // reached the file.
    EXPECT_EQ(pView->m_printedPages, (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(CountPdfPages(pdf), 3);
}

TEST_F(FrameTest, PrintingToTheFilePrinterAsksWhereTheFileGoes)
{
    NewNote();
    Command(ID_NOTE_APPEND);
    const std::string pdf = m_dir + "/note-printed.pdf";
    // The refused name must come first. After the other round the file exists, and its absence
    // could no longer be checked.
    for (const bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed);
        std::vector<platform::CommonDialog> asked;
        std::string proposed;
        // Replaces the fixture's hook for the rest of the test, so m_requests and m_files play no
        // part here.
        platform::SetCommonDialogHook([&](const platform::CommonDialogRequest& request,
                                          platform::CommonDialogAnswer& answer) {
            asked.push_back(request.kind);
            if (request.kind == platform::CommonDialog::Print) {
                // This printer writes to a file. The print dialog gives no file name, and that is
                // what brings up the second dialog.
                answer.printer = "Print to PDF file";
                return true;
            }
            proposed = request.fileName;
            answer.files = {pdf};
            // The name is filled in both times, but returning false cancels the dialog, so the
            // name must not be used then.
            return bNamed;
        });
        ActiveView()->m_printedPages.clear();
        Command(ID_FILE_PRINT);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0], platform::CommonDialog::Print);
        EXPECT_NE(asked[1], platform::CommonDialog::Print);
        // Named after the document, without the title's mark of unsaved changes.
        EXPECT_EQ(proposed.find('*'), std::string::npos);
        EXPECT_NE(proposed.find(".pdf"), std::string::npos);
        // Without a name nothing is printed.
        EXPECT_EQ(std::filesystem::exists(pdf), bNamed);
        EXPECT_EQ(ActiveView()->m_printedPages.size(), bNamed ? 3u : 0u);
    }
    EXPECT_EQ(CountPdfPages(pdf), 3);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FrameTest, AFileNamedInThePrintDialogIsWrittenWithoutAskingAgain)
{
    NewNote();
    Command(ID_NOTE_APPEND);
    const std::string pdf = m_dir + "/note-named.pdf";
    std::vector<platform::CommonDialog> asked;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            asked.push_back(request.kind);
            answer.printer = "Print to PDF file";
            // Giving the file here, next to the printer, makes the second dialog unnecessary;
            // asked must hold the print dialog alone.
            answer.outputFile = pdf;
            return true;
        });
    Command(ID_FILE_PRINT);
    EXPECT_EQ(asked, std::vector<platform::CommonDialog>{platform::CommonDialog::Print});
    EXPECT_EQ(ActiveView()->m_printedPages.size(), 3u);
    EXPECT_EQ(CountPdfPages(pdf), 3);
    EXPECT_TRUE(m_boxes.empty());
}

// The paper of a PDF's first page in points, width and height.
std::pair<double, double> PdfPaper(const std::string& path)
{
    const std::string text = ReadBytes(path);
    std::smatch media;
    // Two groups catch the width and height, taken from the first match in the file. Without a
    // match the result is zero by zero, so the size checks fail with clear numbers and stod is not
    // given an empty text.
    if (!std::regex_search(text, media, std::regex("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")))
        return {0, 0};
    return {std::stod(media[1]), std::stod(media[2])};
}

TEST_F(FrameTest, EveryPrintTakesThePaperAndOrientationOfPrintSetup)
{
    NewNote();
    const std::string pdf = m_dir + "/note-a5.pdf";
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.kind, platform::CommonDialog::Print);
            answer.printer = "Print to PDF file";
            // Print Setup and the print dialog are of the same kind; this flag tells them apart.
            // Setup chooses the paper, and the later dialogs check that the choice is already
            // filled in when they open.
            if (request.flags & PD_PRINTSETUP) {
                answer.landscape = true;
                // Sizes are in hundredths of a millimetre and given upright, 148 by 210 mm. The
                // turn to landscape is a separate setting.
                answer.paper = {14800, 21000}; // A5
            } else {
                // The print dialog starts from the setup and keeps it.
                EXPECT_TRUE(answer.landscape);
                EXPECT_EQ(answer.paper.cx, 14800);
                answer.outputFile = pdf;
            }
            return true;
        });
    // Must come before the prints: it stores the choice in m_hDevMode, from which they take paper
    // and orientation.
    m_app->OnFilePrintSetup();
    ASSERT_NE(m_app->m_hDevMode, nullptr);
    struct Case
    {
        const char* name;
        BOOL bDirect;
    };
    // The direct print stands between two with the dialog, to show that it uses the same settings
    // and leaves them as they were for the next one.
    for (const Case& c :
         {Case{"dialog", FALSE}, Case{"direct", TRUE}, Case{"dialog again", FALSE}}) {
        SCOPED_TRACE(c.name);
        // Makes sure the size read below comes from this round and not from a PDF written by the
        // one before.
        std::filesystem::remove(pdf);
        CPrintInfo info;
        info.m_bDirect = c.bDirect;
        if (c.bDirect)
            info.m_strOutputFile = pdf.c_str();
        ASSERT_TRUE(ActiveView()->DoPrint(&info));
        // A5 turned: 210 by 148 millimetres.
        const auto [width, height] = PdfPaper(pdf);
        // A point is 1/72 inch, so 210 mm is about 595.3 points and 148 mm about 419.5. One point
        // of tolerance allows for rounding.
        EXPECT_NEAR(width, 210 / 25.4 * 72, 1.0);
        EXPECT_NEAR(height, 148 / 25.4 * 72, 1.0);
    }
}

TEST_F(FrameTest, APrintWithoutTheDialogDoesNotOverwriteTheFileTheDialogNamed)
{
    NewNote();
    const std::string named = m_dir + "/note-named.pdf";
    const std::string other = m_dir + "/note-other.pdf";
    std::vector<platform::CommonDialog> asked;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            asked.push_back(request.kind);
            answer.printer = "Print to PDF file";
            // Both places for a name are filled. The print dialog's answer is used through
            // outputFile, the save dialog's through files, so the file that appears tells which
            // dialog was followed.
            answer.outputFile = named;
            answer.files = {other};
            return true;
        });
    Command(ID_FILE_PRINT);
    ASSERT_TRUE(std::filesystem::exists(named));
    // Once removed, the file could come back only if the second print reused its name.
    std::filesystem::remove(named);
    CPrintInfo info;
    // No output file is set, so the direct print has to ask with a save dialog.
    info.m_bDirect = TRUE;
    EXPECT_TRUE(ActiveView()->DoPrint(&info));
    // The settings keep the dialog's printer, but the direct print asks for its own file.
    EXPECT_FALSE(std::filesystem::exists(named));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(asked, (std::vector<platform::CommonDialog>{platform::CommonDialog::Print,
                                                          platform::CommonDialog::Save}));
}

TEST_F(FrameTest, ThePrintDialogsProposeTheDocumentsNameInItsFolderOrTheHome)
{
    const std::string home = m_dir + "/home";
    std::filesystem::create_directories(home);
    const char* pszHome = std::getenv("HOME");
    // Copied at once, because changing the variable may make the pointer from getenv invalid.
    const std::string oldHome = pszHome ? pszHome : "";
    setenv("HOME", home.c_str(), 1);
    std::filesystem::create_directories(m_dir + "/notes");
    // A saved note proposes its own folder. The new one has no path, so for it the home folder set
    // above is expected.
    CNoteDoc* pSaved = SavedNote(m_dir + "/notes/Weekly.note", 1);
    CNoteDoc* pFresh = NewNote();
    Command(ID_NOTE_APPEND); // the title's mark of changes
    std::vector<platform::CommonDialogRequest> asked;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            asked.push_back(request);
            answer.printer = "Print to PDF file";
            // Print Setup chooses the file printer; the other dialogs are cancelled.
            return (request.flags & PD_PRINTSETUP) != 0;
        });
    m_app->OnFilePrintSetup();
    const struct
    {
        CNoteDoc* pDoc;
        std::string folder;
        // Empty means that the exact name is not checked; the general rules for the name still
        // apply.
        std::string name;
    } cases[] = {{pSaved, m_dir + "/notes", "Weekly.pdf"}, {pFresh, home, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The view is reached through its document, because the saved note is no longer the active
        // one.
        POSITION pos = c.pDoc->GetFirstViewPosition();
        CView* pView = c.pDoc->GetNextView(pos);
        ASSERT_NE(pView, nullptr);
        asked.clear();
        // Without the direct flag the print dialog opens, with it the save dialog. Both are
        // cancelled by the hook, so DoPrint returns false both times.
        for (const BOOL bDirect : {FALSE, TRUE}) {
            CPrintInfo info;
            info.m_bDirect = bDirect;
            EXPECT_FALSE(pView->DoPrint(&info));
        }
        // The print dialog, then the file dialog of the print without it.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].kind, platform::CommonDialog::Print);
        EXPECT_EQ(asked[1].kind, platform::CommonDialog::Save);
        for (const platform::CommonDialogRequest& request : asked) {
            EXPECT_EQ(request.folder, c.folder);
            if (!c.name.empty()) {
                EXPECT_EQ(request.fileName, c.name);
            }
            EXPECT_EQ(request.fileName.find('*'), std::string::npos);
            // More than 4 characters means there is a name before ".pdf", and it keeps the substr
            // below in range.
            ASSERT_GT(request.fileName.size(), 4u);
            EXPECT_EQ(request.fileName.substr(request.fileName.size() - 4), ".pdf");
        }
    }
    if (oldHome.empty())
        unsetenv("HOME");
    else
        setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FrameTest, ACancelledPrintDialogPrintsNothing)
{
    NewNote();
    // No file is queued, so the fixture's hook records the request and cancels the dialog.
    Command(ID_FILE_PRINT);
    ASSERT_FALSE(m_requests.empty());
    EXPECT_EQ(m_requests.back().kind, platform::CommonDialog::Print);
    // The page range is known before the dialog opens, so the view has prepared the print even
    // though it is then cancelled.
    EXPECT_EQ(m_requests.back().maxPage, 3);
    EXPECT_TRUE(ActiveView()->m_printedPages.empty());
}

TEST_F(FrameTest, BarStateIsSavedAndRestored)
{
    CNoteMainFrame* pMain = Main();
    pMain->ShowControlBar(&pMain->m_wndToolBar, FALSE, FALSE);
    // Floats the dialog bar at a given point, which the restored position is compared with.
    pMain->FloatControlBar(&pMain->m_wndDialogBar, CPoint(300, 200));
    ASSERT_TRUE(pMain->m_wndDialogBar.IsFloating());
    pMain->SaveBarState("Bars");

    // Both bars are changed after saving, so the checks below cannot pass unless LoadBarState puts
    // them back.
    pMain->ShowControlBar(&pMain->m_wndToolBar, TRUE, FALSE);
    pMain->DockControlBar(&pMain->m_wndDialogBar, AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_FALSE(pMain->m_wndDialogBar.IsFloating());
    EXPECT_EQ(pMain->m_wndDialogBar.GetParent(), pMain->GetDlgItem(AFX_IDW_DOCKBAR_BOTTOM));

    pMain->LoadBarState("Bars");
    EXPECT_FALSE(pMain->m_wndToolBar.IsVisible());
    EXPECT_TRUE(pMain->m_wndStatusBar.IsVisible());
    ASSERT_TRUE(pMain->m_wndDialogBar.IsFloating());
    EXPECT_TRUE(pMain->m_wndDialogBar.IsVisible());
    CRect floating;
    // While it floats, the bar sits in a small frame window of its own. That window's corner is
    // the bar's saved position.
    pMain->m_wndDialogBar.GetParentFrame()->GetWindowRect(&floating);
    EXPECT_EQ(floating.TopLeft(), CPoint(300, 200));

    // Closing the floating bar's window hides the bar; docking brings it back.
    pMain->m_wndDialogBar.GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_FALSE(pMain->m_wndDialogBar.IsVisible());
    // Docking settles where the bar goes and ShowControlBar makes it visible again; closing had
    // hidden the bar, not destroyed it.
    pMain->DockControlBar(&pMain->m_wndDialogBar, AFX_IDW_DOCKBAR_TOP);
    pMain->ShowControlBar(&pMain->m_wndDialogBar, TRUE, FALSE);
    EXPECT_TRUE(pMain->m_wndDialogBar.IsVisible());
    EXPECT_FALSE(pMain->m_wndDialogBar.IsFloating());
}

TEST_F(FrameTest, TheDialogBarsButtonSendsItsCommandToTheFrame)
{
    CNoteDoc* pDoc = NewNote();
    CWnd* pButton = Main()->m_wndDialogBar.GetDlgItem(ID_NOTE_APPEND);
    ASSERT_NE(pButton, nullptr);
    // The button carries the command's own id, so its click reaches the bar as that command and is
    // passed on through the frame to the active note.
    pButton->SendMessage(BM_CLICK);
    platform::PumpMessages();
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1);
}

} // namespace

namespace {

// A single-document program: the template's frame is the main window and its one document is
// reused for every file.
class SingleDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
        // Every question gets the same answer, m_answer, until the test changes it. No queue is
        // needed here.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_boxes.emplace_back(text);
            return m_answer;
        });
        // The frame is a plain CFrameWnd, while document and view are those of the other tests.
        m_pTemplate =
            new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(notes::CNoteDoc),
                                   RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(notes::CNoteView));
        m_app.AddDocTemplate(m_pTemplate);
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd && m_app.m_pMainWnd->m_hWnd)
            m_app.m_pMainWnd->DestroyWindow();
        platform::PumpMessages();
        platform::SetMessageBoxHook(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    std::string m_dir = MakeFrameTempFolder();
    CWinApp m_app{"Notes"};
    CSingleDocTemplate* m_pTemplate = nullptr;
    std::vector<std::string> m_boxes;
    // No by default, so a question that is not expected does not start a save.
    int m_answer = IDNO;
};

TEST_F(SingleDocTest, TheOneDocumentIsReusedAndItsFrameIsTheMainWindow)
{
    auto* pDoc = static_cast<notes::CNoteDoc*>(m_app.OpenDocumentFile(nullptr));
    ASSERT_EQ(pDoc, nullptr); // a null name is no file: File New makes the untitled one
    m_app.OnFileNew();
    POSITION pos = m_pTemplate->GetFirstDocPosition();
    pDoc = static_cast<notes::CNoteDoc*>(m_pTemplate->GetNextDoc(pos));
    ASSERT_NE(pDoc, nullptr);
    auto* pFrame = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
    EXPECT_STREQ(pDoc->GetTitle(), "Untitled");
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_STREQ(title, "Untitled - Notes");

    // The line is put straight into the document, past the command, so the modified flag has to be
    // set by hand. Without it File New would not ask.
    pDoc->m_lines.Add("kept until asked");
    pDoc->SetModifiedFlag();
    m_answer = IDCANCEL;
    m_app.OnFileNew();
    EXPECT_EQ(pDoc->m_lines.GetSize(), 1); // cancelled: nothing changed
    m_answer = IDNO;
    m_app.OnFileNew();
    pos = m_pTemplate->GetFirstDocPosition();
    // The same object comes back, emptied: File New reuses the document and does not make another.
    EXPECT_EQ(m_pTemplate->GetNextDoc(pos), pDoc);
    EXPECT_EQ(pDoc->m_lines.GetSize(), 0);
    // One question for the cancelled File New and one for the answered one. The first File New had
    // nothing to save and did not ask.
    EXPECT_EQ(m_boxes.size(), 2U);
    EXPECT_EQ(m_app.m_pMainWnd, pFrame);
}

// Two views side by side in a static splitter; dragging the bar moves it.
class CSplitFrame : public CFrameWnd
{
public:
    CSplitterWnd m_splitter;

protected:
    // The context names the document, so both views attach to it. The steps stop at the first
    // failure, and a FALSE makes the creation of the frame fail. The left pane asks for 120
    // pixels; the right one takes the rest, whatever its own size says.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        // Asked for a shared vertical bar, as the Gantt window's splitter is.
        return m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_VSCROLL)
               && m_splitter.CreateView(0, 0, RUNTIME_CLASS(notes::CNoteView), CSize(120, 0),
                                        pContext)
               && m_splitter.CreateView(0, 1, RUNTIME_CLASS(notes::CNoteView), CSize(0, 0),
                                        pContext);
    }
};

TEST_F(SingleDocTest, ASplitterSizesItsPanesAndTheUserMovesTheBar)
{
    // Made with new because a frame window deletes itself when its window is destroyed. It must
    // not be used after DestroyWindow.
    auto* pFrame = new CSplitFrame;
    CCreateContext context;
    notes::CNoteDoc doc;
    // The document lives on the stack, so it must not delete itself when its last view goes, which
    // is what the flag on the next line prevents.
    doc.m_bAutoDelete = FALSE;
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(pFrame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context));
    CSplitterWnd& splitter = pFrame->m_splitter;
    // The frame's layout gives the remaining room to the window with this id. It has to be set
    // before RecalcLayout, or the splitter would not be sized to the frame.
    splitter.SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    pFrame->RecalcLayout();
    int cx = 0;
    int cxMin = 0;
    splitter.GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(cx, 120);
    CRect right;
    splitter.GetPane(0, 1)->GetWindowRect(&right);
    splitter.ScreenToClient(&right);
    // The right pane starts where the bar ends: the left pane's 120 pixels plus the bar's width.
    EXPECT_EQ(right.left, 120 + splitter.m_cxSplitter);
    // No bar of its own beside the panes: the right one reaches the splitter's edge.
    EXPECT_FALSE(splitter.GetStyle() & WS_VSCROLL);
    CRect whole;
    splitter.GetClientRect(&whole);
    CRect outer;
    splitter.GetWindowRect(&outer);
    EXPECT_EQ(whole.Width(), outer.Width());
    EXPECT_EQ(right.right, whole.right);
    EXPECT_EQ(doc.m_viewList.GetCount(), 2);

    // Drag the bar 50 pixels to the right.
    const int barX = 120 + splitter.m_cxSplitter / 2;
    platform::SendTestMouse(splitter.m_hWnd, platform::TestMouse::Press, platform::TestButton::Left,
                            barX, 50);
    platform::SendTestMouse(splitter.m_hWnd, platform::TestMouse::Move, platform::TestButton::Left,
                            barX + 50, 50);
    platform::SendTestMouse(splitter.m_hWnd, platform::TestMouse::Release,
                            platform::TestButton::Left, barX + 50, 50);
    platform::PumpMessages();
    splitter.GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(cx, 170);
    pFrame->DestroyWindow();
    // Destroying the frame destroys both views, and each takes itself off the document's list. The
    // document outlives them and is checked here.
    EXPECT_EQ(doc.m_viewList.GetCount(), 0);
}

} // namespace
