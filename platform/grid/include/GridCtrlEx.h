#pragma once

#pragma GCC visibility push(default)

// A grid whose columns are types: each column knows its heading, the class of its cells,
// whether it shows and may be hidden, and its width; the layout is kept in the registry.

#include "GridCtrl.h"

#include <memory>
#include <vector>

/// First of the commands that show or hide a column (command = this + column type index).
#define ID_GRID_COLUMN_FIRST 33568
#define ID_GRID_COLUMN_LAST (ID_GRID_COLUMN_FIRST + 99)

class CGridColumn
{
public:
    /// nWidth: a width in pixels, or 0 to fit the heading.
    CGridColumn(CRuntimeClass* pHeadingClass, CRuntimeClass* pCellClass, UINT nHeadingID,
                BOOL bShown = TRUE, BOOL bHideable = TRUE, int nWidth = 0);

    CRuntimeClass* m_pHeadingClass;
    CRuntimeClass* m_pCellClass;
    UINT m_nHeadingID;
    BOOL m_bShown;
    BOOL m_bHideable;
    int m_nWidth;
    /// The heading text; loaded from m_nHeadingID when empty.
    CString m_strHeading;

    CString GetHeading() const;
};

class CGridCtrlEx : public CGridCtrl
{
    DECLARE_DYNCREATE(CGridCtrlEx)
public:
    CGridCtrlEx();
    ~CGridCtrlEx() override;

    /// Takes ownership; returns the column type's index.
    int AddColumn(CGridColumn* pColumn);
    void RemoveAllColumnTypes();
    int GetColumnTypeCount() const { return static_cast<int>(m_arColumns.size()); }
    CGridColumn* GetColumnType(int nIndex) const;
    /// The grid column showing type nIndex, or -1 when hidden.
    int GetGridColumnOfType(int nIndex) const;
    /// The type shown in grid column nCol, or -1.
    int GetTypeOfGridColumn(int nCol) const;
    /// Makes the grid's columns those of the shown types, with their cells and headings.
    virtual void UpdateColumns();
    BOOL ShowColumn(int nType, BOOL bShow);

    /// Keeps the widths and shown states under HKEY_CURRENT_USER's application key lpszKey.
    BOOL SaveColumnState(LPCTSTR lpszKey);
    /// FALSE, with the layout unchanged, when nothing usable is stored.
    BOOL LoadColumnState(LPCTSTR lpszKey);
    /// The stored text of the layout, and its reader; the reader takes what it can and ignores
    /// the rest, as the value may have been edited by hand.
    CString FormatColumnState() const;
    BOOL ParseColumnState(LPCTSTR lpszState);

    /// Carries out and updates the column toggle commands.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    CGridCellBase* CreateCell(int nRow, int nCol) override;
    /// Remembers the grid's widths in the types before the columns change.
    void StoreGridWidths();

    std::vector<std::unique_ptr<CGridColumn>> m_arColumns;
    std::vector<int> m_arShownTypes; // grid column (after the fixed ones) -> type
};

#pragma GCC visibility pop
