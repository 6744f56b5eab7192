#include "TextSearch.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kDelimiters = " \t\n\r,./?<>;:\"'{[}]~`%^&*()-+=!";

bool IsDelimiter(char c)
{
    return kDelimiters.find(c) != std::string_view::npos;
}

std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

} // namespace

int FindTextA(int& position, int& length, const char* text, const char* search, int matchCase,
              int wholeWord)
{
    if (!search || !*search)
        return 0;
    std::string haystack = text ? text : "";
    std::string needle = search;
    if (!matchCase) {
        haystack = LowerAscii(haystack);
        needle = LowerAscii(needle);
    }
    size_t start = position > 0 ? static_cast<size_t>(position) : 0;
    while (true) {
        const size_t match =
            start <= haystack.size() ? haystack.find(needle, start) : std::string::npos;
        if (match == std::string::npos) {
            position = -1;
            return 0;
        }
        const size_t end = match + needle.size();
        const bool counts = !wholeWord
                            || ((match == 0 || IsDelimiter(haystack[match - 1]))
                                && (end == haystack.size() || IsDelimiter(haystack[end])));
        if (counts) {
            position = static_cast<int>(match);
            length = static_cast<int>(needle.size());
            return 1;
        }
        // A rejected match is skipped whole: no overlapping candidate inside it is tried.
        start = end;
        if (start == haystack.size()) {
            position = -1;
            return 0;
        }
    }
}

int FindTextA(const char* text, const char* search, int matchCase, int wholeWord)
{
    int position = 0;
    int length = 0;
    return FindTextA(position, length, text, search, matchCase, wholeWord);
}

int ReplaceTextA(CString& text, const char* search, const char* replacement, int matchCase,
                 int wholeWord)
{
    if (!replacement)
        return 0;
    int position = 0;
    int length = 0;
    if (!FindTextA(position, length, text.GetString(), search, matchCase, wholeWord))
        return 0;
    text.Delete(position, length);
    text.Insert(position, replacement);
    return 1;
}

int ReplaceAll(CString& text, const char* search, const char* replacement, int matchCase,
               int wholeWord)
{
    if (!replacement)
        return 0;
    const int replacementLength = static_cast<int>(std::strlen(replacement));
    int position = 0;
    int count = 0;
    // Every pass removes the matched text from what is still to be searched, so this ends even
    // with an empty replacement; each match, also one that closing a gap brings forward, is
    // replaced.
    while (true) {
        int length = 0;
        if (!FindTextA(position, length, text.GetString(), search, matchCase, wholeWord))
            break;
        text.Delete(position, length);
        text.Insert(position, replacement);
        ++count;
        position += replacementLength;
    }
    return count;
}
