#pragma once

#include <Vault/PersistentObject.h>

#include <atlcom.h>
#include <px8impexp_export.h>

/// The COM part of a scriptable stored object: one reference count that COM clients and the
/// object table share, and the object's lock. The factory's COM entry makes the most derived
/// class (ATL::CComObject of it).
class PX8IMPEXP_EXPORT CPx8ComObject : public virtual CPersistentObject,
                                       public ATL::CComObjectRootEx<ATL::CComMultiThreadModel>
{
public:
    CPx8ComObject();
    ~CPx8ComObject() override;

    /// Drops the table's reference: the object goes now unless a script still holds one.
    void DoDelete() override;
};
