#pragma once

// What the time info panel's task and project pages share: the date pickers, completion and
// resources fields, the page's layout in the dock and the edits that act on every selected
// branch as one undo step.

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

class CBaseNode;
class CMindMapDoc;
class CTimeInfoPanel;

class CTaskPanelBaseDlg : public CDialog
{
public:
    BOOL Create(UINT nIDTemplate, CTimeInfoPanel* pPanel);
    /// Enables the controls and loads the values of the first selected branch.
    void Refresh();
    void FocusStartPicker();
    void FocusEndPicker();
    void ShowInfo();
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
    afx_msg virtual void OnPriorityChange() = 0;
    afx_msg virtual void OnCompletionChange() = 0;
    DECLARE_MESSAGE_MAP()

    /// Enables the page's controls and shows `pNode`'s values; the fields shared by both pages
    /// are done, and with no branch the node is null.
    virtual void RefreshPage(CMindMapDoc* pDoc, CBaseNode* pNode) = 0;
    virtual void DateChanged(bool bStart, const NMDATETIMECHANGE& change) = 0;
    /// Where a control the page has of its own goes in a page `innerWidth` wide inside the groups;
    /// false leaves the control where it is.
    virtual bool PlaceControl(CWnd* pChild, const CRect& rect, int innerWidth, int& left,
                              int& width);

    /// The map the page edits when it has a time type, else null.
    CMindMapDoc* TimedMap();
    static std::vector<CBaseNode*> SelectedNodes(CMindMapDoc* pDoc);
    /// The dirty objects updated and an undo step recorded when the edit changed anything.
    void FinishEdit(CMindMapDoc* pDoc, UINT nDescription, bool bRefresh = true);
    /// The map's time type switched after the warning, which the person may cancel.
    void SwitchTimeType(UINT nWarning, const char* pszTimeType);
    /// Shows `day` unless the picker already does, so an open drop-down keeps its month.
    static void ShowDay(CDateTimeCtrl& picker, const COleDateTime& day);

    CTimeInfoPanel* m_pPanel = nullptr;
    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
    // Leaving the resources field untouched must not copy the first branch's resources onto
    // every selected branch.
    CString m_strShownResources;
};
