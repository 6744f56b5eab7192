// The web export's own dialogs driven through the real message loop: the object placement
// dialog, the additional folders and the root pick, each looked at in a picture.

#include "../states/MapViewFixture.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "document/MindMapDoc.h"
#include "outline/OutlineView.h"
#include "res/ShellRes.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "web/AdditionalFoldersDlg.h"
#include "web/DialogHtmlExportCompleteDlg.h"
#include "web/DialogObjectPlacement.h"
#include "web/DialogRootPick.h"
#include "web/DialogSelectPlacement.h"
#include "web/ExportDesitantionWizPage.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlExportWizard.h"
#include "web/HtmlIncludeDlg.h"
#include "web/HtmlQuickExportDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/BinStorage.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <commctrl.h>
#include <windows.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Runs `step` once on the first visible active window with that caption, from a timer of the
/// modal loop.
class WebDialogStep
{
public:
    // The timer belongs to no window and its callback gets no user data, so the static pointer is
    // the one way OnTimer can find this object. It is set before the timer starts. One step can be
    // live at a time: a second would take over the pointer, and destroying either would clear it
    // for both.
    WebDialogStep(std::string caption, std::function<void(HWND)> step)
        : m_caption(std::move(caption))
        , m_step(std::move(step))
    {
        s_pRunning = this;
        m_timer = ::SetTimer(nullptr, 0, 20, OnTimer);
    }
    // The timer is stopped before the pointer is cleared. A tick already waiting in the queue then
    // finds a null pointer in OnTimer and does nothing.
    ~WebDialogStep()
    {
        ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    // Tells a step that ran from one whose window did not appear. Tests check it after DoModal,
    // because the expectations inside the step count for nothing if it was skipped.
    bool Ran() const { return m_bRan; }

private:
    // Polls every 20 milliseconds until the active window of this thread is visible and has
    // exactly the wanted caption. A dialog still being built, or another window in front, just
    // means waiting for the next tick.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        WebDialogStep* pSelf = s_pRunning;
        if (!pSelf || pSelf->m_bRan)
            return;
        HWND hActive = ::GetActiveWindow();
        // The text is cut to 127 characters plus the terminator, so a step waiting for a longer
        // caption would not match.
        char caption[128] = {};
        if (hActive)
            ::GetWindowTextA(hActive, caption, sizeof caption);
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_caption != caption)
            return;
        // Set before the call, not after it. Steps pump messages and send commands, so this same
        // timer can fire again while the step is still on the stack, and the flag is what keeps it
        // from being entered twice.
        pSelf->m_bRan = true;
        pSelf->m_step(hActive);
    }

    std::string m_caption;
    std::function<void(HWND)> m_step;
    UINT_PTR m_timer = 0;
    bool m_bRan = false;
    static inline WebDialogStep* s_pRunning = nullptr;
};

// Gives each test its own settings, temporary folder and picture folder under one directory, and
// replaces message boxes and shell launches with recorders. Tests drive a dialog through a
// WebDialogStep and then read m_messages and m_opened to see what the person would have been told
// or shown.
class WebExportDialogsTest : public mapviewtest::MapViewTest
{
protected:
    WebExportDialogsTest()
    {
        // The process id keeps test programs that run side by side apart. Tests within one process
        // share the name, so the directory is emptied first in case an earlier run left something
        // behind.
        m_dir = fs::temp_directory_path() / ("web-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "config");
        // Must come before the registry is reset and the application object is made, so that
        // settings looked up through this variable lie in the test's directory and not in the
        // user's own.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        platform::ResetRegistryForTests();
        // A main window an earlier test closed leaves its WM_QUIT, which would end the first
        // modal loop here at once.
        MSG quit;
        while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        // The trailing slash is part of the value. The preview and the export's clean-up are later
        // checked at "temp/htmlpreview" and "temp/~NodaraHtmlExport" below the test's directory.
        m_app->WriteProfileString("Options", "TempDirectory", (m_dir / "temp/").string().c_str());
        m_app->WriteProfileString("Options\\Html", "ResourceHtmlImgPath",
                                  NODARA_RESOURCE_ROOT "/html/img/");
        m_app->WriteProfileString("Options", "ResourceImagePath", NODARA_RESOURCE_ROOT "/img/");
        CNdFileHandle::ForgetSharedFolders();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        // No box appears: the text is recorded and an answer returned at once, so a modal loop is
        // not held up. With no answer queued the result is IDOK, which is neither IDYES nor IDNO,
        // so a test that expects a Yes/No question has to fill m_answers first.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            const int nAnswer = m_answers.empty() ? IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return nAnswer;
        });
        // Nothing is launched. The request is kept for the test to inspect, and the caller is told
        // the result in m_bShellSucceeds, which a test may change before the call.
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request);
            return m_bShellSucceeds;
        });
        // Without this variable, or with an empty one, the pictures go below m_dir and are deleted
        // with it by the destructor. Set it to a folder elsewhere to keep them for looking at.
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    // The hooks go first because they capture this object. The directory goes last, after the
    // application object, since the settings and temporary files lie in it.
    ~WebExportDialogsTest() override
    {
        platform::SetShellExecuteHook({});
        platform::SetMessageBoxHook({});
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        fs::remove_all(m_dir);
    }

    CHtmlExport* Export() { return CHtmlQuickExportDlg::GetHtmlExport(m_pDocument, "CHtmlExport"); }
    // The order of calls matters to the tests: automatic placement gives the entries rows in the
    // order they were attached, so the first object lands in row 0, the second in row 1.
    CObjectRes* Attach(CBaseNode* pNode, const char* pszType, const char* pszText)
    {
        auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>(pszType);
        pObject->SetText(pszText);
        pNode->AddResourceObject(pObject);
        return pObject;
    }
    // The cast gives null if the container is of another class. The tests use the result directly,
    // so they call this for nodes that are known to have a page.
    static CHtmlExportPageContainer* Page(CBaseNode* pNode)
    {
        return dynamic_cast<CHtmlExportPageContainer*>(
            pNode->GetContainer("CHtmlExportPageContainer"));
    }
    // Waiting messages are handled first so that pending repaints are in the picture. A failed
    // save fails the test, but the picture's content is not compared with anything.
    void Shot(HWND hWnd, const std::string& name)
    {
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(hWnd, (m_shots / (name + ".png")).string().c_str()));
    }
    /// A mouse event at a client point of the dialog.
    static void Mouse(HWND hDialog, platform::TestMouse kind, POINT client)
    {
        // SendTestMouse is given a point counted from the window's outer corner, frame and caption
        // included, so the client point goes through screen coordinates. If the client area begins
        // 3 right and 25 down from that corner, client (10, 20) becomes (13, 45).
        RECT window;
        ::GetWindowRect(hDialog, &window);
        POINT screen = client;
        ::ClientToScreen(hDialog, &screen);
        platform::SendTestMouse(hDialog, kind, platform::TestButton::Left, screen.x - window.left,
                                screen.y - window.top);
        // The event is fully handled before returning, so a caller may check the grid or send the
        // next part of a drag at once.
        platform::PumpMessages();
    }

    fs::path m_dir;
    fs::path m_shots;
    std::unique_ptr<CMindMapApp> m_app;
    ULONG_PTR m_token = 0;
    std::vector<std::string> m_messages;
    std::deque<int> m_answers; // what the message boxes are answered, in turn; then OK
    std::vector<platform::ShellExecuteRequest> m_opened;
    bool m_bShellSucceeds = true;
};

/// The client point at the middle of a grid cell, as the dialog shows it unscrolled.
POINT WebDialogCellPoint(HWND hDialog, CDialogObjectPlacement& dialog, int nColumn, int nRow)
{
    // The cells are laid out relative to the placement area, while the mouse helper needs points
    // of the dialog. The rectangle is mapped as two points, from the screen to the dialog's client
    // area.
    RECT area;
    ::GetWindowRect(::GetDlgItem(hDialog, IDC_PLACEMENT_AREA), &area);
    ::MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&area), 2);
    const CPlacementCell* pCell = dialog.GetGrid().GetCell(nColumn, nRow);
    // Half of the width but a quarter of the height: a cell at (6, 6) that is 92 by 92 gives (52,
    // 29) inside the area. Scrolling is not taken into account, so the grid must stand at its top.
    return POINT{area.left + pCell->x + pCell->cx / 2, area.top + pCell->y + pCell->cy / 4};
}

TEST_F(WebExportDialogsTest, ObjectsArePlacedMergedDraggedAndExcludedAndKeptOnCancel)
{
    BuildMap(3);
    CObjectRes* pPicture = Attach(Main(), "CImageObjectRes", "Harbour photo");
    CObjectRes* pLink = Attach(Main(), "CTextObjectRes", "Tide tables");
    CObjectRes* pSound = Attach(Main(), "CSoundObjectRes", "Foghorn");
    Attach(Child(Main(), 0), "CImageObjectRes", "Lighthouse");
    pPicture->SetPath((m_dir / "harbour.png").string().c_str());
    pSound->SetPath((m_dir / "foghorn.wav").string().c_str());
    m_pDocument->UpdateDirtyObjects();
    CHtmlExport* pExport = Export();
    ASSERT_NE(pExport, nullptr);

    CDialogObjectPlacement dialog(&m_parent);
    dialog.SetPageWidth(800);
    // Column 2 is the middle one of five. The checks in the step find the three entries stacked
    // there in rows 0 to 2, in the order they were attached.
    dialog.SetDefaultPlacement(2);
    dialog.SetOnlyUpdated(false);
    dialog.SetRootNode(Main());
    dialog.SetExport(pExport);
    CHtmlExportPageContainer* pPage = Page(Main());
    // Declared outside the step because it is filled while the dialog is open and read again after
    // it has closed. The ASSERT on step.Ran() below keeps a null pointer from being used if the
    // step did not run.
    CExportObjectStruct* pPictureEntry = nullptr;
    // The step has to exist before DoModal, which does not return until the dialog closes. It ends
    // by posting the closing command instead of sending it, so the lambda is finished before the
    // dialog is taken down.
    WebDialogStep step("Export Wizard", [&](HWND hDialog) {
        // Every exported branch is a page; the one shown lost its mark of a changed page.
        HWND hTree = ::GetDlgItem(hDialog, IDC_PLACEMENT_TREE);
        // The main branch and the three children built by BuildMap(3) make four tree items,
        // whether or not a page holds objects.
        EXPECT_EQ(::SendMessageA(hTree, TVM_GETCOUNT, 0, 0), 4);
        EXPECT_EQ(dialog.GetPage(), pPage);
        CPlacementGrid& grid = dialog.GetGrid();
        pPictureEntry = pPage->FindExportObject(pPicture);
        ASSERT_NE(pPictureEntry, nullptr);
        EXPECT_EQ(grid.GetCell(2, 0)->pEntry, pPictureEntry);
        EXPECT_EQ(grid.GetCell(2, 1)->pEntry, pPage->FindExportObject(pLink));
        EXPECT_EQ(grid.GetCell(2, 2)->pEntry, pPage->FindExportObject(pSound));
        Shot(hDialog, "object-placement");

        // The spacing is held at 50; an empty edit is a gap of 0 and stays empty.
        ::SetDlgItemTextA(hDialog, IDC_PLACEMENT_SPACING, "80");
        platform::PumpMessages();
        char typed[16] = {};
        ::GetDlgItemTextA(hDialog, IDC_PLACEMENT_SPACING, typed, sizeof typed);
        EXPECT_STREQ(typed, "50");
        EXPECT_EQ(grid.GetCellGap(), 50);
        ::SetDlgItemTextA(hDialog, IDC_PLACEMENT_SPACING, "");
        platform::PumpMessages();
        ::GetDlgItemTextA(hDialog, IDC_PLACEMENT_SPACING, typed, sizeof typed);
        EXPECT_STREQ(typed, "");
        EXPECT_EQ(grid.GetCellGap(), 0);
        ::SetDlgItemTextA(hDialog, IDC_PLACEMENT_SPACING, "10");
        // Ten is the value left in the grid from here on, and the page is checked for it after
        // Cancel.
        platform::PumpMessages();

        // Dragging over two empty cells selects them; Merge Cells merges them.
        Mouse(hDialog, platform::TestMouse::Press, WebDialogCellPoint(hDialog, dialog, 3, 0));
        // The pressed cell and the cell under the pointer are opposite corners of the range:
        // columns 3 and 4 by rows 0 and 1, four cells in all.
        Mouse(hDialog, platform::TestMouse::Move, WebDialogCellPoint(hDialog, dialog, 4, 1));
        Mouse(hDialog, platform::TestMouse::Release, WebDialogCellPoint(hDialog, dialog, 4, 1));
        EXPECT_EQ(grid.GetSelection().size(), 4u);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_PLACEMENT_MERGE)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_PLACEMENT_SPLIT)));
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_PLACEMENT_MERGE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDC_PLACEMENT_MERGE)));
        EXPECT_EQ(grid.GetCell(3, 0)->nColumnSpan, 2);
        EXPECT_EQ(grid.GetCell(3, 0)->nRowSpan, 2);
        // Merging leaves the new merged cell selected, so Split becomes available without another
        // click.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_PLACEMENT_SPLIT)));

        // The picture dragged by its picture into the merged cell.
        const RECT picture = CPlacementGrid::PictureRect(*grid.GetCell(2, 0));
        RECT area;
        ::GetWindowRect(::GetDlgItem(hDialog, IDC_PLACEMENT_AREA), &area);
        ::MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&area), 2);
        Mouse(hDialog, platform::TestMouse::Press,
              POINT{area.left + picture.left + 5, area.top + picture.top + 5});
        // Cell (3, 1) is covered by the merged cell, so the drop goes to its owner. That is why
        // the entry is found at (3, 0) and its stored row is 0, not 1.
        Mouse(hDialog, platform::TestMouse::Move, WebDialogCellPoint(hDialog, dialog, 3, 1));
        Mouse(hDialog, platform::TestMouse::Release, WebDialogCellPoint(hDialog, dialog, 3, 1));
        EXPECT_EQ(grid.GetCell(3, 0)->pEntry, pPictureEntry);
        EXPECT_EQ(pPictureEntry->m_nXPos, 3);
        EXPECT_EQ(pPictureEntry->m_nYPos, 0);

        // The sound excluded: listed, unplaced and no longer exported.
        dialog.ExcludeEntry(pPage->FindExportObject(pSound));
        HWND hList = ::GetDlgItem(hDialog, IDC_PLACEMENT_EXCLUDED);
        EXPECT_EQ(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0), 1);
        Shot(hDialog, "object-placement-edited");
        ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The dialog works on the page's entries themselves, so IDCANCEL undoes nothing. The checks
    // below read the same entries and the page's rows after the window is gone.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_TRUE(step.Ran());

    // Cancel keeps what was changed; the page keeps the rows it had, and gains none.
    CExportObjectStruct* pSoundEntry = pPage->FindExportObject(pSound);
    EXPECT_FALSE(pSoundEntry->m_bIncluded);
    EXPECT_EQ(pSoundEntry->m_nXPos, -1);
    EXPECT_EQ(pSoundEntry->m_bManuallyPositioned, 1);
    EXPECT_EQ(pPictureEntry->m_nXPos, 3);
    // The three objects were first given one row each. Row 2 held only the sound, which is now
    // excluded, yet the count stays at 3.
    EXPECT_EQ(pPage->GetRows().size(), 3u);
    // The stored cell is a RECT used as a record: right holds the column span and bottom the row
    // span. The merge over columns 3 and 4 therefore reads as 2.
    EXPECT_EQ(pPage->GetRow(0)->m_cells[3].right, 2);
    EXPECT_EQ(pPage->GetCellGap(), 10);
    EXPECT_FALSE(pPage->IsContainerDirty());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WebExportDialogsTest, OnlyUpdatedPagesAreVisitedAndNoneLeftIsSaid)
{
    BuildMap(2);
    m_pDocument->UpdateDirtyObjects();
    for (CBaseNode* pNode : {Main(), Child(Main(), 0), Child(Main(), 1)})
        Page(pNode)->SetContainerDirty(false);
    // Exactly one page is marked, and it is the last in tree order. Opening on it shows that
    // unmarked pages are skipped, and it is also the place from which going forward has to wrap.
    Page(Child(Main(), 1))->SetContainerDirty(true);

    // SetOnlyUpdated is not called here: the test relies on a new dialog visiting changed pages
    // only, until the search fails and the dialog switches that off itself.
    CDialogObjectPlacement dialog(&m_parent);
    dialog.SetRootNode(Main());
    dialog.SetExport(Export());
    WebDialogStep step("Export Wizard", [&](HWND hDialog) {
        // The first changed page opens; once reviewed, ">>" finds no other.
        EXPECT_EQ(dialog.GetPage(), Page(Child(Main(), 1)));
        EXPECT_TRUE(m_messages.empty());
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_PLACEMENT_NEXT, BN_CLICKED), 0);
        EXPECT_EQ(m_messages, std::vector<std::string>{"No updated pages to review"});
        EXPECT_FALSE(dialog.IsOnlyUpdated());
        // Now every page is visited in turn, wrapping round.
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_PLACEMENT_NEXT, BN_CLICKED), 0);
        // The order is main branch, first child, second child. The dialog stayed on the second
        // child when no changed page was found, so one step forward wraps to the main branch and
        // one step back returns to the last page.
        EXPECT_EQ(dialog.GetPage(), Page(Main()));
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_PLACEMENT_PREVIOUS, BN_CLICKED), 0);
        EXPECT_EQ(dialog.GetPage(), Page(Child(Main(), 1)));
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(step.Ran());
}

TEST_F(WebExportDialogsTest, ThePreviewWritesThePageAndOpensIt)
{
    BuildMap(1);
    Attach(Main(), "CTextObjectRes", "Tide tables");
    m_pDocument->UpdateDirtyObjects();
    CHtmlExport* pExport = Export();
    CDialogObjectPlacement dialog(&m_parent);
    dialog.SetOnlyUpdated(false);
    dialog.SetRootNode(Main());
    dialog.SetExport(pExport);
    WebDialogStep step("Export Wizard", [&](HWND hDialog) {
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_PLACEMENT_PREVIEW, BN_CLICKED), 0);
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].verb, "open");
    // A search that may match only at position 0 is a test for a prefix: the file must lie in a
    // path beginning with "htmlpreview" in the temporary folder, whatever the rest of its name.
    EXPECT_EQ(m_opened[0].file.rfind((m_dir / "temp" / "htmlpreview").string(), 0), 0u)
        << m_opened[0].file;
    EXPECT_TRUE(fs::exists(m_opened[0].file));
}

TEST(AdditionalFolders, TheChecksNameTheFirstReasonToRefuse)
{
    // One entry is written with slashes and one with backslashes, so that the cases can compare
    // paths across both spellings.
    const std::vector<CString> folders = {"/web/Docs", "C:\\Site\\Media"};
    struct Case
    {
        const char* path;
        UINT nMessage;
        const char* name;
    };
    // Message 0 means the folder is accepted. The name is the last part of the path as typed and
    // is filled in for accepted and refused folders alike, since the messages quote it.
    const Case cases[] = {
        {"/web/img", IDS_FOLDERS_RESERVED, "img"},
        {"C:\\Web\\NDFILES", IDS_FOLDERS_RESERVED, "NDFILES"},
        {"/web/Pictures", 0, "Pictures"},
        {"/web/Docs/Sub", IDS_FOLDERS_NESTED, "Sub"},
        {"/WEB/docs/Sub", IDS_FOLDERS_NESTED, "Sub"},         // regardless of case
        {"/web/Docs2", 0, "Docs2"},                           // a longer name is no sub-folder
        {"/other/docs", IDS_FOLDERS_EXISTS, "docs"},          // the same folder name
        {"/web", IDS_FOLDERS_NESTED, "web"},                  // a folder above one in the list
        {"C:/Site/Media/Clips", IDS_FOLDERS_NESTED, "Clips"}, // either separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CString name;
        EXPECT_EQ(CAdditionalFoldersDlg::CheckNewFolder(folders, c.path, name), c.nMessage);
        EXPECT_STREQ(name.GetString(), c.name);
    }
}

TEST_F(WebExportDialogsTest, AdditionalFoldersAreAddedCheckedAndReplaceTheMapsOnOk)
{
    BuildMap(1);
    for (const char* pszPath :
         {"/maps/media/a.png", "/Maps/Media/b.png", "/maps/docs/c.txt", "plain.txt"}) {
        // Creating the handles in the document is enough for their folders to be offered as used.
        // The first two differ only in the case of their folder, and the last has no folder at
        // all.
        auto* pFile = m_pDocument->CreateTypedObject<CFileHandle>("CFileHandle");
        pFile->SetFilePath(pszPath);
    }
    auto* pOld = m_pDocument->CreateTypedObject<CFolderHandle>("CFolderHandle");
    pOld->SetOwner(m_pDocument);
    pOld->SetFolderPath("/maps/old");
    m_pDocument->GetAdditionalFolders().push_back(pOld);

    const auto folderList = [](HWND hDialog, int nID) {
        std::vector<std::string> lines;
        const int nCount = static_cast<int>(::SendDlgItemMessageA(hDialog, nID, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < nCount; ++i) {
            // LB_GETTEXT is not told the size of the buffer, so this must be large enough for the
            // longest line in the list.
            char text[MAX_PATH] = {};
            ::SendDlgItemMessageA(hDialog, nID, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            // Either spelling of a folder may be the one kept.
            std::string line = text;
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, which plain char may hold for letters beyond ASCII.
            for (char& ch : line)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            lines.push_back(line);
        }
        return lines;
    };
    const auto press = [](HWND hDialog, int nID) {
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
    };
    // Selecting a line with LB_SETCURSEL sends no notification to the dialog. The LBN_SELCHANGE is
    // therefore sent by hand; without it the Add button would stay grey.
    const auto pickUsed = [](HWND hDialog, int nItem) {
        ::SendDlgItemMessageA(hDialog, IDC_FOLDERS_USED, LB_SETCURSEL, nItem, 0);
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_FOLDERS_USED, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDC_FOLDERS_USED)));
    };
    {
        // The block ends the first step's life before the second one below is created. Both use
        // the same static pointer, so they must not overlap.
        CAdditionalFoldersDlg dialog(&m_parent);
        dialog.SetDocument(m_pDocument);
        WebDialogStep step("Additional Folders", [&](HWND hDialog) {
            // The used folders once each, whatever their case, sorted; a bare file name has
            // none.
            const std::vector<std::string> used = folderList(hDialog, IDC_FOLDERS_USED);
            // The empty first line comes from "plain.txt". It shifts the real folders, so index 1
            // below is the docs folder and index 2 the media folder.
            EXPECT_EQ(used, (std::vector<std::string>{"", "/maps/docs", "/maps/media"}));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_FOLDERS_ADD_USED)));
            pickUsed(hDialog, 2);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_FOLDERS_ADD_USED)));
            press(hDialog, IDC_FOLDERS_ADD_USED);
            pickUsed(hDialog, 1);
            press(hDialog, IDC_FOLDERS_ADD_USED);
            // Refused for its name although it lies elsewhere: a trailing slash does not hide that
            // the last part is "docs". The three refusals here produce the three messages checked
            // after the dialog, in this order.
            EXPECT_FALSE(dialog.AddFolder("/elsewhere/docs/"));
            // Both reserved and below a folder in the list. The reserved name is reported, so that
            // check comes before the one for nested folders.
            EXPECT_FALSE(dialog.AddFolder("/maps/media/img"));
            EXPECT_FALSE(dialog.AddFolder("/maps/media/clips"));
            EXPECT_EQ(folderList(hDialog, IDC_FOLDERS_LIST),
                      (std::vector<std::string>{"/maps/old", "/maps/media", "/maps/docs"}));
            Shot(hDialog, "additional-folders");
            // Remove takes the selected line and greys itself.
            ::SendDlgItemMessageA(hDialog, IDC_FOLDERS_LIST, LB_SETCURSEL, 0, 0);
            ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_FOLDERS_LIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDC_FOLDERS_LIST)));
            press(hDialog, IDC_FOLDERS_REMOVE);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDialog, IDC_FOLDERS_REMOVE)));
            ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(step.Ran());
    }
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{"A folder with the name 'docs' already exists.",
                                        "'img' is a reserved folder name.",
                                        "You cannot add both a folder and a sub-folder."}));
    // OK replaces the map's whole list. The folder present before is gone because it was removed
    // in the dialog, and the two added ones follow in the order they were added, each owned by the
    // document.
    std::vector<std::string> kept;
    for (CFolderHandle* pFolder : m_pDocument->GetAdditionalFolders()) {
        CString path = pFolder->GetFolderPath();
        path.MakeLower();
        kept.emplace_back(path.GetString());
        EXPECT_EQ(pFolder->GetOwner(), static_cast<COwner*>(m_pDocument));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"/maps/media", "/maps/docs"}));
    // Its place on the screen is kept for the next time.
    int values[4] = {};
    // Only the form is checked, four integers separated by spaces, as the position itself depends
    // on where the window was put.
    EXPECT_EQ(std::sscanf(
                  m_app->GetProfileString("Dialog Positions", "AdditionalFolders", "").GetString(),
                  "%i %i %i %i", &values[0], &values[1], &values[2], &values[3]),
              4);

    // Cancel leaves the map's list as it was.
    CAdditionalFoldersDlg dialog(&m_parent);
    dialog.SetDocument(m_pDocument);
    WebDialogStep step("Additional Folders", [&](HWND hDialog) {
        EXPECT_TRUE(dialog.AddFolder("/maps/more"));
        ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The new folder was accepted by the dialog but held only there, so the two folders from the
    // first run remain.
    EXPECT_EQ(m_pDocument->GetAdditionalFolders().size(), 2u);
}

TEST_F(WebExportDialogsTest, TheRootPickKeepsItsChoiceAndSettlesItAfterATimer)
{
    BuildMap(1);
    CBaseNode* pSecond = AddNode(Root(), "Second map");
    m_pDocument->UpdateDirtyObjects();
    CDialogRootPick page(&m_parent);
    ASSERT_TRUE(page.Create(IDD_ROOT_PICK, &m_parent));
    page.Fill(Root());
    ASSERT_EQ(page.GetList().GetItemCount(), 2);
    // The list shows each root's text with a space in front, so a comparison with the plain node
    // text would fail.
    EXPECT_STREQ(page.GetList().GetItemText(1, 0).GetString(), " Second map");
    EXPECT_EQ(page.GetSelectedRoot(), nullptr);

    CBinStorageManager manager{m_pDocument};
    CBinStorage stored{&manager, "CDialogRootPick", ID_NULL_OBJECT};
    // The list has two entries, so index 7 names none of them and the page falls back to index 0.
    // The cast stores the value as a LONG, the type it is read back with below.
    stored.Save("ExportRoot", static_cast<LONG>(7)); // beyond the list: the first map
    ASSERT_TRUE(page.Load(&stored));
    EXPECT_EQ(page.GetSelectedRoot(), Main());
    EXPECT_EQ(page.GetSelectedIndex(), 0);

    // A person's choice becomes the page's after the list settles.
    platform::UseTestClock(1000);
    page.GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The two getters differ on purpose here: GetSelectedRoot follows the list at once, while
    // GetSelectedIndex keeps the settled choice until the timer has fired. With the clock standing
    // still, pumping messages alone does not change the index.
    EXPECT_EQ(page.GetSelectedRoot(), pSecond);
    platform::PumpMessages();
    EXPECT_EQ(page.GetSelectedIndex(), 0);
    // Advancing the clock by 150 milliseconds is enough for the settling timer to come due. The
    // message pump then delivers it, and the real clock is restored before anything else is
    // tested.
    platform::AdvanceTestClock(150);
    platform::PumpMessages();
    platform::UseRealClock();
    EXPECT_EQ(page.GetSelectedIndex(), 1);
    CBinStorage saved{&manager, "CDialogRootPick", ID_NULL_OBJECT};
    ASSERT_TRUE(page.Save(&saved));
    // Starts at a value the page would not store here, so a load that leaves the variable alone
    // cannot pass the check.
    LONG nSaved = -1;
    EXPECT_TRUE(saved.Load("ExportRoot", nSaved));
    EXPECT_EQ(nSaved, 1);
    page.DestroyWindow();
}

// A kind switched off on the include page leaves every layout below the root when the page is
// hidden; switched on again it comes back unplaced, for the next export to place.
TEST_F(WebExportDialogsTest, TheIncludePagePushesAKindIntoEveryLayoutWhenHidden)
{
    BuildMap(2);
    CBaseNode* pSub = AddNode(Child(Main(), 1), "Sub topic");
    // A root, a child and a grandchild: the change has to reach every depth below the root, not
    // just the direct children.
    const std::vector<CBaseNode*> nodes = {Main(), Child(Main(), 0), pSub};
    std::vector<CObjectRes*> pictures;
    for (CBaseNode* pNode : nodes) {
        pictures.push_back(Attach(pNode, "CImageObjectRes", "Picture"));
        Attach(pNode, "CTextObjectRes", "Link");
    }
    m_pDocument->UpdateDirtyObjects();
    CHtmlExport* pExport = Export();
    pExport->SetRootNode(Main());
    for (CBaseNode* pNode : nodes) {
        // Placing the objects touches the layout, so the mark is cleared afterwards. Any mark seen
        // later then comes from hiding the include page.
        Page(pNode)->AutoPlaceObjects(pExport, 1);
        Page(pNode)->SetContainerDirty(false);
    }
    CHtmlIncludeDlg page(&m_parent, pExport);
    ASSERT_TRUE(page.Create(IDD_HTML_INCLUDE, &m_parent));
    page.ShowWindow(SW_SHOW);
    // Hidden without a change: no layout is touched.
    page.ShowWindow(SW_HIDE);
    for (CBaseNode* pNode : nodes)
        EXPECT_FALSE(Page(pNode)->IsContainerDirty());

    page.ShowWindow(SW_SHOW);
    Shot(page.GetSafeHwnd(), "include-page");
    // CheckDlgButton changes the box without a click notification. The new state takes effect when
    // the page is hidden, which is the step that updates m_kinds and the layouts.
    page.CheckDlgButton(IDC_INCLUDE_PICTURES, BST_UNCHECKED);
    page.ShowWindow(SW_HIDE);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        CExportObjectStruct* pEntry = Page(nodes[i])->FindExportObject(pictures[i]);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_FALSE(pEntry->m_bIncluded);
        EXPECT_EQ(pEntry->m_nYPos, -1);
        EXPECT_TRUE(Page(nodes[i])->IsContainerDirty());
        // The other kinds stay where they were.
        EXPECT_TRUE(Page(nodes[i])->GetExportObjects().back()->m_bIncluded);
    }
    EXPECT_FALSE(page.m_kinds[6]); // pictures

    page.ShowWindow(SW_SHOW);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_INCLUDE_PICTURES), BST_UNCHECKED);
    page.CheckDlgButton(IDC_INCLUDE_PICTURES, BST_CHECKED);
    page.ShowWindow(SW_HIDE);
    for (size_t i = 0; i < nodes.size(); ++i) {
        CExportObjectStruct* pEntry = Page(nodes[i])->FindExportObject(pictures[i]);
        EXPECT_TRUE(pEntry->m_bIncluded);
        // Included again but without a position: the old cell is not remembered, and -1 leaves the
        // entry for automatic placement.
        EXPECT_EQ(pEntry->m_nXPos, -1);
    }
    page.DestroyWindow();
}

} // namespace

// The web-export command's wizard mode: a map, a time line, or a map whose outline is open.
TEST_F(WebExportDialogsTest, TheWizardsModeFollowsTheMapKindAndAnOpenOutline)
{
    BuildMap(1);
    // No document counts as a plain map, mode 0, so callers may ask before one is open.
    EXPECT_EQ(CHtmlExportWizard::ModeFor(nullptr), 0);
    EXPECT_EQ(CHtmlExportWizard::ModeFor(m_pDocument), 0);

    HINSTANCE hResources = AfxGetResourceHandle();
    // The outline is created with the test program's own module as the source of resources. The
    // earlier handle is put back once the window is gone, since the other dialogs load their
    // templates through it.
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    CCreateContext context;
    context.m_pCurrentDoc = m_pDocument;
    // No delete follows, because an MFC view frees itself when its window is destroyed. The
    // pointer must not be used after DestroyWindow.
    auto* pOutline = new COutlineView;
    ASSERT_TRUE(pOutline->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                                 &m_parent, AFX_IDW_PANE_FIRST, &context));
    EXPECT_EQ(CHtmlExportWizard::ModeFor(m_pDocument), 2);
    pOutline->DestroyWindow();
    platform::PumpMessages();
    AfxSetResourceHandle(hResources);
    EXPECT_EQ(CHtmlExportWizard::ModeFor(m_pDocument), 0);

    CDocumentNode* pLine = m_pDocument->GetStyleDocumentNode("CTimeLineDocumentNode");
    ASSERT_NE(pLine, nullptr);
    // The same document changes mode as soon as its document node is replaced by a time line's;
    // neither a new document nor a view is needed.
    m_pDocument->SetDocumentNode(pLine);
    EXPECT_EQ(CHtmlExportWizard::ModeFor(m_pDocument), 1);
}

// The destination page: the folder proposed from the export's stored folder; a missing folder is
// made, with its "NDHtmlExport", only when the person says Yes; No to making it or to
// overwriting an earlier export keeps the page.
TEST_F(WebExportDialogsTest, TheDestinationPageProposesItsFolderAndMakesOneOnlyWhenAsked)
{
    // The proposal is the stored folder without its last part: a final "NDHtmlExport" is taken
    // off, and so is a file name. The separator before it stays, in whichever style was stored,
    // and an empty path gives an empty proposal.
    const struct
    {
        const char* pszStored;
        const char* pszProposed;
    } folders[] = {
        {"/home/ann/Sites/NDHtmlExport/", "/home/ann/Sites/"},
        {"C:\\Sites\\NDHtmlExport\\", "C:\\Sites\\"},
        {"/home/ann/Sites/old/index.htm", "/home/ann/Sites/old/"},
        {"", ""},
    };
    for (const auto& f : folders)
        EXPECT_STREQ(CExportDesitantionWizPage::ProposedFolder(f.pszStored).GetString(),
                     f.pszProposed)
            << f.pszStored;

    BuildMap(1);
    Export()->SetExportFolder((m_dir / "Stored/NDHtmlExport/").string().c_str());
    CExportDesitantionWizPage page;
    ASSERT_TRUE(page.Create(IDD_WEB_WIZ_DESTINATION, &m_parent));
    page.SetMode(0);
    page.SetDocument(m_pDocument);
    char shown[MAX_PATH] = {};
    ::GetDlgItemTextA(page.GetSafeHwnd(), IDC_WEB_WIZ_PATH, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), (m_dir / "Stored").string() + "/");

    CString create;
    create.LoadString(IDS_WEB_WIZ_CREATE_FOLDER);
    CString overwrite;
    overwrite.LoadString(IDS_WEB_OVERWRITE_EXPORT);
    // Neither "New" nor "Site" exists yet. After a No, checking that "New" is absent proves that
    // no level of the path was made.
    const fs::path wanted = m_dir / "New" / "Site";
    ::SetDlgItemTextA(page.GetSafeHwnd(), IDC_WEB_WIZ_PATH, wanted.string().c_str());
    m_answers = {IDNO};
    EXPECT_FALSE(page.Apply());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], create.GetString());
    EXPECT_FALSE(fs::exists(m_dir / "New"));

    // Yes makes the folder and the export's own in it; the run itself needs the wizard's
    // template, which this page was not given.
    m_answers = {IDYES};
    // The result is left unchecked because the run cannot complete here. What counts is that one
    // question was asked and that the folders were made before the run was tried.
    page.Apply();
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1], create.GetString());
    EXPECT_TRUE(fs::is_directory(wanted / "NDHtmlExport"));

    // An earlier export there is overwritten only when the person agrees.
    m_answers = {IDNO};
    // The folder made by the previous call now stands for an earlier export. The path exists, so
    // the question about creating it is skipped and the one about overwriting is asked instead.
    EXPECT_FALSE(page.Apply());
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[2], overwrite.GetString());
    page.DestroyWindow();
}

// Top-level windows made while the destination page exports: title and the window they were
// made for.
struct WebDialogMadeWindow
{
    std::string title;
    HWND parent;
};
// Global because a hook procedure receives no user data. It is cleared just before the hook is
// installed, so it holds only the windows of one run.
std::vector<WebDialogMadeWindow> g_webDialogMadeWindows;

LRESULT CALLBACK WebDialogCreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    // This code arrives before the window exists, with its creation data still at hand. That
    // catches a progress window which is gone again by the time Apply returns. Child windows are
    // left out, and a missing title is stored as empty because a std::string cannot be built from
    // null.
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (!(cs->style & WS_CHILD))
            g_webDialogMadeWindows.push_back({cs->lpszName ? cs->lpszName : "", cs->hwndParent});
    }
    // Passing the call on also supplies the return value, which matters: a non-zero result for
    // HCBT_CREATEWND would stop the window from being created.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// After the export the page empties the temporary folder under a simple progress window with
// string 573 as its title, asking nothing.
TEST_F(WebExportDialogsTest, TheExportsCleanUpShowsItsTitleAndAsksNothing)
{
    BuildMap(1);
    CHtmlExport* pExport = Export();
    ASSERT_NE(pExport, nullptr);
    CPOM& templates = pExport->GetDisplayTable();
    auto* pRoot = templates.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator",
                                                                        ID_NULL_OBJECT);
    ASSERT_NE(pRoot, nullptr);
    // The run needs a page definition to work from. This one is saved into the storage that the
    // page later gets through SetStorageManager.
    pRoot->CreateNewPageDef()->SetWidth(600);
    CXMLStorageManager storage(&templates);
    ASSERT_TRUE(pRoot->Save(storage.CreateStorage(pRoot), true));
    const fs::path temporary = m_dir / "temp" / "~NodaraHtmlExport";
    // Leftovers from an earlier run, a folder with a file in it, so that the clean-up has
    // something nested to delete and its effect can be seen.
    fs::create_directories(temporary / "old");
    std::ofstream(temporary / "old" / "page.htm") << "left from before";
    fs::create_directories(m_dir / "site");

    CExportDesitantionWizPage page;
    ASSERT_TRUE(page.Create(IDD_WEB_WIZ_DESTINATION, &m_parent));
    page.SetMode(0);
    page.SetDocument(m_pDocument);
    page.SetStorageManager(&storage);
    ::SetDlgItemTextA(page.GetSafeHwnd(), IDC_WEB_WIZ_PATH, (m_dir / "site").string().c_str());
    CString title;
    title.LoadString(IDS_WEB_WIZ_DELETING_TEMP);
    ASSERT_STREQ(title.GetString(), "Deleting temporary files...");
    CString complete;
    complete.LoadString(IDS_WEB_HTML_EXPORT);
    // A successful export ends in its own modal dialog, which would hold Apply up for good. This
    // step closes it, and Ran() later confirms that it appeared.
    WebDialogStep close(complete.GetString(),
                        [](HWND hDialog) { ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0); });
    g_webDialogMadeWindows.clear();
    HHOOK hook =
        ::SetWindowsHookExA(WH_CBT, WebDialogCreationHook, nullptr, ::GetCurrentThreadId());
    // The result is kept and checked after the hook is removed, so that nothing created later is
    // recorded.
    const bool bApplied = page.Apply();
    ::UnhookWindowsHookEx(hook);
    EXPECT_TRUE(bApplied);
    EXPECT_TRUE(close.Ran());
    // The text after << is evaluated only when the expectation fails, that is when the list has a
    // first message to show.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    const auto progress = std::find_if(
        g_webDialogMadeWindows.begin(), g_webDialogMadeWindows.end(),
        [&](const WebDialogMadeWindow& made) { return made.title == title.GetString(); });
    ASSERT_NE(progress, g_webDialogMadeWindows.end());
    // Owned by the page, that is by the window the page sits in.
    EXPECT_EQ(progress->parent, ::GetAncestor(page.GetSafeHwnd(), GA_ROOT));
    // The folder itself stays and only its contents go.
    EXPECT_TRUE(fs::is_directory(temporary));
    EXPECT_FALSE(fs::exists(temporary / "old"));
    page.DestroyWindow();
}

// "Upload with FTP" starts the upload helper beside the program; without it the person is told.
TEST_F(WebExportDialogsTest, UploadWithoutItsHelperProgramSaysSo)
{
    platform::SetShellExecuteHook({}); // the layer's own lookup finds no helper
    CString failed;
    failed.LoadString(IDS_WEB_UPLOAD_FAILED);
    CDialogHtmlExportCompleteDlg dialog(&m_parent);
    dialog.SetTitle("HTML Export");
    dialog.m_exportFolder = (m_dir / "site/").string().c_str();
    WebDialogStep step("HTML Export", [&](HWND hDialog) {
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_HTML_COMPLETE_UPLOAD, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDC_HTML_COMPLETE_UPLOAD)));
        ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    EXPECT_TRUE(step.Ran());
    EXPECT_EQ(m_messages, (std::vector<std::string>{failed.GetString()}));
}

// The export pages keep their choices under these property names, the locator's spelt as maps
// already store it; a name missing on loading keeps the page's choice.
TEST_F(WebExportDialogsTest, TheExportPagesStoreTheirChoicesByName)
{
    BuildMap(1);
    CBinStorageManager manager{m_pDocument};
    CHtmlIncludeDlg include(&m_parent, Export());
    include.m_bIncludeHome = false;
    include.m_bIncludeSiteMap = true;
    include.m_bIncludeWhereAmILocator = false;
    include.m_bIncludeTVLogo = true;
    // Alternating values show up a mix-up of neighbouring kinds, which equal values would hide:
    // index 0 is stored as true, index 1 as false, and so on.
    for (int i = 0; i < CHtmlIncludeDlg::kKindCount; ++i)
        include.m_kinds[i] = i % 2 == 0;
    CBinStorage saved{&manager, "CHtmlIncludeDlg", ID_NULL_OBJECT};
    ASSERT_TRUE(include.Save(&saved));
    std::vector<std::pair<std::string, bool>> expected = {{"IncludeHOME", false},
                                                          {"IncludeSITEMAP", true},
                                                          {"InlcudeWhereAmILocator", false},
                                                          {"IncludeTVLogo", true}};
    const char* kinds[] = {"IncludeTextNotes",
                           "IncludeBranchPictures",
                           "IncludeFloatingPictures",
                           "IncludeFloatingComments",
                           "IncludeComments",
                           "IncludeBranchRelations",
                           "IncludeTextDocuments",
                           "IncludeButtons",
                           "IncludeHypertext",
                           "IncludeFlashFiles",
                           "IncludePictures",
                           "IncludeVideos",
                           "IncludeSounds"};
    // The keys are looked up by name, so the order of kKinds may change without breaking the test.
    // A key that is renamed or removed adds nothing, and the count of 4 page parts and 13 kinds,
    // 17 in all, then fails.
    for (const char* pszKey : kinds)
        for (int i = 0; i < CHtmlIncludeDlg::kKindCount; ++i)
            if (std::string(CHtmlIncludeDlg::kKinds[i].key) == pszKey)
                expected.emplace_back(pszKey, i % 2 == 0);
    ASSERT_EQ(expected.size(), 17u);
    for (const auto& [key, bValue] : expected) {
        // Starting from the opposite value means that a load which writes nothing is noticed even
        // if it reports success.
        bool bStored = !bValue;
        EXPECT_TRUE(saved.Load(key.c_str(), bStored)) << key;
        EXPECT_EQ(bStored, bValue) << key;
    }
    CHtmlIncludeDlg loaded(&m_parent, Export());
    // Only one name is stored here. Loading still succeeds: the locator takes the stored false,
    // while the home link keeps the true it was constructed with.
    CBinStorage partial{&manager, "CHtmlIncludeDlg", ID_NULL_OBJECT};
    partial.Save("InlcudeWhereAmILocator", false);
    ASSERT_TRUE(loaded.Load(&partial));
    EXPECT_FALSE(loaded.m_bIncludeWhereAmILocator);
    EXPECT_TRUE(loaded.m_bIncludeHome);

    CDialogSelectPlacement placement(&m_parent);
    placement.m_bPlaceBranchOnText = true;
    placement.m_bPlaceSoundOnText = false;
    placement.m_bPlaceTextDocOnText = true;
    CBinStorage links{&manager, "CDialogSelectPlacement", ID_NULL_OBJECT};
    ASSERT_TRUE(placement.Save(&links));
    for (const auto& [key, bValue] :
         std::vector<std::pair<std::string, bool>>{{"PlaceBranchOnText", true},
                                                   {"PlaceSoundOnText", false},
                                                   {"PlaceTextDocOnText", true}}) {
        bool bStored = !bValue;
        EXPECT_TRUE(links.Load(key.c_str(), bStored)) << key;
        EXPECT_EQ(bStored, bValue) << key;
    }
}
