#pragma once

// The time info panel's page for task maps: the selected branches' dates, priority, completion
// and resources, and the switch to project management. Every edit acts on all selected branches
// and is one undo step.

#include "tasks/TaskPanelBaseDlg.h"

class CTaskInfoPanelDlg : public CTaskPanelBaseDlg
{
public:
    CTaskInfoPanelDlg() = default;

    BOOL Create(CTimeInfoPanel* pPanel);
    void DeleteTimes();
    void EnableProjectManagement();

protected:
    BOOL OnInitDialog() override;
    void OnPriorityChange() override;
    void OnCompletionChange() override;
    DECLARE_MESSAGE_MAP()

    void RefreshPage(CMindMapDoc* pDoc, CBaseNode* pNode) override;
    void DateChanged(bool bStart, const NMDATETIMECHANGE& change) override;
    bool PlaceControl(CWnd* pChild, const CRect& rect, int innerWidth, int& left,
                      int& width) override;
};
