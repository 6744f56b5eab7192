#pragma once

#include "Storage.h"

#include <atlbase.h>
#include <msxml2.h>
#include <vault_export.h>

#include <vector>

/// The properties of one object as the attributes of its XML element.
///
/// DOM failures: the typed saves and loads report them as false; SaveBinary, the binary loads,
/// HasProperty throw them as _com_error. Text that does not decode as Base64 loads as no data.
class VAULT_EXPORT CXMLStorage : public CStorage
{
public:
    /// `pManager` is not owned; the storage holds a reference to `pNode`.
    CXMLStorage(CStorageManager* pManager, IXMLDOMNode* pNode);
    ~CXMLStorage() override;

    using CStorage::Load;
    using CStorage::Save;

    bool Save(const char* pszName, const GUID& value) override;
    /// VT_EMPTY writes nothing and succeeds.
    bool Save(const char* pszName, const VARIANT& value) override;
    bool Save(const char* pszName, const WCHAR* value) override;
    bool Save(const char* pszName, const char* value) override;
    bool Save(const char* pszName, long long value) override;
    bool Save(const char* pszName, bool value) override;
    bool Save(const char* pszName, double value) override;
    bool Save(const char* pszName, float value) override;
    bool Save(const char* pszName, LONG value) override;
    bool SaveBinary(const char* pszName, const void* pData, int nLength) override;

    bool Load(const char* pszName, GUID& value) override;
    bool Load(const char* pszName, VARIANT& value) override;
    bool Load(const char* pszName, CStringW& value) override;
    bool Load(const char* pszName, CString& value) override;
    bool Load(const char* pszName, long long& value) override;
    bool Load(const char* pszName, bool& value) override;
    bool Load(const char* pszName, double& value) override;
    bool Load(const char* pszName, float& value) override;
    bool Load(const char* pszName, LONG& value) override;
    int LoadBinarySize(const char* pszName) override;
    /// True only when exactly `nSize` bytes are held.
    bool LoadBinary(const char* pszName, void* pBuffer, int nSize) override;
    bool HasProperty(const char* pszName) override;

    /// The element; no reference is added.
    IXMLDOMNode* GetNode() const { return m_pNode; }
    /// Puts `pNode` in the element's place in its parent and binds the storage to it.
    bool SetData(IXMLDOMNode* pNode);
    /// Sets the attribute to the value (replacing one of the same name); VT_EMPTY writes
    /// nothing.
    bool SaveProperty(const char* pszName, const VARIANT& value);

protected:
    /// False when there is no such attribute or its value is no text.
    bool LoadText(const char* pszName, CString& text);
    /// Bytes of a Base64 attribute; false when absent or not decodable.
    bool LoadBase64(const char* pszName, std::vector<BYTE>& bytes);

    CComPtr<IXMLDOMNode> m_pNode;
    CComPtr<IXMLDOMNamedNodeMap> m_pAttributes;
};
