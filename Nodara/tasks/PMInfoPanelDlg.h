#pragma once

// The time info panel's page for project maps: the selected tasks' duration, dates, priority,
// completion and resources, and the switch back to a plain task list. Every edit acts on all
// selected branches and is one undo step; summary tasks keep what their sub tasks decide.

#include "tasks/DurationEdit.h"
#include "tasks/TaskPanelBaseDlg.h"

class CPMInfoPanelDlg : public CTaskPanelBaseDlg
{
public:
    CPMInfoPanelDlg() = default;

    BOOL Create(CTimeInfoPanel* pPanel);
    void DisableProjectManagement();

    CDurationEdit& GetDurationEdit() { return m_editDuration; }

protected:
    BOOL OnInitDialog() override;
    void OnPriorityChange() override;
    void OnCompletionChange() override;
    afx_msg void OnPriorityTyped();
    afx_msg void OnCompletionTyped();
    afx_msg void OnComboIgnored() {}
    afx_msg LRESULT OnDurationChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void RefreshPage(CMindMapDoc* pDoc, CBaseNode* pNode) override;
    void DateChanged(bool bStart, const NMDATETIMECHANGE& change) override;
    bool PlaceControl(CWnd* pChild, const CRect& rect, int innerWidth, int& left,
                      int& width) override;
    void SetPriority(int priority);
    void SetCompletion(int completion);

    CDurationEdit m_editDuration;
    // The texts as the last refresh showed them: leaving a field that was not edited must not
    // copy the first branch's value onto every selected branch.
    CString m_strShownPriority;
    CString m_strShownCompletion;
    CString m_strShownDuration;
};
