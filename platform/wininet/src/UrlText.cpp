#include "UrlText.h"

#include "wininet.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace platform::wininet {

namespace {

bool IsUnsafe(unsigned char c)
{
    return c <= 0x20 || c >= 0x7F || std::strchr("<>\"{}|\\^`", c);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

/// The length of "scheme:" at the start, or 0.
size_t SchemeLength(const std::string& url)
{
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return 0;
    for (size_t i = 1; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return i > 1 ? i + 1 : 0; // one letter is a drive, not a scheme
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

/// Removes "." and ".." segments; a relative path keeps the ".." it cannot resolve.
std::string RemoveDotSegments(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> segments;
    size_t pos = absolute ? 1 : 0;
    bool trailingSlash = false;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(pos, end - pos);
        trailingSlash = end < path.size() || segment == "." || segment == "..";
        if (segment == ".") {
        } else if (segment == "..") {
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (!absolute)
                segments.push_back(segment);
        } else if (end < path.size() || !segment.empty()) {
            segments.push_back(segment);
            trailingSlash = end < path.size();
        }
        pos = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < segments.size(); ++i)
        out += (i ? "/" : "") + segments[i];
    if (trailingSlash && !segments.empty())
        out += '/';
    return out;
}

} // namespace

std::string EscapeUnsafe(const std::string& text, bool escapePercent)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsUnsafe(c) || (escapePercent && c == '%')) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Canonicalize(const std::string& url, unsigned long flags, std::string& out)
{
    std::string text = (flags & ICU_DECODE) ? Unescape(url) : url;
    // The query and fragment are the page's business in browser mode.
    std::string tail;
    const size_t cut = text.find_first_of("?#");
    if (cut != std::string::npos) {
        tail = text.substr(cut);
        text.erase(cut);
    }
    const size_t scheme = SchemeLength(text);
    size_t pathStart = scheme;
    if (text.compare(scheme, 2, "//") == 0 && scheme) {
        const size_t slash = text.find('/', scheme + 2);
        pathStart = slash == std::string::npos ? text.size() : slash;
    }
    std::string head = text.substr(0, pathStart);
    std::string path = text.substr(pathStart);
    if (!(flags & ICU_NO_META))
        path = RemoveDotSegments(path);
    auto encode = [&](const std::string& part) {
        if (flags & ICU_NO_ENCODE)
            return part;
        if (flags & ICU_ENCODE_SPACES_ONLY) {
            std::string spaced;
            for (char c : part)
                spaced += c == ' ' ? std::string("%20") : std::string(1, c);
            return spaced;
        }
        return EscapeUnsafe(part, (flags & ICU_ENCODE_PERCENT) != 0);
    };
    out = encode(head + path) + ((flags & ICU_BROWSER_MODE) ? tail : encode(tail));
    return true;
}

bool Crack(const std::string& url, UrlParts& parts)
{
    parts = UrlParts{};
    const size_t schemeEnd = SchemeLength(url);
    if (!schemeEnd)
        return false;
    parts.scheme = {0, schemeEnd - 1};
    size_t pos = schemeEnd;
    if (url.compare(pos, 2, "//") == 0) {
        pos += 2;
        size_t authorityEnd = url.find_first_of("/?#", pos);
        if (authorityEnd == std::string::npos)
            authorityEnd = url.size();
        size_t hostStart = pos;
        if (const size_t at = url.rfind('@', authorityEnd - 1);
            at != std::string::npos && at >= pos && at < authorityEnd) {
            const size_t colon = url.find(':', pos);
            if (colon != std::string::npos && colon < at) {
                parts.user = {pos, colon - pos};
                parts.password = {colon + 1, at - colon - 1};
            } else {
                parts.user = {pos, at - pos};
            }
            hostStart = at + 1;
        }
        size_t hostEnd = authorityEnd;
        const size_t bracket = url.find(']', hostStart);
        const size_t colon = url.find(
            ':', bracket != std::string::npos && bracket < authorityEnd ? bracket : hostStart);
        if (colon != std::string::npos && colon < authorityEnd) {
            hostEnd = colon;
            unsigned long port = 0;
            for (size_t i = colon + 1; i < authorityEnd; ++i) {
                if (!std::isdigit(static_cast<unsigned char>(url[i])) || port > 65535)
                    return false;
                port = port * 10 + static_cast<unsigned long>(url[i] - '0');
            }
            if (port > 65535)
                return false;
            parts.port = static_cast<uint16_t>(port);
        }
        parts.host = {hostStart, hostEnd - hostStart};
        pos = authorityEnd;
    }
    size_t extra = url.find_first_of("?#", pos);
    if (extra == std::string::npos)
        extra = url.size();
    parts.path = {pos, extra - pos};
    parts.extra = {extra, url.size() - extra};
    return true;
}

} // namespace platform::wininet
