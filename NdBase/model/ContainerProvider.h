#pragma once

#include <Vault/Owner.h>
#include <Vault/VaultList.h>

#include <afxstr.h>
#include <ndbase_export.h>

class CContainer;

/// Named settings containers of one object, made on first request, saved and loaded with it.
class NDBASE_EXPORT CContainerProvider : public COwner
{
public:
    CContainerProvider() = default;
    ~CContainerProvider() override = default; // the containers go in DeleteAllChildren

    /// Marks every container as changed since the last export.
    virtual void MakeContainersDirty();
    /// The container of that name (exact comparison), made in this object's table under the
    /// name as its type when there is none; null when the table makes none. Owned by this
    /// object.
    virtual CContainer* GetContainer(CString name);
    virtual bool HasContainer(CString name);

    void DeleteAllChildren() override;
    /// Takes a listed container out of the list without deleting it; false for anything else.
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CVaultList<CContainer*>& GetContainerList() { return m_containers; }

private:
    CVaultList<CContainer*> m_containers;
};
