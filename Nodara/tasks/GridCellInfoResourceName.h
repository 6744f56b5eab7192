#pragma once

#include "tasks/IGridCellUpdate.h"

#include <GridCellCombo.h>

class CTaskResourceDlg;

/// A resource name on the task's resources page: the map's resources to pick from, or a new
/// name typed; a row that shows a name is read-only, so only the add row takes input.
class CGridCellInfoResourceName : public CGridCellCombo, public IGridCellUpdate<CTaskResourceDlg>
{
    DECLARE_DYNCREATE(CGridCellInfoResourceName)
public:
    CTaskResourceDlg* GetData() override { return m_pPage; }
    void Update(CTaskResourceDlg* pPage) override;
    void OnEndEdit() override;

protected:
    CTaskResourceDlg* m_pPage = nullptr;
};
