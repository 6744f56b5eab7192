// The quick web export from its dialog: the folder proposed and checked, the predefined or the
// last template, the export under the progress dialog and the completion dialog, driven through
// the real message loop.

#include "../states/MapViewFixture.h"
#include "GoldenSite.h"
#include "app/ExportStarter.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"
#include "res/WebRes.h"
#include "web/HtmlExport.h"
#include "web/HtmlQuickExportDlg.h"
#include "web/HtmlTemplateConversion.h"

#include <Facets/TemplateButton.h>
#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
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
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Answers the dialogs that come up, in order: each step gets the next new active window
/// whose caption it names.
class QuickExportDialogScript
{
public:
    using Step = std::function<void(HWND)>;
    void Then(const std::string& caption, Step step) { m_steps.push_back({caption, step}); }
    void Start()
    {
        s_pRunning = this;
        m_timer = ::SetTimer(nullptr, 0, 30, OnTimer);
    }
    ~QuickExportDialogScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    bool Done() const { return m_steps.empty(); }
    std::vector<std::string> m_seen; // the captions answered

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        QuickExportDialogScript* pSelf = s_pRunning;
        if (!pSelf || pSelf->m_steps.empty() || pSelf->m_bBusy)
            return;
        HWND hActive = ::GetActiveWindow();
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_done.count(hActive))
            return;
        char caption[128] = {};
        ::GetWindowTextA(hActive, caption, sizeof caption);
        if (pSelf->m_steps.front().first != caption)
            return;
        const Step step = pSelf->m_steps.front().second;
        pSelf->m_steps.pop_front();
        pSelf->m_done.insert(hActive);
        pSelf->m_seen.emplace_back(caption);
        pSelf->m_bBusy = true;
        step(hActive);
        pSelf->m_bBusy = false;
    }

    std::deque<std::pair<std::string, Step>> m_steps;
    std::set<HWND> m_done;
    UINT_PTR m_timer = 0;
    bool m_bBusy = false;
    static inline QuickExportDialogScript* s_pRunning = nullptr;
};

void QuickExportPress(HWND hDialog, int nID)
{
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
}

class HtmlQuickExportTest : public mapviewtest::MapViewTest
{
protected:
    HtmlQuickExportTest()
    {
        m_dir = fs::temp_directory_path() / ("quick-export-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "config");
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        platform::ResetRegistryForTests();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        m_app->WriteProfileString("Options", "TempDirectory", (m_dir / "temp/").string().c_str());
        m_app->WriteProfileString("Options", "TGRootPath", NODARA_WEB_TEMPLATE_ROOT "/");
        m_app->WriteProfileString("Options", "DefTemplateGeneratorFile",
                                  NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour.tdf");
        CNdFileHandle::ForgetSharedFolders();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            const int nAnswer = m_answers.empty() ? IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return nAnswer;
        });
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request);
            return true;
        });
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
        BuildMap(3);
        AddNode(Child(Main(), 0), "Sub topic 1.1");
        m_pDocument->UpdateDirtyObjects();
    }
    ~HtmlQuickExportTest() override
    {
        platform::SetShellExecuteHook({});
        platform::SetMessageBoxHook({});
        Gdiplus::GdiplusShutdown(m_token);
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        fs::remove_all(m_dir);
    }

    CHtmlExport* Export() { return CHtmlQuickExportDlg::GetHtmlExport(m_pDocument, "CHtmlExport"); }
    /// Runs the dialog with the script; its result.
    int Run(QuickExportDialogScript& script, CXMLStorageManager* pLast, CXMLStorageManager* pNew)
    {
        CHtmlQuickExportDlg dialog(&m_parent, m_pDocument, Main(), pLast, pNew, &m_nSaved);
        script.Start();
        return static_cast<int>(dialog.DoModal());
    }
    /// The quick dialog's folder typed and Export pressed.
    static QuickExportDialogScript::Step TypeAndExport(const fs::path& folder,
                                                       std::function<void(HWND)> look = {})
    {
        return [folder, look](HWND hDialog) {
            ::SetDlgItemTextA(hDialog, IDC_HTML_QUICK_FOLDER, folder.string().c_str());
            if (look)
                look(hDialog);
            QuickExportPress(hDialog, IDOK);
        };
    }
    QuickExportDialogScript::Step Picture(const std::string& name,
                                          QuickExportDialogScript::Step then)
    {
        return [this, name, then](HWND hDialog) {
            platform::PumpMessages();
            EXPECT_TRUE(
                platform::SaveWindowImage(hDialog, (m_shots / (name + ".png")).string().c_str()));
            then(hDialog);
        };
    }
    std::set<std::string> Pages(const fs::path& folder) const
    {
        std::set<std::string> pages;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".htm")
                pages.insert(entry.path().filename().string());
        return pages;
    }

    fs::path m_dir;
    fs::path m_shots;
    std::unique_ptr<CMindMapApp> m_app;
    ULONG_PTR m_token = 0;
    std::vector<std::string> m_messages;
    std::deque<int> m_answers;
    std::vector<platform::ShellExecuteRequest> m_opened;
    int m_nSaved = -1;
};

TEST(HtmlQuickExportFolder, ProposedFromTheStoredExportFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/Sites/NDHtmlExport/", "/home/ann/Sites/"},
        {"/home/ann/Sites/NDHtmlExport/index.htm", "/home/ann/Sites/"},
        {"C:\\Sites\\NDHtmlExport\\", "C:\\Sites\\"},
        {"/home/ann/Sites/old", "/home/ann/Sites/"},
        {"/home/ann/Sites/", "/home/ann/Sites/"},
        {"plain", ""},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_STREQ(CHtmlQuickExportDlg::ProposedFolder(stored).GetString(), expected);
    }
    // A network path is taken without looking for it; a local one must exist.
    EXPECT_TRUE(CHtmlQuickExportDlg::IsUsableFolder("\\\\server\\share"));
    EXPECT_TRUE(CHtmlQuickExportDlg::IsUsableFolder("//server/share"));
    EXPECT_TRUE(CHtmlQuickExportDlg::IsUsableFolder(fs::temp_directory_path().c_str()));
    EXPECT_FALSE(CHtmlQuickExportDlg::IsUsableFolder("/no/such/folder/here"));
    EXPECT_FALSE(CHtmlQuickExportDlg::IsUsableFolder(""));
}

TEST_F(HtmlQuickExportTest, APredefinedTemplateSiteIsWrittenAndItsStartPageOpened)
{
    const fs::path folder = m_dir / "sites";
    fs::create_directories(folder / "NDHtmlExport");
    bool bLastDisabled = false;
    bool bExportEnabled = false;
    QuickExportDialogScript script;
    // An export folder is there already: No keeps the dialog, Yes writes over it.
    m_answers = {IDNO, IDYES};
    script.Then("HTML Quick Export",
                Picture("quick-export", TypeAndExport(folder, [&](HWND hDialog) {
                            bLastDisabled = !::IsWindowEnabled(
                                ::GetDlgItem(hDialog, IDC_HTML_QUICK_LAST_TEMPLATE));
                            bExportEnabled = ::IsWindowEnabled(::GetDlgItem(hDialog, IDOK));
                            QuickExportPress(hDialog, IDOK); // answered No
                        })));
    script.Then("HTML Export", Picture("export-complete", [](HWND hDialog) {
                    QuickExportPress(hDialog, IDC_HTML_COMPLETE_OPEN);
                    QuickExportPress(hDialog, IDCANCEL);
                }));
    EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
    EXPECT_TRUE(script.Done()) << "answered: " << script.m_seen.size();
    EXPECT_TRUE(bLastDisabled);
    EXPECT_TRUE(bExportEnabled);
    const std::string question =
        "The folder specified already contains an HTML export folder. Do you want to overwrite it?";
    EXPECT_EQ(m_messages, (std::vector<std::string>{question, question}));

    // Not "NDHtmlExport" twice after the first answer.
    const fs::path site = folder / "NDHtmlExport";
    EXPECT_STREQ(Export()->GetExportFolder().GetString(), (site.string() + "/").c_str());
    EXPECT_EQ(Pages(site),
              (std::set<std::string>{"index.htm", "Branch_1.htm", "Branch_2.htm", "Branch_3.htm",
                                     "Sub_topic_1_1.htm", "sitemap.htm", "_sitemap.htm"}));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].verb, "open");
    EXPECT_EQ(m_opened[0].file, (site / "index.htm").string());
    // A predefined template is not kept as the next one's; the export keeps no page model.
    EXPECT_EQ(m_nSaved, 0);
    EXPECT_EQ(Export()->GetPageDefinitionGenerator(), nullptr);
}

// The map's stored template, used again: its site is written, the template is kept as the
// next export's with an undo state, and the template's table makes plain definitions again.
TEST_F(HtmlQuickExportTest, TheLastExportsTemplateIsUsedAndKeptForTheNextOne)
{
    CHtmlExport* pExport = Export();
    ASSERT_NE(pExport, nullptr);
    std::ifstream in(NODARA_WEB_TEMPLATE_ROOT "/Business/Ledger.tdf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto pLast = std::make_unique<CXMLStorageManager>(&pExport->GetDisplayTable());
    ASSERT_TRUE(pLast->Load(bytes.data(), static_cast<LONG>(bytes.size()), false));
    ASSERT_NE(CHtmlTemplateConversion::FindGenerator(pLast.get()), nullptr);
    CXMLStorageManager* pLastStore = pLast.get();
    pExport->SetTemplateStorage(pLast.release());

    const fs::path folder = m_dir / "again";
    fs::create_directories(folder);
    bool bLastChosen = false;
    QuickExportDialogScript script;
    script.Then("HTML Quick Export", TypeAndExport(folder, [&](HWND hDialog) {
                    bLastChosen =
                        ::IsWindowEnabled(::GetDlgItem(hDialog, IDC_HTML_QUICK_LAST_TEMPLATE))
                        && ::IsDlgButtonChecked(hDialog, IDC_HTML_QUICK_LAST_TEMPLATE)
                               == BST_CHECKED;
                }));
    script.Then("HTML Export", [](HWND hDialog) { QuickExportPress(hDialog, IDCANCEL); });
    script.Start();
    CExportStarter::QuickHtmlExport(&m_parent, m_pDocument);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(bLastChosen);
    EXPECT_EQ(m_messages, std::vector<std::string>{});

    // The tree list template's site.
    const fs::path site = folder / "NDHtmlExport";
    EXPECT_TRUE(fs::exists(site / "index.htm"));
    EXPECT_TRUE(fs::exists(site / "Sub_topic_1_1.htm"));
    // The tree list keeps its open branches in the site's cookie.
    std::ifstream start(site / "index.htm", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(start)), {});
    EXPECT_FALSE(pExport->GetCookieName().IsEmpty());
    EXPECT_NE(page.find(pExport->GetCookieName().GetString()), std::string::npos)
        << "no tree list on the start page";

    // The template used is the next export's, with its undo state.
    CXMLStorageManager* pKept = pExport->GetTemplateStorage();
    ASSERT_NE(pKept, nullptr);
    EXPECT_NE(pKept, pLastStore);
    EXPECT_NE(CHtmlTemplateConversion::FindGenerator(pKept), nullptr);
    const std::vector<std::string> undo = UndoNames();
    EXPECT_NE(std::find(undo.begin(), undo.end(), "Export settings saved"), undo.end());
    EXPECT_EQ(pExport->GetDisplayTable().GetCreator(), &pExport->GetDisplayFactory());
}

// A template file whose root has no page is refused as an unreadable one: nothing is written.
TEST_F(HtmlQuickExportTest, ATemplateWithoutAPageIsRefused)
{
    const fs::path file = m_dir / "no page.tdf";
    std::ofstream(file) << "<Document><CPageDefinitionGenerator "
                           "OId=\"{9495A9F9-C8CE-46F2-AAC1-F2EB2FFB911A}\" IncludeTVLogo=\"1\"/>"
                           "</Document>";
    m_app->WriteProfileString("Options", "DefTemplateGeneratorFile", file.string().c_str());
    const fs::path folder = m_dir / "refused";
    fs::create_directories(folder);
    QuickExportDialogScript script;
    script.Then("HTML Quick Export", TypeAndExport(folder));
    EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
    EXPECT_EQ(m_messages, std::vector<std::string>{"TDF file could not be opened"});
    EXPECT_FALSE(fs::exists(folder / "NDHtmlExport" / "index.htm"));
    EXPECT_EQ(Export()->GetPageDefinitionGenerator(), nullptr);
}

// The options of a map without sounds, branch connections and text documents: one tab; the
// Home box as the template allows; what is unticked is left out of the export.
TEST_F(HtmlQuickExportTest, TheOptionsShowTheObjectsTabAndTheirChoiceReachesTheExport)
{
    HWND hQuick = nullptr;
    int nTabs = -1;
    bool bHomeEnabled = false;
    QuickExportDialogScript script;
    script.Then("HTML Quick Export", [&](HWND hDialog) {
        hQuick = hDialog;
        QuickExportPress(hDialog, IDC_HTML_QUICK_OPTIONS);
    });
    script.Then("Options", Picture("quick-export-options", [&](HWND hDialog) {
                    nTabs = static_cast<int>(::SendDlgItemMessageA(
                        hDialog, IDC_HTML_QUICK_OPTIONS_TAB, TCM_GETITEMCOUNT, 0, 0));
                    HWND hPage = ::GetWindow(hDialog, GW_CHILD);
                    for (; hPage; hPage = ::GetWindow(hPage, GW_HWNDNEXT))
                        if (::GetDlgItem(hPage, IDC_INCLUDE_PICTURES))
                            break;
                    if (!hPage) {
                        ADD_FAILURE() << "no include page";
                        QuickExportPress(hDialog, IDCANCEL);
                        return;
                    }
                    bHomeEnabled = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_INCLUDE_HOME));
                    ::CheckDlgButton(hPage, IDC_INCLUDE_PICTURES, BST_UNCHECKED);
                    ::CheckDlgButton(hPage, IDC_INCLUDE_LOCATOR, BST_UNCHECKED);
                    QuickExportPress(hDialog, IDOK);
                    ::PostMessageA(hQuick, WM_COMMAND, IDCANCEL, 0);
                }));
    EXPECT_EQ(Run(script, nullptr, nullptr), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(nTabs, 1);
    EXPECT_TRUE(bHomeEnabled);
    EXPECT_FALSE(Export()->m_bIncludePictures);
    EXPECT_TRUE(Export()->m_bIncludeTextNotes);
    EXPECT_FALSE(Export()->GetIncludeWhereAmILocator());
}

// Cancel in the progress dialog while the pages are written: the run ends, the failure is said
// and no completion dialog follows; the template's table makes plain definitions again.
TEST_F(HtmlQuickExportTest, CancelInTheProgressDialogEndsTheExport)
{
    for (int i = 0; i < 200; ++i)
        AddNode(Child(Main(), i % 3), "Topic " + std::to_string(i));
    m_pDocument->UpdateDirtyObjects();
    const fs::path folder = m_dir / "cancelled";
    fs::create_directories(folder);
    QuickExportDialogScript script;
    script.Then("HTML Quick Export", TypeAndExport(folder));
    // Seen while the job runs: its tics pump the loop that brings the timer.
    script.Then("Progress", [](HWND hDialog) { QuickExportPress(hDialog, IDCANCEL); });
    EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(m_messages, std::vector<std::string>{"Export to HTML failed."});
    EXPECT_EQ(std::count(script.m_seen.begin(), script.m_seen.end(), "HTML Export"), 0);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(Export()->GetPageDefinitionGenerator(), nullptr);
}

// What a person watching the progress while the site map's picture is drawn sees: the picture's
// size is known once its drawing starts, and its file exists once it is saved; while it is saved,
// its unfinished file lies beside it.
struct QuickExportPictureWatch
{
    enum Moment {
        kDrawn,      // while the site map's picture is drawn
        kSaved,      // while it is saved
        kButtonsMade // while the site-map page's buttons are drawn, the picture saved
    };
    CHtmlExport* pExport = nullptr;
    fs::path picture;
    fs::path site;
    fs::path work; // where the buttons are drawn
    Moment moment = kDrawn;
    int nSeen = 0;
    bool bCancelled = false;
    static inline QuickExportPictureWatch* s_pCurrent = nullptr;

    bool Unfinished() const
    {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(picture.parent_path(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > picture.filename().string().size()
                && name.rfind(picture.filename().string() + ".", 0) == 0)
                return true;
        }
        return false;
    }

    bool ButtonDrawn() const
    {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(work, ignored))
            if (entry.path().extension() == ".png")
                return true;
        return false;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        QuickExportPictureWatch* pSelf = s_pCurrent;
        HWND hActive = ::GetActiveWindow();
        if (!pSelf || pSelf->bCancelled || !hActive || !::GetDlgItem(hActive, IDC_PROGRESS_BAR))
            return;
        if (pSelf->moment == kButtonsMade) {
            // The site-map page is the first made: its buttons are drawn before any page is
            // written.
            if (!fs::exists(pSelf->site / "_sitemap.htm") || !pSelf->ButtonDrawn())
                return;
        } else {
            if (pSelf->pExport->GetSiteMapImageSize().cx == 0 || fs::exists(pSelf->picture))
                return;
            if (pSelf->moment == kSaved && !pSelf->Unfinished())
                return;
            // Seen twice: a band of the picture was drawn or saved between the two looks.
            if (++pSelf->nSeen < 2)
                return;
        }
        pSelf->bCancelled = true;
        QuickExportPress(hActive, IDCANCEL);
    }
};

// Cancel while the site map's picture is drawn, or while it is saved: the drawing or the saving
// stops at its next band, and the run ends with neither the picture, nor its unfinished file,
// nor any page written. Cancel while the site-map page's buttons are drawn is seen after the
// button drawn: the run ends before that page is written.
TEST_F(HtmlQuickExportTest, CancelWhileTheSiteMapIsDrawnOrSavedEndsTheExport)
{
    // Tall enough for several bands of rows; main topics enough that the site-map page's
    // buttons take many looks at Cancel, so the timer is due during one of them.
    for (int i = 0; i < 300; ++i)
        AddNode(Child(Main(), 1), "Topic " + std::to_string(i));
    for (int i = 0; i < 60; ++i)
        AddNode(Main(), "Main " + std::to_string(i));
    m_pDocument->UpdateDirtyObjects();
    const std::pair<QuickExportPictureWatch::Moment, const char*> moments[] = {
        {QuickExportPictureWatch::kDrawn, "cancelled-drawing"},
        {QuickExportPictureWatch::kSaved, "cancelled-saving"},
        {QuickExportPictureWatch::kButtonsMade, "cancelled-buttons"},
    };
    for (const auto& [moment, name] : moments) {
        SCOPED_TRACE(name);
        m_messages.clear();
        const fs::path folder = m_dir / name;
        fs::create_directories(folder);
        QuickExportPictureWatch watch;
        watch.pExport = Export();
        watch.picture = m_dir / "temp" / "sitemap.jpg";
        watch.site = folder / "NDHtmlExport";
        watch.work = m_dir / "temp" / "~NodaraHtmlExport";
        watch.moment = moment;
        ASSERT_FALSE(fs::exists(watch.picture));
        QuickExportPictureWatch::s_pCurrent = &watch;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, QuickExportPictureWatch::OnTimer);
        QuickExportDialogScript script;
        script.Then("HTML Quick Export", TypeAndExport(folder));
        EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
        ::KillTimer(nullptr, timer);
        QuickExportPictureWatch::s_pCurrent = nullptr;

        ASSERT_TRUE(watch.bCancelled) << "Cancel was never pressed at that moment";
        EXPECT_EQ(m_messages, std::vector<std::string>{"Export to HTML failed."});
        EXPECT_TRUE(m_opened.empty());
        EXPECT_FALSE(watch.Unfinished());
        EXPECT_FALSE(watch.ButtonDrawn());
        const fs::path site = watch.site;
        if (moment == QuickExportPictureWatch::kButtonsMade) {
            EXPECT_EQ(Pages(site), std::set<std::string>{"_sitemap.htm"});
        } else {
            EXPECT_FALSE(fs::exists(watch.picture));
            EXPECT_FALSE(fs::exists(site / "ndfiles" / "sitemap.jpg"));
            EXPECT_TRUE(Pages(site).empty());
        }
    }
}

// The stock template's buttons are drawn once per look and shared by the pages, every picture
// a page names is in the site, and the work folder is empty after a finished and a cancelled
// run.
TEST_F(HtmlQuickExportTest, ButtonPicturesAreSharedAndTheWorkFolderIsEmptiedAfterwards)
{
    for (int i = 0; i < 26; ++i)
        AddNode(Child(Main(), i % 3), "Topic " + std::to_string(i));
    m_pDocument->UpdateDirtyObjects();
    const fs::path work = m_dir / "temp" / "~NodaraHtmlExport";
    const auto workFiles = [&work] {
        std::error_code ignored;
        return std::distance(fs::recursive_directory_iterator(work, ignored),
                             fs::recursive_directory_iterator());
    };
    const fs::path folder = m_dir / "shared";
    fs::create_directories(folder);
    QuickExportDialogScript script;
    script.Then("HTML Quick Export", TypeAndExport(folder));
    script.Then("HTML Export", [](HWND hDialog) { QuickExportPress(hDialog, IDCANCEL); });
    EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(workFiles(), 0);

    const fs::path site = folder / "NDHtmlExport";
    const std::regex button(
        "<a href=\"([^\"]*)\"[^>]*><IMG[^>]* src=\"([^\"]*)\"[^>]*"
        "onmouseover=\"this.src='([^']*)'[^>]*onmousedown=\"this.src='([^']*)'");
    std::set<std::string> targets;
    std::set<std::string> pictures;
    size_t nPages = 0;
    for (const auto& entry : fs::directory_iterator(site)) {
        if (entry.path().extension() != ".htm")
            continue;
        ++nPages;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string page(std::istreambuf_iterator<char>(file), {});
        for (std::sregex_iterator it(page.begin(), page.end(), button), end; it != end; ++it) {
            targets.insert((*it)[1]);
            for (int i = 2; i <= 4; ++i) {
                pictures.insert((*it)[i]);
                EXPECT_TRUE(fs::exists(site / std::string((*it)[i]))) << (*it)[i];
            }
        }
    }
    ASSERT_GE(nPages, 30u);
    ASSERT_FALSE(targets.empty()) << "the stock template shows buttons";
    // A button's look is its target's name in three states.
    EXPECT_LE(pictures.size(), 3 * targets.size());
    size_t nDrawn = 0;
    for (const auto& entry : fs::directory_iterator(site / "ndfiles"))
        nDrawn += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_LE(nDrawn, pictures.size() + 4);

    // Cancelled while the pages are written: enough of them that the progress shows first.
    for (int i = 0; i < 200; ++i)
        AddNode(Child(Main(), i % 3), "More " + std::to_string(i));
    m_pDocument->UpdateDirtyObjects();
    const fs::path cancelled = m_dir / "cancelled";
    fs::create_directories(cancelled);
    QuickExportDialogScript cancel;
    cancel.Then("HTML Quick Export", TypeAndExport(cancelled));
    cancel.Then("Progress", [](HWND hDialog) { QuickExportPress(hDialog, IDCANCEL); });
    EXPECT_EQ(Run(cancel, nullptr, nullptr), IDOK);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(workFiles(), 0);
}

// The quick export, from its dialog through the progress and completion dialogs, writes the
// same sites as the engine run does for the same map and template: every page of the golden
// copies, byte for byte once normalised alike. Random names are drawn after other work here, so
// they are compared by where they stand, not by their letters.
TEST_F(HtmlQuickExportTest, TheSitesWrittenAreTheEngineRunsGoldenCopies)
{
    // The golden copies' map: "Sub & <sub>" with a "Leaf" below the first branch, which has a
    // two-line comment.
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSub = Child(pFirst, 0);
    auto* pContainer = dynamic_cast<CContainerNode*>(pSub);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    ASSERT_NE(pText, nullptr);
    pText->SetText("Sub & <sub>");
    AddNode(pSub, "Leaf");
    auto* pNote = Main()->GetPOM()->CreateTypedObject<CTextNote>("CTextNote");
    pNote->SetText("A comment\nof two lines");
    dynamic_cast<CNode*>(pFirst)->SetTextNote(pNote);
    m_pDocument->UpdateDirtyObjects();

    // The road's wizard export opens the map saved from here.
    if (std::getenv("NODARA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(m_pDocument->OnSaveDocument(GoldenSite::MapFile().string().c_str()));
    }

    for (const std::string& kind : GoldenSite::Kinds()) {
        SCOPED_TRACE(kind);
        const fs::path file = m_dir / (kind + ".tdf");
        GoldenSite::WriteTemplate(file, kind == "tree-list");
        m_app->WriteProfileString("Options", "DefTemplateGeneratorFile", file.string().c_str());
        const fs::path folder = m_dir / kind;
        fs::create_directories(folder);
        QuickExportDialogScript script;
        // The engine run's cookie name comes from the same seed.
        script.Then("HTML Quick Export", TypeAndExport(folder, [](HWND) { std::srand(1); }));
        script.Then("HTML Export", [](HWND hDialog) { QuickExportPress(hDialog, IDCANCEL); });
        EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
        ASSERT_TRUE(script.Done()) << "answered: " << script.m_seen.size();
        EXPECT_EQ(m_messages, std::vector<std::string>{});
        GoldenSite::ExpectCopies(folder / "NDHtmlExport", kind,
                                 GoldenSite::PageIds(*Export(), Main()));
    }
}

// A branch's button in the style the template's content area names, relative to the installed
// styles' folder: the page shows it with that style's pictures, drawn for its label, in the site.
TEST_F(HtmlQuickExportTest, AButtonIsDrawnInTheStyleTheContentAreaNames)
{
    const std::string styles = NODARA_RESOURCE_ROOT "/img/Buttons/";
    m_app->WriteProfileString("Options", "ButtonPath", styles.c_str());
    auto* pButton = m_pDocument->CreateTypedObject<CObjectRes>("CButtonObjectRes");
    ASSERT_NE(pButton, nullptr);
    pButton->SetText("Harbour");
    Child(Main(), 0)->AddResourceObject(pButton);
    m_pDocument->UpdateDirtyObjects();
    std::vector<std::string> written;
    for (const char* pszStyle : {"Glass/glass.btn", "Plain/plain.btn"}) {
        SCOPED_TRACE(pszStyle);
        const fs::path file = m_dir / "buttons.tdf";
        GoldenSite::WriteTemplate(file, false, pszStyle);
        m_app->WriteProfileString("Options", "DefTemplateGeneratorFile", file.string().c_str());
        const fs::path folder = m_dir / fs::path(pszStyle).stem();
        fs::create_directories(folder);
        QuickExportDialogScript script;
        script.Then("HTML Quick Export", TypeAndExport(folder));
        script.Then("HTML Export", [](HWND hDialog) { QuickExportPress(hDialog, IDCANCEL); });
        EXPECT_EQ(Run(script, nullptr, nullptr), IDOK);
        ASSERT_TRUE(script.Done()) << "answered: " << script.m_seen.size();

        const fs::path site = folder / "NDHtmlExport";
        std::ifstream in(site / "Branch_1.htm", std::ios::binary);
        const std::string page(std::istreambuf_iterator<char>(in), {});
        std::smatch button;
        ASSERT_TRUE(
            std::regex_search(page, button, std::regex("<img id=ownBtn[0-9]+ src=\"([^\"]+)\"")))
            << page;
        const fs::path picture = site / button[1].str();
        ASSERT_TRUE(fs::exists(picture)) << picture;
        EXPECT_EQ(page.find("Button not found"), std::string::npos);

        // The style drawn here for the same label, saved the same way.
        CTemplateButton style;
        ASSERT_TRUE(style.LoadButton((styles + pszStyle).c_str()));
        const std::unique_ptr<Gdiplus::Bitmap> normal(style.GetImageNormal("Harbour", true));
        ASSERT_NE(normal, nullptr);
        const fs::path expected = m_dir / "expected.png";
        ASSERT_TRUE(style.SaveBitmapAsPng(expected.string().c_str(), normal.get()));
        std::ifstream a(picture, std::ios::binary), b(expected, std::ios::binary);
        written.emplace_back(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>());
        EXPECT_EQ(written.back(),
                  std::string(std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()));
    }
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0], written[1]) << "the two styles drew the same picture";
}

// A map with two main topics asks which to export first; the quick export starts from it.
TEST_F(HtmlQuickExportTest, SeveralMapsAskWhichToExportFirst)
{
    CBaseNode* pSecond = AddNode(Root(), "Second map");
    m_pDocument->UpdateDirtyObjects();
    ASSERT_EQ(Root()->GetSubNodes().size(), 2u);
    CBaseNode* pRootOfExport = nullptr;
    QuickExportDialogScript script;
    script.Then("Select Map to Export", [](HWND hDialog) {
        HWND hList = nullptr;
        for (HWND hChild = ::GetWindow(hDialog, GW_CHILD); hChild && !hList;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            hList = ::GetDlgItem(hChild, IDC_ROOT_PICK_LIST);
        ASSERT_NE(hList, nullptr);
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(hList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
        QuickExportPress(hDialog, IDOK);
    });
    script.Then("HTML Quick Export", [&](HWND hDialog) {
        pRootOfExport = Export()->GetRootNode();
        QuickExportPress(hDialog, IDCANCEL);
    });
    script.Start();
    CExportStarter::QuickHtmlExport(&m_parent, m_pDocument);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.m_seen,
              (std::vector<std::string>{"Select Map to Export", "HTML Quick Export"}));
    EXPECT_EQ(pRootOfExport, pSecond);
}

} // namespace
