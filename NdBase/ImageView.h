#pragma once

#include "NodeView.h"

#include <ndbase_export.h>

#include <memory>

class CFileHandle;

/// A picture of a node, found through its file handle, which the view owns.
class NDBASE_EXPORT CImageView : public CNodeView
{
public:
    CImageView();
    ~CImageView() override;

    virtual bool MaintainAspectRatio() const { return m_bMaintainAspectRatio; }
    virtual void SetMaintainAspectRatio(bool bMaintain);
    virtual bool IncludeInExport() const { return m_bIncludeInExport; }
    virtual void SetIncludeInExport(bool bInclude);
    /// A copy of the picture's display name.
    virtual CString GetName();

    using CNodeView::Create;
    /// The view starts at the origin; its node places it.
    void Create(Gdiplus::Point point) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The picture's path; empty without a file.
    CString GetPath();
    /// Owned by the view; null without a file.
    CFileHandle* GetFileHandle() const { return m_pFileHandle; }
    /// The view takes the handle over; the old one is deleted.
    void SetFileHandle(CFileHandle* pFileHandle);
    int GetOpacity() const { return m_nOpacity; }

protected:
    bool m_bIncludeInExport = true;
    bool m_bMaintainAspectRatio = true;
    CFileHandle* m_pFileHandle = nullptr; // owned child
    int m_nOpacity = 100;                 // percent
    CString m_strName;
    std::unique_ptr<Gdiplus::Image> m_pCachedImage; // the picture as drawn, made on demand
};
