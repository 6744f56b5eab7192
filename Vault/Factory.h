#pragma once

#include "Creator.h"
#include "PersistentObject.h"

#include <vault_export.h>

#include <platform/TypeName.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

/// A creator that is a registry of type names, looked up without regard to letter case.
class VAULT_EXPORT CFactory : public CCreator
{
public:
    /// Makes one class.
    class CFactoryEntry
    {
    public:
        virtual ~CFactoryEntry() = default;
        /// A new object that the caller owns, or null when memory cannot be had.
        virtual CCreatableObject* Create() = 0;
    };

    template <class T> class CFactoryEntryT : public CFactoryEntry
    {
    public:
        CCreatableObject* Create() override
        {
            T* pObject = new (std::nothrow) T;
            if (!pObject)
                return nullptr;
            // Through CPersistentObject, which may be a virtual base of T.
            if constexpr (std::is_base_of_v<CPersistentObject, T>)
                return static_cast<CPersistentObject*>(pObject);
            else
                return pObject;
        }
    };

    /// Keyed by the registered name in lower case; the factory owns the entries.
    using CRegistry = std::map<std::string, CFactoryEntry*>;

    CFactory();
    ~CFactory() override;
    CFactory(const CFactory&) = delete;
    CFactory& operator=(const CFactory&) = delete;

    /// Takes ownership of `pEntry`. The first registration under a name wins whatever the
    /// letter case of a later one; an entry that is not stored is deleted at once and the
    /// result is false.
    virtual bool RegisterObject(const char* pszType, CFactoryEntry* pEntry);
    /// False when nothing is registered under the name.
    virtual bool UnRegisterObject(const char* pszType);
    CCreatableObject* CreateObject(const char* pszType) override;

    const CRegistry& GetFactoryEntryList() const { return m_registry; }

    /// Registers T under `pszType`, or under T's bare class name when that is null or empty.
    template <class T> bool RegisterFactoryClass(const char* pszType = nullptr)
    {
        if (!pszType || !*pszType)
            pszType = platform::TypeName(typeid(T));
        return RegisterObject(pszType, new CFactoryEntryT<T>);
    }

private:
    struct CNameHash
    {
        using is_transparent = void;
        /// Every stored object looks its type name up, and the names are short: their length
        /// and outer eight bytes (which overlap up to sixteen) set them apart at a fraction of
        /// a full hash. Names that share them only share a bucket.
        size_t operator()(std::string_view name) const noexcept
        {
            const std::size_t nLength = name.size();
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            if (nLength >= sizeof(head)) {
                std::memcpy(&head, name.data(), sizeof(head));
                std::memcpy(&tail, name.data() + nLength - sizeof(tail), sizeof(tail));
            } else if (nLength > 0) {
                std::memcpy(&head, name.data(), nLength);
            }
            std::uint64_t hash = head * 0x9E3779B97F4A7C15ull;
            hash ^= (tail + nLength) * 0xC2B2AE3D27D4EB4Full;
            return static_cast<size_t>(hash ^ (hash >> 29));
        }
    };

    CRegistry m_registry;
    /// Each stored entry under the name exactly as it was registered: stored files spell
    /// names that way, so a look-up needs neither a lower-cased copy nor a tree walk.
    std::unordered_map<std::string, CFactoryEntry*, CNameHash, std::equal_to<>> m_byExactName;
};
