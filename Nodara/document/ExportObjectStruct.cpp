/*
 * Stores and reloads one export entry's position, flags and object id, and turns the id into the
 * object itself only when GetObject is first asked.
 */
#include "document/ExportObjectStruct.h"

#include <NdBase/DisplayableObject.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

CDisplayableObject* CExportObjectStruct::GetObject()
{
    // An all-zero id or an entry without a table is not looked up; a lookup that finds nothing
    // leaves m_pObject null, so the next call tries again.
    if (!m_pObject && GetPOM() && !IsEqualGUID(m_objectRef, GUID{}))
        m_pObject = dynamic_cast<CDisplayableObject*>(GetPOM()->GetObjectA(m_objectRef));
    return m_pObject;
}

CString CExportObjectStruct::GetEvaluatedName()
{
    CDisplayableObject* pObject = GetObject();
    return pObject ? pObject->GetEvaluatedName() : CString();
}

bool CExportObjectStruct::Save(CStorage* pStorage, bool)
{
    pStorage->Save("XPos", static_cast<LONG>(m_nXPos));
    pStorage->Save("YPos", static_cast<LONG>(m_nYPos));
    pStorage->Save("bManuallyPositionedByUser", static_cast<LONG>(m_bManuallyPositioned));
    pStorage->Save("IncludedInExport", m_bIncluded);
    pStorage->Save("ObjectRef", m_objectRef);
    return true;
}

bool CExportObjectStruct::Load(CStorage* pStorage)
{
    // Each value is read into a local and copied only after its Load succeeds, so a missing or
    // unreadable one leaves the member as it was, such as -1 for a position never set.
    LONG nValue = 0;
    if (pStorage->HasProperty("XPos") && pStorage->Load("XPos", nValue))
        m_nXPos = nValue;
    if (pStorage->HasProperty("YPos") && pStorage->Load("YPos", nValue))
        m_nYPos = nValue;
    if (pStorage->HasProperty("bManuallyPositionedByUser")
        && pStorage->Load("bManuallyPositionedByUser", nValue))
        m_bManuallyPositioned = nValue != 0 ? 1 : 0;
    bool bIncluded = m_bIncluded;
    if (pStorage->HasProperty("IncludedInExport") && pStorage->Load("IncludedInExport", bIncluded))
        m_bIncluded = bIncluded;
    GUID ref = m_objectRef;
    if (pStorage->HasProperty("ObjectRef") && pStorage->Load("ObjectRef", ref))
        m_objectRef = ref;
    return true;
}
