#include "BinStorage.h"

#include "BinStorageManager.h"
#include "internal/TextConvert.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class U> bool WriteLE(CBinStorageManager& manager, U value)
{
    BYTE bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    return manager.Write(bytes, sizeof(U));
}

template <class U> bool ReadLE(CBinStorageManager& manager, U& value)
{
    BYTE bytes[sizeof(U)];
    if (!manager.Read(bytes, sizeof(U)))
        return false;
    U result = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        result |= static_cast<U>(bytes[i]) << (8 * i);
    value = result;
    return true;
}

template <class T, WORD TAG> class CPropertyT : public CBinStorage::CProperty
{
public:
    explicit CPropertyT(T value = T())
        : CProperty(TAG)
        , m_value(value)
    {}

    T m_value;
};

class CPropertyLong : public CPropertyT<LONG, CBinStorage::TAG_LONG>
{
public:
    using CPropertyT::CPropertyT;
    bool ReadValue(CBinStorageManager& manager) override
    {
        DWORD u;
        if (!ReadLE(manager, u))
            return false;
        m_value = static_cast<LONG>(u);
        return true;
    }
    bool WriteValue(CBinStorageManager& manager) override
    {
        return WriteLE(manager, static_cast<DWORD>(m_value));
    }
};

class CPropertyInt64 : public CPropertyT<long long, CBinStorage::TAG_INT64>
{
public:
    using CPropertyT::CPropertyT;
    bool ReadValue(CBinStorageManager& manager) override
    {
        unsigned long long u;
        if (!ReadLE(manager, u))
            return false;
        m_value = static_cast<long long>(u);
        return true;
    }
    bool WriteValue(CBinStorageManager& manager) override
    {
        return WriteLE(manager, static_cast<unsigned long long>(m_value));
    }
};

class CPropertyBool : public CPropertyT<bool, CBinStorage::TAG_BOOL>
{
public:
    using CPropertyT::CPropertyT;
    bool ReadValue(CBinStorageManager& manager) override
    {
        BYTE b;
        if (!manager.Read(&b, 1))
            return false;
        m_value = b != 0;
        return true;
    }
    bool WriteValue(CBinStorageManager& manager) override
    {
        const BYTE b = m_value ? 1 : 0;
        return manager.Write(&b, 1);
    }
};

class CPropertyDouble : public CPropertyT<double, CBinStorage::TAG_DOUBLE>
{
public:
    using CPropertyT::CPropertyT;
    bool ReadValue(CBinStorageManager& manager) override
    {
        unsigned long long u;
        if (!ReadLE(manager, u))
            return false;
        std::memcpy(&m_value, &u, sizeof(u));
        return true;
    }
    bool WriteValue(CBinStorageManager& manager) override
    {
        unsigned long long u;
        std::memcpy(&u, &m_value, sizeof(u));
        return WriteLE(manager, u);
    }
};

class CPropertyFloat : public CPropertyT<float, CBinStorage::TAG_FLOAT>
{
public:
    using CPropertyT::CPropertyT;
    bool ReadValue(CBinStorageManager& manager) override
    {
        DWORD u;
        if (!ReadLE(manager, u))
            return false;
        std::memcpy(&m_value, &u, sizeof(u));
        return true;
    }
    bool WriteValue(CBinStorageManager& manager) override
    {
        DWORD u;
        std::memcpy(&u, &m_value, sizeof(u));
        return WriteLE(manager, u);
    }
};

/// UTF-16 code units without the terminator: the value of both text records.
class CPropertyText : public CBinStorage::CProperty
{
public:
    CPropertyText(WORD nTag, std::u16string value)
        : CProperty(nTag)
        , m_value(std::move(value))
    {}

    // A count of the code units with the terminator, then the code units.
    bool ReadValue(CBinStorageManager& manager) override
    {
        DWORD nCount;
        if (!ReadLE(manager, nCount))
            return false;
        if (static_cast<unsigned long long>(nCount) * 2 > manager.Remaining())
            return false;
        std::u16string units(nCount, u'\0');
        for (DWORD i = 0; i < nCount; ++i) {
            WORD unit;
            if (!ReadLE(manager, unit))
                return false;
            units[i] = static_cast<char16_t>(unit);
        }
        // The text ends at its terminator, also one that a damaged count leaves inside.
        const size_t nEnd = units.find(u'\0');
        if (nEnd != std::u16string::npos)
            units.resize(nEnd);
        m_value = std::move(units);
        return true;
    }

    bool WriteValue(CBinStorageManager& manager) override
    {
        if (!WriteLE(manager, static_cast<DWORD>(m_value.size() + 1)))
            return false;
        // Through a stack buffer: a heap block per text was a large share of a save.
        BYTE bytes[512];
        size_t nFill = 0;
        for (size_t i = 0; i <= m_value.size(); ++i) {
            const char16_t unit = i < m_value.size() ? m_value[i] : u'\0';
            bytes[nFill++] = static_cast<BYTE>(unit);
            bytes[nFill++] = static_cast<BYTE>(unit >> 8);
            if (nFill == sizeof(bytes) || i == m_value.size()) {
                if (!manager.Write(bytes, static_cast<DWORD>(nFill)))
                    return false;
                nFill = 0;
            }
        }
        return true;
    }

    std::u16string m_value;
};

class CPropertyBin : public CBinStorage::CProperty
{
public:
    explicit CPropertyBin(const void* pData = nullptr, int nLength = 0)
        : CProperty(CBinStorage::TAG_BINARY)
    {
        if (pData && nLength > 0)
            m_value.assign(static_cast<const BYTE*>(pData),
                           static_cast<const BYTE*>(pData) + nLength);
    }

    bool ReadValue(CBinStorageManager& manager) override
    {
        DWORD nLength;
        if (!ReadLE(manager, nLength) || nLength > manager.Remaining()
            || nLength > static_cast<DWORD>(INT32_MAX))
            return false;
        m_value.resize(nLength);
        return nLength == 0 || manager.Read(m_value.data(), nLength);
    }

    bool WriteValue(CBinStorageManager& manager) override
    {
        return WriteLE(manager, static_cast<DWORD>(m_value.size()))
               && manager.Write(m_value.data(), static_cast<DWORD>(m_value.size()));
    }

    std::vector<BYTE> m_value;
};

CBinStorage::CProperty* MakeProperty(WORD nTag)
{
    switch (nTag) {
    case CBinStorage::TAG_LONG:
        return new CPropertyLong;
    case CBinStorage::TAG_DOUBLE:
        return new CPropertyDouble;
    case CBinStorage::TAG_BOOL:
        return new CPropertyBool;
    case CBinStorage::TAG_STRING:
    case CBinStorage::TAG_WIDE_STRING:
        return new CPropertyText(nTag, std::u16string());
    case CBinStorage::TAG_BINARY:
        return new CPropertyBin;
    case CBinStorage::TAG_FLOAT:
        return new CPropertyFloat;
    case CBinStorage::TAG_INT64:
        return new CPropertyInt64;
    default:
        return nullptr;
    }
}

template <class P> P* Typed(CBinStorage::CProperty* pProperty, WORD nTag)
{
    return pProperty && pProperty->GetTag() == nTag ? static_cast<P*>(pProperty) : nullptr;
}

// A value loads only from a property stored with the same type.
template <class P, class T> bool LoadValue(CBinStorage::CProperty* pProperty, WORD nTag, T& value)
{
    auto* pTyped = Typed<P>(pProperty, nTag);
    if (!pTyped)
        return false;
    value = pTyped->m_value;
    return true;
}

std::u16string WideOf(const WCHAR* pszText)
{
    return pszText ? std::u16string(pszText) : std::u16string();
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

CBinStorage::~CBinStorage()
{
    for (auto& entry : m_properties)
        delete entry.second;
}

void CBinStorage::SaveProperty(const char* pszName, CProperty* pProperty)
{
    const std::string_view name = pszName ? pszName : "";
    if (m_bSorted && !m_properties.empty()) {
        const int nOrder = std::string_view(m_properties.back().first).compare(name);
        if (nOrder == 0) {
            delete m_properties.back().second;
            m_properties.back().second = pProperty;
            return;
        }
        if (nOrder > 0)
            m_bSorted = false;
    }
    // Most objects hold a few properties: one block for them, not a regrowth per doubling.
    if (m_properties.empty())
        m_properties.reserve(16);
    m_properties.emplace_back(std::string(name), pProperty);
}

void CBinStorage::Normalize() const
{
    if (m_bSorted)
        return;
    // Stable, so that of equal names the last saved comes last and is the one kept. Objects
    // hold a few properties, which an insertion sort orders in place, without the merge sort's
    // buffer.
    const auto nameLess = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (m_properties.size() <= 32) {
        for (auto it = m_properties.begin(); it != m_properties.end(); ++it) {
            if (it == m_properties.begin() || !nameLess(*it, *std::prev(it)))
                continue;
            auto entry = std::move(*it);
            auto hole = it;
            do {
                *hole = std::move(*std::prev(hole));
                --hole;
            } while (hole != m_properties.begin() && nameLess(entry, *std::prev(hole)));
            *hole = std::move(entry);
        }
    } else {
        std::stable_sort(m_properties.begin(), m_properties.end(), nameLess);
    }
    auto out = m_properties.begin();
    for (auto it = m_properties.begin(); it != m_properties.end(); ++it) {
        auto next = std::next(it);
        if (next != m_properties.end() && next->first == it->first) {
            delete it->second;
            continue;
        }
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    m_properties.erase(out, m_properties.end());
    m_bSorted = true;
}

CBinStorage::CProperty* CBinStorage::Find(const char* pszName) const
{
    Normalize();
    const std::string_view name = pszName ? pszName : "";
    auto it = std::lower_bound(
        m_properties.begin(), m_properties.end(), name,
        [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
    return it == m_properties.end() || it->first != name ? nullptr : it->second;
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
    SaveProperty(pszName, new CPropertyText(TAG_WIDE_STRING, WideOf(value)));
    return true;
}

bool CBinStorage::Save(const char* pszName, const char* value)
{
    const int nLength = value ? static_cast<int>(std::strlen(value)) : 0;
    SaveProperty(pszName,
                 new CPropertyText(TAG_STRING, vault::internal::WideFromAnsi(value, nLength)));
    return true;
}

bool CBinStorage::Save(const char* pszName, long long value)
{
    SaveProperty(pszName, new CPropertyInt64(value));
    return true;
}

bool CBinStorage::Save(const char* pszName, bool value)
{
    SaveProperty(pszName, new CPropertyBool(value));
    return true;
}

bool CBinStorage::Save(const char* pszName, double value)
{
    SaveProperty(pszName, new CPropertyDouble(value));
    return true;
}

bool CBinStorage::Save(const char* pszName, float value)
{
    SaveProperty(pszName, new CPropertyFloat(value));
    return true;
}

bool CBinStorage::Save(const char* pszName, LONG value)
{
    SaveProperty(pszName, new CPropertyLong(value));
    return true;
}

bool CBinStorage::SaveBinary(const char* pszName, const void* pData, int nLength)
{
    if (nLength < 0 || (!pData && nLength > 0))
        return false;
    SaveProperty(pszName, new CPropertyBin(pData, nLength));
    return true;
}

bool CBinStorage::Load(const char* pszName, VARIANT& value)
{
    CProperty* pProperty = Find(pszName);
    if (!pProperty)
        return false;
    VariantClear(&value);
    switch (pProperty->GetTag()) {
    case TAG_LONG:
        value.vt = VT_I4;
        value.lVal = static_cast<CPropertyLong*>(pProperty)->m_value;
        return true;
    case TAG_FLOAT:
        value.vt = VT_R4;
        value.fltVal = static_cast<CPropertyFloat*>(pProperty)->m_value;
        return true;
    case TAG_DOUBLE:
        value.vt = VT_R8;
        value.dblVal = static_cast<CPropertyDouble*>(pProperty)->m_value;
        return true;
    case TAG_BOOL:
        value.vt = VT_BOOL;
        value.boolVal = static_cast<CPropertyBool*>(pProperty)->m_value ? 1 : 0;
        return true;
    case TAG_STRING:
    case TAG_WIDE_STRING: {
        const std::u16string& text = static_cast<CPropertyText*>(pProperty)->m_value;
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
    CProperty* pProperty = Find(pszName);
    if (!pProperty || (pProperty->GetTag() != TAG_WIDE_STRING && pProperty->GetTag() != TAG_STRING))
        return false;
    const std::u16string& text = static_cast<CPropertyText*>(pProperty)->m_value;
    value = CStringW(text.data(), static_cast<int>(text.size()));
    return true;
}

bool CBinStorage::Load(const char* pszName, CString& value)
{
    CProperty* pProperty = Find(pszName);
    if (!pProperty || (pProperty->GetTag() != TAG_WIDE_STRING && pProperty->GetTag() != TAG_STRING))
        return false;
    const std::u16string& text = static_cast<CPropertyText*>(pProperty)->m_value;
    value = vault::internal::AnsiFromWide(text.data(), static_cast<int>(text.size()));
    return true;
}

bool CBinStorage::Load(const char* pszName, long long& value)
{
    return LoadValue<CPropertyInt64>(Find(pszName), TAG_INT64, value);
}

bool CBinStorage::Load(const char* pszName, bool& value)
{
    return LoadValue<CPropertyBool>(Find(pszName), TAG_BOOL, value);
}

bool CBinStorage::Load(const char* pszName, double& value)
{
    return LoadValue<CPropertyDouble>(Find(pszName), TAG_DOUBLE, value);
}

bool CBinStorage::Load(const char* pszName, float& value)
{
    return LoadValue<CPropertyFloat>(Find(pszName), TAG_FLOAT, value);
}

bool CBinStorage::Load(const char* pszName, LONG& value)
{
    return LoadValue<CPropertyLong>(Find(pszName), TAG_LONG, value);
}

int CBinStorage::LoadBinarySize(const char* pszName)
{
    auto* pProperty = Typed<CPropertyBin>(Find(pszName), TAG_BINARY);
    return pProperty ? static_cast<int>(pProperty->m_value.size()) : 0;
}

bool CBinStorage::LoadBinary(const char* pszName, void* pBuffer, int nSize)
{
    auto* pProperty = Typed<CPropertyBin>(Find(pszName), TAG_BINARY);
    if (!pProperty || !pBuffer || nSize < 0
        || static_cast<size_t>(nSize) < pProperty->m_value.size())
        return false;
    if (!pProperty->m_value.empty())
        std::memcpy(pBuffer, pProperty->m_value.data(), pProperty->m_value.size());
    return true;
}

bool CBinStorage::HasProperty(const char* pszName)
{
    return Find(pszName) != nullptr;
}

bool CBinStorage::Write(CBinStorageManager& manager)
{
    Normalize();
    if (!manager.WriteASCII(m_strType.GetString()) || !manager.Write(&m_id, sizeof(GUID))
        || !WriteLE(manager, static_cast<DWORD>(m_properties.size())))
        return false;
    for (const auto& [name, pProperty] : m_properties) {
        if (!manager.WriteASCII(name.c_str()) || !WriteLE(manager, pProperty->GetTag())
            || !pProperty->WriteValue(manager))
            return false;
    }
    return true;
}

bool CBinStorage::Read(CBinStorageManager& manager)
{
    CString type;
    GUID id;
    DWORD nCount;
    if (!manager.ReadASCII(type) || !manager.Read(&id, sizeof(GUID)) || !ReadLE(manager, nCount))
        return false;
    m_strType = type;
    m_id = id;
    for (DWORD i = 0; i < nCount; ++i) {
        CString name;
        WORD nTag;
        if (!manager.ReadASCII(name) || !ReadLE(manager, nTag))
            return false;
        std::unique_ptr<CProperty> pProperty(MakeProperty(nTag));
        if (!pProperty || !pProperty->ReadValue(manager))
            return false;
        SaveProperty(name.GetString(), pProperty.release());
    }
    return true;
}
