/*
 * Chooses the picker dialog that fits a time type's name, gives it the limits and the starting
 * value, and runs it modally. The result goes into m_dTime and m_nFormat, which are meaningful
 * only after Picked; a picked format of -1 stands for no time. The year of the last date picked is
 * kept for the whole program run and offered as the start of the next new date.
 */
#include "tasks/TimePicker.h"

#include "document/MindMapDoc.h"
#include "tasks/DailyTimePicker.h"
#include "tasks/DialogTimePickerReal.h"
#include "tasks/GeologicalTimePicker.h"
#include "tasks/WeeklyTimePicker.h"

#include <NdBase/TimeStd.h>
#include <NdBase/TimeType.h>

#include <afxwin.h>

#include <ctime>

namespace {

/// The year a new date starts in: this year at first, then the year of the last date picked.
int& TimePickerRememberedYear()
{
    // Worked out once, on first use; tm_year counts from 1900.
    static int s_nYear = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_year + 1900;
    }();
    return s_nYear;
}

/// The end-time definitions of the map being edited, or the pickers' defaults without one.
void TimePickerEndTimeDefinitions(bool flags[4])
{
    // Only the year flag is set by default. The map's own flags replace all four if the active MDI
    // child shows a mind map.
    flags[0] = flags[1] = flags[2] = false;
    flags[3] = true;
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    if (auto* pDoc = pChild ? dynamic_cast<CMindMapDoc*>(pChild->GetActiveDocument()) : nullptr)
        pDoc->GetEndTimeDefinitions(flags);
}

// Works with dialogs that offer DoModal, m_dValue and m_nFormat. On cancel the caller's value and
// format stay untouched.
template <class TPicker> int TimePickerRun(TPicker& dialog, double& dTime, int& nFormat)
{
    if (dialog.DoModal() != IDOK)
        return CTimePicker::NotPicked;
    dTime = dialog.m_dValue;
    nFormat = dialog.m_nFormat;
    return CTimePicker::Picked;
}

} // namespace

void CTimePicker::DateToStartFrom(double dLower, bool bEnd, double& dValue, int& nFormat)
{
    if (!bEnd) {
        // A new start ignores dLower and begins on 1 January of the remembered year, at year
        // precision.
        dValue = CTimeStd(TimePickerRememberedYear(), 1, 1, 0, 0, 0).GetTime();
        nFormat = 0;
        return;
    }
    // At year precision a start in March would offer the year's first second, before it.
    dValue = dLower;
    CTimeStd limit(dLower);
    // The finest unit that is not at its beginning decides the precision: 14:30:00 gives 4 for
    // minutes, 15 March at midnight gives 2 for days, and 1 January at midnight gives 0 for years.
    if (limit.GetSecond() != 0)
        nFormat = 5;
    else if (limit.GetMinute() != 0)
        nFormat = 4;
    else if (limit.GetHour() != 0)
        nFormat = 3;
    else if (limit.GetDayOfMonth() != 1)
        nFormat = 2;
    else if (limit.GetMonth() != 1)
        nFormat = 1;
    else
        nFormat = 0;
}

CTimePicker::CTimePicker(int nLeft, int nTop)
    : m_nLeft(nLeft)
    , m_nTop(nTop)
{}

int CTimePicker::PickTime(double dValue, int nFormat, double dLower, double dUpper,
                          CTimeType* pType, bool bEnd)
{
    if (!pType)
        return NotPicked;
    const CString name = pType->GetType();
    bool flags[4];
    TimePickerEndTimeDefinitions(flags);
    CWnd* pParent = AfxGetMainWnd();
    if (name == "CTimeTypeDate" || name == "CTimeTypeTaskManagement"
        || name == "CTimeTypeHistoric") {
        const bool bHistoric = name == "CTimeTypeHistoric";
        // Format -1 means there is no time yet, so a starting date is worked out; historic dates
        // go to the dialog as they are.
        if (!bHistoric && nFormat == -1)
            DateToStartFrom(dLower, bEnd, dValue, nFormat);
        CDialogTimePickerReal dialog(bHistoric, pParent, m_nLeft, m_nTop);
        dialog.SetEndTimeDefinitions(flags);
        dialog.SetLimits(dLower, dUpper);
        dialog.SetTime(dValue, nFormat, bEnd);
        const int result = TimePickerRun(dialog, m_dTime, m_nFormat);
        // Cancelling or picking no time must not change the remembered year, and historic years
        // are kept out of it.
        if (result == Picked && !bHistoric && m_nFormat != -1)
            TimePickerRememberedYear() = CTimeStd(m_dTime).GetYear();
        return result;
    }
    if (name == "CTimeTypeGeological") {
        CGeologicalTimePicker dialog(pParent, m_nLeft, m_nTop);
        dialog.SetLimits(dLower, dUpper);
        dialog.SetTime(dValue, nFormat, bEnd);
        return TimePickerRun(dialog, m_dTime, m_nFormat);
    }
    if (name == "CTimeTypeDaily") {
        CDailyTimePicker dialog(pParent, m_nLeft, m_nTop);
        dialog.SetEndTimeDefinitions(flags);
        dialog.SetLimits(dLower, dUpper);
        dialog.SetTime(dValue, nFormat, bEnd);
        return TimePickerRun(dialog, m_dTime, m_nFormat);
    }
    if (name == "CTimeTypeWeekly") {
        CWeeklyTimePicker dialog(pParent, m_nLeft, m_nTop);
        dialog.SetEndTimeDefinitions(flags);
        dialog.SetLimits(dLower, dUpper);
        dialog.SetTime(dValue, nFormat, bEnd);
        return TimePickerRun(dialog, m_dTime, m_nFormat);
    }
    // A type name without a picker counts as cancelled, so callers change nothing.
    return NotPicked;
}
