#pragma once

// The docked panel in which the map's kind of time data is chosen and the selected branch's
// time information edited. Task and project maps have pages of their own; timelines get the
// time page.

#include "tasks/PMInfoPanelDlg.h"
#include "tasks/TaskInfoPanelDlg.h"
#include "tasks/TimeInfoPanelDlg.h"

#include <afxwin.h>

#include <memory>
#include <vector>

class CMindMapDoc;
class CTimeType;

class CTimeInfoPanel : public CWnd
{
public:
    static constexpr int kPageTop = 150;

    CTimeInfoPanel();
    ~CTimeInfoPanel() override;

    /// F12 and Ctrl+F12 of the map view: shows the panel and edits the start or end time.
    void EditStartTime();
    void EditEndTime();
    void FocusTimeScale();
    /// A new time type of the registered name becomes the map's; its time information is
    /// converted.
    void SetDocumentTimeType(const CString& typeName);
    /// The page and the document-type list for the active map.
    void UpdatePanel();

    /// The map the panel works on; a test gives its own.
    virtual CMindMapDoc* GetActiveMap();
    /// One sample of each timeline time type, for the names and descriptions of the scales.
    const std::vector<std::unique_ptr<CTimeType>>& GetSamples() const { return m_samples; }
    CTimeInfoPanelDlg& GetTimePage() { return m_timePage; }
    CTaskInfoPanelDlg& GetTaskPage() { return m_taskPage; }
    CPMInfoPanelDlg& GetProjectPage() { return m_projectPage; }
    CComboBox& GetDocumentTypeList() { return m_comboDocType; }
    /// A question to the user; a test answers instead.
    virtual int Ask(UINT nText, UINT nType);
    /// The task and project types are edited as a task list.
    static bool IsTaskType(const CTimeType* pType);
    /// The warning before the kind of time changes; a test answers instead.
    virtual int ShowWarning(UINT nTemplate);
    /// The task information dialog with only its Resources tab; a test answers instead.
    virtual INT_PTR ShowResourcesDialog(CMindMapDoc* pDoc);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDocTypeChange();
    afx_msg LRESULT OnTimeInfoStart(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimeInfoEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectionNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    /// Makes the panel visible in the frame's docking area.
    void ShowInFrame();

    std::vector<std::unique_ptr<CTimeType>> m_samples;
    CTimeInfoPanelDlg m_timePage;
    CTaskInfoPanelDlg m_taskPage;
    CPMInfoPanelDlg m_projectPage;
    CButton m_groupDocType;
    CComboBox m_comboDocType;
    CStatic m_description;
    CFont m_font;
};
