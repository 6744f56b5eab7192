// The export wizard's pages in every mode, run modally through the real message loop with
// pages of a caller: where it starts, Back and Next, Finish, what refuses to go on, and that
// only Next on the last page ends it.

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "designer/TemplateGeneratorDlg.h"
#include "document/MindMapDoc.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "stock/StockMaps.h"
#include "web/HtmlTemplateConversion.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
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
    WizardCallerPage()
        : CWizPageBase(IDD_HTML_INCLUDE)
    {}
    void SetRootNode(CNode* pNode) override
    {
        CWizPageBase::SetRootNode(pNode);
        m_bRootBeforeShown = m_bRootBeforeShown || !pNode || !IsWindowVisible();
        ++m_nRootCalls;
    }
    bool Apply() override
    {
        ++m_nApplied;
        return m_bAccept;
    }
    bool m_bAccept = true;
    int m_nApplied = 0;
    int m_nRootCalls = 0;
    bool m_bRootBeforeShown = false;
};

class TemplateGeneratorTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            const int nAnswer = m_answers.empty() ? IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return nAnswer;
        });
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 WZ");
        m_userFolder = (m_dir / "user").string() + "/";
        fs::create_directories(m_userFolder);
        m_app->WriteProfileString("options", "TGRootPath", NODARA_WEB_TEMPLATE_ROOT "/");
        m_app->WriteProfileString("options", "TGUserTemplatesDirPath", m_userFolder.c_str());
        CNdFileHandle::ForgetSharedFolders();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(stockmaps::BuildMindMap(m_doc, "First", IDocumentView::VIEW_MAP));
        m_pRoot = dynamic_cast<CDocumentNode*>(m_doc.GetDocumentNode());
        ASSERT_NE(m_pRoot, nullptr);
        m_host.CreateEx(0, AfxRegisterWndClass(0), "caller", WS_POPUP, 0, 0, 200, 200, nullptr,
                        nullptr);
        m_pResultTable = std::make_unique<CPOM>(&m_resultFactory);
        RegisterPageDefinitionClasses<CNdFileHandle>(m_resultFactory);
        m_pResult = std::make_unique<CXMLStorageManager>(m_pResultTable.get());
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    /// A picture of the wizard as it shows, for a person to look at.
    void Shot(CTemplateGeneratorDlg& wizard, const std::string& name)
    {
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(wizard.GetSafeHwnd(),
                                              (m_shots / (name + ".png")).string().c_str()));
    }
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
    void ClearPages()
    {
        for (auto& pPage : m_pages)
            if (pPage->GetSafeHwnd())
                pPage->DestroyWindow();
        m_pages.clear();
    }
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
        for (auto& pPage : m_pages)
            wizard.AddCallerPage(pPage.get());
        wizard.SetResultStorage(m_pResult.get());
        s_pWizard = &wizard;
        s_script = std::move(script);
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
            CTemplateGeneratorDlg* pWizard = s_pWizard;
            if (!pWizard || !pWizard->GetSafeHwnd() || !pWizard->IsWindowVisible())
                return;
            s_pWizard = nullptr;
            platform::PumpMessages();
            s_script(*pWizard);
            if (::testing::Test::HasFailure())
                pWizard->EndDialog(-2);
        });
        const INT_PTR nResult = wizard.DoModal();
        ::KillTimer(nullptr, nTimer);
        s_pWizard = nullptr;
        return nResult;
    }
    static void Press(CTemplateGeneratorDlg& wizard, int nID)
    {
        wizard.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(wizard.GetDlgItem(nID)->GetSafeHwnd()));
        platform::PumpMessages();
    }
    static std::string Text(CWnd* pWnd)
    {
        CString text;
        pWnd->GetWindowText(text);
        return text.GetString();
    }
    static bool BackEnabled(CTemplateGeneratorDlg& wizard)
    {
        return wizard.GetDlgItem(IDC_WIZ_BACK)->IsWindowEnabled() != FALSE;
    }
    /// Which of the wizard's own pages and the caller's show.
    std::vector<bool> Shown(CTemplateGeneratorDlg& wizard) const
    {
        std::vector<bool> shown{wizard.GetPage1().IsWindowVisible() != FALSE,
                                wizard.GetPage2().IsWindowVisible() != FALSE,
                                wizard.GetPage3().IsWindowVisible() != FALSE,
                                wizard.GetPage4().IsWindowVisible() != FALSE};
        for (const auto& pPage : m_pages)
            shown.push_back(pPage->IsWindowVisible() != FALSE);
        return shown;
    }
    static std::vector<bool> Only(int nPage, int nPages)
    {
        std::vector<bool> shown(static_cast<std::size_t>(nPages), false);
        shown[static_cast<std::size_t>(nPage - 1)] = true;
        return shown;
    }

    static inline CTemplateGeneratorDlg* s_pWizard = nullptr;
    static inline std::function<void(CTemplateGeneratorDlg&)> s_script;

    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc m_doc;
    CDocumentNode* m_pRoot = nullptr;
    ULONG_PTR m_token = 0;
    std::string m_userFolder;
    std::deque<int> m_answers;
    CWnd m_host;
    std::vector<std::unique_ptr<WizardCallerPage>> m_pages;
    CFactory m_resultFactory;
    std::unique_ptr<CPOM> m_pResultTable;
    std::unique_ptr<CXMLStorageManager> m_pResult;
    fs::path m_shots;
};

const char kWizardHarbour[] = NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour.tdf";

TEST_F(TemplateGeneratorTest, StartsOnThePageTheModeAndTheMapCountGive)
{
    const struct
    {
        int nMode;
        int nMaps;
        int nStart;
    } cases[] = {{0, 1, 3}, {1, 1, 3}, {2, 1, 3}, {3, 1, 2}, {0, 2, 1}, {3, 3, 1}};
    int nMaps = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.nMode) + ", maps " + std::to_string(c.nMaps));
        while (nMaps < c.nMaps) {
            AddMainNode(("Map " + std::to_string(++nMaps)).c_str());
        }
        ClearPages();
        WizardCallerPage& caller = AddCallerPage();
        CTemplateGeneratorDlg wizard(m_pRoot, c.nMode);
        m_answers = {IDYES};
        const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            EXPECT_EQ(shown.GetPageIndex(), c.nStart);
            EXPECT_EQ(Shown(shown), Only(c.nStart, 5));
            EXPECT_FALSE(BackEnabled(shown));
            EXPECT_EQ(shown.GetPageWidth(), 800);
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
            EXPECT_EQ(wizard.GetChosenMap(), nullptr);
            EXPECT_EQ(caller.m_nRootCalls, 0);
        }
    }
}

TEST_F(TemplateGeneratorTest, WithoutCallerPagesThePreviewFinishesAndWritesTheTemplate)
{
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        // Nothing chosen: the page says so and stays.
        Press(shown, IDC_WIZ_NEXT);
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
        Press(shown, IDC_WIZ_NEXT);
        Press(shown, IDC_WIZ_NEXT);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Please select which template to use."});
    CPageDefinitionGenerator* pWritten = CHtmlTemplateConversion::FindGenerator(m_pResult.get());
    ASSERT_NE(pWritten, nullptr);
    ASSERT_NE(pWritten->GetPage(), nullptr);
    EXPECT_EQ(pWritten->GetPage()->GetWidth(), 800);
    EXPECT_EQ(pWritten->GetPage()->GetHeight(), 600);
    EXPECT_NE(pWritten->GetTopBar(), nullptr);
}

TEST_F(TemplateGeneratorTest, CallerPagesRunAfterThePreviewAndAFalseApplyKeepsThePage)
{
    WizardCallerPage& first = AddCallerPage();
    WizardCallerPage& last = AddCallerPage();
    last.m_bAccept = false;
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        ASSERT_TRUE(shown.GetPage3().SelectTemplate(kWizardHarbour));
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Next>>");
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(shown.GetPageIndex(), 5);
        EXPECT_EQ(Shown(shown), Only(5, 6));
        // The template reached the caller's storage when the preview page was left.
        EXPECT_NE(CHtmlTemplateConversion::FindGenerator(m_pResult.get()), nullptr);
        Press(shown, IDC_WIZ_BACK);
        EXPECT_EQ(shown.GetPageIndex(), 4);
        EXPECT_EQ(Shown(shown), Only(4, 6));
        EXPECT_EQ(first.m_nApplied, 0);
        Press(shown, IDC_WIZ_NEXT);
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(first.m_nApplied, 1);
        EXPECT_EQ(shown.GetPageIndex(), 6);
        EXPECT_EQ(Text(shown.GetDlgItem(IDC_WIZ_NEXT)), "Finish");
        Press(shown, IDC_WIZ_NEXT);
        EXPECT_EQ(last.m_nApplied, 1);
        EXPECT_EQ(shown.GetPageIndex(), 6);
        EXPECT_TRUE(shown.IsWindowVisible());
        last.m_bAccept = true;
        Press(shown, IDC_WIZ_NEXT);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(last.m_nApplied, 2);
    EXPECT_EQ(first.GetMode(), 0);
}

TEST_F(TemplateGeneratorTest, EnterCloseAndADeclinedCancelLeaveTheWizardOpen)
{
    AddCallerPage();
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    m_answers = {IDNO, IDYES};
    const INT_PTR nResult = Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        CRect before;
        shown.GetWindowRect(&before);
        shown.SendMessage(WM_COMMAND, IDOK);
        shown.GetPage3().SendMessage(WM_COMMAND, IDOK);
        shown.GetPage3().SendMessage(WM_COMMAND, IDCANCEL);
        shown.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        shown.SendMessage(WM_SYSCOMMAND, SC_MOVE);
        platform::PumpMessages();
        EXPECT_TRUE(shown.IsWindowVisible());
        EXPECT_TRUE(shown.GetPage3().IsWindowVisible());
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
    AddMainNode("Second");
    for (const int nMode : {0, 3}) {
        SCOPED_TRACE(nMode);
        m_messages.clear();
        ClearPages();
        WizardCallerPage& caller = AddCallerPage();
        CTemplateGeneratorDlg wizard(m_pRoot, nMode);
        Run(wizard, [&](CTemplateGeneratorDlg& shown) {
            Press(shown, IDC_WIZ_NEXT);
            EXPECT_EQ(shown.GetPageIndex(), 1);
            EXPECT_EQ(m_messages, std::vector<std::string>{"Please select a map to be exported."});
            if (nMode == 3)
                Shot(shown, "wizard-maps");
            auto* pList = static_cast<CListCtrl*>(shown.GetPage1().GetDlgItem(IDC_WIZ_MAP_LIST));
            ASSERT_EQ(pList->GetItemCount(), 2);
            EXPECT_EQ(std::string(pList->GetItemText(1, 0)), "Second");
            pList->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            Press(shown, IDC_WIZ_NEXT);
            ASSERT_NE(shown.GetChosenMap(), nullptr);
            EXPECT_EQ(std::string(shown.GetChosenMap()->GetName()), "Second");
            EXPECT_EQ(caller.GetRootNode(), shown.GetChosenMap());
            EXPECT_TRUE(BackEnabled(shown));
            if (nMode == 3) {
                EXPECT_EQ(shown.GetPageIndex(), 2);
                Shot(shown, "wizard-window-size");
                shown.GetPage2().CheckPageWidth(640);
                Press(shown, IDC_WIZ_NEXT);
                EXPECT_EQ(shown.GetPageWidth(), 640);
                EXPECT_EQ(shown.GetPageIndex(), 3);
                Press(shown, IDC_WIZ_BACK);
                EXPECT_EQ(shown.GetPageIndex(), 2);
                EXPECT_TRUE(BackEnabled(shown));
            } else {
                EXPECT_EQ(shown.GetPageIndex(), 3);
            }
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
        WriteFile("user/Bare_tn.jpg");
    }
    CTemplateGeneratorDlg wizard(m_pRoot, 0);
    Run(wizard, [&](CTemplateGeneratorDlg& shown) {
        for (const std::string& path : {m_userFolder + "Bare.tdf", m_userFolder + "Gone.tdf"}) {
            WriteFile("user/Gone_tn.jpg");
            ASSERT_TRUE(shown.GetPage3().SelectTemplate(path.c_str()));
            Press(shown, IDC_WIZ_NEXT);
            EXPECT_EQ(shown.GetPageIndex(), 3);
            EXPECT_EQ(Shown(shown), Only(3, 4));
        }
        EXPECT_EQ(shown.GetPage4().GetTemplate(), nullptr);
        m_answers = {IDYES};
        Press(shown, IDC_WIZ_CANCEL);
    });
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
        EXPECT_TRUE(pObject->Save(m_storage.CreateStorage(pObject), true));
    }
    CXMLStorageManager* Storage() { return &m_storage; }

private:
    CFactory m_factory;
    CPOM m_table{&m_factory};
    CXMLStorageManager m_storage{&m_table};
};

TEST_F(TemplateGeneratorTest, APreviousTemplateIsOfferedOnlyWhenItIsWhole)
{
    const std::string picture = WriteFile("pictures/sky.gif");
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
        WizardPreviousTemplate previous(c.bWithPage, c.picture);
        CTemplateGeneratorDlg wizard(m_pRoot, 0);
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
            EXPECT_NE(shown.GetPage4().GetTemplate()->GetTopBar(), nullptr);
            Press(shown, IDC_WIZ_NEXT);
        });
        EXPECT_EQ(nResult, IDOK);
        // The commit leaves the thumbnail the next run offers.
        EXPECT_TRUE(fs::exists(m_userFolder + "prev_export_tn.jpg"));
    }
}

} // namespace
