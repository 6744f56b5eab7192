#pragma once

#include "Storage.h"

#include <vault_export.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CBinStorageManager;

/// The typed property records of one object in the binary object stream.
class VAULT_EXPORT CBinStorage : public CStorage
{
public:
    /// The value kinds of the stream; 4 is unused.
    enum Tag : WORD {
        TAG_LONG = 0,
        TAG_DOUBLE = 1,
        TAG_BOOL = 2,
        TAG_STRING = 3,
        TAG_BINARY = 5,
        TAG_WIDE_STRING = 6,
        TAG_FLOAT = 7,
        TAG_INT64 = 8
    };

    /// One property record.
    class CProperty
    {
    public:
        explicit CProperty(WORD nTag)
            : m_nTag(nTag)
        {}
        virtual ~CProperty() = default;
        /// False when the input ends before the value does.
        virtual bool ReadValue(CBinStorageManager& manager) = 0;
        virtual bool WriteValue(CBinStorageManager& manager) = 0;

        WORD GetTag() const { return m_nTag; }

    private:
        WORD m_nTag;
    };

    explicit CBinStorage(CBinStorageManager* pManager);
    CBinStorage(CBinStorageManager* pManager, const char* pszType, const GUID& id);
    ~CBinStorage() override;

    using CStorage::Load;
    using CStorage::Save;

    bool Save(const char* pszName, const VARIANT& value) override;
    bool Save(const char* pszName, const WCHAR* value) override;
    bool Save(const char* pszName, const char* value) override;
    bool Save(const char* pszName, long long value) override;
    bool Save(const char* pszName, bool value) override;
    bool Save(const char* pszName, double value) override;
    bool Save(const char* pszName, float value) override;
    bool Save(const char* pszName, LONG value) override;
    bool SaveBinary(const char* pszName, const void* pData, int nLength) override;

    bool Load(const char* pszName, VARIANT& value) override;
    bool Load(const char* pszName, CStringW& value) override;
    bool Load(const char* pszName, CString& value) override;
    bool Load(const char* pszName, long long& value) override;
    bool Load(const char* pszName, bool& value) override;
    bool Load(const char* pszName, double& value) override;
    bool Load(const char* pszName, float& value) override;
    bool Load(const char* pszName, LONG& value) override;
    int LoadBinarySize(const char* pszName) override;
    bool LoadBinary(const char* pszName, void* pBuffer, int nSize) override;
    bool HasProperty(const char* pszName) override;

    /// Reads one object record; false when a field is incomplete or a tag invalid.
    virtual bool Read(CBinStorageManager& manager);
    /// Writes the object record; false as soon as a write fails.
    virtual bool Write(CBinStorageManager& manager);

    const GUID& GetObjectId() const { return m_id; }
    const CString& GetType() const { return m_strType; }

protected:
    /// Takes ownership of `pProperty`, replacing a record held under the name.
    void SaveProperty(const char* pszName, CProperty* pProperty);

private:
    CProperty* Find(const char* pszName) const;
    /// Sorts the records by name and drops all but the last saved under each name.
    void Normalize() const;

    CString m_strType;
    GUID m_id;
    // Owned records in byte order of the names once normalized; a vector instead of a tree
    // spares one heap node per property, and saving appends until the records are next read.
    mutable std::vector<std::pair<std::string, CProperty*>> m_properties;
    mutable bool m_bSorted = true;
};
