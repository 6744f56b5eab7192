/*
 * Shows the value in place of "%U", rounded and grouped by the base class helpers.
 */
#include "TimeGeological.h"

CTimeGeological::CTimeGeological(double time)
    : CTimeBase(time)
{}

CString CTimeGeological::Format(CString format)
{
    CString number = GetAsString(m_time, 0);
    AddThousandSeperators(number);
    format.Replace("%U", number);
    return format;
}
