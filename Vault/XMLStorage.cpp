#include "XMLStorage.h"

#include "internal/GuidText.h"
#include "internal/XmlDom.h"

#include <comdef.h>
#include <objbase.h>
#include <wincrt.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

using vault::internal::CheckHr;
using vault::internal::FindAttribute;
using vault::internal::ToBstr;

namespace {

// The shortest text that reads back to the same value, with '.' whatever the locale.
template <class T> CString NumberText(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    *result.ptr = '\0';
    return CString(buffer);
}

} // namespace

CXMLStorage::CXMLStorage(CStorageManager* pManager, IXMLDOMNode* pNode)
    : CStorage(pManager)
    , m_pNode(pNode)
{
    if (m_pNode)
        m_pNode->get_attributes(&m_pAttributes);
}

CXMLStorage::~CXMLStorage() = default;

bool CXMLStorage::SetData(IXMLDOMNode* pNode)
{
    try {
        if (!pNode || !m_pNode)
            return false;
        CComPtr<IXMLDOMNode> pParent;
        CheckHr(m_pNode->get_parentNode(&pParent));
        if (!pParent)
            return false;
        CComPtr<IXMLDOMNode> pOld;
        CheckHr(pParent->replaceChild(pNode, m_pNode, &pOld));
        m_pNode = pNode;
        m_pAttributes.Release();
        CheckHr(m_pNode->get_attributes(&m_pAttributes));
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::SaveProperty(const char* pszName, const VARIANT& value)
{
    if (value.vt == VT_EMPTY)
        return true;
    try {
        if (!m_pAttributes || !pszName)
            return false;
        CComPtr<IXMLDOMNode> pAttribute =
            vault::internal::NewAttribute(vault::internal::OwnerDocument(m_pNode), pszName);
        CheckHr(pAttribute->put_nodeValue(value));
        CComPtr<IXMLDOMNode> pSet;
        CheckHr(m_pAttributes->setNamedItem(pAttribute, &pSet));
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::Save(const char* pszName, const GUID& value)
{
    NoteRecordWritten();
    OLECHAR text[50] = {};
    StringFromGUID2(value, text, 50);
    return SaveProperty(pszName, CComVariant(text));
}

bool CXMLStorage::Save(const char* pszName, const VARIANT& value)
{
    return SaveProperty(pszName, value);
}

bool CXMLStorage::Save(const char* pszName, const WCHAR* value)
{
    return SaveProperty(pszName, CComVariant(value ? value : u""));
}

bool CXMLStorage::Save(const char* pszName, const char* value)
{
    try {
        return SaveProperty(pszName, CComVariant(ToBstr(value)));
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::Save(const char* pszName, long long value)
{
    char text[32];
    _i64toa(value, text, 10);
    return SaveProperty(pszName, CComVariant(text));
}

bool CXMLStorage::Save(const char* pszName, bool value)
{
    return SaveProperty(pszName, CComVariant(value));
}

bool CXMLStorage::Save(const char* pszName, double value)
{
    // The DOM's own text of a double keeps 15 digits, which would not read back the same.
    return SaveProperty(pszName, CComVariant(NumberText(value)));
}

bool CXMLStorage::Save(const char* pszName, float value)
{
    return SaveProperty(pszName, CComVariant(NumberText(value)));
}

bool CXMLStorage::Save(const char* pszName, LONG value)
{
    return SaveProperty(pszName, CComVariant(static_cast<int>(value), VT_I4));
}

bool CXMLStorage::SaveBinary(const char* pszName, const void* pData, int nLength)
{
    if (!m_pAttributes || !pszName || nLength < 0 || (!pData && nLength > 0))
        return false;
    CComPtr<IXMLDOMNode> pAttribute =
        vault::internal::NewAttribute(vault::internal::OwnerDocument(m_pNode), pszName);
    SAFEARRAY* pArray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(nLength));
    if (!pArray)
        CheckHr(E_OUTOFMEMORY);
    if (nLength > 0) {
        void* pElements = nullptr;
        if (FAILED(SafeArrayAccessData(pArray, &pElements))) {
            SafeArrayDestroy(pArray);
            CheckHr(E_FAIL);
        }
        std::memcpy(pElements, pData, static_cast<std::size_t>(nLength));
        SafeArrayUnaccessData(pArray);
    }
    VARIANT array;
    VariantInit(&array);
    array.vt = VT_ARRAY | VT_UI1;
    array.parray = pArray;
    CComVariant holder;
    holder.Attach(&array); // frees the array on the way out, also when the DOM throws
    CheckHr(pAttribute->put_dataType(CComBSTR(u"bin.base64")));
    CheckHr(pAttribute->put_nodeTypedValue(holder));
    CComPtr<IXMLDOMNode> pSet;
    CheckHr(m_pAttributes->setNamedItem(pAttribute, &pSet));
    return true;
}

bool CXMLStorage::LoadText(const char* pszName, CString& text)
{
    return vault::internal::AttributeText(m_pAttributes, pszName, text);
}

bool CXMLStorage::Load(const char* pszName, GUID& value)
{
    try {
        CString text;
        if (!LoadText(pszName, text))
            return false;
        if (!vault::internal::GuidFromString(text, value))
            value = GUID_NULL;
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::Load(const char* pszName, VARIANT& value)
{
    try {
        CComPtr<IXMLDOMNode> pAttribute = FindAttribute(m_pAttributes, pszName);
        if (!pAttribute)
            return false;
        CComVariant text;
        CheckHr(pAttribute->get_nodeValue(&text));
        VariantClear(&value);
        CheckHr(text.Detach(&value));
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::Load(const char* pszName, CStringW& value)
{
    try {
        CComPtr<IXMLDOMNode> pAttribute = FindAttribute(m_pAttributes, pszName);
        if (!pAttribute)
            return false;
        CComVariant text;
        CheckHr(pAttribute->get_nodeValue(&text));
        if (text.vt != VT_BSTR)
            return false;
        value = CStringW(text.bstrVal, static_cast<int>(SysStringLen(text.bstrVal)));
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::Load(const char* pszName, CString& value)
{
    try {
        return LoadText(pszName, value);
    } catch (const _com_error&) {
        return false;
    }
}

bool CXMLStorage::Load(const char* pszName, long long& value)
{
    CString text;
    if (!Load(pszName, text))
        return false;
    value = _atoi64(text);
    return true;
}

bool CXMLStorage::Load(const char* pszName, bool& value)
{
    CString text;
    if (!Load(pszName, text))
        return false;
    value = text != "0";
    return true;
}

bool CXMLStorage::Load(const char* pszName, double& value)
{
    CString text;
    if (!Load(pszName, text))
        return false;
    value = std::atof(text);
    return true;
}

bool CXMLStorage::Load(const char* pszName, float& value)
{
    double number = 0;
    if (!Load(pszName, number))
        return false;
    value = static_cast<float>(number);
    return true;
}

bool CXMLStorage::Load(const char* pszName, LONG& value)
{
    CString text;
    if (!Load(pszName, text))
        return false;
    // atol's result narrowed, as a 32-bit long would hold it.
    value = static_cast<LONG>(std::atol(text));
    return true;
}

bool CXMLStorage::LoadBase64(const char* pszName, std::vector<BYTE>& bytes)
{
    CComPtr<IXMLDOMNode> pAttribute = FindAttribute(m_pAttributes, pszName);
    if (!pAttribute)
        return false;
    CheckHr(pAttribute->put_dataType(CComBSTR(u"bin.base64")));
    CComVariant typed;
    // Text that is no Base64 is damaged input, not a failing DOM.
    if (FAILED(pAttribute->get_nodeTypedValue(&typed)) || typed.vt != (VT_ARRAY | VT_UI1)
        || !typed.parray)
        return false;
    LONG nLower = 0;
    LONG nUpper = -1;
    CheckHr(SafeArrayGetLBound(typed.parray, 1, &nLower));
    CheckHr(SafeArrayGetUBound(typed.parray, 1, &nUpper));
    const LONG nCount = nUpper - nLower + 1;
    bytes.clear();
    if (nCount <= 0)
        return true;
    void* pElements = nullptr;
    CheckHr(SafeArrayAccessData(typed.parray, &pElements));
    bytes.assign(static_cast<BYTE*>(pElements), static_cast<BYTE*>(pElements) + nCount);
    SafeArrayUnaccessData(typed.parray);
    return true;
}

int CXMLStorage::LoadBinarySize(const char* pszName)
{
    std::vector<BYTE> bytes;
    return LoadBase64(pszName, bytes) ? static_cast<int>(bytes.size()) : 0;
}

bool CXMLStorage::LoadBinary(const char* pszName, void* pBuffer, int nSize)
{
    if (nSize <= 0 || !pBuffer)
        return false;
    std::vector<BYTE> bytes;
    if (!LoadBase64(pszName, bytes) || bytes.size() != static_cast<std::size_t>(nSize))
        return false;
    std::memcpy(pBuffer, bytes.data(), bytes.size());
    return true;
}

bool CXMLStorage::HasProperty(const char* pszName)
{
    return FindAttribute(m_pAttributes, pszName) != nullptr;
}
