#pragma once

// The general page of the task information: name, duration, dates, completion, priority,
// constraint, deadline and milestone of the selected branches. With several branches it starts
// blank and writes only what was filled in.

#include "tasks/DurationEdit.h"

#include <NdBase/TimeTask.h>
#include <winext/EDialog.h>

#include <afxcmn.h>
#include <afxoledate.h>

class CBaseNode;
class CMindMapBaseDoc;
class CTaskTimeInfo;

class CTaskGeneralDlg : public EDialog
{
public:
    explicit CTaskGeneralDlg(CWnd* pParent = nullptr, CMindMapBaseDoc* pDoc = nullptr);
    ~CTaskGeneralDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CMindMapBaseDoc* GetDocument() const { return m_pDoc; }
    CDurationEdit& GetDurationEdit() { return m_editDuration; }
    CDateTimeCtrl& GetStartPicker() { return m_dtStart; }
    CDateTimeCtrl& GetEndPicker() { return m_dtEnd; }
    CDateTimeCtrl& GetConstraintPicker() { return m_dtConstraint; }
    CDateTimeCtrl& GetDeadlinePicker() { return m_dtDeadline; }
    int GetConstraintType() const { return m_nConstraintType; }

    // Handlers, public so that a picker's change can be played without a mouse.
    void StartChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void EndChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void ConstraintDateChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void DeadlineChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void ConstraintTypeChanged();
    void EstimatedClicked();
    void MilestoneClicked();

protected:
    afx_msg void OnHelpTopic();
    afx_msg void OnPriorityChange();
    afx_msg void OnCompletionChange();
    afx_msg LRESULT OnDurationChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    /// The active map when none was given.
    virtual CMindMapBaseDoc* FindActiveDocument();

    CBaseNode* GetFirstNode() const;
    void FillConstraintTypes(bool bSummary, bool bFromStart);
    void SelectConstraintType();
    void UpdateConstraintDate();
    /// Holds the edit's number within 0 .. nMax.
    void ClampNumber(UINT nID, int nMax);
    bool ScheduleFromStart() const;

    CMindMapBaseDoc* m_pDoc = nullptr;
    CDurationEdit m_editDuration;
    CDateTimeCtrl m_dtStart;
    CDateTimeCtrl m_dtEnd;
    CDateTimeCtrl m_dtConstraint;
    CDateTimeCtrl m_dtDeadline;
    bool m_bMultiple = false;
    CTimeTask m_timeConstraint{0.0};
    CTimeTask m_timeDeadline{0.0};
    CTimeTask m_timeStart{0.0};
    CTimeTask m_timeEnd{0.0};
    int m_nConstraintType = 0;
    COleDateTime m_dtDefault;
    int m_nDurationFormat = DF_NONE;
    double m_dDuration = 0.0;
    bool m_bClamping = false;
};
