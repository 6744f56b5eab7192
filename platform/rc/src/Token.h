#pragma once

#include <cstdint>
#include <string>

namespace platform::rc {

struct Token
{
    enum class Kind { Identifier, Number, String, Punct, End };

    Kind kind = Kind::End;
    std::string text;    // the identifier, the operator, or a string's bytes with escapes resolved
    uint32_t value = 0;  // a number's value
    bool isLong = false; // a number written with an L suffix
    bool wide = false;   // a string written L"..."
    bool escapedBytes = false; // the string holds \x or octal escapes: its bytes are not text
    int codePage = 65001;      // the code page in force where a string was written
    std::string file;
    int line = 0;

    bool Is(const char* punct) const { return kind == Kind::Punct && text == punct; }
    bool IsWord(const char* word) const; // identifier, compared without case
};

} // namespace platform::rc
