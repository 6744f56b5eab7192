// The kit's functions: handles over ZipWriter and ZipReader objects.
#include "ZipReader.h"
#include "ZipText.h"
#include "ZipWriter.h"

#include <zipkit.h>

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

using platform::zipkit::ZipReader;
using platform::zipkit::ZipWriter;

// What a handle points to. Wrap sets one of the two pointers and leaves the other null, and that
// is how the functions below tell a writing handle from a reading one.
struct Archive
{
    std::unique_ptr<ZipWriter> writer;
    std::unique_ptr<ZipReader> reader;
};

// Only handles handed out and not yet closed are accepted, so a stale or foreign handle
// gives ZR_ARGS rather than a crash.
std::mutex g_mutex;
// Guarded by g_mutex. The set holds plain pointers for lookup, but each one in it owns its Archive
// until Unregister takes it back.
std::unordered_set<Archive*> g_archives;

HZIP Register(std::unique_ptr<Archive> archive)
{
    std::lock_guard lock(g_mutex);
    // The insert comes before the release: if it throws, the unique_ptr still frees the archive.
    g_archives.insert(archive.get());
    return reinterpret_cast<HZIP>(archive.release());
}

// Compares the handle by value only and never reads through it before it is found, so a stale
// pointer does no harm here. The lock ends with the lookup, so a handle must not be closed on one
// thread while another is still using it.
Archive* Find(HZIP hz)
{
    std::lock_guard lock(g_mutex);
    auto* archive = reinterpret_cast<Archive*>(hz);
    return g_archives.count(archive) ? archive : nullptr;
}

std::unique_ptr<Archive> Unregister(HZIP hz)
{
    std::lock_guard lock(g_mutex);
    auto* archive = reinterpret_cast<Archive*>(hz);
    // The erase decides who owns the archive: when two calls close one handle, the first gets the
    // object and the second gets null.
    if (!g_archives.erase(archive))
        return nullptr;
    return std::unique_ptr<Archive>(archive);
}

// Returns null exactly when error is not ZR_OK, and sets error on every path, so callers may leave
// their ZRESULT uninitialised. An unknown handle gives ZR_ARGS and a reading handle ZR_ZMODE.
ZipWriter* Writer(HZIP hz, ZRESULT& error)
{
    Archive* archive = Find(hz);
    error = !archive ? ZR_ARGS : !archive->writer ? ZR_ZMODE : ZR_OK;
    return archive ? archive->writer.get() : nullptr;
}

ZipReader* Reader(HZIP hz, ZRESULT& error)
{
    Archive* archive = Find(hz);
    error = !archive ? ZR_ARGS : !archive->reader ? ZR_ZMODE : ZR_OK;
    return archive ? archive->reader.get() : nullptr;
}

HZIP Wrap(std::unique_ptr<ZipWriter> writer)
{
    // A writer that could not be made arrives as null and becomes a null handle, so the creating
    // functions need no check of their own.
    if (!writer)
        return nullptr;
    auto archive = std::make_unique<Archive>();
    archive->writer = std::move(writer);
    return Register(std::move(archive));
}

HZIP Wrap(std::unique_ptr<ZipReader> reader)
{
    if (!reader)
        return nullptr;
    auto archive = std::make_unique<Archive>();
    archive->reader = std::move(reader);
    return Register(std::move(archive));
}

} // namespace

HZIP CreateZipZ(const TCHAR* path, const char* password)
{
    if (!path || !*path)
        return nullptr;
    return Wrap(ZipWriter::ToFile(platform::zipkit::ForwardSlashes(path), password));
}

HZIP CreateZipZ(void* buf, unsigned int len, const char* password)
{
    return Wrap(ZipWriter::ToMemory(buf, len, password));
}

ZRESULT ZipAdd(HZIP hz, const TCHAR* name, const TCHAR* path)
{
    ZRESULT error;
    ZipWriter* writer = Writer(hz, error);
    if (!writer)
        return error;
    if (!name || !path)
        return ZR_ARGS;
    return writer->AddFile(name, platform::zipkit::ForwardSlashes(path));
}

ZRESULT ZipAdd(HZIP hz, const TCHAR* name, const void* src, unsigned int len)
{
    ZRESULT error;
    ZipWriter* writer = Writer(hz, error);
    if (!writer)
        return error;
    if (!name)
        return ZR_ARGS;
    return writer->AddMemory(name, src, len);
}

ZRESULT ZipAddFolder(HZIP hz, const TCHAR* name)
{
    ZRESULT error;
    ZipWriter* writer = Writer(hz, error);
    if (!writer)
        return error;
    if (!name)
        return ZR_ARGS;
    return writer->AddFolder(name);
}

ZRESULT ZipGetMemory(HZIP hz, void** buf, unsigned long* len)
{
    ZRESULT error;
    ZipWriter* writer = Writer(hz, error);
    if (!writer)
        return error;
    return writer->GetMemory(buf, len);
}

// The handle is gone after this call even when the writer's Close reports an error, so a failed
// close cannot be tried again.
ZRESULT CloseZipZ(HZIP hz)
{
    ZRESULT error;
    // The kind is checked before Unregister, so a reading handle passed here by mistake gets
    // ZR_ZMODE and stays usable.
    if (!Writer(hz, error))
        return error;
    std::unique_ptr<Archive> archive = Unregister(hz);
    return archive ? archive->writer->Close() : ZR_ARGS;
}

HZIP OpenZipU(const TCHAR* path, const char* password)
{
    if (!path || !*path)
        return nullptr;
    return Wrap(ZipReader::FromFile(platform::zipkit::ForwardSlashes(path), password));
}

// The reader keeps its own copy of the bytes, so the caller may free buf once this returns.
HZIP OpenZipU(void* buf, unsigned int len, const char* password)
{
    return Wrap(ZipReader::FromMemory(buf, len, password));
}

// No copy is made: buf must stay valid and unchanged until the handle is closed.
HZIP OpenZipBorrowed(const void* buf, unsigned int len, const char* password)
{
    return Wrap(ZipReader::FromBorrowedMemory(buf, len, password));
}

// An index of -1 asks for the number of items, which comes back in ze->index.
ZRESULT GetZipItem(HZIP hz, int index, ZIPENTRY* ze)
{
    ZRESULT error;
    ZipReader* reader = Reader(hz, error);
    return reader ? reader->Get(index, ze) : error;
}

ZRESULT FindZipItem(HZIP hz, const TCHAR* name, bool ignoreCase, int* index, ZIPENTRY* ze)
{
    // Set before the handle is checked, so a caller that looks only at the index sees -1 on every
    // failure.
    if (index)
        *index = -1;
    ZRESULT error;
    ZipReader* reader = Reader(hz, error);
    if (!reader)
        return error;
    if (!name)
        return ZR_ARGS;
    return reader->Find(name, ignoreCase, index, ze);
}

ZRESULT UnzipItem(HZIP hz, int index, const TCHAR* path)
{
    ZRESULT error;
    ZipReader* reader = Reader(hz, error);
    if (!reader)
        return error;
    if (!path)
        return ZR_ARGS;
    // The path goes on as given, because ExtractToFile turns its backslashes itself.
    return reader->ExtractToFile(index, path);
}

// May be called again for the same index while it returns ZR_MORE; each call goes on where the
// last one stopped.
ZRESULT UnzipItem(HZIP hz, int index, void* buf, unsigned int len)
{
    ZRESULT error;
    ZipReader* reader = Reader(hz, error);
    return reader ? reader->ExtractToMemory(index, buf, len) : error;
}

ZRESULT SetUnzipBaseDir(HZIP hz, const TCHAR* dir)
{
    ZRESULT error;
    ZipReader* reader = Reader(hz, error);
    if (!reader)
        return error;
    // A null dir clears the base folder, and relative paths are then taken from the working
    // directory.
    reader->SetBaseDir(dir ? platform::zipkit::ForwardSlashes(dir) : std::string());
    return ZR_OK;
}

ZRESULT CloseZipU(HZIP hz)
{
    ZRESULT error;
    if (!Reader(hz, error))
        return error;
    // The unique_ptr that Unregister returns is a temporary, so the reader is destroyed, and its
    // archive closed, by the end of this statement.
    return Unregister(hz) ? ZR_OK : ZR_ARGS;
}

ZRESULT CloseZip(HZIP hz)
{
    Archive* archive = Find(hz);
    if (!archive)
        return ZR_ARGS;
    return archive->writer ? CloseZipZ(hz) : CloseZipU(hz);
}

// Returns the full length of the message without its terminator, whether or not it fitted, so a
// call with a null buf tells the caller to allocate that length plus one.
unsigned int FormatZipMessage(ZRESULT code, TCHAR* buf, unsigned int len)
{
    // Stays in place for codes the switch does not list.
    const char* message = "Zip error: unknown code";
    switch (code) {
    case ZR_OK:
        message = "Success";
        break;
    case ZR_RECENT:
        message = "Culprit of the most recent error";
        break;
    case ZR_NODUPH:
        message = "Could not duplicate the handle";
        break;
    case ZR_NOFILE:
        message = "Could not create or open the file";
        break;
    case ZR_NOALLOC:
        message = "Could not allocate memory";
        break;
    case ZR_WRITE:
        message = "Could not write to the file";
        break;
    case ZR_NOTFOUND:
        message = "No item of that name in the archive";
        break;
    case ZR_MORE:
        message = "More data remains to be extracted";
        break;
    case ZR_CORRUPT:
        message = "The archive is damaged or not a ZIP archive";
        break;
    case ZR_READ:
        message = "Could not read the file";
        break;
    case ZR_PASSWORD:
        message = "The password is wrong";
        break;
    case ZR_ARGS:
        message = "Caller: invalid arguments";
        break;
    case ZR_NOTMMAP:
        message = "Caller: only an archive in memory has memory to give";
        break;
    case ZR_MEMSIZE:
        message = "Caller: the memory given is too small for the archive";
        break;
    case ZR_FAILED:
        message = "Caller: an earlier operation on the archive failed";
        break;
    case ZR_ENDED:
        message = "Caller: the archive is already finished";
        break;
    case ZR_MISSIZE:
        message = "Caller: the input was not of the size given";
        break;
    case ZR_PARTIALUNZ:
        message = "Caller: the item was already partly extracted";
        break;
    case ZR_ZMODE:
        message = "Caller: a writing handle used for reading, or the reverse";
        break;
    case ZR_NOTINITED:
        message = "Zip fault: not initialised";
        break;
    case ZR_SEEK:
        message = "Zip fault: a seek on something that cannot seek";
        break;
    case ZR_NOCHANGE:
        message = "Zip fault: a change that is not allowed";
        break;
    case ZR_FLATE:
        message = "Zip fault: the compressed data is damaged";
        break;
    default:
        break;
    }
    const auto length = static_cast<unsigned int>(std::strlen(message));
    if (buf && len > 0) {
        // One byte is kept for the terminator, and the check for len > 0 keeps len - 1 from
        // wrapping. With "Success" and a len of 4, count is 3, buf gets "Suc" and the call still
        // returns 7.
        const unsigned int count = std::min(length, len - 1);
        std::memcpy(buf, message, count);
        buf[count] = '\0';
    }
    return length;
}
