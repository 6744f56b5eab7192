/*
 * Edits a list of resource names in a one-column grid and gives the names to the selected branches
 * on OK. m_names and the grid mirror each other: RebuildGrid goes from names to cells,
 * SyncFromGrid from cells to names. OnOK reads m_names alone, so a changed cell counts only after
 * SyncFromGrid has run.
 */
#include "tasks/TaskResourceDlg.h"

#include "document/MindMapBaseDoc.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/GridCellInfoResourceName.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ResourceBase.h>

namespace {

constexpr UINT kTaskResourceHelpContext = 71;

} // namespace

BEGIN_MESSAGE_MAP(CTaskResourceDlg, EDialog)
ON_BN_CLICKED(IDC_TASKRES_REMOVE, OnRemove)
ON_COMMAND(IDC_TASKINFO_HELP, OnHelpTopic)
END_MESSAGE_MAP()

CTaskResourceDlg::CTaskResourceDlg(CWnd* pParent, CMindMapBaseDoc* pDoc)
    : EDialog(IDD_TASK_RESOURCES, pParent)
    , m_pDoc(pDoc)
{}

CTaskResourceDlg::~CTaskResourceDlg() = default;

CMindMapBaseDoc* CTaskResourceDlg::FindActiveDocument()
{
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CMindMapBaseDoc*>(pChild->GetActiveDocument()) : nullptr;
}

BOOL CTaskResourceDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    CRect rect;
    if (CWnd* pFrame = GetDlgItem(IDC_TASKRES_GRID)) {
        pFrame->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    m_grid.Create(rect, this, IDC_TASKRES_GRID,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_CLIPCHILDREN);
    m_grid.SetEditable(TRUE);
    m_grid.EnableDragAndDrop(FALSE);
    m_grid.EnableTitleTips(FALSE);
    m_grid.SetRowCount(1);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnSelection(FALSE);
    m_grid.SetRowResize(FALSE);
    m_grid.SetGridBkColor(RGB(255, 255, 255));
    m_grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell),
                                     RUNTIME_CLASS(CGridCellInfoResourceName),
                                     IDS_OUTLINE_TASK_RESOURCES, TRUE, FALSE, 100));
    m_grid.UpdateColumns();

    if (!m_pDoc)
        m_pDoc = FindActiveDocument();
    if (!m_pDoc)
        return TRUE;
    // Existing names are listed only when a single object is selected. With several the grid
    // starts empty, and OnOK adds the names typed to what each branch has.
    if (m_pDoc->GetCount() == 1)
        if (auto* pNode = dynamic_cast<CBaseNode*>(m_pDoc->GetAt(1)))
            for (CResourceBase* pResource : pNode->GetResources())
                if (pResource)
                    m_names.push_back(pResource->GetName());
    m_nFocusRow = -1;
    RebuildGrid();
    return TRUE;
}

void CTaskResourceDlg::RebuildGrid()
{
    if (!m_grid.GetSafeHwnd())
        return;
    const int nRows = static_cast<int>(m_names.size()) + 1; // the add row last
    // Two names make nRows 3 with the add row, and the heading brings the grid to four rows.
    while (m_grid.GetRowCount() > nRows + 1)
        m_grid.DeleteRow(m_grid.GetRowCount() - 1);
    while (m_grid.GetRowCount() < nRows + 1)
        m_grid.InsertRow("");
    m_grid.UpdateColumns();
    for (int nRow = 1; nRow <= nRows; ++nRow) {
        CGridCellBase* pCell = m_grid.GetCell(nRow, 0);
        if (!pCell)
            continue;
        pCell->SetText(nRow < nRows ? m_names[static_cast<size_t>(nRow - 1)] : CString());
        if (auto* pUpdate = dynamic_cast<IGridCellUpdate<CTaskResourceDlg>*>(pCell))
            pUpdate->Update(this);
    }
    // Any focus row outside the data rows, such as the -1 set by SyncFromGrid, means the add row.
    if (m_nFocusRow < 1 || m_nFocusRow >= m_grid.GetRowCount())
        m_nFocusRow = nRows;
    m_grid.SetSelectedRange(m_nFocusRow, 0, m_nFocusRow, 0);
    m_grid.SetFocusCell(m_nFocusRow, 0);
    m_grid.EnsureVisible(m_nFocusRow, 0);
    m_grid.Invalidate();
}

void CTaskResourceDlg::SyncFromGrid()
{
    // The cells are the source here, so the old names go first. Blank cells are dropped and equal
    // names are kept: cells holding " A ", "" and "B" give A and B. A name typed into the add row
    // becomes an ordinary one, and RebuildGrid puts a new empty row below it.
    m_names.clear();
    for (int nRow = 1; nRow < m_grid.GetRowCount(); ++nRow) {
        CGridCellBase* pCell = m_grid.GetCell(nRow, 0);
        CString name = pCell ? CString(pCell->GetText()) : CString();
        name.Trim();
        if (!name.IsEmpty())
            m_names.push_back(name);
    }
    m_nFocusRow = -1;
    RebuildGrid();
}

void CTaskResourceDlg::RemoveSelectedRows()
{
    if (!m_grid.GetSafeHwnd())
        return;
    std::vector<int> selected; // from the last row up, so that deleting keeps the others' places
    // The add row may be among these; RebuildGrid makes another.
    for (int nRow = m_grid.GetRowCount() - 1; nRow >= 1; --nRow)
        if (m_grid.IsCellSelected(nRow, 0))
            selected.push_back(nRow);
    // An editor still open would report into a row about to go; what it holds goes with it.
    m_grid.EndEditing();
    // Ends as the topmost row deleted, because the list runs from the bottom up. After rows 4 and
    // 2 are deleted it is 2, where the former row 3 now stands.
    int nFocus = -1;
    for (int nRow : selected)
        if (nRow < m_grid.GetRowCount()) {
            m_grid.DeleteRow(nRow);
            nFocus = nRow;
        }
    // Resets m_nFocusRow and puts the focus on the add row, which is why the wanted row is set
    // only afterwards and the grid rebuilt once more.
    SyncFromGrid();
    if (nFocus >= 1 && nFocus < m_grid.GetRowCount()) {
        m_nFocusRow = nFocus;
        RebuildGrid();
    }
}

void CTaskResourceDlg::OnRemove()
{
    RemoveSelectedRows();
}

void CTaskResourceDlg::OnHelpTopic()
{
    // The dialog's help button asks the shown page; the page has no button of its own.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(kTaskResourceHelpContext);
}

BOOL CTaskResourceDlg::PreTranslateMessage(MSG* pMsg)
{
    // Delete removes rows even from inside the cell's editor, which is a child of the grid.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && m_grid.GetSafeHwnd()
        && (pMsg->hwnd == m_grid.GetSafeHwnd() || ::IsChild(m_grid.GetSafeHwnd(), pMsg->hwnd))) {
        RemoveSelectedRows();
        return TRUE;
    }
    return EDialog::PreTranslateMessage(pMsg);
}

void CTaskResourceDlg::OnOK()
{
    if (m_pDoc) {
        CString joined;
        for (const CString& name : m_names) {
            if (!joined.IsEmpty())
                joined += ";";
            joined += name;
        }
        const int nCount = m_pDoc->GetCount();
        for (int i = 1; i <= nCount; ++i) {
            auto* pNode = dynamic_cast<CBaseNode*>(m_pDoc->GetAt(i));
            if (!pNode)
                continue;
            const CString current = pNode->GetResourcesAsString();
            // The count is tested as in OnInitDialog: a single branch had its names listed, so the
            // list replaces them, and an empty list clears them. With several, the list is
            // appended: "B" turns "A" into "A;B", a branch without resources gets "B", and an
            // empty list leaves existing resources alone.
            if (nCount == 1 || current.IsEmpty())
                pNode->SetResourcesFromString(joined);
            else if (!joined.IsEmpty())
                pNode->SetResourcesFromString(current + ";" + joined);
        }
    }
    EDialog::OnOK();
}
