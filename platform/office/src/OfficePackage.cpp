/*
 * Supplies the two steps of saving a document as a zip package: escaping text for its XML parts,
 * and writing the finished parts to a temporary file that is then renamed over the target.
 */
#include "OfficePackage.h"

#include <zipkit.h>

#include <cstdio>

namespace platform::office {

std::string EscapeXmlText(std::string_view text, bool keepLineBreaks)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up, which would be negative where char is
            // signed. A carriage return is dropped even when line breaks are kept.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t'
                || (keepLineBreaks && ch == '\n'))
                out += ch;
        }
    }
    return out;
}

bool WritePackageParts(const std::string& path, const std::vector<PackagePartRef>& parts,
                       std::string& error)
{
    const std::string temporary = path + ".~part";
    HZIP hZip = CreateZip(temporary.c_str(), nullptr);
    if (!hZip) {
        error = "The file cannot be created.";
        return false;
    }
    bool ok = true;
    // After the first failure the remaining parts are skipped.
    for (const auto& [name, pBytes] : parts)
        ok = ok
             && ZipAdd(hZip, name.c_str(), pBytes->data(), static_cast<unsigned>(pBytes->size()))
                    == ZR_OK;
    // CloseZip stands first in the condition so that it runs after a failed part too; the handle
    // must be closed before the file is renamed or removed.
    ok = CloseZip(hZip) == ZR_OK && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "The file cannot be written.";
        return false;
    }
    return true;
}

} // namespace platform::office
