#pragma once

#include "Array.h"

#include <px8impexp_export.h>
#include <windows.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;

/// 32-bit values, such as the page numbers of page records.
class PX8IMPEXP_EXPORT CHashArray : public pravex::CArray<DWORD>
{
public:
    CHashArray() = default;
    CHashArray(const CHashArray& other);
    CHashArray& operator=(const CHashArray& other);

    /// The count's width follows the version as for the string array.
    void LoadFromStream(CJInStreamWrapper& in, int version);
    void SaveToStream(CJOutStreamWrapper& out);
};
