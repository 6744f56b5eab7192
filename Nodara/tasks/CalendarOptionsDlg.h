#pragma once

// The working-time quantities that convert durations between working and calendar time: of one
// map's project (the standalone dialog), or the defaults for new documents kept in the profile
// (the "Project Management" page of the Options dialog).

#include <winext/EDialog.h>

#include <afxwin.h>

class CProjectBase;

class CCalendarOptionsDlg : public EDialog
{
public:
    /// `nIDTemplate`: the Options page or the standalone dialog.
    CCalendarOptionsDlg(CWnd* pParent, UINT nIDTemplate);

    BOOL OnInitDialog() override;
    /// Checks the three fields in order; the first one out of range gets the focus and the
    /// message. Neither OK path calls it.
    virtual bool Validate();
    /// Stores every value within its range, to the project or the profile; the others keep
    /// their stored value.
    void Commit();

    /// Hours as typed: "," and the decimal separator both read as the decimal point.
    static double ParseHours(CString text, const CString& separator);
    /// Minutes shown as hours with two decimals and the separator.
    static CString FormatHours(int nMinutes, const CString& separator);
    /// Whole minutes of the hours, the nearest one.
    static int HoursToMinutes(double hours);

    /// The map's project and its document's title; no project for the defaults.
    CProjectBase* m_pProject = nullptr;
    CString m_strDocumentTitle;
    int m_nMinutesPerDay = 480;
    int m_nMinutesPerWeek = 2400;
    int m_nDaysPerMonth = 20;
    CString m_strDecimal = ",";

protected:
    void OnOK() override;
    afx_msg void OnDeltaPosDay(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnDeltaPosWeek(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnCalendar();
    DECLARE_MESSAGE_MAP()

    /// The spin starts from the whole number typed in its edit.
    void SyncSpin(UINT nSpin, UINT nEdit);
};
