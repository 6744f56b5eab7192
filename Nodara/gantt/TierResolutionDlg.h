#pragma once

#include <afxwin.h>

class CGanttTimeScale;

/// "Gantt Timescale": the unit and the label format of the chart's top and bottom tier. OK
/// selects the choice on the time scale; applying it is the caller's.
class CTierResolutionDlg : public CDialog
{
public:
    explicit CTierResolutionDlg(CGanttTimeScale* pTimeScale, CWnd* pParent = nullptr);

    /// Selects the entry carrying pData; false when there is none (or no combo or data).
    static bool SelectItemByData(CComboBox* pCombo, const void* pData);

    CGanttTimeScale* m_pTimeScale;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTopUnitChanged();
    afx_msg void OnBottomUnitChanged();
    DECLARE_MESSAGE_MAP()

    CComboBox m_comboTopUnits;
    CComboBox m_comboTopLabels;
    CComboBox m_comboBottomUnits;
    CComboBox m_comboBottomLabels;
};
