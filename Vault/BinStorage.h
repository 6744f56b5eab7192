#pragma once

#include "Storage.h"

#include <vault_export.h>

#include <cstddef>
#include <string_view>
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
    // Object references and bounds are read in one look-up instead of a size and a copy.
    bool Load(const char* pszName, GUID& value) override;
    bool Load(const char* pszName, RECT& value) override;
    CPersistentObject* LoadObjectRef(const char* pszName) override;

    /// The integer under the name and the width it is stored with, 32 or 64; 0 when there is
    /// none. One look-up where the loads of `long` would take two.
    int LoadInteger(const char* pszName, long long& value);

    /// Reads one object record; false when a field is incomplete or a tag invalid.
    virtual bool Read(CBinStorageManager& manager);
    /// Writes the object record; false as soon as a write fails.
    virtual bool Write(CBinStorageManager& manager);
    /// The bytes Write makes.
    virtual size_t GetWriteSize() const;

    const GUID& GetObjectId() const { return m_id; }
    const CString& GetType() const { return m_strType; }

    /// Calls `visit(p, nIds)` for each binary value that holds whole ids, `p` at its first: the
    /// references a load of the object resolves, to be brought into the cache before it runs.
    template <class F> void ForEachIdValue(F&& visit) const
    {
        const BYTE* const pRecords = Records();
        const CEntry* const pEntries = Entries();
        const size_t nEntries = EntryCount();
        for (size_t i = 0; i < nEntries; ++i) {
            const BYTE* const pTag = pRecords + pEntries[i].nOffset + 4 + NameLengthOf(pEntries[i]);
            if ((pTag[0] | pTag[1] << 8) != TAG_BINARY)
                continue;
            const DWORD nLength =
                DWORD(pTag[2]) | DWORD(pTag[3]) << 8 | DWORD(pTag[4]) << 16 | DWORD(pTag[5]) << 24;
            if (nLength != 0 && nLength % sizeof(GUID) == 0)
                visit(pTag + 6, size_t(nLength / sizeof(GUID)));
        }
    }

private:
    friend class CBinStorageManager;

    /// Where one property's record lies in m_records: the name's length (4 bytes), the name,
    /// the tag (2 bytes) and the value, exactly as the stream holds them.
    /// The name's length is the record's own: 16 bytes an entry, since a stream's every
    /// property has one.
    struct CEntry
    {
        // The name's first 8 bytes as one number in byte order: a look-up compares these
        // instead of reading the names out of the records, and most names differ in them.
        unsigned long long nKey;
        DWORD nOffset;
        DWORD nLength;
    };

    /// Record bytes to fill for a new property of `nValueLength` bytes, the name and tag
    /// written; a record held under the name is replaced. Null for a record beyond 2 GiB.
    BYTE* AppendRecord(std::string_view name, WORD nTag, size_t nValueLength);
    bool AppendText(const char* pszName, WORD nTag, const char16_t* pUnits, size_t nUnits);
    /// The length of the entry's name, as the first 4 bytes of its record hold it.
    DWORD NameLengthOf(const CEntry& entry) const
    {
        const BYTE* p = Records() + entry.nOffset;
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
    }
    std::string_view NameOf(const CEntry& entry) const
    {
        return std::string_view(reinterpret_cast<const char*>(Records()) + entry.nOffset + 4,
                                NameLengthOf(entry));
    }
    const BYTE* Records() const { return m_pLoadedRecords ? m_pLoadedRecords : m_records.data(); }
    CEntry* Entries() const { return m_pLoadedRecords ? m_pLoadedEntries : m_entries.data(); }
    size_t EntryCount() const { return m_pLoadedRecords ? m_nLoadedEntries : m_entries.size(); }
    /// Copies a record read into the manager's memory into this storage's own, to change it.
    void OwnRecords();
    // The look-ups below are hidden: every load calls them, and as members of an exported
    // class they would otherwise be called through the symbol table and never inlined.
    /// The value bytes of the property under the name with the tag (for the text tags either
    /// one); null when there is none.
    [[gnu::visibility("hidden")]] const BYTE* FindValue(const char* pszName, WORD& nTag) const;
    [[gnu::visibility("hidden")]] const BYTE* FindSorted(const char* pszName, WORD& nTag) const;
    /// FindSorted once the hints did not tell.
    [[gnu::visibility("hidden"), gnu::noinline]] const BYTE* FindUnhinted(const char* pszName,
                                                                          WORD& nTag) const;
    /// FindSorted once the name is not where the manager's hints say; `pszName` not null.
    [[gnu::visibility("hidden"), gnu::noinline]] const BYTE* SearchSorted(const char* pszName,
                                                                          WORD& nTag) const;
    /// The value bytes of the entry's record, its tag into `nTag`.
    [[gnu::visibility("hidden")]] const BYTE* ValueOf(const CEntry& entry, WORD& nTag) const;
    /// The bytes of the binary property under the name when it holds exactly `nSize`.
    [[gnu::visibility("hidden")]] const BYTE* FindBinary(const char* pszName, size_t nSize) const;
    /// Sorts the records by name and drops all but the last saved under each name.
    void Normalize() const;

    CString m_strType;
    GUID m_id;
    // Each property is kept as the bytes it is written as, in one block per object: a save
    // makes no heap block per property, and writing the stream copies them as they are.
    std::vector<BYTE> m_records;
    // In byte order of the names once normalized; saving appends until the records are next
    // read or written.
    mutable std::vector<CEntry> m_entries;
    mutable bool m_bSorted = true;
    // Made in the manager's memory by a read: the manager destroys it without freeing it.
    bool m_bInManagerMemory = false;
    // A record read as it is kept stays in memory of the manager, which lives as long as its
    // storages: reading a stream then makes no heap block per object, and the manager frees
    // them all at once. Null once the storage holds its records itself.
    const BYTE* m_pLoadedRecords = nullptr;
    size_t m_nLoadedRecords = 0;
    CEntry* m_pLoadedEntries = nullptr;
    mutable size_t m_nLoadedEntries = 0;
};
