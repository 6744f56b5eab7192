#pragma once

#include "Array.h"

#include <px8impexp_export.h>
#include <windows.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;

namespace pravex {

/// An array of heap copies of C strings (or nulls) that it owns.
class PX8IMPEXP_EXPORT CStringArray : public CArray<char*>
{
public:
    CStringArray() = default;
    ~CStringArray() override;

    void Destroy() override;
    /// Stores a copy of text, or null.
    void InsertAt(int index, char* text) override;
    void DeleteAt(int index) override;
    void SetAt(int index, char* text) override;
    /// The first index whose string equals text without regard to case; -1 when none.
    virtual int GetIndexOfString(const char* text);
    /// The count is 16 bits wide in versions 0 and 1, 8 bits in 2 and 32 bits from 3 on.
    virtual void LoadFromStream(CJInStreamWrapper& in, int version);
    virtual void SaveToStream(CJOutStreamWrapper& out);

    void InsertAt(int index, const char* text) { InsertAt(index, const_cast<char*>(text)); }
    void SetAt(int index, const char* text) { SetAt(index, const_cast<char*>(text)); }

protected:
    static char* Copy(const char* text);
    void FreeStrings();
};

} // namespace pravex
