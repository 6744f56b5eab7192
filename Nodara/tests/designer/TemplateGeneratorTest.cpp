// The export wizard's pages in every mode, run modally through the real message loop with
// pages of a caller: where it starts, Back and Next, Finish, what refuses to go on, and that
// only Next on the last page ends it.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "designer/FullSizePreviewDlg.h"
#include "designer/PageDisplayGenerator.h"
#include "designer/PreviewPopupWnd.h"
#include "designer/TemplateGeneratorDlg.h"
#include "designer/ThumbnailListCtrl.h"
#include "designer/internal/TemplateCatalog.h"
#include "document/MindMapDoc.h"
#include "res/DesignerRes.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "stock/StockMaps.h"
#include "web/HtmlTemplateConversion.h"
#include "web/ImageExport.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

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
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A page a caller adds: remembers what the wizard gave it and answers Apply as told.
class WizardCallerPage : public CWizPageBase
{
public:
    // The resource is named here and again in AddCallerPage, which creates the window from it; the
    // two must stay the same.
    WizardCallerPage()
        : CWizPageBase(IDD_HTML_INCLUDE)
    {}
    // The flag latches: one call with a null root, or while the page is not visible, sets it, and
    // later calls while the page shows do not clear it. The visibility is read at the moment of
    // the call, so the flag tells about the order of events, not about the page's state now.
    void SetRootNode(CNode* pNode) override
    {
        CWizPageBase::SetRootNode(pNode);
        m_bRootBeforeShown = m_bRootBeforeShown || !pNode || !IsWindowVisible();
        ++m_nRootCalls;
    }
    // The call is counted before the answer is given, so a refused attempt counts too: a page that
    // refuses once and then accepts ends with m_nApplied at 2.
    bool Apply() override
    {
        ++m_nApplied;
        return m_bAccept;
    }
    // Read at each Apply, so a script can change it while the wizard runs, to refuse first and
    // accept later.
    bool m_bAccept = true;
    int m_nApplied = 0;
    int m_nRootCalls = 0;
    bool m_bRootBeforeShown = false;
};

// Holds what a wizard run needs: an application with its profile entries, a document with one map
// named "First", a hidden host window for caller pages and an in-memory storage for the result. A
// test adds its caller pages, builds a wizard on m_pRoot and gives Run a script that plays the
// person.
class TemplateGeneratorTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // Message boxes don't wait for a person: the text is recorded and the reply comes from the
        // front of m_answers, or is IDOK once the queue is empty. With {IDNO, IDYES} the first box
        // gets No, the second Yes and a third OK. Tests that press Cancel and mean to leave
        // therefore queue IDYES beforehand.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            const int nAnswer = m_answers.empty() ? IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return nAnswer;
        });
        // The application comes first because the profile entries below are written through it,
        // under the key and entry name set here.
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 WZ");
        m_userFolder = (m_dir / "user").string() + "/";
        fs::create_directories(m_userFolder);
        m_app->WriteProfileString("options", "TGRootPath", NODARA_WEB_TEMPLATE_ROOT "/");
        m_app->WriteProfileString("options", "TGUserTemplatesDirPath", m_userFolder.c_str());
        // This state is reached through the class and not an object, so it can outlive one test.
        // It is dropped after the new paths are written, and again in TearDown, so folders of one
        // test are not carried into the next.
        CNdFileHandle::ForgetSharedFolders();
        // GDI+ has to be started before the first bitmap or graphics object is made; the token
        // kept here is what TearDown needs to shut it down.
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        // The document is a member of the fixture, so MFC must not delete it when it is closed.
        m_doc.m_bAutoDelete = FALSE;
        // The map's name matters: the preview page's title is later compared with "First". This
        // map is the only one until a test calls AddMainNode.
        ASSERT_TRUE(stockmaps::BuildMindMap(m_doc, "First", IDocumentView::VIEW_MAP));
        m_pRoot = dynamic_cast<CDocumentNode*>(m_doc.GetDocumentNode());
        ASSERT_NE(m_pRoot, nullptr);
        // The window is created without WS_VISIBLE and is not shown, so a caller page that is
        // still its child reads as not visible. WizardCallerPage relies on this to tell whether
        // the root came before the page was shown.
        m_host.CreateEx(0, AfxRegisterWndClass(0), "caller", WS_POPUP, 0, 0, 200, 200, nullptr,
                        nullptr);
        // Three objects in a chain: the table gets the factory's address and the storage manager
        // the table's. They are released from the far end, the manager first.
        m_pResultTable = std::make_unique<CPOM>(&m_resultFactory);
        RegisterPageDefinitionClasses<CNdFileHandle>(m_resultFactory);
        m_pResult = std::make_unique<CXMLStorageManager>(m_pResultTable.get());
        // An environment variable can send the pictures to a lasting folder; unset or set to
        // nothing, they go into this test's own directory.
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    /// A picture of the wizard as it shows, for a person to look at.
    void Shot(CTemplateGeneratorDlg& wizard, const std::string& name)
    {
        // Pending paint messages are handled first, or the picture could show the window before
        // its last change.
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(wizard.GetSafeHwnd(),
                                              (m_shots / (name + ".png")).string().c_str()));
    }
    // Undoes SetUp in reverse order: windows, storage, document, GDI+, application. GDI+ may be
    // shut down only after the objects that hold its bitmaps are gone, so the pages and the
    // document go before it.
    void TearDown() override
    {
        ClearPages();
        m_host.DestroyWindow();
        m_pResult.reset();
        m_pResultTable.reset();
        m_doc.DeleteContents();
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        ProfileTest::TearDown();
    }
    // Appends another map to the document and names it through its text view. The new node goes to
    // the back, so the second map is row 1 of the wizard's list. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    void AddMainNode(const char* pszName)
    {
        CBaseNode* pMain = m_pRoot->CreateNode(m_pRoot);
        ASSERT_NE(pMain, nullptr);
        m_pRoot->InsertBack(pMain);
        auto* pText =
            dynamic_cast<CTextView*>(dynamic_cast<CContainerNode*>(pMain)->GetObjectA("CTextView"));
        ASSERT_NE(pText, nullptr);
        pText->SetText(pszName);
    }
    // A window still alive is destroyed while its page object is whole. A page whose window
    // already went with its parent has a null handle and is passed over. Wizards hold plain
    // pointers to these pages, so this is called only when no wizard using them is left.
    void ClearPages()
    {
        for (auto& pPage : m_pages)
            if (pPage->GetSafeHwnd())
                pPage->DestroyWindow();
        m_pages.clear();
    }
    // Call it before Run, which hands the pages to the wizard. The reference stays good when more
    // pages are added, because the vector moves the owning pointers and not the pages.
    WizardCallerPage& AddCallerPage()
    {
        m_pages.push_back(std::make_unique<WizardCallerPage>());
        m_pages.back()->Create(IDD_HTML_INCLUDE, &m_host);
        return *m_pages.back();
    }

    /// Runs the wizard modally; `script` runs once it shows, inside its message loop, and ends
    /// it. After a failure in the script the wizard is closed with -2.
    INT_PTR Run(CTemplateGeneratorDlg& wizard, std::function<void(CTemplateGeneratorDlg&)> script)
    {
        // The order of m_pages is the order of the steps: the wizard's own pages are 1 to 4, so
        // the first caller page is page 5 and the second page 6.
        for (auto& pPage : m_pages)
            wizard.AddCallerPage(pPage.get());
        // The result storage belongs to the fixture, so a test can still search it after the
        // wizard has closed.
        wizard.SetResultStorage(m_pResult.get());
        // The timer callback is a plain function and can capture nothing, so the wizard and the
        // script reach it through static members.
        s_pWizard = &wizard;
        s_script = std::move(script);
        // A timer without a window is served by whichever message loop runs on this thread, here
        // the one inside DoModal. It ticks about every 10 ms and does nothing until the wizard is
        // visible.
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
            CTemplateGeneratorDlg* pWizard = s_pWizard;
            if (!pWizard || !pWizard->GetSafeHwnd() || !pWizard->IsWindowVisible())
                return;
            // Cleared before the script runs: the script pumps messages itself, so the timer can
            // fire again in the middle of it, and a pointer still set would start the script a
            // second time.
            s_pWizard = nullptr;
            platform::PumpMessages();
            s_script(*pWizard);
            // A failed ASSERT only returns from the script, and with the wizard still open the
            // modal loop would go on for good. HasFailure also counts EXPECT failures and those
            // from earlier in the same test. A script without failures has to close the wizard
            // itself.
            if (::testing::Test::HasFailure())
                pWizard->EndDialog(-2);
        });
        // Blocks until the dialog ends, so locals that the script captured by reference stay alive
        // for as long as it can run.
        const INT_PTR nResult = wizard.DoModal();
        ::KillTimer(nullptr, nTimer);
        s_pWizard = nullptr;
        return nResult;
    }
    // Sends the notification a clicked button would send, straight to the wizard. No mouse is
    // involved, so the button's enabled state plays no part; tests that care about it ask
    // BackEnabled. The messages are pumped afterwards so that posted work is done before the next
    // check.
    static void Press(CTemplateGeneratorDlg& wizard, int nID)
    {
        wizard.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(wizard.GetDlgItem(nID)->GetSafeHwnd()));
        platform::PumpMessages();
    }
    // Gives a copy as std::string, so that EXPECT_EQ compares the characters and not pointers.
    static std::string Text(CWnd* pWnd)
    {
        CString text;
        pWnd->GetWindowText(text);
        return text.GetString();
    }
    /// A button of one of the wizard's pages, pressed.
    static void PressOnPage(CWnd& page, int nID)
    {
        // The page is the parent of its buttons, so it gets the notification and not the wizard.
        // SendMessage returns only when the handler is done: a button that opens a modal dialog
        // holds the test here until that dialog closes, which is why a WizardDialogStep has to be
        // set up beforehand.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(nID)->GetSafeHwnd()));
        platform::PumpMessages();
    }
    static bool BackEnabled(CTemplateGeneratorDlg& wizard)
    {
        return wizard.GetDlgItem(IDC_WIZ_BACK)->IsWindowEnabled() != FALSE;
    }
    /// Which of the wizard's own pages and the caller's show.
    std::vector<bool> Shown(CTemplateGeneratorDlg& wizard) const
    {
        // Slot 0 stands for page 1, and caller pages follow from slot 4. Comparing the whole list
        // with Only also catches an earlier page that was left showing beside the current one.
        std::vector<bool> shown{wizard.GetPage1().IsWindowVisible() != FALSE,
                                wizard.GetPage2().IsWindowVisible() != FALSE,
                                wizard.GetPage3().IsWindowVisible() != FALSE,
                                wizard.GetPage4().IsWindowVisible() != FALSE};
        for (const auto& pPage : m_pages)
            shown.push_back(pPage->IsWindowVisible() != FALSE);
        return shown;
    }
    // Page numbers count from 1 and nPage must lie between 1 and nPages. Only(5, 6) gives six
    // entries with just the fifth true, which is the first caller page of two.
    static std::vector<bool> Only(int nPage, int nPages)
    {
        std::vector<bool> shown(static_cast<std::size_t>(nPages), false);
        shown[static_cast<std::size_t>(nPage - 1)] = true;
        return shown;
    }

    // Non-null only while a script waits to be started, so one modal run at a time can be pending.
    static inline CTemplateGeneratorDlg* s_pWizard = nullptr;
    static inline std::function<void(CTemplateGeneratorDlg&)> s_script;

    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc m_doc;
    CDocumentNode* m_pRoot = nullptr;
    ULONG_PTR m_token = 0;
    std::string m_userFolder;
    // Taken from the front, one per message box. Assigning a new list drops answers left over from
    // before.
    std::deque<int> m_answers;
    CWnd m_host;
    // The fixture owns the pages and the wizard is given raw pointers, so the pages have to
    // outlive the wizard's run.
    std::vector<std::unique_ptr<WizardCallerPage>> m_pages;
    // Keep the order of these three: members are destroyed last to first, and the manager points
    // to the table, which points to the factory.
    CFactory m_resultFactory;
    std::unique_ptr<CPOM> m_pResultTable;
    std::unique_ptr<CXMLStorageManager> m_pResult;
    fs::path m_shots;
};

// Built by joining string literals, so the macro must be one. The wizard's chosen path is compared
// with this text character by character, so the slashes count.
const char kWizardHarbour[] = NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour.tdf";

TEST_F(TemplateGeneratorTest, StartsOnThePageTheModeAndTheMapCountGive)
{
    // With one map, modes 0 to 2 start on the template page, 3, and mode 3 on the width page, 2.
    // With two or more maps both modes tried start on page 1, where the map is picked.
    const struct
    {
        int nMode;
        int nMaps;
        int nStart;
    } cases[] = {{0, 1, 3}, {1, 1, 3}, {2, 1, 3}, {3, 1, 2}, {0, 2, 1}, {3, 3, 1}};
    // Maps are only added and never removed, so the cases must be sorted by their map count. The
    // first four use the map from SetUp, the fifth adds "Map 2" and the sixth "Map 3".
    int nMaps = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.nMode) + ", maps " + std::to_string(c.nMaps));
        while (nMaps < c.nMaps) {
            AddMainNode(("Map " + std::to_string(++nMaps)).c_str());
        }
        // Each wizard gets a new page, so the counters and the latch of the case before do not
        // leak into this one.
        ClearPages();
        WizardCallerPage& caller = AddCallerPage();
        CTemplateGeneratorDlg wizard(m_pRoot, c.nMode);
        // Queued before the run, because pressing Cancel in the script asks whether to quit.
        m_answers = {IDYES};
        const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            EXPECT_EQ(shown.GetPageIndex(), c.nStart);
            EXPECT_EQ(Shown(shown), Only(c.nStart, 5));
            // Nothing precedes the start page, even when it is number 2 or 3: Back follows the
            // path taken and not the page number.
            EXPECT_FALSE(BackEnabled(shown));
            EXPECT_EQ(shown.GetPageWidth(), 800);
            // Before the first page change the caption has a space in it; after moving with Next
            // or Back other tests expect "Next>>" without one. The comparison is exact, so the two
            // are not interchangeable.
            EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Next >>");
            Press(shown, IDC_WIZ_CANCEL);
        });
        EXPECT_EQ(nResult, IDCANCEL);
        if (c.nMaps == 1) {
            // The only map is the export's root, given to the caller before anything shows.
            EXPECT_EQ(wizard.GetChosenMap(), m_pRoot->GetSubNodes().front());
            EXPECT_EQ(caller.GetRootNode(), wizard.GetChosenMap());
            EXPECT_TRUE(caller.m_bRootBeforeShown);
        } else {
            // With several maps there is no root until one is picked on page 1, so caller pages
            // hear nothing before that.
            EXPECT_EQ(wizard.GetChosenMap(), nullptr);
            EXPECT_EQ(caller.m_nRootCalls, 0);
        }
    }
}

TEST_F(TemplateGeneratorTest, WithoutCallerPagesThePreviewFinishesAndWritesTheTemplate)
{
    // No caller page is added, so page 4 is the last one and its Next is Finish.
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        // Nothing chosen: the page says so and stays.
        Press(shown, IDC_WIZ_NEXT);
        // The refusal is checked in two places: here that the page number did not move, and after
        // the run that its message was the only one.
        EXPECT_EQ(shown.GetPageIndex(), 3);
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(shown.GetPageIndex(), 4);
        EXPECT_EQ(Shown(shown), Only(4, 4));
        Shot(shown, "wizard-preview-page");
        EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Finish");
        EXPECT_TRUE(BackEnabled(shown));
        EXPECT_EQ(std::string(shown.GetChosenTemplate()), kWizardHarbour);
        EXPECT_EQ(std::string(shown.GetPage4().GetMapTitle()), "First");
        // Back shows the template page again with the template still picked.
        Press(shown, IDC_WIZ_BACK);
        EXPECT_EQ(shown.GetPageIndex(), 3);
        EXPECT_FALSE(BackEnabled(shown));
        EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Next>>");
        EXPECT_EQ(std::string(shown.GetPage3().GetSelectedTemplatePath()), kWizardHarbour);
        // The first press goes forward to the preview again, with the template still picked, and
        // the second is Finish, which ends the dialog with IDOK.
        Press(shown, IDC_WIZ_NEXT);
        Press(shown, IDC_WIZ_NEXT);
    });
    EXPECT_EQ(nResult, IDOK);
    // One message in the whole run: neither going Back nor finishing asks anything.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Please select which template to use."});
    // The template is looked up in the caller's storage after the dialog has closed, so this
    // checks what was handed over and not what the wizard held.
    CPageDefinitionGenerator* pWritten = CHtmlTemplateConversion::FindGenerator(m_pResult.get());
    ASSERT_NE(pWritten, nullptr);
    ASSERT_NE(pWritten->GetPage(), nullptr);
    // 800 is the default page width, and the height is three quarters of it: 800 * 3 / 4 = 600.
    EXPECT_EQ(pWritten->GetPage()->GetWidth(), 800);
    EXPECT_EQ(pWritten->GetPage()->GetHeight(), 600);
    EXPECT_NE(pWritten->GetTopBar(), nullptr);
}

TEST_F(TemplateGeneratorTest, CallerPagesRunAfterThePreviewAndAFalseApplyKeepsThePage)
{
    // These become pages 5 and 6. The second refuses from the start, so its Finish can be tried
    // both ways.
    WizardCallerPage& first = AddCallerPage();
    WizardCallerPage& last = AddCallerPage();
    last.m_bAccept = false;
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        // The preview is no longer the last page once caller pages follow, so its button keeps the
        // Next caption.
        EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Next>>");
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(shown.GetPageIndex(), 5);
        EXPECT_EQ(Shown(shown), Only(5, 6));
        // The template reached the caller's storage when the preview page was left.
        EXPECT_NE(CHtmlTemplateConversion::FindGenerator(m_pResult.get()), nullptr);
        Press(shown, IDC_WIZ_BACK);
        EXPECT_EQ(shown.GetPageIndex(), 4);
        EXPECT_EQ(Shown(shown), Only(4, 6));
        // Going back from page 5 does not ask the page to apply; only Next does.
        EXPECT_EQ(first.m_nApplied, 0);
        // From page 4 to 5 and from 5 to 6. The first caller page is left forwards once, so it is
        // applied once.
        Press(shown, IDC_WIZ_NEXT);
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(first.m_nApplied, 1);
        EXPECT_EQ(shown.GetPageIndex(), 6);
        EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Finish");
        Press(shown, IDC_WIZ_NEXT);
        // The refusal shows in three ways: Apply was called, the page number stands still and the
        // window is still up. With the answer changed to true, the same button ends the wizard.
        EXPECT_EQ(last.m_nApplied, 1);
        EXPECT_EQ(shown.GetPageIndex(), 6);
        EXPECT_TRUE(shown.IsWindowVisible());
        last.m_bAccept = true;
        Press(shown, IDC_WIZ_NEXT);
    });
    EXPECT_EQ(nResult, IDOK);
    // One refused call and one accepted one.
    EXPECT_EQ(last.m_nApplied, 2);
    // The caller page was told the mode the wizard was built with.
    EXPECT_EQ(first.GetMode(), 0);
}

TEST_F(TemplateGeneratorTest, EnterCloseAndADeclinedCancelLeaveTheWizardOpen)
{
    AddCallerPage();
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    // One answer for each of the two Cancel presses at the end: the first is declined, the second
    // ends the run.
    m_answers = {IDNO, IDYES};
    const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        // Position and size are taken before any of the commands, so a move started by any of them
        // shows up in the comparison below.
        CRect before;
        shown.GetWindowRect(&before);
        // Enter and Escape reach a dialog as IDOK and IDCANCEL commands. They go to the wizard and
        // to the page inside it, because a page that ran the default dialog handling would hide
        // itself and leave an empty frame. Hence the check below that page 3 is still visible.
        shown.SendMessage(WM_COMMAND, IDOK);
        shown.GetPage3().SendMessage(WM_COMMAND, IDOK);
        shown.GetPage3().SendMessage(WM_COMMAND, IDCANCEL);
        shown.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        shown.SendMessage(WM_SYSCOMMAND, SC_MOVE);
        // A person's drag of the caption and Alt+F4 are system commands too.
        using platform::TestButton;
        using platform::TestMouse;
        const HWND hWizard = shown.GetSafeHwnd();
        const int nCaptionY = 10; // below the frame, inside the caption
        // Pressed at x 120, dragged with the button held to x 180 and 40 pixels down, then
        // released. A drag that took effect would shift the window by (60, 40).
        platform::SendTestMouse(hWizard, TestMouse::Move, TestButton::None, 120, nCaptionY);
        platform::SendTestMouse(hWizard, TestMouse::Press, TestButton::Left, 120, nCaptionY);
        platform::SendTestMouse(hWizard, TestMouse::Move, TestButton::Left, 180, nCaptionY + 40);
        platform::SendTestMouse(hWizard, TestMouse::Release, TestButton::Left, 180, nCaptionY + 40);
        // Alt goes down before F4 and up after it, so that F4 arrives as a system key.
        platform::SendTestKey(hWizard, VK_MENU, true);
        platform::SendTestKey(hWizard, VK_F4, true);
        platform::SendTestKey(hWizard, VK_F4, false);
        platform::SendTestKey(hWizard, VK_MENU, false);
        platform::PumpMessages();
        CRect after;
        shown.GetWindowRect(&after);
        EXPECT_EQ(after, before);
        EXPECT_TRUE(shown.IsWindowVisible());
        EXPECT_TRUE(shown.GetPage3().IsWindowVisible());
        // No question so far: the attempts above were ignored outright and not asked about and
        // declined, and both queued answers are still there for the Cancel presses.
        EXPECT_TRUE(m_messages.empty());
        Press(shown, IDC_WIZ_CANCEL);
        EXPECT_TRUE(shown.IsWindowVisible());
        EXPECT_EQ(shown.GetPageIndex(), 3);
        Press(shown, IDC_WIZ_CANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    const std::string question =
        "The export is not complete. Do you really want to quit the Export Wizard?";
    EXPECT_EQ(m_messages, (std::vector<std::string>{question, question}));
}

TEST_F(TemplateGeneratorTest, SeveralMapsAskForOneAndPresentationsForTheWidth)
{
    // Two maps make the wizard start on page 1. Mode 0 goes from there to the templates, mode 3
    // first to the width page.
    AddMainNode("Second");
    for (const int nMode : {0, 3}) {
        SCOPED_TRACE(nMode);
        m_messages.clear();
        ClearPages();
        WizardCallerPage& caller = AddCallerPage();
        CTemplateGeneratorDlg wizard(m_pRoot, nMode);
        Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            // Nothing is selected yet, so Next reports it and stays on page 1.
            Press(shown, IDC_WIZ_NEXT);
            EXPECT_EQ(shown.GetPageIndex(), 1);
            EXPECT_EQ(m_messages, std::vector<std::string>{"Please select a map to be exported."});
            if (nMode == 3)
                Shot(shown, "wizard-maps");
            auto* pList = static_cast<CListCtrl*>(shown.GetPage1().GetDlgItem(IDC_WIZ_MAP_LIST));
            ASSERT_EQ(pList->GetItemCount(), 2);
            EXPECT_EQ(std::string(pList->GetItemText(1, 0)), "Second");
            // Selects row 1, the second map. Taking the first would not tell a real choice from a
            // default.
            pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            Press(shown, IDC_WIZ_NEXT);
            ASSERT_NE(shown.GetChosenMap(), nullptr);
            EXPECT_EQ(std::string(shown.GetChosenMap()->GetName()), "Second");
            // The caller page gets the new root when page 1 is left, not when the row is selected.
            EXPECT_EQ(caller.GetRootNode(), shown.GetChosenMap());
            EXPECT_TRUE(BackEnabled(shown));
            if (nMode == 3) {
                EXPECT_EQ(shown.GetPageIndex(), 2);
                Shot(shown, "wizard-window-size");
                // Picks a width other than the default 800, so the value read after Next shows
                // that the page's choice was taken over.
                shown.GetPage2().CheckPageWidth(640);
                Press(shown, IDC_WIZ_NEXT);
                EXPECT_EQ(shown.GetPageWidth(), 640);
                EXPECT_EQ(shown.GetPageIndex(), 3);
                Press(shown, IDC_WIZ_BACK);
                EXPECT_EQ(shown.GetPageIndex(), 2);
                // Page 1 came before, so Back stays enabled here, unlike with a single map, where
                // page 2 is the start.
                EXPECT_TRUE(BackEnabled(shown));
            } else {
                EXPECT_EQ(shown.GetPageIndex(), 3);
            }
            // One press reaches page 1 in both modes: from page 2 in mode 3, and from page 3 in
            // mode 0, where the width page is skipped on the way back too.
            Press(shown, IDC_WIZ_BACK);
            EXPECT_EQ(shown.GetPageIndex(), 1);
            EXPECT_EQ(Shown(shown), Only(1, 5));
            EXPECT_FALSE(BackEnabled(shown));
            m_answers = {IDYES};
            Press(shown, IDC_WIZ_CANCEL);
        });
    }
}

TEST_F(TemplateGeneratorTest, ATemplateWithoutAPageIsRefusedOnThePreviewPage)
{
    {
        // Writes a well-formed template file whose root has no page. It can be opened and parsed,
        // so it gets past the file check and fails on its content.
        CFactory factory;
        RegisterPageDefinitionClasses<CNdFileHandle>(factory);
        CPOM table(&factory);
        auto* pRoot = table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
        ASSERT_NE(pRoot, nullptr);
        CXMLStorageManager manager(&table);
        auto* pObject = dynamic_cast<CPersistentObject*>(pRoot);
        ASSERT_TRUE(pObject->Save(manager.CreateStorage(pObject), true));
        CFileHandler handler;
        ASSERT_EQ(handler.SaveFile((m_userFolder + "Bare.tdf").c_str(), &manager),
                  CFileHandler::SAVED);
        // The picture with _tn in its name is the template's thumbnail and lies beside it in the
        // user folder.
        WriteFile("user/Bare_tn.jpg");
    }
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        // Two kinds of refusal: Bare.tdf exists but has no page, Gone.tdf has only a thumbnail and
        // no file. In both cases the wizard stays on page 3.
        for (const std::string& path : {m_userFolder + "Bare.tdf", m_userFolder + "Gone.tdf"}) {
            WriteFile("user/Gone_tn.jpg");
            ASSERT_TRUE(shown.GetPage3().SelectTemplate(path.c_str()));
            Press(shown, IDC_WIZ_NEXT);
            EXPECT_EQ(shown.GetPageIndex(), 3);
            EXPECT_EQ(Shown(shown), Only(3, 4));
        }
        // Neither attempt left a half-read template on the preview page.
        EXPECT_EQ(shown.GetPage4().GetTemplate(), nullptr);
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
    // The messages tell the causes apart, in the order of the paths: the file without a page
    // "could not be read", the missing one "could not be opened".
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{
                  "TDF file could not be read", "TDF file could not be opened",
                  "The export is not complete. Do you really want to quit the Export Wizard?"}));
}

/// A previous template as a caller keeps it: a root with a page (and a top bar whose picture
/// is `picture`, when given), or a bare root.
class WizardPreviousTemplate
{
public:
    // Builds the template in memory and saves it into its own storage; no file is involved. The
    // picture is used only together with a page, and with an empty one no top bar is made.
    WizardPreviousTemplate(bool bWithPage, const std::string& picture)
    {
        RegisterPageDefinitionClasses<CNdFileHandle>(m_factory);
        auto* pRoot =
            m_table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
        if (bWithPage) {
            CPageDef* pPage = pRoot->CreateNewPageDef();
            pPage->CreateNewContentAreaDef();
            if (!picture.empty()) {
                CBarDef* pTop = pPage->CreateNewTopBarDef();
                pTop->UseBackgroundImage(1);
                pTop->SetBackgroundImage(picture.c_str());
            }
        }
        auto* pObject = dynamic_cast<CPersistentObject*>(pRoot);
        // EXPECT and not ASSERT, because ASSERT returns from the function, which gtest does not
        // allow in a constructor.
        EXPECT_TRUE(pObject->Save(m_storage.CreateStorage(pObject), true));
    }
    // The storage stays the property of this object, which therefore has to live as long as the
    // wizard that reads from it.
    CXMLStorageManager* Storage() { return &m_storage; }

private:
    // The initialisers take the address of the member before them, so the order of declaration
    // matters: factory, table, storage.
    CFactory m_factory;
    CPOM m_table{&m_factory};
    CXMLStorageManager m_storage{&m_table};
};

TEST_F(TemplateGeneratorTest, APreviousTemplateIsOfferedOnlyWhenItIsWhole)
{
    const std::string picture = WriteFile("pictures/sky.gif");
    // A missing picture withdraws the offer silently, while a template without a page also brings
    // a message. Only the first case goes on to run the wizard.
    const struct
    {
        const char* what;
        bool bWithPage;
        std::string picture;
        bool bOffered;
        std::vector<std::string> messages;
    } cases[] = {
        {"whole", true, picture, true, {}},
        {"its picture gone", true, (m_dir / "pictures/gone.gif").string(), false, {}},
        {"no page", false, "", false, {"TDF data storage could not be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        // Declared before the wizard so that it is destroyed after it; the wizard still reads from
        // this storage during the run.
        WizardPreviousTemplate previous(c.bWithPage, c.picture);
        CTemplateGeneratorDlg wizard(m_pRoot, 0);
        // Has to happen before the run, since the template page already shows the offer, picked,
        // when it opens.
        EXPECT_EQ(wizard.ValidatePreviousTemplate(previous.Storage()), c.bOffered);
        EXPECT_EQ(wizard.GetPreviousTemplate() != nullptr, c.bOffered);
        EXPECT_EQ(m_messages, c.messages);
        if (!c.bOffered)
            continue;
        const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            // Offered and chosen at the start; Next takes it from the caller's storage.
            EXPECT_EQ(std::string(shown.GetPage3().GetSelectedTemplatePath()), "PrevUsedTemplate");
            Press(shown, IDC_WIZ_NEXT);
            EXPECT_EQ(shown.GetPageIndex(), 4);
            ASSERT_NE(shown.GetPage4().GetTemplate(), nullptr);
            // The top bar exists only in the previous template built above, so finding it shows
            // that the page was filled from that storage.
            EXPECT_NE(shown.GetPage4().GetTemplate()->GetTopBar(), nullptr);
            Press(shown, IDC_WIZ_NEXT);
        });
        EXPECT_EQ(nResult, IDOK);
        // The commit leaves the thumbnail the next run offers.
        EXPECT_TRUE(fs::exists(m_userFolder + "prev_export_tn.jpg"));
    }
}

/// Runs `step` once on the first visible active window with that caption, from a timer of
/// whichever modal loop shows it.
class WizardDialogStep
{
public:
    // Create it before opening the dialog, because the call that opens it does not return until it
    // closes. The static pointer names the newest step: when several live in one scope, as in the
    // Top Bar, Side Bar and Content Area test, the latest takes over and the older ones are out of
    // play. The step itself must close the dialog.
    WizardDialogStep(std::string caption, std::function<void(HWND)> step)
        : m_caption(std::move(caption))
        , m_step(std::move(step))
    {
        s_pRunning = this;
        m_timer = ::SetTimer(nullptr, 0, 20, OnTimer);
    }
    ~WizardDialogStep()
    {
        ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    // False when no window with that caption became active, so tests check it after the opening
    // call returns.
    bool Ran() const { return m_bRan; }

private:
    // Any live step's timer lands here and serves the step in s_pRunning, whichever timer it was.
    // Until the active window is visible and its caption matches exactly, the tick does nothing
    // and the next one tries again.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        WizardDialogStep* pSelf = s_pRunning;
        if (!pSelf || pSelf->m_bRan)
            return;
        HWND hActive = ::GetActiveWindow();
        char caption[128] = {};
        if (hActive)
            ::GetWindowTextA(hActive, caption, sizeof caption);
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_caption != caption)
            return;
        // Set before the step is called: the step pumps messages, so another tick can come in
        // while it is still at work and would otherwise start it again.
        pSelf->m_bRan = true;
        platform::PumpMessages();
        pSelf->m_step(hActive);
    }

    std::string m_caption;
    std::function<void(HWND)> m_step;
    UINT_PTR m_timer = 0;
    bool m_bRan = false;
    static inline WizardDialogStep* s_pRunning = nullptr;
};

/// A click in the middle of a dialog's control, as the mouse gives it.
void WizardClick(HWND hDialog, int nID)
{
    HWND hControl = ::GetDlgItem(hDialog, nID);
    ASSERT_NE(hControl, nullptr) << nID;
    // The point is in the control's client pixels. Anything wider than 40 and lower than 30 is hit
    // 6 pixels from its left edge, other controls in the middle: 120 x 20 is clicked at (6, 10),
    // and 100 x 60 at (50, 30).
    RECT rect;
    ::GetClientRect(hControl, &rect);
    // Check boxes take the click on their box, at the left.
    const int x = rect.right > 40 && rect.bottom < 30 ? 6 : rect.right / 2;
    platform::SendTestClick(hControl, platform::TestButton::Left, x, rect.bottom / 2);
    platform::PumpMessages();
}

/// Types into an edit of the dialog after selecting what it holds.
void WizardType(HWND hDialog, int nID, const char* pszText)
{
    HWND hEdit = ::GetDlgItem(hDialog, nID);
    ASSERT_NE(hEdit, nullptr) << nID;
    // The click gives the edit the focus, and it has to come before the selection is made, since a
    // click drops it. With everything from 0 to the end selected, the typed text replaces the old
    // one.
    WizardClick(hDialog, nID);
    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
    platform::SendTestText(hEdit, pszText);
    platform::PumpMessages();
}

std::string WizardItemText(HWND hDialog, int nID)
{
    // Holds 255 characters and the closing zero; a longer text would be cut off.
    char text[256] = {};
    ::GetDlgItemTextA(hDialog, nID, text, sizeof text);
    return text;
}

bool WizardShown(HWND hDialog, int nID)
{
    // A control the dialog does not have gives a null handle and reads as hidden. So does one
    // whose parent window is hidden.
    return ::IsWindowVisible(::GetDlgItem(hDialog, nID)) != FALSE;
}

bool WizardEnabled(HWND hDialog, int nID)
{
    return ::IsWindowEnabled(::GetDlgItem(hDialog, nID)) != FALSE;
}

bool WizardChecked(HWND hDialog, int nID)
{
    // Only a full tick counts; the undetermined third state of a check box reads as not checked.
    return ::IsDlgButtonChecked(hDialog, nID) == BST_CHECKED;
}

std::string WizardFileText(const std::string& path)
{
    // Read as binary so that pictures can be compared byte for byte. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second template for the properties test: with it the Home box is hidden in the same mode in
// which Harbour shows it.
const char kWizardLedger[] = NODARA_WEB_TEMPLATE_ROOT "/Business/Ledger.tdf";

// The general properties per mode and template: which boxes show, which may be changed, what
// OK writes back and what it leaves alone; Cancel keeps the template as it was.
TEST_F(TemplateGeneratorTest, GeneralPropertiesShowAndWriteWhatTheModeAllows)
{
    // Each row gives a mode, a template, whether the dialog is closed with OK, and what its boxes
    // should look like. Mode 1 changes the site map box's text, mode 2 shows it disabled, and mode
    // 3 hides it and the logo box but shows Back.
    const struct
    {
        const char* what;
        int nMode;
        const char* pszTemplate;
        bool bOk;
        bool bHomeShown, bSiteMapShown, bSiteMapEnabled, bBackShown, bLogoShown;
        const char* pszSiteMapText;
    } cases[] = {
        {"map", 0, kWizardHarbour, true, true, true, true, false, true,
         "Include 'Site Map' button"},
        {"time line", 1, kWizardHarbour, true, true, true, true, false, true,
         "Include 'Timeline' button"},
        {"outline", 2, kWizardHarbour, true, true, true, false, false, true,
         "Include 'Site Map' button"},
        {"presentation", 3, kWizardHarbour, true, true, false, true, true, false,
         "Include 'Site Map' button"},
        {"tree list", 0, kWizardLedger, true, false, true, true, false, true,
         "Include 'Site Map' button"},
        {"cancelled", 0, kWizardHarbour, false, true, true, true, false, true,
         "Include 'Site Map' button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        CTemplateGeneratorDlg wizard(m_pRoot, c.nMode);
        const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            // Mode 3 starts on the width page, so it takes one Next more to reach the templates.
            if (c.nMode == 3)
                Press(shown, IDC_WIZ_NEXT);
            ASSERT_TRUE(shown.GetPage3().SelectTemplate(c.pszTemplate));
            Press(shown, IDC_WIZ_NEXT);
            CWizPage4& page = shown.GetPage4();
            ASSERT_NE(page.GetTemplate(), nullptr);
            CPageDef* pPage = page.GetTemplate()->GetPage();
            ASSERT_NE(pPage, nullptr);
            ASSERT_NE(pPage->GetContentArea(), nullptr);
            // The template's own settings are noted first. What the dialog must leave alone is
            // compared with these values and not with numbers written into the test.
            const int nBack = pPage->GetShowBackButton();
            const int nLogo = page.GetTemplate()->GetIncludeTVLogo();
            const int nSiteMap = pPage->GetShowSiteMapButton();
            // Home has to start switched on, or turning it over would not show as a change from 1
            // to 0.
            ASSERT_EQ(pPage->GetShowHomeButton(), 1);
            // Set up now and run later, from inside the dialog that PressOnPage opens below.
            WizardDialogStep step("General Properties", [&](HWND hDialog) {
                EXPECT_EQ(WizardShown(hDialog, IDC_GENPROP_HOME), c.bHomeShown);
                EXPECT_EQ(WizardShown(hDialog, IDC_GENPROP_SITE_MAP), c.bSiteMapShown);
                EXPECT_EQ(WizardEnabled(hDialog, IDC_GENPROP_SITE_MAP), c.bSiteMapEnabled);
                EXPECT_EQ(WizardShown(hDialog, IDC_GENPROP_BACK), c.bBackShown);
                EXPECT_EQ(WizardShown(hDialog, IDC_GENPROP_LOGO), c.bLogoShown);
                EXPECT_EQ(WizardShown(hDialog, IDC_GENPROP_LOCATOR), c.nMode != 3);
                EXPECT_EQ(WizardItemText(hDialog, IDC_GENPROP_SITE_MAP), c.pszSiteMapText);
                EXPECT_TRUE(WizardChecked(hDialog, IDC_GENPROP_HOME));
                // Mode 2 shows the disabled box without a tick, though the template's own setting
                // is kept and checked after OK.
                EXPECT_EQ(WizardChecked(hDialog, IDC_GENPROP_SITE_MAP), c.nMode != 2);
                if (c.nMode == 0 && c.bOk)
                    Shot(wizard, "general-properties-behind");
                if (c.nMode <= 1 && c.bHomeShown) {
                    EXPECT_TRUE(platform::SaveWindowImage(
                        hDialog,
                        (m_shots / ("general-properties-" + std::to_string(c.nMode) + ".png"))
                            .string()
                            .c_str()));
                }
                // Every box the person can reach is turned over; the texts are typed.
                for (int nID : {IDC_GENPROP_HOME, IDC_GENPROP_SITE_MAP, IDC_GENPROP_BACK,
                                IDC_GENPROP_LOCATOR, IDC_GENPROP_LOGO})
                    if (WizardShown(hDialog, nID) && WizardEnabled(hDialog, nID))
                        WizardClick(hDialog, nID);
                WizardType(hDialog, IDC_GENPROP_DESCRIPTION, "Harbour works");
                WizardType(hDialog, IDC_GENPROP_KEYWORDS, "docks, cranes");
                WizardClick(hDialog, c.bOk ? IDOK : IDCANCEL);
            });
            // The preview's picture is kept from before the dialog, for a byte comparison with the
            // one after it.
            HWND hPreview = page.GetDlgItem(IDC_WIZ_PREVIEW)->GetSafeHwnd();
            const std::string before = (m_shots / "general-preview-before.png").string();
            ASSERT_TRUE(platform::SaveWindowImage(hPreview, before.c_str()));
            PressOnPage(shown.GetPage4(), IDC_WIZ_GENERAL);
            EXPECT_TRUE(step.Ran());
            if (!c.bOk) {
                // After Cancel neither the typed texts nor the boxes turned over may have reached
                // the template.
                EXPECT_EQ(pPage->GetSiteDescriptionMetaData(), "");
                EXPECT_EQ(pPage->GetShowHomeButton(), 1);
                EXPECT_EQ(pPage->GetShowSiteMapButton(), nSiteMap);
                EXPECT_EQ(pPage->GetContentArea()->GetShowWhereAmILocator(), 1);
            } else {
                EXPECT_EQ(std::string(pPage->GetSiteDescriptionMetaData()), "Harbour works");
                EXPECT_EQ(std::string(pPage->GetSiteKeywordsMetaData()), "docks, cranes");
                // A hidden Home box keeps the tick it was given.
                EXPECT_EQ(pPage->GetShowHomeButton(), c.bHomeShown ? 0 : 1);
                // Only a box the person could reach was turned over; mode 2 leaves the setting
                // alone.
                EXPECT_EQ(pPage->GetShowSiteMapButton(),
                          c.bSiteMapEnabled && c.bSiteMapShown ? 0 : nSiteMap);
                // Back is written only where it shows; the logo only where it is offered.
                EXPECT_EQ(pPage->GetShowBackButton(), c.nMode == 3 ? !nBack : nBack);
                EXPECT_EQ(page.GetTemplate()->GetIncludeTVLogo(), c.nMode == 3 ? nLogo : !nLogo);
                // The hidden locator box keeps the template's tick.
                EXPECT_EQ(pPage->GetContentArea()->GetShowWhereAmILocator(), c.nMode == 3 ? 1 : 0);
            }
            // The preview is made again from the template: no Home link once it is off.
            CPageDef* pDrawn = page.GetDrawableCopy() ? page.GetDrawableCopy()->GetPage() : nullptr;
            ASSERT_NE(pDrawn, nullptr);
            // Item 1 of the top bar is the group of links; its first entry is Home when that link
            // is on.
            auto* pLinks = dynamic_cast<CPageItemGroupDef*>(pDrawn->GetTopBar()->GetChildItem(1));
            ASSERT_NE(pLinks, nullptr);
            auto* pFirst = pLinks->GetChildItemCount() > 0
                               ? dynamic_cast<CTextDef*>(pLinks->GetChildItems().front())
                               : nullptr;
            const std::string first = pFirst ? std::string(pFirst->GetText()) : std::string();
            // Home must be gone exactly when OK was pressed and the box could be reached. The
            // "map" case loses the link; "tree list", with its hidden box, and "cancelled" keep
            // it.
            EXPECT_EQ(first == "Home", !c.bOk || !c.bHomeShown) << first;
            // ... and the preview on screen shows it at once.
            const std::string after = (m_shots / "general-preview-after.png").string();
            ASSERT_TRUE(platform::SaveWindowImage(hPreview, after.c_str()));
            // The window has the same size in both pictures, so differing bytes mean a differing
            // drawing. They must differ after OK and be identical after Cancel.
            EXPECT_EQ(WizardFileText(after) != WizardFileText(before), c.bOk);
            if (c.nMode == 0 && c.bOk)
                Shot(wizard, "preview-after-general-properties");
            m_answers = {IDYES};
            Press(shown, IDC_WIZ_CANCEL);
        });
        EXPECT_EQ(nResult, IDCANCEL);
    }
}

// The full-size preview opens at the page width by three quarters; a web export's can be
// resized, a presentation's cannot. It lays out its own copy at its client size and leaves
// the page's preview alone.
TEST_F(TemplateGeneratorTest, TheFullSizePreviewKeepsItsSizeAndLeavesThePagePreviewAlone)
{
    for (const int nMode : {0, 3}) {
        SCOPED_TRACE(nMode);
        CTemplateGeneratorDlg wizard(m_pRoot, nMode);
        Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            if (nMode == 3)
                Press(shown, IDC_WIZ_NEXT);
            ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
            Press(shown, IDC_WIZ_NEXT);
            CWizPage4& page = shown.GetPage4();
            // The pointer is kept to show afterwards that the page still has the very same copy
            // and did not make a new one.
            CPageDisplayGenerator* pBefore = page.GetDrawableCopy();
            ASSERT_NE(pBefore, nullptr);
            WizardDialogStep step("Full Size Preview", [&](HWND hDialog) {
                RECT window;
                ::GetWindowRect(hDialog, &window);
                // The outer size of the window, frame included: 800 wide and 800 * 3 / 4 = 600
                // high.
                EXPECT_EQ(window.right - window.left, 800);
                EXPECT_EQ(window.bottom - window.top, 600);
                // Asks the dialog for its size limits as Windows does before a resize. The
                // structure starts as zeros, so limits the dialog does not set cannot pass for 800
                // x 600. Smallest and largest size being equal is what makes the presentation's
                // window impossible to resize.
                MINMAXINFO limits{};
                ::SendMessageA(hDialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
                const bool bFixed = limits.ptMinTrackSize.x == 800 && limits.ptMaxTrackSize.x == 800
                                    && limits.ptMinTrackSize.y == 600
                                    && limits.ptMaxTrackSize.y == 600;
                EXPECT_EQ(bFixed, nMode == 3);
                // The permanent map yields only windows with a real MFC object attached, so the
                // cast finds the dialog's own class and not a temporary wrapper.
                auto* pDialog =
                    dynamic_cast<CFullSizePreviewDlg*>(CWnd::FromHandlePermanent(hDialog));
                ASSERT_NE(pDialog, nullptr);
                ASSERT_NE(pDialog->GetDrawnCopy(), nullptr);
                RECT client;
                ::GetClientRect(hDialog, &client);
                // Compared with the client area, which is what is left for the page inside the
                // frame.
                EXPECT_EQ(pDialog->GetDrawnCopy()->GetPage()->GetWidth(), client.right);
                EXPECT_EQ(pDialog->GetDrawnCopy()->GetPage()->GetHeight(), client.bottom);
                if (nMode == 0)
                    EXPECT_TRUE(platform::SaveWindowImage(
                        hDialog, (m_shots / "full-size-preview.png").string().c_str()));
                ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
            });
            // Returns once the step has closed the dialog. The step posts its cancel command
            // instead of sending it, so it has finished before the dialog acts on the command.
            PressOnPage(shown.GetPage4(), IDC_WIZ_FULL_PREVIEW);
            EXPECT_TRUE(step.Ran());
            EXPECT_EQ(page.GetDrawableCopy(), pBefore);
            EXPECT_EQ(pBefore->GetPage()->GetWidth(), 800);
            m_answers = {IDYES};
            Press(shown, IDC_WIZ_CANCEL);
        });
    }
}

// A preview window with free sizing takes any size it is given.
TEST_F(TemplateGeneratorTest, AFreelySizedFullPreviewFollowsItsWindow)
{
    CFactory factory;
    // The factory filled here creates display objects under the definitions' class names, which is
    // why "CPageDefinitionGenerator" is asked for below and a CPageDisplayGenerator comes back.
    CPageDisplayGenerator::RegisterDisplayClasses(factory);
    CPOM table(&factory);
    auto* pRoot = table.CreateTypedObject<CPageDisplayGenerator>("CPageDefinitionGenerator");
    ASSERT_NE(pRoot, nullptr);
    pRoot->CreateNewPageDef()->CreateNewTopBarDef();
    // Opened without the wizard, at width 640 and with free sizing on, so the height starts at 640
    // * 3 / 4 = 480.
    CFullSizePreviewDlg dialog(pRoot, 640, true, &m_host);
    WizardDialogStep step("Full Size Preview", [&](HWND hDialog) {
        RECT window;
        ::GetWindowRect(hDialog, &window);
        EXPECT_EQ(window.right - window.left, 640);
        EXPECT_EQ(window.bottom - window.top, 480);
        ::SetWindowPos(hDialog, nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER);
        platform::PumpMessages();
        RECT client;
        ::GetClientRect(hDialog, &client);
        // The window was set to 900 wide, so even without its frame the client area must be past
        // the first width. The page drawn has to follow that new width.
        EXPECT_GT(client.right, 640);
        EXPECT_EQ(dialog.GetDrawnCopy()->GetPage()->GetWidth(), client.right);
        ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The dialog's own message loop serves the step's timer here, since no wizard is running.
    dialog.DoModal();
    EXPECT_TRUE(step.Ran());
}

// The pointer resting on a thumbnail brings its picture up enlarged beside the pointer; a key
// takes it away, and the popup stretches any picture to its own size.
TEST_F(TemplateGeneratorTest, AThumbnailUnderARestingPointerShowsEnlarged)
{
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        // The hover delay passes on a clock of the test's own.
        platform::UseTestClock(1000);
        auto* pList =
            dynamic_cast<CThumbnailListCtrl*>(shown.GetPage3().GetDlgItem(IDC_WIZ_THUMBNAIL_LIST));
        ASSERT_NE(pList, nullptr);
        ASSERT_GT(pList->GetItemCount(), 0);
        pList->SetFocus();
        CRect item;
        // The icon's rectangle and not the whole item's, so that the pointer lands on the picture.
        pList->GetItemRect(0, &item, LVIR_ICON);
        platform::SendTestMouse(pList->GetSafeHwnd(), platform::TestMouse::Move,
                                platform::TestButton::None, item.CenterPoint().x + 2,
                                item.CenterPoint().y + 2);
        platform::PumpMessages();
        // The item under the pointer is noted at once, but the popup waits for the delay. The
        // clock stands still until it is advanced, so this cannot fail on a slow machine.
        EXPECT_EQ(pList->GetHoveredItem(), 0);
        EXPECT_EQ(pList->GetPreviewWindow(), nullptr);
        platform::AdvanceTestClock(1000);
        platform::PumpMessages();
        CPreviewPopupWnd* pPopup = pList->GetPreviewWindow();
        ASSERT_NE(pPopup, nullptr);
        CRect popup;
        pPopup->GetWindowRect(&popup);
        // 296 x 222 has the shape of an 800 x 600 page: 296 * 3 / 4 = 222.
        EXPECT_EQ(popup.Width(), 296);
        EXPECT_EQ(popup.Height(), 222);
        ASSERT_NE(pPopup->GetPicture(), nullptr);
        EXPECT_EQ(pPopup->GetPicture()->GetWidth(), 296u);
        EXPECT_TRUE(platform::SaveWindowImage(pPopup->GetSafeHwnd(),
                                              (m_shots / "hover-preview.png").string().c_str()));
        Shot(shown, "hover-preview-wizard");
        platform::SendTestKeyStroke(pList->GetSafeHwnd(), VK_DOWN);
        platform::PumpMessages();
        EXPECT_EQ(pList->GetPreviewWindow(), nullptr);
        // Time runs normally again before the wizard is closed.
        platform::UseRealClock();
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
    // Repeated after the run because a failed ASSERT leaves the script early, and the test clock
    // would then stay on for later tests.
    platform::UseRealClock();

    CPreviewPopupWnd picture;
    // A popup of another shape, 300 x 200, to show that the picture takes the window's size and
    // not a built-in one.
    ASSERT_TRUE(picture.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 300,
                                 200, m_host.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(picture.LoadPicture(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour_tn.jpg"));
    EXPECT_EQ(picture.GetPicture()->GetWidth(), 300u);
    EXPECT_EQ(picture.GetPicture()->GetHeight(), 200u);
    // A picture that cannot be read leaves the window blank but framed.
    ASSERT_TRUE(picture.LoadPicture((m_dir / "none.jpg").string().c_str()));
    // A missing file still gives the window a picture to draw, and LoadPicture answers true.
    ASSERT_NE(picture.GetPicture(), nullptr);
    picture.DestroyWindow();
}

// Delete on a predefined template's thumbnail is refused with its message; nothing goes.
TEST_F(TemplateGeneratorTest, DeleteOnAPredefinedThumbnailIsRefused)
{
    // The expected text is read from the resources, so a reworded message does not break the test.
    CString kept;
    kept.LoadString(IDS_WIZ_PREDEFINED_KEPT);
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        auto* pList =
            dynamic_cast<CThumbnailListCtrl*>(shown.GetPage3().GetDlgItem(IDC_WIZ_THUMBNAIL_LIST));
        ASSERT_NE(pList, nullptr);
        const int nCount = pList->GetItemCount();
        ASSERT_GT(nCount, 0);
        CString thumbnail;
        ASSERT_TRUE(pList->GetItemPath(0, thumbnail));
        // The key acts on the list's current item, so item 0 is selected and focused, and the list
        // itself gets the keyboard focus.
        pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        pList->SetFocus();
        m_messages.clear();
        platform::SendTestKeyStroke(pList->GetSafeHwnd(), VK_DELETE);
        platform::PumpMessages();
        // Three checks: the message came once, the row is still there and the file on disk was not
        // touched.
        EXPECT_EQ(m_messages, (std::vector<std::string>{kept.GetString()}));
        EXPECT_EQ(pList->GetItemCount(), nCount);
        EXPECT_TRUE(fs::exists(thumbnail.GetString()));
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
}

// A thumbnail is drawn whole: the white of a page's content area is the picture's own, not the
// list's background showing through; a caption too long for its cell goes on a second line.
TEST_F(TemplateGeneratorTest, AThumbnailKeepsItsWhiteAndItsWholeCaption)
{
    const fs::path path = m_dir / "white_tn.png";
    {
        // Drawn in a block of its own so that the bitmap and its graphics object are gone before
        // the list loads the file.
        Gdiplus::Bitmap picture(296, 222, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&picture);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        Gdiplus::SolidBrush bar(Gdiplus::Color(255, 31, 58, 95));
        // The bar covers the top 40 of 222 rows, about 18 percent. In a thumbnail 40 pixels high
        // that is about 7 rows, so a sample 3 rows down meets the bar and one near the bottom
        // meets the white.
        graphics.FillRectangle(&bar, 0, 0, 296, 40);
        CLSID png{};
        // The function gives the encoder's index, or a negative number when there is none for the
        // type.
        ASSERT_GE(GetEncoderClsid(u"image/png", &png), 0);
        const CStringW wide(path.string().c_str());
        ASSERT_EQ(picture.Save(wide.GetString(), &png, nullptr), Gdiplus::Ok);
    }
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "thumbnails", WS_POPUP | WS_VISIBLE, 0, 0,
                              220, 160, nullptr, nullptr));
    CThumbnailListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 200, 150), &host, 1));
    // A background that is not white, so that white treated as transparent would show up as this
    // grey.
    list.SetBkColor(RGB(212, 208, 200));
    list.SetThumbnailSize(50, 40, true);
    // The long caption needs a second line in the narrow cell; the short one after it gives the
    // height of a single line to compare with.
    ASSERT_TRUE(list.AddThumbnail(path.string().c_str(), "Last Used Template"));
    ASSERT_TRUE(list.AddThumbnail(path.string().c_str(), "Fleet"));
    list.UpdateWindow();
    platform::PumpMessages();
    CRect icon;
    ASSERT_TRUE(list.GetItemRect(0, &icon, LVIR_ICON));
    CRect label;
    ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
    const HWND hList = list.GetSafeHwnd();
    EXPECT_EQ(platform::GetBackBufferPixel(hList, icon.CenterPoint().x, icon.bottom - 6),
              RGB(255, 255, 255));
    EXPECT_EQ(platform::GetBackBufferPixel(hList, icon.CenterPoint().x, icon.top + 3),
              RGB(31, 58, 95));
    // Two lines of text where a short caption has one, within the cell.
    CRect single;
    ASSERT_TRUE(list.GetItemRect(1, &single, LVIR_LABEL));
    // The second line adds a line's height less 2 pixels: a single label 15 pixels high would make
    // this one 28.
    EXPECT_EQ(label.Height(), 2 * single.Height() - 2);
    EXPECT_LE(label.Width(), 64);
    EXPECT_TRUE(platform::SaveWindowImage(
        hList, (m_shots / "thumbnail-white-and-caption.png").string().c_str()));
    list.RemoveAllThumbnails();
    list.DestroyWindow();
    host.DestroyWindow();
}

// Save Template names the template in the user folder: bad names refused, an existing one
// overwritten only when the person says so; its pictures copied beside it, a different file
// of the same name kept and the copy renamed, an identical one reused; its thumbnail written;
// the next run lists it under User Templates.
TEST_F(TemplateGeneratorTest, ASavedUserTemplateBringsItsPicturesAndIsOfferedAgain)
{
    // A different picture already has the button's name; the pressed picture is already there.
    WriteFile("user/Harbour_button.png", "someone else's picture");
    fs::copy_file(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour_button_down.png",
                  m_userFolder + "Harbour_button_down.png");
    // An existing template named Docks, for the questions about overwriting. Its content is plain
    // text, so it is easy to see later that it was replaced.
    WriteFile("user/Docks.tdf", "an older template");
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        WizardDialogStep step("Save User Template", [&](HWND hDialog) {
            HWND hList = ::GetDlgItem(hDialog, IDC_SAVE_TEMPLATE_LIST);
            EXPECT_EQ(ListView_GetItemCount(hList), 1);
            EXPECT_TRUE(platform::SaveWindowImage(
                hDialog, (m_shots / "save-template.png").string().c_str()));
            // One blank name, one with a space inside and one with a hyphen. Each is refused with
            // a message, and the dialog stays open for the next.
            for (const char* pszName : {"   ", "my docks", "my-docks"}) {
                WizardType(hDialog, IDC_SAVE_TEMPLATE_NAME, pszName);
                WizardClick(hDialog, IDOK);
                EXPECT_TRUE(::IsWindowVisible(hDialog)) << pszName;
            }
            // The listed name, clicked, is taken; No to overwriting keeps the dialog.
            RECT item{};
            // LVM_GETITEMRECT reads which part is wanted from the left field and then overwrites
            // the whole rectangle with the answer.
            item.left = LVIR_LABEL;
            ::SendMessageA(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            platform::SendTestClick(hList, platform::TestButton::Left, (item.left + item.right) / 2,
                                    (item.top + item.bottom) / 2);
            platform::PumpMessages();
            EXPECT_EQ(WizardItemText(hDialog, IDC_SAVE_TEMPLATE_NAME), "Docks");
            m_answers = {IDNO};
            WizardClick(hDialog, IDOK);
            EXPECT_TRUE(::IsWindowVisible(hDialog));
            // The spaces around the name are dropped and the case is ignored, so this counts as
            // the existing Docks and brings the question a second time.
            WizardType(hDialog, IDC_SAVE_TEMPLATE_NAME, " docks ");
            m_answers = {IDYES};
            WizardClick(hDialog, IDOK);
        });
        PressOnPage(shown.GetPage4(), IDC_WIZ_SAVE_TEMPLATE);
        EXPECT_TRUE(step.Ran());
        // The earlier answer was used up by the question about overwriting, so quitting needs one
        // of its own.
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{
                  "Please specify a name for the template.",
                  "The specified name contains invalid characters. Only characters a-z and 0-9 "
                  "are supported.",
                  "The specified name contains invalid characters. Only characters a-z and 0-9 "
                  "are supported.",
                  "A template with this name already exists. Do you want to overwrite this "
                  "template?",
                  "A template with this name already exists. Do you want to overwrite this "
                  "template?",
                  "The export is not complete. Do you really want to quit the Export Wizard?"}));
    // The name confirmed for overwriting is the listed one, whatever case it was typed in.
    const std::string saved = m_userFolder + "Docks.tdf";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_NE(WizardFileText(saved), "an older template");
    EXPECT_FALSE(fs::exists(m_userFolder + "docks.tdf"));
    // The other picture stays; the template's own sits beside it renamed; the identical one is
    // reused, not copied again.
    EXPECT_EQ(WizardFileText(m_userFolder + "Harbour_button.png"), "someone else's picture");
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two pictures.
    EXPECT_TRUE(WizardFileText(m_userFolder + "Harbour_button_.png")
                == WizardFileText(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour_button.png"));
    // The third button picture had nothing in its way and was copied under its own name.
    EXPECT_TRUE(fs::exists(m_userFolder + "Harbour_button_over.png"));
    EXPECT_FALSE(fs::exists(m_userFolder + "Harbour_button_down_.png"));
    const std::string text = WizardFileText(saved);
    // The saved file has to name the renamed copy and may no longer point into the folder of the
    // shipped template, or it would pick up the wrong picture or depend on that folder.
    EXPECT_NE(text.find("Harbour_button_.png"), std::string::npos);
    EXPECT_EQ(text.find("/Business/Harbour_button"), std::string::npos);
    {
        // GDI+ can hold the file open while the bitmap lives, so the check has a block of its own.
        Gdiplus::Bitmap thumbnail(CStringW((m_userFolder + "Docks_tn.jpg").c_str()).GetString());
        ASSERT_EQ(thumbnail.GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(thumbnail.GetWidth(), 296u);
        EXPECT_EQ(thumbnail.GetHeight(), 222u);
    }

    // Read back from the user folder, it finds its pictures there.
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    CPageDefinitionGenerator* pRead = nullptr;
    // The reader creates its objects in the table passed in and returns the root through pRead, so
    // the table is declared before it and stays in scope.
    ASSERT_EQ(CWizPage4::ReadTemplateFile(saved.c_str(), table, pRead), CWizPage4::FileRead::Read);
    auto* pButton = dynamic_cast<CButtonDef*>(
        dynamic_cast<CPageItemGroupDef*>(pRead->GetTopBar()->GetChildItem(1))
            ->GetChildItemDefinitionObject());
    ASSERT_NE(pButton, nullptr);
    // The path comes back with the user folder in front, so the picture is found beside the
    // template and not where it was copied from.
    EXPECT_EQ(std::string(pButton->GetDefaultImagePath()), m_userFolder + "Harbour_button_.png");

    const std::vector<nodara::internal::TemplateCatalogEntry> listed =
        nodara::internal::ListTemplates(m_userFolder.c_str(), "", 0);
    std::vector<std::string> names;
    for (const auto& entry : listed)
        names.emplace_back(entry.name.GetString());
    // One entry only: the pictures and the thumbnail in the same folder are not taken for
    // templates.
    EXPECT_EQ(names, std::vector<std::string>{"Docks"});
}

// A template that cannot be written says so, and the file already there stays.
TEST_F(TemplateGeneratorTest, ATemplateThatCannotBeWrittenSaysSo)
{
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        // The folder is not created, so the file cannot be opened for writing.
        const std::string target = (m_dir / "no folder" / "Docks.tdf").string();
        EXPECT_FALSE(shown.GetPage4().SaveUserTemplate(target.c_str()));
        // A failed save must not leave a thumbnail behind without its template.
        EXPECT_FALSE(fs::exists(m_dir / "no folder" / "Docks_tn.jpg"));
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
    // ASSERT, because the next line reads the first entry. The two messages are the failed save
    // and the question about quitting.
    ASSERT_EQ(m_messages.size(), 2u);
    // rfind with position 0 tests only for the beginning; what follows the colon can vary.
    EXPECT_EQ(m_messages[0].rfind("The template could not be saved:", 0), 0u) << m_messages[0];
}

} // namespace

namespace {

/// Two clicks of the mouse at one point of the window, as a person double-clicks.
void WizardDoubleClick(HWND hWnd, POINT point)
{
    // Both clicks hit the same point and no messages are pumped between them, so they count as one
    // double click.
    platform::SendTestClick(hWnd, platform::TestButton::Left, point.x, point.y);
    platform::SendTestClick(hWnd, platform::TestButton::Left, point.x, point.y);
    platform::PumpMessages();
}

COLORREF WizardPreviewPixel(CWizPage4& page, int x, int y)
{
    HWND hPreview = page.GetDlgItem(IDC_WIZ_PREVIEW)->GetSafeHwnd();
    // A change to the template only marks the preview for repainting, so pending messages are
    // handled before the pixel is read.
    platform::PumpMessages();
    return platform::GetBackBufferPixel(hPreview, x, y);
}

} // namespace

// The design page's Top Bar, Side Bar and Content Area buttons open their property dialogs on
// the template's own parts; after OK the preview shows the change at once, after Cancel the
// template is as it was.
TEST_F(TemplateGeneratorTest, TheBarAndContentButtonsOpenTheirDialogsAndThePreviewFollows)
{
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        CWizPage4& page = shown.GetPage4();
        // This page belongs to the template and is used across all three dialogs. The drawable
        // copy can be replaced after each of them, so it is fetched anew for every check.
        CPageDef* pPage = page.GetTemplate() ? page.GetTemplate()->GetPage() : nullptr;
        ASSERT_NE(pPage, nullptr);
        ASSERT_NE(pPage->GetTopBar(), nullptr);
        ASSERT_NE(pPage->GetLeftBar(), nullptr);
        EXPECT_TRUE(page.GetDlgItem(IDC_WIZ_TOP_BAR)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_WIZ_SIDE_BAR)->IsWindowEnabled());
        // A point of the preview inside the top bar, left of its title.
        const COLORREF before = WizardPreviewPixel(page, 2, 10);
        // The colour picked below must not be there already, or the later comparison would prove
        // nothing.
        EXPECT_NE(before, RGB(200, 30, 40));

        // Stands in for the colour dialog. It answers only requests of that kind, and it is taken
        // away after the Top Bar dialog so that it does not reach into later steps.
        platform::SetCommonDialogHook(
            [](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
                answer.color = RGB(200, 30, 40);
                return request.kind == platform::CommonDialog::Color;
            });
        WizardDialogStep top("Top Bar Properties", [&](HWND hDialog) {
            HWND hTabs = ::GetDlgItem(hDialog, IDC_PROP_TABS);
            // Asks where tab 1, the second one, is drawn and clicks its middle, so the page is
            // changed by the mouse as a person would do it.
            RECT tab{};
            ::SendMessageA(hTabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
            platform::SendTestClick(hTabs, platform::TestButton::Left, (tab.left + tab.right) / 2,
                                    (tab.top + tab.bottom) / 2);
            platform::PumpMessages();
            // The tab pages are child windows of the dialog and may share control numbers. Only
            // the page that is visible and has the colour button is clicked.
            for (HWND hPage = ::GetWindow(hDialog, GW_CHILD); hPage;
                 hPage = ::GetWindow(hPage, GW_HWNDNEXT))
                if (::IsWindowVisible(hPage) && ::GetDlgItem(hPage, IDC_PROP_BKG_COLOR))
                    WizardClick(hPage, IDC_PROP_BKG_COLOR);
            WizardClick(hDialog, IDOK);
        });
        PressOnPage(page, IDC_WIZ_TOP_BAR);
        EXPECT_TRUE(top.Ran());
        platform::SetCommonDialogHook({});
        // The change is followed through three stages: the template's own bar, the copy the
        // preview is drawn from, and the pixel on the screen.
        EXPECT_EQ(pPage->GetTopBar()->GetBackgroundColor(), RGB(200, 30, 40));
        ASSERT_NE(page.GetDrawableCopy(), nullptr);
        EXPECT_EQ(page.GetDrawableCopy()->GetPage()->GetTopBar()->GetBackgroundColor(),
                  RGB(200, 30, 40));
        EXPECT_EQ(WizardPreviewPixel(page, 2, 10), RGB(200, 30, 40));
        Shot(shown, "preview-after-top-bar-properties");

        const COLORREF left = pPage->GetLeftBar()->GetBackgroundColor();
        WizardDialogStep side("Side Bar Properties",
                              [&](HWND hDialog) { WizardClick(hDialog, IDCANCEL); });
        PressOnPage(page, IDC_WIZ_SIDE_BAR);
        EXPECT_TRUE(side.Ran());
        EXPECT_EQ(pPage->GetLeftBar()->GetBackgroundColor(), left);

        WizardDialogStep content("Content Area Properties", [&](HWND hDialog) {
            HWND hTabs = ::GetDlgItem(hDialog, IDC_PROP_TABS);
            RECT tab{};
            ::SendMessageA(hTabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
            platform::SendTestClick(hTabs, platform::TestButton::Left, (tab.left + tab.right) / 2,
                                    (tab.top + tab.bottom) / 2);
            platform::PumpMessages();
            for (HWND hPage = ::GetWindow(hDialog, GW_CHILD); hPage;
                 hPage = ::GetWindow(hPage, GW_HWNDNEXT))
                if (::IsWindowVisible(hPage) && ::GetDlgItem(hPage, IDC_PROP_BRANCH_BUTTON))
                    WizardClick(hPage, IDC_PROP_BRANCH_BUTTON);
            WizardClick(hDialog, IDOK);
        });
        PressOnPage(page, IDC_WIZ_CONTENT_AREA);
        EXPECT_TRUE(content.Ran());
        ASSERT_NE(pPage->GetContentArea(), nullptr);
        // One click turned the box on, so the setting must now be 1 in the template and in the
        // copy.
        EXPECT_EQ(pPage->GetContentArea()->GetPlaceBranchConnectionsOnButtons(), 1);
        EXPECT_EQ(page.GetDrawableCopy()
                      ->GetPage()
                      ->GetContentArea()
                      ->GetPlaceBranchConnectionsOnButtons(),
                  1);
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
}

// A double click on the preview opens the dialog of what lies under the pointer: the top bar's
// band, then the left bar's, then the content area; a page without a top bar gives its band to
// the others.
TEST_F(TemplateGeneratorTest, ADoubleClickOnThePreviewOpensTheDialogOfWhatIsUnderIt)
{
    // The rows without a top bar come last because the bar is deleted for good on the way. With a
    // band 70 high and a left bar 200 wide, (50, 20) belongs to the top bar, (50, 300) to the left
    // bar and (500, 300) to the content area. Without the band, (50, 20) falls to the left bar.
    const struct
    {
        const char* what;
        bool bTopBar;
        double fX, fY; // in the page's 800 x 600 pixels
        const char* pszCaption;
    } cases[] = {
        {"top bar", true, 400, 20, "Top Bar Properties"},
        {"top bar over the left bar", true, 50, 20, "Top Bar Properties"},
        {"left bar", true, 50, 300, "Side Bar Properties"},
        {"content area", true, 500, 300, "Content Area Properties"},
        {"no top bar, left", false, 50, 20, "Side Bar Properties"},
        {"no top bar, right", false, 500, 20, "Content Area Properties"},
    };
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        CWizPage4& page = shown.GetPage4();
        ASSERT_NE(page.GetDrawableCopy(), nullptr);
        CPageDef* pDrawn = page.GetDrawableCopy()->GetPage();
        // The points in the table are chosen for this layout. If the template changes, the test
        // stops here instead of clicking in the wrong place.
        ASSERT_EQ(pDrawn->GetWidth(), 800);
        ASSERT_EQ(pDrawn->GetTopBar()->GetGlobalPositionRect().Height(), 70);
        ASSERT_EQ(pDrawn->GetLeftBar()->GetGlobalPositionRect().Width(), 200);
        HWND hPreview = page.GetDlgItem(IDC_WIZ_PREVIEW)->GetSafeHwnd();
        RECT control;
        ::GetClientRect(hPreview, &control);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (!c.bTopBar && page.GetTemplate()->GetPage()->GetTopBar()) {
                page.GetTemplate()->GetPage()->DeleteTopBarDef();
                page.SetRootNode(page.GetRootNode()); // the preview made without it
                ASSERT_EQ(page.GetDrawableCopy()->GetPage()->GetTopBar(), nullptr);
            }
            // Scales from page pixels to the control's: in a control 400 x 300, the point (400,
            // 20) becomes (200, 10).
            const POINT at{static_cast<int>(c.fX * control.right / 800),
                           static_cast<int>(c.fY * control.bottom / 600)};
            std::string opened;
            // Waits for exactly the expected caption and closes the dialog with Cancel, so the
            // template stays as it is for the next row.
            WizardDialogStep step(c.pszCaption, [&](HWND hDialog) {
                opened = c.pszCaption;
                WizardClick(hDialog, IDCANCEL);
            });
            WizardDoubleClick(hPreview, at);
            EXPECT_TRUE(step.Ran());
            EXPECT_EQ(opened, c.pszCaption);
        }
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
}

// A picture the property dialogs stored relative to the image root, in a sub-folder of it,
// comes along into the user folder when the template is saved.
TEST_F(TemplateGeneratorTest, ASavedUserTemplateBringsAPictureFromBelowItsImageRoot)
{
    const fs::path root = m_dir / "site";
    fs::create_directories(root / "Top");
    // The copy gets another name, so the file found later in the user folder can only have come
    // from here.
    fs::copy_file(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour_button.png",
                  root / "Top" / "Bar.png");
    const std::string saved = m_userFolder + "Sub.tdf";
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        CWizPage4& page = shown.GetPage4();
        // The root ends in a slash, and the picture's path below is relative to it.
        page.GetTemplate()->SetImageRootFolder((root.string() + "/").c_str());
        page.GetTemplate()->GetPage()->GetTopBar()->SetBackgroundImage("Top/Bar.png");
        EXPECT_TRUE(page.SaveUserTemplate(saved.c_str()));
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    CPageDefinitionGenerator* pRead = nullptr;
    ASSERT_EQ(CWizPage4::ReadTemplateFile(saved.c_str(), table, pRead), CWizPage4::FileRead::Read);
    // The sub-folder is not carried over: "Top/Bar.png" lies directly in the user folder as
    // Bar.png, and the saved template names it there.
    EXPECT_EQ(std::string(pRead->GetTopBar()->GetBackgroundImage()), m_userFolder + "Bar.png");
    EXPECT_TRUE(WizardFileText(m_userFolder + "Bar.png")
                == WizardFileText(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour_button.png"));
}
