/*
 * Binds a map's undo steps, layouts, views and stored settings together. Methods that change the
 * map usually end in SaveState, which sends NOTICE_BEFORE_STEP, records the step and sends
 * NOTICE_MODIFIED; NotifyObservers acts on these and on the undo, open and save notices by
 * renumbering tasks, running layouts, fitting the paper and refreshing the views. Node geometry
 * reported to MakeDirty waits in m_pendingLayouts until UpdateDirtyObjects works it off from the
 * deepest level up. Replacing the document node, drawn node or time type is framed by a notice
 * before and one after. Load, AfterLoad, PrepareUntitledCopy and ApplyNewMapSettings bring a read
 * or new map to a usable state, chiefly by giving it a time type and the options of the profile.
 */
#include "document/MindMapDoc.h"

#include "document/IDocumentApp.h"
#include "document/IDocumentView.h"
#include "document/IMapProject.h"
#include "document/OverViewPageDialog.h"
#include "document/PaperFittedHint.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/MMDocumentNode.h"
#include "res/DocumentRes.h"
#include "res/resource.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Speller/SCManager.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxwin.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

// The range entries below need the detail-level ids to be consecutive, with ID_DOC_ALL_LEVELS
// last: the handlers compute the level as the id minus ID_DOC_DETAIL_LEVEL_1 plus 1.
IMPLEMENT_DYNCREATE(CMindMapDoc, CDocument)

BEGIN_MESSAGE_MAP(CMindMapDoc, CMindMapBaseDoc)
ON_COMMAND_RANGE(ID_DOC_DETAIL_LEVEL_1, ID_DOC_ALL_LEVELS, OnDetailLevel)
ON_UPDATE_COMMAND_UI_RANGE(ID_DOC_DETAIL_LEVEL_1, ID_DOC_ALL_LEVELS, OnUpdateDetailLevel)
ON_COMMAND(ID_DOC_AUTOLAYOUT, OnAutoLayout)
ON_UPDATE_COMMAND_UI(ID_DOC_AUTOLAYOUT, OnUpdateAutoLayout)
ON_COMMAND(ID_DOC_CRITICAL_PATH, OnCriticalPath)
ON_UPDATE_COMMAND_UI(ID_DOC_CRITICAL_PATH, OnUpdateCriticalPath)
END_MESSAGE_MAP()

namespace {

// Reads into a temporary first, so a missing property or a failed read leaves `value` with the
// default it came with.
template <class T> void LoadIfThere(CStorage* pStorage, const char* pszName, T& value)
{
    T stored{};
    if (pStorage->HasProperty(pszName) && pStorage->Load(pszName, stored))
        value = stored;
}

bool DocIsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Whether some path goes `nLevels` topics below the node. The detail-level buttons ask at
// every idle update, after each typed character: this stops at the first path that deep,
// where the whole depth walks every topic of the map four times.
bool DocReachesDepth(CBaseNode* pNode, int nLevels)
{
    // No levels left to go means the path was deep enough. With 2 asked of the root, a topic that
    // has a subtopic is enough to answer true.
    if (nLevels <= 0)
        return true;
    for (CBaseNode* pSubNode : pNode->GetSubNodes())
        if (DocReachesDepth(pSubNode, nLevels - 1))
            return true;
    return false;
}

} // namespace

// The mutex has no name and no first owner. Should it not be created, the handle stays null and
// UpdateDirtyObjects runs without locking.
CMindMapDoc::CMindMapDoc()
    : m_hMutex(CreateMutex(nullptr, FALSE, nullptr))
{}

CMindMapDoc::~CMindMapDoc()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
    m_pHoverObject = nullptr;
    m_additionalFolders.clear();
}

void CMindMapDoc::AutoSave()
{
    // m_bAutoSaved stays up until SetModifiedFlag clears it, so a map unchanged since its last
    // copy is not written again. A failed copy leaves it down, and the next call tries once more.
    if (!IsModified() || m_bAutoSaved)
        return;
    auto* pFrame = dynamic_cast<CFrameWnd*>(GetDocumentApp().GetMainWnd());
    if (pFrame)
        pFrame->SetMessageText(GetAppString(IDS_DOC_AUTOSAVING));
    if (m_autoSaveFile.Save(this))
        m_bAutoSaved = true;
    if (pFrame)
        pFrame->SetMessageText("");
}

void CMindMapDoc::KeepForNextStart()
{
    // Unlike AutoSave, this writes a modified map even when the last copy is still current. The
    // lock file is released in either case, whether or not a copy was needed or could be written.
    if (IsModified() && m_autoSaveFile.Save(this))
        m_bAutoSaved = true;
    m_lockFile.Unlock();
}

void CMindMapDoc::SetModifiedFlag(BOOL bModified)
{
    // A change, or a save, ends what the last copy holds.
    m_bAutoSaved = false;
    CMindMapBaseDoc::SetModifiedFlag(bModified);
}

// The order around the base call matters. The plan, the task numbers, the modified flag and the
// views are brought up to date before the other observers hear of the code; the layouts run after
// them, so that what the observers change is laid out too.
void CMindMapDoc::NotifyObservers(unsigned int code)
{
    if (code == NOTICE_AFTER_UNDO || code == NOTICE_AFTER_REDO) {
        // Undo and redo may have brought back another view kind: the window follows it,
        // and following it is no step of its own.
        UINT nCommand = 0;
        if ((GetMapView() || GetGanttView()) && m_nCurrentView == IDocumentView::VIEW_OUTLINE)
            nCommand = ID_VIEW_AS_OUTLINE;
        else if (GetOutlineView() && m_nCurrentView == IDocumentView::VIEW_MAP)
            nCommand = ID_DOC_SHOW_AS_MAP;
        else if (m_nCurrentView == IDocumentView::VIEW_GANTT)
            nCommand = ID_VIEW_AS_GANTT;
        HWND hMain = GetMainWindowHandle();
        // The command is posted, not sent, so the window is replaced from the message loop after
        // the undo or redo has returned. Recording is switched off only when a switch really
        // follows; otherwise the flag would swallow the undo step of the user's next one.
        if (nCommand && hMain) {
            m_bViewSwitchRecordsUndo = false;
            ::PostMessage(hMain, WM_COMMAND, nCommand, 0);
        }
    }
    // What the undo step holds includes the plan that follows from the change.
    if (code == NOTICE_BEFORE_STEP)
        UpdateTaskDependencies();
    // The task numbers follow the map's outline from the document node; the plan below and the
    // task grid read them. A change may have added, moved or removed a task, so they are
    // counted again before the views look: numbers handed out on demand would follow the order
    // in which they were asked for.
    if ((code == NOTICE_OPENED || code == NOTICE_MODIFIED || code == NOTICE_AFTER_UNDO
         || code == NOTICE_AFTER_REDO)
        && (GetProject() || dynamic_cast<CTimeTypeTaskManagement*>(GetTimeType())))
        UpdateOIdToIndexMap(dynamic_cast<CBaseNode*>(GetDocumentNode()));
    // Opening is not among these codes, so a map that was just read is not marked as modified by
    // its own notice. Undo and redo do mark it, even when they lead back to the saved state.
    if (code == NOTICE_MODIFIED || code == NOTICE_AFTER_UNDO || code == NOTICE_AFTER_REDO) {
        SetModifiedFlag(TRUE);
        // The views look again, among others at the class of the document node: a map
        // converted to another style gets the states of that style.
        UpdateAllViews(nullptr, NOTICE_MODIFIED);
        // Has to follow SetModifiedFlag, because the title's "*" is taken from that flag.
        RefreshTitle();
    }
    CMindMapBaseDoc::NotifyObservers(code);
    // Before an undo step is taken, after opening and before saving, the layouts run, so that
    // what they moved belongs to the step and the paper holds the map. A map saved off its
    // paper would be moved onto it when opened, and come back elsewhere than it was left.
    if (code == NOTICE_BEFORE_STEP || code == NOTICE_OPENED || code == NOTICE_SAVING) {
        // The paper is measured only after the pending layouts have run, since they change the
        // bounds. When it is fitted, the whole map moves and is dirty again, which takes a second
        // pass.
        UpdateDirtyObjects();
        if (UpdateDocumentSize(false))
            UpdateDirtyObjects();
        if (code == NOTICE_OPENED) {
            UpdateTaskDependencies();
            UpdateReadNodes();
        }
    }
}

void CMindMapDoc::UpdateReadNodes()
{
    // A node read from the file has no regions to be hit or repainted by until it is updated.
    // The plan has just updated every node it gave a task (their dirty flags are up since the
    // last pass): a node whose task was stored gets its one update here.
    static constinit vault::CTypeCast<CNode, CBaseNode> s_toNode;
    auto* pRoot = dynamic_cast<CBaseNode*>(GetDocumentNode());
    std::vector<CBaseNode*> pending;
    if (pRoot)
        pending.push_back(pRoot);
    // The walk keeps its own stack instead of recursing, so a deep map does not use up the call
    // stack. A node that is no CNode is not updated itself, but its subnodes are still visited.
    while (!pending.empty()) {
        CBaseNode* pNode = pending.back();
        pending.pop_back();
        if (CNode* pTopic = s_toNode(pNode); pTopic && !pTopic->GetDirtyFlag())
            pTopic->Update(DIRTY_APPEARANCE);
        const auto& subNodes = pNode->GetSubNodes();
        pending.insert(pending.end(), subNodes.begin(), subNodes.end());
    }
}

void CMindMapDoc::MakeDirty(CDisplayableObject* pObject, DirtyType type)
{
    // Only node geometry is queued here for the layouts; the other kinds of dirt go to the base
    // class unchanged.
    if (type != DIRTY_NODE_GEOMETRY) {
        CMindMapBaseDoc::MakeDirty(pObject, type);
        return;
    }
    // A layout to come moves what the node drew.
    CDrawObjectHolder::ForgetDrawnArea(pObject);
    // While layouts run, the nodes they move report here as well. ProcessPendingLayouts queues the
    // parents itself, and taking these reports in would refill the queue it is emptying.
    if (m_bLayoutsRunning)
        return;
    // Only nodes report their geometry: a cast cache of their own types, which the views cast
    // elsewhere cannot fill up (every node moved on open comes here).
    static constinit vault::CTypeCast<CBaseNode, CDisplayableObject> s_toNode;
    // The id is kept, not the pointer, so a node that is gone when the layouts run is simply not
    // found. The set makes a node that moved ten times count once.
    if (auto* pNode = s_toNode(pObject))
        m_pendingLayouts[pNode->GetLevel()].insert(pNode->GetObjectId());
}

bool CMindMapDoc::RemoveDirtyObject(CDisplayableObject* pObject)
{
    // Each level is searched, not just the node's present one: it was queued under the level it
    // had when it reported, and may have been moved up or down since.
    if (auto* pNode = vault::FastCast<CBaseNode>(pObject); pNode && !m_pendingLayouts.empty())
        for (auto& level : m_pendingLayouts)
            level.second.erase(pNode->GetObjectId());
    return CMindMapBaseDoc::RemoveDirtyObject(pObject);
}

void CMindMapDoc::ProcessPendingLayouts()
{
    // Without a document node the queue is kept as it is, for a later call.
    if (m_bLayoutsRunning || m_pendingLayouts.empty() || !GetDocumentNode())
        return;
    m_bLayoutsRunning = true;
    // Only nodes are pending: their own cast cache, as in MakeDirty.
    static constinit vault::CTypeCast<CBaseNode, CPersistentObject> s_toNode;
    static constinit vault::CTypeCast<CLayoutMindMap, CLayout> s_toMindMap;
    // A main topic keeps its branches' extents between layouts: every change below it passes
    // through here, and the branch it is in is forgotten on its way up. A branch added is
    // measured as new, one moved by its own rectangle, one removed drops out.
    // Deepest first: a parent is laid out once, after all its children moved.
    while (!m_pendingLayouts.empty()) {
        // The last key is the deepest level. With nodes waiting at levels 4 and 2, level 4 runs
        // first and queues its parents at level 3, these queue theirs at level 2, and level 2 then
        // runs once for both reasons.
        auto deepest = std::prev(m_pendingLayouts.end());
        // The set is moved out and its entry erased before any layout runs, because the loop below
        // inserts parents into the same container.
        const std::set<GUID, GuidOrder> ids = std::move(deepest->second);
        m_pendingLayouts.erase(deepest);
        for (const GUID& id : ids) {
            auto* pNode = s_toNode(GetObjectA(id));
            if (!pNode)
                continue;
            if (CLayout* pLayout = pNode->GetLayout()) {
                if (CLayoutMindMap* pMindMap = s_toMindMap(pLayout))
                    pMindMap->UpdateLayoutKeepingExtents();
                else
                    pLayout->UpdateLayout();
            }
            // The parent is queued even when the node has no layout of its own, so a change climbs
            // to the root, where the missing parent ends it. The parent's stored extent for this
            // branch is dropped now, since the parent is laid out only after this level.
            if (CBaseNode* pParent = pNode->GetParentNode()) {
                m_pendingLayouts[pParent->GetLevel()].insert(pParent->GetObjectId());
                if (CLayoutMindMap* pMindMap = s_toMindMap(pParent->GetLayout()))
                    pMindMap->ForgetBranchExtent(pNode);
            }
        }
    }
    m_bLayoutsRunning = false;
}

void CMindMapDoc::UpdateDirtyObjects()
{
    // A thread that owns a mutex may take it again, so the nested call below does not block
    // itself. Each call releases only what it took.
    const bool bLocked = m_hMutex && WaitForSingleObject(m_hMutex, INFINITE) == WAIT_OBJECT_0;
    ProcessPendingLayouts();
    CMindMapBaseDoc::UpdateDirtyObjects();
    static bool s_bAgain = false;
    // The flag limits this to one nested pass. What is still pending after it waits for the next
    // call, so layouts that keep triggering each other cannot recurse without end.
    if (!m_pendingLayouts.empty() && !s_bAgain) {
        s_bAgain = true; // layouts asked for during the update run once more
        UpdateDirtyObjects();
        s_bAgain = false;
    }
    if (bLocked)
        ReleaseMutex(m_hMutex);
}

namespace {

// A hidden panel counts as none, so the overview costs nothing while nobody can see it.
COverViewPageDialog* MindMapDocVisibleOverview()
{
    COverViewPageDialog* pPanel = GetDocumentApp().GetOverviewPanel();
    return pPanel && pPanel->IsWindowVisible() ? pPanel : nullptr;
}

} // namespace

void CMindMapDoc::UpdateOverviewViewport()
{
    if (COverViewPageDialog* pPanel = MindMapDocVisibleOverview())
        pPanel->UpdateViewport();
}

void CMindMapDoc::RefreshOverview()
{
    if (COverViewPageDialog* pPanel = MindMapDocVisibleOverview())
        pPanel->UpdateView();
}

// NotifyObservers calls this after each change, undo and redo, which is how the overview picture
// keeps up with the map.
void CMindMapDoc::RefreshTitle()
{
    CMindMapBaseDoc::RefreshTitle();
    // A full update renders the picture as well.
    RefreshOverview();
}

// Returns true when the paper was refitted and the map moved; the nodes are then dirty and the
// caller has to update them. `pBounds` receives the measured rectangle, without the margin, when
// the map stays where it is.
bool CMindMapDoc::UpdateDocumentSize(bool bForce, Gdiplus::Rect* pBounds)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(GetDocumentNode());
    if (!pRoot)
        return false;
    Gdiplus::Rect bounds;
    pRoot->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
    if (pBounds)
        *pBounds = bounds;
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return false;
    // The margin makes a map that comes within 20 units of the paper's edge count as being off it.
    bounds.Inflate(20, 20);
    const Gdiplus::Size paper = GetDocSize();
    const bool bInside = bounds.X >= 0 && bounds.Y >= 0 && bounds.GetRight() <= paper.Width
                         && bounds.GetBottom() <= paper.Height;
    // Paper that holds the map is kept unless it is far too large. Bounds of 1000 x 600 grow to
    // 1040 x 640 with the margin, so the paper stays while it is under 3040 wide and under 4640
    // high. A fit would give 2040 x 1640, well inside both limits, so the next check does not fit
    // it again.
    if (bInside && !bForce && paper.Width < bounds.Width + 2000
        && paper.Height < bounds.Height + 4000)
        return false;
    FitPaperToRect(bounds.X, bounds.Y, bounds.Width, bounds.Height);
    if (pBounds)
        *pBounds = Gdiplus::Rect(); // the map moved: measured before, no longer true
    return true;
}

void CMindMapDoc::FitPaperToRect(int x, int y, int w, int h)
{
    BeginWaitCursor();
    // Taken before the paper and the nodes change. Shifted by the same dx and dy, it tells the
    // views in the hint where the point at their corner went, so they can go on showing the same
    // part of the map.
    const Gdiplus::Point corner = ScreenToVDoc(Gdiplus::Point(0, 0));
    const Gdiplus::Size old = GetDocSize();
    SetDocumentSize(SIZE{w + 1000, h + 1000});
    // The terms with the old size cancel out, apart from rounding in the halves, and leave x + dx
    // = 500: the map lies in the middle of paper 1000 units larger than itself. For w = 1040, an
    // old width of 3100 and x = 50, this is -530 + 1550 - 520 - 50 = 450, which puts the left edge
    // at 500.
    const int dx = (w - old.Width + 1000) / 2 + old.Width / 2 - w / 2 - x;
    const int dy = (h - old.Height + 1000) / 2 + old.Height / 2 - h / 2 - y;
    ResetClippingRegion();
    if (auto* pRoot = dynamic_cast<CBaseNode*>(GetDocumentNode()))
        pRoot->MoveRecursive(Gdiplus::Point(dx, dy), true);
    CPaperFittedHint hint(corner.X + dx, corner.Y + dy);
    UpdateAllViews(nullptr, CPaperFittedHint::kHint, &hint);
    EndWaitCursor();
}

void CMindMapDoc::EnableUndo(bool bEnable)
{
    // Mirrors the switch handed to the base class. DisableUndo sets it as well, so the two must be
    // changed together.
    m_bUndoRecording = bEnable;
    CMindMapBaseDoc::EnableUndo(bEnable);
}

void CMindMapDoc::DisableUndo()
{
    m_bUndoRecording = false;
    CMindMapBaseDoc::DisableUndo();
}

// Call it after the change is made. The first notice lets the plan and the layouts finish while
// their results can still join the step; the second marks the map modified and refreshes the
// views.
void CMindMapDoc::SaveState(const char* pszDescription)
{
    NotifyObservers(NOTICE_BEFORE_STEP);
    CMindMapBaseDoc::SaveState(pszDescription);
    NotifyObservers(NOTICE_MODIFIED);
}

CString CMindMapDoc::Undo(LONG nCount)
{
    // The undo is bracketed by notices, and the second does real work: NotifyObservers renumbers
    // the tasks, marks the map modified, refreshes the views and has the window follow a restored
    // view kind. Redo does the same with its own pair.
    NotifyObservers(NOTICE_BEFORE_UNDO);
    const CString description = CMindMapBaseDoc::Undo(nCount);
    NotifyObservers(NOTICE_AFTER_UNDO);
    return description;
}

CString CMindMapDoc::Redo(LONG nCount)
{
    NotifyObservers(NOTICE_BEFORE_REDO);
    const CString description = CMindMapBaseDoc::Redo(nCount);
    NotifyObservers(NOTICE_AFTER_REDO);
    return description;
}

// True only when this call changed the drawn node; false when it was drawn already or an observer
// of the first notice drew it.
bool CMindMapDoc::SetDrawNode(CDisplayableObject* pNode)
{
    if (pNode == GetDrawNode())
        return false;
    SetDirty();
    NotifyObservers(NOTICE_BEFORE_DRAW_NODE);
    // An observer may have drawn the node meanwhile.
    if (pNode == GetDrawNode())
        return false;
    CMindMapBaseDoc::SetDrawNode(pNode);
    NotifyObservers(NOTICE_AFTER_DRAW_NODE);
    return true;
}

void CMindMapDoc::ShellExecuteA(CString file, CString parameters)
{
    // Two uses share this call. With a file, the shell opens it; with an empty file, `parameters`
    // is the text of an object id, and the node with that id is selected in this map.
    if (!file.IsEmpty()) {
        ::ShellExecuteA(GetMainWindowHandle(), "open", file, parameters, nullptr, SW_SHOWNORMAL);
        return;
    }
    GUID id{};
    const CStringW wide(parameters);
    // Text that is no id, or the id of something other than a node, leaves the selection and the
    // drawn branch as they are.
    if (FAILED(CLSIDFromString(wide.GetString(), &id)))
        return;
    auto* pNode = dynamic_cast<CBaseNode*>(GetObjectA(id));
    if (!pNode)
        return;
    // A node outside the drawn branch is shown by drawing the whole map again.
    CBaseNode* pAncestor = pNode;
    // Climbs from the node towards the root. Meeting the drawn node on the way means the node lies
    // in the drawn branch; running out of parents means it does not.
    while (pAncestor && pAncestor != GetDrawNode())
        pAncestor = pAncestor->GetParentNode();
    if (!pAncestor)
        SetDrawNode(GetDocumentNode());
    CSelectSet::Clear(false);
    CSelectSet::ToggleSelect(pNode, true);
}

void CMindMapDoc::SetDocumentNode(CDisplayableObject* pNode)
{
    CDisplayableObject* pOld = GetDocumentNode();
    if (pNode == pOld)
        return;
    SetDirty();
    NotifyObservers(NOTICE_BEFORE_DOCUMENT_NODE);
    // The old root is not deleted but joins the spare ones, while the new root leaves that list. A
    // root node is thus either the document node or a spare one, not both.
    if (auto* pOldNode = dynamic_cast<CDocumentNode*>(pOld))
        m_lstDocumentNodes.push_back(pOldNode);
    m_lstDocumentNodes.remove(dynamic_cast<CDocumentNode*>(pNode));
    CMindMapBaseDoc::SetDocumentNode(pNode);
    if (pNode) {
        // Owner and engine are set before the second notice, so its observers meet a root that is
        // fully attached to this document.
        if (auto* pChild = dynamic_cast<CChild*>(pNode))
            pChild->SetOwner(this);
        pNode->SetGraphicEngine(this);
    }
    NotifyObservers(NOTICE_AFTER_DOCUMENT_NODE);
    // Comes last because the node drawn so far belongs to the old root. Observers of the draw
    // notices already find the new document node in place.
    SetDrawNode(pNode);
}

void CMindMapDoc::SetTimeType(CTimeType* pTimeType)
{
    NotifyObservers(NOTICE_BEFORE_TIME_TYPE);
    CMindMapBaseDoc::SetTimeType(pTimeType);
    NotifyObservers(NOTICE_AFTER_TIME_TYPE);
}

bool CMindMapDoc::DeleteObject(CPersistentObject* pObject)
{
    auto* pDisplayable = dynamic_cast<CDisplayableObject*>(pObject);
    // The selection, the update queue and the hover pointer may still refer to the object. All of
    // them let go of it before the base class deletes it; afterwards they would refer to something
    // that is gone.
    if (pDisplayable) {
        if (GetCount() > 0) {
            HoldBackNotices(true);
            Deselect(pDisplayable, true);
            HoldBackNotices(false);
        }
        // The engine must not keep a deleted object to update.
        RemoveDirtyObject(pDisplayable);
        if (pDisplayable == m_pHoverObject)
            m_pHoverObject = nullptr;
    }
    return CMindMapBaseDoc::DeleteObject(pObject);
}

void CMindMapDoc::DeleteContents()
{
    // Emptying the map is no step to undo; opening a map switches recording on again.
    EnableUndo(false);
    // The hovered object may be among the children deleted next, so the pointer is dropped first.
    m_pHoverObject = nullptr;
    DeleteAllChildren();
}

// Reduces the selected topics to the uppermost ones: with a topic, its child and its grandchild
// selected, only the first stays. With `bDropChildObjects`, objects owned by a selected node are
// deselected too, as they go along with their owner.
void CMindMapDoc::ReduceSelection(bool bDropChildObjects)
{
    HoldBackNotices(true);
    if (GetDocumentNode() && IsSelected(GetDocumentNode()))
        Deselect(GetDocumentNode(), true);
    std::set<CBaseNode*> nodes;
    std::vector<CDisplayableObject*> attached;
    // Positions in the selection count from 1. Objects are only collected here and deselected
    // afterwards, because deselecting inside the loop would shift the positions still to come.
    for (int i = 1; i <= GetCount(); ++i) {
        CDisplayableObject* pObject = GetAt(i);
        if (auto* pNode = dynamic_cast<CNode*>(pObject)) {
            nodes.insert(pNode);
        } else if (bDropChildObjects) {
            auto* pChild = dynamic_cast<CChild*>(pObject);
            auto* pOwner = pChild ? dynamic_cast<CBaseNode*>(pChild->GetOwner()) : nullptr;
            if (pOwner && IsSelected(pOwner))
                attached.push_back(pObject);
        }
    }
    for (CDisplayableObject* pObject : attached)
        Deselect(pObject, true);
    // A single node cannot lie below another selected one, so there is nothing to search.
    if (nodes.size() > 1) {
        for (CBaseNode* pNode : nodes) {
            for (COwner* pOwner = pNode->GetOwner(); pOwner;) {
                auto* pParent = dynamic_cast<CBaseNode*>(pOwner);
                if (!pParent)
                    break;
                // The set is not shrunk while nodes are deselected, so a parent that was already
                // dropped still counts. The result therefore does not depend on the order in which
                // the set yields the nodes.
                if (nodes.count(pParent)) {
                    Deselect(pNode, true);
                    break;
                }
                pOwner = pParent->GetOwner();
            }
        }
    }
    HoldBackNotices(false);
}

CWnd* CMindMapDoc::GetFirstEnabledView()
{
    POSITION position = GetFirstViewPosition();
    while (position) {
        // Views whose window is not there or is disabled are passed over; null means that none was
        // left.
        CView* pView = GetNextView(position);
        if (pView && pView->GetSafeHwnd() && pView->IsWindowEnabled())
            return pView;
    }
    return nullptr;
}

namespace {

CView* FirstViewOf(CDocument* pDoc, IDocumentView::ViewKind kind)
{
    POSITION position = pDoc->GetFirstViewPosition();
    while (position) {
        CView* pView = pDoc->GetNextView(position);
        if (IDocumentView::IsKind(pView, kind))
            return pView;
    }
    return nullptr;
}

} // namespace

CView* CMindMapDoc::GetMapView()
{
    return FirstViewOf(this, IDocumentView::VIEW_MAP);
}

CView* CMindMapDoc::GetOutlineView()
{
    return FirstViewOf(this, IDocumentView::VIEW_OUTLINE);
}

CView* CMindMapDoc::GetGanttView()
{
    return FirstViewOf(this, IDocumentView::VIEW_GANTT);
}

// The folder comes without its last separator. A slash is looked for only when there is no
// backslash, and a path without either, such as that of a map not saved yet, gives an empty
// folder.
CString CMindMapDoc::GetDocumentFolder()
{
    const CString path = GetPathName();
    int nSeparator = path.ReverseFind('\\');
    if (nSeparator < 0)
        nSeparator = path.ReverseFind('/');
    return nSeparator < 0 ? CString() : path.Left(nSeparator);
}

// Translates a path inside an attached folder to its place under the export folder, or under the
// map's own folder when that is empty. With "D:\Pics" attached under the name "Pics" and "E:\Out"
// as base, "D:\Pics\a.png" becomes "E:\Out\Pics\a.png". The first folder that fits decides, and a
// path outside them all comes back unchanged.
CString CMindMapDoc::GetAdditionalFolderPath(const CString& path, const CString& exportFolder)
{
    CString base = exportFolder.IsEmpty() ? GetDocumentFolder() : exportFolder;
    // Separators at the end are cut off because exactly one is put back when the path is joined.
    base.TrimRight('\\');
    base.TrimRight('/');
    // A backslash is used only when the base has backslashes and no slash; a mixed base, or one
    // with neither, gets a slash.
    const char* pszSeparator = base.Find('/') < 0 && base.Find('\\') >= 0 ? "\\" : "/";
    for (CFolderHandle* pFolder : m_additionalFolders) {
        if (!pFolder)
            continue;
        const CString folder = pFolder->GetFolderPath();
        const int nLength = folder.GetLength();
        // An empty folder would be a prefix of each path, so it is skipped. Case is ignored in the
        // comparison.
        if (nLength == 0 || path.GetLength() < nLength
            || path.Left(nLength).CompareNoCase(folder) != 0)
            continue;
        // "Pics" holds "Pics/a.png", not "Pics2/a.png".
        if (!DocIsSeparator(folder[nLength - 1]) && path.GetLength() > nLength
            && !DocIsSeparator(path[nLength]))
            continue;
        CString rest = path.Mid(nLength);
        // A folder such as "D:\" takes the separator with it, so "D:\a.png" leaves just "a.png".
        // Put back in front, it keeps the folder's name and the file's name apart.
        if (DocIsSeparator(folder[nLength - 1]))
            rest = CString(folder[nLength - 1]) + rest;
        return base + pszSeparator + pFolder->GetFolderName() + rest;
    }
    return path;
}

CString CMindMapDoc::GetFileTypeText()
{
    CString text;
    text.Format(GetAppString(IDS_DOC_FILE_TYPE), "2.0");
    return text;
}

void CMindMapDoc::SetHoverObject(CDisplayableObject* pObject)
{
    // Only the old object's mark is taken off; the new one is not marked here, which is left to
    // the caller. Null ends the hovering.
    if (m_pHoverObject)
        m_pHoverObject->SetHoovered(false);
    m_pHoverObject = pObject;
}

// The four flags stand in the order days, weeks, months, years, here and in the setter, matching
// the names Save gives them.
void CMindMapDoc::GetEndTimeDefinitions(bool flags[4]) const
{
    std::memcpy(flags, m_endTime, sizeof m_endTime);
}

void CMindMapDoc::SetEndTimeDefinitions(const bool flags[4])
{
    // Setting the same four flags again neither dirties the map nor touches the members.
    if (std::memcmp(flags, m_endTime, sizeof m_endTime) == 0)
        return;
    SetDirty();
    std::memcpy(m_endTime, flags, sizeof m_endTime);
}

bool CMindMapDoc::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("AutoLayout", m_bAutoLayout);
    const Gdiplus::Point scroll = GetScrollPosition();
    pStorage->Save("ScrollPositionX", static_cast<LONG>(scroll.X));
    pStorage->Save("ScrollPositionY", static_cast<LONG>(scroll.Y));
    pStorage->Save("Language", static_cast<LONG>(m_nLanguage));
    // Written as four separate properties, whose names Load repeats; a name changed in one place
    // only would silently lose the setting.
    pStorage->Save("EndTimeDaysTo", m_endTime[0]);
    pStorage->Save("EndWeeksDaysTo", m_endTime[1]);
    pStorage->Save("EndMonthsDaysTo", m_endTime[2]);
    pStorage->Save("EndYearsDaysTo", m_endTime[3]);
    m_additionalFolders.Save(pStorage, "AdditionalFolders", bDeep);
    return CMindMapBaseDoc::Save(pStorage, bDeep);
}

bool CMindMapDoc::Load(CStorage* pStorage)
{
    // A style's template is read into this map and may bring a document object of its own.
    // Refusing it keeps the template's settings from replacing those of the live map.
    if (m_bLoadingStyleTemplate)
        return false;
    LoadIfThere(pStorage, "AutoLayout", m_bAutoLayout);
    // Starts from the present position, so a map that stores only one coordinate keeps the other.
    Gdiplus::Point scroll = GetScrollPosition();
    LONG nValue = 0;
    if (pStorage->HasProperty("ScrollPositionX") && pStorage->Load("ScrollPositionX", nValue))
        scroll.X = nValue;
    if (pStorage->HasProperty("ScrollPositionY") && pStorage->Load("ScrollPositionY", nValue))
        scroll.Y = nValue;
    SetScrollPosition(scroll);
    if (pStorage->HasProperty("NDDocVersion") && pStorage->Load("NDDocVersion", nValue))
        m_nDocVersion = nValue;
    // Written as "NDDocCompatible"; files of older builds spelt it "NDDocCompatiple".
    if (pStorage->HasProperty("NDDocCompatible") && pStorage->Load("NDDocCompatible", nValue))
        m_nDocCompatible = nValue;
    else if (pStorage->HasProperty("NDDocCompatiple") && pStorage->Load("NDDocCompatiple", nValue))
        m_nDocCompatible = nValue;
    // A stored block of exactly 4 bytes takes precedence over the single properties, and a byte
    // other than 0 means true. The size is checked first because the buffer holds no more than
    // that.
    BYTE endTime[4] = {};
    if (pStorage->LoadBinarySize("EndTimeDefinitions") == 4
        && pStorage->LoadBinary("EndTimeDefinitions", endTime, 4)) {
        for (int i = 0; i < 4; ++i)
            m_endTime[i] = endTime[i] != 0;
    } else {
        LoadIfThere(pStorage, "EndTimeDaysTo", m_endTime[0]);
        LoadIfThere(pStorage, "EndWeeksDaysTo", m_endTime[1]);
        LoadIfThere(pStorage, "EndMonthsDaysTo", m_endTime[2]);
        LoadIfThere(pStorage, "EndYearsDaysTo", m_endTime[3]);
    }
    if (pStorage->HasProperty("Language") && pStorage->Load("Language", nValue))
        m_nLanguage = nValue;
    m_additionalFolders.Load(pStorage, "AdditionalFolders");
    // Only the base class decides whether the read succeeded; settings missing above keep their
    // values and are no failure.
    return CMindMapBaseDoc::Load(pStorage);
}

// Time types

namespace {

bool IsTimeLine(CDisplayableObject* pNode)
{
    return pNode && pNode->GetType() == "CTimeLineDocumentNode";
}

double LocalNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The time is exact to the second, as the milliseconds are not passed on.
    return CTimeTask(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond)
        .GetTime();
}

} // namespace

bool CMindMapDoc::InstallTimeType(const char* pszType)
{
    // The cast gives null when no object was made or when it is no time type. The map then keeps
    // the time type it has, and the false tells callers not to start a project.
    auto* pType = dynamic_cast<CTimeType*>(CNdBaseDocument::CreateObject(pszType, ID_NULL_OBJECT));
    if (!pType)
        return false;
    SetTimeType(pType);
    return true;
}

void CMindMapDoc::StartProjectNow()
{
    if (CProjectBase* pProject = GetProject()) {
        // The clock is read once, so start and finish are the same moment. A map without a project
        // is left alone.
        const CTimeTask now(LocalNow());
        pProject->SetProjectStartDate(now);
        pProject->SetProjectFinishDate(now);
    }
}

void CMindMapDoc::AfterLoad()
{
    // Only a map that brought no time type gets one: a time line gets dates, another map gets what
    // the profile says, with project management counting as on when no option is stored. A stored
    // time type is left as it is.
    if (!GetTimeType()) {
        if (IsTimeLine(GetDocumentNode())) {
            InstallTimeType("CTimeTypeDate");
        } else if (GetDocumentApp().GetProfileInt("Project", "EnableProjectManagement", 1)) {
            if (InstallTimeType("CTimeTypeProjectManagement"))
                StartProjectNow();
        } else {
            InstallTimeType("CTimeTypeTaskManagement");
        }
    }
    if (auto* pProject = dynamic_cast<IMapProject*>(GetProject())) {
        pProject->UpdateAppLanguage(GetDocumentApp().GetProfileString("Options", "Language", ""));
        pProject->ResetGanttOutlineSplitterWidth();
    }
    // The base class follows last, so that its own steps find the time type in place.
    CMindMapBaseDoc::AfterLoad();
}

void CMindMapDoc::PrepareUntitledCopy()
{
    // A recovered map comes back with the time type it had.
    if (m_bOpenedFromTemplate && !m_bRecoveryCopy) {
        CPersistentObjectList objects;
        // One time info anywhere in the map is enough to count the template as having dates.
        GetAllObjects(objects);
        bool bTimeInfos = false;
        for (CPersistentObject* pObject : objects)
            bTimeInfos = bTimeInfos || dynamic_cast<CTimeInfo*>(pObject) != nullptr;
        CTimeType* pType = GetTimeType();
        const CString current = pType ? pType->GetType() : CString();
        // A template's dates decide for themselves; only an empty one follows the options.
        if (!bTimeInfos) {
            if (IsTimeLine(GetDocumentNode()) && !GetProject()) {
                if (pType && current != "CTimeTypeDate")
                    InstallTimeType("CTimeTypeDate");
            } else if (GetDocumentApp().GetProfileInt("Project", "EnableProjectManagement", 0)) {
                // Installed even when the template already has this time type, so the copy begins
                // with a new project dated now instead of the template's one.
                if (InstallTimeType("CTimeTypeProjectManagement"))
                    StartProjectNow();
            } else if (pType && current != "CTimeTypeTaskManagement") {
                InstallTimeType("CTimeTypeTaskManagement");
            }
        }
    }
    CMindMapBaseDoc::PrepareUntitledCopy();
}

namespace {

constexpr const char* kGanttSection = "Options\\Gantt";

/// Only a stored 1 switches a Gantt display option on.
bool GanttFlag(const char* pszEntry, int nDefault)
{
    return GetDocumentApp().GetProfileInt(kGanttSection, pszEntry, nDefault) == 1;
}

Gdiplus::Color GanttColor(const char* pszEntry, Gdiplus::ARGB fallback)
{
    Gdiplus::ARGB stored = fallback; // kept when the profile has no 4-byte value
    GetDocumentApp().GetProfileBinary(kGanttSection, pszEntry, &stored, sizeof stored);
    return Gdiplus::Color(stored);
}

} // namespace

// Copies the profile's options into the map. From then on the map has its own values, and a later
// change of the options does not reach it.
void CMindMapDoc::ApplyNewMapSettings()
{
    IDocumentApp& app = GetDocumentApp();
    m_nLanguage = CSCManager::GetInstance()->GetDefaultLanguageIndex();

    SetGanttShowTaskNames(GanttFlag("ShowTaskNames", 0));
    SetGanttShowResources(GanttFlag("ShowResources", 0));
    SetGanttShowHrzLines(GanttFlag("ShowHrzLines", 1));
    SetGanttShowVrtLines(GanttFlag("ShowVrtLines", 1));
    SetGanttShowToday(GanttFlag("ShowToday", 0));
    // Colours are written as alpha, red, green, blue: 0xFF0033FF is opaque with red 00, green 33
    // and blue FF.
    SetGanttTaskbarColor(GanttColor("TaskbarColor", 0xFF0033FF));
    SetGanttTaskbarFillColor(GanttColor("TaskbarFillColor", 0xFF0033FF));
    SetGanttTodayColor(GanttColor("TaskbarTodayColor", 0xFFFF0000));
    SetGanttCritPathColor(GanttColor("TaskbarCritPathColor", 0xFFFF0000));

    // Only the mind-map style has a choice of default styles.
    auto* pMindMap = dynamic_cast<CMMDocumentNode*>(GetDocumentNode());
    if (pMindMap && app.GetProfileInt("Options", "UseDefaultStyleOnNewMaps", 1))
        pMindMap->SetDocumentStyle(app.GetProfileString("Options", "DefaultStyle", "Style1"),
                                   app.GetProfileString("Options", "DefaultStyleEx", "blue.xml"));

    // Tasks that the new map already contains keep display values of their own, so each one is
    // given them here. This has to come after the setters above, since the values are read back
    // from the map.
    if (CProjectBase* pProject = GetProject()) {
        pProject->InitializeCalendar(CT_STANDARD);
        CPersistentObjectList objects;
        GetAllObjects(objects);
        for (CPersistentObject* pObject : objects) {
            if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pObject)) {
                pTask->SetTaskColor1(GetGanttTaskbarFillColor().GetValue());
                pTask->SetTaskColor2(GetGanttTaskbarColor().GetValue());
                pTask->SetShowResources(GetGanttShowResources());
                pTask->SetShowTaskName(GetGanttShowTaskNames());
            }
        }
        StartProjectNow();
    }
    // From here on the map is an ordinary one to those who ask IsStockTemplate, whatever it was
    // made from.
    m_bStockTemplate = false;
}

void CMindMapDoc::DeleteAllChildren()
{
    // The attached folders are in a list of this class, so they are cleared here before the base
    // class removes its own children.
    m_additionalFolders.clear();
    CMindMapBaseDoc::DeleteAllChildren();
}

bool CMindMapDoc::RemoveChild(CChild* pChild)
{
    // The attached folders are searched first, and a folder found there is not passed on to the
    // base class. Erasing ends the use of the iterator, so the method returns at once.
    for (auto it = m_additionalFolders.begin(); it != m_additionalFolders.end(); ++it) {
        if (static_cast<CChild*>(*it) == pChild) {
            SetDirty();
            m_additionalFolders.erase(it);
            return true;
        }
    }
    return CMindMapBaseDoc::RemoveChild(pChild);
}

// Detail levels and automatic layout

namespace {

// Far deeper than maps go in practice, so that expanding to this level opens all topics.
constexpr int kAllLevels = 100000;

} // namespace

void CMindMapDoc::ShowDetailLevel(UINT nID)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(GetDocumentNode());
    if (!pRoot)
        return;
    CSelectSet::Clear(true);
    int nLevel = kAllLevels;
    if (nID != ID_DOC_ALL_LEVELS) {
        // Counted from the node drawn: the first level below it is level 1.
        auto* pDrawn = dynamic_cast<CBaseNode*>(GetDrawNode());
        // With the whole map drawn the count starts at 1, so button 3 gives 1 + 3 - 1 = level 3.
        // With a topic of level 2 drawn, the same button gives 2 + 3 - 1 = level 4.
        const int nDrawnLevel = pDrawn && pDrawn != pRoot ? pDrawn->GetLevel() : 1;
        nLevel = nDrawnLevel + static_cast<int>(nID - ID_DOC_DETAIL_LEVEL_1 + 1) - 1;
    }
    pRoot->ExpandToLevel(nLevel);
    // An undo step is recorded only when expanding or collapsing changed something; choosing the
    // level already shown leaves the undo list alone.
    if (HasPendingChanges()) {
        UpdateDirtyObjects();
        SaveState(GetAppString(IDS_DOC_DETAIL_LEVEL_CHANGED));
    }
    UpdateAllViews(nullptr);
}

void CMindMapDoc::OnDetailLevel(UINT nID)
{
    ShowDetailLevel(nID);
}

void CMindMapDoc::OnUpdateDetailLevel(CCmdUI* pCmdUI)
{
    auto* pRoot = dynamic_cast<CBaseNode*>(GetDocumentNode());
    // A time line has no detail levels to choose while it is shown in a map view.
    bool bEnable = pRoot && !(IsTimeLine(pRoot) && GetMapView());
    if (bEnable && pCmdUI->m_nID != ID_DOC_ALL_LEVELS) {
        const int n = static_cast<int>(pCmdUI->m_nID - ID_DOC_DETAIL_LEVEL_1 + 1);
        // Button n needs some path of n + 1 levels, since otherwise there would be nothing below
        // level n to hide. Button 1, for example, is enabled once some main topic has a subtopic.
        bEnable = DocReachesDepth(pRoot, n + 1);
    }
    pCmdUI->Enable(bEnable);
}

void CMindMapDoc::ToggleAutoLayout()
{
    // The map counts as modified even if the switch moves nothing and no undo step is recorded
    // below.
    SetModifiedFlag();
    m_bAutoLayout = !m_bAutoLayout;
    if (auto* pRoot = dynamic_cast<CDocumentNode*>(GetDocumentNode())) {
        if (CLayout* pLayout = pRoot->GetLayout())
            pLayout->EnableLayout(m_bAutoLayout);
        // Only the layouts of the root and the main topics are switched; those of deeper topics
        // are not touched.
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            if (CLayout* pLayout = pMain->GetLayout())
                pLayout->EnableLayout(m_bAutoLayout);
        // Switching on arranges the map at once, while switching off leaves the topics where they
        // are.
        if (m_bAutoLayout) {
            ResetClippingRegion();
            pRoot->AutoLayout();
        }
    }
    if (HasPendingChanges()) {
        UpdateDirtyObjects();
        // Layouts are finished before the step is taken, and the step's text tells which way the
        // switch went.
        SaveState(GetAppString(m_bAutoLayout ? IDS_DOC_AUTOLAYOUT_ON : IDS_DOC_AUTOLAYOUT_OFF));
    }
    UpdateAllViews(nullptr);
}

void CMindMapDoc::OnAutoLayout()
{
    ToggleAutoLayout();
}

void CMindMapDoc::OnUpdateAutoLayout(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsTimeLine(GetDocumentNode()));
    pCmdUI->SetCheck(m_bAutoLayout ? 1 : 0);
}

bool CMindMapDoc::CanToggleCriticalPath()
{
    return m_nCurrentView == IDocumentView::VIEW_GANTT && GetProject();
}

void CMindMapDoc::ToggleCriticalPath()
{
    CProjectBase* pProject = GetProject();
    // Checked again here, because the method can be called without going through the button's
    // enabled state.
    if (!CanToggleCriticalPath() || !pProject)
        return;
    // Without an argument ShowCriticalPath asks for the state, with one it sets it.
    pProject->ShowCriticalPath(!pProject->ShowCriticalPath());
    // SaveState marks the map modified and refreshes the views through its notices. With undo off
    // no step is recorded, so both are done by hand.
    if (IsUndoEnabled())
        SaveState(GetAppString(IDS_DOC_TOGGLE_CRITICAL_PATH));
    else {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr);
    }
}

void CMindMapDoc::OnCriticalPath()
{
    ToggleCriticalPath();
}

void CMindMapDoc::OnUpdateCriticalPath(CCmdUI* pCmdUI)
{
    const bool bEnabled = CanToggleCriticalPath();
    pCmdUI->Enable(bEnabled);
    // GetProject is asked only after CanToggleCriticalPath has confirmed that there is a project.
    pCmdUI->SetCheck(bEnabled && GetProject()->ShowCriticalPath() ? 1 : 0);
}

void CMindMapDoc::RemoveMainTopics()
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(GetDocumentNode());
    if (!pRoot)
        return;
    CSelectSet::Clear(false);
    // Works on a copy, because RemoveNode changes the list of subnodes that would otherwise be
    // walked.
    const std::vector<CBaseNode*> topics(pRoot->GetSubNodes().begin(), pRoot->GetSubNodes().end());
    for (CBaseNode* pTopic : topics) {
        // If the topic is the drawn node itself, drawing goes back to the root before the topic is
        // deleted, so the document does not go on drawing a deleted node.
        if (GetDrawNode() == pTopic)
            SetDrawNode(pRoot);
        // Only a topic that was really taken out is deleted; one that could not be removed stays
        // whole in the tree.
        if (pRoot->RemoveNode(pTopic))
            pTopic->Delete();
    }
}
