#pragma once

#include "IImageView.h"
#include "NodeView.h"

#include <ndbase_export.h>

#include <memory>

class CFileHandle;

/// A picture of a node, found through its file handle, which the view owns.
class NDBASE_EXPORT CImageView : public CNodeView, public IImageView
{
public:
    CImageView();
    ~CImageView() override;

    virtual bool MaintainAspectRatio() const { return m_bMaintainAspectRatio; }
    virtual void SetMaintainAspectRatio(bool bMaintain);
    virtual bool IncludeInExport() const { return m_bIncludeInExport; }
    virtual void SetIncludeInExport(bool bInclude);
    virtual void SetPictureHeight(long nHeight);
    /// With the aspect ratio kept the height follows.
    virtual void SetPictureWidth(long nWidth);
    /// Takes a new picture file; the view is sized to it (at most 6400 square units).
    virtual void SetPicturePath(CString path);
    virtual void ResetImage();
    /// Clamped to 0..100.
    virtual void SetOpacity(int nOpacity);
    /// A copy of the picture's display name.
    virtual CString GetName();
    virtual void SetName(CString name);

    /// Makes the file handle; the view starts at the origin with that size. True.
    virtual bool Create(Gdiplus::Size size);
    /// Rebuilds the cached picture for the page scale `fZoom`; 0 keeps the last one.
    void LoadImageA(float fZoom);

    using CNodeView::Create;
    /// The view starts at the origin; its node places it.
    void Create(Gdiplus::Point point) override;
    bool GetProperties(CString& properties) override;
    /// True for every identifier.
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// The region is always rebuilt.
    void Update(DirtyType type) override;
    bool SetBoundingRect(Gdiplus::Rect rect) override;
    void Draw(const DrawInfo& info) override;
    /// The file name with its extension.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The picture's path; empty without a file.
    CString GetPath() override;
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
    float m_fLastZoom = 1.0f;                       // the page scale the cache was asked for
    int m_nCacheScale = 1;                          // the integer scale of the cached picture

private:
    /// The file as a GDI+ image; null when it does not exist.
    std::unique_ptr<Gdiplus::Image> LoadFile();
    void DrawFrame(Gdiplus::Graphics* pGraphics, const Gdiplus::Rect& rect);
};
