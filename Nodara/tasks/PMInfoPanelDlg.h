#pragma once

// The time info panel's page for project maps: the selected tasks' duration, dates, priority,
// completion and resources, and the switch back to a plain task list. Every edit acts on all
// selected branches and is one undo step; summary tasks keep what their sub tasks decide.

#include "tasks/DurationEdit.h"

#include <afxcmn.h>
#include <afxwin.h>

class CBaseNode;
class CMindMapDoc;
class CTimeInfoPanel;

class CPMInfoPanelDlg : public CDialog
{
public:
    CPMInfoPanelDlg() = default;

    BOOL Create(CTimeInfoPanel* pPanel);
    /// Enables the controls and loads the values of the first selected branch.
    void Refresh();
    void FocusStartPicker();
    void FocusEndPicker();
    void ShowInfo();
    void DisableProjectManagement();
    /// The task information dialog with only its Resources tab.
    void ResourcesDialog();
    void ResourcesChanged();

    CDateTimeCtrl& GetStartPicker() { return m_startPicker; }
    CDateTimeCtrl& GetEndPicker() { return m_endPicker; }
    CDurationEdit& GetDurationEdit() { return m_editDuration; }

protected:
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnInitDialog() override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnStartChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPriorityChange();
    afx_msg void OnCompletionChange();
    afx_msg void OnPriorityTyped();
    afx_msg void OnCompletionTyped();
    afx_msg void OnComboIgnored() {}
    afx_msg LRESULT OnDurationChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    /// The map the page edits when it has a time type, else null.
    CMindMapDoc* TimedMap();
    /// The dirty objects updated and an undo step recorded when the edit changed anything.
    void FinishEdit(CMindMapDoc* pDoc, UINT nDescription, bool bRefresh = true);
    void SetPriority(int priority);
    void SetCompletion(int completion);
    void SetDateFromPicker(bool bStart, const NMDATETIMECHANGE& change);

    CTimeInfoPanel* m_pPanel = nullptr;
    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
    CDurationEdit m_editDuration;
    // The texts as the last refresh showed them: leaving a field that was not edited must not
    // copy the first branch's value onto every selected branch.
    CString m_strShownPriority;
    CString m_strShownCompletion;
    CString m_strShownDuration;
    CString m_strShownResources;
};
