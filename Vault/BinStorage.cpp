#include "BinStorage.h"

#include "BinStorageManager.h"
#include "internal/TextConvert.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// One move of the whole value where the machine is little-endian: the compiler leaves the
// byte loop as a loop, and every field of every record goes through here.
template <class U> void PutLE(BYTE* p, U value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &value, sizeof(U));
    } else {
        for (size_t i = 0; i < sizeof(U); ++i)
            p[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

template <class U> U GetLE(const BYTE* p)
{
    U result = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&result, p, sizeof(U));
    } else {
        for (size_t i = 0; i < sizeof(U); ++i)
            result |= static_cast<U>(p[i]) << (8 * i);
    }
    return result;
}

template <class U> bool WriteLE(CBinStorageManager& manager, U value)
{
    BYTE bytes[sizeof(U)];
    PutLE(bytes, value);
    return manager.Write(bytes, sizeof(U));
}

// Byte order, as unsigned bytes; inline, since sorting the records of a save compares names
// millions of times and most differ in their first bytes.
bool NameLess(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

/// The first 8 bytes of a name, zero-padded, as a number that orders as the bytes do.
unsigned long long NameKey(const char* p, size_t nLength)
{
    unsigned long long nKey = 0;
    if (nLength >= 8) {
        std::memcpy(&nKey, p, 8);
        if constexpr (std::endian::native == std::endian::little)
            nKey = __builtin_bswap64(nKey);
        return nKey;
    }
    for (size_t i = 0; i < nLength; ++i)
        nKey |= static_cast<unsigned long long>(static_cast<unsigned char>(p[i])) << (56 - 8 * i);
    return nKey;
}

/// NameLess for names whose keys are equal: they agree in their first 8 bytes, and a name
/// shorter than that is the other's start.
bool TailLess(std::string_view a, std::string_view b)
{
    if (a.size() <= 8 || b.size() <= 8)
        return a.size() < b.size();
    return NameLess(a.substr(8), b.substr(8));
}

std::string_view NameView(const char* pszName)
{
    return pszName ? std::string_view(pszName) : std::string_view();
}

bool IsText(WORD nTag)
{
    return nTag == CBinStorage::TAG_STRING || nTag == CBinStorage::TAG_WIDE_STRING;
}

/// The units of a text record's value: a count of the units with the terminator, then the
/// units; the text ends at the first terminator.
std::u16string TextOf(const BYTE* pValue)
{
    const DWORD nCount = GetLE<DWORD>(pValue);
    std::u16string text;
    for (DWORD i = 0; i < nCount; ++i) {
        const auto unit = static_cast<char16_t>(GetLE<WORD>(pValue + 4 + 2 * size_t(i)));
        if (unit == u'\0')
            break;
        text.push_back(unit);
    }
    return text;
}

} // namespace

CBinStorage::CBinStorage(CBinStorageManager* pManager)
    : CStorage(pManager)
    , m_id()
{}

CBinStorage::CBinStorage(CBinStorageManager* pManager, const char* pszType, const GUID& id)
    : CStorage(pManager)
    , m_strType(pszType ? pszType : "")
    , m_id(id)
{}

CBinStorage::~CBinStorage() = default;

void CBinStorage::OwnRecords()
{
    if (!m_pLoadedRecords)
        return;
    m_records.assign(m_pLoadedRecords, m_pLoadedRecords + m_nLoadedRecords);
    m_entries.assign(m_pLoadedEntries, m_pLoadedEntries + m_nLoadedEntries);
    m_pLoadedRecords = nullptr;
    m_nLoadedRecords = 0;
    m_pLoadedEntries = nullptr;
    m_nLoadedEntries = 0;
}

BYTE* CBinStorage::AppendRecord(std::string_view name, WORD nTag, size_t nValueLength)
{
    OwnRecords();
    bool bReplace = false;
    if (m_bSorted && !m_entries.empty()) {
        const int nOrder = NameOf(m_entries.back()).compare(name);
        if (nOrder == 0)
            bReplace = true;
        else if (nOrder > 0)
            m_bSorted = false;
    }
    // A record replaced at the end gives its room back.
    if (bReplace && m_entries.back().nOffset + m_entries.back().nLength == m_records.size())
        m_records.resize(m_entries.back().nOffset);
    const size_t nOffset = m_records.size();
    const size_t nLength = 4 + name.size() + 2 + nValueLength;
    // No stream holds a record that large.
    if (nLength > INT32_MAX || nOffset + nLength > INT32_MAX)
        return nullptr;
    // The first record takes the room objects of the type took before: one block for the
    // records of most objects, not a regrowth per doubling.
    auto* pManager = static_cast<CBinStorageManager*>(m_pStorageManager);
    if (m_records.capacity() == 0) {
        const CBinStorageManager::CRecordRoom room =
            pManager ? pManager->GetRecordRoom(m_strType) : CBinStorageManager::CRecordRoom();
        m_records.reserve(std::max(nLength, room.nBytes));
        m_entries.reserve(room.nEntries);
    }
    const size_t nCapacity = m_records.capacity();
    const size_t nEntryCapacity = m_entries.capacity();
    m_records.resize(nOffset + nLength);
    BYTE* p = m_records.data() + nOffset;
    PutLE(p, static_cast<DWORD>(name.size()));
    if (!name.empty())
        std::memcpy(p + 4, name.data(), name.size());
    PutLE(p + 4 + name.size(), nTag);
    const CEntry entry = {NameKey(name.data(), name.size()), static_cast<DWORD>(nOffset),
                          static_cast<DWORD>(nLength)};
    if (bReplace)
        m_entries.back() = entry;
    else
        m_entries.push_back(entry);
    if (pManager && (m_records.capacity() != nCapacity || m_entries.capacity() != nEntryCapacity))
        pManager->NoteRecordRoom(m_strType, m_records.size(), m_entries.size());
    return p + 6 + name.size();
}

bool CBinStorage::AppendText(const char* pszName, WORD nTag, const char16_t* pUnits, size_t nUnits)
{
    BYTE* p = AppendRecord(NameView(pszName), nTag, 4 + 2 * (nUnits + 1));
    if (!p)
        return false;
    PutLE(p, static_cast<DWORD>(nUnits + 1));
    p += 4;
    for (size_t i = 0; i < nUnits; ++i, p += 2)
        PutLE(p, static_cast<WORD>(pUnits[i]));
    PutLE(p, WORD(0));
    return true;
}

void CBinStorage::Normalize() const
{
    if (m_bSorted)
        return;
    // Stable, so that of equal names the last saved comes last and is the one kept. Objects
    // hold a few properties, which an insertion sort orders in place, without the merge sort's
    // buffer.
    const auto nameLess = [this](const CEntry& a, const CEntry& b) {
        return a.nKey != b.nKey ? a.nKey < b.nKey : TailLess(NameOf(a), NameOf(b));
    };
    CEntry* const pBegin = Entries();
    CEntry* const pEnd = pBegin + EntryCount();
    if (pEnd - pBegin <= 32) {
        for (CEntry* it = pBegin; it != pEnd; ++it) {
            if (it == pBegin || !nameLess(*it, *std::prev(it)))
                continue;
            const CEntry entry = *it;
            CEntry* hole = it;
            do {
                *hole = *std::prev(hole);
                --hole;
            } while (hole != pBegin && nameLess(entry, *std::prev(hole)));
            *hole = entry;
        }
    } else {
        std::stable_sort(pBegin, pEnd, nameLess);
    }
    CEntry* out = pBegin;
    for (CEntry* it = pBegin; it != pEnd; ++it) {
        CEntry* next = std::next(it);
        if (next != pEnd && NameOf(*next) == NameOf(*it))
            continue;
        *out++ = *it;
    }
    if (m_pLoadedRecords)
        m_nLoadedEntries = static_cast<size_t>(out - pBegin);
    else
        m_entries.resize(static_cast<size_t>(out - pBegin));
    m_bSorted = true;
}

namespace {

/// How the text `pszName` orders against the name at `p`, `nLength` bytes, in byte order:
/// below 0, 0 or above 0. A kept name holds no NUL (names are read up to their first one, or
/// taken as C texts), so a shorter `pszName` differs at its terminator and is never read past
/// it. Inline: every look-up compares a name or two.
[[gnu::always_inline]] inline int CompareName(const char* pszName, const char* p, size_t nLength)
{
    // Four bytes a round while they match, each still read only once those before it matched.
    size_t i = 0;
    for (; i + 4 <= nLength; i += 4) {
        if (pszName[i] != p[i] || pszName[i + 1] != p[i + 1] || pszName[i + 2] != p[i + 2]
            || pszName[i + 3] != p[i + 3])
            break;
    }
    for (; i < nLength; ++i) {
        if (pszName[i] != p[i])
            return static_cast<unsigned char>(pszName[i]) < static_cast<unsigned char>(p[i]) ? -1
                                                                                             : 1;
    }
    return pszName[nLength] != '\0' ? 1 : 0;
}

} // namespace

inline const BYTE* CBinStorage::ValueOf(const CEntry& entry, WORD& nTag) const
{
    const BYTE* pTag = Records() + entry.nOffset + 4 + NameLengthOf(entry);
    nTag = GetLE<WORD>(pTag);
    return pTag + 2;
}

// Inline into every load: most look-ups ask for a name where the last storage of the same
// size had it, or lacked it, as a hint says. That path is kept short; the rest goes on
// elsewhere.
[[gnu::always_inline]] inline const BYTE* CBinStorage::FindSorted(const char* pszName,
                                                                  WORD& nTag) const
{
    if (pszName && m_pStorageManager) {
        const size_t nEntries = EntryCount();
        const CBinStorageManager::CNameHint* pHint =
            static_cast<const CBinStorageManager*>(m_pStorageManager)->HintsFor(pszName, nEntries);
        // Two names whose hints share a pair keep to their own places.
        if (pHint->pszName.load(std::memory_order_relaxed) != pszName)
            ++pHint;
        if (pHint->pszName.load(std::memory_order_relaxed) == pszName) {
            // The first entry not below the name, as the search found it then.
            const unsigned nIndex = pHint->nIndex.load(std::memory_order_relaxed);
            const CEntry* const pEntries = Entries();
            const char* const pRecords = reinterpret_cast<const char*>(Records());
            const auto compare = [&](const CEntry& entry) {
                return CompareName(pszName, pRecords + entry.nOffset + 4, NameLengthOf(entry));
            };
            if (nIndex < nEntries) {
                const int nOrder = compare(pEntries[nIndex]);
                if (nOrder == 0)
                    return ValueOf(pEntries[nIndex], nTag);
                // Below the entry there and above the one before: the sorted records lack it.
                if (nOrder < 0 && (nIndex == 0 || compare(pEntries[nIndex - 1]) > 0))
                    return nullptr;
            } else if (nIndex == nEntries && (nIndex == 0 || compare(pEntries[nIndex - 1]) > 0)) {
                return nullptr;
            }
        }
    }
    return FindUnhinted(pszName, nTag);
}

[[gnu::always_inline]] inline const BYTE* CBinStorage::FindValue(const char* pszName,
                                                                 WORD& nTag) const
{
    if (!m_bSorted) [[unlikely]]
        Normalize();
    return FindSorted(pszName, nTag);
}

const BYTE* CBinStorage::FindUnhinted(const char* pszName, WORD& nTag) const
{
    if (!pszName)
        pszName = "";
    if (m_pStorageManager) {
        const size_t nEntries = EntryCount();
        const CEntry* const pEntries = Entries();
        const char* const pRecords = reinterpret_cast<const char*>(Records());
        const auto compare = [&](const CEntry& entry) {
            return CompareName(pszName, pRecords + entry.nOffset + 4, NameLengthOf(entry));
        };
        const CBinStorageManager::CNameHint* const pHints =
            static_cast<const CBinStorageManager*>(m_pStorageManager)->HintsFor(pszName, nEntries);
        for (int nWay = 0; nWay < 2; ++nWay) {
            const CBinStorageManager::CNameHint& hint = pHints[nWay];
            if (hint.pszName.load(std::memory_order_relaxed) != pszName)
                continue;
            const unsigned nIndex = hint.nIndex.load(std::memory_order_relaxed);
            if (nIndex > nEntries)
                continue;
            if (nIndex < nEntries) {
                const int nOrder = compare(pEntries[nIndex]);
                if (nOrder == 0)
                    return ValueOf(pEntries[nIndex], nTag);
                if (nOrder > 0)
                    continue;
            }
            if (nIndex == 0 || compare(pEntries[nIndex - 1]) > 0)
                return nullptr;
        }
    }
    return SearchSorted(pszName, nTag);
}

const BYTE* CBinStorage::SearchSorted(const char* pszName, WORD& nTag) const
{
    const CEntry* const pEntries = Entries();
    const size_t nEntries = EntryCount();
    const std::string_view name = pszName;
    const unsigned long long nKey = NameKey(name.data(), name.size());
    // Keys that differ order the names; equal keys leave it to the whole names.
    const CEntry* const pEnd = pEntries + nEntries;
    const CEntry* it = std::lower_bound(pEntries, pEnd, name,
                                        [this, nKey](const CEntry& entry, std::string_view wanted) {
                                            if (entry.nKey != nKey)
                                                return entry.nKey < nKey;
                                            return TailLess(NameOf(entry), wanted);
                                        });
    if (m_pStorageManager && nEntries <= UINT_MAX) {
        // Where the name is or would be, found or not: the newer place first, the older one
        // stays as the second.
        CBinStorageManager::CNameHint* const pHints =
            static_cast<const CBinStorageManager*>(m_pStorageManager)->HintsFor(pszName, nEntries);
        pHints[1].pszName.store(pHints[0].pszName.load(std::memory_order_relaxed),
                                std::memory_order_relaxed);
        pHints[1].nIndex.store(pHints[0].nIndex.load(std::memory_order_relaxed),
                               std::memory_order_relaxed);
        pHints[0].pszName.store(pszName, std::memory_order_relaxed);
        pHints[0].nIndex.store(static_cast<unsigned>(it - pEntries), std::memory_order_relaxed);
    }
    if (it == pEnd || it->nKey != nKey || NameLengthOf(*it) != name.size()
        || (name.size() > 8 && NameOf(*it).substr(8) != name.substr(8)))
        return nullptr;
    return ValueOf(*it, nTag);
}

bool CBinStorage::Save(const char* pszName, const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        return Save(pszName, static_cast<LONG>(value.iVal));
    case VT_UI2:
        // Zero-extended, as every unsigned 16-bit value is stored.
        return Save(pszName, static_cast<LONG>(value.uiVal));
    case VT_I4:
        return Save(pszName, static_cast<LONG>(value.lVal));
    case VT_UI4:
        return Save(pszName, static_cast<LONG>(value.ulVal));
    // Code that passes a `long` makes a 64-bit integer here, where it made a 32-bit one on the
    // system the format comes from: a value within 32 bits is stored as that long was.
    case VT_I8:
        if (value.llVal < INT32_MIN || value.llVal > INT32_MAX)
            return false;
        return Save(pszName, static_cast<LONG>(value.llVal));
    case VT_UI8:
        if (value.ullVal > UINT32_MAX)
            return false;
        return Save(pszName, static_cast<LONG>(static_cast<DWORD>(value.ullVal)));
    case VT_R4:
        return Save(pszName, static_cast<double>(value.fltVal));
    case VT_R8:
        return Save(pszName, value.dblVal);
    case VT_BSTR:
        return Save(pszName, static_cast<const WCHAR*>(value.bstrVal));
    case VT_BOOL:
        return Save(pszName, value.boolVal != 0);
    default:
        return false;
    }
}

bool CBinStorage::Save(const char* pszName, const WCHAR* value)
{
    const size_t nUnits = value ? std::char_traits<char16_t>::length(value) : 0;
    return AppendText(pszName, TAG_WIDE_STRING, value, nUnits);
}

bool CBinStorage::Save(const char* pszName, const char* value)
{
    const size_t nLength = value ? std::strlen(value) : 0;
    if (nLength > INT32_MAX)
        return false;
    // ASCII widens unit by unit; anything else goes through the full conversion.
    const auto* pBytes = reinterpret_cast<const unsigned char*>(value);
    if (std::all_of(pBytes, pBytes + nLength, [](unsigned char c) { return c < 0x80; })) {
        BYTE* p = AppendRecord(NameView(pszName), TAG_STRING, 4 + 2 * (nLength + 1));
        if (!p)
            return false;
        PutLE(p, static_cast<DWORD>(nLength + 1));
        p += 4;
        for (size_t i = 0; i < nLength; ++i, p += 2) {
            p[0] = pBytes[i];
            p[1] = 0;
        }
        p[0] = p[1] = 0;
        return true;
    }
    const std::u16string wide = vault::internal::WideFromAnsi(value, static_cast<int>(nLength));
    return AppendText(pszName, TAG_STRING, wide.data(), wide.size());
}

bool CBinStorage::Save(const char* pszName, long long value)
{
    BYTE* p = AppendRecord(NameView(pszName), TAG_INT64, 8);
    if (p)
        PutLE(p, static_cast<unsigned long long>(value));
    return p != nullptr;
}

bool CBinStorage::Save(const char* pszName, bool value)
{
    BYTE* p = AppendRecord(NameView(pszName), TAG_BOOL, 1);
    if (p)
        *p = value ? 1 : 0;
    return p != nullptr;
}

bool CBinStorage::Save(const char* pszName, double value)
{
    BYTE* p = AppendRecord(NameView(pszName), TAG_DOUBLE, 8);
    if (!p)
        return false;
    unsigned long long u;
    std::memcpy(&u, &value, sizeof(u));
    PutLE(p, u);
    return true;
}

bool CBinStorage::Save(const char* pszName, float value)
{
    BYTE* p = AppendRecord(NameView(pszName), TAG_FLOAT, 4);
    if (!p)
        return false;
    DWORD u;
    std::memcpy(&u, &value, sizeof(u));
    PutLE(p, u);
    return true;
}

bool CBinStorage::Save(const char* pszName, LONG value)
{
    BYTE* p = AppendRecord(NameView(pszName), TAG_LONG, 4);
    if (p)
        PutLE(p, static_cast<DWORD>(value));
    return p != nullptr;
}

bool CBinStorage::SaveBinary(const char* pszName, const void* pData, int nLength)
{
    if (nLength < 0 || (!pData && nLength > 0))
        return false;
    BYTE* p = AppendRecord(NameView(pszName), TAG_BINARY, 4 + static_cast<size_t>(nLength));
    if (!p)
        return false;
    PutLE(p, static_cast<DWORD>(nLength));
    if (nLength > 0)
        std::memcpy(p + 4, pData, static_cast<size_t>(nLength));
    return true;
}

bool CBinStorage::Load(const char* pszName, VARIANT& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue)
        return false;
    VariantClear(&value);
    switch (nTag) {
    case TAG_LONG:
        value.vt = VT_I4;
        value.lVal = static_cast<LONG>(GetLE<DWORD>(pValue));
        return true;
    case TAG_FLOAT: {
        const DWORD u = GetLE<DWORD>(pValue);
        value.vt = VT_R4;
        std::memcpy(&value.fltVal, &u, sizeof(u));
        return true;
    }
    case TAG_DOUBLE: {
        const auto u = GetLE<unsigned long long>(pValue);
        value.vt = VT_R8;
        std::memcpy(&value.dblVal, &u, sizeof(u));
        return true;
    }
    case TAG_BOOL:
        value.vt = VT_BOOL;
        value.boolVal = *pValue != 0 ? 1 : 0;
        return true;
    case TAG_STRING:
    case TAG_WIDE_STRING: {
        const std::u16string text = TextOf(pValue);
        BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!bstr)
            return false;
        value.vt = VT_BSTR;
        value.bstrVal = bstr;
        return true;
    }
    default:
        return false;
    }
}

bool CBinStorage::Load(const char* pszName, CStringW& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || !IsText(nTag))
        return false;
    const std::u16string text = TextOf(pValue);
    value = CStringW(text.data(), static_cast<int>(text.size()));
    return true;
}

bool CBinStorage::Load(const char* pszName, CString& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || !IsText(nTag))
        return false;
    // ASCII, as most texts of a map are, is its own 8-bit text: copied into the value as it
    // is checked, with no conversion and no text in between. A record's count is bounded by
    // its bytes.
    const DWORD nCount = GetLE<DWORD>(pValue);
    const BYTE* const pUnits = pValue + 4;
    // A kept text ends with its terminator, as the last of its units: the value is sized to
    // the units before it once, and an empty text, as many are, just empties it.
    const DWORD nText =
        nCount != 0 && GetLE<WORD>(pUnits + 2 * size_t(nCount - 1)) == 0 ? nCount - 1 : nCount;
    if (nText == 0) {
        value.Empty();
        return true;
    }
    char* const p = value.GetBufferSetLength(static_cast<int>(nText));
    DWORD nUnits = 0;
    WORD unit = 0;
    for (; nUnits < nText; ++nUnits) {
        unit = GetLE<WORD>(pUnits + 2 * size_t(nUnits));
        if (unit == 0 || unit >= 0x80)
            break;
        p[nUnits] = static_cast<char>(unit);
    }
    if (nUnits == nText)
        return true;
    if (unit == 0) {
        value.ReleaseBufferSetLength(static_cast<int>(nUnits));
        return true;
    }
    const std::u16string text = TextOf(pValue);
    value = vault::internal::AnsiFromWide(text.data(), static_cast<int>(text.size()));
    return true;
}

bool CBinStorage::Load(const char* pszName, long long& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || nTag != TAG_INT64)
        return false;
    value = static_cast<long long>(GetLE<unsigned long long>(pValue));
    return true;
}

bool CBinStorage::Load(const char* pszName, bool& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || nTag != TAG_BOOL)
        return false;
    value = *pValue != 0;
    return true;
}

bool CBinStorage::Load(const char* pszName, double& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || nTag != TAG_DOUBLE)
        return false;
    const auto u = GetLE<unsigned long long>(pValue);
    std::memcpy(&value, &u, sizeof(u));
    return true;
}

bool CBinStorage::Load(const char* pszName, float& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || nTag != TAG_FLOAT)
        return false;
    const DWORD u = GetLE<DWORD>(pValue);
    std::memcpy(&value, &u, sizeof(u));
    return true;
}

bool CBinStorage::Load(const char* pszName, LONG& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || nTag != TAG_LONG)
        return false;
    value = static_cast<LONG>(GetLE<DWORD>(pValue));
    return true;
}

int CBinStorage::LoadInteger(const char* pszName, long long& value)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue)
        return 0;
    if (nTag == TAG_INT64) {
        value = static_cast<long long>(GetLE<unsigned long long>(pValue));
        return 64;
    }
    if (nTag == TAG_LONG) {
        value = static_cast<LONG>(GetLE<DWORD>(pValue));
        return 32;
    }
    return 0;
}

int CBinStorage::LoadBinarySize(const char* pszName)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    return pValue && nTag == TAG_BINARY ? static_cast<int>(GetLE<DWORD>(pValue)) : 0;
}

bool CBinStorage::LoadBinary(const char* pszName, void* pBuffer, int nSize)
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    if (!pValue || nTag != TAG_BINARY || !pBuffer || nSize < 0)
        return false;
    const DWORD nLength = GetLE<DWORD>(pValue);
    if (static_cast<size_t>(nSize) < nLength)
        return false;
    if (nLength > 0)
        std::memcpy(pBuffer, pValue + 4, nLength);
    return true;
}

[[gnu::always_inline]] inline const BYTE* CBinStorage::FindBinary(const char* pszName,
                                                                  size_t nSize) const
{
    WORD nTag = 0;
    const BYTE* pValue = FindValue(pszName, nTag);
    return pValue && nTag == TAG_BINARY && GetLE<DWORD>(pValue) == nSize ? pValue + 4 : nullptr;
}

bool CBinStorage::Load(const char* pszName, GUID& value)
{
    const BYTE* p = FindBinary(pszName, sizeof(GUID));
    if (p)
        std::memcpy(&value, p, sizeof(GUID));
    return p != nullptr;
}

bool CBinStorage::Load(const char* pszName, RECT& value)
{
    const BYTE* p = FindBinary(pszName, 16);
    if (!p)
        return false;
    value.left = static_cast<LONG>(GetLE<DWORD>(p));
    value.top = static_cast<LONG>(GetLE<DWORD>(p + 4));
    value.right = static_cast<LONG>(GetLE<DWORD>(p + 8));
    value.bottom = static_cast<LONG>(GetLE<DWORD>(p + 12));
    return true;
}

CPersistentObject* CBinStorage::LoadObjectRef(const char* pszName)
{
    if (!m_pStorageManager)
        return nullptr;
    const BYTE* p = FindBinary(pszName, sizeof(GUID));
    if (!p)
        return nullptr;
    GUID id;
    std::memcpy(&id, p, sizeof(GUID));
    return m_pStorageManager->GetObjectById(m_pStorageManager->GetRemappedId(id));
}

bool CBinStorage::HasProperty(const char* pszName)
{
    WORD nTag = 0;
    return FindValue(pszName, nTag) != nullptr;
}

bool CBinStorage::Write(CBinStorageManager& manager)
{
    Normalize();
    if (!manager.WriteASCII(m_strType.GetString()) || !manager.Write(&m_id, sizeof(GUID))
        || !WriteLE(manager, static_cast<DWORD>(EntryCount())))
        return false;
    const CEntry* const pEntries = Entries();
    const size_t nEntries = EntryCount();
    // Records that follow one another in the block, as those saved in name order do, go in
    // one copy.
    for (size_t i = 0; i < nEntries;) {
        const size_t nStart = pEntries[i].nOffset;
        size_t nEnd = nStart + pEntries[i].nLength;
        for (++i; i < nEntries && pEntries[i].nOffset == nEnd; ++i)
            nEnd += pEntries[i].nLength;
        if (!manager.Write(Records() + nStart, static_cast<DWORD>(nEnd - nStart)))
            return false;
    }
    return true;
}

size_t CBinStorage::GetWriteSize() const
{
    Normalize();
    size_t nSize = 4 + static_cast<size_t>(m_strType.GetLength()) + sizeof(GUID) + 4;
    const CEntry* const pEntries = Entries();
    for (size_t i = 0; i < EntryCount(); ++i)
        nSize += pEntries[i].nLength;
    return nSize;
}

namespace {

/// A cursor over the bytes of one object record, read in place.
class CRecordReader
{
public:
    CRecordReader(const BYTE* p, size_t nLength)
        : m_p(p)
        , m_pEnd(p + nLength)
    {}

    // Only the position moves: every field of a stream is taken here.
    const BYTE* Take(size_t n)
    {
        if (n > Left())
            return nullptr;
        const BYTE* p = m_p;
        m_p += n;
        return p;
    }
    template <class U> bool TakeLE(U& value)
    {
        const BYTE* p = Take(sizeof(U));
        if (p)
            value = GetLE<U>(p);
        return p != nullptr;
    }
    size_t Left() const { return static_cast<size_t>(m_pEnd - m_p); }
    const BYTE* Pos() const { return m_p; }

private:
    const BYTE* m_p;
    const BYTE* m_pEnd;
};

/// Where a property's value lies and what is kept of it.
struct CValueSpan
{
    const BYTE* p = nullptr; // the value's bytes after any count or length
    size_t nLength = 0;      // of the value bytes kept (a text up to its terminator)
};

/// Reads the value of the tag; false when it is incomplete or the tag invalid. Inline: it
/// runs for every property of a stream.
[[gnu::always_inline]] inline bool TakeValue(CRecordReader& reader, WORD nTag, CValueSpan& value)
{
    switch (nTag) {
    case CBinStorage::TAG_LONG:
    case CBinStorage::TAG_FLOAT:
        value.nLength = 4;
        return (value.p = reader.Take(4)) != nullptr;
    case CBinStorage::TAG_DOUBLE:
    case CBinStorage::TAG_INT64:
        value.nLength = 8;
        return (value.p = reader.Take(8)) != nullptr;
    case CBinStorage::TAG_BOOL:
        value.nLength = 1;
        return (value.p = reader.Take(1)) != nullptr;
    case CBinStorage::TAG_STRING:
    case CBinStorage::TAG_WIDE_STRING: {
        DWORD nCount;
        if (!reader.TakeLE(nCount) || static_cast<unsigned long long>(nCount) * 2 > reader.Left())
            return false;
        value.p = reader.Take(2 * size_t(nCount));
        // The text ends at its terminator, also one that a damaged count leaves inside.
        size_t nUnits = 0;
        while (nUnits < nCount && (value.p[2 * nUnits] | value.p[2 * nUnits + 1]) != 0)
            ++nUnits;
        value.nLength = 2 * nUnits;
        return true;
    }
    case CBinStorage::TAG_BINARY: {
        DWORD nLength;
        if (!reader.TakeLE(nLength) || nLength > reader.Left()
            || nLength > static_cast<DWORD>(INT32_MAX))
            return false;
        value.nLength = nLength;
        value.p = reader.Take(nLength);
        return true;
    }
    default:
        return false;
    }
}

/// The bytes of a stored property name as the name is kept: ASCII as it stands, other bytes
/// converted (into `converted`), and either up to its first NUL.
std::string_view StoredName(const BYTE* p, DWORD nLength, CString& converted)
{
    const auto* pText = reinterpret_cast<const char*>(p);
    if (std::all_of(p, p + nLength, [](BYTE c) { return c < 0x80; })) {
        const void* pNul = std::memchr(pText, 0, nLength);
        return std::string_view(pText, pNul ? static_cast<const char*>(pNul) - pText : nLength);
    }
    converted = vault::internal::AnsiFromStored(pText, static_cast<int>(nLength));
    return std::string_view(converted.GetString());
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

/// Whether a byte of the 8 has its high bit set or is 0.
bool HasBadByte(std::uint64_t word)
{
    return ((word | ((word - kOnes) & ~word)) & kHighs) != 0;
}

/// Whether every byte of the name is ASCII and none is NUL, as a kept name's are; eight at
/// a time, since every property of a stream is checked. Bytes up to `pEnd` may be read.
bool IsKeptName(const BYTE* p, size_t nLength, const BYTE* pEnd)
{
    for (; nLength >= 8; p += 8, nLength -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (HasBadByte(word))
            return false;
    }
    if (nLength == 0)
        return true;
    if (std::endian::native == std::endian::little && pEnd - p >= 8) {
        // The name's last bytes are the word's low ones; those past it count as valid.
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t mask = (std::uint64_t(1) << (8 * nLength)) - 1;
        return !HasBadByte((word & mask) | (kOnes & ~mask));
    }
    for (; nLength; ++p, --nLength) {
        if (*p - 1U >= 0x7FU)
            return false;
    }
    return true;
}

/// NameKey of a name with at least 8 bytes readable from its start.
unsigned long long NameKeyAt(const BYTE* p, size_t nLength)
{
    unsigned long long nKey;
    std::memcpy(&nKey, p, 8);
    if constexpr (std::endian::native == std::endian::little)
        nKey = __builtin_bswap64(nKey);
    return nLength >= 8 ? nKey : nKey & ~(~0ull >> (8 * nLength));
}

/// NameKey of a stored name into `nKey`, and whether it is a kept name (IsKeptName). A name
/// of up to 8 bytes, as most are, takes both from one read of its bytes.
bool KeyOfKeptName(const BYTE* p, size_t nLength, const BYTE* pEnd, unsigned long long& nKey)
{
    if (std::endian::native == std::endian::little && nLength <= 8 && pEnd - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t mask = nLength == 8 ? ~0ull : (std::uint64_t(1) << (8 * nLength)) - 1;
        word &= mask;
        nKey = __builtin_bswap64(word);
        // Bytes past the name count as valid.
        return !HasBadByte(word | (kOnes & ~mask));
    }
    nKey =
        pEnd - p >= 8 ? NameKeyAt(p, nLength) : NameKey(reinterpret_cast<const char*>(p), nLength);
    return IsKeptName(p, nLength, pEnd);
}

} // namespace

bool CBinStorage::Read(CBinStorageManager& manager)
{
    // The record is read where it lies; each property is kept as a save would write it, so
    // that writing a read record again gives what writing the loaded values would.
    CRecordReader reader(manager.GetInput(), manager.Remaining());
    DWORD nTypeLength;
    const BYTE* pType = nullptr;
    const BYTE* pId = nullptr;
    DWORD nCount;
    if (!reader.TakeLE(nTypeLength) || nTypeLength > 0x7FFFFFFF
        || !(pType = reader.Take(nTypeLength)) || !(pId = reader.Take(sizeof(GUID)))
        || !reader.TakeLE(nCount))
        return false;
    const auto* pTypeText = reinterpret_cast<const char*>(pType);
    if (std::all_of(pType, pType + nTypeLength, [](BYTE c) { return c < 0x80; }))
        m_strType.SetString(pTypeText, static_cast<int>(nTypeLength));
    else
        m_strType = vault::internal::AnsiFromStored(pTypeText, static_cast<int>(nTypeLength));
    std::memcpy(&m_id, pId, sizeof(GUID));

    // A first pass checks the fields and finds where the properties end. Most records hold
    // each property exactly as it is kept (an ASCII name, a text ending at its last unit, a
    // bool of 0 or 1, no name twice in a row): those are then taken in one copy, with the
    // entries this pass made.
    const size_t nPropertiesAt = manager.Remaining() - reader.Left();
    const bool bFresh = m_records.empty() && m_entries.empty() && !m_pLoadedRecords;
    bool bAsKept = bFresh;
    bool bSorted = true;
    // The entries go to the manager's memory, trimmed to those made once the pass ends. A
    // property takes 7 bytes at least, so a count the bytes left cannot hold fails first.
    const size_t nEntryRoom = bAsKept ? std::min<size_t>(nCount, reader.Left() / 7) : 0;
    auto* pEntries = nEntryRoom
                         ? static_cast<CEntry*>(manager.AllocateLoaded(nEntryRoom * sizeof(CEntry)))
                         : nullptr;
    bAsKept = bAsKept && (pEntries || nEntryRoom == 0);
    size_t nEntries = 0;
    std::string_view previous;
    unsigned long long nPreviousKey = 0;
    const BYTE* const pProperties = reader.Pos();
    const BYTE* const pInputEnd = reader.Pos() + reader.Left();
    for (DWORD i = 0; i < nCount; ++i) {
        const BYTE* const pAt = reader.Pos();
        DWORD nNameLength;
        const BYTE* pName = nullptr;
        WORD nTag;
        CValueSpan value;
        // The name and the tag after it in one take.
        if (!reader.TakeLE(nNameLength) || nNameLength > 0x7FFFFFFF
            || !(pName = reader.Take(size_t(nNameLength) + 2))
            || ((nTag = GetLE<WORD>(pName + nNameLength)), !TakeValue(reader, nTag, value))) {
            if (pEntries)
                manager.ShrinkLoaded(pEntries, 0);
            return false;
        }
        if (!bAsKept)
            continue;
        const std::string_view name(reinterpret_cast<const char*>(pName), nNameLength);
        unsigned long long nKey;
        const bool bKeptName = KeyOfKeptName(pName, nNameLength, pInputEnd, nKey);
        // The order of the name after the one before; kept names hold no NUL, so their keys
        // order them unless equal.
        const int nOrder = i == 0                 ? -1
                           : nPreviousKey != nKey ? (nPreviousKey < nKey ? -1 : 1)
                                                  : previous.compare(name);
        bAsKept = bKeptName && nOrder != 0 && (nTag != TAG_BOOL || *value.p <= 1)
                  && (!IsText(nTag) || GetLE<DWORD>(value.p - 4) == value.nLength / 2 + 1)
                  && nEntries < nEntryRoom;
        bSorted = bSorted && nOrder < 0;
        previous = name;
        nPreviousKey = nKey;
        if (bAsKept)
            pEntries[nEntries++] = {nKey, static_cast<DWORD>(pAt - pProperties),
                                    static_cast<DWORD>(reader.Pos() - pAt)};
    }
    const size_t nRecordLength = manager.Remaining() - reader.Left();
    const size_t nPropertyBytes = nRecordLength - nPropertiesAt;
    if (pEntries)
        manager.ShrinkLoaded(pEntries, bAsKept ? nEntries * sizeof(CEntry) : 0);
    if (bAsKept && nPropertyBytes <= INT32_MAX) {
        auto* pRecords =
            nEntries ? static_cast<BYTE*>(manager.AllocateLoaded(nPropertyBytes)) : nullptr;
        if (pRecords) {
            std::memcpy(pRecords, pProperties, nPropertyBytes);
            m_pLoadedRecords = pRecords;
            m_nLoadedRecords = nPropertyBytes;
            m_pLoadedEntries = pEntries;
            m_nLoadedEntries = nEntries;
        } else {
            m_records.assign(pProperties, pProperties + nPropertyBytes);
            m_entries.assign(pEntries, pEntries + nEntries);
        }
        m_bSorted = bSorted;
        manager.Skip(static_cast<DWORD>(nRecordLength));
        return true;
    }
    m_records.reserve(m_records.size() + nPropertyBytes);
    m_entries.reserve(m_entries.size() + nCount);

    reader = CRecordReader(manager.GetInput() + nPropertiesAt, nRecordLength - nPropertiesAt);
    // The same fields again, known to be whole.
    for (DWORD i = 0; i < nCount; ++i) {
        DWORD nNameLength = 0;
        WORD nTag = 0;
        CValueSpan value;
        reader.TakeLE(nNameLength);
        const BYTE* pName = reader.Take(nNameLength);
        reader.TakeLE(nTag);
        TakeValue(reader, nTag, value);
        CString converted;
        const std::string_view name = StoredName(pName, nNameLength, converted);
        if (nTag == TAG_STRING || nTag == TAG_WIDE_STRING) {
            const size_t nUnits = value.nLength / 2;
            BYTE* p = AppendRecord(name, nTag, 4 + 2 * (nUnits + 1));
            if (!p)
                return false;
            PutLE(p, static_cast<DWORD>(nUnits + 1));
            if (nUnits)
                std::memcpy(p + 4, value.p, value.nLength);
            p[4 + value.nLength] = p[5 + value.nLength] = 0;
        } else if (nTag == TAG_BINARY) {
            BYTE* p = AppendRecord(name, nTag, 4 + value.nLength);
            if (!p)
                return false;
            PutLE(p, static_cast<DWORD>(value.nLength));
            if (value.nLength)
                std::memcpy(p + 4, value.p, value.nLength);
        } else {
            BYTE* p = AppendRecord(name, nTag, value.nLength);
            if (!p)
                return false;
            std::memcpy(p, value.p, value.nLength);
            // A true is kept as the 1 a save writes.
            if (nTag == TAG_BOOL)
                *p = *p != 0 ? 1 : 0;
        }
    }
    manager.Skip(static_cast<DWORD>(nRecordLength));
    return true;
}
