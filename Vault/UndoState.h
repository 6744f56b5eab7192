#pragma once

#include <afx.h>
#include <guiddef.h>
#include <vault_export.h>

#include <list>
#include <memory>

class CBinStorageManager;
class CPersistentObject;
class CPOM;

/// The changes recorded since one commit: ids of created, deleted and changed objects, and a
/// snapshot of each touched object as it was before its first change.
class VAULT_EXPORT CUndoState
{
public:
    /// `pPOM` is not owned.
    explicit CUndoState(CPOM* pPOM);
    ~CUndoState();
    CUndoState(const CUndoState&) = delete;
    CUndoState& operator=(const CUndoState&) = delete;

    void RecordCreated(CPersistentObject* pObject);
    /// Nothing for an object already recorded in this state (its dirty flag is set).
    void RecordDeleted(CPersistentObject* pObject);
    void RecordDirty(CPersistentObject* pObject);
    /// Clears the flags of the created and changed objects still in the table.
    void ClearDirtyFlags();
    /// Brings the objects back to their snapshots and deletes the ones this state created;
    /// the description.
    CString Revert();

    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& description) { m_strDescription = description; }
    CBinStorageManager* GetSnapshot() const { return m_pSnapshot.get(); }

private:
    void Snapshot(CPersistentObject* pObject);

    CPOM* m_pPOM;
    CString m_strDescription;
    std::list<GUID> m_created;
    std::list<GUID> m_deleted;
    std::list<GUID> m_dirtied;
    std::unique_ptr<CBinStorageManager> m_pSnapshot;
};
