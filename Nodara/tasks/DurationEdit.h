#pragma once

#include "tasks/DurationFormatter.h"
#include "tasks/DurationSpin.h"

#include <afxctrls.h>
#include <afxwin.h>

/// A spin step to the edit: the step in WPARAM.
#define WM_NODARA_DURATION_SPIN (WM_APP + 657)
/// To the parent after the edit read its text back: the edit in WPARAM.
#define WM_NODARA_DURATION_CHANGED (WM_APP + 658)

/// The one way durations and lags are typed: a number and a unit word, with arrows that step
/// the number in whole units.
class CDurationEdit : public CEdit
{
public:
    CDurationEdit();
    ~CDurationEdit() override;

    /// After the edit window exists: the arrows beside it, in the edit's parent.
    void CreateSpin();
    /// Stores both and rewrites the text without telling the parent.
    void SetDuration(double value, int code);
    /// The text read back; the stored pair while the edit has no window.
    void GetDuration(double& value, int& code);
    virtual void SetAllowNegative(bool bAllow) { m_bAllowNegative = bAllow; }

    CDurationFormatter m_formatter;
    double m_dValue = -1.0; // no value
    int m_nFormat = DF_NONE;
    bool m_bSettingText = false;
    bool m_bNotify = true;
    bool m_bAllowNegative = false;
    CDurationSpin m_spin;

protected:
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnSpinStep(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    /// Value and code from the window text; the text itself stays as typed.
    void ReadBack();
    /// The stored pair as text, set only when it differs; the caret goes to the end.
    void WriteText();
    void NotifyParent();
};
