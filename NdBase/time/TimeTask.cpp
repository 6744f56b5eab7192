/*
 * Builds calendar values that carry the project limits, and converts them to and from COleDateTime
 * by way of six separate fields, not through the number of seconds.
 */
#include "TimeTask.h"

namespace {

struct OleFields
{
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
};

OleFields FieldsOf(const COleDateTime& date)
{
    OleFields fields;
    SYSTEMTIME time;
    if (date.GetStatus() == COleDateTime::valid && date.GetAsSystemTime(time)) {
        fields.year = time.wYear;
        fields.month = time.wMonth;
        fields.day = time.wDay;
        fields.hour = time.wHour;
        fields.minute = time.wMinute;
        fields.second = time.wSecond;
    }
    return fields;
}

} // namespace

CTimeTask::CTimeTask(int year, int month, int day, int hour, int minute, int second)
    : CTimeStd(year, month, day, hour, minute, second)
{
    InitTimeTask();
}

CTimeTask::CTimeTask(CString year, CString month, CString day, CString hour, CString minute,
                     CString second)
    : CTimeStd(year, month, day, hour, minute, second)
{
    InitTimeTask();
}

CTimeTask::CTimeTask(const COleDateTime& date)
    : CTimeTask()
{
    const OleFields fields = FieldsOf(date);
    *this =
        CTimeTask(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second);
}

// Has to run after the base constructor, which works with the limits of the calendar scale; the
// project limits then replace them.
void CTimeTask::InitTimeTask()
{
    m_min = kMinimum;
    m_max = kMaximum;
}

COleDateTime CTimeTask::GetAsOleDateTime()
{
    const MYSYSTEMTIME fields = Fields();
    const int year = GetYear();
    COleDateTime date(year, fields.month, fields.day, fields.hour, fields.minute, fields.second);
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    // A valid status alone does not prove that the date still means the same moment, so the fields
    // are read back and compared.
    const OleFields back = FieldsOf(date);
    if (back.year != year || back.month != fields.month || back.day != fields.day
        || back.hour != fields.hour || back.minute != fields.minute || back.second != fields.second)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

int CTimeTask::GetDayOfYear()
{
    const MYSYSTEMTIME fields = Fields();
    // Starts from the day of the month and adds the full months before it: 1 March 2024 gives 1 +
    // 31 + 29 = 61.
    int day = fields.day;
    for (int m = 1; m < fields.month; ++m)
        day += GetDaysInMonth(fields.year, m);
    return day;
}
