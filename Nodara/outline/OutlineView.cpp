/*
 * Hosts one outline grid below a toolbar in an MFC view and passes commands, application messages,
 * focus and printing on to it. Create makes the grid before the toolbar, because the toolbar reads
 * its numbering schemes from the grid. The columns depend on the document's time type:
 * BuildColumns records the type it built for, and OnUpdate rebuilds and refills the grid once the
 * type differs. Column layouts are stored under a key chosen by the kind of time type, so an old
 * layout has to be saved before the key changes. OnDestroy saves the last layout and takes the
 * grid down.
 */
#include "outline/OutlineView.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellBranchPicture.h"
#include "outline/GridCellComment.h"
#include "outline/GridCellCompletion.h"
#include "outline/GridCellIcons.h"
#include "outline/GridCellPriority.h"
#include "outline/GridCellPriorityPM.h"
#include "outline/GridCellResources.h"
#include "outline/GridCellTaskDuration.h"
#include "outline/GridCellTaskFinishTime.h"
#include "outline/GridCellTaskResourceNames.h"
#include "outline/GridCellTaskStartTime.h"
#include "outline/GridCellTimeInfoEndTime.h"
#include "outline/GridCellTimeInfoStartTime.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/StateFilter.h"
#include "outline/StateOutlineFindReplace.h"
#include "outline/StateOutlineMoveBranches.h"
#include "outline/StateSpellCheckManagerOutline.h"
#include "res/OutlineRes.h"
#include "res/StatesRes.h"
#include "states/StateConvertDocumentView.h"
#include "states/StateIcons.h"
#include "states/StateObjectList.h"
#include "states/StateOutdentIndent.h"
#include "states/StatePropertyHandler.h"
#include "states/StateTextEditor.h"
#include "states/StateTimeInfo.h"
#include "states/StateUndoRedo.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <Vault/PersistentObject.h>

#include <BCGPToolbarComboBoxButton.h>

#include <algorithm>

// The framework creates the view from its runtime class without arguments, so the constructor only
// sets fields and the child windows wait for Create.
IMPLEMENT_DYNCREATE(COutlineView, CView)

BEGIN_MESSAGE_MAP(COutlineView, CView)
// The outline has no preview of its own: all three print through the print dialog.
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrint)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_CBN_SELCHANGE(ID_OUTLINE_NUMBERING_SCHEME, OnNumberingScheme)
ON_UPDATE_COMMAND_UI(ID_OUTLINE_NUMBERING_SCHEME, OnUpdateNumberingScheme)
END_MESSAGE_MAP()

namespace {

constexpr int kOutlineViewBranchWidth = 320; // the name column's width until the user sets one
constexpr int kOutlineViewSchemeBoxWidth = 200;
constexpr int kOutlineViewPictureWidth = 24;

} // namespace

// The null id means that no columns have been built for a time type yet; BuildColumns replaces it.
COutlineView::COutlineView()
    : m_builtForTimeType(ID_NULL_OBJECT)
{}

// OnDestroy deletes the grid and clears the pointer, which makes this delete a no-op. It matters
// when the view goes without having handled WM_DESTROY.
COutlineView::~COutlineView()
{
    delete m_pGrid;
}

void COutlineView::OnDraw(CDC*)
{
    // The grid paints everything.
}

// Only a failed base window makes this return FALSE; the results of the grid and toolbar steps are
// not looked at.
BOOL COutlineView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // The grid has to exist first: CreateToolbar fills the scheme box from it and then lays out
    // both.
    CreateGrid();
    CreateToolbar();
    return TRUE;
}

// Loads the bar from its resource, then swaps the plain scheme button for a drop-down list. A
// failure returns before the swap and before the layout, so the grid keeps the full client area.
bool COutlineView::CreateToolbar()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY
                                   | CBRS_SIZE_DYNAMIC,
                               CRect(1, 1, 1, 1), IDR_OUTLINE_TOOLBAR)
        || !m_wndToolBar.LoadToolBar(IDR_OUTLINE_TOOLBAR, 0, 0, TRUE))
        return false;
    // Outdent and Indent reach the grid's states through this view, not the main frame.
    m_wndToolBar.SetOwner(this);
    m_wndToolBar.SetRouteCommandsViaFrame(FALSE);
    m_wndToolBar.SetBarStyle((m_wndToolBar.GetBarStyle() & ~CBRS_GRIPPER) | CBRS_SIZE_FIXED);
    // CommandToIndex gives a negative index for an id that is not on the bar; the box then gets
    // image -1 instead of the button's picture.
    const int index = m_wndToolBar.CommandToIndex(ID_OUTLINE_NUMBERING_SCHEME);
    const CBCGPToolbarButton* pButton = index >= 0 ? m_wndToolBar.GetButton(index) : nullptr;
    CBCGPToolbarComboBoxButton schemes(ID_OUTLINE_NUMBERING_SCHEME,
                                       pButton ? pButton->GetImage() : -1, CBS_DROPDOWNLIST,
                                       kOutlineViewSchemeBoxWidth);
    if (m_pGrid) {
        for (int i = 0; i < m_pGrid->GetSchemeCount(); ++i)
            schemes.AddItem(m_pGrid->GetSchemeName(i));
        // FALSE suppresses the selection notice, so OnNumberingScheme does not run here and the
        // grid has to be given scheme 0 directly.
        schemes.SelectItem(0, FALSE);
        m_pGrid->SetCurrentScheme(0);
    }
    // The bar takes a copy of the box, so the local one may go out of scope; GetSchemeBox later
    // fetches the copy.
    m_wndToolBar.ReplaceButton(ID_OUTLINE_NUMBERING_SCHEME, schemes);
    // The view was sized before it had a bar: the grid moves below it now.
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    return true;
}

// Looks the box up afresh on each call instead of keeping a pointer to a button the bar owns. The
// result is null while the bar has no window, when the id is not on the bar, or when its button is
// not a combo box.
CBCGPToolbarComboBoxButton* COutlineView::GetSchemeBox() const
{
    if (!m_wndToolBar.m_hWnd)
        return nullptr;
    const int index = m_wndToolBar.CommandToIndex(ID_OUTLINE_NUMBERING_SCHEME);
    return index >= 0 ? dynamic_cast<CBCGPToolbarComboBoxButton*>(m_wndToolBar.GetButton(index))
                      : nullptr;
}

// The list index serves as the scheme index, because CreateToolbar adds the schemes in the grid's
// order. If the grid refuses the choice, the box returns to the scheme still in force, without a
// notice that would call this method again.
void COutlineView::OnNumberingScheme()
{
    CBCGPToolbarComboBoxButton* pBox = GetSchemeBox();
    if (!pBox || !m_pGrid)
        return;
    if (!m_pGrid->SetCurrentScheme(pBox->GetCurSel()))
        pBox->SelectItem(m_pGrid->GetCurrentScheme(), FALSE);
}

// MFC can grey a bar item that has no command handler. The box only has a selection-change
// handler, so it is enabled explicitly.
void COutlineView::OnUpdateNumberingScheme(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

// No document, no time type and every type that is neither project nor task management share the
// plain key. The strings name stored layouts, so changing one loses the layout users saved under
// it.
CString COutlineView::GetColumnStateKey() const
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    if (dynamic_cast<CTimeTypeProjectManagement*>(pType))
        return "OutlineStatePM";
    if (dynamic_cast<CTimeTypeTaskManagement*>(pType))
        return "OutlineStateTask";
    return "OutlineState";
}

// The grid stays in a unique_ptr until its window exists, so a failed Create frees it and leaves
// m_pGrid null. False can therefore also mean that the window could not be made.
bool COutlineView::CreateGrid()
{
    if (m_pGrid)
        return false;
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    auto pGrid = std::make_unique<COutlineGridCtrl>();
    pGrid->CStateManager::SetDocument(pDocument);
    pGrid->AddHook(new CStateFilter);
    pGrid->AddHook(new CStateTextEditor);
    pGrid->AddHook(new CStateConvertDocumentView);
    pGrid->AddHook(new CStateIcons);
    pGrid->AddHook(new CStateUndoRedo);
    pGrid->AddHook(new CStateObjectList);
    pGrid->AddHook(new CStateSpellCheckManagerOutline);
    pGrid->AddHook(new CStatePropertyHandler);
    pGrid->AddHook(new CStateOutlineMoveBranches);
    pGrid->AddHook(new CStateTimeInfo);
    pGrid->AddHook(new CStateOutlineFindReplace);
    pGrid->AddHook(new CStateOutdentIndent);
    CRect client;
    GetClientRect(&client);
    if (!pGrid->Create(client, this, IDC_OUTLINE_GRID,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP))
        return false;
    pGrid->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // BuildColumns works on the member, so ownership moves there first. It also empties the rows,
    // which is why the refill comes after it.
    m_pGrid = pGrid.release();
    BuildColumns();
    m_pGrid->SetShowNumbering(true);
    // Filling starts at the draw node, which is a single branch while a filter is on, not
    // necessarily the document node. The fill is skipped while the document is making switched
    // views.
    if (pDocument && !pDocument->IsMakingSwitchedViews())
        m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    return true;
}

// Replaces the whole column set to suit the time type and then applies the stored layout. A
// project map gets 11 columns: four picture columns, the name, the duration and five task columns.
// A task map gets 10, without the duration; any other map gets 7, with start and end time after
// the name. The rows are gone afterwards, so the caller has to refill the grid. Without a grid or
// document nothing changes.
void COutlineView::BuildColumns()
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    if (!m_pGrid || !pDocument)
        return;
    // The old layout is saved under the old key, before the key is replaced below. On the first
    // build there are no columns, and saving then would overwrite the stored layout with an empty
    // one.
    if (m_pGrid->GetColumnTypeCount() > 0)
        m_pGrid->SaveColumnState(m_strColumnStateKey);
    CTimeType* pType = pDocument->GetTimeType();
    // OnUpdate compares against this id; leaving it stale would rebuild the columns on every
    // update.
    m_builtForTimeType = pType ? pType->GetObjectId() : ID_NULL_OBJECT;
    m_strColumnStateKey = GetColumnStateKey();
    m_pGrid->RemoveAllColumnTypes();
    m_pGrid->DeleteNonFixedRows();
    const bool bProject = dynamic_cast<CTimeTypeProjectManagement*>(pType) != nullptr;
    const bool bTask = bProject || dynamic_cast<CTimeTypeTaskManagement*>(pType) != nullptr;
    // The small columns' headings show their column's picture; all but the name start hidden.
    const auto addHidden = [this](CRuntimeClass* pHeading, CRuntimeClass* pCell, UINT nHeading) {
        // A picture column is as wide as its picture with a little room; text columns fit
        // their text.
        const bool bPicture = pHeading != RUNTIME_CLASS(CGridCell);
        // The heading class decides the width: a CGridCellIcons heading gives 24, a plain
        // CGridCell heading gives 0.
        m_pGrid->AddColumn(new CGridColumn(pHeading, pCell, nHeading, FALSE, TRUE,
                                           bPicture ? kOutlineViewPictureWidth : 0));
    };
    addHidden(RUNTIME_CLASS(CGridCellBranchPicture), RUNTIME_CLASS(CGridCellBranchPicture),
              IDS_OUTLINE_BRANCH_PICTURE);
    addHidden(RUNTIME_CLASS(CGridCellComment), RUNTIME_CLASS(CGridCellComment),
              IDS_OUTLINE_COMMENT);
    addHidden(RUNTIME_CLASS(CGridCellResources), RUNTIME_CLASS(CGridCellResources),
              IDS_OUTLINE_ATTACHED_OBJECTS);
    addHidden(RUNTIME_CLASS(CGridCellIcons), RUNTIME_CLASS(CGridCellIcons), IDS_OUTLINE_ICONS);
    m_pGrid->AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTreeCtrl),
                                       IDS_OUTLINE_BRANCH_NAME, TRUE, FALSE,
                                       kOutlineViewBranchWidth));
    if (bProject)
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskDuration),
                  IDS_OUTLINE_TASK_DURATION);
    if (bTask) {
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskStartTime),
                  IDS_OUTLINE_TASK_START);
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskFinishTime),
                  IDS_OUTLINE_TASK_END);
        // Project and task maps share the heading text but use different cell classes for the
        // priority.
        addHidden(RUNTIME_CLASS(CGridCell),
                  bProject ? RUNTIME_CLASS(CGridCellPriorityPM) : RUNTIME_CLASS(CGridCellPriority),
                  IDS_OUTLINE_PRIORITY);
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellCompletion),
                  IDS_OUTLINE_COMPLETION);
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskResourceNames),
                  IDS_OUTLINE_TASK_RESOURCES);
    } else {
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTimeInfoStartTime),
                  IDS_OUTLINE_TIMEINFO_START);
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTimeInfoEndTime),
                  IDS_OUTLINE_TIMEINFO_END);
    }
    // No fixed columns: the grid holds only the shown columns, so fixed ones would take the
    // branch names out of selection and paint them as headings.
    m_pGrid->SetDocument(pDocument, 0);
    // Attaching the document switched drops off; files from the desktop still go onto rows.
    m_pGrid->EnableDragAndDrop(TRUE);
    // The stored layout goes on last, over the full set of new columns and their defaults.
    m_pGrid->UpdateColumns();
    m_pGrid->LoadColumnState(m_strColumnStateKey);
}

// The grid and its states get each command before the view and document do, so a command they
// handle ends here.
BOOL COutlineView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pGrid && m_pGrid->GetSafeHwnd() && m_pGrid->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The limit leaves out WM_APP itself (0x8000) but lets registered messages through, since those
// start at 0xC000.
BOOL COutlineView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The application's own messages concern the grid first.
    if (message > 0x8000 && m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->SendMessage(message, wParam, lParam);
    // The view handles the message as well; the grid's return value is dropped, and the result
    // comes from here.
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

void COutlineView::OnUpdate(CView*, LPARAM, CObject*)
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    // A document without a time type keeps its present columns. After a rebuild the ids match
    // again, so further updates only repaint.
    if (pType && !IsEqualGUID(pType->GetObjectId(), m_builtForTimeType)) {
        BuildColumns();
        m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    }
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->Invalidate(TRUE);
}

void COutlineView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // MFC may report activation again for a view that is already active, for example when its
    // frame regains the focus. Only the change from inactive to active announces the selection.
    if (bActivate && !m_bActive)
        if (auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument))
            pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    m_bActive = bActivate != FALSE;
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// A FALSE from here, as when the user cancels the dialog, stops the print job before
// OnBeginPrinting.
BOOL COutlineView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void COutlineView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pGrid)
        m_pGrid->OnBeginPrinting(pDC, pInfo);
}

void COutlineView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pGrid)
        m_pGrid->OnPrint(pDC, pInfo);
}

void COutlineView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pGrid)
        m_pGrid->OnEndPrinting(pDC, pInfo);
}

void COutlineView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

// WM_SIZE can arrive while Create is still running, before the bar or the grid exists, so each is
// tested separately. Without a bar the grid starts at the top.
void COutlineView::Layout(int cx, int cy)
{
    if (!m_hWnd)
        return;
    int toolbarHeight = 0;
    if (m_wndToolBar.m_hWnd) {
        toolbarHeight = m_wndToolBar.CalcFixedLayout(TRUE, TRUE).cy;
        m_wndToolBar.MoveWindow(0, 0, cx, toolbarHeight, TRUE);
    }
    // The height is held at 0: a client 20 high under a bar 28 high would otherwise give -8.
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->MoveWindow(0, toolbarHeight, cx, std::max(0, cy - toolbarHeight), TRUE);
}

// TRUE tells Windows that the background is done. The bar and grid cover the client area, so
// erasing beneath them would only add flicker.
BOOL COutlineView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Focus goes straight on to the grid so that keys reach it; the base handler runs only when there
// is no grid window.
void COutlineView::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        m_pGrid->SetFocus();
        return;
    }
    CView::OnSetFocus(pOldWnd);
}

void COutlineView::OnDestroy()
{
    // Child windows outlive their parent's WM_DESTROY, so the grid can still be used below.
    CView::OnDestroy();
    if (!m_pGrid)
        return;
    // The layout is read while the columns still exist. Then the document is detached before the
    // window goes, and clearing the pointer keeps the destructor from deleting the grid twice.
    m_pGrid->SaveColumnState(m_strColumnStateKey);
    m_pGrid->CleanUp();
    m_pGrid->SetDocument(nullptr, 0);
    m_pGrid->DestroyWindow();
    delete m_pGrid;
    m_pGrid = nullptr;
}
