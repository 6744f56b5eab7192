// Exported sites in a real browser: pages render without script errors, and a tree list, the
// site map and the time-line popups work when served over HTTP from the loopback address (file
// pages keep no cookies). Skipped where no headless browser is installed.

#include "../states/MapViewFixture.h"
#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "document/IDocumentApp.h"
#include "editing/TEditWnd.h"
#include "tasks/TimeTypeDate.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExport.h"
#include "web/HtmlTreeList.h"

#include <NdBase/BaseNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/TimeInfo.h>
#include <Pagedefs/TreeListDef.h>
#include <Vault/POM.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <ter32.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Only this path is tried; SetUp skips the tests if nothing is there.
const char* const kBrowser = "/usr/bin/chromium";

/// Loads a page of the served site in a frame, runs `check` on the frame's window once it has
/// loaded, and shows what it answered as its title; `check` calls done(text) when it is done.
std::string BrowserHarness(const std::string& page, const std::string& check)
{
    // The browser lets a script reach into a frame only if both pages have the same origin, so
    // this page has to be served by the same server as the one it loads. The check runs inside the
    // load handler: its "return" leaves the handler, an exception becomes a title starting with
    // FAIL, and loads tells a first visit from a reload the check caused. If done is never called,
    // the title stays "waiting" and the comparison with PASS fails.
    return "<html><head><title>waiting</title></head><body>"
           "<iframe id=\"f\" width=\"900\" height=\"700\" src=\""
           + page
           + "\"></iframe><script>\n"
             "var f = document.getElementById('f'); var loads = 0;\n"
             "function done(text) { document.title = text; }\n"
             "f.onload = function() { var w = f.contentWindow; var d = w.document; ++loads;\n"
             "try {\n"
           + check + "\n} catch (e) { done('FAIL ' + e); } };\n</script></body></html>";
}

/// A web server for one folder on a free loopback port, stopped with the test.
class BrowserSiteServer
{
public:
    // Finds a free port, starts Python's web server on it and waits up to 600 times 50 ms, about
    // 30 seconds, for it to answer. It reports no failure itself, so a test has to assert
    // Accepts() before it uses the server.
    explicit BrowserSiteServer(const fs::path& folder)
    {
        // Bound to port 0, the socket is given a free port by the system, and getsockname tells
        // which one. It is closed again because the server takes a port number and binds it on its
        // own.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof address;
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        ::close(s);
        const std::string port = std::to_string(m_nPort);
        const std::string directory = folder.string();
        // The array holds pointers into port and directory, so both strings must live until the
        // process is spawned. The null at the end marks the end of the arguments.
        std::vector<const char*> argv = {"python3", "-m",        "http.server", port.c_str(),
                                         "--bind",  "127.0.0.1", "--directory", directory.c_str(),
                                         nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Keeps the server's start message and request log out of the test's output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // On failure m_pid goes back to 0, which makes the wait loop and the destructor do
        // nothing; kill with a pid of 0 would signal the test's own process group.
        if (posix_spawnp(&m_pid, "python3", &actions, nullptr, const_cast<char**>(argv.data()),
                         environ)
            != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once it takes connections.
        for (int i = 0; m_pid && i < 600 && !Accepts(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Waiting for the process after the signal leaves no zombie behind, and the server is gone
    // before the fixture removes the folder it serves.
    ~BrowserSiteServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Nothing is sent: a completed connection is proof enough that the server listens. Each try
    // uses a new socket, since one whose connect failed can't be relied on for another.
    bool Accepts() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_nPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool bConnected =
            ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        return bConnected;
    }
    std::string Url(const std::string& page) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + "/" + page;
    }

private:
    // 0 stands for no running server.
    pid_t m_pid = 0;
    // In host byte order; Accepts converts it for the socket address.
    int m_nPort = 0;
};

// Each test builds a map, calls MakeTemplate, exports to m_site, serves that folder and then looks
// at its pages with Browse or Check. m_site has to be set before Check, which writes its harness
// page there.
class HtmlExportBrowserTest : public mapviewtest::MapViewTest
{
protected:
    HtmlExportBrowserTest()
    {
        m_app = std::make_unique<CMindMapApp>();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_dir = fs::path(::testing::TempDir()) / ("html-browser-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // Screenshots go where a person looks at them when asked for, else with the test.
        const char* pszShots = std::getenv("NODARA_WEB_SHOTS");
        // An empty variable counts as unset. Pictures under m_dir are deleted with it in the
        // destructor, while those in a folder named by the variable stay.
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
    }
    ~HtmlExportBrowserTest() override
    {
        fs::remove_all(m_dir);
        m_app.reset();
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running, so no test has to check for the
        // browser itself.
        if (!fs::exists(kBrowser))
            GTEST_SKIP() << "no headless browser";
    }

    /// A top bar with Home and Site Map links, a left bar with a title and a tree list.
    void MakeTemplate()
    {
        // The name is that of the definition class but the type is the HTML one, so m_factory has
        // to create the HTML class under this name. The same holds for the items created below.
        m_pRoot = m_table.CreateTypedObject<CHtmlPageGenerator>("CPageDefinitionGenerator");
        m_pRoot->SetIncludeTVLogo(0);
        CPageDef* pPage = m_pRoot->CreateNewPageDef();
        pPage->SetShowHomeButton(1);
        pPage->SetShowSiteMapButton(1);
        CBarDef* pTop = pPage->CreateNewTopBarDef();
        Place(pTop, CRect(0, 0, 800, 60));
        // The two links are switched on for the page above and once more for the bar that is to
        // hold them.
        pTop->SetBarCanHaveHomeLink(1);
        pTop->SetBarCanHaveSiteMapLink(1);
        pTop->SetBackgroundColor(RGB(0xdd, 0xe6, 0xf0));
        auto* pTitle = m_table.CreateTypedObject<CHtmlText>("CTextDef");
        Place(pTitle, CRect(10, 5, 400, 30));
        pTitle->SetFontSize(18);
        pTop->AddChildItem(pTitle);
        auto* pGroup = m_table.CreateTypedObject<CHtmlPageItemGroup>("CPageItemGroupDef");
        Place(pGroup, CRect(10, 32, 790, 56));
        pGroup->SetChildPosProperties(10, 2, 60, 150, 20, 20, ITEMALIGN_LEFT);
        auto* pLink = m_table.CreateTypedObject<CHtmlLink>("CLinkDef");
        Place(pLink, CRect(0, 0, 100, 20));
        pGroup->SetChildItemDefinitionObject(pLink);
        pTop->AddChildItem(pGroup);
        CBarDef* pLeft = pPage->CreateNewLeftBarDef();
        Place(pLeft, CRect(0, 0, 220, 400));
        pLeft->SetBarCanHaveRegularLinks(1);
        pLeft->SetBackgroundColor(RGB(0xf4, 0xf4, 0xec));
        auto* pContents = m_table.CreateTypedObject<CHtmlText>("CTextDef");
        Place(pContents, CRect(5, 5, 215, 25));
        // This item brings its own text and is marked as fixed, while the title in the top bar is
        // left without a text here.
        pContents->SetText("Contents", 0);
        pContents->SetTextIsFixed(1);
        pLeft->AddChildItem(pContents);
        auto* pTree = m_table.CreateTypedObject<CHtmlTreeList>("CTreeListDef");
        Place(pTree, CRect(5, 30, 215, 390));
        pTree->SetFontSize(12);
        pTree->SetHoveredTextColor(RGB(0xc0, 0, 0));
        pTree->UseLines(1);
        pTree->SetLineColor(RGB(0x60, 0x60, 0x60));
        pLeft->AddChildItem(pTree);
        pPage->CreateNewContentAreaDef();
        m_export.SetPageDefinitionGenerator(m_pRoot);
    }
    // Taking the rectangle by value lets callers pass a temporary, while SetPositionRect gets a
    // named object.
    static void Place(CPageItemDef* pItem, CRect rect) { pItem->SetPositionRect(rect); }
    std::string NameOf(CBaseNode* pNode)
    {
        // Meant for use after the export. A node without a page gives an empty name, with which
        // Url would lead to the root of the site.
        const auto found = m_export.GetPageNames().find(pNode->GetObjectId());
        return found == m_export.GetPageNames().end() ? "" : found->second.GetString();
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    /// Runs the headless browser on `url` with a fresh profile, so no cookie of an earlier
    /// visit opens branches: the console's script errors and the page as it
    /// stands afterwards; with `png` a screenshot of it too.
    std::pair<std::string, std::string> Browse(const std::string& url, const std::string& png = "")
    {
        const fs::path out = m_dir / "browser.out";
        const fs::path err = m_dir / "browser.err";
        // The timeout ends a hanging browser after 120 seconds with a non-zero status, so the test
        // fails instead of blocking. The virtual time budget gives the page up to 4000 ms of its
        // own time for loads and timers before the result is taken; a check has to finish within
        // it.
        std::string command = std::string("timeout 120 ") + kBrowser
                              + " --headless --no-sandbox --disable-gpu --hide-scrollbars"
                                " --user-data-dir="
                              + (m_dir / ("profile-" + std::to_string(++m_nRuns))).string()
                              + " --enable-logging=stderr --v=0 --virtual-time-budget=4000"
                                " --window-size=1000,760 ";
        // The page is dumped only when no picture is asked for, so callers that pass png use just
        // the errors from the result.
        if (!png.empty())
            command += "--screenshot=" + (m_shots / png).string() + " ";
        else
            command += "--dump-dom ";
        // Every run writes to the same two files, so they are read before the next run starts.
        command += "'" + url + "' >" + out.string() + " 2>" + err.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // Chromium marks each console message in its log with CONSOLE, so a page that merely logs
        // something is reported here as well.
        std::string errors;
        std::ifstream log(err);
        for (std::string line; std::getline(log, line);)
            if (line.find("CONSOLE") != std::string::npos)
                errors += line + "\n";
        return {errors, Read(out)};
    }
    /// The title the harness set once its check ran.
    std::string Check(const BrowserSiteServer& server, const std::string& page,
                      const std::string& script)
    {
        // The temporary stream is closed at the end of this statement, so the page is complete on
        // disk before the browser asks for it. Each check overwrites the one before.
        std::ofstream(m_site / "_check.htm") << BrowserHarness(page, script);
        const auto [errors, dom] = Browse(server.Url("_check.htm"));
        EXPECT_EQ(errors, "");
        // The harness's title comes first in the dump, and 7 is the length of the tag. Without a
        // title the whole dump is returned, so that the failed comparison shows it.
        const size_t begin = dom.find("<title>");
        return begin == std::string::npos
                   ? dom
                   : dom.substr(begin + 7, dom.find("</title>", begin) - begin - 7);
    }
    // The exported pages name their elements with this id: the checks look for "block", "button"
    // or "popup_" followed by it.
    std::string Id(CBaseNode* pNode)
    {
        return CHtmlTreeList::NodeId(pNode->GetObjectId()).GetString();
    }

    std::unique_ptr<CMindMapApp> m_app;
    fs::path m_dir;
    fs::path m_shots;
    // The folder a test exports to and serves; each test sets it.
    fs::path m_site;
    int m_nRuns = 0;
    // Declared before the table that creates its objects through it, and the table before the
    // export that uses its generator; members are destroyed in reverse, so each outlives its user.
    htmltest::HtmlItemFactory m_factory;
    CPOM m_table{&m_factory};
    CHtmlPageGenerator* m_pRoot = nullptr;
    CHtmlExport m_export;
};

TEST_F(HtmlExportBrowserTest, ATreeListSiteRendersAndRemembersOpenBranches)
{
    // Main topic, three branches and the four nodes added below make 8, the number of areas the
    // site map check expects. Adding a node here means changing that number.
    BuildMap(3);
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSub = AddNode(pFirst, "Sub topic 1.1");
    CBaseNode* pLeaf = AddNode(pSub, "Leaf 1.1.1");
    AddNode(pSub, "Leaf 1.1.2");
    CBaseNode* pSecond = Child(Main(), 1);
    AddNode(pSecond, "Sub topic 2.1");
    m_pDocument->UpdateDirtyObjects();
    MakeTemplate();
    m_site = m_dir / "site";
    // A fixed seed makes whatever the export draws from std::rand the same on each run.
    std::srand(1);
    ASSERT_EQ(m_export.DoExport(m_site.string().c_str(), Main(), false), 0);
    BrowserSiteServer server(m_site);
    ASSERT_TRUE(server.Accepts());

    // What a person sees: the start page, a page three levels deep, the site map.
    for (const auto& [page, png] : {std::pair<std::string, std::string>{"index.htm", "start.png"},
                                    {NameOf(pLeaf), "tree-three-deep.png"},
                                    {"sitemap.htm", "site-map.png"}}) {
        const auto [errors, dom] = Browse(server.Url(page), png);
        EXPECT_EQ(errors, "") << page;
        EXPECT_TRUE(fs::exists(m_shots / png)) << png;
    }

    // On the third branch's page every block starts closed; "+" opens the first branch, and
    // after a reload it is still open while the second stays closed.
    const std::string first = Id(pFirst);
    const std::string second = Id(pSecond);
    // Both visits happen in one browser run, because the next Browse would start with an empty
    // profile and no cookie. The click and the reload belong to the first load; the handler then
    // runs again with loads at 2, skips that part and judges the state the page restored.
    EXPECT_EQ(Check(server, NameOf(Child(Main(), 2)),
                    "var a = d.getElementById('block" + first
                        + "'); var b = d.getElementById('block" + second
                        + "');\n"
                          "if (loads == 1) { if (a.style.display != 'none') { done('FAIL open "
                          "before'); return; }\n"
                          "  d.getElementById('button"
                        + first
                        + "').click();\n"
                          "  if (a.style.display != 'block') { done('FAIL not opened'); return; }\n"
                          "  w.location.reload(); return; }\n"
                          "done(a.style.display == 'block' && b.style.display == 'none' ? 'PASS' "
                          ": 'FAIL after reload ' + a.style.display + ' ' + b.style.display);"),
              "PASS");
    // The page of a leaf three levels deep opens the blocks of its ancestors itself.
    EXPECT_EQ(Check(server, NameOf(pLeaf),
                    "done(d.getElementById('block" + first
                        + "').style.display == 'block' && d.getElementById('block" + Id(pSub)
                        + "').style.display == 'block' ? 'PASS' : 'FAIL closed');"),
              "PASS");

    // Every area of the site map leads to a page of the site.
    EXPECT_EQ(Check(server, "_sitemap.htm",
                    "var areas = d.getElementsByTagName('area'); var left = areas.length;\n"
                    "if (left != 8) { done('FAIL areas ' + left); return; }\n"
                    "for (var i = 0; i < areas.length; ++i)\n"
                    "  fetch(areas[i].href).then(function(r) { if (!r.ok) done('FAIL ' + r.url);\n"
                    "    else if (--left == 0) done('PASS'); });"),
              "PASS");
}

TEST_F(HtmlExportBrowserTest, ATimeLinePopupOpensAndCloses)
{
    CDocumentNode* pLine = m_pDocument->GetStyleDocumentNode("CTimeLineDocumentNode");
    ASSERT_NE(pLine, nullptr);
    m_pDocument->SetDocumentNode(pLine);
    // The time type is set before any topic is made, as the helper below asks it for each node's
    // time info.
    auto* pDates = m_pDocument->CreateTypedObject<CTimeTypeDate>("CTimeTypeDate");
    m_pDocument->SetTimeType(pDates);
    m_pMain = AddNode(pLine, "Plan");
    // Adds a topic that starts at 46000 + day, so Start lies at 46001 and Release at 46012. If no
    // time info is made, the node stays undated and the test goes on.
    const auto dated = [&](CBaseNode* pParent, const char* pszName, double day) {
        CBaseNode* pNode = AddNode(pParent, pszName);
        if (CTimeInfo* pTime = pDates->CreateTimeInfo(pNode))
            pTime->SetStartTime(46000.0 + day, false);
        return pNode;
    };
    // The one dated topic with children of its own, and the one whose popup the check opens.
    CBaseNode* pStart = dated(Main(), "Start", 1);
    dated(pStart, "Kick off", 2);
    dated(pStart, "First review", 3);
    dated(Main(), "Review", 6);
    dated(Main(), "Release", 12);
    auto* pTimeLine = GetTimeLineDocumentNode(m_pDocument);
    ASSERT_NE(pTimeLine, nullptr);
    pTimeLine->SetShowFlatStructure(false);
    m_pDocument->UpdateDirtyObjects();
    OpenView();
    pTimeLine->BuildTimeLine(Main());
    MakeTemplate();
    m_site = m_dir / "line";
    std::srand(1);
    ASSERT_EQ(m_export.DoExport(m_site.string().c_str(), Main(), false), 0);
    BrowserSiteServer server(m_site);
    ASSERT_TRUE(server.Accepts());

    const auto [errors, dom] = Browse(server.Url("index.htm"), "time-line-index.png");
    EXPECT_EQ(errors, "");
    const std::string popup = "popup_" + Id(pStart);
    // The opener is the area whose onclick text names the popup. Its handler is called directly,
    // then a mousedown on the mapped picture has to close the popup again; that event is built
    // with the frame's own MouseEvent, as it is sent to an element of that window. If the popup
    // element is missing, reading its style throws and the harness reports FAIL.
    EXPECT_EQ(Check(server, "index.htm",
                    "var p = d.getElementById('" + popup
                        + "'); var areas = d.getElementsByTagName('area'); var opener = null;\n"
                          "for (var i = 0; i < areas.length; ++i)\n"
                          "  if ((areas[i].getAttribute('onclick') || '').indexOf('"
                        + popup
                        + "') >= 0) opener = areas[i];\n"
                          "if (!opener || p.style.display != 'none') { done('FAIL start'); "
                          "return; }\n"
                          "opener.onclick();\n"
                          "if (p.style.display != 'block') { done('FAIL not opened'); return; }\n"
                          "d.querySelector('img[usemap]').dispatchEvent(new "
                          "w.MouseEvent('mousedown'));\n"
                          "done(p.style.display == 'none' ? 'PASS' : 'FAIL not closed');"),
              "PASS");
}

// A picture in a topic's rich-text note shows on the topic's page as a file of the site.
TEST_F(HtmlExportBrowserTest, ANotesPictureShowsOnItsPage)
{
    BuildMap(2);
    CBaseNode* pTopic = Child(Main(), 0);
    m_pDocument->UpdateDirtyObjects();
    // The temporary directory is put under m_dir, so its files are removed with the test. The path
    // keeps its closing slash.
    m_app->WriteProfileString("Options", "TempDirectory", (m_dir / "temp/").string().c_str());
    const std::string file = (m_dir / "floor-plan.png").string();
    {
        // The size of 40 x 30 is what the check at the end looks for, so the two must change
        // together.
        Gdiplus::Bitmap plan(40, 30, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&plan);
        graphics.Clear(Gdiplus::Color(255, 0x30, 0x70, 0xc0));
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        graphics.FillRectangle(&white, 5, 5, 12, 20);
        ASSERT_TRUE(CHtmlExport::SavePngFile(file.c_str(), plan));
    }
    CTEditWnd* pEditor = GetDocumentApp().GetHiddenTextEditor();
    ASSERT_NE(pEditor, nullptr);
    const HWND hEditor = pEditor->GetSafeHwnd();
    ASSERT_TRUE(Ordinal31(hEditor, nullptr, 0, FALSE, FALSE));
    ASSERT_TRUE(Ordinal82(hEditor, "Floor plan: ", -1, -1, FALSE));
    // Success is 0 here, whereas the two calls above must give a non-zero result.
    ASSERT_EQ(Ordinal126(hEditor, file.c_str(), 0, 0, FALSE), 0);
    // The format is chosen before the block is fetched, so that the note receives the editor's
    // native data.
    Ordinal48(hEditor, TER_FORMAT_NATIVE);
    LONG nSize = 0;
    // The block is freed by this test once the note has taken the bytes in. The length comes from
    // nSize, since a global block may be larger than its content.
    HGLOBAL hBlock = Ordinal30(hEditor, &nSize);
    ASSERT_NE(hBlock, nullptr);
    // Created in the topic's own object table, so that the note and the topic it is added to
    // belong together.
    auto* pNote = pTopic->GetPOM()->CreateTypedObject<CInternalTextObjectRes>(
        "CInternalTextObjectRes", ID_NULL_OBJECT);
    ASSERT_NE(pNote, nullptr);
    pNote->SetInternalTextTER(static_cast<const BYTE*>(::GlobalLock(hBlock)), nSize);
    ::GlobalUnlock(hBlock);
    ::GlobalFree(hBlock);
    // Three parallel arrays with one entry each; the count passed with them has to match their
    // length.
    const int ids[] = {0};
    const CString paths[] = {file.c_str()};
    const CString links[] = {""};
    ASSERT_TRUE(pNote->SetImageFileHandles(ids, paths, links, 1));
    pTopic->AddResourceObject(pNote);
    MakeTemplate();
    m_site = m_dir / "notes";
    std::srand(1);
    ASSERT_EQ(m_export.DoExport(m_site.string().c_str(), Main(), false), 0);
    BrowserSiteServer server(m_site);
    ASSERT_TRUE(server.Accepts());

    const auto [errors, dom] = Browse(server.Url(NameOf(pTopic)), "note-picture.png");
    EXPECT_EQ(errors, "");
    // Looks for an image whose src still contains the file's name, so the exported name has to
    // keep "floor-plan". The natural size proves that the picture data arrived: complete alone is
    // also true after a failed load. If no image matches, the answer stays "FAIL none".
    EXPECT_EQ(Check(server, NameOf(pTopic),
                    "var pictures = d.getElementsByTagName('img'); var found = 'FAIL none';\n"
                    "for (var i = 0; i < pictures.length; ++i) {\n"
                    "  var p = pictures[i];\n"
                    "  if (p.getAttribute('src').indexOf('floor-plan') < 0) continue;\n"
                    "  found = p.complete && p.naturalWidth == 40 && p.naturalHeight == 30\n"
                    "    ? 'PASS' : 'FAIL not loaded ' + p.src; }\n"
                    "done(found);"),
              "PASS");
}

} // namespace
