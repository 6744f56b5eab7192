#pragma once

#include <Px8ImpExp/Array.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>

class CPageManager;

/// A named set of page ids, kept in ascending order of their bytes without duplicates.
class PX8IMPEXP_EXPORT CPageGroup : public CJPersist, public CPersistentObject
{
public:
    CPageGroup() = default;

    GUID GetClassID() override;
    WORD GetVersion() override { return 3; }
    /// Reads the name and the description; the page list of the record is the page tree's to
    /// read.
    int LoadM7(CJInStream* pStream, WORD version) override;
    /// Writes each id as the number its page received in the numbering of the page manager
    /// set with SetNumbering; an id without a numbered page as 0.
    int SaveM7(CJOutStream* pStream) override;
    /// The page tree whose numbering the record writes; not owned.
    void SetNumbering(CPageManager* pManager) { m_pNumbering = pManager; }

    virtual CStringEx GetName();
    virtual CStringEx GetDescription();
    virtual bool IsInGroup(const GUID& id);
    virtual void SetName(const char* pszName);
    virtual void SetDescription(const char* pszDescription);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    int AddToGroup(const GUID& id);
    int DeleteFromGroup(const GUID& id);
    /// The all-zero id outside 0 to count - 1.
    GUID GetPageIdAtIndex(int index) const;
    int FindExactIndex(const GUID& id);
    int GetCount() const { return m_ids.GetSize(); }

protected:
    /// The index of the id, or where it would be inserted.
    virtual int FindIndex(const GUID& id);

private:
    CStringEx m_name;
    CStringEx m_description;
    pravex::CArray<GUID> m_ids;
    CPageManager* m_pNumbering = nullptr;
};
