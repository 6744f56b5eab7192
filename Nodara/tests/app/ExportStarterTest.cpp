// The quick exports' starters against a stand-in engine: the node handed over, the RTF name and
// folder, the retry while the target is held open, and the messages of the outcome.

#include "app/ExportStarter.h"

#include "../AppTestSupport.h"
#include "../states/MapViewFixture.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "stock/StockMaps.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <Tools/ProgressHandler.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/ShellExecuteTest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the engine and for the job it hands out: GetJob() returns the object itself, so
// the run a starter asks for ends in Execute() here. The Set methods store what the starter passes
// in, and the tests read it from the public fields afterwards. Other fields are inputs that a test
// sets before the call: the folder, the answer to the target question, the template and the
// result.
class ExportStarterTestEngine : public CExportStarter::IExportEngine, public CProgressHandler
{
public:
    void SetExportNode(CNode* pNode) override { m_pNode = pNode; }
    CString GetTargetFolder() override { return m_folder; }
    void SetTarget(const CString& path) override { m_target = path.GetString(); }
    CString AskTarget(CWnd*) override { return m_asked.c_str(); }
    CString GetTemplateFile() override { return m_template.c_str(); }
    void SetTemplateFile(const CString& path) override { m_template = path.GetString(); }
    CProgressHandler& GetJob() override { return *this; }
    // Counts every run, also a failing one. A result of 0 or more writes a tiny RTF file to the
    // target, so there is a real file to open afterwards; a negative result or an empty target
    // writes none.
    int Execute() override
    {
        ++m_nRuns;
        if (m_nResult >= 0 && !m_target.empty())
            std::ofstream(m_target) << "{\\rtf1}";
        return m_nResult;
    }

    CNode* m_pNode = nullptr;
    CString m_folder;
    std::string m_target;
    // The answer to the target question. A test empties it to play a user who gives no target.
    std::string m_asked = "/tmp/out.doc";
    std::string m_template;
    // What Execute() returns: the tests use 1 for a finished export and -1 for a failed one.
    int m_nResult = 1;
    int m_nRuns = 0;
};

// Gives the starters a map with one main node, "First", and replaces message boxes, save dialogs
// and program starts by hooks that record each call. m_messages is not declared here; it comes
// from ProfileTest.
class ExportStarterTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        // The document is a member of the fixture, so the framework must not delete it when it
        // closes.
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(stockmaps::BuildMindMap(m_doc, "First", IDocumentView::VIEW_MAP));
        // The title carries both the map extension and the trailing mark, so the proposed name
        // "Ideas.rtf" shows that both are taken off.
        m_doc.SetTitle("Ideas.ndp*");
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT type) {
            m_messages.emplace_back(text ? text : "");
            m_types.push_back(type);
            // Yes/No questions get the answer the test has chosen, No unless it sets another;
            // other boxes are closed with OK.
            return (type & MB_YESNO) == MB_YESNO ? m_nQuestionAnswer : IDOK;
        });
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_started.push_back(request.file + " " + request.parameters);
            return true;
        });
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture, so they are taken out before it is destroyed.
        platform::SetCommonDialogHook({});
        platform::SetShellExecuteHook({});
        // The contents are deleted while the application object still exists.
        m_doc.DeleteContents();
        m_app.reset();
        ProfileTest::TearDown();
    }
    void AddMainNode()
    {
        auto* pRoot = dynamic_cast<CDocumentNode*>(m_doc.GetDocumentNode());
        ASSERT_NE(pRoot, nullptr);
        // The root creates the node first and then takes it in as its last child, which makes it a
        // further main node beside "First".
        pRoot->InsertBack(pRoot->CreateNode(pRoot));
    }
    // The save dialogs answer with the paths in turn; each request is kept.
    void AnswerSaveDialogs(std::vector<std::string> paths)
    {
        // The paths are captured by value because the hook runs long after this call has returned.
        // The number of recorded requests picks the path: with two paths, the first request gets
        // index 0, the second index 1, and a third finds 3 > 2 and is cancelled. An empty list
        // therefore cancels at once.
        platform::SetCommonDialogHook([this, paths](const platform::CommonDialogRequest& request,
                                                    platform::CommonDialogAnswer& answer) {
            m_requests.push_back(request);
            if (m_requests.size() > paths.size())
                return false;
            answer.files = {paths[m_requests.size() - 1]};
            return true;
        });
    }

    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc m_doc;
    ExportStarterTestEngine m_engine;
    std::vector<UINT> m_types;
    std::vector<std::string> m_started;
    std::vector<platform::CommonDialogRequest> m_requests;
    int m_nQuestionAnswer = IDNO;
};

TEST(ExportStarterNames, TheRtfNameIsTheTitleWithoutMarkOrMapExtension)
{
    // The mark goes first, then one map extension in upper or lower case. "a.b.ndp" loses only its
    // last part and keeps "a.b", and "Untitled*" has no extension to lose.
    const struct
    {
        const char* title;
        const char* name;
    } cases[] = {
        {"Ideas.ndp*", "Ideas.rtf"},   {"Ideas.ndp", "Ideas.rtf"}, {"Plan.NDT", "Plan.rtf"},
        {"Untitled*", "Untitled.rtf"}, {"a.b.ndp", "a.b.rtf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CExportStarter::RtfFileName(c.title)), c.name) << c.title;
}

TEST_F(ExportStarterTest, QuickRtfProposesTheTitlesNameAndOffersToOpenTheFile)
{
    const std::string target = (m_dir / "Ideas.rtf").string();
    m_engine.m_folder = m_dir.c_str();
    AnswerSaveDialogs({target});
    m_nQuestionAnswer = IDYES;
    CExportStarter::QuickRtfExport(nullptr, &m_doc, m_engine);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].kind, platform::CommonDialog::Save);
    EXPECT_EQ(m_requests[0].fileName, "Ideas.rtf");
    EXPECT_EQ(m_requests[0].folder, m_dir.string());
    ASSERT_NE(m_engine.m_pNode, nullptr);
    // With a single main node the starter hands over that node without a question.
    EXPECT_EQ(std::string(m_engine.m_pNode->GetName()), "First");
    EXPECT_EQ(m_engine.m_target, target);
    EXPECT_EQ(m_engine.m_nRuns, 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Export complete. Do you want to open the document?");
    // The written file opens with the desktop's program for it.
    ASSERT_EQ(m_started.size(), 1u);
    // The recorded text joins file and parameters, so the path is found whichever of the two
    // carries it.
    EXPECT_NE(m_started[0].find(target), std::string::npos) << m_started[0];
}

TEST_F(ExportStarterTest, AnRtfFileHeldOpenIsReportedAndTheNameAskedAgain)
{
    const std::string held = WriteFile("held.rtf");
    const std::string other = (m_dir / "other.rtf").string();
    // A word processor keeps the file open without sharing it.
    HANDLE hHeld = ::CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    AnswerSaveDialogs({held, other});
    // The first answer is the held file, which is refused with a message; the second is a free
    // name. The question at the end gets the fixture's default answer, No.
    CExportStarter::QuickRtfExport(nullptr, &m_doc, m_engine);
    ::CloseHandle(hHeld);
    EXPECT_EQ(m_requests.size(), 2u);
    // At least one message and not exactly one, since the question after the finished export is
    // recorded too.
    ASSERT_GE(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "The file '" + held + "' is in use by another application and cannot be accessed.");
    // The engine ran once and with the second name, so the held file was turned down before any
    // export began.
    EXPECT_EQ(m_engine.m_target, other);
    EXPECT_EQ(m_engine.m_nRuns, 1);
    EXPECT_TRUE(m_started.empty()); // No to the question opens nothing
}

TEST_F(ExportStarterTest, CancelledOrFailedRtfExports)
{
    // Cancel in the save dialog runs nothing.
    AnswerSaveDialogs({});
    CExportStarter::QuickRtfExport(nullptr, &m_doc, m_engine);
    EXPECT_EQ(m_engine.m_nRuns, 0);
    EXPECT_TRUE(m_messages.empty());
    // A failed job says so and asks nothing.
    m_requests.clear();
    // The hook counts in m_requests, which is why the list was cleared: with the cancelled request
    // still in it, the next one would be number 2 of 1 path and be cancelled as well.
    AnswerSaveDialogs({(m_dir / "x.rtf").string()});
    m_engine.m_nResult = -1;
    CExportStarter::QuickRtfExport(nullptr, &m_doc, m_engine);
    EXPECT_EQ(m_engine.m_nRuns, 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Export to RTF failed.");
}

TEST_F(ExportStarterTest, WordAndPowerPointReportTheirOutcome)
{
    // The Word and PowerPoint starters share one signature, so a function pointer in the table
    // lets all four cases run through the same body.
    const struct
    {
        const char* what;
        void (*start)(CWnd*, CMindMapDoc*, CExportStarter::IExportEngine&);
        int nResult;
        const char* message;
        UINT icon;
    } cases[] = {
        {"Word done", &CExportStarter::QuickWordExport, 1, "Export to Microsoft Word complete.",
         MB_ICONINFORMATION},
        {"Word failed", &CExportStarter::QuickWordExport, -1, "Export to Microsoft Word failed.",
         MB_ICONEXCLAMATION},
        {"PowerPoint done", &CExportStarter::QuickPowerPointExport, 1,
         "Export to Microsoft PowerPoint complete.", MB_ICONINFORMATION},
        {"PowerPoint failed", &CExportStarter::QuickPowerPointExport, -1,
         "Export to Microsoft PowerPoint failed.", MB_ICONEXCLAMATION},
    };
    for (const auto& c : cases) {
        m_messages.clear();
        m_types.clear();
        // A new engine for each case, so the run count and the node start from zero and null and
        // cannot be left over from the case before.
        ExportStarterTestEngine engine;
        engine.m_nResult = c.nResult;
        c.start(nullptr, &m_doc, engine);
        EXPECT_EQ(engine.m_nRuns, 1) << c.what;
        ASSERT_EQ(m_messages.size(), 1u) << c.what;
        EXPECT_EQ(m_messages[0], c.message) << c.what;
        // The mask keeps the icon bits only; the buttons and other flags of the box play no part.
        EXPECT_EQ(m_types[0] & MB_ICONMASK, c.icon) << c.what;
        ASSERT_NE(engine.m_pNode, nullptr) << c.what;
    }
}

TEST_F(ExportStarterTest, WordTakesTheStockTemplateWhenItsOwnIsMissingAndStopsWithoutATarget)
{
    // The path lies in the test's own folder, where no such file was written. The empty answer
    // below ends the export before the engine runs, yet the template has already been replaced by
    // then.
    m_engine.m_template = (m_dir / "missing.dot").string();
    m_engine.m_asked.clear();
    CExportStarter::QuickWordExport(nullptr, &m_doc, m_engine);
    const std::string resources(AfxGetApp()->GetProfileString("Options", "ResourcePath", ""));
    // The setting is joined to the file name without a separator in between, so the expected path
    // follows whatever the profile holds.
    EXPECT_EQ(m_engine.m_template, resources + "Word/Template 1_word.dot");
    EXPECT_EQ(m_engine.m_nRuns, 0);
    EXPECT_TRUE(m_messages.empty());
    // A template that is there stays.
    ExportStarterTestEngine engine;
    engine.m_template = WriteFile("mine.dot");
    CExportStarter::QuickWordExport(nullptr, &m_doc, engine);
    EXPECT_EQ(engine.m_template, (m_dir / "mine.dot").string());
    EXPECT_EQ(engine.m_nRuns, 1);
}

TEST_F(ExportStarterTest, SeveralMainNodesAskWhichAndCancelStartsNothing)
{
    // Two more nodes beside "First" make three, so each starter has to ask which one to export.
    AddMainNode();
    AddMainNode();
    mapviewtest::CAnswerDialog answer({}, false);
    // A save dialog would get a path here, so an export that went on after the cancelled question
    // would show up in m_requests and in the run count.
    AnswerSaveDialogs({(m_dir / "x.rtf").string()});
    for (auto start : {&CExportStarter::QuickRtfExport, &CExportStarter::QuickWordExport,
                       &CExportStarter::QuickPowerPointExport})
        start(nullptr, &m_doc, m_engine);
    EXPECT_GT(answer.m_nShown, 0);
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(m_engine.m_nRuns, 0);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
