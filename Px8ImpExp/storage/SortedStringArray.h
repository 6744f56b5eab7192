#pragma once

#include "StringTable.h"

#include <px8impexp_export.h>

/// A string table kept in ascending order without regard to case by AddUniqueString.
class PX8IMPEXP_EXPORT CSortedStringArray : public CStringTable
{
public:
    CSortedStringArray() = default;

    /// The index of text, found by binary search; -1 when it is not there.
    int GetIndexOfString(const char* text) override;
    /// The index of text, or the index at which it would be inserted; -1 for an empty array.
    int FindIndexForString(const char* text);
    /// The index of the new copy, or -1 when text is already there in any letter case.
    int AddUniqueString(const char* text);
};
