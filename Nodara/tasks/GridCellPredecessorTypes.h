#pragma once

#include "tasks/IGridCellUpdate.h"
#include "tasks/LinkParseData.h"

#include <GridCellCombo.h>

/// The link's type, chosen from a list; a summary task takes only finish-to-start and
/// start-to-start.
class CGridCellPredecessorTypes : public CGridCellCombo, public IGridCellUpdate<LinkParseData>
{
    DECLARE_DYNCREATE(CGridCellPredecessorTypes)
public:
    LinkParseData* GetData() override { return m_pData; }
    void Update(LinkParseData* pData) override;
    void OnEndEdit() override;

protected:
    LinkParseData* m_pData = nullptr;
};
