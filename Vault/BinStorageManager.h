#pragma once

#include "StorageManager.h"

#include <afx.h>
#include <vault_export.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBinStorage;

/// Writes the storages of a set of objects as the binary object stream and reads such a
/// stream back, creating the objects through the table before any of them loads.
class VAULT_EXPORT CBinStorageManager : public CStorageManager
{
public:
    /// The most object records a stream may announce.
    static constexpr DWORD MAX_OBJECT_COUNT = 0x00FFFFFF;

    explicit CBinStorageManager(CPOM* pPOM);
    ~CBinStorageManager() override;

    using CStorageManager::Load;
    using CStorageManager::Save;

    /// False for no data, a stream that does not parse (objects made for the records before
    /// the damage stay in the table, unloaded) or an object whose Load failed (all are loaded).
    [[nodiscard]] bool Load(const void* pData, LONG nLength, bool bRemapIds) override;
    /// Nothing at all (true, null) without storages.
    [[nodiscard]] bool Save(void*& pData, LONG& nLength) override;
    /// Brings back, under their ids, the held objects the table no longer has, then loads all.
    bool Restore() override;
    CStorage* CreateStorage(CPersistentObject* pObject) override;
    CStorage* GetStorage(const GUID& id) override;
    bool GetObjectsByType(const char* pszType, CPersistentObjectList& list) override;
    bool CleanUp() override;
    bool RemoveStorageObject(const GUID& id) override;
    void AddStorage(CStorage* pStorage, const GUID& id) override;
    /// The object of a record the last load made answers without a look-up in the table.
    CPersistentObject* GetObjectById(const GUID& id) override;

    /// Copies the next bytes; false, without advancing, when fewer remain.
    bool Read(void* pDestination, DWORD nLength);
    /// False when memory cannot be had.
    bool Write(const void* pSource, DWORD nLength);
    /// Makes room for `nLength` more bytes of output at once; false when memory cannot be had.
    bool Reserve(unsigned long long nLength);
    /// False at the end of the input; bytes that are not UTF-8 are taken as Windows-1252.
    bool ReadASCII(CString& text);
    bool WriteASCII(const char* pszText);
    /// Room for the records of one object, a hint taken from those of its type before it.
    struct CRecordRoom
    {
        size_t nBytes = 256;
        size_t nEntries = 16;
    };
    CRecordRoom GetRecordRoom(const CString& type) const;
    /// An object of the type outgrew its room: the next ones start with what it reached.
    void NoteRecordRoom(const CString& type, size_t nBytes, size_t nEntries);

    /// Memory for what the storages read keep, 8-aligned, freed with them (CleanUp); null
    /// when none can be had.
    void* AllocateLoaded(size_t nBytes);
    /// Gives back the end of the last block AllocateLoaded made, keeping its first `nBytes`.
    void ShrinkLoaded(void* pBlock, size_t nBytes);

    /// Where storages of this manager holding `nEntries` properties last found one under the
    /// name at `pszName`: objects of a type hold the same names in the same places, and their
    /// loads ask with the same texts. Two places, the newer first, since objects of two
    /// kinds with as many properties may hold a name in different places. Only hints; the
    /// entry there is checked before it is used.
    struct CNameHint
    {
        std::atomic<const char*> pszName{nullptr};
        std::atomic<unsigned> nIndex{0};
    };
    CNameHint* HintsFor(const char* pszName, size_t nEntries) const
    {
        // The count keeps types with a name at different places apart. The product spreads
        // every bit of the address and count over the top bits: a map's loads ask for a few
        // hundred names, and three that fall on one pair of places push each other out on
        // every object.
        const std::uint64_t n = (reinterpret_cast<std::uintptr_t>(pszName)
                                 ^ (static_cast<std::uint64_t>(nEntries) << 48))
                                * 0x9E3779B97F4A7C15ull;
        return &m_nameHints[2 * static_cast<size_t>(n >> (64 - kHintPairBits))];
    }
    static constexpr unsigned kHintPairBits = 11;

    /// Bytes of input not yet read.
    DWORD Remaining() const { return m_pInput ? m_nInputLength - m_nInputPos : 0; }
    /// The input not yet read, Remaining() bytes of it, to be read in place.
    const BYTE* GetInput() const { return m_pInput ? m_pInput + m_nInputPos : nullptr; }
    /// Passes over input read in place; false, without advancing, when fewer bytes remain.
    bool Skip(DWORD nLength)
    {
        if (nLength > Remaining())
            return false;
        m_nInputPos += nLength;
        return true;
    }

protected:
    virtual bool ParseInputAndCreateObjects();
    void DeleteStorage(CStorage* pStorage) override;

private:
    /// A storage for the next record, in the memory of what the records read when it can be
    /// had there.
    CBinStorage* NewLoadedStorage();
    struct CStorageDeleter
    {
        CBinStorageManager* pManager;
        void operator()(CBinStorage* pStorage) const;
    };
    using CStoragePtr = std::unique_ptr<CBinStorage, CStorageDeleter>;
    /// Destroys a storage of this kind of manager, freeing it unless it lies in the blocks.
    static void DestroyStorage(CStorage* pStorage);
    /// What a dying manager held, to be freed on a thread of its own.
    struct CHeldAside;
    /// Hands the held storages and what they lie in to a thread that frees them (here, should
    /// no thread start); false, with all still held, when memory for that cannot be had.
    bool FreeAside();

    void HoldStorage(CBinStorage* pStorage, const GUID& id);
    /// Indexes the held storages by id. Loading objects looks up storages by id many times
    /// over, and a search of the ordered map misses the cache at every level.
    void IndexStorages();

    struct CIndexSlot
    {
        GUID id;
        CStorage* pStorage;         // null: an empty slot
        CPersistentObject* pObject; // the table's object under the id, when the load knew it
    };
    // Open addressing over a power of two of slots, at most half of them used; empty while
    // there is no index, and GetStorage then searches the map. A storage added joins it; one
    // removed, or replaced by a load, drops it. The objects hold while the table has removed
    // none since m_nIndexRemovals.
    std::vector<CIndexSlot> m_index;
    /// The slot of `id` in a non-empty index; null when the index holds none.
    const CIndexSlot* FindIndexed(const GUID& id) const;
    /// Brings the index slots of the ids the storage refers to into the cache.
    void PrefetchReferences(const CBinStorage& storage) const;
    std::uint64_t m_nIndexRemovals = 0;

    const BYTE* m_pInput = nullptr; // not owned
    DWORD m_nInputPos = 0;
    DWORD m_nInputLength = 0;
    // By type: objects of a type hold much the same properties, and records sized up front are
    // allocated once instead of at every doubling.
    std::map<std::string, CRecordRoom, std::less<>> m_recordRooms;
    BYTE* m_pOutput = nullptr; // from the C heap
    // Filled from the front; a stream's tens of thousands of records take a few blocks.
    std::vector<std::unique_ptr<BYTE[]>> m_loadedBlocks;
    BYTE* m_pLoadedNext = nullptr;
    size_t m_nLoadedLeft = 0;
    void* m_pLoadedLast = nullptr;
    mutable std::array<CNameHint, 2u << kHintPairBits> m_nameHints;
    DWORD m_nOutputUsed = 0;
    DWORD m_nOutputCapacity = 0;
};
