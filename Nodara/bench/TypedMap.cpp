/*
 * Produces a mind map by sending insert commands to a real map view, and checks the geometry of a
 * map's topics. File runs Make on its first call and keeps the path; Make gets a document from
 * NewStockMap, attaches a view, adds and names topics one command at a time, then saves.
 * NewStockMap relies on a process-wide application profile and a process-wide template setting, so
 * both are in place before the document is created. Unreadable works apart from this on any topic
 * tree and reports the first problem it finds as text.
 */
#include "TypedMap.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateEditNodes.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/TextView.h>

#include <afxdocview.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace typedmap {

namespace {

namespace fs = std::filesystem;

// Does nothing when the node is no container or holds no text view.
void SetText(CBaseNode* pNode, const std::string& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text.c_str());
}

// Gives an empty string for a node without a text view, so messages built from it still work.
std::string TextOf(CBaseNode* pNode)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

fs::path TemplateFolder()
{
    // The environment variable wins. Without it the folder is found from the running executable: a
    // program in /x/bench looks in /x/bench/../bin/templates.
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    const fs::path bin =
        pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
    return bin / "templates";
}

/// The application whose profile names the template folder, as the program's does; its
/// profile lives in a folder of its own.
void EnsureApplication(const fs::path& folder)
{
    // An application that already exists keeps its own profile, and nothing is set up or removed
    // here.
    if (AfxGetApp())
        return;
    // The process id keeps runs at the same time from sharing a profile. The path is static
    // because the exit handler below still needs it after this function has returned.
    static const fs::path config =
        fs::temp_directory_path() / ("NodaraBench-config-" + std::to_string(::getpid()));
    fs::create_directories(config);
    // Must come before the application object and its first profile write, so that the settings
    // land in the temporary folder and not in the user's own.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    static CWinApp app("NodaraBench");
    app.SetRegistryKey("Tarnvale");
    app.WriteProfileString("Options", "TemplatePath", (folder.string() + "/").c_str());
    // Registered after the two statics are constructed, so it runs before they are destroyed and
    // can still use the path. The error code keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code error;
        fs::remove_all(config, error);
    });
}

} // namespace

std::unique_ptr<CMindMapDoc> NewStockMap(const char* pszTemplate)
{
    const fs::path templates = TemplateFolder();
    const fs::path stock = templates / pszTemplate;
    // Checked first, so a missing template leaves neither an application nor a changed template
    // setting behind.
    if (!fs::exists(stock))
        return nullptr;
    EnsureApplication(templates);
    CMindMapView::EnsureDrawingBuffers(1024, 768);
    GetDocumentApp().SetNewDocumentTemplate(stock.c_str());
    auto pDocument = std::make_unique<CMindMapDoc>();
    // The unique_ptr owns the document. With MFC's automatic deletion left on, the document would
    // delete itself when its last view goes, and then be deleted a second time.
    pDocument->m_bAutoDelete = FALSE;
    const BOOL bNew = pDocument->OnNewDocument();
    // The setting is shared by the process, so it is cleared whether or not the document was made;
    // otherwise a later new document would start from this template.
    GetDocumentApp().SetNewDocumentTemplate(CString());
    return bNew ? std::move(pDocument) : nullptr;
}

namespace {

std::string Make()
{
    const std::string file = (fs::temp_directory_path() / "nodara-bench-typed.ndp").string();
    std::unique_ptr<CMindMapDoc> pDocument = NewStockMap("NewMaps/Empty MindMap.ndt");
    auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
    // The branches are attached to the template's first main topic, so a map without one cannot be
    // used.
    if (!pRoot || pRoot->GetSubNodes().empty())
        return std::string();
    CMindMapDoc& document = *pDocument;
    CBaseNode* pMain = pRoot->GetSubNodes().front();

    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, 1024, 768, nullptr,
                    nullptr);
    // The context is how MFC attaches the view to the document while its window is being created.
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    auto* pView = new CMindMapView;
    pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                  CRect(0, 0, 1024, 768), &parent, AFX_IDW_PANE_FIRST, &context);
    // Called by hand because no frame window is there to send the initial update.
    pView->OnInitialUpdate();
    const HWND hView = pView->GetSafeHwnd();
    // A command on the selected topic; the new topic, selected, is named as if typed.
    auto command = [&](CBaseNode* pOn, UINT nID, const std::string& name) {
        // The command acts on the selection, so pOn must be the only topic selected when it is
        // sent.
        document.CSelectSet::Clear(false);
        document.ToggleSelect(pOn, true);
        pView->SendMessage(WM_COMMAND, nID);
        // The editor each new topic asks for stays closed: the name comes next.
        MSG msg;
        while (::PeekMessage(&msg, hView, 0, 0, PM_REMOVE)) {
        }
        auto* pNew = dynamic_cast<CBaseNode*>(document.GetAt(1));
        // If the command added nothing, the selection is still pOn, which must keep its own name.
        if (pNew && pNew != pOn) {
            SetText(pNew, name);
            document.UpdateDirtyObjects();
        }
        return pNew;
    };
    for (int b = 0; b < kBranches; ++b) {
        const std::string branch = "Branch " + std::to_string(b + 1);
        CBaseNode* pBranch = command(pMain, ID_STATE_SUB_BRANCH, branch);
        CBaseNode* pTopic = nullptr;
        for (int t = 0; t < kTopicsPerBranch && pBranch; ++t) {
            const std::string name = branch + " topic " + std::to_string(t + 1);
            // The first topic goes in below the branch, and each later one beside the topic before
            // it. "Branch 1 topic 2" is therefore a sibling of "Branch 1 topic 1", not its child.
            pTopic = t == 0 ? command(pBranch, ID_STATE_SUB_BRANCH, name)
                            : command(pTopic, ID_STATE_BRANCH, name);
        }
    }
    const BOOL bSaved = document.OnSaveDocument(file.c_str());
    pView->DestroyWindow(); // the view deletes itself
    parent.DestroyWindow();
    return bSaved ? file : std::string();
}

// Lists a node before its sub topics, so the starting node is at index 0. Unreadable relies on
// this when it starts its second check at index 1.
void Collect(CBaseNode* pNode, std::vector<CBaseNode*>& topics)
{
    topics.push_back(pNode);
    for (CBaseNode* pSub : pNode->GetSubNodes())
        Collect(pSub, topics);
}

} // namespace

// The static runs Make only once, and a failure is kept as well: an empty path stays empty for the
// rest of the run.
const std::string& File()
{
    static const std::string path = Make();
    return path;
}

std::string Unreadable(CBaseNode* pMain)
{
    if (!pMain)
        return "no central topic";
    std::vector<CBaseNode*> topics;
    Collect(pMain, topics);
    std::vector<Gdiplus::Rect> rects;
    for (CBaseNode* pTopic : topics)
        rects.push_back(pTopic->GetBoundingRect().GetRect());
    std::ostringstream why;
    // Sorted by left edge, each rectangle meets only those that start before it ends.
    std::vector<std::size_t> order(topics.size());
    // Indices are sorted instead of the rectangles, so that rects and topics stay parallel and an
    // overlap can be reported by name.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return rects[a].X < rects[b].X; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Gdiplus::Rect& a = rects[order[i]];
        // If a spans 0 to 100, a topic starting at 100 ends the scan, as do all after it, since
        // they start no further left. Topics that merely touch are not an overlap.
        for (std::size_t j = i + 1; j < order.size() && rects[order[j]].X < a.GetRight(); ++j)
            if (a.IntersectsWith(rects[order[j]])) {
                why << '"' << TextOf(topics[order[i]]) << "\" overlaps \""
                    << TextOf(topics[order[j]]) << '"';
                return why.str();
            }
    }
    const Gdiplus::Rect centre = pMain->GetBoundingRect().GetRect();
    for (std::size_t i = 1; i < topics.size(); ++i) {
        CBaseNode* pParent = topics[i]->GetParentNode();
        const Gdiplus::Rect own = rects[i];
        const Gdiplus::Rect parent = pParent->GetBoundingRect().GetRect();
        // A main topic may lie on either side of the centre, but deeper topics must continue
        // outwards on their parent's side. With the centre at 400 to 500 and a parent at 600 to
        // 680, a child must start at 680 or later; with a parent at 200 to 280 it must end at 200
        // or before.
        const bool bBeside = pParent == pMain ? own.GetLeft() >= centre.GetRight()
                                                    || own.GetRight() <= centre.GetLeft()
                             : parent.X > centre.X ? own.GetLeft() >= parent.GetRight()
                                                   : own.GetRight() <= parent.GetLeft();
        if (!bBeside) {
            why << '"' << TextOf(topics[i]) << "\" is not beside \"" << TextOf(pParent) << '"';
            return why.str();
        }
    }
    return std::string();
}

} // namespace typedmap
