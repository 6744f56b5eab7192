#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>

class CNamedObject;
class CNamePool;

/// Names another object of a name pool; keeps the target's id once found and follows its
/// renames.
class PX8IMPEXP_EXPORT CReference : public CJPersist, public virtual CPersistentObject
{
public:
    CReference() = default;
    explicit CReference(const char* pszName);

    static const char* _GetType() { return "Reference"; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Looks the name up at once when there is a pool.
    virtual void SetName(const char* pszName);
    /// The target's present name while it exists, else the last name known.
    virtual const char* GetName();
    /// No look-up happens here.
    virtual void SetNamePool(CNamePool* pPool);
    /// The target's id while the table holds it; the all-zero id otherwise.
    virtual GUID GetId();
    virtual CNamedObject* GetObjectA();
    virtual CNamePool* GetNamePool() { return m_pNamePool; }

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

protected:
    GUID m_targetId = ID_NULL_OBJECT;
    CStringEx m_name;
    CNamePool* m_pNamePool = nullptr;
};
