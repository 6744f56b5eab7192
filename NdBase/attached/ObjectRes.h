#pragma once

#include "DisplayableObject.h"
#include "IText.h"

#include <ndbase_export.h>

class CFileHandle;
class CObjectLink;

/// An object attached to a node (picture, movie, sound, text, relation …): a label, at most one
/// file and at most one link, both owned as children. Drawn by its node's views; only its link
/// draws itself.
class NDBASE_EXPORT CObjectRes : public CDisplayableObject, public IText
{
public:
    CObjectRes();
    ~CObjectRes() override;

    /// Opens the object: runs its link, when it has one.
    virtual void Execute();
    virtual bool IncludeInExport();
    virtual void SetIncludeInExport(bool bInclude);

    /// Null without a link; owned by this object.
    CObjectLink* GetObjectLink() const { return m_pObjectLink; }
    /// Deletes the present link and takes `pLink` (may be null) as its child.
    void SetObjectLink(CObjectLink* pLink);
    /// The file's absolute path; empty without a file.
    CString GetPath();
    /// Makes the file handle for the first path that is not empty.
    void SetPath(CString path);
    /// Null without a file; owned by this object.
    CFileHandle* GetFileHandle() const { return m_pFileHandle; }

    CString GetText() override;
    void SetText(CString text) override;
    int ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord) override;
    int FindTextA(CString find, int matchCase, int wholeWord) override;

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    void SetHoovered(bool bHoovered) override;
    void SetSelected(bool bSelected) override;
    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    void UpdateRegion() override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    void Delete() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    void DeleteLink();

    CObjectLink* m_pObjectLink = nullptr;
    CString m_strText;
    CFileHandle* m_pFileHandle = nullptr;
    bool m_bIncludeInExport = true;
};
