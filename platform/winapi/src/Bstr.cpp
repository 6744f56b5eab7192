#include <oleauto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(std::uint32_t);
constexpr size_t kMaxBytes = 0xFFFFFFFFu - kPrefix - sizeof(OLECHAR);

std::uint32_t* Header(BSTR bstr)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(bstr) - kPrefix);
}

// A string of `bytes` bytes, filled from `source` when given, zeroed otherwise, NUL-terminated.
BSTR Allocate(const void* source, size_t bytes)
{
    if (bytes > kMaxBytes)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto length = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &length, kPrefix);
    if (source)
        std::memcpy(block + kPrefix, source, bytes);
    else
        std::memset(block + kPrefix, 0, bytes);
    std::memset(block + kPrefix + bytes, 0, sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(block + kPrefix);
}

size_t Length(const OLECHAR* psz)
{
    size_t n = 0;
    while (psz[n])
        ++n;
    return n;
}

} // namespace

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    return Allocate(psz, Length(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui)
{
    return Allocate(strIn, static_cast<size_t>(ui) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len)
{
    return Allocate(psz, len);
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz)
{
    if (!pbstr)
        return FALSE;
    if (!psz) {
        SysFreeString(*pbstr);
        *pbstr = nullptr;
        return TRUE;
    }
    return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(Length(psz)));
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len)
{
    if (!pbstr)
        return FALSE;
    // psz may point into the old string, so the copy is made before the old one goes.
    BSTR copy = Allocate(psz, static_cast<size_t>(len) * sizeof(OLECHAR));
    if (!copy)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = copy;
    return TRUE;
}

void SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(Header(bstrString));
}

UINT SysStringLen(BSTR pbstr)
{
    return pbstr ? *Header(pbstr) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR bstr)
{
    return bstr ? *Header(bstr) : 0;
}

HRESULT VarBstrCat(BSTR bstrLeft, BSTR bstrRight, LPBSTR pbstrResult)
{
    if (!pbstrResult)
        return E_INVALIDARG;
    const size_t left = SysStringByteLen(bstrLeft);
    const size_t right = SysStringByteLen(bstrRight);
    BSTR result = Allocate(nullptr, left + right);
    if (!result)
        return E_OUTOFMEMORY;
    if (left)
        std::memcpy(result, bstrLeft, left);
    if (right)
        std::memcpy(reinterpret_cast<char*>(result) + left, bstrRight, right);
    *pbstrResult = result;
    return S_OK;
}
