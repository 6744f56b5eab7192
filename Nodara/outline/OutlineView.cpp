#include "outline/OutlineView.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/OutlineGridCtrl.h"
#include "res/OutlineRes.h"
#include "states/StateConvertDocument.h"
#include "states/StateUndoRedo.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <Vault/PersistentObject.h>

IMPLEMENT_DYNCREATE(COutlineView, CView)

BEGIN_MESSAGE_MAP(COutlineView, CView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

constexpr int kOutlineViewBranchWidth = 320; // the name column's width until the user sets one

} // namespace

COutlineView::COutlineView()
    : m_builtForTimeType(ID_NULL_OBJECT)
{}

COutlineView::~COutlineView()
{
    delete m_pGrid;
}

void COutlineView::OnDraw(CDC*)
{
    // The grid paints everything.
}

BOOL COutlineView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    CreateGrid();
    return TRUE;
}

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

bool COutlineView::CreateGrid()
{
    if (m_pGrid)
        return false;
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    auto pGrid = std::make_unique<COutlineGridCtrl>();
    pGrid->CStateManager::SetDocument(pDocument);
    pGrid->AddHook(new CStateUndoRedo);
    CRect client;
    GetClientRect(&client);
    if (!pGrid->Create(client, this, IDC_OUTLINE_GRID,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP))
        return false;
    pGrid->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    m_pGrid = pGrid.release();
    BuildColumns();
    m_pGrid->SetShowNumbering(true);
    if (pDocument)
        m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    return true;
}

void COutlineView::BuildColumns()
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    if (!m_pGrid || !pDocument)
        return;
    if (m_pGrid->GetColumnTypeCount() > 0)
        m_pGrid->SaveColumnState(m_strColumnStateKey);
    CTimeType* pType = pDocument->GetTimeType();
    m_builtForTimeType = pType ? pType->GetObjectId() : ID_NULL_OBJECT;
    m_strColumnStateKey = GetColumnStateKey();
    m_pGrid->RemoveAllColumnTypes();
    m_pGrid->DeleteNonFixedRows();
    m_pGrid->AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTreeCtrl),
                                       IDS_OUTLINE_BRANCH_NAME, TRUE, FALSE,
                                       kOutlineViewBranchWidth));
    m_pGrid->SetDocument(pDocument, 0);
    m_pGrid->UpdateColumns();
    m_pGrid->LoadColumnState(m_strColumnStateKey);
}

BOOL COutlineView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // View Map as, with the way back to the map.
    if (CStateConvertDocument::RouteViewCommand(this, 1, nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pGrid && m_pGrid->GetSafeHwnd() && m_pGrid->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL COutlineView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The application's own messages concern the grid first.
    if (message > 0x8000 && m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->SendMessage(message, wParam, lParam);
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

void COutlineView::OnUpdate(CView*, LPARAM, CObject*)
{
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument);
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    if (pType && !IsEqualGUID(pType->GetObjectId(), m_builtForTimeType)) {
        BuildColumns();
        m_pGrid->Refill(dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()));
    }
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->Invalidate(TRUE);
}

void COutlineView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate && !m_bActive)
        if (auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(m_pDocument))
            pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    m_bActive = bActivate != FALSE;
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void COutlineView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->MoveWindow(0, 0, cx, cy, TRUE);
}

BOOL COutlineView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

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
    CView::OnDestroy();
    if (!m_pGrid)
        return;
    m_pGrid->SaveColumnState(m_strColumnStateKey);
    m_pGrid->CleanUp();
    m_pGrid->SetDocument(nullptr, 0);
    m_pGrid->DestroyWindow();
    delete m_pGrid;
    m_pGrid = nullptr;
}
