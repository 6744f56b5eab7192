/*
 * Turns the predecessor links of the first selected task into row data, shows them in an editable
 * grid and writes the rows back to the links on OK. Until then only the LinkParseData objects in
 * m_rows change: SetPredecessor and DeleteSelectedRows alter them, and RebuildGrid hands them to
 * the cells again. Grid row 0 is the heading, so m_rows[i] belongs to grid row i + 1. The last
 * datum has no predecessor, which is what marks it as the add row.
 */
#include "tasks/TaskPredecessorsDlg.h"

#include "document/MindMapBaseDoc.h"
#include "res/TasksRes.h"
#include "tasks/GridCellPredecessorEntry.h"
#include "tasks/GridCellPredecessorLag.h"
#include "tasks/GridCellPredecessorName.h"
#include "tasks/GridCellPredecessorTypes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>

#include <algorithm>

namespace {

constexpr UINT kPredecessorsHelpContext = 74;

CString PredecessorsText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CTaskPredecessorsDlg, EDialog)
ON_BN_CLICKED(IDC_PRED_DELETE, OnDelete)
END_MESSAGE_MAP()

CTaskPredecessorsDlg::CTaskPredecessorsDlg(CWnd* pParent, CMindMapBaseDoc* pDoc)
    : EDialog(IDD_TASK_PREDECESSORS, pParent, IDC_PRED_HELP, kPredecessorsHelpContext)
    , m_pDoc(pDoc)
    , m_idPreselectedLink(ID_NULL_OBJECT)
{}

CTaskPredecessorsDlg::~CTaskPredecessorsDlg() = default;

void CTaskPredecessorsDlg::SetTaskObject(CTaskRelation* pLink)
{
    // The id is used up by the first RebuildGrid, which OnInitDialog runs, so it has to be set
    // before the dialog opens. Null leaves an id given earlier in place.
    if (pLink)
        m_idPreselectedLink = pLink->GetObjectId();
}

CMindMapBaseDoc* CTaskPredecessorsDlg::FindActiveDocument()
{
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    // Null when the main window is no MDI frame, when no child is open or when the child shows
    // another kind of document.
    return pChild ? dynamic_cast<CMindMapBaseDoc*>(pChild->GetActiveDocument()) : nullptr;
}

int CTaskPredecessorsDlg::ShowMessage(const CString& text, UINT nType)
{
    return AfxMessageBox(text, nType);
}

CBaseNode* CTaskPredecessorsDlg::GetEditedNode() const
{
    if (!m_pDoc)
        return nullptr;
    // Positions count from 1. Objects that are not branches are passed over, so the node found
    // need not be the first object.
    for (int i = 1; i <= m_pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(m_pDoc->GetAt(i)))
            return pNode;
    return nullptr;
}

CTaskTimeInfo* CTaskPredecessorsDlg::GetEditedTask() const
{
    CBaseNode* pNode = GetEditedNode();
    return pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
}

CTaskTimeInfo* CTaskPredecessorsDlg::GetTaskOfNumber(int nNumber)
{
    // The lookup takes an unsigned index, so 0 and negative numbers are turned away before the
    // cast: -1 would become 4294967295.
    if (!m_pDoc || nNumber < 1)
        return nullptr;
    const GUID id = m_pDoc->GetObjectIdFromIndex(static_cast<unsigned>(nNumber));
    if (IsEqualGUID(id, ID_NULL_OBJECT))
        return nullptr;
    auto* pNode = dynamic_cast<CBaseNode*>(m_pDoc->GetObjectA(id));
    return pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
}

BOOL CTaskPredecessorsDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    CRect rect;
    // The control in the template only lends its place. Its screen rectangle is converted to
    // client coordinates because the grid is created as a child of this dialog.
    if (CWnd* pFrame = GetDlgItem(IDC_PRED_GRID)) {
        pFrame->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    m_grid.Create(rect, this, IDC_PRED_GRID,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_CLIPCHILDREN);
    m_grid.SetEditable(TRUE);
    m_grid.EnableDragAndDrop(FALSE);
    m_grid.EnableTitleTips(FALSE);
    m_grid.SetRowCount(1);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnSelection(FALSE);
    m_grid.SetRowResize(FALSE);
    m_grid.SetGridBkColor(RGB(255, 255, 255));
    // The order here fixes the column numbers: RebuildGrid puts the focus in column 1, the task
    // name.
    const struct
    {
        CRuntimeClass* pCell;
        UINT nHeading;
        int nWidth;
    } columns[] = {
        {RUNTIME_CLASS(CGridCellPredecessorEntry), IDS_PRED_ENTRY, 40},
        {RUNTIME_CLASS(CGridCellPredecessorName), IDS_PRED_TASK_NAME, 100},
        {RUNTIME_CLASS(CGridCellPredecessorTypes), IDS_PRED_TYPE, 120},
        {RUNTIME_CLASS(CGridCellPredecessorLag), IDS_PRED_LAG, 75},
    };
    for (const auto& column : columns)
        m_grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell), column.pCell, column.nHeading,
                                         TRUE, FALSE, column.nWidth));
    m_grid.UpdateColumns();

    if (!m_pDoc)
        m_pDoc = FindActiveDocument();
    // With no map the grid keeps only its heading: RebuildGrid is not reached, so there is no add
    // row, and OnOK writes nothing.
    if (!m_pDoc)
        return TRUE;
    if (CTaskTimeInfo* pTask = GetEditedTask()) {
        for (CTaskRelation* pLink : pTask->GetPredecessors()) {
            CTaskTimeInfo* pPredecessor = pLink ? pLink->GetPredecessorTask() : nullptr;
            auto* pNode =
                pPredecessor ? dynamic_cast<CBaseNode*>(pPredecessor->GetOwner()) : nullptr;
            if (!pNode)
                continue;
            auto pData = std::make_unique<LinkParseData>();
            pData->m_nTaskNumber = static_cast<int>(m_pDoc->GetNodeIndex(pNode->GetObjectId()));
            pData->m_nLinkType = pLink->GetLinkType();
            // The lag is held in seconds and its display unit apart from it, so a lag of two hours
            // is 7200 whatever unit the row shows. OnOK hands both back to the link.
            pData->m_dLag = pLink->GetDuration().GetTotalSeconds();
            pData->m_nLagFormat = pLink->GetDurationFormat();
            pData->m_pPage = this;
            pData->m_pPredecessor = pPredecessor;
            pData->m_pSuccessor = pTask;
            m_rows.push_back(std::move(pData));
        }
    }
    RebuildGrid();
    return TRUE;
}

void CTaskPredecessorsDlg::RebuildGrid()
{
    if (!m_grid.GetSafeHwnd())
        return;
    // The add row's datum goes with its row; a fresh one follows.
    if (!m_rows.empty() && !m_rows.back()->m_pPredecessor)
        m_rows.pop_back();
    // A former add row that SetPredecessor has filled passes the test above and stays as an
    // ordinary row. Two links and a filled add row thus grow from three data to four.
    auto pAdd = std::make_unique<LinkParseData>();
    pAdd->m_nLagFormat = DF_DAYS;
    pAdd->m_pPage = this;
    m_rows.push_back(std::move(pAdd));

    const int nRows = static_cast<int>(m_rows.size());
    // The grid needs one row more than there are data, for the heading: four data make five rows.
    // Rows come and go only at the bottom, and the loop below then gives each cell the datum now
    // at its place.
    while (m_grid.GetRowCount() > nRows + 1)
        m_grid.DeleteRow(m_grid.GetRowCount() - 1);
    while (m_grid.GetRowCount() < nRows + 1)
        m_grid.InsertRow("");
    m_grid.UpdateColumns();
    // The cells get raw pointers to data that m_rows owns. After a datum is erased this pass has
    // to run, or a cell could still refer to the one that is gone.
    for (int i = 0; i < nRows; ++i)
        for (int nCol = 0; nCol < m_grid.GetColumnCount(); ++nCol)
            if (auto* pCell =
                    dynamic_cast<IGridCellUpdate<LinkParseData>*>(m_grid.GetCell(i + 1, nCol)))
                pCell->Update(m_rows[static_cast<size_t>(i)].get());

    const int nFocusRow = IsEqualGUID(m_idPreselectedLink, ID_NULL_OBJECT) ? nRows : 1;
    // The preset counts for one rebuild. Later ones, after a deletion or a new predecessor, put
    // the focus on the add row.
    m_idPreselectedLink = ID_NULL_OBJECT;
    const int nNameCol = std::min(1, m_grid.GetColumnCount() - 1);
    m_grid.SetSelectedRange(nFocusRow, nNameCol, nFocusRow, nNameCol);
    m_grid.SetFocusCell(nFocusRow, nNameCol);
    m_grid.EnsureVisible(nFocusRow, nNameCol);
    m_grid.Invalidate();
}

void CTaskPredecessorsDlg::DeleteSelectedRows()
{
    if (!m_grid.GetSafeHwnd())
        return;
    if (m_grid.GetSelectedCount() == 1) {
        const CCellID focus = m_grid.GetFocusCell();
        CGridCellBase* pCell = m_grid.GetCell(focus.row, focus.col);
        if (pCell && pCell->IsEditing())
            return;
    }
    // Starting at the row count less 2 leaves out the add row, and going upward keeps an erased
    // datum from shifting those still to be tested. With links in rows 1 to 3 and the add row in
    // 4, the count is 5 and the loop visits 3, 2 and 1.
    for (int nRow = m_grid.GetRowCount() - 2; nRow >= 1; --nRow) {
        bool bSelected = false;
        for (int nCol = 0; nCol < m_grid.GetColumnCount() && !bSelected; ++nCol)
            bSelected = m_grid.IsCellSelected(nRow, nCol) != FALSE;
        if (bSelected && nRow - 1 < static_cast<int>(m_rows.size()))
            m_rows.erase(m_rows.begin() + (nRow - 1));
    }
    // Runs even when nothing was erased, which moves the selection back to a single cell.
    RebuildGrid();
}

void CTaskPredecessorsDlg::OnDelete()
{
    DeleteSelectedRows();
}

BOOL CTaskPredecessorsDlg::PreTranslateMessage(MSG* pMsg)
{
    // Only a key sent to the grid window itself counts. In a cell's editor, which is a window of
    // its own, Delete keeps its meaning for the text.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && m_grid.GetSafeHwnd()
        && (pMsg->hwnd == m_grid.GetSafeHwnd())) {
        DeleteSelectedRows();
        return TRUE;
    }
    return EDialog::PreTranslateMessage(pMsg);
}

bool CTaskPredecessorsDlg::SetPredecessor(LinkParseData* pData, CTaskTimeInfo* pTask,
                                          bool bByNumber)
{
    if (!pData || !m_pDoc)
        return false;
    // Both refusals come before the first write to pData, so a refused entry leaves the row as it
    // was. bByNumber only chooses the message.
    if (!pTask) {
        ShowMessage(PredecessorsText(bByNumber ? IDS_PRED_INVALID_ID : IDS_PRED_INVALID_NAME),
                    MB_OK);
        return false;
    }
    CTaskTimeInfo* pEdited = GetEditedTask();
    if (pTask == pEdited) {
        ShowMessage(m_pDoc->GetErrorDescription(TRE_SELF_LINK), MB_OK | MB_ICONWARNING);
        return false;
    }
    auto* pNode = dynamic_cast<CBaseNode*>(pTask->GetOwner());
    pData->m_nTaskNumber =
        pNode ? static_cast<int>(m_pDoc->GetNodeIndex(pNode->GetObjectId())) : -1;
    // From here on the datum no longer counts as the add row, so RebuildGrid appends a new one if
    // this was it.
    pData->m_pPredecessor = pTask;
    pData->m_pSuccessor = pEdited;
    RebuildGrid();
    return true;
}

void CTaskPredecessorsDlg::OnOK()
{
    CTaskTimeInfo* pTask = GetEditedTask();
    if (pTask && m_pDoc) {
        // Taken before any link is added, so a new link cannot end up among those to delete. With
        // links to A and B and rows for B and C, B is struck from the copy, C is added and A,
        // still left, is deleted.
        std::vector<CTaskRelation*> left(pTask->GetPredecessors().begin(),
                                         pTask->GetPredecessors().end());
        for (const auto& pData : m_rows) {
            CTaskTimeInfo* pPredecessor = pData->m_pPredecessor;
            if (!pPredecessor)
                continue;
            // A predecessor that is already linked keeps its link object and only gets new values.
            // If two such rows name the same task, the later row's type and lag stay.
            CTaskRelation* pLink = pTask->GetTaskRelation(pPredecessor->GetObjectId());
            if (!pLink) {
                // Only new links are validated. A refused one is reported and skipped, while the
                // other rows are still written and the dialog closes.
                const unsigned long code = m_pDoc->ValidateTaskRelation(pPredecessor, pTask);
                if (code != TRE_VALID) {
                    ShowMessage(m_pDoc->GetErrorDescription(code), MB_OK | MB_ICONEXCLAMATION);
                    continue;
                }
                pLink = pTask->AddPredecessorTask(pPredecessor,
                                                  static_cast<LinkType>(pData->m_nLinkType));
                if (!pLink)
                    continue;
            }
            pLink->SetDuration(CTimeSpanTask(pData->m_dLag));
            pLink->SetDurationFormat(static_cast<DurationFormat>(pData->m_nLagFormat));
            // Needed for a link that existed before, whose type may have changed in the grid; a
            // new one was created with this type.
            pLink->SetLinkType(static_cast<LinkType>(pData->m_nLinkType));
            left.erase(std::remove(left.begin(), left.end(), pLink), left.end());
        }
        for (CTaskRelation* pLink : left)
            pLink->Delete();
    }
    EDialog::OnOK();
}
