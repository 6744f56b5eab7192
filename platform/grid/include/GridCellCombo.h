/*
 * Adds a list of choices and a style to the ordinary cell, and overrides its editing and
 * measuring.
 */
#pragma once

#pragma GCC visibility push(default)

// A cell edited by choosing from a list (drop-down or drop-list).

#include "GridCell.h"

class CGridCellCombo : public CGridCell
{
    // Run-time creation uses the default constructor, so options and style are set afterwards.
    DECLARE_DYNCREATE(CGridCellCombo)
public:
    CGridCellCombo();

    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    CSize GetCellExtent(CDC* pDC) override;

    void SetOptions(const CStringArray& ar);
    void SetStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    DWORD GetStyle() const { return m_dwStyle; }

protected:
    CStringArray m_Strings;
    DWORD m_dwStyle;
};

#pragma GCC visibility pop
