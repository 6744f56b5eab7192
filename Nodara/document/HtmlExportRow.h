#pragma once

#include <Vault/PersistentObject.h>

#include <afxstr.h>
#include <windows.h>

/// One row of five cells of an exported page's layout, each cell with its placement codes.
class CHtmlExportRow : public CPersistentObject
{
public:
    static constexpr int CELLS = 5;

    CHtmlExportRow();
    ~CHtmlExportRow() override = default;

    /// Marks the row dirty only when a value changes.
    void SetCellRect(int nCell, int nColumn, int nRow, int nColumnSpan, int nRowSpan);
    void SetCellPlacement(int nCell, int nHorz, int nVert);
    /// ` align="center"` or ` align="right"`; empty for left and unknown placements.
    CString GetHorzAlignAttribute(int nCell) const;
    /// ` valign="top"` or ` valign="bottom"`; empty for the middle and unknown placements.
    CString GetVertAlignAttribute(int nCell) const;

    bool Save(CStorage* pStorage, bool bDeep) override;
    /// A value the storage lacks keeps the member's present one; always true.
    bool Load(CStorage* pStorage) override;

    RECT m_cells[CELLS];
    int m_nVertPlace[CELLS];
    int m_nHorzPlace[CELLS];
};
