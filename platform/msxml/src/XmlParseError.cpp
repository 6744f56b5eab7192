/*
 * Answers the DOM parse error interface from a private copy of one load's outcome. The getters go
 * through two helpers, ReturnLong for numbers and ReturnText for strings, and change nothing, so
 * repeated calls give the same answers.
 */
#include "XmlParseError.h"

#include "XmlConvert.h"

namespace platform::xml {

namespace {

// A null out pointer gives E_INVALIDARG, whereas QueryInterface answers E_POINTER, as COM expects
// there.
HRESULT ReturnLong(long value, long* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = value;
    return S_OK;
}

} // namespace

XmlParseError::XmlParseError(ParseErrorInfo info)
    : m_info(std::move(info))
{}

HRESULT XmlParseError::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IXMLDOMParseError) {
        *ppv = static_cast<IXMLDOMParseError*>(this);
        // The caller owns the pointer it receives, so the count goes up before it is returned.
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG XmlParseError::AddRef()
{
    return ++m_refs;
}

ULONG XmlParseError::Release()
{
    // Kept in a local because m_refs is gone once the object has deleted itself.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT XmlParseError::get_errorCode(long* errorCode)
{
    return ReturnLong(m_info.code, errorCode);
}

HRESULT XmlParseError::get_url(BSTR* urlString)
{
    return ReturnText(m_info.url, urlString);
}

HRESULT XmlParseError::get_reason(BSTR* reasonString)
{
    return ReturnText(m_info.reason, reasonString);
}

HRESULT XmlParseError::get_srcText(BSTR* sourceString)
{
    return ReturnText(m_info.sourceText, sourceString);
}

HRESULT XmlParseError::get_line(long* lineNumber)
{
    return ReturnLong(m_info.line, lineNumber);
}

HRESULT XmlParseError::get_linepos(long* linePosition)
{
    return ReturnLong(m_info.linePosition, linePosition);
}

HRESULT XmlParseError::get_filepos(long* filePosition)
{
    return ReturnLong(m_info.filePosition, filePosition);
}

} // namespace platform::xml
