#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::spelling {

/// The code point at text[pos] and its length in bytes; a byte that starts no valid sequence
/// is taken alone (text that is not UTF-8 still moves on).
char32_t DecodeAt(std::string_view text, size_t pos, size_t* length);
void AppendUtf8(std::string& out, char32_t cp);

/// Letters of words: ASCII letters, and code points beyond ASCII other than spaces, punctuation
/// and symbols of the Latin-1 and general-punctuation blocks.
bool IsLetter(char32_t cp);
bool IsDigit(char32_t cp);
bool IsApostrophe(char32_t cp);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
/// Upper-case first letter, the rest as it was.
std::string Capitalise(std::string_view text);

bool HasUpper(std::string_view text);
bool HasLower(std::string_view text);
bool IsCapitalised(std::string_view text); // first letter upper, none of the rest

/// Optimal string alignment distance over code points: edits plus swaps of neighbours.
int EditDistance(std::string_view a, std::string_view b);
size_t CodePointCount(std::string_view text);

} // namespace platform::spelling
