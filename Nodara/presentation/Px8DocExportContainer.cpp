/*
 * Stores a document id and path beside the base container's data. Save and Load share two key
 * names, which must change together, and a failure of the base part ends either call early.
 */
#include "presentation/Px8DocExportContainer.h"

#include <Vault/Storage.h>

bool CPx8DocExportContainer::Save(CStorage* pStorage, bool bDeep)
{
    if (!CContainer::Save(pStorage, bDeep))
        return false;
    pStorage->Save("DocId", m_docId);
    pStorage->Save("DocPath", m_docPath);
    return true;
}

bool CPx8DocExportContainer::Load(CStorage* pStorage)
{
    if (!CContainer::Load(pStorage))
        return false;
    pStorage->Load("DocId", m_docId);
    pStorage->Load("DocPath", m_docPath);
    return true;
}

void CPx8DocExportContainer::Set(const CString& path, const GUID& documentId)
{
    m_docPath = path;
    m_docId = documentId;
}
