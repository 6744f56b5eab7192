/*
 * Treats one text as a list of keywords split at ';', scanning it anew on each call, so there is
 * no split form to keep in step.
 */
#include "Keyword.h"

#include <cstring>

int CKeyword::GetKeywordCount() const
{
    const char* pText = c_str();
    if (!*pText)
        return 0;
    // One more than the separators after the first character: "a;b;" counts 3, the last one empty.
    int count = 1;
    for (const char* p = pText + 1; *p; ++p)
        if (*p == ';')
            ++count;
    return count;
}

CStringEx CKeyword::GetKeyword(int index) const
{
    const char* pStart = c_str();
    // A leading separator ends the list after an empty first keyword.
    if (!*pStart || *pStart == ';')
        return CStringEx("");
    // Each step passes one separator, so index 0 is the first keyword.
    for (int i = 0; i < index; ++i) {
        const char* pNext = std::strchr(pStart, ';');
        if (!pNext)
            return CStringEx("");
        pStart = pNext + 1;
    }
    const char* pEnd = std::strchr(pStart, ';');
    return CStringEx(CString(pStart, pEnd ? static_cast<int>(pEnd - pStart)
                                          : static_cast<int>(std::strlen(pStart)))
                         .GetString());
}
