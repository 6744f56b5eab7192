/*
 * Keeps strings sorted by means of one binary search. FindIndexForString answers a match or an
 * insertion point, and its callers compare the item there to learn which. Items inserted by other
 * means must keep the order too, or the search misses them.
 */
#include "SortedStringArray.h"

#include <stringapiset.h>

namespace {

int Compare(const char* a, const char* b)
{
    return lstrcmpiA(a ? a : "", b ? b : "");
}

} // namespace

int CSortedStringArray::FindIndexForString(const char* text)
{
    if (GetSize() == 0)
        return -1;
    int low = 0;
    int high = GetSize() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int order = Compare(GetAt(middle), text);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // For "fig" in {"apple", "pear"}, low moves to 1 and high then drops to 0, giving insertion
    // index 1.
    return low;
}

int CSortedStringArray::GetIndexOfString(const char* text)
{
    const int index = FindIndexForString(text);
    if (index < 0 || index >= GetSize() || Compare(GetAt(index), text) != 0)
        return -1;
    return index;
}

int CSortedStringArray::AddUniqueString(const char* text)
{
    int index = FindIndexForString(text);
    if (index < 0) {
        index = 0;
    } else if (index < GetSize() && Compare(GetAt(index), text) == 0) {
        return -1;
    }
    InsertAt(index, text);
    return index;
}
