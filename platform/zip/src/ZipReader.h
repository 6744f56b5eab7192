#pragma once

#include "MemoryStream.h"

#include <unzip.h>
#include <zipkit.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::zipkit {

/// An archive opened for reading from a file or from a copy of bytes in memory.
class ZipReader
{
public:
    /// Null when the archive cannot be read or is damaged.
    static std::unique_ptr<ZipReader> FromFile(const std::string& path, const char* password);
    static std::unique_ptr<ZipReader> FromMemory(const void* data, unsigned int size,
                                                 const char* password);
    /// As FromMemory, but reads the bytes where they lie: they must outlive the reader.
    static std::unique_ptr<ZipReader> FromBorrowedMemory(const void* data, unsigned int size,
                                                         const char* password);
    ~ZipReader();

    int Count() const { return static_cast<int>(m_items.size()); }
    ZRESULT Get(int index, ZIPENTRY* entry) const;
    ZRESULT Find(const std::string& name, bool ignoreCase, int* index, ZIPENTRY* entry) const;
    ZRESULT ExtractToFile(int index, const std::string& path);
    ZRESULT ExtractToMemory(int index, void* buffer, unsigned int size);
    void SetBaseDir(const std::string& folder) { m_baseDir = folder; }

private:
    struct Item
    {
        std::string name;
        unz64_file_pos position;
        ZPOS64_T compressed;
        ZPOS64_T uncompressed;
        uLong dosDate;
        uLong external;
        uLong versionMadeBy;
        bool encrypted;
    };

    ZipReader() = default;

    /// Opens the archive in m_memory.
    static std::unique_ptr<ZipReader> FromStream(std::unique_ptr<MemoryStream> memory,
                                                 const char* password);
    bool List();
    ZRESULT OpenItem(int index);
    /// The whole plain content of an encrypted item.
    ZRESULT Decode(int index, std::vector<unsigned char>& out);
    void CloseItem();

    unzFile m_unzip = nullptr;
    std::unique_ptr<MemoryStream> m_memory;
    std::vector<Item> m_items;
    // Item indexes by the name Find compares, exactly and without case: a package of many parts
    // is looked up part by part.
    std::unordered_map<std::string, int> m_byName;
    std::unordered_map<std::string, int> m_byFoldedName;
    std::string m_password;
    std::string m_baseDir;
    std::vector<unsigned char> m_decoded; // an encrypted item being read into memory in parts
    int m_decodedIndex = -1;
    std::size_t m_decodedOffset = 0;
    int m_openIndex = -1; // the item a read into memory left unfinished
    // Item times converted so far: the local time's conversion is dear, and an archive's items
    // share a few times, though a package reader asks for parts written seconds apart in turn.
    mutable std::unordered_map<uLong, FILETIME> m_convertedTimes;
};

} // namespace platform::zipkit
