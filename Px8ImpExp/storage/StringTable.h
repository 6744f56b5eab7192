#pragma once

#include "JPersist.h"
#include "StringArray.h"

#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>

/// A string array that is stored as an object ("Count", "item0" …) and as a record.
class PX8IMPEXP_EXPORT CStringTable : public pravex::CStringArray,
                                      public CPersistentObject,
                                      public CJPersist
{
public:
    CStringTable() = default;

    static const char* _GetType() { return "StringTable"; }

    /// Leaves the object table's care, then frees the strings.
    void Destroy() override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    GUID GetClassID() override;
    WORD GetVersion() override { return 3; }
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;
};
