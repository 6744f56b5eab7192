#pragma once

#include "ListenerProviderT.h"

#include <Vault/Child.h>

#include <ndbase_export.h>

/// What a resource is: material, or a person whose work is planned. -1 only in a bare base.
enum ResourceType : int {
    RT_NONE = -1,
    RT_MATERIAL = 0,
    RT_HUMAN = 1,
};

/// A named person or material of a project. The nodes that use it listen to it and are told
/// (code 0) when it goes away.
class NDBASE_EXPORT CResourceBase : public CListenerProviderT<CChild>
{
public:
    CResourceBase() = default;

    /// Names compare case-sensitively here; the document keeps them unique without case.
    virtual void SetName(CString name);
    virtual ResourceType GetResourceType() { return m_ResourceType; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const CString& GetName() const { return m_strName; }

protected:
    explicit CResourceBase(ResourceType type)
        : m_ResourceType(type)
    {}

private:
    CString m_strName;
    CString m_strInitials; // stored only
    ResourceType m_ResourceType = RT_NONE;
};
