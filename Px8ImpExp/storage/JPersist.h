#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CJInStream;
class CJOutStream;

/// A class that writes itself as a record: class id, version and data. Loads and saves answer
/// a positive value on success; 0 or a failure code otherwise.
class PX8IMPEXP_EXPORT CJPersist
{
public:
    virtual ~CJPersist() = default;

    virtual GUID GetClassID() = 0;
    virtual WORD GetVersion() = 0;
    virtual int LoadM7(CJInStream* pStream, WORD version) = 0;
    virtual int SaveM7(CJOutStream* pStream) = 0;
    /// The record of the concrete kind inside the base class's record.
    virtual WORD GetVersionPlug() { return 1; }
    virtual GUID GetClassIDM7Plug() { return GUID{}; }
    virtual int LoadM7Plug(CJInStream*, WORD) { return 0; }
    virtual int SaveM7Plug(CJOutStream*) { return 0; }
};
