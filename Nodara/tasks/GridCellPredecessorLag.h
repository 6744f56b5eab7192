#pragma once

#include "tasks/IGridCellUpdate.h"
#include "tasks/LinkParseData.h"

#include <GridCell.h>

/// The link's lag as a duration text ("2 days", "-1 wk", "50%").
class CGridCellPredecessorLag : public CGridCell, public IGridCellUpdate<LinkParseData>
{
    DECLARE_DYNCREATE(CGridCellPredecessorLag)
public:
    LinkParseData* GetData() override { return m_pData; }
    void Update(LinkParseData* pData) override;
    void OnEndEdit() override;
    /// The lag of the data as its text.
    static CString FormatLag(const LinkParseData& data);

protected:
    LinkParseData* m_pData = nullptr;
};
