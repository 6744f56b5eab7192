#pragma once

#include "tasks/IGridCellUpdate.h"
#include "tasks/LinkParseData.h"

#include <GridCell.h>

/// The predecessor's task number; typed into the add row, it picks the predecessor.
class CGridCellPredecessorEntry : public CGridCell, public IGridCellUpdate<LinkParseData>
{
    DECLARE_DYNCREATE(CGridCellPredecessorEntry)
public:
    LinkParseData* GetData() override { return m_pData; }
    void Update(LinkParseData* pData) override;
    void OnEndEdit() override;

protected:
    LinkParseData* m_pData = nullptr;
};
