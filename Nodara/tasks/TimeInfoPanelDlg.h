#pragma once

// The time page of the time info panel: the timeline's scale, the selected branch's start and
// end time, and the map's end-time definitions and info on branches.

#include <afxwin.h>

class CBaseNode;
class CMindMapDoc;
class CTimeInfoPanel;

class CTimeInfoPanelDlg : public CDialog
{
public:
    CTimeInfoPanelDlg() = default;

    BOOL Create(CTimeInfoPanel* pPanel);
    /// Enables and fills the controls from the active map and its first selected branch.
    void UpdatePage();
    /// Opens the start or end time's picker; at its default place when `bDefaultPlace`.
    void PickStart(bool bDefaultPlace);
    void PickEnd(bool bDefaultPlace);
    /// The time scale list's choice made the map's time type.
    void ChangeTimeScale();
    void DeleteTimes();
    void EditEndTimeDefinitions();
    void SwitchInfoOnBranches();

    /// The first selected branch of the map, or null.
    static CBaseNode* FirstSelectedNode(CMindMapDoc* pDoc);

protected:
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnScaleChange();
    afx_msg void OnStartClicked();
    afx_msg void OnEndClicked();
    DECLARE_MESSAGE_MAP()

    void SaveUndoStep(UINT nDescription, bool bAlways = false);

    CTimeInfoPanel* m_pPanel = nullptr;
};
