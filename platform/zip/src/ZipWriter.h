#pragma once

#include "MemoryStream.h"

#include <zip.h>
#include <zipkit.h>

#include <ctime>
#include <memory>
#include <string>

namespace platform::zipkit {

/// An archive being written to a file or to memory.
class ZipWriter
{
public:
    /// Null when the file cannot be created.
    static std::unique_ptr<ZipWriter> ToFile(const std::string& path, const char* password);
    /// buffer (may be null) receives the archive when it is closed.
    static std::unique_ptr<ZipWriter> ToMemory(void* buffer, unsigned int size,
                                               const char* password);
    ~ZipWriter();

    ZRESULT AddFile(const std::string& name, const std::string& path);
    ZRESULT AddMemory(const std::string& name, const void* data, unsigned int size);
    ZRESULT AddFolder(const std::string& name);
    ZRESULT GetMemory(void** buffer, unsigned long* size);
    ZRESULT Close();

private:
    ZipWriter() = default;

    ZRESULT Add(const std::string& name, const unsigned char* data, std::size_t size,
                std::time_t modified, DWORD attributes, bool folder);
    ZRESULT AddEncrypted(const std::string& name, const zip_fileinfo& info,
                         const unsigned char* data, std::size_t size, bool ascii);
    ZRESULT End();

    void* m_zip = nullptr;
    std::unique_ptr<MemoryStream> m_memory;
    void* m_buffer = nullptr;
    unsigned int m_bufferSize = 0;
    std::string m_password; // empty: items are stored in the clear
    bool m_ended = false;
    bool m_failed = false;
};

} // namespace platform::zipkit
