#pragma once

#include "tasks/IGridCellUpdate.h"
#include "tasks/LinkParseData.h"

#include <GridCell.h>

/// The link's lag as a duration text ("2 days", "-1 wk", "50%"), edited in place with the
/// duration edit.
class CGridCellPredecessorLag : public CGridCell, public IGridCellUpdate<LinkParseData>
{
    DECLARE_DYNCREATE(CGridCellPredecessorLag)
public:
    LinkParseData* GetData() override { return m_pData; }
    void Update(LinkParseData* pData) override;
    /// Opens the duration edit with the lag in its own units; percent and negative lags allowed.
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    /// Takes the editor's value and unit, or, without an editor, reads the cell's text.
    void OnEndEdit() override;
    /// The lag of the data as its text.
    static CString FormatLag(const LinkParseData& data);

protected:
    LinkParseData* m_pData = nullptr;
};
