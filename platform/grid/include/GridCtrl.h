#pragma once

#pragma GCC visibility push(default)

// The grid control: a window of rows and columns of cells, with fixed heading rows and columns,
// selection, keyboard and mouse navigation, scrolling and in-place editing. Cells are objects
// made by run-time class and paint, measure and edit themselves.

#include "CellRange.h"
#include "GridCell.h"
#include "GridDropTarget.h"

#include <afxcmn.h>
#include <afxdocview.h>
#include <afxole.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <vector>

#define GRIDCTRL_CLASSNAME "MFCGridCtrl"
#define IDC_INPLACE_CONTROL 8

// Grid lines
#define GVL_NONE 0
#define GVL_HORZ 1
#define GVL_VERT 2
#define GVL_BOTH 3

// Notifications to the owner, carried in NM_GRIDVIEW (begin and end of an edit: GV_DISPINFO)
#define GVN_BEGINDRAG LVN_BEGINDRAG
#define GVN_BEGINLABELEDIT (LVN_FIRST - 5)
#define GVN_BEGINRDRAG LVN_BEGINRDRAG
#define GVN_COLUMNCLICK LVN_COLUMNCLICK
#define GVN_DELETEITEM LVN_DELETEITEM
#define GVN_ENDLABELEDIT (LVN_FIRST - 6)
#define GVN_SELCHANGING LVN_ITEMCHANGING
#define GVN_SELCHANGED LVN_ITEMCHANGED

struct GV_ITEM
{
    int row;
    int col;
    UINT mask;
    UINT nState;
    DWORD nFormat;
    int iImage;
    COLORREF crBkClr;
    COLORREF crFgClr;
    LPARAM lParam; // at the end of an edit: the key that ended it
    LOGFONT lfFont;
    UINT nMargin;
    CString strText;
};

struct NM_GRIDVIEW
{
    NMHDR hdr;
    int iRow;
    int iColumn;
};

struct GV_DISPINFO
{
    NMHDR hdr;
    GV_ITEM item;
};

class CGridCtrl : public CWnd
{
    DECLARE_DYNCREATE(CGridCtrl)
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    // Rows and columns
    int GetRowCount() const { return static_cast<int>(m_arRowHeights.size()); }
    int GetColumnCount() const { return static_cast<int>(m_arColWidths.size()); }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int nRows = 10);
    BOOL SetColumnCount(int nCols = 10);
    BOOL SetFixedRowCount(int nFixedRows = 1);
    BOOL SetFixedColumnCount(int nFixedCols = 1);
    int GetRowHeight(int nRow) const;
    BOOL SetRowHeight(int row, int height);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    long GetVirtualWidth() const;
    long GetVirtualHeight() const;
    /// Inserts before nRow; -1 appends. Returns the new row's index, or -1.
    int InsertRow(LPCTSTR strHeading, int nRow = -1);
    int InsertColumn(LPCTSTR strHeading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int nColumn = -1);
    BOOL DeleteRow(int nRow);
    BOOL DeleteColumn(int nColumn);
    BOOL DeleteAllItems();
    BOOL DeleteNonFixedRows();
    BOOL AutoSizeColumn(int nCol);
    void AutoSizeColumns();

    // Cells
    /// The cell at (nRow, nCol), owned by the grid; null outside.
    CGridCellBase* GetCell(int nRow, int nCol) const;
    /// Replaces the cell with a new one of class pRuntimeClass (a CGridCellBase), keeping its
    /// content; FALSE for another class or outside the grid.
    BOOL SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass);
    BOOL SetDefaultCellType(CRuntimeClass* pRuntimeClass);
    CGridCellBase* GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const;
    BOOL SetItem(const GV_ITEM* pItem);
    BOOL GetItem(GV_ITEM* pItem);
    BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
    CString GetItemText(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL SetItemImage(int nRow, int nCol, int iImage);
    int GetItemImage(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    BOOL SetItemFont(int nRow, int nCol, const LOGFONT* lf);
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellFixed(int nRow, int nCol) const;
    BOOL IsCellVisible(int nRow, int nCol);

    // Geometry
    BOOL IsValid(int nRow, int nCol) const;
    BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    BOOL IsValid(const CCellRange& range) const;
    /// The cell under a client point; (-1, -1) outside the cells.
    CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE);
    BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
    BOOL GetCellRect(const CCellID& cell, LPRECT pRect)
    {
        return GetCellRect(cell.row, cell.col, pRect);
    }
    BOOL GetCellOrigin(int nRow, int nCol, LPPOINT p);
    BOOL GetCellOrigin(const CCellID& cell, LPPOINT p)
    {
        return GetCellOrigin(cell.row, cell.col, p);
    }
    BOOL GetTextRect(int nRow, int nCol, LPRECT pRect);
    CCellID GetTopleftNonFixedCell(BOOL bForceRecalculation = FALSE);
    CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr,
                                           BOOL bForceRecalculation = FALSE);
    CCellRange GetCellRange() const;
    void EnsureVisible(CCellID& cell) { EnsureVisible(cell.row, cell.col); }
    void EnsureVisible(int nRow, int nCol);
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
    BOOL RedrawCell(const CCellID& cell, CDC* pDC = nullptr)
    {
        return RedrawCell(cell.row, cell.col, pDC);
    }
    BOOL RedrawRow(int row);
    BOOL RedrawColumn(int col);
    /// Drawing off holds every repaint until it is switched back on.
    void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
    BOOL GetRedraw() const { return m_bAllowDraw; }
    void Refresh();

    // Selection and focus
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    /// The previous focus cell loses its focus state; returns the previous one.
    CCellID SetFocusCell(CCellID cell);
    CCellID SetFocusCell(int nRow, int nCol) { return SetFocusCell(CCellID(nRow, nCol)); }
    int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
    /// The bounding range of the selected cells.
    CCellRange GetSelectedCellRange() const;
    /// The selected cells in ascending key order: column by column, top-down within a column.
    std::vector<CCellID> GetSelectedCells() const;
    /// The key a selected cell is enumerated by.
    static DWORD GetCellKey(int nRow, int nCol) { return MAKELONG(nRow, nCol); }
    BOOL IsCellSelected(int nRow, int nCol) const;
    BOOL IsCellSelected(CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
    void SetSelectedRange(const CCellRange& Range, BOOL bForceRepaint = FALSE,
                          BOOL bSelectCells = TRUE);
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol,
                          BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE);
    void ResetSelectedRange();
    void SelectAllCells();
    void SelectRows(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
    void SelectColumns(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
    /// Selects the range from the selection start to currentCell (every selection change ends
    /// here; derived grids hook it).
    virtual void SelectCells(CCellID currentCell, BOOL bForceRedraw = FALSE,
                             BOOL bSelectCells = TRUE);

    // Settings
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
    BOOL IsEditable() const { return m_bEditable; }
    void EnableDragAndDrop(BOOL bAllow = TRUE) { m_bAllowDragAndDrop = bAllow; }
    BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
    void EnableTitleTips(BOOL bEnable = TRUE) { m_bTitleTips = bEnable; }
    BOOL GetTitleTips() const { return m_bTitleTips; }
    void SetFixedColumnSelection(BOOL bSelect) { m_bFixedColumnSelection = bSelect; }
    BOOL GetFixedColumnSelection() const { return m_bFixedColumnSelection; }
    void SetFixedRowSelection(BOOL bSelect) { m_bFixedRowSelection = bSelect; }
    BOOL GetFixedRowSelection() const { return m_bFixedRowSelection; }
    void SetRowResize(BOOL bResize) { m_bAllowRowResize = bResize; }
    BOOL GetRowResize() const { return m_bAllowRowResize; }
    void SetColumnResize(BOOL bResize) { m_bAllowColumnResize = bResize; }
    BOOL GetColumnResize() const { return m_bAllowColumnResize; }
    void EnableSelection(BOOL bEnable = TRUE);
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
    void SetSingleColSelection(BOOL bSing = TRUE) { m_bSingleColSelection = bSing; }
    void SetListMode(BOOL bEnableListMode = TRUE);
    BOOL GetListMode() const { return m_bListMode; }
    void SetHandleTabKey(BOOL bHandleTab = TRUE) { m_bHandleTabKey = bHandleTab; }
    BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
    void SetGridLines(int nWhichLines = GVL_BOTH);
    int GetGridLines() const { return m_nGridLines; }
    void SetGridLineColor(COLORREF clr) { m_crGridLineColour = clr; }
    COLORREF GetGridLineColor() const { return m_crGridLineColour; }
    void SetGridBkColor(COLORREF clr) { m_crGridBkColour = clr; }
    COLORREF GetGridBkColor() const { return m_crGridBkColour; }
    void SetTextColor(COLORREF clr) { m_cellDefault.SetTextClr(clr); }
    COLORREF GetTextColor() const { return m_cellDefault.GetTextClr(); }
    void SetTextBkColor(COLORREF clr) { m_cellDefault.SetBackClr(clr); }
    COLORREF GetTextBkColor() const { return m_cellDefault.GetBackClr(); }
    void SetFixedTextColor(COLORREF clr);
    COLORREF GetFixedTextColor() const { return m_cellFixedRowDef.GetTextClr(); }
    void SetFixedBkColor(COLORREF clr);
    COLORREF GetFixedBkColor() const { return m_cellFixedRowDef.GetBackClr(); }
    void SetImageList(CImageList* pList) { m_pImageList = pList; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetShadedPrintOut(BOOL bEnable = TRUE) { m_bShadedPrintOut = bEnable; }
    BOOL GetShadedPrintOut() const { return m_bShadedPrintOut; }
    void SetTrackFocusCell(BOOL bTrack) { m_bTrackFocusCell = bTrack; }
    void SetFrameFocusCell(BOOL bFrame) { m_bFrameFocus = bFrame; }

    // Scrolling, positions in pixels of the non-fixed area
    int GetScrollPos32(int nBar, BOOL bGetTrackPos = FALSE);
    /// Every scroll of the grid's own (keys, wheel, bars, EnsureVisible) ends here, so a grid
    /// that moves others in step with it overrides this.
    virtual BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);
    /// Shows or hides a bar (SB_HORZ, SB_VERT, SB_BOTH) and remembers it.
    virtual void EnableScrollBars(int nBar, BOOL bEnable = TRUE);
    void ResetScrollBars();

    // Editing
    /// Starts editing (nRow, nCol), with point (-1, -1) from the keyboard and nChar the key.
    virtual void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar);
    virtual void EditDblClickedCell(int nRow, int nCol, CPoint point, UINT nChar);
    /// Stores an edited text; FALSE when the owner refused it.
    virtual void OnEndEditCell(int nRow, int nCol, CString str);
    /// Ends any open editor.
    void EndEditing();
    BOOL ValidateEdit(int nRow, int nCol, LPCTSTR str);

    // Clipboard text, drag and drop, printing: the grid's own are minimal, derived grids
    // give theirs.
    virtual void CutSelectedText() {}
    virtual COleDataSource* CopyTextFromGrid() { return nullptr; }
    virtual BOOL PasteTextToGrid(CCellID /*cell*/, COleDataObject* /*pDataObject*/)
    {
        return FALSE;
    }
    virtual void OnBeginDrag() {}
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintRowButtons(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintColumnHeadings(CDC* pDC, CPrintInfo* pInfo);
    /// A line along the bottom and right edge of a printed cell, as the grid lines are set.
    void PrintCellLines(CDC* pDC, const CRect& rect) const;
    int m_nCurrPrintRow = 0;
    int m_nCurrPrintCol = 0;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;

    virtual void OnEditSelectAll();
    virtual void OnFixedColumnClick(CCellID& cell);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnDraw(CDC* pDC);

    /// Sends WM_NOTIFY nMessage with the cell to the owner; its answer, 0 without owner.
    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;
    /// The font every cell of the grid paints with unless it has its own.
    CFont* GetFont() const { return m_cellDefault.GetFontObject(); }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual CGridCellBase* CreateCell(int nRow, int nCol);
    /// Registered with the window: drags over it reach OnDragEnter and the others.
    CGridDropTarget m_DropTarget;
    virtual void DestroyCell(int nRow, int nCol);
    /// Moves the focus by a navigation key, extending the selection with Shift.
    virtual void MoveByKey(UINT nChar);
    int GetRowTop(int nRow) const; // from the top of the scrolled area, without fixed rows
    int GetColLeft(int nCol) const;
    void ResetSelectionKeys();
    void DropRowsFrom(int nFirst);
    /// The row after the last that fits on a printed page beginning at nFirstRow.
    int PrintPageEnd(int nFirstRow) const;
    /// After rows or columns changed: the scroll bars and the picture follow, unless redraw is off.
    void RefreshLayout();
    /// Gives every cell the fixed-row and fixed-column marks its place calls for.
    void MarkFixedCells();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    int m_nFixedRows;
    int m_nFixedCols;
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_RowData;
    std::vector<int> m_arRowHeights;
    std::vector<int> m_arColWidths;
    mutable std::vector<long> m_arRowTops; // prefix sums, rebuilt when heights change
    mutable bool m_bRowTopsValid = false;
    CRuntimeClass* m_pRtcDefault;
    CGridDefaultCell m_cellDefault;
    CGridDefaultCell m_cellFixedRowDef;
    CGridDefaultCell m_cellFixedColDef;
    CGridDefaultCell m_cellFixedRowColDef;

    std::map<DWORD, CCellID> m_SelectedCellMap;
    std::map<DWORD, CCellID> m_PrevSelectedCellMap;
    CCellID m_idCurrentCell;
    CCellID m_SelectionStartCell;
    CCellID m_LeftClickDownCell;
    CCellID m_idTopLeftCell;
    BOOL m_bMouseSelecting = FALSE;
    BOOL m_bEditOnUp = FALSE;
    int m_nResizeColumn = -1; // the column whose right edge is being dragged
    int m_nResizeStartX = 0;

    BOOL m_bEditable = TRUE;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bTitleTips = TRUE;
    BOOL m_bFixedColumnSelection = TRUE;
    BOOL m_bFixedRowSelection = TRUE;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bSingleColSelection = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bDestroying = FALSE;
    BOOL m_bShadedPrintOut = TRUE;
    BOOL m_bTrackFocusCell = TRUE;
    BOOL m_bFrameFocus = TRUE;
    int m_nGridLines = GVL_BOTH;
    int m_nBarState = 0; // the bars shown (GVL_HORZ, GVL_VERT)
    int m_nVScrollMax = 0;
    int m_nVScrollPos = 0;
    int m_nHScrollPos = 0;
    int m_nHScrollMax = 0;
    COLORREF m_crGridLineColour;
    COLORREF m_crGridBkColour;
    CImageList* m_pImageList = nullptr;
    CCellID m_LastDragOverCell;
    /// The first row of each printed page, and the printable area in device units.
    std::vector<int> m_printPageRows;
    CSize m_printDevice;

    friend class CGridCell;
    friend class CGridCellBase;
};

#pragma GCC visibility pop
