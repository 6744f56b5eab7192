/*
 * Implements COM IStream objects over memory and over stdio files, with the Win32 functions that
 * create them. A shared base supplies the chunked copy, position arithmetic and stat filling,
 * while the two concrete streams supply reading, writing and seeking. The memory stream keeps only
 * a position of its own and leaves the bytes to a storage object held by shared pointer, so a
 * stream and its clones see the same data. That storage is either a global memory block, which can
 * be fetched back from the stream, or a byte vector. The file stream relies on the position kept
 * by its FILE handle.
 */
#include <objbase.h>
#include <objidl.h>
#include <sysinfoapi.h>

#include <QString>

#include <platform/ComObject.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Storage of a memory stream: a global block the caller may hand in or take out, or bytes of
// our own.
class Storage
{
public:
    virtual ~Storage() = default;
    // The pointer holds only until the next Resize, which may move the bytes, so callers fetch it
    // afresh for each copy.
    virtual BYTE* Data() = 0;
    virtual ULONGLONG Size() const = 0;
    // Returns false when memory runs out, leaving the old size and contents in place.
    virtual bool Resize(ULONGLONG size) = 0;
};

// Tracks the stream's length apart from the block's allocated size, which may be larger. With an
// allocation of 64 bytes and a length of 10, growing to 40 only changes m_size.
class GlobalStorage : public Storage
{
public:
    GlobalStorage(HGLOBAL block, bool owns, ULONGLONG size)
        : m_block(block)
        , m_owns(owns)
        , m_size(size)
    {}
    ~GlobalStorage() override
    {
        // A block that is not owned outlives the stream, and whoever holds the handle must free
        // it.
        if (m_owns)
            GlobalFree(m_block);
    }
    BYTE* Data() override
    {
        auto* p = static_cast<BYTE*>(GlobalLock(m_block));
        GlobalUnlock(m_block); // movable blocks stay put here; the lock count needs no holding
        return p;
    }
    ULONGLONG Size() const override { return m_size; }
    bool Resize(ULONGLONG size) override
    {
        // Only growth beyond the allocation reallocates; shrinking lowers m_size and keeps the
        // block as it is.
        if (size > GlobalSize(m_block)) {
            HGLOBAL grown = GlobalReAlloc(m_block, static_cast<SIZE_T>(size), GMEM_MOVEABLE);
            // A failed GlobalReAlloc leaves the old block valid, so m_block must not be
            // overwritten before this check.
            if (!grown)
                return false;
            // Reallocation may return a different handle, so a handle read from here earlier can
            // go stale once the stream grows.
            m_block = grown;
        }
        m_size = size;
        return true;
    }
    HGLOBAL m_block;

private:
    bool m_owns;
    ULONGLONG m_size;
};

class VectorStorage : public Storage
{
public:
    BYTE* Data() override { return m_bytes.data(); }
    ULONGLONG Size() const override { return m_bytes.size(); }
    bool Resize(ULONGLONG size) override
    {
        try {
            // Bytes added by growth are zero, because vector::resize value-initialises them.
            m_bytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    std::vector<BYTE> m_bytes;
};

class StreamBase : public platform::ComObject<IStream>
{
public:
    // Copies from the current position through the virtual Read, so one loop serves both kinds of
    // stream. It moves at most 16384 bytes a turn: a request for 40000 becomes 16384, 16384 and
    // 7232.
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override
    {
        if (!pstm)
            return STG_E_INVALIDPOINTER;
        ULONGLONG left = cb.QuadPart, read = 0, written = 0;
        BYTE buffer[16384];
        while (left > 0) {
            ULONG got = 0;
            const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof buffer));
            // A read of no bytes marks the end of the source, so asking for more than remains
            // simply copies what is there.
            if (FAILED(Read(buffer, want, &got)) || got == 0)
                break;
            read += got;
            ULONG put = 0;
            const HRESULT hr = pstm->Write(buffer, got, &put);
            written += put;
            if (FAILED(hr))
                return hr;
            left -= got;
        }
        if (pcbRead)
            pcbRead->QuadPart = read;
        if (pcbWritten)
            pcbWritten->QuadPart = written;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    // No transaction is kept, so reverting leaves earlier writes in place.
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }

protected:
    static HRESULT NewPosition(LONGLONG base, LONGLONG move, ULONGLONG* result)
    {
        const LONGLONG pos = base + move;
        // A position before the start is refused and *result stays untouched. One past the end is
        // accepted; there is no upper check here.
        if (pos < 0)
            return STG_E_INVALIDFUNCTION;
        *result = static_cast<ULONGLONG>(pos);
        return S_OK;
    }
    static void FillStat(STATSTG* stat, ULONGLONG size)
    {
        // Clearing the whole structure first leaves the name pointer null and the times zero, so a
        // caller sees no stray values in fields not set below.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size;
    }
};

class MemoryStream : public StreamBase
{
public:
    explicit MemoryStream(std::shared_ptr<Storage> storage)
        : m_storage(std::move(storage))
    {}

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        const ULONGLONG size = m_storage->Size();
        // Testing the position first keeps the unsigned subtraction from wrapping when a seek went
        // past the end. With size 10, position 8 and cb 4, n is 2 and the result is S_FALSE.
        const ULONG n =
            m_pos >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_pos));
        if (n)
            std::memcpy(pv, m_storage->Data() + m_pos, n);
        m_pos += n;
        if (pcbRead)
            *pcbRead = n;
        return n < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        // Cleared up front so that the error returns below report nothing written.
        if (pcbWritten)
            *pcbWritten = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        // Storage must grow before Data() is called, since growing may move the bytes. Writing 4
        // bytes at position 8 of a 10-byte stream resizes it to 12.
        if (m_pos + cb > m_storage->Size() && !m_storage->Resize(m_pos + cb))
            return STG_E_MEDIUMFULL;
        if (cb)
            std::memcpy(m_storage->Data() + m_pos, pv, cb);
        m_pos += cb;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPos) override
    {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = static_cast<LONGLONG>(m_pos);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<LONGLONG>(m_storage->Size());
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        ULONGLONG pos = 0;
        const HRESULT hr = NewPosition(base, move.QuadPart, &pos);
        if (FAILED(hr))
            return hr;
        // The position changes only after the target is accepted, so a failed seek leaves it
        // alone. From the end of a 10-byte stream, a move of -3 gives 7.
        m_pos = pos;
        if (newPos)
            newPos->QuadPart = m_pos;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        // The position is not adjusted; after a shrink it may lie past the end, where Read returns
        // no bytes.
        return m_storage->Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        FillStat(stat, m_storage->Size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        // The clone shares the storage but starts with a copy of the position. Writes through
        // either show in both, while later seeks stay separate.
        auto* clone = new MemoryStream(m_storage);
        clone->m_pos = m_pos;
        *ppstm = clone;
        return S_OK;
    }
    Storage& GetStorage() { return *m_storage; }

private:
    std::shared_ptr<Storage> m_storage;
    ULONGLONG m_pos = 0;
};

// Owns the FILE and closes it on destruction, so the handle passed in must be open and must not be
// closed elsewhere.
class FileStream : public StreamBase
{
public:
    explicit FileStream(std::FILE* file)
        : m_file(file)
    {}
    ~FileStream() override { std::fclose(m_file); }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        const size_t n = cb ? std::fread(pv, 1, cb, m_file) : 0;
        if (pcbRead)
            *pcbRead = static_cast<ULONG>(n);
        // A short count alone does not tell end of file from failure; ferror separates the two,
        // and plain end of file gives S_FALSE.
        if (n < cb && std::ferror(m_file))
            return STG_E_READFAULT;
        return n < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        const size_t n = cb ? std::fwrite(pv, 1, cb, m_file) : 0;
        if (pcbWritten)
            *pcbWritten = static_cast<ULONG>(n);
        return n < cb ? STG_E_WRITEFAULT : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPos) override
    {
        // The origins are translated by name, with -1 marking an unknown one, as the SEEK
        // constants are not negative.
        const int whence = origin == STREAM_SEEK_SET   ? SEEK_SET
                           : origin == STREAM_SEEK_CUR ? SEEK_CUR
                           : origin == STREAM_SEEK_END ? SEEK_END
                                                       : -1;
        if (whence < 0 || fseeko(m_file, move.QuadPart, whence) != 0)
            return STG_E_INVALIDFUNCTION;
        if (newPos)
            newPos->QuadPart = static_cast<ULONGLONG>(ftello(m_file));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        // The size is found by seeking to the end, so the position is saved first and restored
        // afterwards.
        const off_t pos = ftello(m_file);
        fseeko(m_file, 0, SEEK_END);
        FillStat(stat, static_cast<ULONGLONG>(ftello(m_file)));
        fseeko(m_file, pos, SEEK_SET);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::FILE* m_file;
};

} // namespace

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm)
{
    if (!ppstm)
        return E_INVALIDARG;
    *ppstm = nullptr;
    ULONGLONG size = 0;
    // The stream's length starts as the block's allocated size, which can exceed what the caller
    // asked GlobalAlloc for. Without a block, an empty movable one is made and grows on the first
    // write.
    if (hGlobal)
        size = GlobalSize(hGlobal);
    else if (!(hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0)))
        return E_OUTOFMEMORY;
    *ppstm = new MemoryStream(std::make_shared<GlobalStorage>(hGlobal, fDeleteOnRelease, size));
    return S_OK;
}

HRESULT WINAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal)
{
    if (!phglobal)
        return E_INVALIDARG;
    *phglobal = nullptr;
    // Both casts must succeed: the stream has to be a memory stream, and its storage a global
    // block. One from SHCreateMemStream fails the second cast. The handle is lent, not
    // transferred.
    auto* stream = dynamic_cast<MemoryStream*>(pstm);
    auto* global = stream ? dynamic_cast<GlobalStorage*>(&stream->GetStorage()) : nullptr;
    if (!global)
        return E_INVALIDARG;
    *phglobal = global->m_block;
    return S_OK;
}

IStream* WINAPI SHCreateMemStream(const BYTE* pInit, UINT cbInit)
{
    // The initial bytes are copied, so the caller's buffer may go away afterwards. A null pointer
    // or zero count gives an empty stream.
    auto storage = std::make_shared<VectorStorage>();
    if (pInit && cbInit)
        storage->m_bytes.assign(pInit, pInit + cbInit);
    return new MemoryStream(std::move(storage));
}

HRESULT WINAPI SHCreateStreamOnFileA(LPCSTR pszFile, DWORD grfMode, IStream** ppstm)
{
    if (!ppstm || !pszFile)
        return E_INVALIDARG;
    *ppstm = nullptr;
    // The low two bits hold the access mode: read 0, write 1, read-write 2. With STGM_CREATE the
    // file is made or emptied; without it, "r+b" needs an existing file and keeps its contents.
    const DWORD access = grfMode & 3;
    const char* mode = "rb";
    if (grfMode & STGM_CREATE)
        mode = access == STGM_WRITE ? "wb" : "w+b";
    else if (access != STGM_READ)
        mode = "r+b";
    std::FILE* file = std::fopen(pszFile, mode);
    if (!file)
        return errno == EACCES ? STG_E_ACCESSDENIED : STG_E_FILENOTFOUND;
    *ppstm = new FileStream(file);
    return S_OK;
}

HRESULT WINAPI SHCreateStreamOnFileW(LPCWSTR pszFile, DWORD grfMode, IStream** ppstm)
{
    if (!pszFile)
        return E_INVALIDARG;
    // Qt converts the path to UTF-8 for fopen; the local string keeps the bytes alive during the
    // call. The ppstm check is left to the narrow function.
    const std::string name = QString::fromUtf16(pszFile).toStdString();
    return SHCreateStreamOnFileA(name.c_str(), grfMode, ppstm);
}
