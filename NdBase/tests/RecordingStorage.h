#pragma once

// A storage without a manager that keeps the order, names and kinds of what an object saves
// and of what it asks for on load; it holds no values, so every load finds its key absent.

#include <Vault/PersistentObject.h>
#include <Vault/Storage.h>

#include <string>
#include <vector>

namespace recordingtest {

class CRecordingStorage : public CStorage
{
public:
    CRecordingStorage()
        : CStorage(nullptr)
    {}

    using CStorage::Load;
    using CStorage::Save;

    bool Save(const char* pszName, DWORD) override { return Put(pszName, "dword"); }
    bool Save(const char* pszName, WORD) override { return Put(pszName, "word"); }
    bool Save(const char* pszName, BYTE) override { return Put(pszName, "byte"); }
    bool Save(const char* pszName, SHORT) override { return Put(pszName, "short"); }
    bool Save(const char* pszName, const GUID&) override { return Put(pszName, "guid"); }
    bool Save(const char* pszName, const SIZE&) override { return Put(pszName, "size"); }
    bool Save(const char* pszName, const POINT&) override { return Put(pszName, "point"); }
    bool Save(const char* pszName, const RECT&) override { return Put(pszName, "rect"); }
    bool Save(const char* pszName, const VARIANT&) override { return Put(pszName, "variant"); }
    bool Save(const char* pszName, const WCHAR*) override { return Put(pszName, "wstring"); }
    bool Save(const char* pszName, const char*) override { return Put(pszName, "string"); }
    bool Save(const char* pszName, long long) override { return Put(pszName, "int64"); }
    bool Save(const char* pszName, bool) override { return Put(pszName, "bool"); }
    bool Save(const char* pszName, double) override { return Put(pszName, "double"); }
    bool Save(const char* pszName, float) override { return Put(pszName, "float"); }
    bool Save(const char* pszName, LONG) override { return Put(pszName, "int"); }
    bool SaveBinary(const char* pszName, const void*, int) override
    {
        return Put(pszName, "binary");
    }
    /// Referenced objects are not followed: each class is recorded on its own.
    bool SaveObjectRef(const char* pszName, CPersistentObject* pObject, bool) override
    {
        return !pObject || Put(pszName, "ref");
    }
    bool SaveVaultListEnd(const char* pszName, const void*, int) override
    {
        return Put(pszName, "list");
    }
    CStorage* CreateStorage(CPersistentObject*) override { return nullptr; }
    CPersistentObject* GetObjectA() override { return nullptr; }

    bool Load(const char* pszName, DWORD&) override { return Ask(pszName); }
    bool Load(const char* pszName, WORD&) override { return Ask(pszName); }
    bool Load(const char* pszName, BYTE&) override { return Ask(pszName); }
    bool Load(const char* pszName, SHORT&) override { return Ask(pszName); }
    bool Load(const char* pszName, GUID&) override { return Ask(pszName); }
    bool Load(const char* pszName, SIZE&) override { return Ask(pszName); }
    bool Load(const char* pszName, POINT&) override { return Ask(pszName); }
    bool Load(const char* pszName, RECT&) override { return Ask(pszName); }
    bool Load(const char* pszName, VARIANT&) override { return Ask(pszName); }
    bool Load(const char* pszName, CStringW&) override { return Ask(pszName); }
    bool Load(const char* pszName, CString&) override { return Ask(pszName); }
    bool Load(const char* pszName, long long&) override { return Ask(pszName); }
    bool Load(const char* pszName, bool&) override { return Ask(pszName); }
    bool Load(const char* pszName, double&) override { return Ask(pszName); }
    bool Load(const char* pszName, float&) override { return Ask(pszName); }
    bool Load(const char* pszName, LONG&) override { return Ask(pszName); }
    int LoadBinarySize(const char* pszName) override
    {
        Ask(pszName);
        return 0;
    }
    bool LoadBinary(const char* pszName, void*, int) override { return Ask(pszName); }
    CPersistentObject* LoadObjectRef(const char* pszName) override
    {
        Ask(pszName);
        return nullptr;
    }
    bool HasProperty(const char* pszName) override { return Ask(pszName); }

    /// "name:kind" per saved value, in order.
    const std::vector<std::string>& Saved() const { return m_saved; }
    /// The names asked for on load, in order; a name asked twice in a row (HasProperty, then
    /// the value) counts once.
    const std::vector<std::string>& Asked() const { return m_asked; }

private:
    bool Put(const char* pszName, const char* pszKind)
    {
        m_saved.push_back(std::string(pszName) + ":" + pszKind);
        return true;
    }
    bool Ask(const char* pszName)
    {
        if (m_asked.empty() || m_asked.back() != pszName)
            m_asked.emplace_back(pszName);
        return false;
    }

    std::vector<std::string> m_saved;
    std::vector<std::string> m_asked;
};

} // namespace recordingtest
