#pragma once

#include <windows.h>

#include <string>

/// Turns a map archive into one XML text: its "Document.xml" with every "cor:Uri" reference to
/// an item under "bin/" replaced by a "cor:Base64" element holding that item's bytes.
class CMMapReader
{
public:
    enum Result {
        kSuccess = 0,
        kUnreadable = -1,
        kNotAnArchive = -2, // also: no "Document.xml", or one that cannot be extracted
        kNotWellFormed = -3,
    };

    /// The XML in xml on success; xml is left empty on failure.
    static int Convert(const BYTE* pData, size_t nSize, std::string& xml);
};
