#include <comdef.h>
#include <comutil.h>
#include <stringapiset.h>

#include <cstring>

namespace {

BSTR FromNarrow(const char* s)
{
    if (!s)
        return nullptr;
    const int length = static_cast<int>(std::strlen(s));
    const int count = MultiByteToWideChar(CP_ACP, 0, s, length, nullptr, 0);
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(count));
    if (!wide)
        _com_issue_error(E_OUTOFMEMORY);
    if (count > 0)
        MultiByteToWideChar(CP_ACP, 0, s, length, wide, count);
    return wide;
}

BSTR CopyOf(BSTR s)
{
    if (!s)
        return nullptr;
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
    if (!copy)
        _com_issue_error(E_OUTOFMEMORY);
    return copy;
}

} // namespace

_bstr_t::_bstr_t(const char* s)
    : m_data(std::make_shared<Data>(FromNarrow(s)))
{}

_bstr_t::_bstr_t(const OLECHAR* s)
{
    BSTR wide = SysAllocString(s);
    if (s && !wide)
        _com_issue_error(E_OUTOFMEMORY);
    m_data = std::make_shared<Data>(wide);
}

_bstr_t::_bstr_t(const _variant_t& var)
{
    *this = var;
}

_bstr_t::_bstr_t(BSTR bstr, bool fCopy)
    : m_data(std::make_shared<Data>(fCopy ? CopyOf(bstr) : bstr))
{}

_bstr_t& _bstr_t::operator=(const char* s)
{
    m_data = std::make_shared<Data>(FromNarrow(s));
    return *this;
}

_bstr_t& _bstr_t::operator=(const OLECHAR* s)
{
    // s may be this object's own text, so the new copy is made first.
    *this = _bstr_t(s);
    return *this;
}

_bstr_t& _bstr_t::operator=(const _variant_t& var)
{
    if (var.vt == VT_BSTR) {
        m_data = std::make_shared<Data>(CopyOf(var.bstrVal));
        return *this;
    }
    _variant_t text;
    const HRESULT hr = VariantChangeType(&text, &var, 0, VT_BSTR);
    if (FAILED(hr))
        _com_issue_error(hr);
    m_data = std::make_shared<Data>(text.bstrVal);
    text.vt = VT_EMPTY; // the string now belongs to this object
    return *this;
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& s)
{
    *this = *this + s;
    return *this;
}

_bstr_t _bstr_t::operator+(const _bstr_t& s) const
{
    BSTR joined = nullptr;
    const HRESULT hr = VarBstrCat(*this, s, &joined);
    if (FAILED(hr))
        _com_issue_error(hr);
    return _bstr_t(joined, false);
}

_bstr_t operator+(const char* s1, const _bstr_t& s2)
{
    return _bstr_t(s1) + s2;
}

_bstr_t operator+(const OLECHAR* s1, const _bstr_t& s2)
{
    return _bstr_t(s1) + s2;
}

_bstr_t::operator const char*() const
{
    return static_cast<char*>(*this);
}

_bstr_t::operator char*() const
{
    if (!m_data || !m_data->m_wide)
        return nullptr;
    if (!m_data->m_narrow) {
        const int length = static_cast<int>(SysStringLen(m_data->m_wide));
        auto narrow = std::make_unique<std::string>();
        const int count =
            WideCharToMultiByte(CP_ACP, 0, m_data->m_wide, length, nullptr, 0, nullptr, nullptr);
        narrow->resize(static_cast<size_t>(count > 0 ? count : 0));
        if (count > 0)
            WideCharToMultiByte(CP_ACP, 0, m_data->m_wide, length, narrow->data(), count, nullptr,
                                nullptr);
        m_data->m_narrow = std::move(narrow);
    }
    return m_data->m_narrow->data();
}

int _bstr_t::Compare(const _bstr_t& s) const noexcept
{
    const HRESULT result = VarBstrCmp(*this, s, 0, 0);
    return result == VARCMP_LT ? -1 : (result == VARCMP_GT ? 1 : 0);
}

_bstr_t::Data& _bstr_t::Own()
{
    if (!m_data)
        m_data = std::make_shared<Data>(nullptr);
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(CopyOf(m_data->m_wide));
    m_data->m_narrow.reset(); // the caller may change the text
    return *m_data;
}

BSTR _bstr_t::copy(bool fCopy) const
{
    BSTR own = m_data ? m_data->m_wide : nullptr;
    return fCopy ? CopyOf(own) : own;
}

void _bstr_t::Assign(BSTR s)
{
    BSTR copy = CopyOf(s);
    Data& data = Own();
    SysFreeString(data.m_wide);
    data.m_wide = copy;
}

BSTR& _bstr_t::GetBSTR()
{
    return Own().m_wide;
}

BSTR* _bstr_t::GetAddress()
{
    m_data = std::make_shared<Data>(nullptr);
    return &m_data->m_wide;
}

void _bstr_t::Attach(BSTR s)
{
    m_data = std::make_shared<Data>(s);
}

BSTR _bstr_t::Detach()
{
    if (!m_data)
        return nullptr;
    BSTR s = m_data.use_count() > 1 ? CopyOf(m_data->m_wide) : m_data->m_wide;
    if (m_data.use_count() == 1)
        m_data->m_wide = nullptr;
    m_data.reset();
    return s;
}
