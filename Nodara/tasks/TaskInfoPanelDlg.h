#pragma once

// The time info panel's page for task maps: the selected branches' dates, priority, completion
// and resources, and the switch to project management. Every edit acts on all selected branches
// and is one undo step.

#include <afxcmn.h>
#include <afxwin.h>

class CBaseNode;
class CMindMapDoc;
class CTimeInfoPanel;

class CTaskInfoPanelDlg : public CDialog
{
public:
    CTaskInfoPanelDlg() = default;

    BOOL Create(CTimeInfoPanel* pPanel);
    /// Enables the controls and loads the values of the first selected branch.
    void Refresh();
    void FocusStartPicker();
    void FocusEndPicker();
    void DeleteTimes();
    void ShowInfo();
    void EnableProjectManagement();
    /// The task information dialog with only its Resources tab.
    void ResourcesDialog();
    void ResourcesChanged();

    CDateTimeCtrl& GetStartPicker() { return m_startPicker; }
    CDateTimeCtrl& GetEndPicker() { return m_endPicker; }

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
    DECLARE_MESSAGE_MAP()

    /// The map the page edits when it has the task time type, else null.
    CMindMapDoc* TaskMap();
    /// The dirty objects updated and an undo step recorded when the edit changed anything.
    void FinishEdit(CMindMapDoc* pDoc, UINT nDescription, bool bRefresh = true);
    void SetTimeFromPicker(bool bStart, const NMDATETIMECHANGE& change);

    CTimeInfoPanel* m_pPanel = nullptr;
    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
    // Leaving the resources field untouched must not copy the first branch's resources onto
    // every selected branch.
    CString m_strShownResources;
};
