#include "internal/AppServices.h"

#include <afxstr.h>
#include <windows.h>

#include <platform/Text.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename CharT> using Text = std::basic_string<CharT>;
template <typename CharT> using View = std::basic_string_view<CharT>;

// The other width's text converted to CharT.
std::string Convert(std::u16string_view w, char*)
{
    return platform::Utf8FromUtf16(w);
}

std::u16string Convert(std::string_view a, char16_t*)
{
    return platform::Utf16FromAnsi(a);
}

template <typename CharT, typename Other> Text<CharT> Convert(const Other* psz)
{
    if (!psz)
        return {};
    return Convert(View<Other>(psz), static_cast<CharT*>(nullptr));
}

template <typename CharT> View<CharT> ViewOf(const CharT* psz)
{
    return psz ? View<CharT>(psz) : View<CharT>();
}

template <typename CharT> bool IsSpace(CharT c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsResourceId(const void* p)
{
    return p && reinterpret_cast<std::uintptr_t>(p) <= 0xFFFF;
}

UINT ResourceId(const void* p)
{
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(p));
}

int Sign(int r)
{
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareNoCase(View<char> a, View<char> b)
{
    return platform::CompareNoCaseAnsi(a, b);
}

int CompareNoCase(View<char16_t> a, View<char16_t> b)
{
    return platform::CompareNoCaseUtf16(a, b);
}

void MakeUpper(Text<char>& s)
{
    platform::MakeUpperAnsi(s.data(), s.size());
}

void MakeUpper(Text<char16_t>& s)
{
    platform::MakeUpperUtf16(s.data(), s.size());
}

void MakeLower(Text<char>& s)
{
    platform::MakeLowerAnsi(s.data(), s.size());
}

void MakeLower(Text<char16_t>& s)
{
    platform::MakeLowerUtf16(s.data(), s.size());
}

void Reverse(Text<char>& s)
{
    platform::ReverseAnsi(s.data(), s.size());
}

void Reverse(Text<char16_t>& s)
{
    std::reverse(s.begin(), s.end());
    // Put each surrogate pair back in order.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] >= 0xDC00 && s[i] <= 0xDFFF && s[i + 1] >= 0xD800 && s[i + 1] <= 0xDBFF) {
            std::swap(s[i], s[i + 1]);
            ++i;
        }
    }
}

std::string FormatText(const char* format, const platform::FormatArg* args, std::size_t count)
{
    return platform::FormatTagged(ViewOf(format), args, count);
}

std::u16string FormatText(const char16_t* format, const platform::FormatArg* args,
                          std::size_t count)
{
    return platform::FormatTagged(ViewOf(format), args, count);
}

template <typename CharT> void AppendAscii(Text<CharT>& out, std::string_view ascii)
{
    for (const char c : ascii)
        out += static_cast<CharT>(c);
}

template <typename CharT>
Text<CharT> FormatMessageText(const CharT* pszFormat, const platform::FormatArg* args,
                              std::size_t count)
{
    Text<CharT> out;
    const View<CharT> f = ViewOf(pszFormat);
    for (std::size_t i = 0; i < f.size(); ++i) {
        const CharT c = f[i];
        if (c != '%' || i + 1 == f.size()) {
            out += c;
            continue;
        }
        const CharT next = f[++i];
        if (next == '0')
            break;
        if (next >= '1' && next <= '9') {
            std::size_t number = static_cast<std::size_t>(next - '0');
            if (i + 1 < f.size() && f[i + 1] >= '0' && f[i + 1] <= '9')
                number = number * 10 + static_cast<std::size_t>(f[++i] - '0');
            Text<CharT> spec;
            spec += static_cast<CharT>('%');
            const std::size_t open = i + 1;
            std::size_t close = Text<CharT>::npos;
            if (open < f.size() && f[open] == '!')
                close = f.find(static_cast<CharT>('!'), open + 1);
            if (close != Text<CharT>::npos) {
                spec.append(f.substr(open + 1, close - open - 1));
                i = close;
            } else {
                spec += static_cast<CharT>('s');
            }
            if (number - 1 < count)
                out += FormatText(spec.c_str(), args + number - 1, 1);
            continue;
        }
        switch (next) {
        case 'n':
            AppendAscii(out, "\r\n");
            break;
        case 'r':
            out += static_cast<CharT>('\r');
            break;
        case 't':
            out += static_cast<CharT>('\t');
            break;
        default: // %% %. %! %space and anything else: the character itself
            out += next;
            break;
        }
    }
    return out;
}

} // namespace

namespace platform {

bool LoadStringResource(HINSTANCE hInstance, UINT nID, std::string& text)
{
    text.clear();
    // Strings live in blocks of 16; the language library comes first in the handle chain.
    if (!hInstance) {
        hInstance = AfxFindResourceHandle
                        ? AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING)
                        : GetModuleHandleA(nullptr);
    }
    const WCHAR* pText = nullptr;
    const int nLength = LoadStringW(hInstance, nID, reinterpret_cast<LPWSTR>(&pText), 0);
    if (nLength <= 0 || !pText)
        return false;
    text = platform::Utf8FromUtf16(std::u16string_view(pText, static_cast<size_t>(nLength)));
    return true;
}

LPWSTR ConversionScope::ToWide(LPCSTR psz)
{
    if (!psz)
        return nullptr;
    return m_wide.emplace_back(platform::Utf16FromAnsi(psz)).data();
}

LPSTR ConversionScope::ToNarrow(LPCWSTR psz)
{
    if (!psz)
        return nullptr;
    return m_narrow.emplace_back(platform::Utf8FromUtf16(psz)).data();
}

BSTR ConversionScope::ToBstr(LPCSTR psz)
{
    if (!psz)
        return nullptr;
    const std::u16string w = platform::Utf16FromAnsi(psz);
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

} // namespace platform

template <typename BaseType> CStringT<BaseType>::CStringT(PCXSTR pszSrc)
{
    if (IsResourceId(pszSrc))
        LoadString(ResourceId(pszSrc));
    else if (pszSrc)
        m_str = pszSrc;
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCYSTR pszSrc)
{
    if (IsResourceId(pszSrc))
        LoadString(ResourceId(pszSrc));
    else
        m_str = Convert<BaseType>(pszSrc);
}

template <typename BaseType>
CStringT<BaseType>::CStringT(const unsigned char* pszSrc)
    : CStringT(reinterpret_cast<const char*>(pszSrc))
{}

template <typename BaseType> CStringT<BaseType>::CStringT(PCXSTR pch, int nLength)
{
    if (pch && nLength > 0)
        m_str.assign(pch, static_cast<std::size_t>(nLength));
}

template <typename BaseType> CStringT<BaseType>::CStringT(PCYSTR pch, int nLength)
{
    if (pch && nLength > 0)
        m_str = Convert(View<YCHAR>(pch, static_cast<std::size_t>(nLength)),
                        static_cast<BaseType*>(nullptr));
}

template <typename BaseType> CStringT<BaseType>::CStringT(XCHAR ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

template <typename BaseType>
CStringT<BaseType>::CStringT(std::basic_string_view<XCHAR> text)
    : m_str(text)
{}

template <typename BaseType>
CStringT<BaseType>::CStringT(const CStringT<YCHAR>& strSrc)
    : m_str(Convert(View<YCHAR>(strSrc.GetString(), static_cast<std::size_t>(strSrc.GetLength())),
                    static_cast<BaseType*>(nullptr)))
{}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator=(PCXSTR pszSrc)
{
    if (IsResourceId(pszSrc))
        LoadString(ResourceId(pszSrc));
    else
        SetString(pszSrc);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator=(PCYSTR pszSrc)
{
    m_str = Convert<BaseType>(pszSrc);
    return *this;
}

template <typename BaseType>
CStringT<BaseType>& CStringT<BaseType>::operator=(const unsigned char* pszSrc)
{
    return *this = CStringT(pszSrc);
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator=(XCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

template <typename BaseType>
CStringT<BaseType>& CStringT<BaseType>::operator=(const CStringT<YCHAR>& strSrc)
{
    return *this = CStringT(strSrc);
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator+=(const CStringT& str)
{
    m_str += str.m_str;
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator+=(PCXSTR psz)
{
    Append(psz);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator+=(PCYSTR psz)
{
    m_str += Convert<BaseType>(psz);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::operator+=(XCHAR ch)
{
    m_str += ch;
    return *this;
}

template <typename BaseType>
CStringT<BaseType>& CStringT<BaseType>::operator+=(const CStringT<YCHAR>& str)
{
    m_str += CStringT(str).m_str;
    return *this;
}

template <typename BaseType>
typename CStringT<BaseType>::XCHAR CStringT<BaseType>::GetAt(int iChar) const
{
    return iChar >= 0 && iChar < GetLength() ? m_str[static_cast<std::size_t>(iChar)] : XCHAR(0);
}

template <typename BaseType> void CStringT<BaseType>::SetAt(int iChar, XCHAR ch)
{
    if (iChar >= 0 && iChar < GetLength())
        m_str[static_cast<std::size_t>(iChar)] = ch;
}

template <typename BaseType> int CStringT<BaseType>::StringLength(PCXSTR psz)
{
    return psz ? static_cast<int>(std::char_traits<XCHAR>::length(psz)) : 0;
}

template <typename BaseType> typename CStringT<BaseType>::PXSTR CStringT<BaseType>::GetBuffer()
{
    return m_str.data();
}

template <typename BaseType>
typename CStringT<BaseType>::PXSTR CStringT<BaseType>::GetBuffer(int nMinBufferLength)
{
    if (nMinBufferLength > GetLength())
        m_str.resize(static_cast<std::size_t>(nMinBufferLength));
    return m_str.data();
}

template <typename BaseType>
typename CStringT<BaseType>::PXSTR CStringT<BaseType>::GetBufferSetLength(int nLength)
{
    m_str.resize(static_cast<std::size_t>(std::max(nLength, 0)));
    return m_str.data();
}

template <typename BaseType> void CStringT<BaseType>::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) {
        const auto end = std::find(m_str.begin(), m_str.end(), XCHAR(0));
        m_str.resize(static_cast<std::size_t>(end - m_str.begin()));
    } else if (nNewLength < GetLength()) {
        m_str.resize(static_cast<std::size_t>(nNewLength));
    }
}

template <typename BaseType> void CStringT<BaseType>::ReleaseBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
}

template <typename BaseType> typename CStringT<BaseType>::PXSTR CStringT<BaseType>::LockBuffer()
{
    return m_str.data();
}

template <typename BaseType> void CStringT<BaseType>::Preallocate(int nLength)
{
    if (nLength > 0)
        m_str.reserve(static_cast<std::size_t>(nLength));
}

template <typename BaseType> void CStringT<BaseType>::FreeExtra()
{
    m_str.shrink_to_fit();
}

template <typename BaseType> void CStringT<BaseType>::Truncate(int nNewLength)
{
    if (nNewLength >= 0 && nNewLength < GetLength())
        m_str.resize(static_cast<std::size_t>(nNewLength));
}

template <typename BaseType> void CStringT<BaseType>::SetString(PCXSTR pszSrc)
{
    if (pszSrc)
        m_str = pszSrc; // safe when pszSrc points into this string
    else
        m_str.clear();
}

template <typename BaseType> void CStringT<BaseType>::SetString(PCXSTR pszSrc, int nLength)
{
    if (pszSrc && nLength > 0)
        m_str.assign(pszSrc, static_cast<std::size_t>(nLength));
    else
        m_str.clear();
}

template <typename BaseType> void CStringT<BaseType>::Append(PCXSTR pszSrc)
{
    if (pszSrc)
        m_str.append(pszSrc);
}

template <typename BaseType> void CStringT<BaseType>::Append(PCXSTR pszSrc, int nLength)
{
    if (pszSrc && nLength > 0)
        m_str.append(pszSrc, static_cast<std::size_t>(nLength));
}

template <typename BaseType> void CStringT<BaseType>::Append(const CStringT& strSrc)
{
    m_str += strSrc.m_str;
}

template <typename BaseType> void CStringT<BaseType>::AppendChar(XCHAR ch)
{
    m_str += ch;
}

template <typename BaseType> CStringT<BaseType> CStringT<BaseType>::Left(int nCount) const
{
    if (nCount <= 0)
        return {};
    return CStringT(View<XCHAR>(m_str).substr(0, static_cast<std::size_t>(nCount)));
}

template <typename BaseType> CStringT<BaseType> CStringT<BaseType>::Mid(int iFirst) const
{
    return Mid(iFirst, GetLength() - std::max(iFirst, 0));
}

template <typename BaseType>
CStringT<BaseType> CStringT<BaseType>::Mid(int iFirst, int nCount) const
{
    iFirst = std::max(iFirst, 0);
    nCount = std::max(nCount, 0);
    if (iFirst >= GetLength() || nCount == 0)
        return {};
    return CStringT(View<XCHAR>(m_str).substr(static_cast<std::size_t>(iFirst),
                                              static_cast<std::size_t>(nCount)));
}

template <typename BaseType> CStringT<BaseType> CStringT<BaseType>::Right(int nCount) const
{
    if (nCount <= 0)
        return {};
    if (nCount >= GetLength())
        return *this;
    return CStringT(View<XCHAR>(m_str).substr(m_str.size() - static_cast<std::size_t>(nCount)));
}

template <typename BaseType>
CStringT<BaseType> CStringT<BaseType>::SpanIncluding(PCXSTR pszCharSet) const
{
    const std::size_t n = m_str.find_first_not_of(ViewOf(pszCharSet));
    return CStringT(View<XCHAR>(m_str).substr(0, n));
}

template <typename BaseType>
CStringT<BaseType> CStringT<BaseType>::SpanExcluding(PCXSTR pszCharSet) const
{
    const std::size_t n = m_str.find_first_of(ViewOf(pszCharSet));
    return CStringT(View<XCHAR>(m_str).substr(0, n));
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::MakeUpper()
{
    ::MakeUpper(m_str);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::MakeLower()
{
    ::MakeLower(m_str);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::MakeReverse()
{
    Reverse(m_str);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::Trim()
{
    return TrimRight().TrimLeft();
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::Trim(XCHAR chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::Trim(PCXSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimLeft()
{
    const auto first = std::find_if_not(m_str.begin(), m_str.end(), IsSpace<XCHAR>);
    m_str.erase(m_str.begin(), first);
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimLeft(XCHAR chTarget)
{
    m_str.erase(0, m_str.find_first_not_of(chTarget));
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimLeft(PCXSTR pszTargets)
{
    const View<XCHAR> targets = ViewOf(pszTargets);
    if (!targets.empty())
        m_str.erase(0, m_str.find_first_not_of(targets));
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimRight()
{
    while (!m_str.empty() && IsSpace(m_str.back()))
        m_str.pop_back();
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimRight(XCHAR chTarget)
{
    while (!m_str.empty() && m_str.back() == chTarget)
        m_str.pop_back();
    return *this;
}

template <typename BaseType> CStringT<BaseType>& CStringT<BaseType>::TrimRight(PCXSTR pszTargets)
{
    const View<XCHAR> targets = ViewOf(pszTargets);
    if (targets.empty())
        return *this;
    const std::size_t last = m_str.find_last_not_of(targets);
    m_str.erase(last == Text<XCHAR>::npos ? 0 : last + 1);
    return *this;
}

template <typename BaseType> int CStringT<BaseType>::Find(XCHAR ch, int iStart) const
{
    if (iStart < 0 || iStart >= GetLength())
        return -1;
    const std::size_t at = m_str.find(ch, static_cast<std::size_t>(iStart));
    return at == Text<XCHAR>::npos ? -1 : static_cast<int>(at);
}

template <typename BaseType> int CStringT<BaseType>::Find(PCXSTR pszSub, int iStart) const
{
    if (!pszSub || iStart < 0 || iStart > GetLength())
        return -1;
    const std::size_t at = m_str.find(pszSub, static_cast<std::size_t>(iStart));
    return at == Text<XCHAR>::npos ? -1 : static_cast<int>(at);
}

template <typename BaseType> int CStringT<BaseType>::ReverseFind(XCHAR ch) const
{
    const std::size_t at = m_str.rfind(ch);
    return at == Text<XCHAR>::npos ? -1 : static_cast<int>(at);
}

template <typename BaseType> int CStringT<BaseType>::FindOneOf(PCXSTR pszCharSet) const
{
    const View<XCHAR> set = ViewOf(pszCharSet);
    if (set.empty())
        return -1;
    const std::size_t at = m_str.find_first_of(set);
    return at == Text<XCHAR>::npos ? -1 : static_cast<int>(at);
}

template <typename BaseType> int CStringT<BaseType>::Replace(XCHAR chOld, XCHAR chNew)
{
    int count = 0;
    for (XCHAR& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    }
    return count;
}

template <typename BaseType> int CStringT<BaseType>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    const View<XCHAR> oldText = ViewOf(pszOld);
    if (oldText.empty())
        return 0;
    // Copies first: either argument may point into this string.
    const Text<XCHAR> from(oldText);
    const Text<XCHAR> to(ViewOf(pszNew));
    Text<XCHAR> out;
    int count = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = m_str.find(from, pos);
        if (at == Text<XCHAR>::npos)
            break;
        out.append(m_str, pos, at - pos);
        out += to;
        pos = at + from.size();
        ++count;
    }
    if (count) {
        out.append(m_str, pos);
        m_str = std::move(out);
    }
    return count;
}

template <typename BaseType> int CStringT<BaseType>::Remove(XCHAR chRemove)
{
    const std::size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), chRemove), m_str.end());
    return static_cast<int>(before - m_str.size());
}

template <typename BaseType> int CStringT<BaseType>::Insert(int iIndex, XCHAR ch)
{
    iIndex = std::clamp(iIndex, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(iIndex), 1, ch);
    return GetLength();
}

template <typename BaseType> int CStringT<BaseType>::Insert(int iIndex, PCXSTR psz)
{
    iIndex = std::clamp(iIndex, 0, GetLength());
    if (psz)
        m_str.insert(static_cast<std::size_t>(iIndex), Text<XCHAR>(psz));
    return GetLength();
}

template <typename BaseType> int CStringT<BaseType>::Delete(int iIndex, int nCount)
{
    iIndex = std::max(iIndex, 0);
    if (nCount > 0 && iIndex < GetLength())
        m_str.erase(static_cast<std::size_t>(iIndex), static_cast<std::size_t>(nCount));
    return GetLength();
}

template <typename BaseType>
CStringT<BaseType> CStringT<BaseType>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    const View<XCHAR> tokens = ViewOf(pszTokens);
    if (iStart >= 0 && iStart < GetLength()) {
        const auto start = static_cast<std::size_t>(iStart);
        if (tokens.empty()) {
            // The rest is one token; moving iStart to the end lets a loop finish.
            iStart = GetLength();
            return CStringT(View<XCHAR>(m_str).substr(start));
        }
        const std::size_t from = m_str.find_first_not_of(tokens, start);
        if (from != Text<XCHAR>::npos) {
            std::size_t until = m_str.find_first_of(tokens, from);
            if (until == Text<XCHAR>::npos)
                until = m_str.size();
            iStart = static_cast<int>(until) + 1;
            return CStringT(View<XCHAR>(m_str).substr(from, until - from));
        }
    }
    iStart = -1;
    return {};
}

template <typename BaseType> void CStringT<BaseType>::FormatV(PCXSTR pszFormat, va_list args)
{
    m_str = platform::FormatVa(pszFormat, args);
}

template <typename BaseType> void CStringT<BaseType>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    m_str += platform::FormatVa(pszFormat, args);
}

template <typename BaseType> int CStringT<BaseType>::Compare(PCXSTR psz) const
{
    return Sign(View<XCHAR>(m_str).compare(ViewOf(psz)));
}

template <typename BaseType> int CStringT<BaseType>::CompareNoCase(PCXSTR psz) const
{
    return Sign(::CompareNoCase(m_str, ViewOf(psz)));
}

template <typename BaseType> int CStringT<BaseType>::Collate(PCXSTR psz) const
{
    return Compare(psz);
}

template <typename BaseType> int CStringT<BaseType>::CollateNoCase(PCXSTR psz) const
{
    return CompareNoCase(psz);
}

template <typename BaseType> BOOL CStringT<BaseType>::LoadString(UINT nID)
{
    return LoadString(nullptr, nID);
}

template <typename BaseType> BOOL CStringT<BaseType>::LoadString(HINSTANCE hInstance, UINT nID)
{
    std::string text;
    if (!platform::LoadStringResource(hInstance, nID, text)) {
        Empty();
        return FALSE;
    }
    *this = CStringT(CStringA(View<char>(text)));
    return TRUE;
}

template <typename BaseType> BOOL CStringT<BaseType>::GetEnvironmentVariable(PCXSTR pszVar)
{
    const CStringA name{CStringT(pszVar)};
    const char* value = name.IsEmpty() ? nullptr : std::getenv(name.GetString());
    if (!value) {
        Empty();
        return FALSE;
    }
    *this = CStringT(CStringA(value));
    return TRUE;
}

template <typename BaseType> BSTR CStringT<BaseType>::AllocSysString() const
{
    const CStringW wide(*this);
    return SysAllocStringLen(wide.GetString(), static_cast<UINT>(wide.GetLength()));
}

template <typename BaseType> BSTR CStringT<BaseType>::SetSysString(BSTR* pbstr) const
{
    if (!pbstr)
        return nullptr;
    const CStringW wide(*this);
    SysReAllocStringLen(pbstr, wide.GetString(), static_cast<UINT>(wide.GetLength()));
    return *pbstr;
}

template <typename BaseType>
std::basic_string<BaseType> CStringT<BaseType>::FormatTagged(PCXSTR pszFormat,
                                                             const platform::FormatArg* args,
                                                             std::size_t count)
{
    return FormatText(pszFormat, args, count);
}

template <typename BaseType>
std::basic_string<BaseType> CStringT<BaseType>::FormatMessageTagged(PCXSTR pszFormat,
                                                                    const platform::FormatArg* args,
                                                                    std::size_t count)
{
    return FormatMessageText(pszFormat, args, count);
}

template class CStringT<char>;
template class CStringT<char16_t>;

CA2W::CA2W(LPCSTR psz, UINT nCodePage)
{
    if (!psz)
        return;
    const int n = MultiByteToWideChar(nCodePage, 0, psz, -1, nullptr, 0);
    if (n > 0) {
        m_buffer.resize(static_cast<std::size_t>(n));
        MultiByteToWideChar(nCodePage, 0, psz, -1, m_buffer.data(), n);
        m_buffer.pop_back(); // the NUL counted by the size query
    } else {
        m_buffer = platform::Utf16FromAnsi(psz);
    }
    m_psz = m_buffer.data();
}

CW2A::CW2A(LPCWSTR psz, UINT nCodePage)
{
    if (!psz)
        return;
    const int n = WideCharToMultiByte(nCodePage, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (n > 0) {
        m_buffer.resize(static_cast<std::size_t>(n));
        WideCharToMultiByte(nCodePage, 0, psz, -1, m_buffer.data(), n, nullptr, nullptr);
        m_buffer.pop_back();
    } else {
        m_buffer = platform::Utf8FromUtf16(psz);
    }
    m_psz = m_buffer.data();
}

CA2A::CA2A(LPCSTR psz, UINT nCodePage)
{
    (void)nCodePage;
    if (!psz)
        return;
    m_buffer = psz;
    m_psz = m_buffer.data();
}
