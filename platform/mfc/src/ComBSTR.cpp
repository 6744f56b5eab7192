/*
 * Implements CComBSTR, the owner of a single BSTR held in m_str. Narrow text is widened through
 * CStringW first, while copies and appends of BSTRs count bytes, so embedded nulls survive. The
 * copying assignments build the new string before Attach frees the old one, which keeps a source
 * inside the object readable until it has been copied. A null m_str stands for an empty string.
 */
#include "atlcomcli.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The allocation uses the length after conversion, because a multibyte text can have fewer wide
// characters than bytes. Returns null if the allocation fails.
BSTR FromNarrow(LPCSTR text, int length)
{
    const CStringW wide(text, length);
    return SysAllocStringLen(wide.GetString(), static_cast<UINT>(wide.GetLength()));
}

// Copying by byte length keeps embedded nulls and an odd last byte. Null comes back both for a
// null source and for a failed allocation, so a caller that reports errors has to test the source
// as well.
BSTR CopyOf(BSTR s)
{
    return s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
}

} // namespace

// Reserves nSize characters without initialising them. Zero or a negative size allocates nothing.
CComBSTR::CComBSTR(int nSize)
{
    if (nSize > 0)
        m_str = SysAllocStringLen(nullptr, static_cast<UINT>(nSize));
}

// Zero is accepted here and gives an allocated empty string. A non-null sz must have nSize
// readable characters, since no terminator is looked for.
CComBSTR::CComBSTR(int nSize, LPCOLESTR sz)
{
    if (nSize >= 0)
        m_str = SysAllocStringLen(sz, static_cast<UINT>(nSize));
}

CComBSTR::CComBSTR(int nSize, LPCSTR sz)
{
    if (nSize > 0 && sz)
        m_str = FromNarrow(sz, nSize);
    else if (nSize > 0)
        m_str = SysAllocStringLen(nullptr, static_cast<UINT>(nSize));
}

CComBSTR::CComBSTR(LPCOLESTR pSrc)
    : m_str(SysAllocString(pSrc))
{}

CComBSTR::CComBSTR(LPCSTR pSrc)
{
    if (pSrc)
        m_str = FromNarrow(pSrc, static_cast<int>(std::strlen(pSrc)));
}

CComBSTR::CComBSTR(const CString& str)
    : m_str(FromNarrow(str.GetString(), str.GetLength()))
{}

CComBSTR::CComBSTR(const CStringW& str)
    : m_str(SysAllocStringLen(str.GetString(), static_cast<UINT>(str.GetLength())))
{}

CComBSTR::CComBSTR(REFGUID guid)
{
    // A GUID in braces takes 38 characters and a terminator, so 64 is enough; a return of 0 would
    // mean the buffer was too small.
    OLECHAR text[64];
    if (StringFromGUID2(guid, text, 64) > 0)
        m_str = SysAllocString(text);
}

CComBSTR::CComBSTR(const CComBSTR& src)
    : m_str(CopyOf(src.m_str))
{}

CComBSTR::CComBSTR(CComBSTR&& src) noexcept
    : m_str(src.m_str)
{
    // Without this both destructors would free the same string.
    src.m_str = nullptr;
}

CComBSTR::~CComBSTR()
{
    SysFreeString(m_str);
}

CComBSTR& CComBSTR::operator=(const CComBSTR& src)
{
    // Equal pointers mean self-assignment or two null strings, and neither needs work. If the copy
    // fails, Attach receives null and the old text is gone.
    if (m_str != src.m_str)
        Attach(CopyOf(src.m_str));
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& src) noexcept
{
    // std::addressof yields the object's real address even where a class overloads the & operator.
    if (this != std::addressof(src)) {
        SysFreeString(m_str);
        m_str = src.m_str;
        src.m_str = nullptr;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCOLESTR pSrc)
{
    if (pSrc != m_str)
        Attach(SysAllocString(pSrc));
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCSTR pSrc)
{
    Attach(pSrc ? FromNarrow(pSrc, static_cast<int>(std::strlen(pSrc))) : nullptr);
    return *this;
}

CComBSTR& CComBSTR::operator=(const CString& str)
{
    Attach(FromNarrow(str.GetString(), str.GetLength()));
    return *this;
}

BSTR CComBSTR::Copy() const
{
    return CopyOf(m_str);
}

// The caller owns the copy. Whatever *pbstr held before is overwritten without being freed.
HRESULT CComBSTR::CopyTo(BSTR* pbstr) const
{
    if (!pbstr)
        return E_POINTER;
    *pbstr = Copy();
    return (m_str && !*pbstr) ? E_OUTOFMEMORY : S_OK;
}

// The destination is treated as uninitialised: its old contents are not cleared, and it stays
// untouched if the copy fails.
HRESULT CComBSTR::CopyTo(VARIANT* pvarDest) const
{
    if (!pvarDest)
        return E_POINTER;
    BSTR copy = Copy();
    if (m_str && !copy)
        return E_OUTOFMEMORY;
    pvarDest->vt = VT_BSTR;
    pvarDest->bstrVal = copy;
    return S_OK;
}

void CComBSTR::Attach(BSTR src) noexcept
{
    // Attaching the string already held must do nothing, or it would be freed and then kept.
    if (m_str != src) {
        SysFreeString(m_str);
        m_str = src;
    }
}

// The caller takes over the string and has to release it with SysFreeString.
BSTR CComBSTR::Detach() noexcept
{
    BSTR s = m_str;
    m_str = nullptr;
    return s;
}

void CComBSTR::Empty() noexcept
{
    SysFreeString(m_str);
    m_str = nullptr;
}

// The Append overloads end up here. The new block is filled before Attach frees the old one, so
// lpsz may point into m_str, and a failed allocation leaves the string unchanged. With 6 old bytes
// and nLen 4, a 10-byte string is made and the new bytes start at offset 6.
HRESULT CComBSTR::AppendBytes(const char* lpsz, int nLen)
{
    if (nLen < 0)
        return E_INVALIDARG;
    // Tested before the null check, so appending a null BSTR, whose length is 0, succeeds.
    if (nLen == 0)
        return S_OK;
    if (!lpsz)
        return E_INVALIDARG;
    const UINT oldBytes = ByteLength();
    BSTR joined = SysAllocStringByteLen(nullptr, oldBytes + static_cast<UINT>(nLen));
    if (!joined)
        return E_OUTOFMEMORY;
    if (oldBytes)
        std::memcpy(joined, m_str, oldBytes);
    std::memcpy(reinterpret_cast<char*>(joined) + oldBytes, lpsz, static_cast<size_t>(nLen));
    Attach(joined);
    return S_OK;
}

HRESULT CComBSTR::Append(LPCOLESTR lpsz, int nLen)
{
    if (nLen < 0 || (nLen > 0 && !lpsz))
        return E_INVALIDARG;
    return AppendBytes(reinterpret_cast<const char*>(lpsz),
                       nLen * static_cast<int>(sizeof(OLECHAR)));
}

HRESULT CComBSTR::Append(const CComBSTR& bstrSrc)
{
    return AppendBSTR(bstrSrc.m_str);
}

HRESULT CComBSTR::AppendBSTR(BSTR p)
{
    // p may be m_str itself; AppendBytes copies before it frees.
    return AppendBytes(reinterpret_cast<const char*>(p), static_cast<int>(SysStringByteLen(p)));
}

HRESULT CComBSTR::Append(LPCOLESTR lpsz)
{
    if (!lpsz)
        return S_OK;
    return Append(lpsz, static_cast<int>(std::char_traits<OLECHAR>::length(lpsz)));
}

HRESULT CComBSTR::Append(LPCSTR lpsz)
{
    if (!lpsz)
        return S_OK;
    const CStringW wide(lpsz);
    return Append(wide.GetString(), wide.GetLength());
}

// Widened as a string, so a ch of 0 appends nothing, whereas the WCHAR overload appends a null as
// a real character.
HRESULT CComBSTR::Append(char ch)
{
    const char text[2] = {ch, 0};
    return Append(text);
}

HRESULT CComBSTR::Append(WCHAR ch)
{
    return Append(&ch, 1);
}

CComBSTR& CComBSTR::operator+=(const CComBSTR& bstrSrc)
{
    AppendBSTR(bstrSrc.m_str);
    return *this;
}

CComBSTR& CComBSTR::operator+=(LPCOLESTR pszSrc)
{
    Append(pszSrc);
    return *this;
}

HRESULT CComBSTR::ToLower()
{
    // Converts in place by length, so text after an embedded null changes too.
    if (m_str)
        CharLowerBuffW(m_str, Length());
    return S_OK;
}

HRESULT CComBSTR::ToUpper()
{
    if (m_str)
        CharUpperBuffW(m_str, Length());
    return S_OK;
}

bool CComBSTR::LoadString(UINT nID)
{
    return LoadString(nullptr, nID);
}

bool CComBSTR::LoadString(HINSTANCE hInst, UINT nID)
{
    std::string text;
    if (!platform::LoadStringResource(hInst, nID, text)) {
        // A missing resource clears the string rather than leaving the earlier text behind.
        Empty();
        return false;
    }
    Attach(FromNarrow(text.c_str(), static_cast<int>(text.size())));
    return true;
}

bool CComBSTR::operator==(const CComBSTR& other) const noexcept
{
    return VarBstrCmp(m_str, other.m_str, 0, 0) == VARCMP_EQ;
}

bool CComBSTR::operator==(LPCOLESTR psz) const noexcept
{
    // Comparing lengths first keeps a string with an embedded null from matching its own prefix:
    // "ab", null, "c" has length 4 and "ab" has 2. Null equals empty, and the zero test keeps
    // compare away from null pointers.
    const size_t length = psz ? std::char_traits<OLECHAR>::length(psz) : 0;
    return Length() == length
           && (length == 0 || std::char_traits<OLECHAR>::compare(m_str, psz, length) == 0);
}

bool CComBSTR::operator<(const CComBSTR& other) const noexcept
{
    return VarBstrCmp(m_str, other.m_str, 0, 0) == VARCMP_LT;
}
