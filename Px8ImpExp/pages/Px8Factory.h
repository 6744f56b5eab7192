#pragma once

#include <Vault/Factory.h>
#include <Vault/GuidLess.h>

#include <afxstr.h>
#include <atlcom.h>
#include <px8impexp_export.h>

#include <map>
#include <new>

/// The creator of the presentation object model: the type-name registry, and the class ids
/// that records store, mapped to their type names.
class PX8IMPEXP_EXPORT CPx8Factory : public CFactory
{
public:
    /// Makes T as a COM object holding one reference, the one its creator keeps.
    template <class T> class CComFactoryEntry : public CFactoryEntry
    {
    public:
        CCreatableObject* Create() override
        {
            auto* pObject = new (std::nothrow) ATL::CComObject<T>;
            if (!pObject)
                return nullptr;
            pObject->AddRef();
            return static_cast<CPersistentObject*>(pObject);
        }
    };

    CPx8Factory();
    ~CPx8Factory() override;

    /// The type name registered for the class id; empty for an unknown or all-zero id.
    CString GetTypeFromClsid(const GUID& clsid) const;

    /// Registers T's COM entry under T::_GetType() and, unless clsid is all zero, maps the id
    /// to that name; an id already mapped keeps its first name.
    template <class T> void RegisterComFactoryClass(const GUID& clsid)
    {
        const char* pszType = T::_GetType();
        RegisterObject(pszType, new CComFactoryEntry<T>);
        RegisterClassId(clsid, pszType);
    }
    /// Registers T's plain entry under T::_GetType() and maps the id as above.
    template <class T> void RegisterPlainFactoryClass(const GUID& clsid)
    {
        const char* pszType = T::_GetType();
        RegisterObject(pszType, new CFactoryEntryT<T>);
        RegisterClassId(clsid, pszType);
    }

private:
    void RegisterClassId(const GUID& clsid, const char* pszType);

    std::map<GUID, CString, vault::GuidLess> m_classIds;
};

/// Registers every type of the presentation object model by name, and the class ids that
/// records store. Run once on a new factory, before an object table is built over it.
PX8IMPEXP_EXPORT void InitializeFactory(CPx8Factory& factory);
