#pragma once

// URL text of the WinINet calls: escaping, canonical forms and the parts of a URL.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::wininet {

/// Escapes blanks, controls, bytes past ASCII and "<>\"{}|\\^`" as %XX; '%' too when asked.
std::string EscapeUnsafe(const std::string& text, bool escapePercent);
/// Turns %XX into the byte it names; a '%' not followed by two hex digits stays.
std::string Unescape(const std::string& text);
/// The canonical form under the ICU_ flags; false for text that is no URL.
bool Canonicalize(const std::string& url, unsigned long flags, std::string& out);

struct Span
{
    size_t offset = 0;
    size_t length = 0;
};

struct UrlParts
{
    Span scheme, user, password, host, path, extra;
    uint16_t port = 0; // 0 when the URL names none
};

/// "scheme://user:password@host:port/path?query#fragment"; false without a scheme.
bool Crack(const std::string& url, UrlParts& parts);

} // namespace platform::wininet
