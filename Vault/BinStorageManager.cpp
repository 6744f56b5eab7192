#include "BinStorageManager.h"

#include "BinStorage.h"
#include "POM.h"
#include "internal/ErrorText.h"
#include "internal/GuidLess.h"
#include "internal/GuidText.h"
#include "internal/LargeBlock.h"
#include "internal/Prefetch.h"
#include "internal/TextConvert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr DWORD MIN_GROWTH_STEP = 1024;
// Of a list, the ids fetched ahead of its load: what the cache can take in time; the rest are
// looked up as usual.
constexpr size_t kMostIds = 8;

constexpr unsigned long long MAX_OUTPUT = 0x7FFFFFFF;

// The ids a record refers to, at most kMostIds of each list.
template <class Visit> void ForEachReference(const CBinStorage& storage, const Visit& visit)
{
    storage.ForEachIdValue([&](const BYTE* p, size_t nIds) {
        for (size_t n = 0; n < std::min(nIds, kMostIds); ++n, p += sizeof(GUID)) {
            GUID id;
            std::memcpy(&id, p, sizeof(GUID));
            visit(id);
        }
    });
}

constexpr size_t kFirstIndexSlots = 16;

/// Enters `id` in a non-empty open-addressed `index` (or points its slot at `pStorage`),
/// doubling it first should `nHeld` storages fill more than half of it. False when the index
/// is empty or cannot grow: it then no longer answers for every storage.
template <class Slots>
bool IndexStorage(Slots& index, size_t nHeld, const GUID& id, CStorage* pStorage)
{
    if (index.empty())
        return false;
    if (2 * nHeld > index.size()) {
        Slots grown;
        try {
            grown.resize(2 * index.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        const size_t mask = grown.size() - 1;
        for (const auto& slot : index) {
            if (!slot.pStorage)
                continue;
            size_t i = vault::GuidHash()(slot.id) & mask;
            while (grown[i].pStorage)
                i = (i + 1) & mask;
            grown[i] = slot;
        }
        index.swap(grown);
    }
    const size_t mask = index.size() - 1;
    size_t i = vault::GuidHash()(id) & mask;
    while (index[i].pStorage && !vault::internal::SameGuid(index[i].id, id))
        i = (i + 1) & mask;
    // The object under the id is looked up when asked for.
    index[i].id = id;
    index[i].pStorage = pStorage;
    index[i].pObject = nullptr;
    return true;
}

} // namespace

CBinStorageManager::CBinStorageManager(CPOM* pPOM)
    : CStorageManager(pPOM)
{}

CBinStorageManager::~CBinStorageManager()
{
    // Freeing the storages of a large load takes a while that the person opening a map would
    // otherwise wait through: nothing can reach them once the manager is gone.
    constexpr size_t kFreeAsideFrom = 4096;
    if (m_storages.size() >= kFreeAsideFrom)
        FreeAside();
    CleanUp();
}

struct CBinStorageManager::CHeldAside
{
    // Freed in the reverse order: the blocks the storages lie in last.
    std::vector<std::unique_ptr<BYTE[]>> blocks;
    std::vector<CIndexSlot> index;
    CStorageMap storages;

    explicit CHeldAside(CStorageMap&& held)
        : storages(std::move(held))
    {}
    ~CHeldAside()
    {
        for (const auto& entry : storages)
            DestroyStorage(entry.second);
    }
};

bool CBinStorageManager::FreeAside()
{
    std::unique_ptr<CHeldAside> pHeld;
    try {
        pHeld = std::make_unique<CHeldAside>(std::move(m_storages));
    } catch (const std::bad_alloc&) {
        return false;
    }
    pHeld->blocks.swap(m_loadedBlocks);
    pHeld->index.swap(m_index);
    m_pLoadedNext = nullptr;
    m_nLoadedLeft = 0;
    m_pLoadedLast = nullptr;
    try {
        std::thread([pAside = pHeld.get()] { delete pAside; }).detach();
        pHeld.release();
    } catch (const std::system_error&) {
        // No thread: freed here after all.
    }
    return true;
}

bool CBinStorageManager::Read(void* pDestination, DWORD nLength)
{
    if (!m_pInput || !pDestination || nLength > m_nInputLength - m_nInputPos)
        return false;
    std::memcpy(pDestination, m_pInput + m_nInputPos, nLength);
    m_nInputPos += nLength;
    return true;
}

bool CBinStorageManager::Reserve(unsigned long long nLength)
{
    const unsigned long long nNeeded = static_cast<unsigned long long>(m_nOutputUsed) + nLength + 1;
    if (nNeeded > MAX_OUTPUT)
        return false;
    if (nNeeded <= m_nOutputCapacity)
        return true;
    // A stream reserved whole is written whole: its pages may as well come at once.
    auto* pNew = static_cast<BYTE*>(
        m_pOutput ? std::realloc(m_pOutput, static_cast<size_t>(nNeeded))
                  : vault::internal::AllocateWritten(static_cast<size_t>(nNeeded)));
    if (!pNew)
        return false;
    m_pOutput = pNew;
    m_nOutputCapacity = static_cast<DWORD>(nNeeded);
    return true;
}

bool CBinStorageManager::Write(const void* pSource, DWORD nLength)
{
    if (nLength == 0)
        return true;
    if (!pSource)
        return false;
    if (!m_pOutput) {
        const DWORD nFirst = std::max(nLength, MIN_GROWTH_STEP);
        m_pOutput = static_cast<BYTE*>(std::malloc(nFirst));
        if (!m_pOutput)
            return false;
        m_nOutputCapacity = nFirst;
        m_nOutputUsed = 0;
    } else if (static_cast<unsigned long long>(m_nOutputUsed) + nLength >= m_nOutputCapacity) {
        // Doubling: a fixed step made a stream of megabytes cost thousands of copies of itself.
        const unsigned long long nNeeded =
            static_cast<unsigned long long>(m_nOutputUsed) + nLength + 1;
        if (nNeeded > MAX_OUTPUT)
            return false;
        const unsigned long long nNew =
            std::min(std::max(nNeeded, 2ULL * m_nOutputCapacity), MAX_OUTPUT);
        auto* pNew = static_cast<BYTE*>(std::realloc(m_pOutput, static_cast<size_t>(nNew)));
        if (!pNew)
            return false;
        m_pOutput = pNew;
        m_nOutputCapacity = static_cast<DWORD>(nNew);
    }
    std::memcpy(m_pOutput + m_nOutputUsed, pSource, nLength);
    m_nOutputUsed += nLength;
    return true;
}

void* CBinStorageManager::AllocateLoaded(size_t nBytes)
{
    constexpr size_t kBlock = 256 * 1024;
    nBytes = (nBytes + 7) & ~size_t(7);
    if (nBytes > m_nLoadedLeft) {
        const size_t nBlock = std::max(nBytes, kBlock);
        try {
            std::unique_ptr<BYTE[]> pNew(new BYTE[nBlock]);
            m_loadedBlocks.push_back(std::move(pNew));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        m_pLoadedNext = m_loadedBlocks.back().get();
        m_nLoadedLeft = nBlock;
    }
    void* pBlock = m_pLoadedNext;
    m_pLoadedNext += nBytes;
    m_nLoadedLeft -= nBytes;
    m_pLoadedLast = pBlock;
    return pBlock;
}

void CBinStorageManager::ShrinkLoaded(void* pBlock, size_t nBytes)
{
    if (!pBlock || pBlock != m_pLoadedLast)
        return;
    BYTE* pEnd = static_cast<BYTE*>(pBlock) + ((nBytes + 7) & ~size_t(7));
    if (pEnd >= m_pLoadedNext)
        return;
    m_nLoadedLeft += static_cast<size_t>(m_pLoadedNext - pEnd);
    m_pLoadedNext = pEnd;
}

CBinStorageManager::CRecordRoom CBinStorageManager::GetRecordRoom(const CString& type) const
{
    const auto it =
        m_recordRooms.find(std::string_view(type.GetString(), size_t(type.GetLength())));
    return it == m_recordRooms.end() ? CRecordRoom() : it->second;
}

void CBinStorageManager::NoteRecordRoom(const CString& type, size_t nBytes, size_t nEntries)
{
    // A quarter more than reached, within bounds: a type with an odd large object should not
    // make every later one large.
    constexpr size_t kMostBytes = 4096;
    constexpr size_t kMostEntries = 64;
    const std::string_view name(type.GetString(), size_t(type.GetLength()));
    auto it = m_recordRooms.find(name);
    if (it == m_recordRooms.end())
        it = m_recordRooms.emplace(std::string(name), CRecordRoom()).first;
    it->second.nBytes = std::max(it->second.nBytes, std::min(nBytes + nBytes / 4, kMostBytes));
    it->second.nEntries =
        std::max(it->second.nEntries, std::min(nEntries + nEntries / 4, kMostEntries));
}

bool CBinStorageManager::ReadASCII(CString& text)
{
    BYTE bytes[4];
    if (!Read(bytes, sizeof(bytes)))
        return false;
    const DWORD nLength = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8
                          | static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
    if (nLength > Remaining() || nLength > 0x7FFFFFFF)
        return false;
    text = vault::internal::AnsiFromStored(reinterpret_cast<const char*>(m_pInput + m_nInputPos),
                                           static_cast<int>(nLength));
    m_nInputPos += nLength;
    return true;
}

bool CBinStorageManager::WriteASCII(const char* pszText)
{
    if (!pszText)
        return false;
    const size_t nLength = std::strlen(pszText);
    if (nLength > 0x7FFFFFFF)
        return false;
    const auto n = static_cast<DWORD>(nLength);
    const BYTE bytes[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8),
                           static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 24)};
    return Write(bytes, sizeof(bytes)) && Write(pszText, n);
}

CStorage* CBinStorageManager::CreateStorage(CPersistentObject* pObject)
{
    if (!pObject)
        return nullptr;
    const GUID& id = pObject->GetObjectId();
    if (CStorage* pHeld = GetStorage(id))
        return pHeld;
    auto* pStorage = new CBinStorage(this, pObject->GetType().GetString(), id);
    AddStorage(pStorage, id);
    return pStorage;
}

const CBinStorageManager::CIndexSlot* CBinStorageManager::FindIndexed(const GUID& id) const
{
    const size_t mask = m_index.size() - 1;
    for (size_t i = vault::GuidHash()(id) & mask;; i = (i + 1) & mask) {
        const CIndexSlot& slot = m_index[i];
        if (!slot.pStorage)
            return nullptr;
        if (vault::internal::SameGuid(slot.id, id))
            return &slot;
    }
}

void CBinStorageManager::PrefetchReferences(const CBinStorage& storage) const
{
    const size_t mask = m_index.size() - 1;
    ForEachReference(storage, [&](const GUID& id) {
        vault::internal::PrefetchKept(&m_index[vault::GuidHash()(id) & mask]);
    });
}

CStorage* CBinStorageManager::GetStorage(const GUID& id)
{
    if (!m_index.empty()) {
        const CIndexSlot* pSlot = FindIndexed(id);
        return pSlot ? pSlot->pStorage : nullptr;
    }
    auto it = m_storages.find(id);
    return it == m_storages.end() ? nullptr : it->second;
}

CPersistentObject* CBinStorageManager::GetObjectById(const GUID& id)
{
    // Most references of a stream name its own records: the index answers them without the
    // table's lock and look-up.
    if (m_pPOM && !m_index.empty() && m_pPOM->GetRemovalCount() == m_nIndexRemovals) {
        const CIndexSlot* pSlot = FindIndexed(id);
        if (pSlot && pSlot->pObject)
            return pSlot->pObject;
    }
    return CStorageManager::GetObjectById(id);
}

void CBinStorageManager::IndexStorages()
{
    m_index.clear();
    size_t nSlots = 16;
    while (nSlots < 2 * m_storages.size())
        nSlots *= 2;
    try {
        m_index.assign(nSlots, CIndexSlot{ID_NULL_OBJECT, nullptr, nullptr});
    } catch (const std::bad_alloc&) {
        m_index.clear(); // look-ups search the map
        return;
    }
    const size_t mask = nSlots - 1;
    auto place = [this, mask](const GUID& id, CStorage* pStorage, CPersistentObject* pObject) {
        // A null entry is found as none, as the map finds it.
        if (!pStorage)
            return;
        size_t i = vault::GuidHash()(id) & mask;
        while (m_index[i].pStorage)
            i = (i + 1) & mask;
        m_index[i] = CIndexSlot{id, pStorage, pObject};
    };
    // The records the load holds lie in one array; the table's nodes lie all over the heap.
    const bool bLoaded = m_pPOM && !m_loaded.empty() && m_loaded.size() == m_storages.size()
                         && m_pPOM->GetRemovalCount() == m_nLoadedRemovals;
    if (bLoaded) {
        for (const CLoadedRecord& record : m_loaded)
            place(record.id, record.pStorage, record.pObject);
        m_nIndexRemovals = m_nLoadedRemovals;
    } else {
        for (const auto& [id, pStorage] : m_storages)
            place(id, pStorage, nullptr);
    }
}

bool CBinStorageManager::RemoveStorageObject(const GUID& id)
{
    m_index.clear();
    return CStorageManager::RemoveStorageObject(id);
}

void CBinStorageManager::AddStorage(CStorage* pStorage, const GUID& id)
{
    // A save or an undo snapshot asks for the storage of every object it reaches before making
    // it: the index follows the storages added, the first starting it, so that these look-ups
    // need not search the map. A storage removed or replaced by a load drops it until the
    // next load indexes again.
    if (m_storages.empty())
        m_index.assign(kFirstIndexSlots, CIndexSlot{ID_NULL_OBJECT, nullptr, nullptr});
    CStorageManager::AddStorage(pStorage, id);
    if (!pStorage || !IndexStorage(m_index, m_storages.size(), id, pStorage))
        m_index.clear();
}

bool CBinStorageManager::Save(void*& pData, LONG& nLength)
{
    pData = nullptr;
    nLength = 0;
    m_strError.Empty();
    if (m_storages.empty())
        return true;

    // The whole stream in one block: growing it by doubling copied it twice over. The table is
    // walked once, its nodes lying all over the heap, and the records are written in id order.
    std::vector<std::pair<GUID, CBinStorage*>> storages;
    unsigned long long nSize = 4;
    bool bResult = true;
    try {
        storages.reserve(m_storages.size());
        for (const auto& [id, pStorage] : m_storages) {
            storages.emplace_back(id, static_cast<CBinStorage*>(pStorage));
            nSize += storages.back().second->GetWriteSize();
        }
        std::sort(storages.begin(), storages.end(),
                  [](const auto& a, const auto& b) { return vault::GuidLess()(a.first, b.first); });
    } catch (const std::bad_alloc&) {
        bResult = false;
    }
    bResult = bResult && Reserve(nSize);

    const auto nCount = static_cast<DWORD>(m_storages.size());
    const BYTE count[4] = {static_cast<BYTE>(nCount), static_cast<BYTE>(nCount >> 8),
                           static_cast<BYTE>(nCount >> 16), static_cast<BYTE>(nCount >> 24)};
    bResult = bResult && Write(count, sizeof(count));
    for (auto it = storages.begin(); bResult && it != storages.end(); ++it)
        bResult = it->second->Write(*this);
    if (!bResult) {
        CleanUp();
        return Fail("the binary stream could not be written: out of memory, or more than 2 GiB");
    }
    pData = m_pOutput;
    nLength = static_cast<LONG>(m_nOutputUsed);
    m_pOutput = nullptr;
    m_nOutputUsed = 0;
    m_nOutputCapacity = 0;
    return true;
}

bool CBinStorageManager::Load(const void* pData, LONG nLength, bool bRemapIds)
{
    m_strError.Empty();
    m_bRemapIds = bRemapIds;
    m_remapTable.clear();
    if (!pData || nLength <= 0)
        return Fail("the binary stream is empty");

    m_pInput = static_cast<const BYTE*>(pData);
    m_nInputPos = 0;
    m_nInputLength = static_cast<DWORD>(nLength);
    const bool bParsed = ParseInputAndCreateObjects();
    m_pInput = nullptr;
    m_nInputPos = 0;
    m_nInputLength = 0;
    if (!bParsed)
        return Fail("the binary stream is damaged: its object records cannot be read whole");
    IndexStorages();

    // Every object exists before any loads, so references among them resolve.
    bool bResult = true;
    auto loadOne = [&](const GUID& id, CStorage* pStorage, CPersistentObject* pObject) {
        if (!pObject)
            return;
        CString reason;
        try {
            if (!pObject->Load(pStorage))
                reason = "its data is incomplete";
        } catch (...) {
            reason = vault::internal::DescribeCurrentException();
        }
        if (!reason.IsEmpty()) {
            bResult = Fail("object " + vault::internal::GuidToString(id) + " of type "
                           + pObject->GetType() + " could not be loaded: " + reason);
        }
    };
    // The parse kept each storage's object: while no object left the table and no storage
    // came or went, the loads take those instead of looking every one up, a few ahead
    // brought into the cache. Otherwise the walk goes on in id order past the last id.
    constexpr std::size_t kAhead = 4;
    constexpr std::size_t kRefsAhead = 2;
    const bool bKept = m_pPOM && !m_loaded.empty() && m_loaded.size() == m_storages.size();
    std::size_t nNext = 0;
    GUID lastId = ID_NULL_OBJECT;
    // A storage that comes or goes empties the records and the index.
    while (bKept && nNext < m_loaded.size() && !m_index.empty()
           && m_pPOM->GetRemovalCount() == m_nLoadedRemovals) {
        if (nNext + kAhead < m_loaded.size()) {
            const CLoadedRecord& ahead = m_loaded[nNext + kAhead];
            vault::internal::PrefetchLine(ahead.pObject);
            vault::internal::PrefetchLine(ahead.pStorage);
        }
        // The ids a record names are random places of the index, each a miss to memory;
        // the storage itself is in the cache by then.
        if (nNext + kRefsAhead < m_loaded.size())
            PrefetchReferences(
                *static_cast<const CBinStorage*>(m_loaded[nNext + kRefsAhead].pStorage));
        // A record on, those slots are in the cache: the objects they hold, which the load
        // reads as soon as it has them, are fetched in turn.
        if (nNext + 1 < m_loaded.size()) {
            ForEachReference(*static_cast<const CBinStorage*>(m_loaded[nNext + 1].pStorage),
                             [this](const GUID& id) {
                                 const CIndexSlot* pSlot = FindIndexed(id);
                                 if (pSlot && pSlot->pObject)
                                     vault::internal::PrefetchKept(pSlot->pObject);
                             });
        }
        const CLoadedRecord record = m_loaded[nNext++];
        lastId = record.id;
        loadOne(record.id, record.pStorage,
                record.pObject ? record.pObject : m_pPOM->GetObjectA(record.id));
    }
    // A storage that came during the loads emptied the list: the walk goes on past the last
    // id loaded and takes it in.
    if (!bKept || nNext != m_loaded.size()) {
        m_loaded.clear();
        ForEachInIdOrder(
            [&](const GUID& id, CStorage* pStorage) {
                loadOne(id, pStorage, m_pPOM ? m_pPOM->GetObjectA(id) : nullptr);
            },
            nNext != 0 ? &lastId : nullptr);
    }
    std::vector<CLoadedRecord>().swap(m_loaded);
    return bResult;
}

void CBinStorageManager::HoldStorage(CBinStorage* pStorage, const GUID& id)
{
    // One look-up per record: the map's buckets are random places of a large array. The
    // index is left alone; the load indexes every storage once it holds them all.
    const auto [it, bAdded] = m_storages.try_emplace(id, pStorage);
    // A stream naming one id twice keeps the later record; the earlier storage goes.
    if (bAdded) {
        RecordAdded();
    } else if (it->second != pStorage) {
        DeleteStorage(it->second);
        it->second = pStorage;
    }
}

CBinStorage* CBinStorageManager::NewLoadedStorage()
{
    static_assert(alignof(CBinStorage) <= 8, "the blocks hand out 8-aligned memory");
    if (void* pPlace = AllocateLoaded(sizeof(CBinStorage))) {
        auto* pStorage = new (pPlace) CBinStorage(this);
        pStorage->m_bInManagerMemory = true;
        return pStorage;
    }
    return new CBinStorage(this);
}

void CBinStorageManager::CStorageDeleter::operator()(CBinStorage* pStorage) const
{
    pManager->DeleteStorage(pStorage);
}

void CBinStorageManager::DeleteStorage(CStorage* pStorage)
{
    DestroyStorage(pStorage);
}

void CBinStorageManager::DestroyStorage(CStorage* pStorage)
{
    // Every storage this manager holds is a binary one (Save takes them as such).
    if (pStorage && static_cast<CBinStorage*>(pStorage)->m_bInManagerMemory)
        pStorage->~CStorage(); // its memory goes with the blocks
    else
        delete pStorage;
}

bool CBinStorageManager::ParseInputAndCreateObjects()
{
    m_loaded.clear();
    BYTE count[4];
    if (!Read(count, sizeof(count))) {
        CleanUp();
        return false;
    }
    const DWORD nCount = static_cast<DWORD>(count[0]) | static_cast<DWORD>(count[1]) << 8
                         | static_cast<DWORD>(count[2]) << 16 | static_cast<DWORD>(count[3]) << 24;
    if (nCount > MAX_OBJECT_COUNT) {
        CleanUp();
        return false;
    }

    // Every record is read before any object is made: the table is then asked for a few ids
    // ahead of each creation, and its look-ups' cache misses overlap. Reading records makes
    // no objects, so the table ends as if each record's object came right after it.
    // Each storage lies in the blocks that keep what it read, after the record before it: made
    // and freed with them rather than one heap block each, and walked in the order of the map.
    std::vector<CStoragePtr> records;
    std::vector<GUID> ids;
    // A record takes 24 bytes at least: a count the input cannot hold reserves no more.
    const size_t nMostRecords = std::min<size_t>(nCount, Remaining() / 24);
    try {
        records.reserve(nMostRecords);
        ids.reserve(nMostRecords);
    } catch (const std::bad_alloc&) {
        // They grow as the records come.
    }
    bool bWhole = true;
    for (DWORD i = 0; i < nCount; ++i) {
        CStoragePtr pStorage(NewLoadedStorage(), CStorageDeleter{this});
        if (!pStorage->Read(*this)) {
            bWhole = false;
            break;
        }
        ids.push_back(pStorage->GetObjectId());
        records.push_back(std::move(pStorage));
    }
    // Kept aside while storages are held: a storage that comes empties m_loaded.
    std::vector<CLoadedRecord> loaded;
    try {
        loaded.reserve(records.size());
    } catch (const std::bad_alloc&) {
        // The loads then look their objects up.
    }

    // One hold of the table's lock for all the creations, rather than several for each.
    const CPOM::CHeldLock held(m_pPOM);
    if (m_pPOM)
        m_pPOM->ReserveObjects(records.size());
    constexpr std::size_t kAhead = 16;
    const std::uint64_t nRemovals = m_pPOM ? m_pPOM->GetRemovalCount() : 0;
    // Kept when this load holds every storage, each id once; a paste's fresh ids come in no
    // order and are sorted at the end.
    bool bKept = loaded.capacity() >= records.size() && m_storages.empty();
    bool bSorted = true;
    m_storages.reserve(m_storages.size() + records.size());
    // Kept up record by record, the index would grow by doubling only to be built again once
    // the load has every storage; until then look-ups search the map.
    m_index.clear();
    if (m_bRemapIds)
        m_remapTable.reserve(records.size());
    for (std::size_t n = 0; n < records.size(); ++n) {
        if (m_pPOM && n % kAhead == 0)
            m_pPOM->PrefetchObjects(ids.data() + n, std::min(ids.size() - n, 2 * kAhead));
        CStoragePtr pStorage = std::move(records[n]);
        const GUID& storedId = ids[n];
        GUID id = storedId;
        if (m_bRemapIds) {
            CPersistentObject* pPresent = m_pPOM ? m_pPOM->GetObjectA(storedId) : nullptr;
            id = pPresent ? pPresent->CreateObjectId() : ID_NULL_OBJECT;
        }
        CPersistentObject* pObject =
            m_pPOM ? m_pPOM->CreateObject(pStorage->GetType().GetString(), id) : nullptr;
        const GUID heldId = pObject ? pObject->GetObjectId() : id;
        CStorage* pHeld = pStorage.get();
        if (pObject) {
            if (m_bRemapIds)
                m_remapTable[storedId] = heldId;
        } else if (m_bDeleteStorageIfNotCreated) {
            pHeld = nullptr;
        }
        if (!pHeld)
            continue;
        if (bKept && !loaded.empty() && !vault::GuidLess()(loaded.back().id, heldId))
            bSorted = false;
        const std::size_t nHeld = m_storages.size();
        HoldStorage(pStorage.release(), heldId);
        // An id held twice replaced the earlier storage, which the list still names.
        if (m_storages.size() == nHeld)
            bKept = false;
        if (bKept) {
            // Right after its creation its index entry is in the cache.
            if (pObject && m_pPOM->GetObjectA(heldId) != pObject)
                pObject = nullptr;
            loaded.push_back(CLoadedRecord{heldId, pHeld, pObject});
        }
    }
    if (!bWhole) {
        CleanUp();
        return false;
    }
    if (bKept && !bSorted)
        std::sort(loaded.begin(), loaded.end(), [](const CLoadedRecord& a, const CLoadedRecord& b) {
            return vault::GuidLess()(a.id, b.id);
        });
    if (bKept)
        m_loaded = std::move(loaded);
    m_nLoadedRemovals = nRemovals;
    return true;
}

bool CBinStorageManager::Restore()
{
    if (!m_pPOM)
        return true;
    ForEachInIdOrder([this](const GUID& id, CStorage* pStorage) {
        if (!m_pPOM->GetObjectA(id))
            m_pPOM->CreateObject(static_cast<CBinStorage*>(pStorage)->GetType().GetString(), id);
    });
    ForEachInIdOrder([this](const GUID& id, CStorage* pStorage) {
        if (CPersistentObject* pObject = m_pPOM->GetObjectA(id))
            pObject->Load(pStorage);
    });
    return true;
}

bool CBinStorageManager::GetObjectsByType(const char* pszType, CPersistentObjectList& list)
{
    const CString wanted = pszType ? pszType : "";
    for (const GUID& id : SortedIds()) {
        auto* pStorage = static_cast<CBinStorage*>(m_storages.find(id)->second);
        if (std::strcmp(pStorage->GetType().GetString(), wanted.GetString()) == 0)
            list.push_back(GetObjectById(GetRemappedId(pStorage->GetObjectId())));
    }
    return true;
}

bool CBinStorageManager::CleanUp()
{
    m_index.clear();
    const bool bResult = CStorageManager::CleanUp();
    // No storage is left to use what they read.
    m_loadedBlocks.clear();
    m_pLoadedNext = nullptr;
    m_nLoadedLeft = 0;
    m_pLoadedLast = nullptr;
    m_pInput = nullptr;
    m_nInputPos = 0;
    m_nInputLength = 0;
    std::free(m_pOutput);
    m_pOutput = nullptr;
    m_nOutputUsed = 0;
    m_nOutputCapacity = 0;
    return bResult;
}
