#pragma once

#pragma GCC visibility push(default)

// Text conversions of the layer. The system code page is UTF-8; 8-bit text that is not valid
// UTF-8 (files written on Windows) is read as Windows-1252 so its accents survive.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Strict: rejects overlong forms, surrogates and code points above U+10FFFF.
bool IsValidUtf8(std::string_view text);

/// Valid UTF-8 is returned unchanged; anything else is read as Windows-1252.
std::string Utf8FromAnsi(std::string_view text);

/// Decodes as the system code page does: UTF-8, or Windows-1252 for the whole text when it is
/// not valid UTF-8.
std::u16string Utf16FromAnsi(std::string_view text);

/// Each invalid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

/// Unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

/// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

std::u16string Utf16FromCp1252(std::string_view text);

/// Simple case mapping (Latin, Greek, Cyrillic); characters it does not know stay as they are.
char32_t ToUpperChar(char32_t c);
char32_t ToLowerChar(char32_t c);

/// In place and length-preserving. 8-bit text that is not valid UTF-8 is cased as Windows-1252.
void MakeUpperAnsi(char* text, std::size_t length);
void MakeLowerAnsi(char* text, std::size_t length);
void MakeUpperUtf16(char16_t* text, std::size_t length);
void MakeLowerUtf16(char16_t* text, std::size_t length);

/// Three-way comparisons answering <0, 0 or >0: code point order, case-insensitive ones on
/// lower-cased characters.
int CompareAnsi(std::string_view a, std::string_view b);
int CompareNoCaseAnsi(std::string_view a, std::string_view b);
int CompareUtf16(std::u16string_view a, std::u16string_view b);
int CompareNoCaseUtf16(std::u16string_view a, std::u16string_view b);

/// Reverses characters, not bytes, when the text is valid UTF-8.
void ReverseAnsi(char* text, std::size_t length);

} // namespace platform

#pragma GCC visibility pop
