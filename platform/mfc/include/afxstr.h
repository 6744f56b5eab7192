#pragma once

#pragma GCC visibility push(default)

// MFC's strings: CString (= CStringA) holds 8-bit UTF-8 text, CStringW UTF-16. Conversions
// between them read 8-bit text that is not valid UTF-8 as Windows-1252. Format and its kin are
// type-safe: each argument reaches the layer's printf with its type.

#include <tchar.h>
#include <windows.h>

#include <platform/Format.h>
#include <platform/Text.h>

#include <concepts>
#include <cstdarg>
#include <deque>
#include <string>
#include <string_view>

template <typename BaseType> class CStringT;
typedef CStringT<char> CStringA;
typedef CStringT<WCHAR> CStringW;
typedef CStringA CString;

namespace platform {

/// The string resource nID of the module hInstance (null: the current resource module).
/// Answers false, leaving text empty, when there is none.
bool LoadStringResource(HINSTANCE hInstance, UINT nID, std::string& text);

namespace internal {
template <typename T> struct OtherChar;
template <> struct OtherChar<char>
{
    typedef char16_t type;
};
template <> struct OtherChar<char16_t>
{
    typedef char type;
};
} // namespace internal

} // namespace platform

template <typename BaseType> class CStringT
{
public:
    typedef BaseType XCHAR;
    typedef XCHAR* PXSTR;
    typedef const XCHAR* PCXSTR;
    typedef typename platform::internal::OtherChar<BaseType>::type YCHAR;
    typedef YCHAR* PYSTR;
    typedef const YCHAR* PCYSTR;

    CStringT() = default;
    CStringT(const CStringT& strSrc) = default;
    CStringT(CStringT&& strSrc) noexcept = default;
    /// A value below 0x10000 in place of a pointer is a string resource id, as in MFC.
    CStringT(PCXSTR pszSrc);
    CStringT(PCYSTR pszSrc);
    CStringT(const unsigned char* pszSrc);
    CStringT(PCXSTR pch, int nLength);
    CStringT(PCYSTR pch, int nLength);
    CStringT(XCHAR ch, int nRepeat = 1);
    CStringT(std::basic_string_view<XCHAR> text);
    CStringT(const CStringT<YCHAR>& strSrc);
    ~CStringT() = default;

    CStringT& operator=(const CStringT& strSrc) = default;
    CStringT& operator=(CStringT&& strSrc) noexcept = default;
    CStringT& operator=(PCXSTR pszSrc);
    CStringT& operator=(PCYSTR pszSrc);
    CStringT& operator=(const unsigned char* pszSrc);
    CStringT& operator=(XCHAR ch);
    CStringT& operator=(const CStringT<YCHAR>& strSrc);

    CStringT& operator+=(const CStringT& str);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(PCYSTR psz);
    CStringT& operator+=(XCHAR ch);
    CStringT& operator+=(const CStringT<YCHAR>& str);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    PCXSTR GetString() const { return m_str.c_str(); }
    operator PCXSTR() const { return m_str.c_str(); }
    /// NUL for an index outside the string.
    XCHAR GetAt(int iChar) const;
    /// An index outside the string changes nothing.
    void SetAt(int iChar, XCHAR ch);
    template <std::integral Index> XCHAR operator[](Index iChar) const
    {
        return GetAt(static_cast<int>(iChar));
    }
    static int StringLength(PCXSTR psz);

    /// The buffer holds at least nMinBufferLength characters plus a NUL and stays valid until
    /// the next change to the string; ReleaseBuffer ends the direct access.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    /// -1: the text runs to the first NUL in the buffer.
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    PXSTR LockBuffer();
    void UnlockBuffer() {}
    void Preallocate(int nLength);
    void FreeExtra();
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }
    void Truncate(int nNewLength);
    void SetString(PCXSTR pszSrc);
    void SetString(PCXSTR pszSrc, int nLength);
    void Append(PCXSTR pszSrc);
    void Append(PCXSTR pszSrc, int nLength);
    void Append(const CStringT& strSrc);
    void AppendChar(XCHAR ch);

    CStringT Left(int nCount) const;
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Right(int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    /// -1 when not found or when iStart lies outside the string.
    int Find(XCHAR ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;
    /// Answers the number of replacements; an empty old text replaces nothing.
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(XCHAR chRemove);
    /// Answers the new length; an index past the end appends.
    int Insert(int iIndex, XCHAR ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);
    /// Skips leading delimiters and answers the next token, moving iStart past it; at the end
    /// answers empty text and sets iStart to -1.
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    template <typename... Args> void Format(PCXSTR pszFormat, const Args&... args)
    {
        const platform::FormatArg tagged[] = {platform::MakeFormatArg(args)...,
                                              platform::FormatArg()};
        m_str = FormatTagged(pszFormat, tagged, sizeof...(Args));
    }
    /// The format is the string resource nFormatID; without it the string becomes empty.
    template <typename... Args> void Format(UINT nFormatID, const Args&... args)
    {
        CStringT format;
        if (format.LoadString(nFormatID))
            Format(format.GetString(), args...);
        else
            Empty();
    }
    template <typename... Args> void AppendFormat(PCXSTR pszFormat, const Args&... args)
    {
        const platform::FormatArg tagged[] = {platform::MakeFormatArg(args)...,
                                              platform::FormatArg()};
        m_str += FormatTagged(pszFormat, tagged, sizeof...(Args));
    }
    template <typename... Args> void AppendFormat(UINT nFormatID, const Args&... args)
    {
        CStringT format;
        if (format.LoadString(nFormatID))
            AppendFormat(format.GetString(), args...);
    }
    void FormatV(PCXSTR pszFormat, va_list args);
    void AppendFormatV(PCXSTR pszFormat, va_list args);
    /// Inserts %1 … %99, each with an optional !printf-spec! (%s when none); %0 ends the text,
    /// %n is a line break, %% %. %! and %space stand for themselves.
    template <typename... Args> void FormatMessage(PCXSTR pszFormat, const Args&... args)
    {
        const platform::FormatArg tagged[] = {platform::MakeFormatArg(args)...,
                                              platform::FormatArg()};
        m_str = FormatMessageTagged(pszFormat, tagged, sizeof...(Args));
    }
    template <typename... Args> void FormatMessage(UINT nFormatID, const Args&... args)
    {
        CStringT format;
        if (format.LoadString(nFormatID))
            FormatMessage(format.GetString(), args...);
        else
            Empty();
    }

    /// <0, 0 or >0. Compare orders by character code; the NoCase forms compare lower-cased
    /// letters (accented ones too). A null argument counts as empty text.
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    /// FALSE, leaving the string empty, when the resource does not exist.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    /// FALSE, leaving the string empty, when the variable is not set.
    BOOL GetEnvironmentVariable(PCXSTR pszVar);
    /// The caller frees the result with SysFreeString.
    BSTR AllocSysString() const;
    /// Replaces *pbstr (freeing the old one) and answers it.
    BSTR SetSysString(BSTR* pbstr) const;
    void AnsiToOem() {}
    void OemToAnsi() {}

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator==(const CStringT& a, XCHAR b)
    {
        return a.m_str.size() == 1 && a.m_str[0] == b;
    }
    friend bool operator==(XCHAR a, const CStringT& b) { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return !(b == a); }
    friend bool operator!=(const CStringT& a, XCHAR b) { return !(a == b); }
    friend bool operator!=(XCHAR a, const CStringT& b) { return !(b == a); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        CStringT r(a);
        r.m_str += b.m_str;
        return r;
    }
    friend CStringT operator+(CStringT&& a, const CStringT& b)
    {
        a.m_str += b.m_str;
        return std::move(a);
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(CStringT&& a, PCXSTR b)
    {
        a += b;
        return std::move(a);
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b)
    {
        CStringT r(a);
        r.m_str += b.m_str;
        return r;
    }
    friend CStringT operator+(const CStringT& a, XCHAR b)
    {
        CStringT r(a);
        r.m_str += b;
        return r;
    }
    friend CStringT operator+(CStringT&& a, XCHAR b)
    {
        a.m_str += b;
        return std::move(a);
    }
    friend CStringT operator+(XCHAR a, const CStringT& b)
    {
        CStringT r(a);
        r.m_str += b.m_str;
        return r;
    }

private:
    static std::basic_string<XCHAR> FormatTagged(PCXSTR pszFormat, const platform::FormatArg* args,
                                                 std::size_t count);
    static std::basic_string<XCHAR>
    FormatMessageTagged(PCXSTR pszFormat, const platform::FormatArg* args, std::size_t count);

    std::basic_string<XCHAR> m_str;
};

extern template class CStringT<char>;
extern template class CStringT<char16_t>;

// ATL's conversion classes. They own the converted text: keep the object alive while its
// pointer is used. 8-bit text is UTF-8 (1252 when it is not valid UTF-8); a null source gives a
// null pointer.

/// 8-bit to UTF-16, through MultiByteToWideChar's code pages (CP_ACP unless given).
class CA2W
{
public:
    explicit CA2W(LPCSTR psz, UINT nCodePage = CP_ACP);
    CA2W(const CA2W&) = delete;
    CA2W& operator=(const CA2W&) = delete;
    operator LPWSTR() const { return m_psz; }

    LPWSTR m_psz = nullptr;

private:
    std::u16string m_buffer;
};

/// UTF-16 to 8-bit, through WideCharToMultiByte's code pages (CP_ACP, i.e. UTF-8, unless given).
class CW2A
{
public:
    explicit CW2A(LPCWSTR psz, UINT nCodePage = CP_ACP);
    CW2A(const CW2A&) = delete;
    CW2A& operator=(const CW2A&) = delete;
    operator LPSTR() const { return m_psz; }

    LPSTR m_psz = nullptr;

private:
    std::string m_buffer;
};

/// 8-bit to 8-bit: TCHAR is char, so the text is copied unchanged.
class CA2A
{
public:
    explicit CA2A(LPCSTR psz, UINT nCodePage = CP_ACP);
    CA2A(const CA2A&) = delete;
    CA2A& operator=(const CA2A&) = delete;
    operator LPSTR() const { return m_psz; }

    LPSTR m_psz = nullptr;

private:
    std::string m_buffer;
};

class CA2CA
{
public:
    explicit CA2CA(LPCSTR psz, UINT nCodePage = CP_ACP)
        : m_psz(psz)
    {
        (void)nCodePage;
    }
    operator LPCSTR() const { return m_psz; }

    LPCSTR m_psz;
};

class CW2CW
{
public:
    explicit CW2CW(LPCWSTR psz, UINT nCodePage = CP_ACP)
        : m_psz(psz)
    {
        (void)nCodePage;
    }
    operator LPCWSTR() const { return m_psz; }

    LPCWSTR m_psz;
};

typedef CA2W CA2CW;
typedef CW2A CW2CA;
typedef CA2W CT2W;
typedef CA2W CT2CW;
typedef CW2A CW2T;
typedef CW2A CW2CT;
typedef CA2A CT2A;
typedef CA2A CA2T;
typedef CA2CA CT2CA;
typedef CA2CA CA2CT;
typedef CA2CA CT2CT;
typedef CA2W CT2OLE;
typedef CA2W CT2COLE;
typedef CW2A COLE2T;
typedef CW2A COLE2CT;

namespace platform {

/// Backs ATL's USES_CONVERSION macros: every converted text lives until the scope ends, as the
/// stack buffers of the originals do.
class ConversionScope
{
public:
    LPWSTR ToWide(LPCSTR psz);
    LPSTR ToNarrow(LPCWSTR psz);
    /// The caller frees the result with SysFreeString.
    static BSTR ToBstr(LPCSTR psz);

private:
    std::deque<std::u16string> m_wide;
    std::deque<std::string> m_narrow;
};

} // namespace platform

#define USES_CONVERSION                                                                            \
    platform::ConversionScope _platformConversions;                                                \
    (void)_platformConversions
#define USES_CONVERSION_EX USES_CONVERSION
#define A2W(lpa) (_platformConversions.ToWide(lpa))
#define W2A(lpw) (_platformConversions.ToNarrow(lpw))
#define A2CW(lpa) (static_cast<LPCWSTR>(A2W(lpa)))
#define W2CA(lpw) (static_cast<LPCSTR>(W2A(lpw)))
#define T2W(lpt) A2W(lpt)
#define W2T(lpw) W2A(lpw)
#define T2CW(lpt) A2CW(lpt)
#define W2CT(lpw) W2CA(lpw)
#define T2OLE(lpt) A2W(lpt)
#define OLE2T(lpo) W2A(lpo)
#define A2OLE(lpa) A2W(lpa)
#define OLE2A(lpo) W2A(lpo)
#define T2COLE(lpt) A2CW(lpt)
#define OLE2CT(lpo) W2CA(lpo)
#define T2A(lpt) (const_cast<LPSTR>(static_cast<LPCSTR>(lpt)))
#define A2T(lpa) (const_cast<LPSTR>(static_cast<LPCSTR>(lpa)))
#define T2CA(lpt) (static_cast<LPCSTR>(lpt))
#define A2CT(lpa) (static_cast<LPCSTR>(lpa))
#define A2BSTR(lpa) (platform::ConversionScope::ToBstr(lpa))
#define T2BSTR(lpt) A2BSTR(lpt)

#pragma GCC visibility pop
