/*
 * Converts a zip archive to one XML text. Convert checks the bytes, extracts and parses the
 * document with MSXML, lets CMMapReaderWalk change the tree in place and then serialises it. Items
 * are extracted only when the walk meets a reference to them, so the zip handle stays open until
 * the walk is over. A reference that cannot be resolved stays as it was, while a failure of the
 * document itself ends the conversion with a result code.
 */
#include "MMapReader.h"

#include <afx.h>
#include <atlcomcli.h>
#include <comutil.h>
#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>
#include <zipkit.h>

#include <cstring>
#include <vector>

namespace {

const char kMMapReaderPrefix[] = "mmarch://bin/";
// sizeof counts the terminating zero, hence the minus one, which leaves 13 characters.
constexpr size_t kMMapReaderPrefixLength = sizeof kMMapReaderPrefix - 1;
// Deflate cannot shrink data by more than about 1:1032; an entry claiming more lies.
constexpr long long kMMapReaderMaxRatio = 1032;

// An item's bytes, or false when it is missing, claims a size the archive cannot hold, or
// does not extract whole.
bool MMapReaderExtract(HZIP hZip, const char* pszName, size_t nArchiveSize,
                       std::vector<BYTE>& bytes)
{
    // Stays -1 when no item matches. The lookup ignores case, so bin/a also finds BIN/A.
    int index = -1;
    ZIPENTRY entry{};
    FindZipItem(hZip, pszName, true, &index, &entry);
    if (index < 0)
        return false;
    // Tested before the buffer is sized, so a false header cannot ask for a huge allocation. Ten
    // compressed bytes may claim at most 10 * 1032 + 1024 = 11344. The compressed size is already
    // bounded by the archive's when it is multiplied, so the product fits.
    if (entry.comp_size < 0 || entry.unc_size < 0
        || static_cast<unsigned long long>(entry.comp_size) > nArchiveSize
        || entry.unc_size > entry.comp_size * kMMapReaderMaxRatio + 1024)
        return false;
    // Zeroed: a short item must not hand out stale memory.
    bytes.assign(static_cast<size_t>(entry.unc_size), 0);
    return UnzipItem(hZip, index, bytes.data(), static_cast<unsigned int>(bytes.size())) == ZR_OK;
}

// The getter is a parameter, so names and texts share one path. The _bstr_t takes over the BSTR
// without copying and frees it; a failed call or a null text gives an empty string.
CString MMapReaderText(IXMLDOMNode* pNode, HRESULT (IXMLDOMNode::*get)(BSTR*))
{
    BSTR text = nullptr;
    if (FAILED((pNode->*get)(&text)))
        return CString();
    return CString(text ? static_cast<const char*>(_bstr_t(text, false)) : "");
}

// Borrows the document and the zip handle; both must outlive the walk.
class CMMapReaderWalk
{
public:
    CMMapReaderWalk(IXMLDOMDocument* pDocument, HZIP hZip, size_t nArchiveSize)
        : m_pDocument(pDocument)
        , m_hZip(hZip)
        , m_nArchiveSize(nArchiveSize)
    {}

    void Walk(IXMLDOMNode* pNode)
    {
        CComPtr<IXMLDOMNode> pChild;
        pNode->get_firstChild(&pChild);
        while (pChild) {
            // Taken first: the child may leave its parent below.
            CComPtr<IXMLDOMNode> pNext;
            pChild->get_nextSibling(&pNext);
            if (MMapReaderText(pChild, &IXMLDOMNode::get_nodeName) == "cor:Uri") {
                const CString text = MMapReaderText(pChild, &IXMLDOMNode::get_text);
                if (static_cast<size_t>(text.GetLength()) > kMMapReaderPrefixLength
                    && std::strncmp(text.GetString(), kMMapReaderPrefix, kMMapReaderPrefixLength)
                           == 0)
                    Inline(pChild, text.Mid(9));
            } else {
                // Elements appended by Inline may be met here later as siblings; they pass without
                // effect, as only cor:Uri is acted on.
                Walk(pChild);
            }
            pChild = pNext;
        }
    }

private:
    void Inline(IXMLDOMNode* pUri, const CString& item)
    {
        std::vector<BYTE> bytes;
        // Extracted before the tree is touched, so a missing or damaged item leaves its reference
        // in place.
        if (!MMapReaderExtract(m_hZip, item, m_nArchiveSize, bytes))
            return;
        CComPtr<IXMLDOMNode> pParent;
        if (FAILED(pUri->get_parentNode(&pParent)) || !pParent)
            return;
        // The new element joins the namespace of the reference it replaces.
        BSTR ns = nullptr;
        pUri->get_namespaceURI(&ns);
        _bstr_t namespaceUri(ns, false);
        VARIANT type;
        VariantInit(&type);
        type.vt = VT_I4;
        type.lVal = NODE_ELEMENT;
        CComPtr<IXMLDOMNode> pBase64;
        if (FAILED(m_pDocument->createNode(type, _bstr_t("cor:Base64"), namespaceUri, &pBase64))
            || !pBase64)
            return;
        CComPtr<IXMLDOMNode> pAppended;
        if (FAILED(pParent->appendChild(pBase64, &pAppended)))
            return;
        // Set before the value, so that MSXML writes the byte array as base64 text.
        pBase64->put_dataType(_bstr_t("bin.base64"));
        // A vector of no elements is valid and gives an empty element; only the copy is skipped
        // then, as data() may be null.
        SAFEARRAY* pArray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
        if (pArray) {
            void* pData = nullptr;
            SafeArrayAccessData(pArray, &pData);
            if (!bytes.empty())
                std::memcpy(pData, bytes.data(), bytes.size());
            SafeArrayUnaccessData(pArray);
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_ARRAY | VT_UI1;
            value.parray = pArray;
            pBase64->put_nodeTypedValue(value);
            // Frees the array too, which value has owned since parray was set.
            VariantClear(&value);
        }
        CComPtr<IXMLDOMNode> pRemoved;
        pParent->removeChild(pUri, &pRemoved);
    }

    IXMLDOMDocument* m_pDocument;
    HZIP m_hZip;
    size_t m_nArchiveSize;
};

} // namespace

// The calling thread must have COM initialised. The order of the checks decides the code: no bytes
// give kUnreadable, three bytes kNotAnArchive. Each return after OpenZipU has succeeded must close
// the handle first.
int CMMapReader::Convert(const BYTE* pData, size_t nSize, std::string& xml)
{
    xml.clear();
    if (!pData || nSize == 0)
        return kUnreadable;
    static const BYTE signature[] = {0x50, 0x4B, 0x03, 0x04};
    if (nSize < sizeof signature || std::memcmp(pData, signature, sizeof signature) != 0)
        return kNotAnArchive;
    // OpenZipU takes a 32-bit size, and a larger one would be cut by the cast.
    if (nSize > 0xFFFFFFFFu)
        return kNotAnArchive;
    CLSID clsid{};
    CComPtr<IXMLDOMDocument2> pDocument;
    if (FAILED(CLSIDFromProgID(_bstr_t("Msxml2.DOMDocument.4.0"), &clsid))
        || FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                                   reinterpret_cast<void**>(&pDocument)))
        || !pDocument)
        return kUnreadable;
    HZIP hZip = OpenZipU(const_cast<BYTE*>(pData), static_cast<unsigned int>(nSize), "");
    if (!hZip)
        return kNotAnArchive;
    std::vector<BYTE> document;
    if (!MMapReaderExtract(hZip, "Document.xml", nSize, document)) {
        CloseZipU(hZip);
        return kNotAnArchive;
    }
    // The text is read as a C string below, and the extracted bytes carry no terminating zero.
    document.push_back(0);
    pDocument->put_validateOnParse(VARIANT_FALSE);
    pDocument->put_resolveExternals(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Neither the return value nor loaded is looked at; the parse error's code decides, with 0 for
    // success.
    pDocument->loadXML(_bstr_t(reinterpret_cast<const char*>(document.data())), &loaded);
    CComPtr<IXMLDOMParseError> pError;
    long code = 0;
    if (FAILED(pDocument->get_parseError(&pError)) || !pError
        || FAILED(pError->get_errorCode(&code)) || code != 0) {
        CloseZipU(hZip);
        return kNotWellFormed;
    }
    CMMapReaderWalk(pDocument, hZip, nSize).Walk(pDocument);
    BSTR text = nullptr;
    const HRESULT hr = pDocument->get_xml(&text);
    _bstr_t serialised(text, false);
    CloseZipU(hZip);
    if (FAILED(hr))
        return kNotWellFormed;
    // Null when there was no text, and a std::string must not be built from a null pointer.
    const char* pszText = static_cast<const char*>(serialised);
    xml = pszText ? pszText : "";
    return kSuccess;
}
