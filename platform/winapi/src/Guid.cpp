/*
 * Creates, formats and parses GUIDs, and supplies the COM task allocator on top of malloc. New ids
 * come from a per-thread pool of kernel random bytes, so CoCreateGuid needs no lock and makes a
 * system call only when the pool runs out. Text goes out through StringFromGUID2 and comes back
 * through ParseBracedGuid, which takes the same braced form with hex digits of either case.
 * Strings from StringFromCLSID are allocated with CoTaskMemAlloc, so the caller frees them with
 * CoTaskMemFree.
 */
#include <guiddef.h>
#include <objbase.h>
#include <pthread.h>

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

bool FillRandom(void* buffer, size_t size)
{
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = getrandom(p, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Kernels without getrandom still have the device.
            std::ifstream device("/dev/urandom", std::ios::binary);
            return static_cast<bool>(
                device.read(reinterpret_cast<char*>(p), static_cast<std::streamsize>(size)));
        }
        // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped;
        // the device fallback also fills just the rest.
        p += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Random bytes for new ids, drawn from the kernel a page at a time: a system call per id
// made the thousands of objects a map opens or plans pay one each, and system calls are dear.
class CRandomPool
{
public:
    bool Take(void* out, size_t size)
    {
        // A request is never split over two fills: a tail too short for it is dropped. With
        // 16-byte GUIDs one fill of 4096 bytes serves 256 ids exactly. The size must not exceed
        // the pool.
        if (m_nUsed + size > sizeof m_bytes) {
            if (!FillRandom(m_bytes, sizeof m_bytes))
                return false;
            m_nUsed = 0;
        }
        std::memcpy(out, m_bytes + m_nUsed, size);
        m_nUsed += size;
        return true;
    }
    void Forget() { m_nUsed = sizeof m_bytes; }

private:
    unsigned char m_bytes[4096];
    // Starting as fully used makes the first Take fill the pool; Forget returns to this same
    // state.
    size_t m_nUsed = sizeof m_bytes;
};

thread_local CRandomPool t_idPool;

// A child of fork would otherwise hand out the same ids as its parent; only the forking
// thread lives on in the child, so its pool is the only one to forget.
const bool g_bForgetPoolOnFork = [] {
    pthread_atfork(nullptr, nullptr, [] { t_idPool.Forget(); });
    return true;
}();

int HexValue(OLECHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos], stopping at the first NUL so a short string is never
// read past its end.
bool ReadHex(LPCOLESTR text, size_t& pos, int digits, unsigned long long& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = HexValue(text[pos]);
        if (v < 0)
            return false;
        // Each digit shifts the earlier ones up four bits: "1F" gives 1, then 0x1F. At most 16
        // digits fit the value.
        value = (value << 4) | static_cast<unsigned>(v);
        ++pos;
    }
    return true;
}

bool Expect(LPCOLESTR text, size_t& pos, OLECHAR c)
{
    if (text[pos] != c)
        return false;
    ++pos;
    return true;
}

// Walks the text strictly from left to right and builds a local GUID, so the caller's guid stays
// untouched when any part fails.
bool ParseBracedGuid(LPCOLESTR text, GUID& guid)
{
    size_t pos = 0;
    unsigned long long v = 0;
    GUID g{};
    if (!Expect(text, pos, u'{') || !ReadHex(text, pos, 8, v))
        return false;
    g.Data1 = static_cast<DWORD>(v);
    if (!Expect(text, pos, u'-') || !ReadHex(text, pos, 4, v))
        return false;
    g.Data2 = static_cast<WORD>(v);
    if (!Expect(text, pos, u'-') || !ReadHex(text, pos, 4, v))
        return false;
    g.Data3 = static_cast<WORD>(v);
    if (!Expect(text, pos, u'-'))
        return false;
    for (int i = 0; i < 8; ++i) {
        // The fourth dash falls inside Data4, after its first two bytes.
        if (i == 2 && !Expect(text, pos, u'-'))
            return false;
        if (!ReadHex(text, pos, 2, v))
            return false;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    // Text after the closing brace is an error too.
    if (!Expect(text, pos, u'}') || text[pos] != 0)
        return false;
    guid = g;
    return true;
}

} // namespace

HRESULT CoCreateGuid(GUID* pguid)
{
    if (!pguid)
        return E_INVALIDARG;
    GUID g;
    if (!t_idPool.Take(&g, sizeof g))
        return E_FAIL;
    // Keeps the low 12 random bits and sets the top four to 4: 0xABCD becomes 0x4BCD.
    g.Data3 = static_cast<WORD>((g.Data3 & 0x0FFF) | 0x4000);   // version 4: random
    g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80); // the RFC 4122 variant
    *pguid = g;
    return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    // 32 hex digits, four dashes and two braces make 38 characters, plus the terminating zero. The
    // return value counts that zero.
    constexpr int length = 39;
    if (!lpsz || cchMax < length)
        return 0;
    static const char digits[] = "0123456789ABCDEF";
    int pos = 0;
    // Writes the highest digit first: the value 0x2F with count 2 gives '2', then 'F'.
    auto put = [&](unsigned long long value, int count) {
        for (int i = count - 1; i >= 0; --i)
            lpsz[pos++] = static_cast<OLECHAR>(digits[(value >> (i * 4)) & 0xF]);
    };
    lpsz[pos++] = u'{';
    put(rguid.Data1, 8);
    lpsz[pos++] = u'-';
    put(rguid.Data2, 4);
    lpsz[pos++] = u'-';
    put(rguid.Data3, 4);
    lpsz[pos++] = u'-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            lpsz[pos++] = u'-';
        put(rguid.Data4[i], 2);
    }
    lpsz[pos++] = u'}';
    lpsz[pos++] = 0;
    return pos;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz)
{
    if (!lplpsz)
        return E_INVALIDARG;
    *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (!*lplpsz)
        return E_OUTOFMEMORY;
    StringFromGUID2(rclsid, *lplpsz, 39);
    return S_OK;
}

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz)
{
    return StringFromCLSID(rclsid, lplpsz);
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (!pclsid)
        return E_INVALIDARG;
    if (!lpsz) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    if (ParseBracedGuid(lpsz, *pclsid))
        return S_OK;
    // Text that opens with a brace can only be a malformed GUID, so just the other strings are
    // tried as a ProgID.
    if (lpsz[0] != u'{' && SUCCEEDED(CLSIDFromProgID(lpsz, pclsid)))
        return S_OK;
    *pclsid = GUID_NULL;
    return CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid)
{
    if (!lpiid)
        return E_INVALIDARG;
    if (!lpsz) {
        *lpiid = GUID_NULL;
        return S_OK;
    }
    if (!ParseBracedGuid(lpsz, *lpiid)) {
        *lpiid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return S_OK;
}

LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    // malloc(0) may return null, which callers would take for lack of memory, so at least one byte
    // is requested.
    return std::malloc(cb ? cb : 1);
}

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb)
{
    // Size zero on a live block frees it, and the null result is then no failure. A null pv falls
    // through to realloc, which allocates.
    if (pv && cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
