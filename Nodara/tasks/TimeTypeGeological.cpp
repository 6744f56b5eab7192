/*
 * Sets up a time type that shows years only: the constructor supplies the time value, limits that
 * are symmetric around 0 and a single format, and then calls Init.
 */
#include "tasks/TimeTypeGeological.h"

#include "document/IDocumentApp.h"
#include "res/TasksRes.h"

#include <NdBase/TimeGeological.h>

CTimeTypeGeological::CTimeTypeGeological()
{
    m_pTimeValue = new CTimeGeological(0.0);
    m_strTimeTypeName = LoadDocumentString(IDS_TIMETYPE_GEOLOGICAL);
    m_dMin = -20000000000.0;
    m_dMax = 20000000000.0;
    m_dInitTime = 0;
    m_dStartGap = m_dEndGap = 1000000;
    m_Formats = {"%Y"};
    Init();
}

CString CTimeTypeGeological::GetTypeName()
{
    return "Geological";
}

CString CTimeTypeGeological::GetDescription()
{
    return LoadDocumentString(IDS_TIMETYPE_GEOLOGICAL_DESC);
}
