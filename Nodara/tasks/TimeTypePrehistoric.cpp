/*
 * Sets only the loaded display name, leaving limits, formats and Init alone; the type name is
 * fixed text.
 */
#include "tasks/TimeTypePrehistoric.h"

#include "document/IDocumentApp.h"
#include "res/TasksRes.h"

CTimeTypePrehistoric::CTimeTypePrehistoric()
{
    m_strTimeTypeName = LoadDocumentString(IDS_TIMETYPE_PREHISTORIC);
}

CString CTimeTypePrehistoric::GetTypeName()
{
    return "PreHistoric";
}

CString CTimeTypePrehistoric::GetDescription()
{
    return LoadDocumentString(IDS_TIMETYPE_HISTORIC_DESC);
}
