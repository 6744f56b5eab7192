#include "ZipReader.h"

#include "ZipText.h"

#include <fcntl.h>
#include <fileapi.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace platform::zipkit {

namespace {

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

bool SameName(const std::string& a, const std::string& b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : a[i];
        char y = b[i] == '\\' ? '/' : b[i];
        if (ignoreCase) {
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<ZipReader> ZipReader::FromFile(const std::string& path, const char* password)
{
    std::unique_ptr<ZipReader> reader(new ZipReader);
    reader->m_unzip = unzOpen64(path.c_str());
    if (!reader->m_unzip || !reader->List())
        return nullptr;
    return reader;
}

std::unique_ptr<ZipReader> ZipReader::FromMemory(const void* data, unsigned int size,
                                                 const char* password)
{
    if (!data)
        return nullptr;
    std::unique_ptr<ZipReader> reader(new ZipReader);
    const auto* bytes = static_cast<const unsigned char*>(data);
    reader->m_memory =
        std::make_unique<MemoryStream>(std::vector<unsigned char>(bytes, bytes + size));
    zlib_filefunc64_def functions;
    reader->m_memory->Fill(functions);
    reader->m_unzip = unzOpen2_64("memory", &functions);
    if (!reader->m_unzip || !reader->List())
        return nullptr;
    return reader;
}

ZipReader::~ZipReader()
{
    if (m_unzip) {
        CloseItem();
        unzClose(m_unzip);
    }
}

bool ZipReader::List()
{
    int result = unzGoToFirstFile(m_unzip);
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return true;
    while (result == UNZ_OK) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        std::string stored(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(m_unzip, &info, stored.data(), info.size_filename + 1, nullptr,
                                    0, nullptr, 0)
            != UNZ_OK)
            return false;
        Item item;
        item.name = NameToUtf8(stored, (info.flag & 0x800) != 0);
        if (unzGetFilePos64(m_unzip, &item.position) != UNZ_OK)
            return false;
        item.compressed = info.compressed_size;
        item.uncompressed = info.uncompressed_size;
        item.dosDate = info.dosDate;
        item.external = info.external_fa;
        item.versionMadeBy = info.version;
        item.encrypted = (info.flag & 1) != 0;
        m_items.push_back(std::move(item));
        result = unzGoToNextFile(m_unzip);
    }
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
    std::strncpy(entry->name, item.name.c_str(), MAX_PATH - 1);
    const bool folder = !item.name.empty() && (item.name.back() == '/' || item.name.back() == '\\');
    if ((item.versionMadeBy >> 8) == 3) { // made on Unix: the mode is in the high half
        const auto mode = static_cast<mode_t>(item.external >> 16);
        entry->attr = S_ISDIR(mode) || folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        if (mode != 0 && !(mode & S_IWUSR))
            entry->attr |= FILE_ATTRIBUTE_READONLY;
    } else {
        entry->attr = item.external & 0x37;
        if (folder)
            entry->attr |= FILE_ATTRIBUTE_DIRECTORY;
    }
    entry->mtime = entry->atime = entry->ctime = FileTimeOf(item.dosDate);
    entry->comp_size = static_cast<long>(item.compressed);
    entry->unc_size = static_cast<long>(item.uncompressed);
    return ZR_OK;
}

ZRESULT ZipReader::Find(const std::string& name, bool ignoreCase, int* index, ZIPENTRY* entry) const
{
    if (index)
        *index = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (SameName(m_items[i].name, name, ignoreCase)) {
            if (index)
                *index = static_cast<int>(i);
            return entry ? Get(static_cast<int>(i), entry) : ZR_OK;
        }
    }
    if (entry) {
        std::memset(entry, 0, sizeof *entry);
        entry->index = -1;
    }
    return ZR_NOTFOUND;
}

ZRESULT ZipReader::OpenItem(int index)
{
    CloseItem();
    const Item& item = m_items[static_cast<std::size_t>(index)];
    // The minizip we build on has no decryption.
    if (item.encrypted)
        return ZR_PASSWORD;
    if (unzGoToFilePos64(m_unzip, &item.position) != UNZ_OK)
        return ZR_CORRUPT;
    if (unzOpenCurrentFile(m_unzip) != UNZ_OK)
        return ZR_CORRUPT;
    m_openIndex = index;
    return ZR_OK;
}

void ZipReader::CloseItem()
{
    if (m_openIndex >= 0)
        unzCloseCurrentFile(m_unzip);
    m_openIndex = -1;
}

ZRESULT ZipReader::ExtractToMemory(int index, void* buffer, unsigned int size)
{
    if (index < 0 || index >= Count() || (!buffer && size != 0))
        return ZR_ARGS;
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
    if (done == size && !unzeof(m_unzip))
        return ZR_MORE;
    m_openIndex = -1;
    // Closing checks the checksum of a fully read item.
    return unzCloseCurrentFile(m_unzip) == UNZ_CRCERROR ? ZR_CORRUPT : ZR_OK;
}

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
        std::filesystem::create_directories(path, error);
        return error ? ZR_NOFILE : ZR_OK;
    }
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    // Written beside the target and moved into place, so a damaged item leaves nothing.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return ZR_NOFILE;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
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
        std::size_t written = 0;
        while (written < static_cast<std::size_t>(read)) {
            const ssize_t n = ::write(fd, chunk.data() + written, read - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                result = ZR_WRITE;
                break;
            }
            written += static_cast<std::size_t>(n);
        }
    }
    if (result == ZR_OK) {
        m_openIndex = -1;
        if (unzCloseCurrentFile(m_unzip) == UNZ_CRCERROR)
            result = ZR_CORRUPT;
    } else {
        CloseItem();
    }
    if (::close(fd) != 0 && result == ZR_OK)
        result = ZR_WRITE;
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
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ticks / 10000000ULL - 11644473600ULL);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return ZR_OK;
}

} // namespace platform::zipkit
