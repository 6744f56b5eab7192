#include <comdef.h>

#include <cstdio>

namespace {

const char* KnownMessage(HRESULT hr)
{
    switch (hr) {
    case S_OK:
        return "The operation completed successfully.";
    case E_UNEXPECTED:
        return "Catastrophic failure";
    case E_NOTIMPL:
        return "Not implemented";
    case E_OUTOFMEMORY:
        return "Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG:
        return "The parameter is incorrect.";
    case E_NOINTERFACE:
        return "No such interface supported";
    case E_POINTER:
        return "Invalid pointer";
    case E_HANDLE:
        return "The handle is invalid.";
    case E_ABORT:
        return "Operation aborted";
    case E_FAIL:
        return "Unspecified error";
    case E_ACCESSDENIED:
        return "Access is denied.";
    case REGDB_E_CLASSNOTREG:
        return "Class not registered";
    case CO_E_CLASSSTRING:
        return "Invalid class string";
    case CLASS_E_NOAGGREGATION:
        return "Class does not support aggregation (or class object is remote)";
    case DISP_E_MEMBERNOTFOUND:
        return "Member not found.";
    case DISP_E_PARAMNOTFOUND:
        return "Parameter not found.";
    case DISP_E_TYPEMISMATCH:
        return "Type mismatch.";
    case DISP_E_UNKNOWNNAME:
        return "Unknown name.";
    case DISP_E_BADVARTYPE:
        return "Bad variable type.";
    case DISP_E_EXCEPTION:
        return "Exception occurred.";
    case DISP_E_OVERFLOW:
        return "Out of present range.";
    case DISP_E_BADINDEX:
        return "Invalid index.";
    case DISP_E_ARRAYISLOCKED:
        return "Memory is locked.";
    case DISP_E_BADPARAMCOUNT:
        return "Invalid number of parameters.";
    case DISP_E_DIVBYZERO:
        return "Division by zero.";
    default:
        return nullptr;
    }
}

_bstr_t TextOf(IErrorInfo* info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*get)(BSTR*))
{
    BSTR text = nullptr;
    if (info && SUCCEEDED((info->*get)(&text)))
        return _bstr_t(text, false);
    return _bstr_t();
}

} // namespace

_com_error::_com_error(HRESULT hr, IErrorInfo* perrinfo, bool fAddRef) noexcept
    : m_hresult(hr)
    , m_perrinfo(perrinfo)
{
    if (m_perrinfo && fAddRef)
        m_perrinfo->AddRef();
}

_com_error::_com_error(const _com_error& that) noexcept
    : m_hresult(that.m_hresult)
    , m_perrinfo(that.m_perrinfo)
{
    if (m_perrinfo)
        m_perrinfo->AddRef();
}

_com_error& _com_error::operator=(const _com_error& that) noexcept
{
    if (this != &that) {
        if (that.m_perrinfo)
            that.m_perrinfo->AddRef();
        if (m_perrinfo)
            m_perrinfo->Release();
        m_hresult = that.m_hresult;
        m_perrinfo = that.m_perrinfo;
        m_message.clear();
    }
    return *this;
}

_com_error::~_com_error()
{
    if (m_perrinfo)
        m_perrinfo->Release();
}

IErrorInfo* _com_error::ErrorInfo() const noexcept
{
    if (m_perrinfo)
        m_perrinfo->AddRef();
    return m_perrinfo;
}

_bstr_t _com_error::Description() const
{
    return TextOf(m_perrinfo, &IErrorInfo::GetDescription);
}

_bstr_t _com_error::Source() const
{
    return TextOf(m_perrinfo, &IErrorInfo::GetSource);
}

_bstr_t _com_error::HelpFile() const
{
    return TextOf(m_perrinfo, &IErrorInfo::GetHelpFile);
}

DWORD _com_error::HelpContext() const
{
    DWORD context = 0;
    if (m_perrinfo)
        m_perrinfo->GetHelpContext(&context);
    return context;
}

::GUID _com_error::GUID() const
{
    ::GUID guid = GUID_NULL;
    if (m_perrinfo)
        m_perrinfo->GetGUID(&guid);
    return guid;
}

const TCHAR* _com_error::ErrorMessage() const
{
    if (m_message.empty()) {
        if (const char* known = KnownMessage(m_hresult)) {
            m_message = known;
        } else {
            const WORD wCode = WCode();
            char text[48];
            if (wCode)
                std::snprintf(text, sizeof text, "IDispatch error #%d", wCode);
            else
                std::snprintf(text, sizeof text, "Unknown error 0x%X",
                              static_cast<unsigned>(m_hresult));
            m_message = text;
        }
    }
    return m_message.c_str();
}

void _com_issue_error(HRESULT hr)
{
    throw _com_error(hr);
}

void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID)
{
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK)
        info = nullptr;
    throw _com_error(hr, info, false);
}
