/*
 * Builds an archive through minizip, either in a file or in a MemoryStream that grows as items
 * arrive. The public add calls gather content, time and attributes and meet in Add, which deflates
 * the item or, for a file under a password, passes it to AddEncrypted. A failed write sets
 * m_failed, and later adds are then refused. End closes the minizip handle at most once; GetMemory
 * and Close both go through it, and no item can be added afterwards.
 */
#include "ZipWriter.h"

#include "ZipCrypto.h"
#include "ZipText.h"

#include <fileapi.h>
#include <zip.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace platform::zipkit {

std::unique_ptr<ZipWriter> ZipWriter::ToFile(const std::string& path, const char* password)
{
    std::unique_ptr<ZipWriter> writer(new ZipWriter);
    writer->m_zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!writer->m_zip)
        return nullptr;
    writer->m_password = password ? password : "";
    return writer;
}

std::unique_ptr<ZipWriter> ZipWriter::ToMemory(void* buffer, unsigned int size,
                                               const char* password)
{
    std::unique_ptr<ZipWriter> writer(new ZipWriter);
    writer->m_memory = std::make_unique<MemoryStream>();
    zlib_filefunc64_def functions;
    writer->m_memory->Fill(functions);
    writer->m_zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!writer->m_zip)
        return nullptr;
    writer->m_buffer = buffer;
    writer->m_bufferSize = size;
    writer->m_password = password ? password : "";
    return writer;
}

ZipWriter::~ZipWriter()
{
    // Runs before the members are destroyed, so a writer dropped without Close can still write its
    // directory into m_memory. m_zip is null here when opening failed.
    if (m_zip && !m_ended)
        zipClose(m_zip, nullptr);
}

ZRESULT ZipWriter::Add(const std::string& givenName, const unsigned char* data, std::size_t size,
                       std::time_t modified, DWORD attributes, bool folder)
{
    if (m_ended)
        return ZR_ENDED;
    if (m_failed)
        return ZR_FAILED;
    std::string name = ForwardSlashes(givenName);
    // The trailing slash is what makes the stored item a folder: "sub" becomes "sub/".
    if (folder && (name.empty() || name.back() != '/'))
        name += '/';
    if (name.empty() || name == "/")
        return ZR_ARGS;
    zip_fileinfo info{};
    std::tm local{};
    localtime_r(&modified, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    // minizip takes the full year, but months from 0 as in std::tm, so only the year is adjusted.
    // The time is local, as ZIP dates have no zone.
    info.tmz_date.tm_year = local.tm_year + 1900;
    info.external_fa = attributes;
    // Names with a byte of 0x80 or above get flag 0x800, which tells readers that the name is
    // UTF-8.
    bool ascii = true;
    for (const char c : name)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!folder && !m_password.empty())
        return AddEncrypted(name, info, data, size, ascii);
    // Folders have no content and use method 0, stored. The last argument asks for ZIP64 sizes
    // once the size no longer fits below the 32-bit marker 0xFFFFFFFF.
    int result = zipOpenNewFileInZip4_64(
        m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
        folder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
        nullptr, 0, 0, ascii ? 0 : 0x800, size >= 0xFFFFFFFFu ? 1 : 0);
    if (result != ZIP_OK) {
        m_failed = true;
        return ZR_WRITE;
    }
    // minizip takes an unsigned length, so content goes in steps of 1 MiB: 2.5 MiB is written as
    // 1, 1 and 0.5. An empty item skips the loop.
    for (std::size_t done = 0; result == ZIP_OK && done < size;) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size - done, 1u << 20));
        result = zipWriteInFileInZip(m_zip, data + done, chunk);
        done += chunk;
    }
    // The close stands first in the test so that the item is closed even after a failed write.
    if (zipCloseFileInZip(m_zip) != ZIP_OK || result != ZIP_OK) {
        m_failed = true;
        return ZR_WRITE;
    }
    return ZR_OK;
}

ZRESULT ZipWriter::AddEncrypted(const std::string& name, const zip_fileinfo& info,
                                const unsigned char* data, std::size_t size, bool ascii)
{
    // The minizip we build on has no encryption of its own: the item is deflated and
    // encrypted here and handed over raw.
    std::vector<unsigned char> stored(12);
    std::random_device random;
    for (std::size_t i = 0; i < 11; ++i)
        stored[i] = static_cast<unsigned char>(random());
    // The checksum covers the plain bytes and must be known before encryption, because its top
    // byte ends the 12-byte header.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < size;) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size - done, 1u << 30));
        crc = crc32(crc, data + done, chunk);
        done += chunk;
    }
    stored[11] = static_cast<unsigned char>(crc >> 24); // lets a reader check the password
    z_stream stream{};
    // Negative window bits give a bare deflate stream without the zlib wrapper, as ZIP items need.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                     Z_DEFAULT_STRATEGY)
        != Z_OK)
        return ZR_NOALLOC;
    std::vector<unsigned char> chunk(1 << 16);
    std::size_t offset = 0;
    int status = Z_OK;
    try {
        // The body runs at least once, so an empty item still gets a finished deflate stream.
        // Input goes in steps of up to 1 GiB because avail_in is a uInt.
        do {
            const std::size_t input = std::min<std::size_t>(size - offset, 1u << 30);
            stream.next_in = const_cast<Bytef*>(data ? data + offset : nullptr);
            stream.avail_in = static_cast<uInt>(input);
            offset += input;
            const int flush = offset == size ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled output buffer may mean that more is pending; room left over
            // means that deflate has used up its input.
            do {
                stream.next_out = chunk.data();
                stream.avail_out = static_cast<uInt>(chunk.size());
                status = deflate(&stream, flush);
                stored.insert(stored.end(), chunk.data(),
                              chunk.data() + (chunk.size() - stream.avail_out));
            } while (stream.avail_out == 0);
        } while (offset < size);
    } catch (const std::bad_alloc&) {
        deflateEnd(&stream);
        return ZR_NOALLOC;
    }
    deflateEnd(&stream);
    // Failures up to here leave the archive untouched, so m_failed stays clear and other items can
    // still be added.
    if (status != Z_STREAM_END)
        return ZR_FLATE;
    // Header and data are encrypted in one run, header first, the order in which a reader decrypts
    // them.
    ZipCrypto(m_password).Encrypt(stored.data(), stored.size());
    // The 1 after the compression level selects raw mode, so minizip does not deflate again; flag
    // bit 0 marks the item as encrypted.
    int result = zipOpenNewFileInZip4_64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0,
                                         nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS,
                                         DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                         (ascii ? 0 : 0x800) | 1, size >= 0xFFFFFFFFu ? 1 : 0);
    for (std::size_t done = 0; result == ZIP_OK && done < stored.size();) {
        const auto part =
            static_cast<unsigned>(std::min<std::size_t>(stored.size() - done, 1u << 20));
        result = zipWriteInFileInZip(m_zip, stored.data() + done, part);
        done += part;
    }
    // In raw mode minizip never sees the plain content, so its size and checksum are supplied at
    // the close.
    if (result != ZIP_OK || zipCloseFileInZipRaw64(m_zip, size, crc) != ZIP_OK) {
        m_failed = true;
        return ZR_WRITE;
    }
    return ZR_OK;
}

ZRESULT ZipWriter::AddFile(const std::string& name, const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return ZR_NOFILE;
    // A directory adds just its own entry; its contents are not walked.
    if (S_ISDIR(status.st_mode))
        return Add(name, nullptr, 0, status.st_mtime, FILE_ATTRIBUTE_DIRECTORY, true);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return ZR_NOFILE;
    std::vector<unsigned char> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::bad_alloc&) {
        return ZR_NOALLOC;
    }
    if (file.bad())
        return ZR_READ;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (!(status.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return Add(name, bytes.data(), bytes.size(), status.st_mtime, attributes, false);
}

ZRESULT ZipWriter::AddMemory(const std::string& name, const void* data, unsigned int size)
{
    // Null with size 0 is allowed and makes an empty item.
    if (!data && size != 0)
        return ZR_ARGS;
    return Add(name, static_cast<const unsigned char*>(data), size, std::time(nullptr),
               FILE_ATTRIBUTE_ARCHIVE, false);
}

ZRESULT ZipWriter::AddFolder(const std::string& name)
{
    return Add(name, nullptr, 0, std::time(nullptr), FILE_ATTRIBUTE_DIRECTORY, true);
}

ZRESULT ZipWriter::End()
{
    if (m_ended)
        return ZR_OK;
    // Set before the close, so that neither a later End nor the destructor closes the handle
    // again, even if this close fails.
    m_ended = true;
    return zipClose(m_zip, nullptr) == ZIP_OK ? ZR_OK : ZR_WRITE;
}

ZRESULT ZipWriter::GetMemory(void** buffer, unsigned long* size)
{
    if (!buffer || !size)
        return ZR_ARGS;
    if (!m_memory)
        return ZR_NOTMMAP;
    // The central directory is written on closing; without this step the bytes would not yet form
    // an archive.
    const ZRESULT ended = End();
    if (ended != ZR_OK)
        return ended;
    *buffer = const_cast<unsigned char*>(m_memory->Bytes().data());
    *size = static_cast<unsigned long>(m_memory->Bytes().size());
    return ZR_OK;
}

ZRESULT ZipWriter::Close()
{
    const ZRESULT ended = End();
    if (ended != ZR_OK)
        return ended;
    if (m_memory && m_buffer) {
        // The size is known only once the archive is ended, so a buffer that is too small is
        // reported here and left unwritten.
        if (m_memory->Bytes().size() > m_bufferSize)
            return ZR_MEMSIZE;
        std::memcpy(m_buffer, m_memory->Bytes().data(), m_memory->Bytes().size());
    }
    return m_failed ? ZR_FAILED : ZR_OK;
}

} // namespace platform::zipkit
