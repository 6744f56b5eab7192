// What a person waits for in the running program: the one application object started as the
// program's main starts it, commands sent to its main frame as the menus send them, and the
// program's own message loop run until it is idle. Each figure has a library benchmark of the
// same work in NodaraBench beside it:
//   BM_FrameOpen                 BM_OpenMap, BM_OpenLayOutAndDrawFirstScreen
//   BM_FrameOpenTimeLine         BM_TimeLineLayOut
//   BM_FrameImportXml            BM_XmlImport
//   BM_FrameImportNotedXml       BM_XmlImportNotedMapIntoStockMap (the command's job into the
//                                command's stock map; BM_XmlImportNotedMap imports into a bare
//                                document), and BM_FrameOpenNotedMap: the same map opened from
//                                its own file
//   BM_FrameImportProjectXml     BM_ProjectXmlImport, and BM_FrameOpenPlan: the same plan
//                                opened from its own file
//   BM_FrameImportMSProject      BM_MSProjectImport, BM_ProjectXmlImport
//   BM_FrameImportOutlook        BM_OutlookImport
//   BM_FrameImportPowerPoint     BM_PowerPointImport
//   BM_FrameOpenImported*        the map each import made, saved and opened again: what the
//                                import is measured against
//   BM_FrameViewMapAs            BM_ConvertMapTo (top-down, left-right, time line),
//                                BM_OutlineOpen, BM_GanttFirstScreen
//   BM_FrameViewMapAsTimelineAfter  BM_TimeLineLayOut: the switch after another view was shown
//   BM_FrameTypedCharacter       BM_OneTypedCharacter
//   BM_FrameFindNext             BM_FindNextFirstToLastMatch
//   BM_FramePasteBranch          PasteBranch
//   BM_FramePowerPointExport     BM_PowerPointExport
//   BM_FrameWordImport           BM_WordImport
//   BM_FrameExportWizard         BM_WebExportLevelList
//   BM_FramePx8Export            BM_Px8Export
//   BM_FramePx8Import            BM_Px8Import
// and some have none: the wizard's template page (BM_FrameWizardTemplatePage), its full-size
// preview (BM_FrameFullSizePreview), Cancel in its progress in each phase of the export
// (BM_FrameExportWizardCancel) and the longest the export serves no message
// (BM_FrameExportWizardStretches).
// Sizes are topics (or tasks): a central topic with main topics of 99 topics each.

#include "../tests/road/Person.h"
#include "../tests/road/Profile.h"
#include "ProjectPlan.h"
#include "app/MindMapApp.h"
#include "designer/FullSizePreviewDlg.h"
#include "designer/PageDisplayGenerator.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "exchange/PowerPointExport.h"
#include "exchange/XMLExport.h"
#include "presentation/Px8Export.h"
#include "res/PowerPointRes.h"
#include "res/PresentationRes.h"
#include "res/ShellRes.h"
#include "res/TasksRes.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "res/WordRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateConvertDocument.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExport.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextView.h>
#include <Pagedefs/PageDef.h>

#include <afxwin.h>
#include <commctrl.h>
#include <dlgs.h>
#include <gdiplus.h>
#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

CMindMapApp theApp;

fs::path g_home;
bool g_ran = false;

/// A message box would wait for a person: it is answered No and reported.
int FrameBenchAnswerNo(HWND, const char* text, const char*, UINT)
{
    std::fprintf(stderr, "message box: %s\n", text ? text : "");
    return IDNO;
}

CFrameWnd* FrameBenchActiveFrame()
{
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pFrame = pMain ? pMain->GetActiveFrame() : nullptr;
    return pFrame != pMain ? pFrame : nullptr;
}

CMindMapDoc* FrameBenchActiveMap()
{
    CFrameWnd* pFrame = FrameBenchActiveFrame();
    return pFrame ? dynamic_cast<CMindMapDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

CMindMapView* FrameBenchActiveMapView()
{
    CFrameWnd* pFrame = FrameBenchActiveFrame();
    return pFrame ? dynamic_cast<CMindMapView*>(pFrame->GetActiveView()) : nullptr;
}

void Command(UINT nID)
{
    AfxGetMainWnd()->SendMessage(WM_COMMAND, nID);
    CPerson::Settle();
}

/// Closes every map without asking, as the bench changed nothing a person would keep.
void CloseAll()
{
    for (POSITION pos = theApp.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
            pTemplate->GetNextDoc(docPos)->SetModifiedFlag(FALSE);
    }
    theApp.CloseAllDocuments(FALSE);
    CPerson::Settle();
}

/// The file dialogs answered with a path and the filter whose text starts with `filter`.
class CFrameBenchFileDialogs
{
public:
    CFrameBenchFileDialogs(std::string path, std::string filter = std::string())
    {
        platform::SetCommonDialogHook([path = std::move(path), filter = std::move(filter)](
                                          const platform::CommonDialogRequest& request,
                                          platform::CommonDialogAnswer& answer) {
            answer.files = {path};
            for (std::size_t i = 0; i < request.filters.size() && !filter.empty(); ++i)
                if (request.filters[i].first.rfind(filter, 0) == 0)
                    answer.filterIndex = static_cast<int>(i) + 1;
            return true;
        });
    }
    ~CFrameBenchFileDialogs() { platform::SetCommonDialogHook({}); }
    CFrameBenchFileDialogs(const CFrameBenchFileDialogs&) = delete;
    CFrameBenchFileDialogs& operator=(const CFrameBenchFileDialogs&) = delete;
};

void FrameBenchSetText(CBaseNode* pNode, const std::string& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text.c_str());
}

/// The rich-text note of the XML import's map, as the note editor writes one.
const char* const kFrameBenchNote = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Notes on this "
                                    "topic, \\b with\\b0  a few words.\\par}";

/// A map of the stock template, outside the frame: its central topic, and main topics of 99
/// topics each up to `nTopics`; with `bTasks` every topic below a main topic is a task that
/// follows the one before it; with `bNotes` every fifth topic below a main topic has a rich-text
/// note. The last topic's text holds "needle", and so does the first's.
std::unique_ptr<CMindMapDoc> MakeMap(int nTopics, bool bTasks, bool bNotes = false)
{
    const CString stock =
        theApp.GetProfileString("Options", "TemplatePath", "") + "Clean Mindmap.ndt";
    GetDocumentApp().SetNewDocumentTemplate(stock);
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    const BOOL bNew = pDocument->OnNewDocument();
    GetDocumentApp().SetNewDocumentTemplate(CString());
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    if (!bNew || !pRoot || pRoot->GetSubNodes().empty())
        return nullptr;
    pDocument->EnableUndo(false);
    CTimeTypeProjectManagement* pProject = nullptr;
    if (bTasks) {
        pProject =
            pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
        pDocument->SetTimeType(pProject);
    }
    CBaseNode* pCentral = pRoot->GetSubNodes().front();
    FrameBenchSetText(pCentral, std::to_string(nTopics) + " topics");
    CTaskTimeInfo* pPrevious = nullptr;
    int nMade = 1;
    for (int nMain = 0; nMade < nTopics; ++nMain) {
        CBaseNode* pMain = pRoot->CreateNode(pCentral);
        pCentral->InsertBack(pMain);
        FrameBenchSetText(pMain, "Branch " + std::to_string(nMain + 1));
        ++nMade;
        for (int nSub = 0; nSub < 99 && nMade < nTopics; ++nSub, ++nMade) {
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            pMain->InsertBack(pSub);
            const bool bNeedle = nMade == 2 || nMade == nTopics - 1;
            FrameBenchSetText(pSub,
                              "Topic " + std::to_string(nSub + 1) + (bNeedle ? " needle" : ""));
            if (bNotes && nSub % 5 == 0)
                if (auto* pNode = dynamic_cast<CNode*>(pSub)) {
                    auto* pNote = pDocument->CreateTypedObject<CInternalTextObjectRes>(
                        "CInternalTextObjectRes");
                    pNote->SetInternalText(kFrameBenchNote);
                    pNode->AddResourceObject(pNote);
                }
            if (!pProject)
                continue;
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pSub));
            if (pTask && pPrevious)
                pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
            pPrevious = pTask;
        }
    }
    pDocument->UpdateDirtyObjects();
    pDocument->UpdateDocumentSize(false);
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

/// The bench's files, made once per run: "map", "plan", "timeline" (a plan shown as a time
/// line), "noted" (a map with rich-text notes), "xml" (the map as XML), "noted-xml" or
/// "project" (the plan as Project XML) of `nTopics`.
std::string BenchFile(const std::string& kind, int nTopics)
{
    static std::map<std::pair<std::string, int>, std::string> s_files;
    const auto key = std::make_pair(kind, nTopics);
    if (auto found = s_files.find(key); found != s_files.end())
        return found->second;
    const bool bXml = kind == "xml" || kind == "noted-xml" || kind == "project";
    const std::string path =
        (g_home / "Documents" / (kind + "-" + std::to_string(nTopics) + (bXml ? ".xml" : ".ndp")))
            .string();
    const bool bTimeLine = kind == "timeline";
    std::unique_ptr<CMindMapDoc> pDocument =
        MakeMap(nTopics, kind == "plan" || kind == "project" || bTimeLine,
                kind == "noted" || kind == "noted-xml");
    if (pDocument && bTimeLine
        && !CStateConvertDocument::ConvertTo(pDocument.get(), "CTimeLineDocumentNode", false))
        pDocument.reset();
    bool bSaved = false;
    if (pDocument && !bXml) {
        bSaved = pDocument->OnSaveDocument(path.c_str()) != FALSE;
    } else if (pDocument) {
        const CString sheet =
            kind == "project" ? CString(NODARA_XML_SHEETS "/Export/Project XML.xsl") : CString();
        CXMLExport writer(pDocument.get());
        bSaved = writer.ExportDocument(path.c_str(), sheet) != FALSE;
    }
    return s_files[key] = bSaved ? path : std::string();
}

void Open(const std::string& path)
{
    CFrameBenchFileDialogs dialogs(path);
    Command(ID_FILE_OPEN);
}

/// The number of topics in the active map's tree.
int TopicCount(CBaseNode* pNode)
{
    int nCount = 1;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        nCount += TopicCount(pSub);
    return nCount;
}

CBaseNode* CentralTopic(CMindMapDoc* pDocument)
{
    auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
    return pRoot && !pRoot->GetSubNodes().empty() ? pRoot->GetSubNodes().front() : nullptr;
}

void SelectOnly(CMindMapDoc* pDocument, CBaseNode* pNode)
{
    pDocument->CSelectSet::Clear(false);
    pDocument->ToggleSelect(pNode, true);
    if (CMindMapView* pView = FrameBenchActiveMapView()) {
        pView->SetFocus();
        pView->CenterOnObject(pNode);
    }
    CPerson::Settle();
}

void FrameOpen(benchmark::State& state, const char* kind)
{
    const std::string path = BenchFile(kind, static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("the map could not be made");
        return;
    }
    for (auto _ : state) {
        Open(path);
        state.PauseTiming();
        CMindMapDoc* pDocument = FrameBenchActiveMap();
        if (!pDocument)
            state.SkipWithError("the map did not open");
        else if (std::string(kind) == "timeline" && !GetTimeLineDocumentNode(pDocument))
            state.SkipWithError("the map did not open as a time line");
        CloseAll();
        state.ResumeTiming();
    }
}

void BM_FrameOpen(benchmark::State& state)
{
    FrameOpen(state, "map");
}

void BM_FrameOpenTimeLine(benchmark::State& state)
{
    FrameOpen(state, "timeline");
}

void BM_FrameOpenNotedMap(benchmark::State& state)
{
    FrameOpen(state, "noted");
}

void BM_FrameOpenPlan(benchmark::State& state)
{
    FrameOpen(state, "plan");
}

/// File > Import of `kind` ("xml", "noted-xml", "project") through the filter whose text starts
/// with `filter`; the topics imported are checked once.
void FrameImport(benchmark::State& state, const char* kind, const char* filter)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::string path = BenchFile(kind, nTopics);
    if (path.empty()) {
        state.SkipWithError("the file could not be made");
        return;
    }
    for (auto _ : state) {
        {
            CFrameBenchFileDialogs dialogs(path, filter);
            Command(ID_XML_IMPORT);
        }
        state.PauseTiming();
        CBaseNode* pCentral = CentralTopic(FrameBenchActiveMap());
        const int nImported = pCentral ? TopicCount(pCentral) : 0;
        state.counters["topics"] = nImported;
        CloseAll();
        if (nImported < nTopics - 1) {
            state.SkipWithError(("imported " + std::to_string(nImported) + " topics").c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void BM_FrameImportXml(benchmark::State& state)
{
    FrameImport(state, "xml", "Nodara XML");
}

void BM_FrameImportNotedXml(benchmark::State& state)
{
    FrameImport(state, "noted-xml", "Nodara XML");
}

void BM_FrameImportProjectXml(benchmark::State& state)
{
    FrameImport(state, "project", "Project XML");
}

/// The map `import` makes (false when it did not complete), saved once per `kind` and size as a
/// map file of its own: what the import is measured against when that map is opened again.
std::string SavedImport(const std::string& kind, int nTopics, const std::function<bool()>& import)
{
    static std::map<std::pair<std::string, int>, std::string> s_files;
    const auto key = std::make_pair(kind, nTopics);
    if (auto found = s_files.find(key); found != s_files.end())
        return found->second;
    const std::string path =
        (g_home / "Documents" / ("imported-" + kind + "-" + std::to_string(nTopics) + ".ndp"))
            .string();
    bool bSaved = false;
    if (import()) {
        CMindMapDoc* pDocument = FrameBenchActiveMap();
        bSaved = pDocument && pDocument->OnSaveDocument(path.c_str()) != FALSE;
    }
    CloseAll();
    return s_files[key] = bSaved ? path : std::string();
}

/// The map File > Import of `kind` through the XML import makes, saved as a map file.
std::string ImportedMapFile(const char* kind, const char* filter, int nTopics)
{
    return SavedImport(kind, nTopics, [&] {
        const std::string source = BenchFile(kind, nTopics);
        if (source.empty())
            return false;
        CFrameBenchFileDialogs dialogs(source, filter);
        Command(ID_XML_IMPORT);
        return true;
    });
}

/// File > Open of the map file `path`, which an import made.
void FrameOpenImportedFile(benchmark::State& state, const std::string& path)
{
    if (path.empty()) {
        state.SkipWithError("the imported map could not be saved");
        return;
    }
    for (auto _ : state) {
        Open(path);
        state.PauseTiming();
        if (!FrameBenchActiveMap())
            state.SkipWithError("the map did not open");
        CloseAll();
        state.ResumeTiming();
    }
}

/// File > Open of the map an import of `kind` made.
void FrameOpenImported(benchmark::State& state, const char* kind, const char* filter)
{
    FrameOpenImportedFile(state, ImportedMapFile(kind, filter, static_cast<int>(state.range(0))));
}

void BM_FrameOpenImportedXml(benchmark::State& state)
{
    FrameOpenImported(state, "xml", "Nodara XML");
}

void BM_FrameOpenImportedNotedXml(benchmark::State& state)
{
    FrameOpenImported(state, "noted-xml", "Nodara XML");
}

void BM_FrameOpenImportedProjectXml(benchmark::State& state)
{
    FrameOpenImported(state, "project", "Project XML");
}

/// The message boxes of an import answered OK and kept, as the person reads them.
class CFrameBenchMessages
{
public:
    CFrameBenchMessages()
    {
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_texts.emplace_back(text ? text : "");
            return IDOK;
        });
    }
    ~CFrameBenchMessages() { platform::SetMessageBoxHook(FrameBenchAnswerNo); }
    CFrameBenchMessages(const CFrameBenchMessages&) = delete;
    CFrameBenchMessages& operator=(const CFrameBenchMessages&) = delete;

    std::vector<std::string> m_texts;
};

/// One of the office programs of the layer, installed while it lives.
class CFrameBenchOfficeProgram
{
public:
    explicit CFrameBenchOfficeProgram(std::string name)
        : m_key(std::move(name) + ".Application")
    {
        const std::string version = m_key + ".12";
        RegSetValueA(HKEY_CLASSES_ROOT, (m_key + "\\CurVer").c_str(), REG_SZ, version.c_str(),
                     static_cast<DWORD>(version.size()));
    }
    ~CFrameBenchOfficeProgram()
    {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, (m_key + "\\CurVer").c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, m_key.c_str());
    }
    CFrameBenchOfficeProgram(const CFrameBenchOfficeProgram&) = delete;
    CFrameBenchOfficeProgram& operator=(const CFrameBenchOfficeProgram&) = delete;

private:
    std::string m_key;
};

/// The topics of the active map, all its trees together.
int ImportedTopics()
{
    CMindMapDoc* pDocument = FrameBenchActiveMap();
    auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
    return pRoot ? TopicCount(pRoot) - 1 : 0;
}

/// An import of `nTopics` through the frame: `prepare` unmeasured before each run, `import` to
/// idle, which must end with the single message `done` and a map of at least `nTopics` topics.
void FrameOfficeImport(benchmark::State& state, const char* done,
                       const std::function<void()>& prepare, const std::function<void()>& import)
{
    const int nTopics = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        CFrameBenchMessages messages;
        state.ResumeTiming();
        import();
        state.PauseTiming();
        const int nImported = ImportedTopics();
        state.counters["topics"] = nImported;
        CloseAll();
        if (messages.m_texts != std::vector<std::string>{done} || nImported < nTopics) {
            const std::string said = messages.m_texts.empty() ? "" : messages.m_texts.front();
            state.SkipWithError(
                ("imported " + std::to_string(nImported) + " topics; said " + said).c_str());
            break;
        }
        state.ResumeTiming();
    }
}

/// File > Import > Microsoft Project of the plan of `nTasks` as Project XML, to idle: the
/// message at its end and the Gantt chart it switches to.
void ImportMSProject(int nTasks)
{
    CFrameBenchFileDialogs dialogs(BenchFile("project", nTasks));
    Command(ID_MSPROJECT_IMPORT);
}

void BM_FrameImportMSProject(benchmark::State& state)
{
    CFrameBenchOfficeProgram program("MSProject");
    const int nTasks = static_cast<int>(state.range(0));
    if (BenchFile("project", nTasks).empty()) {
        state.SkipWithError("the plan could not be made");
        return;
    }
    FrameOfficeImport(
        state, "Import from Microsoft Project complete.", [] {},
        [nTasks] { ImportMSProject(nTasks); });
}

/// The default task list of the layer's task program written again with `nTasks` tasks: the
/// import marks every task with its branch, and a list of marked tasks asks first.
void WriteTaskList(int nTasks)
{
    const char* pszData = std::getenv("XDG_DATA_HOME");
    const fs::path folder = (pszData ? fs::path(pszData) : g_home / "data") / "tasks";
    fs::create_directories(folder);
    projectplan::WriteTaskList((folder / "Tasks.ics").string(), nTasks);
}

/// File > Import > Microsoft Outlook with the default task list picked, to idle.
void ImportOutlook()
{
    CPerson person(g_home / "pictures");
    person.WithDialog([] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_OUTLOOK_IMPORT); },
                      [](HWND hPicker) { ::SendMessage(hPicker, WM_COMMAND, IDOK, 0); });
    CPerson::Settle();
}

void BM_FrameImportOutlook(benchmark::State& state)
{
    CFrameBenchOfficeProgram program("Outlook");
    const int nTasks = static_cast<int>(state.range(0));
    FrameOfficeImport(
        state, "Import from Microsoft Outlook complete.", [nTasks] { WriteTaskList(nTasks); },
        ImportOutlook);
}

/// The presentation of a map of `nTopics` (main topics of 99, every tenth topic with a note),
/// written once per size through the library's export, in a folder of its own where the import
/// puts its map; the same presentation BM_PowerPointImport reads. Empty when it failed.
std::string PowerPointSlides(int nTopics)
{
    static std::map<int, std::string> s_files;
    if (auto found = s_files.find(nTopics); found != s_files.end())
        return found->second;
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
    CNode* pCentral = projectplan::NotedTopics(*pMap, nTopics - 1, 99);
    std::vector<std::string> written;
    platform::SetShellExecuteHook([&written](const platform::ShellExecuteRequest& request) {
        written.push_back(request.file);
        return true;
    });
    bool bDone = false;
    if (pCentral) {
        CPowerPointExport exporter;
        exporter.SetOwner(pMap.get());
        exporter.SetExportNode(pCentral);
        bDone = exporter.Execute() == 0 && written.size() == 1;
    }
    platform::SetShellExecuteHook({});
    const fs::path folder = g_home / ("slides-" + std::to_string(nTopics));
    const fs::path slides = folder / "slides.pptx";
    if (bDone) {
        fs::create_directories(folder);
        fs::rename(written.front(), slides);
    }
    return s_files[nTopics] = bDone ? slides.string() : std::string();
}

/// Leaves the presentation's folder as before its first import: no extracted files, no map.
void ForgetPowerPointImport(const std::string& slides)
{
    const fs::path folder = fs::path(slides).parent_path();
    fs::remove_all(folder / "NDPPImport");
    fs::remove(folder / "slides.ndp");
}

/// File > Import > Microsoft PowerPoint of `slides` into its own folder, to idle.
void ImportPowerPoint(const std::string& slides)
{
    CPerson person(g_home / "pictures");
    person.WithDialog([] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_POWERPOINT_IMPORT); },
                      [&slides](HWND hDialog) {
                          const std::string folder = fs::path(slides).parent_path().string();
                          ::SetDlgItemTextA(hDialog, IDC_PPT_SOURCE, slides.c_str());
                          ::SetDlgItemTextA(hDialog, IDC_PPT_DESTINATION, folder.c_str());
                          ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
                      });
    CPerson::Settle();
}

void BM_FrameImportPowerPoint(benchmark::State& state)
{
    CFrameBenchOfficeProgram program("PowerPoint");
    const std::string slides = PowerPointSlides(static_cast<int>(state.range(0)));
    if (slides.empty()) {
        state.SkipWithError("the presentation could not be made");
        return;
    }
    FrameOfficeImport(
        state, "Import from Microsoft PowerPoint complete.",
        [&slides] { ForgetPowerPointImport(slides); }, [&slides] { ImportPowerPoint(slides); });
    ForgetPowerPointImport(slides);
}

void BM_FrameOpenImportedMSProject(benchmark::State& state)
{
    CFrameBenchOfficeProgram program("MSProject");
    const int nTasks = static_cast<int>(state.range(0));
    FrameOpenImportedFile(state, SavedImport("msproject", nTasks, [nTasks] {
                              CFrameBenchMessages messages;
                              ImportMSProject(nTasks);
                              return messages.m_texts.size() == 1;
                          }));
}

void BM_FrameOpenImportedOutlook(benchmark::State& state)
{
    CFrameBenchOfficeProgram program("Outlook");
    const int nTasks = static_cast<int>(state.range(0));
    FrameOpenImportedFile(state, SavedImport("outlook", nTasks, [nTasks] {
                              WriteTaskList(nTasks);
                              CFrameBenchMessages messages;
                              ImportOutlook();
                              return messages.m_texts.size() == 1;
                          }));
}

void BM_FrameOpenImportedPowerPoint(benchmark::State& state)
{
    CFrameBenchOfficeProgram program("PowerPoint");
    const std::string slides = PowerPointSlides(static_cast<int>(state.range(0)));
    FrameOpenImportedFile(state, SavedImport("powerpoint", static_cast<int>(state.range(0)), [&] {
                              if (slides.empty())
                                  return false;
                              ForgetPowerPointImport(slides);
                              CFrameBenchMessages messages;
                              ImportPowerPoint(slides);
                              return messages.m_texts.size() == 1;
                          }));
}

/// View Map as the view `state.range(1)` names, from the mind map; back again unmeasured.
void BM_FrameViewMapAs(benchmark::State& state)
{
    const auto nView = static_cast<UINT>(state.range(1));
    // The time line and the Gantt chart show a plan's tasks.
    const bool bPlan = nView == ID_VIEW_AS_TIMELINE || nView == ID_VIEW_AS_GANTT;
    const std::string path = BenchFile(bPlan ? "plan" : "map", static_cast<int>(state.range(0)));
    Open(path);
    if (!FrameBenchActiveMap()) {
        state.SkipWithError("the map did not open");
        return;
    }
    for (auto _ : state) {
        Command(nView);
        state.PauseTiming();
        Command(ID_VIEW_AS_MINDMAP);
        state.ResumeTiming();
    }
    CloseAll();
}

/// View Map as › Timeline on a plan that was shown in the view `state.range(1)` names first,
/// and back: what a person waits for who looked at the plan another way before.
void BM_FrameViewMapAsTimelineAfter(benchmark::State& state)
{
    const auto nFirst = static_cast<UINT>(state.range(1));
    Open(BenchFile("plan", static_cast<int>(state.range(0))));
    if (!FrameBenchActiveMap()) {
        state.SkipWithError("the plan did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Command(nFirst);
        Command(ID_VIEW_AS_MINDMAP);
        state.ResumeTiming();
        Command(ID_VIEW_AS_TIMELINE);
        state.PauseTiming();
        Command(ID_VIEW_AS_MINDMAP);
        state.ResumeTiming();
    }
    CloseAll();
}

/// One character typed into a topic's text, on a map of `state.range(0)` topics.
void BM_FrameTypedCharacter(benchmark::State& state)
{
    Open(BenchFile("map", static_cast<int>(state.range(0))));
    CMindMapDoc* pDocument = FrameBenchActiveMap();
    CBaseNode* pCentral = CentralTopic(pDocument);
    if (!pCentral || pCentral->GetSubNodes().empty()) {
        state.SkipWithError("the map did not open");
        return;
    }
    CPerson person(g_home / "pictures");
    SelectOnly(pDocument, pCentral->GetSubNodes().front()->GetSubNodes().front());
    person.Key(VK_F2);
    person.Key(VK_END);
    for (auto _ : state)
        person.Type("x");
    person.Key(VK_RETURN);
    CloseAll();
}

/// Find Next from the first match to the last, through the Find dialog's button.
void BM_FrameFindNext(benchmark::State& state)
{
    Open(BenchFile("map", static_cast<int>(state.range(0))));
    CMindMapDoc* pDocument = FrameBenchActiveMap();
    CBaseNode* pCentral = CentralTopic(pDocument);
    if (!pCentral) {
        state.SkipWithError("the map did not open");
        return;
    }
    CPerson person(g_home / "pictures");
    SelectOnly(pDocument, pCentral);
    HWND hDialog = nullptr;
    person.WithDialog([&person] { person.KeyWith(VK_CONTROL, 'F'); },
                      [&hDialog](HWND hShown) { hDialog = hShown; });
    if (!hDialog) {
        state.SkipWithError("Ctrl+F showed no dialog");
        CloseAll();
        return;
    }
    ::SetDlgItemTextA(hDialog, edt1, "needle");
    for (auto _ : state) {
        ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
        CPerson::Settle();
        ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
        CPerson::Settle();
        state.PauseTiming();
        SelectOnly(pDocument, pCentral);
        state.ResumeTiming();
    }
    ::SendMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    CloseAll();
}

/// A main topic of 99 topics copied, then pasted onto another, on a map of `state.range(0)`.
void BM_FramePasteBranch(benchmark::State& state)
{
    Open(BenchFile("map", static_cast<int>(state.range(0))));
    CMindMapDoc* pDocument = FrameBenchActiveMap();
    CBaseNode* pCentral = CentralTopic(pDocument);
    if (!pCentral || pCentral->GetSubNodes().size() < 2) {
        state.SkipWithError("the map did not open");
        return;
    }
    CPerson person(g_home / "pictures");
    SelectOnly(pDocument, pCentral->GetSubNodes().front());
    person.KeyWith(VK_CONTROL, 'C');
    CBaseNode* pTarget = pCentral->GetSubNodes().back();
    const std::size_t nBefore = pTarget->GetSubNodes().size();
    for (auto _ : state) {
        state.PauseTiming();
        SelectOnly(pDocument, pTarget);
        state.ResumeTiming();
        person.KeyWith(VK_CONTROL, 'V');
        state.PauseTiming();
        if (pTarget->GetSubNodes().size() != nBefore + 1)
            state.SkipWithError("nothing was pasted");
        person.KeyWith(VK_CONTROL, 'Z');
        state.ResumeTiming();
    }
    CloseAll();
}

/// File > Export > Microsoft PowerPoint > Quick Export of a map of `state.range(0)` branches
/// below its central topic, to the message that says it is done; the presentation is written,
/// not handed to a program.
void BM_FramePowerPointExport(benchmark::State& state)
{
    const int nBranches = static_cast<int>(state.range(0));
    Open(BenchFile("map", nBranches + 1));
    CMindMapDoc* pDocument = FrameBenchActiveMap();
    if (!CentralTopic(pDocument)) {
        state.SkipWithError("the map did not open");
        return;
    }
    const char version[] = "PowerPoint.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ, version,
                 sizeof version - 1);
    std::vector<std::string> written;
    platform::SetShellExecuteHook([&written](const platform::ShellExecuteRequest& request) {
        written.push_back(request.file);
        return true;
    });
    std::vector<std::string> messages;
    platform::SetMessageBoxHook([&messages](HWND, const char* text, const char*, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    for (auto _ : state) {
        Command(ID_POWERPOINT_QUICK_EXPORT);
        state.PauseTiming();
        if (messages != std::vector<std::string>{"Export to Microsoft PowerPoint complete."}
            || written.size() != 1)
            state.SkipWithError("the export did not complete");
        for (const std::string& file : written)
            fs::remove(file);
        written.clear();
        messages.clear();
        state.ResumeTiming();
    }
    state.counters["branches"] = nBranches;
    platform::SetMessageBoxHook({});
    platform::SetShellExecuteHook({});
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
    CloseAll();
}

/// File > Import > Microsoft Word of a document of `state.range(0)` headings (about a page
/// each), through the import dialog to the message that says it is done; the new map is
/// saved in its folder of extracted files, then closed and the folder removed.
void BM_FrameWordImport(benchmark::State& state)
{
    const int nHeadings = static_cast<int>(state.range(0));
    const char version[] = "Word.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", REG_SZ, version,
                 sizeof version - 1);
    const fs::path folder = g_home / ("word-" + std::to_string(nHeadings));
    fs::create_directories(folder);
    const std::string document = (folder / "large.docx").string();
    if (!projectplan::WriteWordDocument(document, nHeadings)) {
        state.SkipWithError("the document could not be written");
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
        return;
    }
    std::vector<std::string> messages;
    platform::SetMessageBoxHook([&messages](HWND, const char* text, const char*, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    CPerson person(g_home / "pictures");
    for (auto _ : state) {
        const bool bShown = person.WithDialog(
            [] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_WORD_IMPORT); },
            [&](HWND hDialog) {
                ::SetDlgItemTextA(hDialog, IDC_WORDIMP_SOURCE, document.c_str());
                ::SetDlgItemTextA(hDialog, IDC_WORDIMP_DESTINATION, folder.string().c_str());
                ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
            },
            [&messages] { return !messages.empty(); });
        CPerson::Settle();
        state.PauseTiming();
        if (!bShown || messages != std::vector<std::string>{"Import from Microsoft Word complete."})
            state.SkipWithError("the import did not complete");
        messages.clear();
        CloseAll();
        fs::remove_all(folder / "NDWordImport");
        state.ResumeTiming();
    }
    state.counters["headings"] = nHeadings;
    platform::SetMessageBoxHook(FrameBenchAnswerNo);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
}

/// A map of `nTopics` whose every topic below the central topic has a picture and a rich-text
/// note, as the presentation benchmarks of NodaraBench make it; saved once per size, and its
/// presentation written beside it through the library, for the import. Empty paths when either
/// could not be made.
std::pair<std::string, std::string> FrameBenchPx8Files(int nTopics)
{
    static std::map<int, std::pair<std::string, std::string>> s_files;
    if (auto found = s_files.find(nTopics); found != s_files.end())
        return found->second;
    const fs::path folder = g_home / "Documents";
    const std::string picture = (folder / "sun.png").string();
    if (!fs::exists(picture)) {
        Gdiplus::Bitmap bitmap(120, 80, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 250, 200, 0));
        graphics.FillRectangle(&brush, 0, 0, 120, 80);
        if (!CImageExport::SaveImage(bitmap, picture.c_str(), u"image/png", 100))
            return s_files[nTopics] = {};
    }
    std::unique_ptr<CMindMapDoc> pDocument = MakeMap(nTopics, false);
    CBaseNode* pCentral = CentralTopic(pDocument.get());
    if (!pCentral)
        return s_files[nTopics] = {};
    std::vector<CBaseNode*> nodes;
    const std::function<void(CBaseNode*)> collect = [&](CBaseNode* pNode) {
        for (CBaseNode* pSub : pNode->GetSubNodes()) {
            nodes.push_back(pSub);
            collect(pSub);
        }
    };
    collect(pCentral);
    for (CBaseNode* pNode : nodes) {
        auto* pImage = pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
        pImage->SetPath(picture.c_str());
        pImage->SetText("Sun");
        pNode->AddResourceObject(pImage);
        auto* pNote =
            pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
        pNote->SetInternalText(kFrameBenchNote);
        pNode->AddResourceObject(pNote);
    }
    pDocument->UpdateDirtyObjects();
    const std::string map = (folder / ("px8-" + std::to_string(nTopics) + ".ndp")).string();
    const std::string presentation =
        (folder / ("px8-" + std::to_string(nTopics) + ".px8")).string();
    CPx8Export* pExport = CPx8Export::FindExportModule(pDocument.get());
    if (!pExport || !pDocument->OnSaveDocument(map.c_str()))
        return s_files[nTopics] = {};
    pExport->LoadTemplateSettings(nullptr);
    pExport->SetExportRoot(pCentral);
    pExport->SetSavePath(presentation.c_str());
    pExport->ChooseSourceDocument(nullptr);
    if (pExport->Run() != 0)
        return s_files[nTopics] = {};
    return s_files[nTopics] = {map, presentation};
}

/// File > Export > Tarnvale Pravex > Quick Export of a map of `state.range(0)` topics, each with
/// a picture and a note: the path typed, blank pages, Export, until the question after it; the
/// presentation is written, not opened, and removed between runs, unmeasured.
void BM_FramePx8Export(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::string map = FrameBenchPx8Files(nTopics).first;
    if (map.empty()) {
        state.SkipWithError("the map could not be made");
        return;
    }
    Open(map);
    if (!CentralTopic(FrameBenchActiveMap())) {
        state.SkipWithError("the map did not open");
        return;
    }
    const std::string path = (g_home / "Documents" / "frame.px8").string();
    std::vector<std::string> messages;
    platform::SetMessageBoxHook([&messages](HWND, const char* text, const char*, UINT) {
        messages.emplace_back(text ? text : "");
        return IDNO;
    });
    CPerson person(g_home / "pictures");
    for (auto _ : state) {
        const bool bShown = person.WithDialog(
            [] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_PRESENTATION_QUICK_EXPORT); },
            [&](HWND hDialog) {
                ::SetDlgItemTextA(hDialog, IDC_PX8_QUICK_PATH, path.c_str());
                ::CheckRadioButton(hDialog, IDC_PX8_DESIGN_LAST, IDC_PX8_DESIGN_BLANK,
                                   IDC_PX8_DESIGN_BLANK);
                ::SendMessage(
                    hDialog, WM_COMMAND, MAKEWPARAM(IDC_PX8_DESIGN_BLANK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDC_PX8_DESIGN_BLANK)));
                ::SendMessage(hDialog, WM_COMMAND, IDOK, 0);
            },
            [&messages] { return !messages.empty(); });
        CPerson::Settle();
        state.PauseTiming();
        const bool bDone = bShown && fs::exists(path)
                           && messages
                                  == std::vector<std::string>{
                                      "Export complete. Do you want to open the Pravex project?"};
        messages.clear();
        fs::remove(path);
        state.ResumeTiming();
        if (!bDone) {
            state.SkipWithError("the export did not complete");
            break;
        }
    }
    state.counters["topics"] = nTopics;
    platform::SetMessageBoxHook(FrameBenchAnswerNo);
    CloseAll();
}

/// File > Import > Pravex Presentation of the presentation of `state.range(0)` topics into a
/// new map, until the program is idle; the topics imported are checked once.
void BM_FramePx8Import(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::string path = FrameBenchPx8Files(nTopics).second;
    if (path.empty()) {
        state.SkipWithError("the presentation could not be written");
        return;
    }
    for (auto _ : state) {
        {
            CFrameBenchFileDialogs dialogs(path);
            Command(ID_PRESENTATION_IMPORT);
        }
        state.PauseTiming();
        // The new map keeps the clean template's own central topic beside the imported one.
        CMindMapDoc* pMap = FrameBenchActiveMap();
        auto* pRoot = pMap ? dynamic_cast<CBaseNode*>(pMap->GetDocumentNode()) : nullptr;
        const int nImported = pRoot ? TopicCount(pRoot) - 1 : 0;
        state.counters["topics"] = nImported;
        CloseAll();
        state.ResumeTiming();
        if (nImported < nTopics) {
            state.SkipWithError(("imported " + std::to_string(nImported) + " topics").c_str());
            break;
        }
    }
}

/// The page of the wizard that holds the control, or null.
HWND FrameBenchWizardPage(HWND hWizard, int nControl)
{
    for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nControl))
            return hChild;
    return nullptr;
}

void FrameBenchPress(HWND hDialog, int nID)
{
    ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
    CPerson::Settle();
}

/// A dialog that opens inside the wizard's loop (the completion dialog, the full-size preview),
/// answered once it is in front. CPerson waits on the main window's dialogs and would take the
/// wizard for it.
struct FrameBenchAwaited
{
    std::string title;
    std::function<void(HWND)> answer;
};
FrameBenchAwaited g_frameBenchAwaited;

void CALLBACK FrameBenchOnAwaitedTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hActive = ::GetActiveWindow();
    char title[64] = {};
    if (!g_frameBenchAwaited.answer || !hActive || !::IsWindowVisible(hActive))
        return;
    ::GetWindowTextA(hActive, title, sizeof title);
    if (title != g_frameBenchAwaited.title)
        return;
    const std::function<void(HWND)> answer = std::move(g_frameBenchAwaited.answer);
    g_frameBenchAwaited = {};
    answer(hActive);
}

/// Presses the button of `hDialog` with the dialog `title` that it opens answered by `answer`.
void FrameBenchPressAnswering(HWND hDialog, int nButton, const char* title,
                              std::function<void(HWND)> answer)
{
    g_frameBenchAwaited = {title, std::move(answer)};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, FrameBenchOnAwaitedTimer);
    FrameBenchPress(hDialog, nButton);
    ::KillTimer(nullptr, timer);
    g_frameBenchAwaited = {};
}

/// File > Export > HTML > Export Wizard on a map of `state.range(0)` topics: the first
/// template offered (after the first run the last one used), Next through the objects and the
/// placement, the destination typed, Finish, the completion dialog closed, until the program
/// is idle. The written site is removed between runs, unmeasured, so no run is asked whether
/// to overwrite it.
void BM_FrameExportWizard(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    Open(BenchFile("map", nTopics));
    if (!CentralTopic(FrameBenchActiveMap())) {
        state.SkipWithError("the map did not open");
        return;
    }
    const fs::path folder = g_home / ("web-" + std::to_string(nTopics));
    fs::create_directories(folder);
    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    CPerson person(g_home / "pictures");
    int nPages = 0;
    for (auto _ : state) {
        std::string failure;
        bool bCompleted = false;
        const bool bShown = person.WithDialog(
            [] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_HTML_EXPORT_WIZARD); },
            [&](HWND hWizard) {
                HWND hTemplates = FrameBenchWizardPage(hWizard, IDC_WIZ_THUMBNAIL_LIST);
                HWND hList =
                    hTemplates ? ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST) : nullptr;
                if (!hList || ListView_GetItemCount(hList) == 0) {
                    failure = "no template offered";
                    ::EndDialog(hWizard, IDCANCEL);
                    return;
                }
                ListView_SetItemState(hList, 0, LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
                CPerson::Settle();
                for (int nPage = 0; nPage < 4; ++nPage)
                    FrameBenchPress(hWizard, IDC_WIZ_NEXT);
                HWND hDestination = FrameBenchWizardPage(hWizard, IDC_WEB_WIZ_PATH);
                if (!hDestination) {
                    failure = "no destination page";
                    ::EndDialog(hWizard, IDCANCEL);
                    return;
                }
                ::SetDlgItemTextA(hDestination, IDC_WEB_WIZ_PATH, folder.string().c_str());
                FrameBenchPressAnswering(hWizard, IDC_WIZ_NEXT, "HTML Export",
                                         [&bCompleted](HWND hComplete) {
                                             bCompleted = true;
                                             ::PostMessage(hComplete, WM_COMMAND, IDCANCEL, 0);
                                         });
                // The wizard closes once this answer returns; a refused Finish completes nothing.
                if (!bCompleted) {
                    failure = "Finish left the wizard open";
                    ::EndDialog(hWizard, IDCANCEL);
                }
            });
        CPerson::Settle();
        state.PauseTiming();
        nPages = 0;
        for (const auto& entry : fs::directory_iterator(folder / "NDHtmlExport"))
            nPages += entry.path().extension() == ".htm" ? 1 : 0;
        if (!bShown)
            failure = "the command showed no wizard";
        else if (failure.empty() && !bCompleted)
            failure = "no completion dialog";
        fs::remove_all(folder / "NDHtmlExport");
        state.ResumeTiming();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.counters["topics"] = nTopics;
    state.counters["pages"] = nPages;
    platform::SetShellExecuteHook({});
    CloseAll();
}

/// A template root of five categories of `nPerCategory` templates each, made in the bench's
/// home from copies of the installed templates and their thumbnails; empty when none is found.
fs::path FrameBenchTemplateRoot(int nPerCategory)
{
    const fs::path installed = theApp.GetProfileString("Options", "TGRootPath", "").GetString();
    std::vector<fs::path> looks; // the installed templates, without ".tdf"
    std::error_code error;
    for (const auto& category : fs::directory_iterator(installed, error))
        for (const auto& file : fs::directory_iterator(category.path(), error)) {
            const std::string name = file.path().filename().string();
            const std::size_t at = name.rfind("_tn.jpg");
            const fs::path look = category.path() / name.substr(0, at);
            if (at != std::string::npos && at + 7 == name.size()
                && fs::exists(fs::path(look.string() + ".tdf")))
                looks.push_back(look);
        }
    if (looks.empty())
        return {};
    const fs::path root = g_home / ("templates-" + std::to_string(5 * nPerCategory));
    fs::remove_all(root, error);
    fs::create_directories(root);
    std::ofstream rootIni(root / "translations.ini", std::ios::binary);
    for (int nCategory = 0; nCategory < 5; ++nCategory) {
        const std::string category = "Category " + std::to_string(nCategory + 1);
        rootIni << "[" << category << "]\r\nName=" << category << "\r\n";
        fs::create_directories(root / category);
        std::ofstream ini(root / category / "translations.ini", std::ios::binary);
        for (int nLook = 0; nLook < nPerCategory; ++nLook) {
            const fs::path& look = looks[(nCategory * nPerCategory + nLook) % looks.size()];
            const std::string name = "Look " + std::to_string(nLook + 1);
            const fs::path copy = root / category / name;
            fs::copy_file(look.string() + ".tdf", copy.string() + ".tdf", error);
            fs::copy_file(look.string() + "_tn.jpg", copy.string() + "_tn.jpg", error);
            ini << "[" << name << "]\r\nName=" << name
                << "\r\nExcludeHTML=0\r\nExcludePravex=0\r\n";
        }
    }
    return root;
}

/// The items of the list that show a picture.
int FrameBenchItemsWithPicture(HWND hList)
{
    int nWithPicture = 0;
    for (int nItem = 0; nItem < ListView_GetItemCount(hList); ++nItem) {
        LVITEMA item{};
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        nWithPicture += ::SendMessage(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))
                                && item.iImage >= 0
                            ? 1
                            : 0;
    }
    return nWithPicture;
}

/// The Export Wizard's template page on a template root of `state.range(0)` templates in five
/// categories: each run picks the five categories in turn, starting from the tree's top item,
/// which lists none, until every thumbnail of each shows and the program is idle.
void BM_FrameWizardTemplatePage(benchmark::State& state)
{
    const int nTemplates = static_cast<int>(state.range(0));
    Open(BenchFile("map", 100));
    if (!CentralTopic(FrameBenchActiveMap())) {
        state.SkipWithError("the map did not open");
        return;
    }
    const CString installedRoot = theApp.GetProfileString("Options", "TGRootPath", "");
    const fs::path root = FrameBenchTemplateRoot(nTemplates / 5);
    if (root.empty()) {
        state.SkipWithError("no installed template to copy");
        CloseAll();
        return;
    }
    theApp.WriteProfileString("Options", "TGRootPath", (root.string() + "/").c_str());
    CPerson person(g_home / "pictures");
    std::string failure;
    int nShown = 0;
    const bool bShown = person.WithDialog(
        [] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_HTML_EXPORT_WIZARD); },
        [&](HWND hWizard) {
            HWND hPage = FrameBenchWizardPage(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            HWND hList = hPage ? ::GetDlgItem(hPage, IDC_WIZ_THUMBNAIL_LIST) : nullptr;
            HWND hTree = hPage ? ::GetDlgItem(hPage, IDC_WIZ_CATEGORY_TREE) : nullptr;
            HTREEITEM hTop = hTree ? TreeView_GetRoot(hTree) : nullptr;
            std::vector<HTREEITEM> categories;
            for (HTREEITEM hItem = hTop ? TreeView_GetChild(hTree, hTop) : nullptr; hItem;
                 hItem = TreeView_GetNextSibling(hTree, hItem))
                categories.push_back(hItem);
            if (categories.size() != 5)
                failure = "the template page does not offer the five categories";
            for (auto _ : state) {
                if (!failure.empty())
                    break;
                state.PauseTiming();
                TreeView_SelectItem(hTree, hTop);
                CPerson::Settle();
                if (ListView_GetItemCount(hList) != 0)
                    failure = "the top item lists templates";
                state.ResumeTiming();
                for (HTREEITEM hCategory : categories) {
                    TreeView_SelectItem(hTree, hCategory);
                    CPerson::Settle();
                    state.PauseTiming();
                    const int nWithPicture = FrameBenchItemsWithPicture(hList);
                    nShown = nWithPicture == nTemplates / 5 ? nShown + nWithPicture : -1;
                    state.ResumeTiming();
                }
                state.PauseTiming();
                if (nShown != nTemplates && failure.empty())
                    failure = "not every thumbnail shows";
                nShown = 0;
                state.ResumeTiming();
            }
            ::EndDialog(hWizard, IDCANCEL);
        });
    CPerson::Settle();
    if (!bShown)
        failure = "the command showed no wizard";
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
    state.counters["templates"] = nTemplates;
    theApp.WriteProfileString("Options", "TGRootPath", installedRoot);
    CloseAll();
}

/// The Export Wizard walked to its design page with the first template, whose Full Size
/// Preview `answer` is given; false when the wizard did not get there.
bool FrameBenchWithFullSizePreview(const std::function<void(HWND)>& answer)
{
    CPerson person(g_home / "pictures");
    bool bAnswered = false;
    person.WithDialog(
        [] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_HTML_EXPORT_WIZARD); },
        [&](HWND hWizard) {
            HWND hTemplates = FrameBenchWizardPage(hWizard, IDC_WIZ_THUMBNAIL_LIST);
            HWND hList = hTemplates ? ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST) : nullptr;
            if (hList && ListView_GetItemCount(hList) > 0) {
                ListView_SetItemState(hList, 0, LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
                CPerson::Settle();
                FrameBenchPress(hWizard, IDC_WIZ_NEXT);
            }
            if (HWND hDesign = FrameBenchWizardPage(hWizard, IDC_WIZ_FULL_PREVIEW))
                FrameBenchPressAnswering(hDesign, IDC_WIZ_FULL_PREVIEW, "Full Size Preview",
                                         [&](HWND hPreview) {
                                             bAnswered = true;
                                             answer(hPreview);
                                             ::PostMessage(hPreview, WM_COMMAND, IDCANCEL, 0);
                                         });
            ::EndDialog(hWizard, IDCANCEL);
        });
    CPerson::Settle();
    return bAnswered;
}

/// The design page's Full Size Preview of the first template, at 1600 x 1200: with
/// `state.range(0)` each run sizes the window from 800 x 600 to 1600 x 1200 (the page laid out
/// again and drawn), without it each run redraws the window at that size.
void BM_FrameFullSizePreview(benchmark::State& state)
{
    const bool bResize = state.range(0) != 0;
    Open(BenchFile("map", 100));
    if (!CentralTopic(FrameBenchActiveMap())) {
        state.SkipWithError("the map did not open");
        return;
    }
    std::string failure;
    auto sizeTo = [](HWND hPreview, int cx, int cy) {
        ::SetWindowPos(hPreview, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
        ::UpdateWindow(hPreview);
        CPerson::Settle();
    };
    const bool bShown = FrameBenchWithFullSizePreview([&](HWND hPreview) {
        sizeTo(hPreview, 1600, 1200);
        RECT client{};
        ::GetClientRect(hPreview, &client);
        auto* pDialog = dynamic_cast<CFullSizePreviewDlg*>(CWnd::FromHandlePermanent(hPreview));
        CPageDisplayGenerator* pCopy = pDialog ? pDialog->GetDrawnCopy() : nullptr;
        CPageDef* pPage = pCopy ? pCopy->GetPage() : nullptr;
        if (!pPage || pPage->GetWidth() != client.right || client.right < 1500)
            failure = "the preview is not laid out at 1600 x 1200";
        for (auto _ : state) {
            if (!failure.empty())
                break;
            if (bResize) {
                state.PauseTiming();
                sizeTo(hPreview, 800, 600);
                state.ResumeTiming();
                sizeTo(hPreview, 1600, 1200);
            } else {
                ::RedrawWindow(hPreview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                CPerson::Settle();
            }
        }
    });
    if (!bShown)
        failure = "the design page showed no full-size preview";
    if (!failure.empty())
        state.SkipWithError(failure.c_str());
    CloseAll();
}

/// The export's phases, told apart from outside as a person would tell them: the progress
/// dialog's text, the site map's picture and its unfinished file.
enum FrameBenchExportPhase : int {
    kFrameBenchNaming,       // the page names, and what comes before them
    kFrameBenchPicture,      // the site map's picture drawn
    kFrameBenchSaving,       // the picture saved
    kFrameBenchSiteMapPages, // its image map and the site-map pages
    kFrameBenchPages,        // the pages written
    kFrameBenchFiles,        // files copied, pictures optimised
    kFrameBenchEnd,          // the progress dialog gone, until the run is answered
    kFrameBenchPhases
};
const char* const kFrameBenchPhaseNames[kFrameBenchPhases] = {
    "naming", "picture", "saving", "sitemap_pages", "pages", "files", "end"};

/// What the cancel bench sees of the export, from a timer that the export's progress serves as
/// it serves any message of the program.
struct FrameBenchCancelWatch
{
    CHtmlExport* pExport = nullptr;
    int nClickIn = -1;   // the phase Cancel is clicked in; -1 lets the export run to its end
    fs::path picture;    // the site map's picture, there once saved
    fs::path unfinished; // the picture while it is saved
    HWND hProgress = nullptr;
    bool bDone = false; // the run was answered: nothing more is measured
    std::chrono::steady_clock::time_point last;
    std::clock_t lastCpu = 0;
    int nLastPhase = kFrameBenchNaming;
    int nSeenInPhase = 0;
    // The longest stretch without a served message before the click (or in the whole run), the
    // processor time in it and the phases it started and ended in.
    double longestGap = 0;
    double longestGapCpu = 0;
    int nLongestFrom = kFrameBenchNaming;
    int nLongestTo = kFrameBenchNaming;
    double phaseGap[kFrameBenchPhases] = {};  // the longest stretch that ended in each phase
    double phaseTime[kFrameBenchPhases] = {}; // the time of the stretches that ended in each
    std::chrono::steady_clock::time_point finishedAt;
    std::clock_t finishedCpu = 0;
    bool bClicked = false;
    std::chrono::steady_clock::time_point clickedAt;
    std::clock_t clickedCpu = 0;
    std::chrono::steady_clock::time_point answeredAt;
    std::clock_t answeredCpu = 0;
    bool bProgressGone = false;
    std::vector<std::string> messages;
};
FrameBenchCancelWatch* g_pFrameBenchCancelWatch = nullptr;

int FrameBenchPhaseNow(const FrameBenchCancelWatch& watch, bool bProgressActive)
{
    if (!bProgressActive)
        return kFrameBenchEnd;
    const auto is = [text = watch.pExport->GetProgressDescription()](UINT nId) {
        CString phase;
        phase.LoadString(nId);
        return text == phase;
    };
    if (is(IDS_WEB_EXPORTING_PAGES))
        return kFrameBenchPages;
    if (is(IDS_WEB_EXPORTING_OBJECTS) || is(IDS_WEB_OPTIMIZING_IMAGES))
        return kFrameBenchFiles;
    // The picture's size is known once its drawing starts.
    if (!is(IDS_WEB_INITIALIZING) || watch.pExport->GetSiteMapImageSize().cx == 0)
        return kFrameBenchNaming;
    if (fs::exists(watch.picture))
        return kFrameBenchSiteMapPages;
    return fs::exists(watch.unfinished) ? kFrameBenchSaving : kFrameBenchPicture;
}

/// A message served in `nPhase`: the stretch since the one before is measured.
void FrameBenchServed(FrameBenchCancelWatch& watch, int nPhase)
{
    const auto now = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    const double gap = std::chrono::duration<double>(now - watch.last).count();
    watch.phaseTime[nPhase] += gap;
    watch.phaseGap[nPhase] = std::max(watch.phaseGap[nPhase], gap);
    if (gap > watch.longestGap) {
        watch.longestGap = gap;
        watch.longestGapCpu = static_cast<double>(cpu - watch.lastCpu) / CLOCKS_PER_SEC;
        watch.nLongestFrom = watch.nLastPhase;
        watch.nLongestTo = nPhase;
    }
    watch.nSeenInPhase = nPhase == watch.nLastPhase ? watch.nSeenInPhase + 1 : 1;
    watch.nLastPhase = nPhase;
    watch.last = now;
    watch.lastCpu = cpu;
}

void CALLBACK FrameBenchOnCancelTimer(HWND, UINT, UINT_PTR, DWORD)
{
    FrameBenchCancelWatch* pWatch = g_pFrameBenchCancelWatch;
    if (!pWatch || pWatch->bClicked || pWatch->bDone)
        return;
    HWND hActive = ::GetActiveWindow();
    const bool bProgress = hActive && ::GetDlgItem(hActive, IDC_PROGRESS_BAR);
    if (!bProgress && !pWatch->hProgress)
        return; // the export has not started
    if (bProgress && !pWatch->hProgress) {
        // From Finish to the progress dialog in front is part of the run.
        pWatch->nLastPhase = kFrameBenchNaming;
    }
    if (bProgress)
        pWatch->hProgress = hActive;
    const int nPhase = FrameBenchPhaseNow(*pWatch, bProgress);
    FrameBenchServed(*pWatch, nPhase);
    // Clicked once the phase is under way: seen twice, and for the pages a hundred written.
    CHtmlExport* pExport = pWatch->pExport;
    if (nPhase != pWatch->nClickIn || !bProgress || pWatch->nSeenInPhase < 2
        || (nPhase == kFrameBenchPages
            && pExport->GetCurrentProgressTic() < std::min(100, pExport->GetMaxProgressTic())))
        return;
    HWND hCancel = ::GetDlgItem(hActive, IDCANCEL);
    RECT button{};
    ::GetWindowRect(hCancel, &button);
    pWatch->bClicked = true;
    pWatch->clickedAt = std::chrono::steady_clock::now();
    pWatch->clickedCpu = std::clock();
    platform::SendTestClick(hCancel, platform::TestButton::Left, (button.right - button.left) / 2,
                            (button.bottom - button.top) / 2);
}

/// File > Export > HTML > Export Wizard on a map of `state.range(0)` topics, Finish on the
/// destination page, and Cancel clicked in the progress dialog in the phase `state.range(1)`
/// once it is under way (the pages once a hundred are written). The time is from the click to
/// the message that the export did not complete, with the progress dialog gone;
/// "longest_wait_ms" is the longest the program served no message before the click, which a
/// click at that moment would have had to wait, and "wait_<phase>_ms" the longest that ended in
/// each phase. With `state.range(1)` -1 the export runs to its completion dialog: the time is the
/// whole run's and the stretches are measured over all of it, "time_<phase>_ms" the time spent
/// in each phase. The label names the phases the longest stretch started and ended in.
void BM_FrameExportWizardCancel(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const int nClickIn = static_cast<int>(state.range(1));
    Open(BenchFile("map", nTopics));
    CMindMapDoc* pDocument = FrameBenchActiveMap();
    auto* pExport =
        pDocument ? dynamic_cast<CHtmlExport*>(pDocument->GetExportModule("CHtmlExport", true))
                  : nullptr;
    if (!CentralTopic(pDocument) || !pExport) {
        state.SkipWithError("the map did not open");
        return;
    }
    const fs::path folder = g_home / ("cancelled-web-" + std::to_string(nTopics));
    fs::create_directories(folder);
    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    CPerson person(g_home / "pictures");
    FrameBenchCancelWatch worst;
    double cpu = 0, cpuBefore = 0;
    int nPages = 0;
    for (auto _ : state) {
        FrameBenchCancelWatch watch;
        watch.pExport = pExport;
        watch.nClickIn = nClickIn;
        watch.picture = (CImageExport::TempFolder() + "sitemap.jpg").GetString();
        watch.unfinished = watch.picture.string() + "." + std::to_string(::getpid()) + "-0.part";
        std::error_code error;
        fs::remove(watch.picture, error);
        // The text of the run before is not taken for this run's phase.
        pExport->SetProgressDescription(CString());
        g_pFrameBenchCancelWatch = &watch;
        platform::SetMessageBoxHook([&watch](HWND, const char* text, const char*, UINT) {
            if (watch.messages.empty()) {
                watch.answeredAt = std::chrono::steady_clock::now();
                watch.answeredCpu = std::clock();
                watch.bProgressGone =
                    !::IsWindow(watch.hProgress) || !::IsWindowVisible(watch.hProgress);
            }
            watch.messages.push_back(text ? text : "");
            return IDOK;
        });
        bool bCompleted = false;
        std::string failure;
        const bool bShown = person.WithDialog(
            [] { AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_HTML_EXPORT_WIZARD); },
            [&](HWND hWizard) {
                HWND hTemplates = FrameBenchWizardPage(hWizard, IDC_WIZ_THUMBNAIL_LIST);
                HWND hList =
                    hTemplates ? ::GetDlgItem(hTemplates, IDC_WIZ_THUMBNAIL_LIST) : nullptr;
                if (hList && ListView_GetItemCount(hList) > 0)
                    ListView_SetItemState(hList, 0, LVIS_SELECTED | LVIS_FOCUSED,
                                          LVIS_SELECTED | LVIS_FOCUSED);
                CPerson::Settle();
                for (int nPage = 0; nPage < 4; ++nPage)
                    FrameBenchPress(hWizard, IDC_WIZ_NEXT);
                HWND hDestination = FrameBenchWizardPage(hWizard, IDC_WEB_WIZ_PATH);
                if (!hDestination) {
                    failure = "no destination page";
                    ::EndDialog(hWizard, IDCANCEL);
                    return;
                }
                ::SetDlgItemTextA(hDestination, IDC_WEB_WIZ_PATH, folder.string().c_str());
                const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, FrameBenchOnCancelTimer);
                watch.last = watch.finishedAt = std::chrono::steady_clock::now();
                watch.lastCpu = watch.finishedCpu = std::clock();
                FrameBenchPressAnswering(hWizard, IDC_WIZ_NEXT, "HTML Export", [&](HWND hComplete) {
                    // The run ends where a person sees it end.
                    if (!watch.bClicked) {
                        FrameBenchServed(watch, kFrameBenchEnd);
                        watch.answeredAt = watch.last;
                        watch.answeredCpu = watch.lastCpu;
                    }
                    watch.bDone = true;
                    bCompleted = true;
                    ::PostMessage(hComplete, WM_COMMAND, IDCANCEL, 0);
                });
                ::KillTimer(nullptr, timer);
                if (nClickIn >= 0 && !FrameBenchWizardPage(hWizard, IDC_WEB_WIZ_PATH))
                    failure = "the wizard left its destination page";
                if (!bCompleted)
                    ::EndDialog(hWizard, IDCANCEL);
            });
        CPerson::Settle();
        g_pFrameBenchCancelWatch = nullptr;
        platform::SetMessageBoxHook(FrameBenchAnswerNo);
        nPages = 0;
        for (const auto& entry : fs::directory_iterator(folder / "NDHtmlExport", error))
            nPages += entry.path().extension() == ".htm" ? 1 : 0;
        fs::remove_all(folder / "NDHtmlExport", error);
        if (!bShown)
            failure = "the command showed no wizard";
        else if (!failure.empty())
            ;
        else if (nClickIn < 0 && (!bCompleted || !watch.messages.empty()))
            failure = "the export did not complete";
        else if (nClickIn >= 0 && !watch.bClicked)
            failure = std::string("Cancel was never clicked: no ") + kFrameBenchPhaseNames[nClickIn]
                      + " seen";
        else if (nClickIn >= 0
                 && watch.messages != std::vector<std::string>{"Export to HTML failed."})
            failure = "the cancelled export was not reported";
        else if (nClickIn >= 0 && !watch.bProgressGone)
            failure = "the progress dialog stayed";
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        const auto from = nClickIn >= 0 ? watch.clickedAt : watch.finishedAt;
        const std::clock_t fromCpu = nClickIn >= 0 ? watch.clickedCpu : watch.finishedCpu;
        state.SetIterationTime(std::chrono::duration<double>(watch.answeredAt - from).count());
        cpu = std::max(cpu, static_cast<double>(watch.answeredCpu - fromCpu) / CLOCKS_PER_SEC);
        if (nClickIn >= 0)
            cpuBefore =
                std::max(cpuBefore, static_cast<double>(watch.clickedCpu - watch.finishedCpu)
                                        / CLOCKS_PER_SEC);
        if (watch.longestGap > worst.longestGap) {
            worst.longestGap = watch.longestGap;
            worst.longestGapCpu = watch.longestGapCpu;
            worst.nLongestFrom = watch.nLongestFrom;
            worst.nLongestTo = watch.nLongestTo;
        }
        for (int nPhase = 0; nPhase < kFrameBenchPhases; ++nPhase) {
            worst.phaseGap[nPhase] = std::max(worst.phaseGap[nPhase], watch.phaseGap[nPhase]);
            worst.phaseTime[nPhase] = std::max(worst.phaseTime[nPhase], watch.phaseTime[nPhase]);
        }
    }
    platform::SetShellExecuteHook({});
    state.counters["topics"] = nTopics;
    state.counters["pages_written"] = nPages;
    state.counters["longest_wait_ms"] = worst.longestGap * 1000;
    state.counters["longest_wait_cpu_ms"] = worst.longestGapCpu * 1000;
    state.counters[nClickIn >= 0 ? "cancel_cpu_ms" : "run_cpu_ms"] = cpu * 1000;
    if (nClickIn >= 0)
        state.counters["cpu_before_click_ms"] = cpuBefore * 1000;
    for (int nPhase = 0; nPhase < kFrameBenchPhases; ++nPhase) {
        const std::string phase = kFrameBenchPhaseNames[nPhase];
        state.counters["wait_" + phase + "_ms"] = worst.phaseGap[nPhase] * 1000;
        if (nClickIn < 0)
            state.counters["time_" + phase + "_ms"] = worst.phaseTime[nPhase] * 1000;
    }
    state.counters["picture_height"] = pExport->GetSiteMapImageSize().cy;
    state.SetLabel(std::string("longest from ") + kFrameBenchPhaseNames[worst.nLongestFrom] + " to "
                   + kFrameBenchPhaseNames[worst.nLongestTo]);
    CloseAll();
}

void RegisterFrameBenchmarks()
{
    for (const int n : {250, 500})
        benchmark::RegisterBenchmark(("BM_FramePowerPointExport/" + std::to_string(n)).c_str(),
                                     BM_FramePowerPointExport)
            ->Arg(n)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    // 300 headings make about 300 pages; 150 show how the time grows.
    for (const int n : {150, 300})
        benchmark::RegisterBenchmark(("BM_FrameWordImport/" + std::to_string(n)).c_str(),
                                     BM_FrameWordImport)
            ->Arg(n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    // Both grow with the topics: 1,000 show how.
    for (const int n : {1000, 2000}) {
        benchmark::RegisterBenchmark(("BM_FramePx8Export/" + std::to_string(n)).c_str(),
                                     BM_FramePx8Export)
            ->Arg(n)
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_FramePx8Import/" + std::to_string(n)).c_str(),
                                     BM_FramePx8Import)
            ->Arg(n)
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    // The library's level-list export is measured at 10,000 topics as well.
    for (const int n : {1000, 10000})
        benchmark::RegisterBenchmark(("BM_FrameExportWizard/" + std::to_string(n)).c_str(),
                                     BM_FrameExportWizard)
            ->Arg(n)
            ->Iterations(n > 1000 ? 2 : 3)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameWizardTemplatePage/200", BM_FrameWizardTemplatePage)
        ->Arg(200)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameFullSizePreview/redraw", BM_FrameFullSizePreview)
        ->Arg(0)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FrameFullSizePreview/resize", BM_FrameFullSizePreview)
        ->Arg(1)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    // The whole run's stretches, and Cancel in each phase long enough to be clicked in.
    const std::pair<const char*, int> cancelPhases[] = {
        {"BM_FrameExportWizardStretches/10000", -1},
        {"BM_FrameExportWizardCancel/10000/naming", kFrameBenchNaming},
        {"BM_FrameExportWizardCancel/10000/sitemap", kFrameBenchPicture},
        {"BM_FrameExportWizardCancel/10000/saving", kFrameBenchSaving},
        {"BM_FrameExportWizardCancel/10000/sitemap_pages", kFrameBenchSiteMapPages},
        {"BM_FrameExportWizardCancel/10000", kFrameBenchPages},
    };
    for (const auto& [name, nPhase] : cancelPhases)
        benchmark::RegisterBenchmark(name, BM_FrameExportWizardCancel)
            ->Args({10000, nPhase})
            ->Iterations(nPhase < 0 ? 1 : 3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (const int n : {1000, 10000}) {
        const std::string size = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("BM_FrameOpen" + size).c_str(), BM_FrameOpen)
            ->Arg(n)
            ->Iterations(n > 1000 ? 3 : 5);
        benchmark::RegisterBenchmark(("BM_FrameOpenTimeLine" + size).c_str(), BM_FrameOpenTimeLine)
            ->Arg(n)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_FrameOpenNotedMap" + size).c_str(), BM_FrameOpenNotedMap)
            ->Arg(n)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_FrameOpenPlan" + size).c_str(), BM_FrameOpenPlan)
            ->Arg(n)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_FrameImportXml" + size).c_str(), BM_FrameImportXml)
            ->Arg(n)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_FrameImportNotedXml" + size).c_str(),
                                     BM_FrameImportNotedXml)
            ->Arg(n)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_FrameImportProjectXml" + size).c_str(),
                                     BM_FrameImportProjectXml)
            ->Arg(n)
            ->Iterations(1);
        const std::pair<const char*, void (*)(benchmark::State&)> opens[] = {
            {"BM_FrameOpenImportedXml", BM_FrameOpenImportedXml},
            {"BM_FrameOpenImportedNotedXml", BM_FrameOpenImportedNotedXml},
            {"BM_FrameOpenImportedProjectXml", BM_FrameOpenImportedProjectXml},
        };
        for (const auto& [name, run] : opens)
            benchmark::RegisterBenchmark((name + size).c_str(), run)->Arg(n)->Iterations(3);
        const std::pair<const char*, void (*)(benchmark::State&)> officeImports[] = {
            {"BM_FrameImportMSProject", BM_FrameImportMSProject},
            {"BM_FrameOpenImportedMSProject", BM_FrameOpenImportedMSProject},
            {"BM_FrameImportOutlook", BM_FrameImportOutlook},
            {"BM_FrameOpenImportedOutlook", BM_FrameOpenImportedOutlook},
            {"BM_FrameImportPowerPoint", BM_FrameImportPowerPoint},
            {"BM_FrameOpenImportedPowerPoint", BM_FrameOpenImportedPowerPoint},
        };
        for (const auto& [name, run] : officeImports)
            benchmark::RegisterBenchmark((name + size).c_str(), run)
                ->Arg(n)
                ->Iterations(n > 1000 ? 1 : 3)
                ->Unit(benchmark::kMillisecond);
        const std::pair<const char*, UINT> views[] = {
            {"TopDown", ID_VIEW_AS_TOPDOWN}, {"LeftRight", ID_VIEW_AS_LEFTRIGHT},
            {"Outline", ID_VIEW_AS_OUTLINE}, {"Timeline", ID_VIEW_AS_TIMELINE},
            {"Gantt", ID_VIEW_AS_GANTT},
        };
        for (const auto& [name, nID] : views)
            benchmark::RegisterBenchmark((std::string("BM_FrameViewMapAs/") + name + size).c_str(),
                                         BM_FrameViewMapAs)
                ->Args({n, static_cast<int64_t>(nID)})
                ->Iterations(1);
        for (const auto& [name, nID] : views)
            if (nID != ID_VIEW_AS_TIMELINE)
                benchmark::RegisterBenchmark(
                    (std::string("BM_FrameViewMapAsTimelineAfter/") + name + size).c_str(),
                    BM_FrameViewMapAsTimelineAfter)
                    ->Args({n, static_cast<int64_t>(nID)})
                    ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_FrameTypedCharacter" + size).c_str(),
                                     BM_FrameTypedCharacter)
            ->Arg(n)
            ->Iterations(20);
        benchmark::RegisterBenchmark(("BM_FrameFindNext" + size).c_str(), BM_FrameFindNext)
            ->Arg(n)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_FramePasteBranch" + size).c_str(), BM_FramePasteBranch)
            ->Arg(n)
            ->Iterations(3);
    }
}

// Runs on the program's loop: the welcome screen is closed as a person closes it, and the
// benchmarks start once the main window is up and nothing else waits.
void CALLBACK FrameBenchStartWhenUp(HWND, UINT, UINT_PTR id, DWORD)
{
    CWnd* pMain = AfxGetMainWnd();
    if (g_ran || !road::MainWindowReady())
        return;
    ::KillTimer(nullptr, id);
    g_ran = true;
    benchmark::RunSpecifiedBenchmarks();
    pMain->PostMessage(WM_CLOSE);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterFrameBenchmarks();
    g_home = fs::temp_directory_path() / ("nodara-frame-bench-" + std::to_string(getpid()));
    road::MakeProfile(theApp, g_home);
    platform::SetMessageBoxHook(FrameBenchAnswerNo);
    ::SetTimer(nullptr, 0, 100, FrameBenchStartWhenUp);
    char* args[] = {argv[0], nullptr};
    platform::RunApplication(1, args);
    platform::SetMessageBoxHook({});
    fs::remove_all(g_home);
    if (!g_ran) {
        std::fprintf(stderr, "the program did not start up to its main window\n");
        return 1;
    }
    return 0;
}
