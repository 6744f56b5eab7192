/*
 * Writes the local date by the user's short-date pattern, one item for each run of the same
 * letter.
 */
#include "SysVar_Date.h"

#include "SysVarProvider.h"

#include <cctype>
#include <cstdio>
#include <string>

CStringEx CSysVar_Date::GetValue(CPageElement*)
{
    const SYSTEMTIME time = CSysVarProvider::Get().GetLocalTime();
    const std::string pattern = CSysVarProvider::Get().GetShortDatePattern();
    std::string text;
    // With day 5, month 3 and year 1999, "dd-MM-yy" gives "5-3-1999": run length never changes the
    // padding or the year's four digits.
    for (size_t i = 0; i < pattern.size();) {
        const int c = std::toupper(static_cast<unsigned char>(pattern[i]));
        size_t end = i + 1;
        while (end < pattern.size() && std::toupper(static_cast<unsigned char>(pattern[end])) == c)
            ++end;
        if (c == 'D') {
            text += std::to_string(time.wDay);
        } else if (c == 'M') {
            text += std::to_string(time.wMonth);
        } else if (c == 'Y') {
            char year[16];
            std::snprintf(year, sizeof(year), "%04i", static_cast<int>(time.wYear));
            text += year;
        } else {
            // Other characters appear once per run, and letters among them in upper case.
            text += static_cast<char>(c);
        }
        i = end; // a run of any length is one item
    }
    return CStringEx(text.c_str());
}
