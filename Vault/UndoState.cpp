#include "UndoState.h"

#include "BinStorageManager.h"
#include "POM.h"
#include "PersistentObject.h"
#include "Storage.h"

CUndoState::CUndoState(CPOM* pPOM)
    : m_pPOM(pPOM)
    , m_pSnapshot(std::make_unique<CBinStorageManager>(pPOM))
{}

CUndoState::~CUndoState() = default;

void CUndoState::Snapshot(CPersistentObject* pObject)
{
    if (CStorage* pStorage = m_pSnapshot->CreateStorage(pObject))
        pObject->Save(pStorage, false);
}

void CUndoState::RecordCreated(CPersistentObject* pObject)
{
    m_created.push_back(pObject->GetObjectId());
    // A new object is not dirty yet, so this records its first snapshot as well.
    pObject->SetDirty();
}

void CUndoState::RecordDeleted(CPersistentObject* pObject)
{
    if (pObject->IsDirty())
        return;
    Snapshot(pObject);
    m_deleted.push_back(pObject->GetObjectId());
}

void CUndoState::RecordDirty(CPersistentObject* pObject)
{
    Snapshot(pObject);
    m_dirtied.push_back(pObject->GetObjectId());
}

void CUndoState::ClearDirtyFlags()
{
    for (const std::list<GUID>* pIds : {&m_created, &m_dirtied}) {
        for (const GUID& id : *pIds) {
            if (CPersistentObject* pObject = m_pPOM->GetObjectA(id))
                pObject->ClearDirty();
        }
    }
}

CString CUndoState::Revert()
{
    // Marking first records each object's present content in the table's new state, before
    // anything is restored.
    for (const std::list<GUID>* pIds : {&m_created, &m_dirtied}) {
        for (const GUID& id : *pIds) {
            if (CPersistentObject* pObject = m_pPOM->GetObjectA(id))
                pObject->SetDirty();
        }
    }
    m_pSnapshot->Restore();
    while (!m_created.empty()) {
        const GUID id = m_created.front();
        if (CPersistentObject* pObject = m_pPOM->GetObjectA(id))
            pObject->Delete();
        m_created.pop_front();
    }
    return m_strDescription;
}
