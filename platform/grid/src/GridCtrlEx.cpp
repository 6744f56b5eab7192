/*
 * Adds typed columns to the plain grid: a list of column types is kept in a fixed order, and a
 * second list, m_arShownTypes, records which of them occupy the grid columns after the fixed ones.
 * UpdateColumns rebuilds that second list from the types' shown flags, then refits cells, headings
 * and widths, so type changes reach the grid only through it. ShowColumn, the menu commands and a
 * restored layout end there. Types must be added before a layout is loaded, because a layout is
 * accepted only when its pair count equals the type count.
 */
#include "GridCtrlEx.h"

#include <afxwinapp.h>

#include <cstdlib>

IMPLEMENT_DYNCREATE(CGridCtrlEx, CGridCtrl)

namespace {

constexpr const char* kGridCtrlExStateEntry = "Columns";
constexpr int kGridCtrlExMaxWidth = 10000; // a hand-edited width past this is no width

} // namespace

// A column that can't be hidden starts shown even when bShown is FALSE; ParseColumnState keeps the
// same rule. A width of 0 or less means UpdateColumns measures one.
CGridColumn::CGridColumn(CRuntimeClass* pHeadingClass, CRuntimeClass* pCellClass, UINT nHeadingID,
                         BOOL bShown, BOOL bHideable, int nWidth)
    : m_pHeadingClass(pHeadingClass)
    , m_pCellClass(pCellClass)
    , m_nHeadingID(nHeadingID)
    , m_bShown(bShown || !bHideable)
    , m_bHideable(bHideable)
    , m_nWidth(nWidth)
{}

// Text set directly wins over the string resource. The resource is loaded again on each call, and
// ID 0 means there is none, so the result is then empty.
CString CGridColumn::GetHeading() const
{
    if (!m_strHeading.IsEmpty() || m_nHeadingID == 0)
        return m_strHeading;
    CString text;
    text.LoadString(m_nHeadingID);
    return text;
}

CGridCtrlEx::CGridCtrlEx() = default;

CGridCtrlEx::~CGridCtrlEx() = default;

// Takes ownership of pColumn and returns its type index, or -1 for null. The grid itself doesn't
// change until UpdateColumns runs.
int CGridCtrlEx::AddColumn(CGridColumn* pColumn)
{
    if (!pColumn)
        return -1;
    m_arColumns.emplace_back(pColumn);
    return GetColumnTypeCount() - 1;
}

// Deletes the types, so pointers obtained from GetColumnType are dead afterwards. Only the fixed
// columns remain.
void CGridCtrlEx::RemoveAllColumnTypes()
{
    m_arColumns.clear();
    m_arShownTypes.clear();
    SetColumnCount(GetFixedColumnCount());
}

CGridColumn* CGridCtrlEx::GetColumnType(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetColumnTypeCount())
        return nullptr;
    return m_arColumns[static_cast<size_t>(nIndex)].get();
}

// Maps a type index to its present grid column, or -1 while it is hidden. With one fixed column
// and shown types {0, 2}, type 2 gives 1 + 1 = 2 and type 1 gives -1. GetTypeOfGridColumn is the
// inverse.
int CGridCtrlEx::GetGridColumnOfType(int nIndex) const
{
    for (size_t i = 0; i < m_arShownTypes.size(); ++i)
        if (m_arShownTypes[i] == nIndex)
            return GetFixedColumnCount() + static_cast<int>(i);
    return -1;
}

int CGridCtrlEx::GetTypeOfGridColumn(int nCol) const
{
    const int index = nCol - GetFixedColumnCount();
    if (index < 0 || index >= static_cast<int>(m_arShownTypes.size()))
        return -1;
    return m_arShownTypes[static_cast<size_t>(index)];
}

CGridCellBase* CGridCtrlEx::CreateCell(int nRow, int nCol)
{
    // Cells of a typed column are made from its class; the rest as the plain grid makes them.
    CGridColumn* pType = GetColumnType(GetTypeOfGridColumn(nCol));
    CRuntimeClass* pClass = nullptr;
    if (pType)
        pClass = nRow < GetFixedRowCount() ? pType->m_pHeadingClass : pType->m_pCellClass;
    // Fixed columns, types without a class and classes that aren't grid cells fall back to the
    // plain grid's choice.
    if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return CGridCtrl::CreateCell(nRow, nCol);
    // The base method is run with the type's class as the default for this one call; the old
    // default must come back, or later plain cells would be made from this class.
    CRuntimeClass* pSaved = m_pRtcDefault;
    m_pRtcDefault = pClass;
    CGridCellBase* pCell = CGridCtrl::CreateCell(nRow, nCol);
    m_pRtcDefault = pSaved;
    return pCell;
}

// Copies the widths now on screen into the types, so that a column keeps its width while hidden or
// moved. A width of 0 is skipped and the last positive one stays.
void CGridCtrlEx::StoreGridWidths()
{
    for (size_t i = 0; i < m_arShownTypes.size(); ++i) {
        CGridColumn* pType = GetColumnType(m_arShownTypes[i]);
        const int width = CGridCtrl::GetColumnWidth(GetFixedColumnCount() + static_cast<int>(i));
        if (pType && width > 0)
            pType->m_nWidth = width;
    }
}

void CGridCtrlEx::UpdateColumns()
{
    // Must come before m_arShownTypes is rebuilt, since the old list is what ties the present grid
    // columns to their types.
    StoreGridWidths();
    const BOOL bDraw = GetRedraw();
    m_bAllowDraw = FALSE;
    const std::vector<int> oldShown = m_arShownTypes;
    m_arShownTypes.clear();
    for (int i = 0; i < GetColumnTypeCount(); ++i)
        if (GetColumnType(i)->m_bShown)
            m_arShownTypes.push_back(i);

    // A column that now shows another type gets cells of that type's class; the others keep
    // their cells, which may be in use (an open editor, a caller holding one).
    const int nFixedCols = GetFixedColumnCount();
    SetColumnCount(nFixedCols + static_cast<int>(m_arShownTypes.size()));
    for (size_t i = 0; i < m_arShownTypes.size(); ++i) {
        // Columns are compared by position. Hiding type 1 of {0, 1, 2} leaves {0, 2}: position 0
        // keeps its cells, position 1 changes from type 1 to type 2 and gets new ones, and the
        // third column is gone.
        if (i < oldShown.size() && oldShown[i] == m_arShownTypes[i])
            continue;
        const int c = nFixedCols + static_cast<int>(i);
        for (int r = 0; r < GetRowCount(); ++r) {
            auto& slot = m_RowData[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const DWORD selected = slot->GetState() & GVIS_SELECTED;
            // This destroys the old cell, so pointers to it go stale; of its state, only the
            // selected flag is carried over.
            slot.reset(CreateCell(r, c));
            if (selected)
                slot->SetState(slot->GetState() | GVIS_SELECTED);
        }
    }

    CDC* pDC = GetSafeHwnd() ? GetDC() : nullptr;
    for (size_t i = 0; i < m_arShownTypes.size(); ++i) {
        CGridColumn* pType = GetColumnType(m_arShownTypes[i]);
        const int col = nFixedCols + static_cast<int>(i);
        CString heading = pType->GetHeading();
        if (GetFixedRowCount() > 0)
            GetCell(0, col)->SetText(heading);
        int width = pType->m_nWidth;
        // No width is stored yet, so take the largest of the default text width, the heading plus
        // 8 and an empty cell plus 8. A heading of 62 and a cell of 90 give 70 and 98, hence 98 if
        // the default is smaller.
        if (width <= 0) {
            width = GetDefaultCell(FALSE, FALSE)->GetTextExtent(nullptr, pDC).cx;
            if (GetFixedRowCount() > 0)
                width =
                    std::max(width, static_cast<int>(GetCell(0, col)->GetCellExtent(pDC).cx) + 8);
            // The column also fits what an empty cell of its class takes (a date cell keeps
            // room for a date and its picker), not only its heading.
            const std::unique_ptr<CGridCellBase> pProbe(CreateCell(GetFixedRowCount(), col));
            if (pProbe)
                width = std::max(width, static_cast<int>(pProbe->GetCellExtent(pDC).cx) + 8);
        }
        CGridCtrl::SetColumnWidth(col, width);
    }
    if (pDC)
        ReleaseDC(pDC);
    ResetSelectionKeys();
    // The earlier setting is restored rather than TRUE, so a caller that had switched drawing off
    // keeps it off and repaints later.
    m_bAllowDraw = bDraw;
    if (GetSafeHwnd() && m_bAllowDraw) {
        ResetScrollBars();
        Invalidate();
    }
}

// Returns FALSE for an unknown type or an attempt to hide a column that must stay; asking for the
// present state succeeds without a rebuild.
BOOL CGridCtrlEx::ShowColumn(int nType, BOOL bShow)
{
    CGridColumn* pType = GetColumnType(nType);
    if (!pType || (!bShow && !pType->m_bHideable))
        return FALSE;
    if (pType->m_bShown == bShow)
        return TRUE;
    StoreGridWidths();
    pType->m_bShown = bShow;
    UpdateColumns();
    return TRUE;
}

CString CGridCtrlEx::FormatColumnState() const
{
    // One "width,shown" pair per column type, in type order.
    CString state;
    for (int i = 0; i < GetColumnTypeCount(); ++i) {
        const CGridColumn* pType = GetColumnType(i);
        int width = pType->m_nWidth;
        const int col = GetGridColumnOfType(i);
        // A shown column reports its live width, which may be newer than the stored one. A hidden
        // one reports the stored width, where 0 means not measured yet.
        if (col >= 0 && CGridCtrl::GetColumnWidth(col) > 0)
            width = CGridCtrl::GetColumnWidth(col);
        CString item;
        item.Format("%s%d,%d", i ? ";" : "", width, pType->m_bShown ? 1 : 0);
        state += item;
    }
    return state;
}

// Reads the text into a local list and touches the types only once all of it has passed, so a
// malformed layout changes nothing. For two types, "80,1;0,0" gives the first width 80 and shows
// it; the second keeps its own width and is hidden if it may be.
BOOL CGridCtrlEx::ParseColumnState(LPCTSTR lpszState)
{
    if (!lpszState || !*lpszState)
        return FALSE;
    struct Entry
    {
        int width;
        bool shown;
    };
    std::vector<Entry> entries;
    const char* p = lpszState;
    while (*p && entries.size() < m_arColumns.size()) {
        char* end = nullptr;
        const long width = std::strtol(p, &end, 10);
        if (end == p || *end != ',')
            return FALSE;
        p = end + 1;
        const long shown = std::strtol(p, &end, 10);
        if (end == p || (*end != ';' && *end != '\0'))
            return FALSE;
        // Steps over a semicolon but stays on the terminating null, which ends the loop.
        p = *end ? end + 1 : end;
        if (width < 0 || width > kGridCtrlExMaxWidth || (shown != 0 && shown != 1))
            return FALSE;
        entries.push_back({static_cast<int>(width), shown != 0});
    }
    // A layout of another column set describes other columns: keep ours.
    if (entries.size() != m_arColumns.size() || *p)
        return FALSE;
    for (size_t i = 0; i < entries.size(); ++i) {
        CGridColumn* pType = m_arColumns[i].get();
        if (entries[i].width > 0)
            pType->m_nWidth = entries[i].width;
        pType->m_bShown = entries[i].shown || !pType->m_bHideable;
    }
    // The widths just read must not be overwritten by the grid's current ones.
    m_arShownTypes.clear();
    // With no shown types and only fixed columns left, UpdateColumns has no old widths to store
    // and makes every typed cell anew.
    SetColumnCount(GetFixedColumnCount());
    UpdateColumns();
    return TRUE;
}

BOOL CGridCtrlEx::SaveColumnState(LPCTSTR lpszKey)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszKey || !*lpszKey || m_arColumns.empty())
        return FALSE;
    return pApp->WriteProfileString(lpszKey, kGridCtrlExStateEntry, FormatColumnState());
}

// A missing entry comes back as an empty string, which ParseColumnState refuses, so the present
// columns stay and the result is FALSE.
BOOL CGridCtrlEx::LoadColumnState(LPCTSTR lpszKey)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszKey || !*lpszKey)
        return FALSE;
    const CString state = pApp->GetProfileString(lpszKey, kGridCtrlExStateEntry, "");
    return ParseColumnState(state);
}

BOOL CGridCtrlEx::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The command's offset from ID_GRID_COLUMN_FIRST is the type index. An offset with no type
    // behind it goes on to the base class.
    if (nID >= ID_GRID_COLUMN_FIRST && nID <= ID_GRID_COLUMN_LAST) {
        CGridColumn* pType = GetColumnType(static_cast<int>(nID - ID_GRID_COLUMN_FIRST));
        if (pType) {
            if (nCode == CN_COMMAND) {
                // With pHandlerInfo set, MFC is only asking whether a handler exists, so answer
                // TRUE without toggling the column.
                if (!pHandlerInfo)
                    ShowColumn(static_cast<int>(nID - ID_GRID_COLUMN_FIRST), !pType->m_bShown);
                return TRUE;
            }
            if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                pCmdUI->SetCheck(pType->m_bShown ? 1 : 0);
                pCmdUI->Enable(pType->m_bHideable);
                return TRUE;
            }
        }
    }
    return CGridCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
