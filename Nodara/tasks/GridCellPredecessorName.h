#pragma once

#include "tasks/IGridCellUpdate.h"
#include "tasks/LinkParseData.h"

#include <GridCellCombo.h>
#include <guiddef.h>

#include <vector>

/// The predecessor's name; in the add row a list of the map's visible topics to pick from.
class CGridCellPredecessorName : public CGridCellCombo, public IGridCellUpdate<LinkParseData>
{
    DECLARE_DYNCREATE(CGridCellPredecessorName)
public:
    LinkParseData* GetData() override { return m_pData; }
    void Update(LinkParseData* pData) override;
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void OnEndEdit() override;
    /// The node of each entry of the list, in the list's order.
    const std::vector<GUID>& GetOptionIds() const { return m_optionIds; }

protected:
    void BuildOptions();

    LinkParseData* m_pData = nullptr;
    std::vector<GUID> m_optionIds;
    bool m_bOptionsBuilt = false;
};
