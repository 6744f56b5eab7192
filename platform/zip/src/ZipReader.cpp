/*
 * Lists an archive once through minizip, then answers lookups from that list and goes back to
 * stored positions to extract. List fills m_items in directory order, and two name maps point into
 * it by index. Plain items are streamed by minizip, which inflates them and checks their checksum;
 * encrypted ones are read raw, and Decode does both steps itself. One item at most is open in
 * minizip, tracked by m_openIndex, and a partly delivered encrypted item waits in m_decoded, so
 * extractions on one reader must not overlap.
 */
#include "ZipReader.h"

#include "ZipCrypto.h"
#include "ZipText.h"

#include <fcntl.h>
#include <fileapi.h>
#include <unistd.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace platform::zipkit {

namespace {

// Unpacks a DOS date, whose seconds go in steps of two and whose years start at 1980, and reads it
// as local time. For 0x50210000 the year field is 40, so tm_year is 120 for 2020, and the month 1
// and day 1 give midnight on 1 January. A date mktime cannot convert becomes the start of 1970.
FILETIME FileTimeOf(uLong dosDate)
{
    std::tm local{};
    local.tm_sec = static_cast<int>((dosDate & 0x1F) * 2);
    local.tm_min = static_cast<int>((dosDate >> 5) & 0x3F);
    local.tm_hour = static_cast<int>((dosDate >> 11) & 0x1F);
    local.tm_mday = static_cast<int>((dosDate >> 16) & 0x1F);
    local.tm_mon = static_cast<int>(((dosDate >> 21) & 0x0F)) - 1;
    local.tm_year = static_cast<int>(((dosDate >> 25) & 0x7F) + 80);
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        time = 0;
    // FILETIME counts 100-nanosecond steps since 1601.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time) + 11644473600ULL) * 10000000ULL;
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(ticks);
    result.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return result;
}

// Loops because write may take only part of the data. An interrupted call is repeated, while a
// result of 0 counts as failure, since retrying it could loop for ever.
bool WriteFully(int fd, const unsigned char* data, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

/// A name as Find compares it: backslashes as slashes, and lower case when case is ignored.
std::string ComparedName(const std::string& name, bool ignoreCase)
{
    // Only ASCII letters are folded, so the bytes of other UTF-8 characters pass through
    // unchanged. With case ignored, "Docs\A.TXT" becomes "docs/a.txt".
    std::string compared(name);
    for (char& ch : compared) {
        if (ch == '\\')
            ch = '/';
        else if (ignoreCase && ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return compared;
}

} // namespace

std::unique_ptr<ZipReader> ZipReader::FromFile(const std::string& path, const char* password)
{
    std::unique_ptr<ZipReader> reader(new ZipReader);
    reader->m_unzip = unzOpen64(path.c_str());
    reader->m_password = password ? password : "";
    // When List fails, the reader's destructor closes the archive that was opened.
    if (!reader->m_unzip || !reader->List())
        return nullptr;
    return reader;
}

std::unique_ptr<ZipReader> ZipReader::FromMemory(const void* data, unsigned int size,
                                                 const char* password)
{
    if (!data)
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(data);
    return FromStream(
        std::make_unique<MemoryStream>(std::vector<unsigned char>(bytes, bytes + size)), password);
}

std::unique_ptr<ZipReader> ZipReader::FromBorrowedMemory(const void* data, unsigned int size,
                                                         const char* password)
{
    if (!data)
        return nullptr;
    return FromStream(std::make_unique<MemoryStream>(static_cast<const unsigned char*>(data), size),
                      password);
}

// Takes over the stream, since minizip keeps calling into it for as long as the archive is open.
// The function table may be a local, because minizip copies it; the name "memory" is ignored by
// the stream.
std::unique_ptr<ZipReader> ZipReader::FromStream(std::unique_ptr<MemoryStream> memory,
                                                 const char* password)
{
    std::unique_ptr<ZipReader> reader(new ZipReader);
    reader->m_memory = std::move(memory);
    zlib_filefunc64_def functions;
    reader->m_memory->Fill(functions);
    reader->m_unzip = unzOpen2_64("memory", &functions);
    reader->m_password = password ? password : "";
    if (!reader->m_unzip || !reader->List())
        return nullptr;
    return reader;
}

// Runs before the members are destroyed, so a memory stream is still there while minizip closes.
ZipReader::~ZipReader()
{
    if (m_unzip) {
        CloseItem();
        unzClose(m_unzip);
    }
}

// Reads each directory entry into m_items and both name maps. An archive that reports its end at
// the first step has no items and still opens; a failure on any entry rejects the whole archive.
bool ZipReader::List()
{
    int result = unzGoToFirstFile(m_unzip);
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return true;
    // The count the directory states only sizes the lists: a damaged one may state any.
    unz_global_info64 global;
    if (unzGetGlobalInfo64(m_unzip, &global) == UNZ_OK) {
        // A directory that claims five billion entries reserves room for 65536; the lists still
        // grow if there really are more.
        const auto nStated =
            static_cast<std::size_t>(std::min<ZPOS64_T>(global.number_entry, 1u << 16));
        m_items.reserve(nStated);
        m_byName.reserve(nStated);
        m_byFoldedName.reserve(nStated);
    }
    // Room for the longest name an item can have, so each item's entry is read once.
    std::vector<char> stored(std::size_t(1) << 16);
    while (result == UNZ_OK) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_unzip, &info, stored.data(), stored.size(), nullptr, 0,
                                    nullptr, 0)
            != UNZ_OK)
            return false;
        Item item;
        // The length comes from the entry and not from a terminator. Bit 0x800 of the flags marks
        // a name already stored as UTF-8.
        item.name = NameToUtf8(std::string_view(stored.data(), info.size_filename),
                               (info.flag & 0x800) != 0);
        // Lets OpenItem jump straight to the item later without walking the directory again.
        if (unzGetFilePos64(m_unzip, &item.position) != UNZ_OK)
            return false;
        item.compressed = info.compressed_size;
        item.uncompressed = info.uncompressed_size;
        item.dosDate = info.dosDate;
        item.external = info.external_fa;
        item.versionMadeBy = info.version;
        item.encrypted = (info.flag & 1) != 0;
        // The first of two items of one name is the one found.
        const int index = static_cast<int>(m_items.size());
        // emplace leaves an existing key alone. With "A.txt" at index 0 and "a.txt" at 1, the
        // exact map holds both, while the folded map holds "a.txt" for 0. The index is taken
        // before push_back, so it is the place the item is about to get.
        m_byName.emplace(ComparedName(item.name, false), index);
        m_byFoldedName.emplace(ComparedName(item.name, true), index);
        m_items.push_back(std::move(item));
        result = unzGoToNextFile(m_unzip);
    }
    // Any result but the end of the list means the walk broke off on a damaged entry.
    return result == UNZ_END_OF_LIST_OF_FILE;
}

ZRESULT ZipReader::Get(int index, ZIPENTRY* entry) const
{
    if (!entry)
        return ZR_ARGS;
    if (index == -1) {
        std::memset(entry, 0, sizeof *entry);
        entry->index = Count();
        return ZR_OK;
    }
    if (index < 0 || index >= Count())
        return ZR_ARGS;
    const Item& item = m_items[static_cast<std::size_t>(index)];
    std::memset(entry, 0, sizeof *entry);
    entry->index = index;
    // The entry was zeroed above, so a name cut at MAX_PATH - 1 bytes still ends in a zero.
    std::strncpy(entry->name, item.name.c_str(), MAX_PATH - 1);
    const bool folder = !item.name.empty() && (item.name.back() == '/' || item.name.back() == '\\');
    if ((item.versionMadeBy >> 8) == 3) { // made on Unix: the mode is in the high half
        const auto mode = static_cast<mode_t>(item.external >> 16);
        entry->attr = S_ISDIR(mode) || folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        // A mode of 0 means that none was stored, so it must not read as lacking the write
        // permission.
        if (mode != 0 && !(mode & S_IWUSR))
            entry->attr |= FILE_ATTRIBUTE_READONLY;
    } else {
        // For other makers the low attribute bits are used directly, and a trailing slash adds the
        // directory bit when they lack it.
        entry->attr = item.external & 0x37;
        if (folder)
            entry->attr |= FILE_ATTRIBUTE_DIRECTORY;
    }
    // Items often share a date, so each distinct one is converted once. This changes the cache
    // inside a const method, so two Get calls on one reader must not run at the same time.
    auto converted = m_convertedTimes.find(item.dosDate);
    if (converted == m_convertedTimes.end())
        converted = m_convertedTimes.emplace(item.dosDate, FileTimeOf(item.dosDate)).first;
    entry->mtime = entry->atime = entry->ctime = converted->second;
    entry->comp_size = static_cast<long>(item.compressed);
    entry->unc_size = static_cast<long>(item.uncompressed);
    return ZR_OK;
}

// The name is put through the same ComparedName as the map keys, so either kind of slash matches.
// A null entry asks for the index alone; on a miss a given entry is zeroed with index -1.
ZRESULT ZipReader::Find(const std::string& name, bool ignoreCase, int* index, ZIPENTRY* entry) const
{
    if (index)
        *index = -1;
    const auto& names = ignoreCase ? m_byFoldedName : m_byName;
    if (const auto found = names.find(ComparedName(name, ignoreCase)); found != names.end()) {
        if (index)
            *index = found->second;
        return entry ? Get(found->second, entry) : ZR_OK;
    }
    if (entry) {
        std::memset(entry, 0, sizeof *entry);
        entry->index = -1;
    }
    return ZR_NOTFOUND;
}

// The index must already be checked. Any item still open is closed first, which drops the progress
// of a partial extraction.
ZRESULT ZipReader::OpenItem(int index)
{
    CloseItem();
    const Item& item = m_items[static_cast<std::size_t>(index)];
    if (unzGoToFilePos64(m_unzip, &item.position) != UNZ_OK)
        return ZR_CORRUPT;
    // Encrypted items are read raw and decrypted by Decode: our minizip has no decryption.
    if (unzOpenCurrentFile2(m_unzip, nullptr, nullptr, item.encrypted ? 1 : 0) != UNZ_OK)
        return ZR_CORRUPT;
    // Set only once the open has succeeded, so CloseItem never closes an item that is not open.
    m_openIndex = index;
    return ZR_OK;
}

void ZipReader::CloseItem()
{
    if (m_openIndex >= 0)
        unzCloseCurrentFile(m_unzip);
    m_openIndex = -1;
}

// Reads an encrypted item whole, decrypts it, checks the password, inflates it if needed and
// verifies checksum and size. The contents of out count only when the result is ZR_OK.
ZRESULT ZipReader::Decode(int index, std::vector<unsigned char>& out)
{
    const Item& item = m_items[static_cast<std::size_t>(index)];
    if (m_password.empty())
        return ZR_PASSWORD;
    ZRESULT result = OpenItem(index);
    if (result != ZR_OK)
        return result;
    std::vector<unsigned char> raw;
    std::vector<unsigned char> chunk(1 << 16);
    for (;;) {
        const int read =
            unzReadCurrentFile(m_unzip, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (read < 0) {
            CloseItem();
            return ZR_READ;
        }
        if (read == 0)
            break;
        raw.insert(raw.end(), chunk.data(), chunk.data() + read);
    }
    CloseItem();
    // The encrypted data starts with a 12-byte header, so anything shorter cannot be an item.
    if (raw.size() < 12)
        return ZR_CORRUPT;
    // Decryption has to include the header: its bytes bring the keys to the state in which the
    // content was encrypted.
    ZipCrypto(m_password).Decrypt(raw.data(), raw.size());
    unz_file_info64 info;
    unzGoToFilePos64(m_unzip, &item.position);
    if (unzGetCurrentFileInfo64(m_unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZR_CORRUPT;
    // The last byte of the header repeats the top of the checksum, or of the time when the
    // sizes follow the data.
    const auto check =
        static_cast<unsigned char>((info.flag & 8) ? (info.dosDate >> 8) : (info.crc >> 24));
    // For a checksum of 0xCAFEBABE the byte must be 0xCA. One byte lets about one wrong password
    // in 256 through; the inflating or the checksum below then fails, and the result is ZR_FLATE
    // or ZR_CORRUPT, not ZR_PASSWORD.
    if (raw[11] != check)
        return ZR_PASSWORD;
    out.clear();
    if (info.compression_method == 0) {
        out.assign(raw.begin() + 12, raw.end());
    } else if (info.compression_method == Z_DEFLATED) {
        z_stream stream{};
        // Negative window bits select raw deflate, as ZIP items carry no zlib header or trailer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return ZR_NOALLOC;
        stream.next_in = raw.data() + 12;
        stream.avail_in = static_cast<uInt>(raw.size() - 12);
        int status = Z_OK;
        // Truncated input ends the loop too: once inflate can make no progress it returns
        // Z_BUF_ERROR, which the test after the loop turns into ZR_FLATE.
        while (status == Z_OK) {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            status = inflate(&stream, Z_NO_FLUSH);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
            // The stated size bounds the output, so a crafted item cannot fill the memory.
            if (out.size() > info.uncompressed_size)
                status = Z_DATA_ERROR;
        }
        inflateEnd(&stream);
        if (status != Z_STREAM_END)
            return ZR_FLATE;
    } else {
        return ZR_CORRUPT;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes its length as a uInt, so a large output is fed in parts of at most 1 GiB.
    for (std::size_t done = 0; done < out.size();) {
        const auto part = static_cast<uInt>(std::min<std::size_t>(out.size() - done, 1u << 30));
        crc = crc32(crc, out.data() + done, part);
        done += part;
    }
    return crc == info.crc && out.size() == info.uncompressed_size ? ZR_OK : ZR_CORRUPT;
}

// Fills the buffer and returns ZR_MORE while data remains, so repeated calls with one index
// deliver an item in pieces. An encrypted item of 10 bytes read with a size of 4 gives 4 bytes and
// ZR_MORE twice, then 2 bytes and ZR_OK. After the last piece the next call starts over.
ZRESULT ZipReader::ExtractToMemory(int index, void* buffer, unsigned int size)
{
    if (index < 0 || index >= Count() || (!buffer && size != 0))
        return ZR_ARGS;
    if (m_items[static_cast<std::size_t>(index)].encrypted) {
        if (m_decodedIndex != index) {
            // Decode overwrites m_decoded, so the old index is dropped first; otherwise a failure
            // would leave it pointing at the wrong bytes.
            m_decodedIndex = -1;
            const ZRESULT decoded = Decode(index, m_decoded);
            if (decoded != ZR_OK)
                return decoded;
            m_decodedIndex = index;
            m_decodedOffset = 0;
        }
        const std::size_t count = std::min<std::size_t>(size, m_decoded.size() - m_decodedOffset);
        if (count)
            std::memcpy(buffer, m_decoded.data() + m_decodedOffset, count);
        m_decodedOffset += count;
        if (m_decodedOffset < m_decoded.size())
            return ZR_MORE;
        m_decodedIndex = -1;
        m_decoded.clear();
        return ZR_OK;
    }
    // An item left open by an earlier ZR_MORE continues from its place; another index starts
    // afresh.
    if (m_openIndex != index) {
        const ZRESULT opened = OpenItem(index);
        if (opened != ZR_OK)
            return opened;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    unsigned int done = 0;
    while (done < size) {
        const int read = unzReadCurrentFile(m_unzip, out + done, size - done);
        if (read < 0) {
            CloseItem();
            return read == UNZ_ERRNO ? ZR_READ : ZR_FLATE;
        }
        if (read == 0)
            break;
        done += static_cast<unsigned int>(read);
    }
    // An item that ends exactly at the end of the buffer is finished now, without an extra call
    // that returns nothing.
    if (done == size && !unzeof(m_unzip))
        return ZR_MORE;
    // CloseItem would discard the result of the close, which is needed here, so the index is
    // cleared by hand.
    m_openIndex = -1;
    // Closing checks the checksum of a fully read item.
    return unzCloseCurrentFile(m_unzip) == UNZ_CRCERROR ? ZR_CORRUPT : ZR_OK;
}

// Extracts to a temporary file that takes the target's name only after the data has been written
// and checked. An absolute path is used as given; a relative one must not climb and is placed
// under m_baseDir if that is set.
ZRESULT ZipReader::ExtractToFile(int index, const std::string& givenPath)
{
    if (index < 0 || index >= Count() || givenPath.empty())
        return ZR_ARGS;
    const Item& item = m_items[static_cast<std::size_t>(index)];
    // A crafted item name must not lead a caller that extracts by name out of its folder.
    if (ClimbsOut(item.name))
        return ZR_ARGS;
    std::string path = ForwardSlashes(givenPath);
    if (path[0] != '/') {
        if (ClimbsOut(path))
            return ZR_ARGS;
        if (!m_baseDir.empty())
            path = m_baseDir + (m_baseDir.back() == '/' ? "" : "/") + path;
    }
    const bool folder = item.name.back() == '/' || item.name.back() == '\\';
    std::error_code error;
    if (folder) {
        // Folders that already exist are no error here.
        std::filesystem::create_directories(path, error);
        return error ? ZR_NOFILE : ZR_OK;
    }
    const std::filesystem::path target(path);
    // The error is not looked at: if the folder is missing, mkstemp fails next and gives
    // ZR_NOFILE.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    // Written beside the target and moved into place, so a damaged item leaves nothing.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return ZR_NOFILE;
    // The mask can only be read by setting it, so it is put back at once. mkstemp makes a file
    // private to its owner; with a mask of 022 the mode becomes 0644, as for a file created
    // normally.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    if (item.encrypted) {
        std::vector<unsigned char> plain;
        ZRESULT result = Decode(index, plain);
        if (result == ZR_OK && !WriteFully(fd, plain.data(), plain.size()))
            result = ZR_WRITE;
        // A close can report a write that failed late, so it counts before the rename, but it does
        // not replace an earlier error.
        if (::close(fd) != 0 && result == ZR_OK)
            result = ZR_WRITE;
        if (result == ZR_OK && std::rename(temporary.c_str(), path.c_str()) != 0)
            result = ZR_WRITE;
        if (result != ZR_OK)
            std::remove(temporary.c_str());
        return result;
    }
    ZRESULT result = OpenItem(index);
    std::vector<unsigned char> chunk(1 << 16);
    while (result == ZR_OK) {
        const int read =
            unzReadCurrentFile(m_unzip, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (read < 0) {
            result = read == UNZ_ERRNO ? ZR_READ : ZR_FLATE;
            break;
        }
        if (read == 0)
            break;
        if (!WriteFully(fd, chunk.data(), static_cast<std::size_t>(read)))
            result = ZR_WRITE;
    }
    if (result == ZR_OK) {
        // As in ExtractToMemory, the item is closed directly to learn whether the checksum
        // matched; the error path only needs it closed.
        m_openIndex = -1;
        if (unzCloseCurrentFile(m_unzip) == UNZ_CRCERROR)
            result = ZR_CORRUPT;
    } else {
        CloseItem();
    }
    if (::close(fd) != 0 && result == ZR_OK)
        result = ZR_WRITE;
    // The rename replaces an existing target in one step, so an old file survives every failure
    // above.
    if (result == ZR_OK && std::rename(temporary.c_str(), path.c_str()) != 0)
        result = ZR_WRITE;
    if (result != ZR_OK) {
        std::remove(temporary.c_str());
        return result;
    }
    const FILETIME modified = FileTimeOf(item.dosDate);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(modified.dwHighDateTime) << 32) | modified.dwLowDateTime;
    struct timespec times[2];
    // Undoes the shift in FileTimeOf, from 100-nanosecond steps since 1601 back to seconds since
    // 1970: 116444736000000000 ticks give 0.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ticks / 10000000ULL - 11644473600ULL);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // The result is ignored, so a file whose time cannot be set still counts as extracted.
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return ZR_OK;
}

} // namespace platform::zipkit
