#include "GridCtrl.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

constexpr int kGridCtrlResizeSlop = 3; // pixels either side of a heading's edge

bool GridCtrlIsNavigationKey(UINT nChar)
{
    switch (nChar) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        return true;
    default:
        return false;
    }
}

} // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_nFixedRows(0)
    , m_nFixedCols(0)
    , m_pRtcDefault(RUNTIME_CLASS(CGridCell))
    , m_crGridLineColour(RGB(192, 192, 192))
    , m_crGridBkColour(::GetSysColor(COLOR_WINDOW))
{
    for (CGridDefaultCell* pCell :
         {&m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef}) {
        pCell->SetBackClr(::GetSysColor(COLOR_BTNFACE));
        pCell->SetTextClr(::GetSysColor(COLOR_WINDOWTEXT));
    }
    m_cellFixedRowDef.SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX
                                | DT_END_ELLIPSIS);
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // An editor closing with the window reports to a grid that is half gone: ignored.
    m_bDestroying = TRUE;
    m_DropTarget.Revoke();
    DestroyWindow();
    m_RowData.clear();
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    LPCTSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CWnd::Create(lpszClass, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    m_DropTarget.Register(this);
    ResetScrollBars();
    return TRUE;
}

// Rows and columns

CGridCellBase* CGridCtrl::CreateCell(int nRow, int nCol)
{
    CObject* pObject = m_pRtcDefault ? m_pRtcDefault->CreateObject() : nullptr;
    auto* pCell = dynamic_cast<CGridCellBase*>(pObject);
    if (!pCell) {
        delete pObject;
        pCell = new CGridCell;
    }
    pCell->SetGrid(this);
    pCell->SetCoords(nRow, nCol);
    DWORD state = 0;
    if (nRow < m_nFixedRows)
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    if (nCol < m_nFixedCols)
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    pCell->SetState(state);
    return pCell;
}

void CGridCtrl::DestroyCell(int nRow, int nCol)
{
    if (!IsValid(nRow, nCol))
        return;
    m_RowData[static_cast<size_t>(nRow)][static_cast<size_t>(nCol)].reset();
}

BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    if (GetRowCount() > nRows)
        DropRowsFrom(nRows);
    while (GetRowCount() < nRows)
        if (InsertRow(nullptr) < 0)
            return FALSE;
    if (m_nFixedRows > nRows)
        m_nFixedRows = nRows;
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    const int nOld = GetColumnCount();
    if (nCols < nOld) {
        for (auto& row : m_RowData)
            row.resize(static_cast<size_t>(nCols));
        m_arColWidths.resize(static_cast<size_t>(nCols));
    } else {
        m_arColWidths.resize(static_cast<size_t>(nCols), m_cellDefault.GetWidth());
        for (int r = 0; r < GetRowCount(); ++r)
            for (int c = nOld; c < nCols; ++c)
                m_RowData[static_cast<size_t>(r)].emplace_back(CreateCell(r, c));
    }
    if (m_nFixedCols > nCols)
        m_nFixedCols = nCols;
    if (m_idCurrentCell.col >= nCols)
        m_idCurrentCell = CCellID();
    ResetSelectionKeys();
    RefreshLayout();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    if (nFixedRows > GetRowCount() && !SetRowCount(nFixedRows))
        return FALSE;
    m_nFixedRows = nFixedRows;
    MarkFixedCells();
    m_bRowTopsValid = false;
    RefreshLayout();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (nFixedCols > GetColumnCount() && !SetColumnCount(nFixedCols))
        return FALSE;
    m_nFixedCols = nFixedCols;
    MarkFixedCells();
    RefreshLayout();
    return TRUE;
}

void CGridCtrl::MarkFixedCells()
{
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c) {
            CGridCellBase* pCell = GetCell(r, c);
            DWORD state = pCell->GetState() & ~(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
            if (r < m_nFixedRows)
                state |= GVIS_FIXED | GVIS_FIXEDROW;
            if (c < m_nFixedCols)
                state |= GVIS_FIXED | GVIS_FIXEDCOL;
            pCell->SetState(state);
        }
}

void CGridCtrl::RefreshLayout()
{
    if (GetSafeHwnd() && m_bAllowDraw) {
        ResetScrollBars();
        Invalidate();
    }
}

int CGridCtrl::GetRowHeight(int nRow) const
{
    if (nRow < 0 || nRow >= GetRowCount())
        return -1;
    return m_arRowHeights[static_cast<size_t>(nRow)];
}

BOOL CGridCtrl::SetRowHeight(int nRow, int height)
{
    if (nRow < 0 || nRow >= GetRowCount() || height < 0)
        return FALSE;
    m_arRowHeights[static_cast<size_t>(nRow)] = height;
    m_bRowTopsValid = false;
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return -1;
    return m_arColWidths[static_cast<size_t>(nCol)];
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= GetColumnCount() || width < 0)
        return FALSE;
    m_arColWidths[static_cast<size_t>(nCol)] = width;
    return TRUE;
}

int CGridCtrl::GetFixedRowHeight() const
{
    return GetRowTop(m_nFixedRows);
}

int CGridCtrl::GetFixedColumnWidth() const
{
    return GetColLeft(m_nFixedCols);
}

long CGridCtrl::GetVirtualWidth() const
{
    return GetColLeft(GetColumnCount());
}

long CGridCtrl::GetVirtualHeight() const
{
    return GetRowTop(GetRowCount());
}

int CGridCtrl::GetRowTop(int nRow) const
{
    if (!m_bRowTopsValid) {
        m_arRowTops.resize(m_arRowHeights.size() + 1);
        long top = 0;
        for (size_t i = 0; i < m_arRowHeights.size(); ++i) {
            m_arRowTops[i] = top;
            top += m_arRowHeights[i];
        }
        m_arRowTops[m_arRowHeights.size()] = top;
        m_bRowTopsValid = true;
    }
    nRow = std::clamp(nRow, 0, GetRowCount());
    return static_cast<int>(m_arRowTops[static_cast<size_t>(nRow)]);
}

int CGridCtrl::GetColLeft(int nCol) const
{
    int left = 0;
    for (int c = 0; c < nCol && c < GetColumnCount(); ++c)
        left += m_arColWidths[static_cast<size_t>(c)];
    return left;
}

int CGridCtrl::InsertRow(LPCTSTR strHeading, int nRow)
{
    if (nRow < 0 || nRow > GetRowCount())
        nRow = GetRowCount();
    const bool bAppend = nRow == GetRowCount();
    const int height =
        nRow < m_nFixedRows ? m_cellFixedRowDef.GetHeight() : m_cellDefault.GetHeight();
    m_arRowHeights.insert(m_arRowHeights.begin() + nRow, height);
    // Appending keeps the prefix sums valid cheaply, which a large fill relies on.
    if (bAppend && m_bRowTopsValid)
        m_arRowTops.push_back(m_arRowTops.back() + height);
    else
        m_bRowTopsValid = false;
    std::vector<std::unique_ptr<CGridCellBase>> row;
    row.reserve(static_cast<size_t>(GetColumnCount()));
    for (int c = 0; c < GetColumnCount(); ++c)
        row.emplace_back(CreateCell(nRow, c));
    m_RowData.insert(m_RowData.begin() + nRow, std::move(row));
    if (!bAppend) {
        for (int r = nRow + 1; r < GetRowCount(); ++r)
            for (int c = 0; c < GetColumnCount(); ++c)
                GetCell(r, c)->SetCoords(r, c);
        if (m_idCurrentCell.row >= nRow)
            ++m_idCurrentCell.row;
        ResetSelectionKeys();
    }
    if (strHeading && *strHeading && GetColumnCount() > 0)
        GetCell(nRow, 0)->SetText(strHeading);
    RefreshLayout();
    return nRow;
}

int CGridCtrl::InsertColumn(LPCTSTR strHeading, UINT nFormat, int nColumn)
{
    if (nColumn < 0 || nColumn > GetColumnCount())
        nColumn = GetColumnCount();
    m_arColWidths.insert(m_arColWidths.begin() + nColumn, m_cellDefault.GetWidth());
    for (int r = 0; r < GetRowCount(); ++r) {
        auto& row = m_RowData[static_cast<size_t>(r)];
        row.insert(row.begin() + nColumn, std::unique_ptr<CGridCellBase>(CreateCell(r, nColumn)));
        for (int c = nColumn + 1; c < GetColumnCount(); ++c)
            row[static_cast<size_t>(c)]->SetCoords(r, c);
    }
    if (m_idCurrentCell.col >= nColumn)
        ++m_idCurrentCell.col;
    ResetSelectionKeys();
    if (m_nFixedRows > 0 && strHeading) {
        GetCell(0, nColumn)->SetText(strHeading);
        GetCell(0, nColumn)->SetFormat(nFormat);
    }
    RefreshLayout();
    return nColumn;
}

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return FALSE;
    for (auto& pCell : m_RowData[static_cast<size_t>(nRow)])
        if (pCell->IsEditing())
            pCell->EndEdit();
    m_RowData.erase(m_RowData.begin() + nRow);
    m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
    if (nRow == GetRowCount() && m_bRowTopsValid)
        m_arRowTops.pop_back();
    else
        m_bRowTopsValid = false;
    if (nRow < m_nFixedRows)
        --m_nFixedRows;
    for (int r = nRow; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            GetCell(r, c)->SetCoords(r, c);
    for (CCellID* pCell : {&m_idCurrentCell, &m_SelectionStartCell}) {
        if (pCell->row == nRow)
            *pCell = CCellID();
        else if (pCell->row > nRow)
            --pCell->row;
    }
    ResetSelectionKeys();
    RefreshLayout();
    return TRUE;
}

void CGridCtrl::DropRowsFrom(int nFirst)
{
    // Rows leave from the end, so none moves: the selection is rescanned once, not once per
    // row, which made emptying a large grid quadratic.
    for (size_t r = static_cast<size_t>(nFirst); r < m_RowData.size(); ++r)
        for (auto& pCell : m_RowData[r])
            if (pCell->IsEditing())
                pCell->EndEdit();
    const size_t nDropped = m_RowData.size() - static_cast<size_t>(nFirst);
    m_RowData.resize(static_cast<size_t>(nFirst));
    m_arRowHeights.resize(static_cast<size_t>(nFirst));
    if (m_bRowTopsValid && m_arRowTops.size() >= nDropped)
        m_arRowTops.resize(m_arRowTops.size() - nDropped);
    else
        m_bRowTopsValid = false;
    m_nFixedRows = std::min(m_nFixedRows, nFirst);
    for (CCellID* pCell : {&m_idCurrentCell, &m_SelectionStartCell})
        if (pCell->row >= nFirst)
            *pCell = CCellID();
    ResetSelectionKeys();
    RefreshLayout();
}

BOOL CGridCtrl::DeleteColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= GetColumnCount())
        return FALSE;
    for (int r = 0; r < GetRowCount(); ++r) {
        auto& row = m_RowData[static_cast<size_t>(r)];
        row.erase(row.begin() + nColumn);
        for (int c = nColumn; c < GetColumnCount() - 1; ++c)
            row[static_cast<size_t>(c)]->SetCoords(r, c);
    }
    m_arColWidths.erase(m_arColWidths.begin() + nColumn);
    if (nColumn < m_nFixedCols)
        --m_nFixedCols;
    for (CCellID* pCell : {&m_idCurrentCell, &m_SelectionStartCell}) {
        if (pCell->col == nColumn)
            *pCell = CCellID();
        else if (pCell->col > nColumn)
            --pCell->col;
    }
    ResetSelectionKeys();
    RefreshLayout();
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems()
{
    EndEditing();
    m_RowData.clear();
    m_arRowHeights.clear();
    m_arColWidths.clear();
    m_bRowTopsValid = false;
    m_nFixedRows = 0;
    m_nFixedCols = 0;
    m_SelectedCellMap.clear();
    m_PrevSelectedCellMap.clear();
    m_idCurrentCell = CCellID();
    m_SelectionStartCell = CCellID();
    m_idTopLeftCell = CCellID();
    m_nVScrollMax = 0;
    m_nHScrollMax = 0;
    if (GetSafeHwnd()) {
        SetScrollPos32(SB_VERT, 0, FALSE);
        SetScrollPos32(SB_HORZ, 0, FALSE);
        if (m_bAllowDraw) {
            ResetScrollBars();
            Invalidate();
        }
    }
    return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows()
{
    const BOOL bDraw = m_bAllowDraw;
    m_bAllowDraw = FALSE;
    while (GetRowCount() > m_nFixedRows)
        DeleteRow(GetRowCount() - 1);
    m_bAllowDraw = bDraw;
    RefreshLayout();
    return TRUE;
}

BOOL CGridCtrl::AutoSizeColumn(int nCol)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    CDC* pDC = GetSafeHwnd() ? GetDC() : nullptr;
    if (!pDC)
        return FALSE;
    int width = 0;
    for (int r = 0; r < GetRowCount(); ++r)
        width = std::max(width, static_cast<int>(GetCell(r, nCol)->GetCellExtent(pDC).cx));
    ReleaseDC(pDC);
    // A cell is drawn one pixel narrower than its column, which keeps the grid line.
    m_arColWidths[static_cast<size_t>(nCol)] = width + 1;
    return TRUE;
}

void CGridCtrl::AutoSizeColumns()
{
    for (int c = 0; c < GetColumnCount(); ++c)
        AutoSizeColumn(c);
}

// Cells

CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const
{
    if (!IsValid(nRow, nCol))
        return nullptr;
    return m_RowData[static_cast<size_t>(nRow)][static_cast<size_t>(nCol)].get();
}

BOOL CGridCtrl::SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass)
{
    if (!IsValid(nRow, nCol) || !pRuntimeClass
        || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    auto* pNew = dynamic_cast<CGridCellBase*>(pRuntimeClass->CreateObject());
    if (!pNew)
        return FALSE;
    auto& slot = m_RowData[static_cast<size_t>(nRow)][static_cast<size_t>(nCol)];
    *pNew = *slot;
    pNew->SetGrid(this);
    pNew->SetCoords(nRow, nCol);
    slot.reset(pNew);
    return TRUE;
}

BOOL CGridCtrl::SetDefaultCellType(CRuntimeClass* pRuntimeClass)
{
    if (!pRuntimeClass || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    m_pRtcDefault = pRuntimeClass;
    return TRUE;
}

CGridCellBase* CGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const
{
    if (bFixedRow && bFixedCol)
        return const_cast<CGridDefaultCell*>(&m_cellFixedRowColDef);
    if (bFixedRow)
        return const_cast<CGridDefaultCell*>(&m_cellFixedRowDef);
    if (bFixedCol)
        return const_cast<CGridDefaultCell*>(&m_cellFixedColDef);
    return const_cast<CGridDefaultCell*>(&m_cellDefault);
}

void CGridCtrl::SetFixedTextColor(COLORREF clr)
{
    m_cellFixedRowDef.SetTextClr(clr);
    m_cellFixedColDef.SetTextClr(clr);
    m_cellFixedRowColDef.SetTextClr(clr);
}

void CGridCtrl::SetFixedBkColor(COLORREF clr)
{
    m_cellFixedRowDef.SetBackClr(clr);
    m_cellFixedColDef.SetBackClr(clr);
    m_cellFixedRowColDef.SetBackClr(clr);
}

BOOL CGridCtrl::SetItem(const GV_ITEM* pItem)
{
    if (!pItem)
        return FALSE;
    CGridCellBase* pCell = GetCell(pItem->row, pItem->col);
    if (!pCell)
        return FALSE;
    if (pItem->mask & GVIF_TEXT)
        pCell->SetText(pItem->strText);
    if (pItem->mask & GVIF_PARAM)
        pCell->SetData(pItem->lParam);
    if (pItem->mask & GVIF_IMAGE)
        pCell->SetImage(pItem->iImage);
    if (pItem->mask & GVIF_STATE)
        SetItemState(pItem->row, pItem->col, pItem->nState);
    if (pItem->mask & GVIF_FORMAT)
        pCell->SetFormat(pItem->nFormat);
    if (pItem->mask & GVIF_BKCLR)
        pCell->SetBackClr(pItem->crBkClr);
    if (pItem->mask & GVIF_FGCLR)
        pCell->SetTextClr(pItem->crFgClr);
    if (pItem->mask & GVIF_FONT)
        pCell->SetFont(&pItem->lfFont);
    if (pItem->mask & GVIF_MARGIN)
        pCell->SetMargin(pItem->nMargin);
    return TRUE;
}

BOOL CGridCtrl::GetItem(GV_ITEM* pItem)
{
    if (!pItem)
        return FALSE;
    CGridCellBase* pCell = GetCell(pItem->row, pItem->col);
    if (!pCell)
        return FALSE;
    if (pItem->mask & GVIF_TEXT)
        pItem->strText = pCell->GetText();
    if (pItem->mask & GVIF_PARAM)
        pItem->lParam = pCell->GetData();
    if (pItem->mask & GVIF_IMAGE)
        pItem->iImage = pCell->GetImage();
    if (pItem->mask & GVIF_STATE)
        pItem->nState = pCell->GetState();
    if (pItem->mask & GVIF_FORMAT)
        pItem->nFormat = pCell->GetFormat();
    if (pItem->mask & GVIF_BKCLR)
        pItem->crBkClr = pCell->GetBackClr();
    if (pItem->mask & GVIF_FGCLR)
        pItem->crFgClr = pCell->GetTextClr();
    if ((pItem->mask & GVIF_FONT) && pCell->GetFont())
        pItem->lfFont = *pCell->GetFont();
    if (pItem->mask & GVIF_MARGIN)
        pItem->nMargin = pCell->GetMargin();
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetText(str);
    return TRUE;
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? CString(pCell->GetText()) : CString();
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetData(lParam);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetData() : 0;
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetImage(iImage);
    return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetImage() : -1;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    // The fixed bits follow the grid's fixed counts, not the caller.
    const DWORD fixedBits = pCell->GetState() & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
    const DWORD newState = (state & ~(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL)) | fixedBits;
    const DWORD key = GetCellKey(nRow, nCol);
    if (newState & GVIS_SELECTED)
        m_SelectedCellMap[key] = CCellID(nRow, nCol);
    else
        m_SelectedCellMap.erase(key);
    pCell->SetState(newState);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetState() : 0;
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetFormat(nFormat);
    return TRUE;
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetBackClr(cr);
    return TRUE;
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetTextClr(cr);
    return TRUE;
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* lf)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetFont(lf);
    return TRUE;
}

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return m_bEditable && pCell && !pCell->IsReadOnly() && !pCell->IsFixed();
}

BOOL CGridCtrl::IsCellFixed(int nRow, int nCol) const
{
    return nRow < m_nFixedRows || nCol < m_nFixedCols;
}

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol)
{
    if (!IsValid(nRow, nCol) || !GetSafeHwnd())
        return FALSE;
    CRect client;
    GetClientRect(&client);
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    const int top = nRow < m_nFixedRows ? 0 : GetFixedRowHeight();
    const int left = nCol < m_nFixedCols ? 0 : GetFixedColumnWidth();
    return rect.top >= top && rect.left >= left && rect.bottom <= client.bottom
           && rect.right <= client.right;
}

// Geometry

BOOL CGridCtrl::IsValid(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < GetColumnCount();
}

BOOL CGridCtrl::IsValid(const CCellRange& range) const
{
    return range.IsValid() && range.GetMaxRow() < GetRowCount()
           && range.GetMaxCol() < GetColumnCount();
}

CCellRange CGridCtrl::GetCellRange() const
{
    return CCellRange(0, 0, GetRowCount() - 1, GetColumnCount() - 1);
}

BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT p)
{
    if (!IsValid(nRow, nCol) || !p)
        return FALSE;
    if (nCol < m_nFixedCols)
        p->x = GetColLeft(nCol);
    else
        p->x = GetColLeft(nCol) - GetScrollPos32(SB_HORZ);
    if (nRow < m_nFixedRows)
        p->y = GetRowTop(nRow);
    else
        p->y = GetRowTop(nRow) - GetScrollPos32(SB_VERT);
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect)
{
    CPoint origin;
    if (!pRect || !GetCellOrigin(nRow, nCol, &origin))
        return FALSE;
    // The last pixel column and row are the grid lines'.
    pRect->left = origin.x;
    pRect->top = origin.y;
    pRect->right = origin.x + GetColumnWidth(nCol) - 1;
    pRect->bottom = origin.y + GetRowHeight(nRow) - 1;
    return TRUE;
}

BOOL CGridCtrl::GetTextRect(int nRow, int nCol, LPRECT pRect)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell || !GetCellRect(nRow, nCol, pRect))
        return FALSE;
    return pCell->GetTextRect(pRect);
}

CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL)
{
    if (!GetSafeHwnd())
        return CCellID();
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return CCellID();

    int col = -1;
    const int fixedWidth = GetFixedColumnWidth();
    if (point.x < fixedWidth) {
        for (int c = 0, x = 0; c < m_nFixedCols; ++c) {
            x += GetColumnWidth(c);
            if (point.x < x) {
                col = c;
                break;
            }
        }
    } else {
        const int x = point.x - fixedWidth + GetScrollPos32(SB_HORZ) + fixedWidth;
        for (int c = m_nFixedCols, left = fixedWidth; c < GetColumnCount(); ++c) {
            left += GetColumnWidth(c);
            if (x < left) {
                col = c;
                break;
            }
        }
    }

    int row = -1;
    const int fixedHeight = GetFixedRowHeight();
    if (point.y < fixedHeight) {
        for (int r = 0, y = 0; r < m_nFixedRows; ++r) {
            y += GetRowHeight(r);
            if (point.y < y) {
                row = r;
                break;
            }
        }
    } else {
        const long y = point.y + GetScrollPos32(SB_VERT);
        GetRowTop(0); // makes the prefix sums
        auto first = m_arRowTops.begin() + m_nFixedRows;
        auto it = std::upper_bound(first, m_arRowTops.end(), y);
        const int candidate = static_cast<int>(it - m_arRowTops.begin()) - 1;
        if (it != m_arRowTops.end() && candidate >= m_nFixedRows && candidate < GetRowCount())
            row = candidate;
    }
    if (row < 0 || col < 0)
        return CCellID();
    return CCellID(row, col);
}

CCellID CGridCtrl::GetTopleftNonFixedCell(BOOL)
{
    CCellID cell(-1, -1);
    if (GetRowCount() > m_nFixedRows) {
        const long y = GetFixedRowHeight() + GetScrollPos32(SB_VERT);
        GetRowTop(0);
        auto it = std::upper_bound(m_arRowTops.begin() + m_nFixedRows, m_arRowTops.end(), y);
        cell.row = std::clamp(static_cast<int>(it - m_arRowTops.begin()) - 1, m_nFixedRows,
                              GetRowCount() - 1);
    }
    if (GetColumnCount() > m_nFixedCols) {
        const int x = GetFixedColumnWidth() + GetScrollPos32(SB_HORZ);
        int c = m_nFixedCols;
        int left = GetFixedColumnWidth();
        while (c < GetColumnCount() - 1 && left + GetColumnWidth(c) <= x)
            left += GetColumnWidth(c++);
        cell.col = c;
    }
    m_idTopLeftCell = cell;
    return cell;
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange(LPRECT pRect, BOOL)
{
    CCellID topLeft = GetTopleftNonFixedCell();
    if (!topLeft.IsValid() || !GetSafeHwnd())
        return CCellRange();
    CRect client;
    GetClientRect(&client);
    int row = topLeft.row;
    int bottom = GetRowTop(row) - GetScrollPos32(SB_VERT);
    while (row < GetRowCount() - 1 && bottom + GetRowHeight(row) < client.bottom)
        bottom += GetRowHeight(row++);
    int col = topLeft.col;
    int right = GetColLeft(col) - GetScrollPos32(SB_HORZ);
    while (col < GetColumnCount() - 1 && right + GetColumnWidth(col) < client.right)
        right += GetColumnWidth(col++);
    if (pRect) {
        pRect->left = GetFixedColumnWidth();
        pRect->top = GetFixedRowHeight();
        pRect->right = right + GetColumnWidth(col);
        pRect->bottom = bottom + GetRowHeight(row);
    }
    return CCellRange(topLeft.row, topLeft.col, row, col);
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    if (!IsValid(nRow, nCol) || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (nRow >= m_nFixedRows) {
        const int viewTop = GetFixedRowHeight();
        const int top = GetRowTop(nRow) - GetScrollPos32(SB_VERT);
        const int bottom = top + GetRowHeight(nRow);
        if (top < viewTop)
            SetScrollPos32(SB_VERT, GetScrollPos32(SB_VERT) - (viewTop - top));
        else if (bottom > client.bottom)
            SetScrollPos32(SB_VERT, std::min(GetScrollPos32(SB_VERT) + bottom - client.bottom,
                                             GetScrollPos32(SB_VERT) + top - viewTop));
    }
    if (nCol >= m_nFixedCols) {
        const int viewLeft = GetFixedColumnWidth();
        const int left = GetColLeft(nCol) - GetScrollPos32(SB_HORZ);
        const int right = left + GetColumnWidth(nCol);
        if (left < viewLeft)
            SetScrollPos32(SB_HORZ, GetScrollPos32(SB_HORZ) - (viewLeft - left));
        else if (right > client.right)
            SetScrollPos32(SB_HORZ, std::min(GetScrollPos32(SB_HORZ) + right - client.right,
                                             GetScrollPos32(SB_HORZ) + left - viewLeft));
    }
}

BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC*)
{
    if (!IsValid(nRow, nCol) || !GetSafeHwnd() || !m_bAllowDraw)
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    rect.right += 1;
    rect.bottom += 1;
    InvalidateRect(&rect, FALSE);
    return TRUE;
}

BOOL CGridCtrl::RedrawRow(int row)
{
    if (row < 0 || row >= GetRowCount() || !GetSafeHwnd() || !m_bAllowDraw)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    CRect rect;
    if (GetColumnCount() == 0 || !GetCellRect(row, 0, &rect))
        return FALSE;
    InvalidateRect(CRect(0, rect.top, client.right, rect.bottom + 1), FALSE);
    return TRUE;
}

BOOL CGridCtrl::RedrawColumn(int col)
{
    if (col < 0 || col >= GetColumnCount() || !GetSafeHwnd() || !m_bAllowDraw)
        return FALSE;
    Invalidate(FALSE);
    return TRUE;
}

void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars)
{
    const BOOL bWasOff = !m_bAllowDraw;
    m_bAllowDraw = bAllowDraw;
    if (bAllowDraw && GetSafeHwnd()) {
        if (bResetScrollBars || bWasOff)
            ResetScrollBars();
        Invalidate();
    }
}

void CGridCtrl::Refresh()
{
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
}

// Selection and focus

CCellID CGridCtrl::SetFocusCell(CCellID cell)
{
    CCellID prev = m_idCurrentCell;
    if (cell == prev)
        return prev;
    if (CGridCellBase* pOld = GetCell(prev.row, prev.col)) {
        pOld->SetState(pOld->GetState() & ~GVIS_FOCUSED);
        RedrawCell(prev);
    }
    m_idCurrentCell = IsValid(cell) ? cell : CCellID();
    if (CGridCellBase* pNew = GetCell(m_idCurrentCell.row, m_idCurrentCell.col)) {
        pNew->SetState(pNew->GetState() | GVIS_FOCUSED);
        RedrawCell(m_idCurrentCell);
    }
    return prev;
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    if (m_SelectedCellMap.empty())
        return CCellRange();
    CCellRange range(GetRowCount(), GetColumnCount(), -1, -1);
    for (const auto& [key, cell] : m_SelectedCellMap) {
        range.SetMinRow(std::min(range.GetMinRow(), cell.row));
        range.SetMinCol(std::min(range.GetMinCol(), cell.col));
        range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
        range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
    }
    return range;
}

std::vector<CCellID> CGridCtrl::GetSelectedCells() const
{
    std::vector<CCellID> cells;
    cells.reserve(m_SelectedCellMap.size());
    for (const auto& [key, cell] : m_SelectedCellMap)
        cells.push_back(cell);
    return cells;
}

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const
{
    return m_SelectedCellMap.count(GetCellKey(nRow, nCol)) != 0;
}

void CGridCtrl::ResetSelectionKeys()
{
    m_SelectedCellMap.clear();
    m_PrevSelectedCellMap.clear();
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (GetCell(r, c)->GetState() & GVIS_SELECTED)
                m_SelectedCellMap[GetCellKey(r, c)] = CCellID(r, c);
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol,
                                 BOOL bForceRepaint, BOOL bSelectCells)
{
    SetSelectedRange(CCellRange(nMinRow, nMinCol, nMaxRow, nMaxCol), bForceRepaint, bSelectCells);
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL bForceRepaint, BOOL bSelectCells)
{
    // The cells kept from before (Ctrl-click) stay; everything else outside the range goes.
    std::map<DWORD, CCellID> wanted = m_PrevSelectedCellMap;
    if (bSelectCells && IsValid(range))
        for (int r = range.GetMinRow(); r <= range.GetMaxRow(); ++r)
            for (int c = range.GetMinCol(); c <= range.GetMaxCol(); ++c)
                wanted[GetCellKey(r, c)] = CCellID(r, c);
    for (auto it = m_SelectedCellMap.begin(); it != m_SelectedCellMap.end();) {
        const CCellID cell = it->second;
        ++it;
        if (!wanted.count(GetCellKey(cell.row, cell.col))) {
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
            RedrawCell(cell);
        }
    }
    for (const auto& [key, cell] : wanted)
        if (IsValid(cell) && !IsCellSelected(cell.row, cell.col)) {
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
            RedrawCell(cell);
        }
    if (bForceRepaint && GetSafeHwnd())
        UpdateWindow();
}

void CGridCtrl::ResetSelectedRange()
{
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(CCellRange());
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bEnableSelection || m_bSingleRowSelection || m_bSingleColSelection)
        return;
    SetSelectedRange(m_nFixedRows, m_nFixedCols, GetRowCount() - 1, GetColumnCount() - 1);
}

void CGridCtrl::SelectRows(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    if (!m_bEnableSelection || currentCell.row < m_nFixedRows || !IsValid(currentCell))
        return;
    if (!IsValid(m_SelectionStartCell) || m_bSingleRowSelection)
        m_SelectionStartCell = currentCell;
    SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), m_nFixedCols,
                     std::max(m_SelectionStartCell.row, currentCell.row), GetColumnCount() - 1,
                     bForceRedraw, bSelectCells);
}

void CGridCtrl::SelectColumns(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    if (!m_bEnableSelection || currentCell.col < m_nFixedCols || !IsValid(currentCell))
        return;
    if (!IsValid(m_SelectionStartCell) || m_bSingleColSelection)
        m_SelectionStartCell = currentCell;
    SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, currentCell.col),
                     GetRowCount() - 1, std::max(m_SelectionStartCell.col, currentCell.col),
                     bForceRedraw, bSelectCells);
}

void CGridCtrl::SelectCells(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    if (!m_bEnableSelection || !IsValid(currentCell) || currentCell.row < m_nFixedRows
        || currentCell.col < m_nFixedCols)
        return;
    if (m_bListMode) {
        SelectRows(currentCell, bForceRedraw, bSelectCells);
        return;
    }
    if (!IsValid(m_SelectionStartCell) || m_bSingleRowSelection || m_bSingleColSelection)
        m_SelectionStartCell = currentCell;
    SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row),
                     std::min(m_SelectionStartCell.col, currentCell.col),
                     std::max(m_SelectionStartCell.row, currentCell.row),
                     std::max(m_SelectionStartCell.col, currentCell.col), bForceRedraw,
                     bSelectCells);
}

void CGridCtrl::EnableSelection(BOOL bEnable)
{
    ResetSelectedRange();
    m_bEnableSelection = bEnable;
}

void CGridCtrl::SetListMode(BOOL bEnableListMode)
{
    ResetSelectedRange();
    m_bListMode = bEnableListMode;
}

void CGridCtrl::SetGridLines(int nWhichLines)
{
    m_nGridLines = nWhichLines;
    Refresh();
}

void CGridCtrl::OnEditSelectAll()
{
    SelectAllCells();
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!m_bFixedColumnSelection || !IsValid(cell) || cell.row < m_nFixedRows)
        return;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    if (!bShift || !IsValid(m_SelectionStartCell))
        m_SelectionStartCell = CCellID(cell.row, m_nFixedCols);
    m_PrevSelectedCellMap.clear();
    SetFocusCell(cell.row, std::max(m_nFixedCols, m_idCurrentCell.col));
    SelectRows(CCellID(cell.row, m_nFixedCols));
}

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!m_bFixedRowSelection || !IsValid(cell) || cell.col < m_nFixedCols)
        return;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    if (!bShift || !IsValid(m_SelectionStartCell))
        m_SelectionStartCell = CCellID(m_nFixedRows, cell.col);
    m_PrevSelectedCellMap.clear();
    SetFocusCell(std::max(m_nFixedRows, m_idCurrentCell.row), cell.col);
    SelectColumns(CCellID(m_nFixedRows, cell.col));
}

// Scrolling

int CGridCtrl::GetScrollPos32(int nBar, BOOL bGetTrackPos)
{
    if (bGetTrackPos && GetSafeHwnd()) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        if (GetScrollInfo(nBar, &si, SIF_TRACKPOS))
            return si.nTrackPos;
    }
    return nBar == SB_VERT ? m_nVScrollPos : m_nHScrollPos;
}

BOOL CGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw)
{
    if (!GetSafeHwnd())
        return FALSE;
    const int nMax = nBar == SB_VERT ? m_nVScrollMax : m_nHScrollMax;
    nPos = std::clamp(nPos, 0, std::max(0, nMax));
    (nBar == SB_VERT ? m_nVScrollPos : m_nHScrollPos) = nPos;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    si.nPos = nPos;
    SetScrollInfo(nBar, &si, bRedraw);
    if (bRedraw && m_bAllowDraw)
        Invalidate();
    return TRUE;
}

void CGridCtrl::EnableScrollBars(int nBar, BOOL bEnable)
{
    if (bEnable) {
        if (nBar == SB_HORZ || nBar == SB_BOTH)
            m_nBarState |= GVL_HORZ;
        if (nBar == SB_VERT || nBar == SB_BOTH)
            m_nBarState |= GVL_VERT;
    } else {
        if (nBar == SB_HORZ || nBar == SB_BOTH)
            m_nBarState &= ~GVL_HORZ;
        if (nBar == SB_VERT || nBar == SB_BOTH)
            m_nBarState &= ~GVL_VERT;
    }
    if (GetSafeHwnd())
        ShowScrollBar(static_cast<UINT>(nBar), bEnable);
}

void CGridCtrl::ResetScrollBars()
{
    if (!GetSafeHwnd())
        return;
    // Showing one bar takes room from the other direction. The bars are chosen from the room
    // there is without them, so that a size gets the same bars whichever were shown before;
    // showing one resizes the client, and the nested resize then finds nothing to change.
    static int s_nDepth = 0;
    if (s_nDepth < 4) {
        ++s_nDepth;
        CRect client;
        GetClientRect(&client);
        const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
        const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
        const long fullWidth = client.Width() + ((m_nBarState & GVL_VERT) ? cxBar : 0);
        const long fullHeight = client.Height() + ((m_nBarState & GVL_HORZ) ? cyBar : 0);
        const long width = GetVirtualWidth();
        const long height = GetVirtualHeight();
        bool bVert = false;
        bool bHorz = false;
        if (fullWidth > 0 && fullHeight > 0) {
            bVert = height > fullHeight;
            bHorz = width > fullWidth;
            for (int round = 0; round < 2; ++round) {
                bVert = bVert || height > fullHeight - (bHorz ? cyBar : 0);
                bHorz = bHorz || width > fullWidth - (bVert ? cxBar : 0);
            }
        }
        if (bVert != ((m_nBarState & GVL_VERT) != 0))
            EnableScrollBars(SB_VERT, bVert);
        if (bHorz != ((m_nBarState & GVL_HORZ) != 0))
            EnableScrollBars(SB_HORZ, bHorz);
        --s_nDepth;
    }
    CRect client;
    GetClientRect(&client);
    m_nVScrollMax = std::max(0L, GetVirtualHeight() - client.Height());
    m_nHScrollMax = std::max(0L, GetVirtualWidth() - client.Width());

    // A bar the grid keeps stays, disabled, while there is nothing to scroll.
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_RANGE | ((m_nBarState & GVL_VERT) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    si.nMax = (m_nBarState & GVL_VERT)
                  ? static_cast<int>(GetVirtualHeight() - GetFixedRowHeight()) - 1
                  : 0;
    si.nPage = static_cast<UINT>(std::max(0, client.Height() - GetFixedRowHeight()));
    SetScrollInfo(SB_VERT, &si, TRUE);
    si.fMask = SIF_PAGE | SIF_RANGE | ((m_nBarState & GVL_HORZ) ? SIF_DISABLENOSCROLL : 0);
    si.nMax = (m_nBarState & GVL_HORZ)
                  ? static_cast<int>(GetVirtualWidth() - GetFixedColumnWidth()) - 1
                  : 0;
    si.nPage = static_cast<UINT>(std::max(0, client.Width() - GetFixedColumnWidth()));
    SetScrollInfo(SB_HORZ, &si, TRUE);
    // A shrunk table cannot stay scrolled past its end.
    if (GetScrollPos32(SB_VERT) > m_nVScrollMax)
        SetScrollPos32(SB_VERT, m_nVScrollMax, FALSE);
    if (GetScrollPos32(SB_HORZ) > m_nHScrollMax)
        SetScrollPos32(SB_HORZ, m_nHScrollMax, FALSE);
}

void CGridCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    const int page = std::max(1, client.Height() - GetFixedRowHeight());
    const CCellID topLeft = GetTopleftNonFixedCell();
    const int line = topLeft.IsValid() ? GetRowHeight(topLeft.row) : m_cellDefault.GetHeight();
    int pos = GetScrollPos32(SB_VERT);
    switch (nSBCode) {
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        pos = GetScrollPos32(SB_VERT, TRUE);
        break;
    }
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = m_nVScrollMax;
        break;
    default:
        return;
    }
    SetScrollPos32(SB_VERT, pos);
}

void CGridCtrl::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    const int page = std::max(1, client.Width() - GetFixedColumnWidth());
    int pos = GetScrollPos32(SB_HORZ);
    switch (nSBCode) {
    case SB_LINERIGHT:
        pos += 16;
        break;
    case SB_LINELEFT:
        pos -= 16;
        break;
    case SB_PAGERIGHT:
        pos += page;
        break;
    case SB_PAGELEFT:
        pos -= page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        pos = GetScrollPos32(SB_HORZ, TRUE);
        break;
    }
    case SB_LEFT:
        pos = 0;
        break;
    case SB_RIGHT:
        pos = m_nHScrollMax;
        break;
    default:
        return;
    }
    SetScrollPos32(SB_HORZ, pos);
}

BOOL CGridCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int notches = zDelta / WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches) * 3; ++i)
        OnVScroll(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    return TRUE;
}

// Painting

BOOL CGridCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE; // OnDraw covers every pixel
}

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_bAllowDraw)
        OnDraw(&dc);
}

void CGridCtrl::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crGridBkColour);
    if (GetRowCount() == 0 || GetColumnCount() == 0)
        return;

    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    const int vPos = GetScrollPos32(SB_VERT);
    const int hPos = GetScrollPos32(SB_HORZ);
    const CCellID topLeft = GetTopleftNonFixedCell();

    // Scrolled cells first, then the fixed ones over whatever scrolled under them.
    std::vector<int> rows;
    if (topLeft.row >= 0)
        for (int r = topLeft.row; r < GetRowCount() && GetRowTop(r) - vPos < client.bottom; ++r)
            rows.push_back(r);
    std::vector<int> cols;
    if (topLeft.col >= 0)
        for (int c = topLeft.col; c < GetColumnCount() && GetColLeft(c) - hPos < client.right; ++c)
            cols.push_back(c);

    auto drawCell = [&](int r, int c) {
        CRect rect;
        if (GetCellRect(r, c, &rect))
            GetCell(r, c)->Draw(pDC, r, c, rect, TRUE);
    };
    CPen pen(PS_SOLID, 1, m_crGridLineColour);
    auto drawLines = [&](const std::vector<int>& rs, const std::vector<int>& cs) {
        if (m_nGridLines == GVL_NONE || rs.empty() || cs.empty())
            return;
        CRect first;
        CRect last;
        GetCellRect(rs.front(), cs.front(), &first);
        GetCellRect(rs.back(), cs.back(), &last);
        CPen* pOld = pDC->SelectObject(&pen);
        if (m_nGridLines & GVL_HORZ)
            for (int r : rs) {
                CRect rect;
                GetCellRect(r, cs.front(), &rect);
                pDC->MoveTo(first.left, rect.bottom);
                pDC->LineTo(last.right + 1, rect.bottom);
            }
        if (m_nGridLines & GVL_VERT)
            for (int c : cs) {
                CRect rect;
                GetCellRect(rs.front(), c, &rect);
                pDC->MoveTo(rect.right, first.top);
                pDC->LineTo(rect.right, last.bottom + 1);
            }
        pDC->SelectObject(pOld);
    };

    std::vector<int> fixedRows;
    for (int r = 0; r < m_nFixedRows; ++r)
        fixedRows.push_back(r);
    std::vector<int> fixedCols;
    for (int c = 0; c < m_nFixedCols; ++c)
        fixedCols.push_back(c);

    for (int r : rows)
        for (int c : cols)
            drawCell(r, c);
    drawLines(rows, cols);
    for (int r : fixedRows)
        for (int c : cols)
            drawCell(r, c);
    for (int r : rows)
        for (int c : fixedCols)
            drawCell(r, c);
    for (int r : fixedRows)
        for (int c : fixedCols)
            drawCell(r, c);
    (void)fixedWidth;
    (void)fixedHeight;
}

// Mouse

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetFocus() != this)
        SetFocus();
    m_bEditOnUp = FALSE;
    m_LeftClickDownCell = GetCellFromPt(point);
    const CCellID cell = m_LeftClickDownCell;
    if (!IsValid(cell))
        return;

    if (cell.row < m_nFixedRows && m_bAllowColumnResize) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            CRect rect;
            GetCellRect(0, c, &rect);
            if (std::abs(point.x - rect.right) <= kGridCtrlResizeSlop) {
                m_nResizeColumn = c;
                m_nResizeStartX = rect.left;
                SetCapture();
                return;
            }
        }
    }

    CCellID clicked = cell;
    if (cell.row < m_nFixedRows && cell.col < m_nFixedCols) {
        OnEditSelectAll();
        return;
    }
    if (cell.col < m_nFixedCols) {
        OnFixedColumnClick(clicked);
        return;
    }
    if (cell.row < m_nFixedRows) {
        OnFixedRowClick(clicked);
        return;
    }

    const bool bShift = (nFlags & MK_SHIFT) != 0;
    const bool bControl = (nFlags & MK_CONTROL) != 0;
    const bool bWasSoleSelection = cell == m_idCurrentCell && IsCellSelected(cell.row, cell.col)
                                   && (GetSelectedCount() == 1 || m_bListMode);
    if (bShift && IsValid(m_SelectionStartCell)) {
        SetFocusCell(cell);
        SelectCells(cell);
    } else if (bControl) {
        // Keeps what was selected and flips the clicked cell.
        m_PrevSelectedCellMap = m_SelectedCellMap;
        const bool bWasSelected = IsCellSelected(cell.row, cell.col);
        m_SelectionStartCell = cell;
        SetFocusCell(cell);
        if (bWasSelected) {
            m_PrevSelectedCellMap.erase(GetCellKey(cell.row, cell.col));
            SetSelectedRange(CCellRange());
        } else {
            SelectCells(cell);
        }
    } else {
        m_PrevSelectedCellMap.clear();
        m_SelectionStartCell = cell;
        SetFocusCell(cell);
        SelectCells(cell);
        m_bEditOnUp = bWasSoleSelection && IsCellEditable(cell.row, cell.col);
    }
    m_bMouseSelecting = TRUE;
    SetCapture();
    CRect rect;
    GetCellRect(cell, &rect);
    if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
        pCell->OnClickDown(CPoint(point.x - rect.left, point.y - rect.top));
}

void CGridCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nResizeColumn >= 0) {
        if (nFlags & MK_LBUTTON) {
            SetColumnWidth(m_nResizeColumn,
                           std::max(1, static_cast<int>(point.x - m_nResizeStartX)));
            ResetScrollBars();
            Invalidate();
        }
        return;
    }
    // The cell under the mouse hears of it, so that it can offer what it shows on resting.
    CCellID cell = GetCellFromPt(point);
    if (IsValid(cell))
        if (CGridCellBase* pHovered = GetCell(cell.row, cell.col))
            pHovered->OnMouseOver();
    if (!m_bMouseSelecting || !(nFlags & MK_LBUTTON))
        return;
    if (!IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols
        || cell == m_idCurrentCell)
        return;
    m_bEditOnUp = FALSE;
    SetFocusCell(cell);
    SelectCells(cell);
}

void CGridCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (m_nResizeColumn >= 0) {
        m_nResizeColumn = -1;
        return;
    }
    if (!m_bMouseSelecting)
        return;
    m_bMouseSelecting = FALSE;
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell) || cell != m_LeftClickDownCell)
        return;
    CRect rect;
    GetCellRect(cell, &rect);
    if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
        pCell->OnClick(CPoint(point.x - rect.left, point.y - rect.top));
    // Only a click on the text edits: a cell may have buttons of its own beside it.
    CRect textRect;
    if (m_bEditOnUp && GetTextRect(cell.row, cell.col, &textRect) && textRect.PtInRect(point)) {
        m_bEditOnUp = FALSE;
        OnEditCell(cell.row, cell.col, point, VK_LBUTTON);
    }
    m_bEditOnUp = FALSE;
}

void CGridCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell))
        return;
    if (cell.row < m_nFixedRows) {
        // A double click on a heading's edge fits the column to its contents.
        CRect rect;
        GetCellRect(cell, &rect);
        if (std::abs(point.x - rect.right) <= kGridCtrlResizeSlop) {
            AutoSizeColumn(cell.col);
            ResetScrollBars();
            Invalidate();
        }
        return;
    }
    if (cell.col < m_nFixedCols)
        return;
    m_bEditOnUp = FALSE;
    CRect rect;
    GetCellRect(cell, &rect);
    if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
        pCell->OnDblClick(CPoint(point.x - rect.left, point.y - rect.top));
    EditDblClickedCell(cell.row, cell.col, point, VK_LBUTTON);
}

// Keyboard

UINT CGridCtrl::OnGetDlgCode()
{
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bHandleTabKey && ::GetKeyState(VK_CONTROL) >= 0)
        code |= DLGC_WANTTAB;
    return code;
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F2) {
        if (IsValid(m_idCurrentCell))
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), VK_LBUTTON);
        return;
    }
    if (nChar == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
        OnEditSelectAll();
        return;
    }
    if (nChar == VK_TAB && m_bHandleTabKey) {
        MoveByKey(nChar);
        return;
    }
    if (GridCtrlIsNavigationKey(nChar)) {
        MoveByKey(nChar);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridCtrl::MoveByKey(UINT nChar)
{
    if (GetRowCount() <= m_nFixedRows || GetColumnCount() <= m_nFixedCols)
        return;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    const bool bControl = ::GetKeyState(VK_CONTROL) < 0;
    CCellID next = m_idCurrentCell;
    if (!IsValid(next) || next.row < m_nFixedRows || next.col < m_nFixedCols)
        next = CCellID(m_nFixedRows, m_nFixedCols);
    else {
        const CCellRange visible = GetVisibleNonFixedCellRange();
        const int pageRows = std::max(1, visible.GetRowSpan() - 1);
        switch (nChar) {
        case VK_DOWN:
            next.row = std::min(next.row + 1, GetRowCount() - 1);
            break;
        case VK_UP:
            next.row = std::max(next.row - 1, m_nFixedRows);
            break;
        case VK_RIGHT:
            next.col = std::min(next.col + 1, GetColumnCount() - 1);
            break;
        case VK_LEFT:
            next.col = std::max(next.col - 1, m_nFixedCols);
            break;
        case VK_NEXT:
            next.row = std::min(next.row + pageRows, GetRowCount() - 1);
            break;
        case VK_PRIOR:
            next.row = std::max(next.row - pageRows, m_nFixedRows);
            break;
        case VK_HOME:
            if (bControl || m_bListMode)
                next.row = m_nFixedRows;
            else
                next.col = m_nFixedCols;
            break;
        case VK_END:
            if (bControl || m_bListMode)
                next.row = GetRowCount() - 1;
            else
                next.col = GetColumnCount() - 1;
            break;
        case VK_TAB:
            // Tab walks the row and wraps to the next one; Shift+Tab goes back.
            if (bShift) {
                if (next.col > m_nFixedCols)
                    --next.col;
                else if (next.row > m_nFixedRows) {
                    --next.row;
                    next.col = GetColumnCount() - 1;
                }
            } else if (next.col < GetColumnCount() - 1)
                ++next.col;
            else if (next.row < GetRowCount() - 1) {
                ++next.row;
                next.col = m_nFixedCols;
            }
            break;
        default:
            return;
        }
    }
    if (m_bListMode)
        next.col = std::max(next.col, m_nFixedCols);
    SetFocusCell(next);
    EnsureVisible(next.row, next.col);
    if (bShift && nChar != VK_TAB && !m_bSingleRowSelection && IsValid(m_SelectionStartCell)) {
        SelectCells(next);
    } else {
        m_PrevSelectedCellMap.clear();
        m_SelectionStartCell = next;
        SelectCells(next);
    }
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A typed character starts editing the focus cell with that character.
    if (nChar >= 32 && nChar != 127 && ::GetKeyState(VK_CONTROL) >= 0 && IsValid(m_idCurrentCell)) {
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), nChar);
        return;
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CGridCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    RedrawCell(m_idCurrentCell);
}

void CGridCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    RedrawCell(m_idCurrentCell);
}

void CGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_bAllowDraw)
        ResetScrollBars();
}

BOOL CGridCtrl::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

// Editing

void CGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    if (!IsCellEditable(nRow, nCol))
        return;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (pCell->IsEditing()) {
        pCell->Edit(nRow, nCol, CRect(), point, IDC_INPLACE_CONTROL, nChar);
        return;
    }
    EnsureVisible(nRow, nCol);
    if (!IsCellVisible(nRow, nCol) && GetSafeHwnd()) {
        // A cell wider or taller than the window is still edited in what shows of it.
        CRect rect;
        GetCellRect(nRow, nCol, &rect);
        CRect client;
        GetClientRect(&client);
        if (!CRect().IntersectRect(&rect, &client))
            return;
    }
    if (SendMessageToParent(nRow, nCol, static_cast<int>(GVN_BEGINLABELEDIT)) < 0)
        return;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return;
    pCell->Edit(nRow, nCol, rect, point, IDC_INPLACE_CONTROL, nChar);
}

void CGridCtrl::EditDblClickedCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    OnEditCell(nRow, nCol, point, nChar);
}

BOOL CGridCtrl::ValidateEdit(int nRow, int nCol, LPCTSTR str)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell && pCell->ValidateEdit(str);
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, CString str)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    // A report from an editor whose cell went (its row was deleted) has no cell to go to.
    if (!pCell || !pCell->IsEditing())
        return;
    const CString current = pCell->GetText();
    if (current != str) {
        pCell->SetText(str);
        GV_DISPINFO dispinfo{};
        dispinfo.hdr.hwndFrom = GetSafeHwnd();
        dispinfo.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        dispinfo.hdr.code = GVN_ENDLABELEDIT;
        dispinfo.item.row = nRow;
        dispinfo.item.col = nCol;
        dispinfo.item.mask = GVIF_TEXT;
        dispinfo.item.strText = str;
        LRESULT answer = 0;
        if (CWnd* pOwner = GetOwner())
            answer = pOwner->SendMessage(WM_NOTIFY, dispinfo.hdr.idFrom,
                                         reinterpret_cast<LPARAM>(&dispinfo));
        // Storing the text may have made the owner rebuild the row: look the cell up again.
        pCell = GetCell(nRow, nCol);
        if (!pCell)
            return;
        if (!ValidateEdit(nRow, nCol, str) || answer < 0)
            pCell->SetText(current); // the owner refused the new text
        else
            SetItemState(nRow, nCol, GetItemState(nRow, nCol) | GVIS_MODIFIED);
    }
    if (pCell->IsEditing())
        pCell->OnEndEdit();
    RedrawCell(nRow, nCol);
}

void CGridCtrl::EndEditing()
{
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (GetCell(r, c)->IsEditing())
                GetCell(r, c)->EndEdit();
}

BOOL CGridCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (pHdr && pHdr->code == GVN_ENDLABELEDIT && pHdr->idFrom == IDC_INPLACE_CONTROL
        && pHdr->hwndFrom != GetSafeHwnd()) {
        if (m_bDestroying) {
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        auto* pDispInfo = reinterpret_cast<GV_DISPINFO*>(lParam);
        const GV_ITEM& item = pDispInfo->item;
        const UINT nLastChar = static_cast<UINT>(item.lParam);
        OnEndEditCell(item.row, item.col, item.strText);
        if (GetSafeHwnd() && GetFocus() != this)
            SetFocus();
        // The key that ended the edit goes on moving as it would in the grid.
        if (nLastChar == VK_TAB || GridCtrlIsNavigationKey(nLastChar))
            MoveByKey(nLastChar);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const
{
    if (!GetSafeHwnd())
        return 0;
    // The edit notifications carry the item as GV_DISPINFO; row and column sit where
    // NM_GRIDVIEW has them, so either reading works.
    GV_DISPINFO dispinfo{};
    dispinfo.hdr.hwndFrom = GetSafeHwnd();
    dispinfo.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    dispinfo.hdr.code = static_cast<UINT>(nMessage);
    dispinfo.item.row = nRow;
    dispinfo.item.col = nCol;
    if (CGridCellBase* pCell = GetCell(nRow, nCol))
        dispinfo.item.strText = pCell->GetText();
    CWnd* pOwner = GetOwner();
    if (!pOwner || !pOwner->GetSafeHwnd())
        return 0;
    return pOwner->SendMessage(WM_NOTIFY, dispinfo.hdr.idFrom, reinterpret_cast<LPARAM>(&dispinfo));
}

// Drag and drop, printing: nothing of the grid's own

DROPEFFECT CGridCtrl::OnDragEnter(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT CGridCtrl::OnDragOver(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void CGridCtrl::OnDragLeave() {}

BOOL CGridCtrl::OnDrop(COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

// Printing: one logical unit is one pixel of the grid on screen. The columns are fitted across
// the page, never larger than the printer's own resolution makes them; the rows run on over as
// many pages as they need, each page with the column headings and the row buttons.

void CGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_nCurrPrintRow = m_nFixedRows;
    m_nCurrPrintCol = m_nFixedCols;
    m_printPageRows.clear();
    m_printDevice = CSize(0, 0);
    if (!pDC)
        return;
    m_printDevice = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    const long nTotalWidth = std::max(1L, GetVirtualWidth());
    double dScale = static_cast<double>(m_printDevice.cx) / static_cast<double>(nTotalWidth);
    const int nDpi = pDC->GetDeviceCaps(LOGPIXELSX);
    if (nDpi > 0)
        dScale = std::min(dScale, nDpi / 96.0);
    if (dScale <= 0)
        dScale = 1;
    m_nPageWidth = std::max(1, static_cast<int>(m_printDevice.cx / dScale));
    m_nPageHeight = std::max(1, static_cast<int>(m_printDevice.cy / dScale));
    int nRow = m_nFixedRows;
    do {
        m_printPageRows.push_back(nRow);
        nRow = PrintPageEnd(nRow);
    } while (nRow < GetRowCount());
    if (pInfo)
        pInfo->SetMaxPage(static_cast<UINT>(m_printPageRows.size()));
}

int CGridCtrl::PrintPageEnd(int nFirstRow) const
{
    int y = GetFixedRowHeight();
    int nRow = nFirstRow;
    // A row taller than the page still gets a page of its own.
    while (nRow < GetRowCount() && (nRow == nFirstRow || y + GetRowHeight(nRow) <= m_nPageHeight)) {
        y += GetRowHeight(nRow) + 1;
        ++nRow;
    }
    return nRow;
}

void CGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo || m_printPageRows.empty() || pInfo->m_nCurPage < 1
        || pInfo->m_nCurPage > m_printPageRows.size())
        return;
    const int nFirst = m_printPageRows[pInfo->m_nCurPage - 1];
    const int nEnd = PrintPageEnd(nFirst);
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_nPageWidth, m_nPageHeight);
    pDC->SetViewportExt(m_printDevice.cx, m_printDevice.cy);
    if (CFont* pFont = GetFont())
        pDC->SelectObject(pFont);
    const int nHeading = GetFixedRowHeight();
    const int nFixedWidth = GetFixedColumnWidth();
    m_nCurrPrintRow = nFirst;
    pDC->SetWindowOrg(0, -nHeading);
    PrintRowButtons(pDC, pInfo);
    m_nCurrPrintCol = 0;
    pDC->SetWindowOrg(0, 0);
    PrintColumnHeadings(pDC, pInfo);
    pDC->SetWindowOrg(-nFixedWidth, -nHeading);
    int y = 0;
    for (int r = nFirst; r < nEnd; ++r) {
        int x = 0;
        for (int c = m_nFixedCols; c < GetColumnCount(); ++c) {
            CRect rect(x, y, x + GetColumnWidth(c), y + GetRowHeight(r));
            if (GetColumnWidth(c) > 0) {
                GetCell(r, c)->PrintCell(pDC, r, c, rect);
                PrintCellLines(pDC, rect);
            }
            x = rect.right + 1;
        }
        y += GetRowHeight(r) + 1;
    }
    m_nCurrPrintCol = m_nFixedCols;
    pDC->SetWindowOrg(0, 0);
    pDC->RestoreDC(nSaved);
}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_printPageRows.clear();
}

void CGridCtrl::PrintCellLines(CDC* pDC, const CRect& rect) const
{
    if (m_nGridLines == GVL_NONE)
        return;
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* pOld = pDC->SelectObject(&pen);
    if (m_nGridLines == GVL_HORZ || m_nGridLines == GVL_BOTH) {
        pDC->MoveTo(rect.left, rect.bottom);
        pDC->LineTo(rect.right + 1, rect.bottom);
    }
    if (m_nGridLines == GVL_VERT || m_nGridLines == GVL_BOTH) {
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom + 1);
    }
    pDC->SelectObject(pOld);
}

void CGridCtrl::PrintRowButtons(CDC* pDC, CPrintInfo*)
{
    int y = 0;
    const int nEnd = m_printPageRows.empty() ? GetRowCount() : PrintPageEnd(m_nCurrPrintRow);
    for (int r = m_nCurrPrintRow; r < nEnd; ++r) {
        int x = 0;
        for (int c = 0; c < m_nFixedCols; ++c) {
            CRect rect(x, y, x + GetColumnWidth(c), y + GetRowHeight(r));
            GetCell(r, c)->PrintCell(pDC, r, c, rect);
            x = rect.right + 1;
        }
        y += GetRowHeight(r) + 1;
    }
}

void CGridCtrl::PrintColumnHeadings(CDC* pDC, CPrintInfo*)
{
    int y = 0;
    for (int r = 0; r < m_nFixedRows; ++r) {
        int x = 0;
        for (int c = m_nCurrPrintCol; c < GetColumnCount(); ++c) {
            CRect rect(x, y, x + GetColumnWidth(c), y + GetRowHeight(r));
            GetCell(r, c)->PrintCell(pDC, r, c, rect);
            x = rect.right + 1;
        }
        y += GetRowHeight(r) + 1;
    }
}
