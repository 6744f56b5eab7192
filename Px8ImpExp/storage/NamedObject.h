#pragma once

#include "StringEx.h"

#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>

class CNamePool;

/// A stored object whose name is unique within its name pool.
class PX8IMPEXP_EXPORT CNamedObject : public virtual CPersistentObject
{
public:
    CNamedObject() = default;

    /// The pool went away; it is not called back.
    virtual void PoolDestroyed();
    /// 1 when the name (or, with bMakeValid, the pool's valid variant of it) was taken.
    virtual int SetName(const char* pszName, int bMakeValid);
    /// 0 when the pool refuses the name, which leaves the object without a pool.
    virtual int SetNamePool(CNamePool* pPool);
    virtual void ClearName();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const char* GetName() const { return m_name.c_str(); }
    bool IsInNamePool() const { return m_pNamePool != nullptr; }
    CNamePool* GetNamePool() const { return m_pNamePool; }

protected:
    /// Leaves the pool.
    void Destroy() override;

private:
    CStringEx m_name;
    CNamePool* m_pNamePool = nullptr;
};
