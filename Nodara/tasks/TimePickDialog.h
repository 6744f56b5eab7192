#pragma once

// The time-of-day fields of the date, day and week pickers: hours, minutes and seconds, each
// optional from the coarsest on, and AM/PM where the user's clock has twelve hours.

#include "editing/EditReturn.h"

#include <afxcmn.h>
#include <afxctrls.h>
#include <afxdlg.h>

class CTimePickDialog : public CDialog
{
public:
    explicit CTimePickDialog(CWnd* pParent = nullptr);

    /// A child of the picker over `pPlaceholder`, which it hides.
    BOOL Create(CWnd* pParent, CWnd* pPlaceholder);
    /// Texts on the 24-hour clock; empty means not given.
    void SetTime(const CString& hours, const CString& minutes, const CString& seconds);
    /// The hour on the 24-hour clock, or empty.
    CString GetHours();
    CString GetMinutes();
    CString GetSeconds();
    void EnableTime(bool bEnable);

    BOOL OnInitDialog() override;

    CString m_strHours; // as shown: 1 to 12 on a 12-hour clock
    CString m_strMinutes;
    CString m_strSeconds;
    bool m_b12Hour;
    bool m_bEnabled = true;
    int m_nAmPm = 0; // 0 AM, 1 PM
    COLORREF m_crBackground = RGB(255, 255, 255);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnChangeHours();
    afx_msg void OnChangeMinutes();
    afx_msg void OnChangeSeconds();
    afx_msg void OnSelChangeAmPm();
    afx_msg LRESULT OnCommitField(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDeltaPosHours(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnDeltaPosMinutes(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnDeltaPosSeconds(NMHDR* pNotify, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    void UpdateControls();
    void NotifyParent();
    /// Only a change between empty and given is taken while typing.
    void TypedInto(UINT nField);
    void Step(UINT nField, int delta);
    CString* Member(UINT nField);

    CEditReturn m_editHours;
    CEditReturn m_editMinutes;
    CEditReturn m_editSeconds;
    CSpinButtonCtrl m_spinHours;
    CSpinButtonCtrl m_spinMinutes;
    CSpinButtonCtrl m_spinSeconds;
    CComboBox m_comboAmPm;
    CBrush m_brBackground;
    bool m_bUpdating = false;
};
