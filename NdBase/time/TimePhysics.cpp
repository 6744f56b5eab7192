/*
 * Replaces "%U" with the number, a space and the unit text.
 */
#include "TimePhysics.h"

CTimePhysics::CTimePhysics(double time)
    : CTimeBase(time)
{}

CString CTimePhysics::Format(CString format)
{
    format.Replace("%U", GetAsString(m_time, 0) + " " + m_strExtension);
    return format;
}
