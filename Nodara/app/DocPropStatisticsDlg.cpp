/*
 * Fills the page once with the dates, last author, revision and editing time of the summary. The
 * dates run through a table that pairs a control with a getter, and a getter that returns false
 * leaves its control untouched. The static helpers turn seconds into text and keep no state.
 */
#include "app/DocPropStatisticsDlg.h"

#include "document/SummaryInfo.h"
#include "res/ShellRes.h"

#include <afxtime.h>

CDocPropStatisticsDlg::CDocPropStatisticsDlg(CSummaryInfo* pSummary, CWnd* pParent)
    : EDialog(IDD_DOC_PROP_STATISTICS, pParent)
    , m_pSummary(pSummary)
{}

CString CDocPropStatisticsDlg::EditTimeText(int64_t nSeconds)
{
    CString format;
    format.LoadString(IDS_DOCPROP_MINUTES);
    CString text;
    // Integer division drops the rest: 59 seconds gives 0 and 120 gives 2.
    text.Format(format, static_cast<int>(nSeconds / 60));
    return text;
}

CString CDocPropStatisticsDlg::DateTimeText(int64_t nTime)
{
    SYSTEMTIME moment{};
    // The conversion yields local time. A moment that cannot be converted gives an empty text.
    if (!CTime(static_cast<time_t>(nTime)).GetAsSystemTime(moment))
        return CString();
    // The buffers are one character longer than the length passed and start zeroed, so the text is
    // terminated and a failed call leaves it empty.
    char date[161] = {};
    ::GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, &moment, nullptr, date, 160);
    char time[161] = {};
    ::GetTimeFormat(LOCALE_USER_DEFAULT, 0, &moment, nullptr, time, 160);
    return CString(date) + " " + time;
}

BOOL CDocPropStatisticsDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    if (!m_pSummary)
        return TRUE;
    const struct
    {
        int nControl;
        bool (CSummaryInfo::*pGet)(int64_t&) const;
    } moments[] = {
        {IDC_DOCPROP_CREATED, &CSummaryInfo::GetCreatedTime},
        {IDC_DOCPROP_MODIFIED, &CSummaryInfo::GetLastSaveTime},
        {IDC_DOCPROP_ACCESSED, &CSummaryInfo::GetAccessedTime},
        {IDC_DOCPROP_PRINTED, &CSummaryInfo::GetLastPrintedTime},
    };
    for (const auto& moment : moments)
        if (int64_t nTime = 0; (m_pSummary->*moment.pGet)(nTime))
            SetDlgItemText(moment.nControl, DateTimeText(nTime));
    SetDlgItemText(IDC_DOCPROP_LAST_SAVED_BY, m_pSummary->GetLastAuthor());
    SetDlgItemText(IDC_DOCPROP_REVISION, m_pSummary->GetRevisionNumber());
    if (int64_t nSeconds = 0; m_pSummary->GetEditTime(nSeconds))
        SetDlgItemText(IDC_DOCPROP_EDITING_TIME, EditTimeText(nSeconds));
    return TRUE;
}
