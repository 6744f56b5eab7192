/*
 * Keeps the five cells of one export row, turns their placement codes into HTML attributes and
 * stores them under numbered property names. The setters ignore an index out of range and values
 * that are already there, and mark the row dirty otherwise. Save and Load build the same names
 * through NamesOf, so a stored row finds its values again.
 */
#include "document/HtmlExportRow.h"

#include <Vault/Storage.h>

#include <afxstr.h>

namespace {

struct CellNames
{
    CString cell, horz, vert;
};

CellNames NamesOf(int nCell)
{
    CString number;
    // Names count from 1 and end in an underscore: cell 0 is stored as ExportCell1_,
    // ExportCell_HorzPlace1_ and ExportCell_VertPlace1_. Changing the pattern would leave rows
    // already stored unread.
    number.Format("%d_", nCell + 1);
    return {"ExportCell" + number, "ExportCell_HorzPlace" + number,
            "ExportCell_VertPlace" + number};
}

} // namespace

CHtmlExportRow::CHtmlExportRow()
{
    for (int i = 0; i < CELLS; ++i) {
        m_cells[i] = RECT{1, 1, -1, -1};
        // A new cell starts without a valign attribute, as 32 has no case in
        // GetVertAlignAttribute, but centred across by code 2.
        m_nVertPlace[i] = 32;
        m_nHorzPlace[i] = 2;
    }
}

void CHtmlExportRow::SetCellRect(int nCell, int nColumn, int nRow, int nColumnSpan, int nRowSpan)
{
    if (nCell < 0 || nCell >= CELLS)
        return;
    // The RECT serves as four plain numbers: right and bottom hold the column and row spans, not
    // edges, so a width taken as right minus left would mean nothing.
    const RECT cell{nColumn, nRow, nColumnSpan, nRowSpan};
    RECT& present = m_cells[nCell];
    if (present.left == cell.left && present.top == cell.top && present.right == cell.right
        && present.bottom == cell.bottom)
        return;
    present = cell;
    SetDirty();
}

void CHtmlExportRow::SetCellPlacement(int nCell, int nHorz, int nVert)
{
    if (nCell < 0 || nCell >= CELLS)
        return;
    if (m_nHorzPlace[nCell] == nHorz && m_nVertPlace[nCell] == nVert)
        return;
    m_nHorzPlace[nCell] = nHorz;
    m_nVertPlace[nCell] = nVert;
    SetDirty();
}

CString CHtmlExportRow::GetHorzAlignAttribute(int nCell) const
{
    if (nCell < 0 || nCell >= CELLS)
        return CString();
    switch (m_nHorzPlace[nCell]) {
    case 2:
        return " align=\"center\"";
    case 4:
        return " align=\"right\"";
    default:
        return CString();
    }
}

CString CHtmlExportRow::GetVertAlignAttribute(int nCell) const
{
    if (nCell < 0 || nCell >= CELLS)
        return CString();
    switch (m_nVertPlace[nCell]) {
    case 16:
        return " valign=\"top\"";
    case 64:
        return " valign=\"bottom\"";
    default:
        return CString();
    }
}

bool CHtmlExportRow::Save(CStorage* pStorage, bool)
{
    for (int i = 0; i < CELLS; ++i) {
        const CellNames names = NamesOf(i);
        pStorage->Save(names.cell, m_cells[i]);
        pStorage->Save(names.horz, static_cast<LONG>(m_nHorzPlace[i]));
        pStorage->Save(names.vert, static_cast<LONG>(m_nVertPlace[i]));
    }
    return true;
}

bool CHtmlExportRow::Load(CStorage* pStorage)
{
    for (int i = 0; i < CELLS; ++i) {
        const CellNames names = NamesOf(i);
        RECT cell = m_cells[i];
        if (pStorage->HasProperty(names.cell) && pStorage->Load(names.cell, cell))
            m_cells[i] = cell;
        LONG nValue = 0;
        if (pStorage->HasProperty(names.horz) && pStorage->Load(names.horz, nValue))
            m_nHorzPlace[i] = nValue;
        if (pStorage->HasProperty(names.vert) && pStorage->Load(names.vert, nValue))
            m_nVertPlace[i] = nValue;
    }
    return true;
}
