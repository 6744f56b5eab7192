/*
 * Shows a mind map document as a grid with a row for each branch that no collapsed parent hides,
 * and keeps both in step. Document notices lead to Refill, which walks the tree from the root,
 * binds the cells of each row to a node and records the row in m_nodeRows, on which later lookups
 * rely. Selection travels both ways between the cells and the document's selection set, with
 * m_bSyncing breaking the circle. The editing commands, context menus and file drops find their
 * branch through these bound cells, and a document has to be set before any of this works.
 */
#include "outline/OutlineGridCtrl.h"

#include "app/ShelfDlg.h"
#include "document/MindMapBaseDoc.h"
#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "editing/PictureDropDlg.h"
#include "layouts/IconView.h"
#include "outline/GridCellBranch.h"
#include "outline/GridCellComment.h"
#include "outline/GridCellNdBase.h"
#include "outline/StateHoverBranchPicture.h"
#include "outline/StateHoverComment.h"
#include "outline/StateHoverResources.h"
#include "outline/StateOutlineEdit.h"
#include "outline/StateOutlineSelection.h"
#include "outline/StateToolTipOutline.h"
#include "res/OutlineRes.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateClipboard.h"
#include "states/StateExpandCollapse.h"
#include "states/StateInsertPicture.h"
#include "states/StateObjectResHandler.h"

#include <NdBase/BaseNode.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/ImageView.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <Speller/SCManager.h>
#include <Speller/resource.h>
#include <Vault/PersistentObject.h>

#include <BCGPPopupMenu.h>
#include <afxmenu.h>
#include <afxole.h>
#include <afxwin.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

BEGIN_MESSAGE_MAP(COutlineGridCtrl, CGridCtrlEx)
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_WM_SIZE()
ON_WM_GETDLGCODE()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The map's menu below the rows: View Map as, Filter Off, Options.
constexpr int kOutlineGridDocumentSubmenu = 13;

constexpr UINT kOutlineGridEditText = 32781;
constexpr COLORREF kOutlineGridHeadRowColour = RGB(236, 237, 239);
constexpr COLORREF kOutlineGridHeadingColour = RGB(62, 68, 90);

// One for every grid: a layout that resizes another grid must not lay out again.
bool g_bOutlineGridInLayout = false;

LOGFONT OutlineGridFont(LONG weight)
{
    LOGFONT lf{};
    // A negative height asks GDI for a character height of 11 units, not counting internal
    // leading.
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// The shell's file list of a drag; the copy read is freed here.
std::vector<CString> OutlineGridDroppedFiles(COleDataObject* pDataObject)
{
    std::vector<CString> files;
    if (!pDataObject || !pDataObject->IsDataAvailable(CF_HDROP))
        return files;
    HGLOBAL hData = pDataObject->GetGlobalData(CF_HDROP);
    if (!hData)
        return files;
    auto hDrop = static_cast<HDROP>(hData);
    // The index 0xFFFFFFFF makes DragQueryFile return the number of files.
    const UINT nCount = ::DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i) {
        // The length comes back without the terminating null, so buffer and size below are one
        // larger.
        const UINT nLength = ::DragQueryFile(hDrop, i, nullptr, 0);
        CString name;
        ::DragQueryFile(hDrop, i, name.GetBuffer(static_cast<int>(nLength) + 1), nLength + 1);
        name.ReleaseBuffer();
        if (!name.IsEmpty())
            files.push_back(name);
    }
    ::GlobalFree(hData);
    return files;
}

} // namespace

COutlineGridCtrl::COutlineGridCtrl()
    : m_rootId(ID_NULL_OBJECT)
{
    // Magenta marks the transparent pixels of the 16 pixel wide images. If the bitmap cannot be
    // loaded, the grid simply has no image list.
    if (m_images.Create(IDB_OUTLINE_CELLS, 16, 1, RGB(255, 0, 255)))
        SetImageList(&m_images);
}

COutlineGridCtrl::~COutlineGridCtrl()
{
    // The document may outlive the grid and would go on notifying a destroyed observer.
    if (m_pGridDocument)
        m_pGridDocument->RemoveObserver(this);
}

bool COutlineGridCtrl::SetDocument(CMindMapBaseDoc* pDocument, int nFixedCols)
{
    // Detaching empties the grid first. With the root id cleared, UpdateColumns finds no root and
    // cannot start a refill from the document being left.
    if (m_pGridDocument && !pDocument) {
        SetRedraw(FALSE);
        m_rootId = ID_NULL_OBJECT;
        m_nodeRows.clear();
        if (GetRowCount() > 1)
            SetRowCount(1);
        UpdateColumns();
        SetRedraw(TRUE);
    }
    // Setting the same document again keeps the registration; only a different one, or null, ends
    // it.
    if (m_pGridDocument && m_pGridDocument != pDocument) {
        m_pGridDocument->RemoveObserver(this);
        if (GetSafeHwnd())
            m_pGridDocument->RemoveWindow(GetSafeHwnd());
    }
    CStateManager::SetDocument(pDocument);
    m_pGridDocument = pDocument;
    if (!pDocument)
        return true;
    if (m_bFirstDocument) {
        // The states are hooked in once for the life of the grid; later documents reuse them.
        m_bFirstDocument = false;
        RegisterStates();
    }
    if (GetSafeHwnd())
        pDocument->AddWindow(GetSafeHwnd());
    if (!pDocument->IsObserver(this))
        pDocument->AddObserver(this);

    SetEditable(TRUE);
    EnableDragAndDrop(FALSE);
    EnableTitleTips(FALSE);
    SetFixedBkColor(kOutlineGridHeadingColour);
    SetFixedTextColor(RGB(255, 255, 255));
    // The two arguments of GetDefaultCell tell whether the row and the column are fixed: the three
    // heading kinds get the bold font, ordinary cells the normal one.
    const LOGFONT bold = OutlineGridFont(FW_BOLD);
    const LOGFONT normal = OutlineGridFont(FW_NORMAL);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (r || c)
                GetDefaultCell(r, c)->SetFont(&bold);
    GetDefaultCell(FALSE, FALSE)->SetFont(&normal);
    if (GetRowCount() < 1)
        SetRowCount(1);
    SetFixedRowCount(1);
    // Zero leaves the number of fixed columns as it is.
    if (nFixedCols != 0)
        SetFixedColumnCount(nFixedCols);
    SetFixedColumnSelection(FALSE);
    SetRowResize(FALSE);
    return true;
}

void COutlineGridCtrl::RegisterStates()
{
    // Other code finds these states by class name: OnDrop and DropPictureFile look up
    // CStateObjectResHandler, and the tree cell looks up CStateExpandCollapse.
    AddHook(new CStateHoverBranchPicture);
    AddHook(new CStateHoverComment);
    AddHook(new CStateHoverResources);
    AddHook(new CStateExpandCollapse);
    AddHook(new CStateToolTipOutline);
    AddHook(new CStateOutlineSelection);
    AddHook(new CStateObjectResHandler);
    AddHook(new CStateOutlineEdit);
    AddHook(new CStateClipboard);
}

CBaseNode* COutlineGridCtrl::GetRootNode()
{
    // The root is kept as an id and looked up on each call, so no pointer to it is held between
    // calls. Callers must expect null.
    if (!m_pGridDocument || IsEqualGUID(m_rootId, ID_NULL_OBJECT))
        return nullptr;
    return dynamic_cast<CBaseNode*>(m_pGridDocument->GetObjectA(m_rootId));
}

int COutlineGridCtrl::GetIndent(CBaseNode* pNode)
{
    CBaseNode* pRoot = GetRootNode();
    if (!pRoot || !pNode)
        return 0;
    const int level = pNode->GetLevel();
    const int rootLevel = pRoot->GetLevel();
    // With a step of 10 and a root at level 0, a branch at level 3 is indented by 30, or by 10
    // when the first level is outdented. Under a root at level 2, a branch at level 4 gets 20 or
    // 10.
    if (!m_bOutdentFirstLevel)
        return (level - rootLevel) * m_nIndentStep;
    if (rootLevel == 0)
        return (level - 2) * m_nIndentStep;
    return (level - rootLevel - 1) * m_nIndentStep;
}

int COutlineGridCtrl::GetRowOfNode(CBaseNode* pNode)
{
    // Gives -1 for null and for a branch without a row, such as one below a collapsed parent. Row
    // 0 is the heading and is never returned.
    auto it = m_nodeRows.find(pNode);
    return it == m_nodeRows.end() ? -1 : it->second;
}

bool COutlineGridCtrl::GetNumberingPrefix(CBaseNode* pNode, CString& text)
{
    // The text is left untouched unless the result is true; a branch without a number gets no
    // prefix, not even the blank.
    if (!m_bNumberingPrefix || !pNode)
        return false;
    const CString path = pNode->GetNodeNumberingScheme(0);
    if (path.IsEmpty())
        return false;
    CString number;
    FormatNumber(path, GetSchemePattern(GetCurrentScheme()), number);
    if (number.IsEmpty())
        return false;
    text = number + " ";
    return true;
}

void COutlineGridCtrl::UpdateColumns()
{
    CGridCtrlEx::UpdateColumns();
    // The shown column types are compared with those of the last call, so that a mere change of
    // width does not rebuild the rows. The new list is stored before Refill, which calls this
    // method again.
    std::vector<int> shown;
    for (int i = 0; i < GetColumnTypeCount(); ++i)
        if (GetColumnType(i)->m_bShown)
            shown.push_back(i);
    const bool bChanged = shown != m_shownTypes;
    m_shownTypes = shown;
    // The grid makes blank cells for a column it shows anew.
    if (bChanged && !m_bRefilling && GetRootNode())
        Refill(nullptr);
}

int COutlineGridCtrl::SetCurrentScheme(int nIndex)
{
    if (!CNumberingScheme::SetCurrentScheme(nIndex))
        return 0;
    // GetNumberingPrefix formats with the current scheme, so the rows are bound anew after a
    // change.
    Refill(nullptr);
    return 1;
}

CGridCellNdBase* COutlineGridCtrl::GetNdCell(int nRow, int nCol) const
{
    return dynamic_cast<CGridCellNdBase*>(GetCell(nRow, nCol));
}

CGridCellBranch* COutlineGridCtrl::GetBranchCell(int nRow, int nCol) const
{
    return dynamic_cast<CGridCellBranch*>(GetCell(nRow, nCol));
}

int COutlineGridCtrl::GetBranchColumn(int nRow)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (GetBranchCell(nRow, c))
            return c;
    return -1;
}

void COutlineGridCtrl::RememberSelectedColumn()
{
    // A column is remembered only when exactly one cell is selected. With -1,
    // SyncSelectionFromDocument falls back to the branch column.
    m_nSelectedColumn = -1;
    if (GetSelectedCount() == 1)
        m_nSelectedColumn = GetSelectedCells().front().col;
}

// Binds the node to row nRow and then its children, depth first. nRow moves on with each row used
// and ends as the first unused row, which is where Refill cuts the grid.
bool COutlineGridCtrl::InsertNodeRows(int& nRow, CBaseNode* pNode)
{
    CBaseNode* pRoot = GetRootNode();
    if (!pNode || !pRoot)
        return false;
    // Existing rows are reused, and a row is added only when they run out.
    if (nRow >= GetRowCount()) {
        InsertRow(nullptr);
        m_nSelectedColumn = -1;
    }
    // A node that is no CNode takes no row itself, but its children can still get theirs.
    if (dynamic_cast<CNode*>(pNode)) {
        m_nodeRows[pNode] = nRow;
        const int rootLevel = pRoot->GetLevel();
        const int level = pNode->GetLevel() - rootLevel;
        // Under a root at level 0 the root and two levels below it are head rows; under a deeper
        // root only the root and its direct children are.
        const bool bHead = level < 2 || (rootLevel == 0 && level < 3);
        const LOGFONT bold = OutlineGridFont(FW_BOLD);
        for (int c = 0; c < GetColumnCount(); ++c) {
            CGridCellNdBase* pCell = GetNdCell(nRow, c);
            if (!pCell)
                continue;
            // Head rows first: the cell's text may be measured with its font.
            pCell->SetBackClr(bHead ? kOutlineGridHeadRowColour : CLR_DEFAULT);
            pCell->SetFont(bHead ? &bold : nullptr);
            pCell->SetObject(pNode);
        }
        ++nRow;
    }
    // The collapsed state of the root is ignored, otherwise a grid rooted at a collapsed branch
    // would show a single row.
    if (pNode->IsCollapsed() && pNode != pRoot)
        return true;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        InsertNodeRows(nRow, pChild);
    return true;
}

bool COutlineGridCtrl::Refill(CBaseNode* pRoot)
{
    // A null root means the present one is kept, so without either there is nothing to show.
    if (!pRoot && !GetRootNode())
        return false;
    if (m_bRefilling) {
        // A change made while the rows are rebuilt (an edit ended by a deleted row) is shown
        // by a refill of its own afterwards.
        if (pRoot)
            m_rootId = pRoot->GetObjectId();
        if (GetSafeHwnd())
            PostMessage(WM_OUTLINE_REFILL);
        return true;
    }
    // Stays set to the end, so that a change raised by the steps below is posted or skipped
    // instead of rebuilding the rows while they are being rebuilt.
    m_bRefilling = true;
    ++m_nFills;
    RememberSelectedColumn();
    // A caller that has already switched drawing off finds it still off afterwards.
    const BOOL bWasDrawing = GetRedraw();
    SetRedraw(FALSE);
    if (pRoot)
        m_rootId = pRoot->GetObjectId();
    // Emptied before the walk, as its keys are plain pointers and may belong to branches that are
    // gone.
    m_nodeRows.clear();
    // Row 0 holds the headings, so branches start at 1.
    int nRow = 1;
    InsertNodeRows(nRow, GetRootNode());
    // The rows left over go at once: deleting them one by one rescans the selection per row.
    if (GetRowCount() > nRow)
        SetRowCount(nRow);
    UpdateColumns();
    ResetSelectedRange();
    if (m_pGridDocument)
        m_pGridDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    if (bWasDrawing)
        SetRedraw(TRUE, TRUE);
    if (GetSafeHwnd())
        Invalidate();
    m_bRefilling = false;
    return true;
}

void COutlineGridCtrl::OnNotify(unsigned int code)
{
    switch (code) {
    case CMindMapBaseDoc::NOTICE_MODIFIED:
    case CMindMapBaseDoc::NOTICE_AFTER_UNDO:
    case CMindMapBaseDoc::NOTICE_AFTER_REDO:
    case CMindMapBaseDoc::NOTICE_AFTER_DRAW_NODE:
    case CMindMapBaseDoc::NOTICE_OPENED: {
        // Only a grid that follows the draw node changes its root here; the others pass null and
        // rebuild under the root they have.
        CBaseNode* pRoot = nullptr;
        if (m_bFollowDrawNode && m_pGridDocument)
            pRoot = dynamic_cast<CBaseNode*>(m_pGridDocument->GetDrawNode());
        if (pRoot || GetRootNode())
            Refill(pRoot);
        break;
    }
    case CMindMapBaseDoc::NOTICE_CLOSING:
        // Detaches while the document still exists, since the observer and the window have to be
        // removed from it.
        SetDocument(nullptr, 0);
        break;
    default:
        break;
    }
}

// Carries the selected cells into the document's selection as a difference: missing branches are
// added, those no longer covered are removed, and the rest are not touched, so they keep their
// order.
void COutlineGridCtrl::SyncSelectionToDocument()
{
    if (!m_pGridDocument || m_bSyncing)
        return;
    m_bSyncing = true;
    RememberSelectedColumn();
    CSelectSet& selection = *m_pGridDocument;
    std::vector<CDisplayableObject*> before;
    // The selection set counts from 1.
    for (int i = 1; i <= selection.GetCount(); ++i)
        before.push_back(selection.GetAt(i));
    std::set<CDisplayableObject*> left(before.begin(), before.end());

    // The first branch's row matters only when the cell count is neither equal to the old
    // selection nor one more. With two branches selected, five cells cause the lookup, while two
    // or three do not.
    int firstRow = -1;
    const int nCells = GetSelectedCount();
    if (nCells != static_cast<int>(before.size()) && nCells != static_cast<int>(before.size()) + 1
        && !before.empty())
        firstRow = GetRowOfNode(dynamic_cast<CBaseNode*>(before.front()));

    std::vector<CGridCellNdBase*> cells;
    bool bAbove = false;
    for (const CCellID& id : GetSelectedCells()) {
        CGridCellNdBase* pCell = GetNdCell(id.row, id.col);
        if (!pCell)
            continue;
        cells.push_back(pCell);
        if (firstRow >= 0 && id.row < firstRow)
            bAbove = true;
    }
    // Extending upwards adds the newly covered branches from the bottom up, so the branch
    // selected first stays first.
    if (bAbove)
        std::reverse(cells.begin(), cells.end());
    for (CGridCellNdBase* pCell : cells) {
        CDisplayableObject* pObject = pCell->GetObject();
        if (!pObject)
            continue;
        // Several selected cells of a row stand for the same branch; without this test the second
        // would toggle it off again.
        if (!selection.IsSelected(pObject))
            selection.ToggleSelect(pObject, false);
        left.erase(pObject);
    }
    // What remains was selected before but is covered by no selected cell now.
    for (CDisplayableObject* pObject : left)
        if (selection.IsSelected(pObject))
            selection.Deselect(pObject, false);
    // With no branch left selected the root takes over, so commands still have something to act
    // on.
    if (selection.GetCount() == 0)
        if (CBaseNode* pRoot = GetRootNode())
            selection.ToggleSelect(pRoot, false);
    if (m_bNotifyAfterSync)
        selection.NotifyWindows(SELECTION_FROM_OUTLINE);
    m_bSyncing = false;
}

void COutlineGridCtrl::SyncSelectionFromDocument()
{
    if (!m_pGridDocument || m_bSyncing)
        return;
    // The last single column is preferred, so that a selection made elsewhere does not move the
    // user to another column.
    int col = m_nSelectedColumn >= 0 ? m_nSelectedColumn : GetBranchColumn();
    if (col < 0 || col >= GetColumnCount())
        return;
    CSelectSet& selection = *m_pGridDocument;
    std::vector<int> rows;
    for (int i = 1; i <= selection.GetCount(); ++i) {
        // A found or misspelt name selects the branch's text: that is the branch's row too.
        CDisplayableObject* pObject = selection.GetAt(i);
        if (auto* pText = dynamic_cast<CTextView*>(pObject))
            pObject = dynamic_cast<CNode*>(pText->GetOwner());
        // A selected branch without a row here gives -1 and is passed over.
        const int row = GetRowOfNode(dynamic_cast<CBaseNode*>(pObject));
        if (row > 0)
            rows.push_back(row);
    }
    std::set<int> wanted(rows.begin(), rows.end());
    // The selection is the same if the counts match and each selected cell lies in this column on
    // a wanted row. Returning then leaves focus and scroll position alone.
    bool bSame = static_cast<int>(wanted.size()) == GetSelectedCount();
    for (const CCellID& id : GetSelectedCells())
        bSame = bSame && id.col == col && wanted.count(id.row);
    if (bSame)
        return;
    // The grid's record of the previous selection goes too, or a later extension with Ctrl could
    // bring those cells back.
    m_PrevSelectedCellMap.clear();
    CGridCtrl::SetSelectedRange(CCellRange());
    for (int row : rows)
        SetItemState(row, col, GetItemState(row, col) | GVIS_SELECTED);
    if (!rows.empty()) {
        // The first selected branch becomes the anchor for extending with Shift; the last gets the
        // focus and is scrolled into view.
        m_SelectionStartCell = CCellID(rows.front(), col);
        SetFocusCell(rows.back(), col);
        EnsureVisible(rows.back(), col);
    }
    Invalidate();
}

void COutlineGridCtrl::SelectCells(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    CGridCtrlEx::SelectCells(currentCell, bForceRedraw, bSelectCells);
    // Runs after the base call, because it reads the cell selection which that call has just made.
    SyncSelectionToDocument();
}

void COutlineGridCtrl::OnEditSelectAll()
{
    CGridCtrlEx::OnEditSelectAll();
    SyncSelectionToDocument();
}

void COutlineGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    CGridCtrlEx::OnFixedColumnClick(cell);
    if (IsValid(cell))
        SyncSelectionToDocument();
}

void COutlineGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    CGridCtrlEx::OnEditCell(nRow, nCol, point, nChar);
}

void COutlineGridCtrl::EditDblClickedCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    // The qualified call goes round OnEditCell, so an override of that method in a derived grid is
    // not reached by a double click.
    CGridCtrlEx::OnEditCell(nRow, nCol, point, nChar);
}

void COutlineGridCtrl::OnDraw(CDC* pDC)
{
    // Pending changes are settled first, so that the cells do not paint from outdated objects.
    if (m_pGridDocument)
        m_pGridDocument->UpdateDirtyObjects();
    CGridCtrlEx::OnDraw(pDC);
}

CGridCellBranch* COutlineGridCtrl::FindSelectedBranchCell(int& row, int& col)
{
    if (!m_pGridDocument || m_pGridDocument->GetCount() < 1)
        return nullptr;
    // Only the first selected object counts, and a selected text stands for the branch that owns
    // it.
    CDisplayableObject* pFirst = m_pGridDocument->GetAt(1);
    auto* pNode = dynamic_cast<CNode*>(pFirst);
    if (!pNode)
        if (auto* pText = dynamic_cast<CTextView*>(pFirst))
            pNode = dynamic_cast<CNode*>(pText->GetOwner());
    if (!pNode)
        return nullptr;
    // The branch column is looked up in the first data row and taken to hold for the others.
    col = GetBranchColumn(1);
    row = GetRowOfNode(pNode);
    if (col < 0 || row < 0)
        return nullptr;
    return GetBranchCell(row, col);
}

bool COutlineGridCtrl::EditSelectedBranch()
{
    int row = -1;
    int col = -1;
    if (!FindSelectedBranchCell(row, col))
        return false;
    OnEditCell(row, col, CPoint(-1, -1), 1);
    return true;
}

bool COutlineGridCtrl::EditSelectedBranch(bool bKeepOpen, int nStart, int nEnd)
{
    int row = -1;
    int col = -1;
    CGridCellBranch* pCell = FindSelectedBranchCell(row, col);
    if (!pCell)
        return false;
    // Only cell states change here. The document needs no update, as its selection already begins
    // with this branch.
    CGridCtrl::SetSelectedRange(CCellRange());
    SetItemState(row, col, GetItemState(row, col) | GVIS_SELECTED);
    SetFocusCell(row, col);
    EnsureVisible(row, col);
    // Both settings have to be on the cell before OnEditCell opens the editor.
    pCell->SetKeepEditorOpen(bKeepOpen);
    pCell->SetEditSelection(nStart, nEnd);
    OnEditCell(row, col, CPoint(-1, -1), 1);
    return true;
}

BOOL COutlineGridCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Posted by Refill when it is called during a running refill; the root id has been stored by
    // then, so null is enough.
    if (message == WM_OUTLINE_REFILL) {
        Refill(nullptr);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    // A zero lParam means a menu or accelerator, not a control's notice. If no branch can be
    // edited, the message goes on along the normal route.
    if (message == WM_COMMAND && LOWORD(wParam) == kOutlineGridEditText && lParam == 0
        && EditSelectedBranch()) {
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CMsgHookManagerT<CGridCtrlEx, CStateManager>::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL COutlineGridCtrl::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (RouteCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The spelling items of the cell menu belong to the cell that filled it.
    if (nID >= ID_SPELL_IGNORE_ALL && nID <= ID_SPELL_AUTOCORRECT_LAST && IsValid(m_spellCell)) {
        auto* pSpell = dynamic_cast<CTvSe*>(GetCell(m_spellCell.row, m_spellCell.col));
        // With pHandlerInfo set MFC is only asking who would handle the command, so nothing may be
        // carried out.
        if (pSpell && nCode == CN_COMMAND && !pHandlerInfo)
            return pSpell->HandleMenuCmds(nID) ? TRUE : FALSE;
        if (pSpell && nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
    }
    if (nID == kOutlineGridEditText) {
        if (nCode == CN_COMMAND && !pHandlerInfo)
            return EditSelectedBranch() ? TRUE : FALSE;
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            // The item is enabled for exactly one selected object, although the edit itself would
            // take the first of several.
            static_cast<CCmdUI*>(pExtra)->Enable(m_pGridDocument
                                                 && m_pGridDocument->GetCount() == 1);
            return TRUE;
        }
    }
    return CGridCtrlEx::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL COutlineGridCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (RoutePreTranslateMessage(pMsg))
        return TRUE;
    return CGridCtrlEx::PreTranslateMessage(pMsg);
}

HMENU COutlineGridCtrl::LoadPopupMenu(int nIndex, HMENU* phIconList)
{
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    // The current resource module may lack the menus, in which case the program's own are tried.
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        return nullptr;
    // Both leave the menu bar they came from, which goes.
    HMENU hMenu = ::GetSubMenu(hMenus, nIndex);
    HMENU hIcons = phIconList ? ::GetSubMenu(hMenus, IDR_STATE_POPUP_ICON_LIST) : nullptr;
    if (hMenu)
        ::RemoveMenu(hMenus, static_cast<UINT>(nIndex), MF_BYPOSITION);
    if (hIcons && nIndex != IDR_STATE_POPUP_ICON_LIST) {
        // Removing the first submenu moves later ones up: with the icon list at 5, taking out
        // submenu 2 leaves it at 4, while taking out 7 leaves it at 5.
        const int nIconIndex = nIndex < IDR_STATE_POPUP_ICON_LIST ? IDR_STATE_POPUP_ICON_LIST - 1
                                                                  : IDR_STATE_POPUP_ICON_LIST;
        ::RemoveMenu(hMenus, static_cast<UINT>(nIconIndex), MF_BYPOSITION);
    }
    ::DestroyMenu(hMenus);
    // Both handles now belong to the caller, who has to destroy them or hand them to another menu.
    if (phIconList)
        *phIconList = hIcons;
    return hMenu;
}

bool COutlineGridCtrl::ShowCellContextMenu(CPoint point)
{
    if (GetSelectedCount() != 1 || !m_pGridDocument)
        return false;
    const CCellRange range = GetSelectedCellRange();
    const CCellID id(range.GetMinRow(), range.GetMinCol());
    CGridCellNdBase* pCell = GetNdCell(id.row, id.col);
    CNode* pNode = pCell ? pCell->GetNode() : nullptr;
    if (!pNode)
        return false;
    // This is the position Windows gives when the menu is opened by keyboard; the cell's own
    // corner is used instead.
    if (point == CPoint(-1, -1)) {
        GetCellOrigin(id, &point);
        ClientToScreen(&point);
    }
    HMENU hIconList = nullptr;
    HMENU hMenu = LoadPopupMenu(m_nContextSubmenu, &hIconList);
    if (!hMenu) {
        // The icon list is separate from the main menu by now and has to be released on its own.
        if (hIconList)
            ::DestroyMenu(hIconList);
        return false;
    }
    // 1. Corrections for a misspelt word under the point.
    m_spellCell = CCellID();
    CSCManager* pManager = CSCManager::GetInstance();
    if (auto* pSpell = dynamic_cast<CTvSe*>(pCell);
        pSpell && pCell->HasSpellingMarks() && pManager && pManager->CheckSpellingAsYouType()) {
        CPoint client(point);
        ScreenToClient(&client);
        pSpell->FillPopupMenu(hMenu, client);
        // OnCmdMsg sends the spelling commands to this cell. It was reset above, so a menu without
        // corrections leaves no earlier cell in charge.
        m_spellCell = id;
    }
    // 2. One item per icon under Delete, else no Icons item.
    auto* pIcons = dynamic_cast<CIconView*>(pNode->GetObjectA("CIconView"));
    if (hIconList && pIcons && pIcons->GetIconCount() > 0) {
        // The command range limits the list: icons beyond its last id get no item.
        const int nLast = ID_STATE_LAST_ICON - ID_STATE_FIRST_ICON;
        for (int i = 0; i < pIcons->GetIconCount() && i <= nLast; ++i)
            ::AppendMenu(hIconList, MF_OWNERDRAW, ID_STATE_FIRST_ICON + i, nullptr);
        char text[128] = {};
        ::GetMenuString(hMenu, ID_STATE_DELETE_ICONS, text, sizeof(text), MF_BYCOMMAND);
        ::ModifyMenu(hMenu, ID_STATE_DELETE_ICONS, MF_BYCOMMAND | MF_POPUP,
                     reinterpret_cast<UINT_PTR>(hIconList), text);
        // As a submenu the list now belongs to hMenu, and clearing the handle keeps it from being
        // destroyed below.
        hIconList = nullptr;
    } else {
        ::DeleteMenu(hMenu, ID_STATE_DELETE_ICONS, MF_BYCOMMAND);
    }
    if (hIconList)
        ::DestroyMenu(hIconList);
    // 3. to 5. What the branch does not have cannot be deleted.
    const bool bChildren = !pNode->GetSubNodes().empty();
    // The section item needs children to delete and is not offered for levels 0 and 1.
    if (!bChildren || pNode->GetLevel() <= 1)
        ::DeleteMenu(hMenu, ID_STATE_DELETE_BRANCH_SECTION, MF_BYCOMMAND);
    if (!pNode->GetObjectA("CImageView"))
        ::DeleteMenu(hMenu, ID_STATE_DELETE_BRANCH_PICTURE, MF_BYCOMMAND);
    if (!pNode->GetTextNote())
        ::DeleteMenu(hMenu, ID_STATE_DELETE_COMMENT, MF_BYCOMMAND);
    // 6. Expand and collapse.
    const bool bFixed = !bChildren || pNode->GetLevel() == 1;
    ::EnableMenuItem(hMenu, ID_STATE_EXPAND,
                     MF_BYCOMMAND | (!pNode->IsCollapsed() || bFixed ? MF_GRAYED : MF_ENABLED));
    ::EnableMenuItem(hMenu, ID_STATE_COLLAPSE,
                     MF_BYCOMMAND | (pNode->IsCollapsed() || bFixed ? MF_GRAYED : MF_ENABLED));
    // 7. Filter.
    if (m_pGridDocument->IsViewFiltered())
        ::EnableMenuItem(hMenu, ID_STATE_FILTER,
                         MF_BYCOMMAND
                             | (m_pGridDocument->GetDrawNode() == pNode ? MF_GRAYED : MF_ENABLED));
    else
        ::EnableMenuItem(hMenu, ID_STATE_FILTER_OFF, MF_BYCOMMAND | MF_GRAYED);
    // 8. A comment is inserted in the comment column only.
    bool bCommentColumn = false;
    // The search goes along the row's cells and stops at the first comment cell.
    for (int c = 0; c < GetColumnCount() && !bCommentColumn; ++c)
        bCommentColumn = dynamic_cast<CGridCellComment*>(GetCell(id.row, c)) != nullptr;
    if (!bCommentColumn)
        ::DeleteMenu(hMenu, ID_INSERT_COMMENT, MF_BYCOMMAND);
    // 9. Edit.
    if (!IsCellEditable(id.row, id.col))
        ::EnableMenuItem(hMenu, ID_OUTLINE_EDIT_CELL, MF_BYCOMMAND | MF_GRAYED);
    // 10. The items take effect through this grid's states.
    auto* pPopup = new CBCGPPopupMenu;
    pPopup->Create(this, point.x, point.y, hMenu, FALSE, TRUE);
    ::DestroyMenu(hMenu);
    return true;
}

void COutlineGridCtrl::OnDestroy()
{
    if (m_pGridDocument) {
        // Must come before the base call and while the handle is still valid, as the document
        // needs it to find the window in its list.
        m_pGridDocument->RemoveObserver(this);
        m_pGridDocument->RemoveWindow(GetSafeHwnd());
    }
    CGridCtrlEx::OnDestroy();
}

void COutlineGridCtrl::OnContextMenu(CWnd*, CPoint pos)
{
    CPoint client(pos);
    ScreenToClient(&client);
    const CCellID cell = GetCellFromPt(client);
    if (!IsValid(cell)) {
        // Below the rows: the map itself, with the views and the options.
        CDisplayableObject* pRoot = m_pGridDocument ? m_pGridDocument->GetDocumentNode() : nullptr;
        if (!pRoot)
            return;
        // The map is selected first, so that the menu's commands apply to it.
        m_pGridDocument->CSelectSet::Clear(false);
        m_pGridDocument->ToggleSelect(pRoot, false);
        if (HMENU hMenu = LoadPopupMenu(kOutlineGridDocumentSubmenu, nullptr)) {
            CWnd* pOwner = AfxGetMainWnd();
            auto* pPopup = new CBCGPPopupMenu;
            pPopup->Create(pOwner ? pOwner : this, pos.x, pos.y, hMenu, FALSE, pOwner == nullptr);
            ::DestroyMenu(hMenu);
        }
        return;
    }
    // Only the heading row offers the column list; a click on a data row ends here.
    if (cell.row != 0)
        return;
    // The column list: shown ones checked, the ones that cannot go checked and greyed.
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (int i = 0; i < GetColumnTypeCount(); ++i) {
        CGridColumn* pType = GetColumnType(i);
        UINT nFlags = MF_STRING;
        if (pType->m_bShown)
            nFlags |= MF_CHECKED;
        if (!pType->m_bHideable)
            nFlags |= MF_GRAYED;
        // The command id carries the column: ID_GRID_COLUMN_FIRST plus its index in the type list.
        menu.AppendMenu(nFlags, ID_GRID_COLUMN_FIRST + static_cast<UINT>(i), pType->GetHeading());
    }
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

void COutlineGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    CGridCtrlEx::OnSize(nType, cx, cy);
    // A size change that arrives during the layout, from this grid or another, gets only the base
    // handling.
    if (GetSafeHwnd() && !g_bOutlineGridInLayout) {
        g_bOutlineGridInLayout = true;
        UpdateColumns();
        g_bOutlineGridInLayout = false;
    }
}

UINT COutlineGridCtrl::OnGetDlgCode()
{
    UINT code = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    // Tab is claimed only without Ctrl, so Ctrl+Tab is left to the surrounding window.
    if (GetHandleTabKey() && ::GetKeyState(VK_CONTROL) >= 0)
        code |= DLGC_WANTTAB;
    return code;
}

void COutlineGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter inserts a branch (a state's key); Ctrl combinations are commands.
    if (::GetKeyState(VK_CONTROL) < 0 || nChar == VK_RETURN)
        return;
    CGridCtrlEx::OnChar(nChar, nRepCnt, nFlags);
}

void COutlineGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CGridCtrlEx::OnLButtonDown(nFlags, point);
    const CCellID cell = GetCellFromPt(point);
    // The base call has already dealt with clicks on cells, and heading clicks are left to it as
    // well.
    if (IsValid(cell) && cell.row >= GetFixedRowCount())
        return;
    if (cell.row == 0 || !m_pGridDocument)
        return;
    // A click below the rows selects the map itself.
    m_pGridDocument->CSelectSet::Clear(false);
    if (CDisplayableObject* pRoot = m_pGridDocument->GetDocumentNode())
        m_pGridDocument->ToggleSelect(pRoot, false);
    m_pGridDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
}

// Files dropped from the desktop

DROPEFFECT COutlineGridCtrl::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState,
                                         CPoint point)
{
    if (!GetDragAndDrop() || !pDataObject || !pDataObject->IsDataAvailable(CF_HDROP))
        return DROPEFFECT_NONE;
    // m_dropCell is the one cell that carries the drop highlight. OnDragOver moves it along, and
    // OnDrop takes it as the target instead of its own point.
    m_dropCell = GetCellFromPt(point);
    if (!IsValid(m_dropCell) || !IsCellEditable(m_dropCell.row, m_dropCell.col)) {
        m_dropCell = CCellID();
        return DROPEFFECT_NONE;
    }
    SetItemState(m_dropCell.row, m_dropCell.col,
                 GetItemState(m_dropCell.row, m_dropCell.col) | GVIS_DROPHILITED);
    RedrawCell(m_dropCell.row, m_dropCell.col);
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT COutlineGridCtrl::OnDragOver(COleDataObject* pDataObject, DWORD, CPoint point)
{
    if (!GetDragAndDrop() || !IsEditable() || !pDataObject
        || !pDataObject->IsDataAvailable(CF_HDROP))
        return DROPEFFECT_NONE;
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell) || !IsCellEditable(cell.row, cell.col)) {
        EndDropHighlight();
        return DROPEFFECT_NONE;
    }
    // The highlight is redrawn only when the pointer enters another cell, not on each move within
    // one.
    if (cell != m_dropCell) {
        EndDropHighlight();
        m_dropCell = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
        RedrawCell(cell.row, cell.col);
    }
    return DROPEFFECT_LINK;
}

void COutlineGridCtrl::OnDragLeave()
{
    EndDropHighlight();
}

void COutlineGridCtrl::EndDropHighlight()
{
    // May be called with no highlight present; the cell is invalid afterwards either way.
    if (IsValid(m_dropCell)) {
        SetItemState(m_dropCell.row, m_dropCell.col,
                     GetItemState(m_dropCell.row, m_dropCell.col) & ~GVIS_DROPHILITED);
        RedrawCell(m_dropCell.row, m_dropCell.col);
    }
    m_dropCell = CCellID();
}

BOOL COutlineGridCtrl::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    // Copied first, because EndDropHighlight resets the member.
    const CCellID cell = m_dropCell;
    const bool bEditable = IsValid(cell) && IsCellEditable(cell.row, cell.col);
    EndDropHighlight();
    if (!GetDragAndDrop() || !bEditable)
        return FALSE;
    auto* pAttach = dynamic_cast<CStateObjectResHandler*>(LookupHook("CStateObjectResHandler"));
    // Reading the list frees the shell's copy whatever becomes of the drop.
    const std::vector<CString> files = OutlineGridDroppedFiles(pDataObject);
    if (!pAttach || files.empty() || !m_pGridDocument)
        return FALSE;
    CGridCellNdBase* pCell = GetNdCell(cell.row, cell.col);
    auto* pNode = pCell ? dynamic_cast<CNode*>(pCell->GetObject()) : nullptr;
    if (!pNode)
        return FALSE;
    // AttachFile gets no branch, so the drop target is made the selection before any file is
    // handled.
    m_pGridDocument->CSelectSet::Clear(false);
    m_pGridDocument->ToggleSelect(pNode, false);
    // The shelf panel only supplies descriptions. Without it they stay empty, and DropPictureFile
    // then leaves the picture's name alone.
    CShelfDlg* pShelf = nullptr;
    if (auto* pFrame = IMapFrame::Of(AfxGetMainWnd()))
        pShelf = dynamic_cast<CShelfDlg*>(pFrame->GetPanelWindow(IMapFrame::kMultimedia));
    for (const CString& path : files) {
        const CString description =
            pShelf ? pShelf->GetResourceDescription(path, false) : CString();
        if (CStateObjectResHandler::IsPictureFile(m_pGridDocument, path))
            DropPictureFile(pNode, path, description);
        else
            pAttach->AttachFile(path, false);
    }
    m_pGridDocument->UpdateDirtyObjects();
    m_pGridDocument->CSelectSet::NotifyWindows(CSelectSet::SELECTION_CHANGED);
    auto* pMapDocument = dynamic_cast<CMindMapDoc*>(m_pGridDocument);
    // Saved once after the loop, so a drop of several files is a single undo step, and a drop that
    // changed nothing adds none.
    if (pMapDocument && pMapDocument->IsUndoEnabled() && pMapDocument->HasPendingChanges())
        pMapDocument->SaveState(pMapDocument->GetAppString(IDS_STATE_RESOURCE_ADDED));
    return TRUE;
}

bool COutlineGridCtrl::DropPictureFile(CBaseNode* pNode, const CString& path,
                                       const CString& description)
{
    CWinApp* pApp = AfxGetApp();
    // Without an application object the given default is used.
    const auto option = [pApp](const char* pszName, int nDefault) {
        return pApp ? static_cast<int>(pApp->GetProfileInt("Options", pszName, nDefault))
                    : nDefault;
    };
    int nDropAs = option("DropPictureState", CStateInsertPicture::kDropAsBranchPicture);
    if (option("ShowDropPictureDialog", 1)) {
        CString name = path;
        // Both kinds of slash count: maps/a\b.png gives b.png. With neither, the result is -1 and
        // the whole path serves as the name.
        if (const int nSlash = std::max(path.ReverseFind('/'), path.ReverseFind('\\')); nSlash >= 0)
            name = path.Mid(nSlash + 1);
        CPictureDropDlg dialog(this, name);
        if (dialog.DoModal() != IDOK)
            return false;
        // What the user just chose holds for this drop, stored as default or not.
        nDropAs = dialog.GetChoice();
    }
    switch (nDropAs) {
    case CStateInsertPicture::kDropAsBranchPicture: {
        auto* pTopic = dynamic_cast<CNode*>(pNode);
        auto* pImage =
            pTopic ? dynamic_cast<CImageView*>(pTopic->GetObjectA("CImageView")) : nullptr;
        // The error code overload reports a bad path without throwing. The question is asked only
        // if the present picture's file exists; any answer but Yes leaves that picture in place.
        std::error_code error;
        if (pImage && !pImage->GetPath().IsEmpty()
            && std::filesystem::is_regular_file(pImage->GetPath().GetString(), error)
            && AfxMessageBox(m_pGridDocument->GetAppString(IDS_STATE_REPLACE_PICTURE), MB_YESNO)
                   != IDYES)
            return false;
        pNode->UpdateProperty(PROP_PICTURE_PATH, path);
        if (!description.IsEmpty())
            pNode->UpdateProperty(PROP_PICTURE_NAME, description);
        return true;
    }
    // Both choices go the same way here and end as an attached file.
    case CStateInsertPicture::kDropAsFloatingPicture:
    case CStateInsertPicture::kDropAsAttachedFile:
        if (auto* pAttach =
                dynamic_cast<CStateObjectResHandler*>(LookupHook("CStateObjectResHandler")))
            return pAttach->AttachFile(path, false);
        return false;
    default:
        return false;
    }
}

// Printing

void COutlineGridCtrl::PrintAll(CDC* pDC, CSize* pSize)
{
    // A caller can pass a null DC to get just the size.
    if (pSize)
        *pSize = CSize(GetVirtualWidth(), GetVirtualHeight());
    if (!pDC)
        return;
    const int nSaved = pDC->SaveDC();
    if (CFont* pFont = GetFont())
        pDC->SelectObject(pFont);
    pDC->SetMapMode(MM_ANISOTROPIC);
    constexpr int kPage = 10000;
    // The printing helpers work from these members, which therefore have to be set before each
    // call.
    m_nCurrPrintCol = GetFixedColumnCount();
    m_nCurrPrintRow = GetFixedRowCount();
    m_nPageWidth = kPage;
    m_nPageHeight = kPage;
    const int nHeading = GetFixedRowHeight();
    // A negative origin shifts the output: with a heading 20 high, a row at y = 0 lands 20 units
    // down, below the headings.
    pDC->SetWindowOrg(0, -nHeading);
    PrintRowButtons(pDC, nullptr);
    // The headings start at column 0, whereas the cells below start after the fixed columns.
    m_nCurrPrintCol = 0;
    pDC->SetWindowOrg(0, 0);
    PrintColumnHeadings(pDC, nullptr);
    pDC->SetWindowOrg(-GetFixedColumnWidth(), -nHeading);
    const int nLines = GetGridLines();
    // A width of 0 gives a line one device pixel wide whatever the mapping.
    CPen pen(PS_SOLID, 0, GetGridLineColor());
    int y = 0;
    for (int r = 1; r < GetRowCount(); ++r) {
        int x = 0;
        for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c) {
            const CRect rect(x, y, x + GetColumnWidth(c), y + GetRowHeight(r));
            // A column that would pass the page width ends the row, so those to its right are left
            // out too. The height is not limited in this loop.
            if (rect.right > kPage)
                break;
            if (CGridCellBase* pCell = GetCell(r, c))
                pCell->PrintCell(pDC, r, c, rect);
            CPen* pOld = pDC->SelectObject(&pen);
            if (nLines == GVL_HORZ || nLines == GVL_BOTH) {
                pDC->MoveTo(rect.left, rect.bottom);
                pDC->LineTo(rect.right + 1, rect.bottom);
            }
            if (nLines == GVL_VERT || nLines == GVL_BOTH) {
                // The line takes the unit between cells: widths of 50 and 80 give cells from 0 to
                // 50 and from 51 to 131, with a line at x = 50.
                pDC->MoveTo(rect.right, rect.top);
                pDC->LineTo(rect.right, rect.bottom + 1);
            }
            // The old pen returns after each cell, so PrintCell never starts with the grid line
            // pen selected, and the pen is free when it is destroyed.
            pDC->SelectObject(pOld);
            x = rect.right + 1;
        }
        y += GetRowHeight(r) + 1;
    }
    m_nCurrPrintCol = GetFixedColumnCount();
    pDC->SetWindowOrg(0, 0);
    // Puts back the font, mapping mode and origin the caller had.
    pDC->RestoreDC(nSaved);
}
