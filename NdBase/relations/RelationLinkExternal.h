#pragma once

#include "ObjectLink.h"

#include <ndbase_export.h>

class CFileHandle;

/// A link to a topic in another map file: opens that map at the topic. Draws nothing.
class NDBASE_EXPORT CRelationLinkExternal : public CObjectLink
{
public:
    CRelationLinkExternal();
    ~CRelationLinkExternal() override;

    const GUID& GetTargetOId() const { return m_targetOId; }
    void SetTargetOId(const GUID& id);
    /// The other map's absolute path; empty without one.
    CString GetPath();
    /// Makes the file handle for the first path that is not empty.
    void SetPath(CString path);
    /// Null without a path; owned by the link.
    CFileHandle* GetFileHandle() const { return m_pFileHandle; }

    void Execute() override;
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    GUID m_targetOId = ID_NULL_OBJECT;
    CFileHandle* m_pFileHandle = nullptr;
};
