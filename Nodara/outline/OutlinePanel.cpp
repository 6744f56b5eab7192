/*
 * Hosts the outline grid in a panel and keeps it on the active MDI document. Creation builds a
 * first set of columns, even with no document open. After that a refresh message drives the panel:
 * it rebuilds the columns if the document's time type has changed, attaches the document, styles
 * the default cells and refills the rows from the draw node. The time type also picks the key
 * under which the column layout is stored. The grid object lives as long as the panel, its window
 * only from creation to destruction.
 */
#include "outline/OutlinePanel.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellBranchPicture.h"
#include "outline/GridCellComment.h"
#include "outline/GridCellIcons.h"
#include "outline/GridCellResources.h"
#include "outline/GridCellTaskDuration.h"
#include "outline/GridCellTaskFinishTime.h"
#include "outline/GridCellTaskStartTime.h"
#include "outline/GridCellTimeInfoEndTime.h"
#include "outline/GridCellTimeInfoStartTime.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/OutlineGridCtrl.h"
#include "res/OutlineRes.h"
#include "states/StateTimeInfo.h"
#include "states/StateUndoRedo.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <Vault/PersistentObject.h>

#include <GridCell.h>
#include <afxext.h>

#include <cstring>

namespace {

constexpr int kOutlinePanelBranchWidth = 100;

LOGFONT OutlinePanelFont(const char* face, LONG weight)
{
    LOGFONT font{};
    // A negative height asks for the character height without internal leading, here 11 logical
    // units.
    font.lfHeight = -11;
    font.lfWeight = weight;
    // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so the terminator stays
    // even when a longer name is cut.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

} // namespace

BEGIN_MESSAGE_MAP(COutlinePanel, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_NODARA_REFRESH_OUTLINE_PANEL, OnRefresh)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

COutlinePanel::COutlinePanel()
    : m_pGrid(std::make_unique<COutlineGridCtrl>())
    , m_builtForTimeType(ID_NULL_OBJECT)
{}

// Defined here, where COutlineGridCtrl is a complete type, as the unique_ptr needs that to delete
// the grid.
COutlinePanel::~COutlinePanel() = default;

CMindMapDoc* COutlinePanel::GetActiveDocument() const
{
    // Null comes back without an MDI main frame, without an active child, or when the active
    // document is of another class; callers must check for it.
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CMindMapDoc*>(pChild->GetActiveDocument()) : nullptr;
}

bool COutlinePanel::IsBarVisible() const
{
    // Asks the parent, not the panel itself; IsWindowVisible is also false when a window further
    // up is hidden.
    CWnd* pBar = GetParent();
    return pBar && pBar->IsWindowVisible();
}

CString COutlinePanel::GetColumnStateKey() const
{
    CMindMapDoc* pDocument = GetActiveDocument();
    // No document or no time type fails both casts and ends at the general key.
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    if (dynamic_cast<CTimeTypeProjectManagement*>(pType))
        return "TimelineOutlinePM";
    if (dynamic_cast<CTimeTypeTaskManagement*>(pType))
        return "TimelineOutlineTask";
    return "TimelineOutline";
}

int COutlinePanel::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the creation of the panel window fail, so the columns and hooks below can
    // count on an existing grid window.
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_pGrid->Create(CRect(0, 0, 200, 300), this, 0,
                         WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP))
        return -1;
    // Branch names are cut in a narrow panel; the tip shows them whole.
    m_pGrid->EnableTitleTips(TRUE);
    BuildColumns();
    m_pGrid->AddHook(new CStateUndoRedo);
    m_pGrid->AddHook(new CStateTimeInfo);
    return 0;
}

void COutlinePanel::BuildColumns()
{
    CMindMapDoc* pDocument = GetActiveDocument();
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    if (pDocument) {
        if (pType)
            m_builtForTimeType = pType->GetObjectId();
        // The layout as the user left it, under the key of the time type it was made for.
        if (m_pGrid->GetColumnTypeCount() > 0)
            m_pGrid->SaveColumnState(GetColumnStateKey());
    }
    // A project type counts as a task type too. It gets eight columns: four small ones, the branch
    // name, duration, start and finish. A plain task type has seven, without the duration; other
    // types also have seven, with the time info start and end.
    const bool bProject = dynamic_cast<CTimeTypeProjectManagement*>(pType) != nullptr;
    const bool bTask = bProject || dynamic_cast<CTimeTypeTaskManagement*>(pType) != nullptr;
    // The rows go together with the old columns, since their cells were made for those; Refill
    // brings them back in OnRefresh.
    m_pGrid->RemoveAllColumnTypes();
    m_pGrid->DeleteNonFixedRows();
    const auto addHidden = [this](CRuntimeClass* pHeading, CRuntimeClass* pCell, UINT nHeading) {
        m_pGrid->AddColumn(new CGridColumn(pHeading, pCell, nHeading, FALSE, TRUE, 0));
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
                                       kOutlinePanelBranchWidth));
    if (bProject)
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskDuration),
                  IDS_OUTLINE_TASK_DURATION);
    if (bTask) {
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskStartTime),
                  IDS_OUTLINE_TASK_START);
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskFinishTime),
                  IDS_OUTLINE_TASK_END);
    } else {
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTimeInfoStartTime),
                  IDS_OUTLINE_TIMEINFO_START);
        addHidden(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTimeInfoEndTime),
                  IDS_OUTLINE_TIMEINFO_END);
    }
    // The four small columns are column types of their own here, hidden until asked for;
    // fixed columns would stand as blank heading cells before the branch names.
    m_pGrid->SetDocument(pDocument, 0);
    m_pGrid->UpdateColumns();
    // Comes last because a stored layout can only be applied to column types that have already
    // been added.
    m_pGrid->LoadColumnState(GetColumnStateKey());
}

LRESULT COutlinePanel::OnRefresh(WPARAM, LPARAM)
{
    CMindMapDoc* pDocument = GetActiveDocument();
    // A hidden panel skips the work, so it needs another refresh message once it is shown. The
    // result is 1 either way and does not tell whether anything was done.
    if (!pDocument || !IsBarVisible() || !m_pGrid->GetSafeHwnd())
        return 1;
    CTimeType* pType = pDocument->GetTimeType();
    if (pType && !IsEqualGUID(pType->GetObjectId(), m_builtForTimeType))
        BuildColumns();
    // Needed even when the columns stay, because the active document may have changed while its
    // time type has the same id.
    m_pGrid->SetDocument(pDocument, 0);
    m_pGrid->EnableDragAndDrop(TRUE);
    m_pGrid->SetGridBkColor(RGB(255, 255, 255));
    // TRUE, FALSE picks the default cell of the heading row, FALSE, FALSE that of the ordinary
    // cells. Either may be null.
    if (CGridCellBase* pHeading = m_pGrid->GetDefaultCell(TRUE, FALSE)) {
        pHeading->SetBackClr(RGB(61, 67, 91));
        pHeading->SetTextClr(RGB(255, 255, 255));
        const LOGFONT font = OutlinePanelFont("Verdana", FW_BOLD);
        pHeading->SetFont(&font);
    }
    if (CGridCellBase* pCell = m_pGrid->GetDefaultCell(FALSE, FALSE)) {
        const LOGFONT font = OutlinePanelFont("Arial", FW_NORMAL);
        pCell->SetFont(&font);
    }
    // If the draw node is missing or is not a CBaseNode, the cast passes null and the grid keeps
    // its current root.
    m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    return 1;
}

void COutlinePanel::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The grid has no window before OnCreate has made it or after OnDestroy, and a size message
    // may come at such a time.
    if (m_pGrid->GetSafeHwnd())
        m_pGrid->MoveWindow(0, 0, cx, cy, TRUE);
}

void COutlinePanel::OnDestroy()
{
    CWnd::OnDestroy();
    // A parent gets WM_DESTROY before its children, so the grid window still exists here. Only the
    // window goes; the C++ object stays until the panel is deleted.
    if (m_pGrid->GetSafeHwnd())
        m_pGrid->DestroyWindow();
}
