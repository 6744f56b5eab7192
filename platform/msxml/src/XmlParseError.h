/*
 * Declares the COM object that carries the result of a load to the caller; it holds no reference
 * on the document and may outlive it.
 */
#pragma once

#include "XmlNode.h"

namespace platform::xml {

/// A copy of the outcome of the last load.
class XmlParseError final : public IXMLDOMParseError
{
public:
    /// One reference for the caller.
    explicit XmlParseError(ParseErrorInfo info);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    PLATFORM_XML_NO_DISPATCH

    HRESULT STDMETHODCALLTYPE get_errorCode(long* errorCode) override;
    HRESULT STDMETHODCALLTYPE get_url(BSTR* urlString) override;
    HRESULT STDMETHODCALLTYPE get_reason(BSTR* reasonString) override;
    HRESULT STDMETHODCALLTYPE get_srcText(BSTR* sourceString) override;
    HRESULT STDMETHODCALLTYPE get_line(long* lineNumber) override;
    HRESULT STDMETHODCALLTYPE get_linepos(long* linePosition) override;
    HRESULT STDMETHODCALLTYPE get_filepos(long* filePosition) override;

private:
    // Private, so the object has to live on the heap and end through Release.
    ~XmlParseError() = default;

    // Counts the creator from the start, who must release it even after passing the object on
    // through QueryInterface.
    std::atomic<ULONG> m_refs{1};
    ParseErrorInfo m_info;
};

} // namespace platform::xml
