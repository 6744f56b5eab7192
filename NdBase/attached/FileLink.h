#pragma once

#include "ObjectLink.h"

#include <ndbase_export.h>

class CFileHandle;

/// Opens a file or folder; the target is kept in a file handle so that it moves with the map.
class NDBASE_EXPORT CFileLink : public CObjectLink
{
public:
    CFileLink();
    ~CFileLink() override;

    /// The handle's absolute path; empty without a handle.
    virtual CString GetLinkTarget();
    /// Makes the handle for the first path that is not empty.
    virtual void SetLinkTarget(CString path);

    /// The handle, owned by the link; null without a target.
    CFileHandle* GetLinkHandle() const { return m_pLinkHandle; }

    void Execute() override;
    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CFileHandle* m_pLinkHandle = nullptr;
};
