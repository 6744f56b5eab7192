#pragma once

#include <Vault/Owner.h>

#include <afx.h>
#include <pagedefs_export.h>

#include <vector>

class CBarDef;
class CContentAreaDef;
class CPageDef;

/// The root of a web-page template: its one page, a preview picture of it and whether
/// exported pages carry the logo.
class PAGEDEFS_EXPORT CPageDefinitionGenerator : public virtual COwner
{
public:
    CPageDefinitionGenerator() = default;

    /// Replaces (deletes) the page; null when the table cannot make one.
    virtual CPageDef* CreateNewPageDef();
    virtual CPageDef* GetPage() { return m_pPageDef; }
    // The page's parts; null without a page.
    virtual CBarDef* GetTopBar();
    virtual CBarDef* GetLeftBar();
    virtual CContentAreaDef* GetContentArea();
    /// Nothing happens without a page.
    virtual void SetImageRootFolder(CString path);
    /// Empty without a page.
    virtual CString GetImageRootFolder();
    /// The picture file that the next deep save stores with the template.
    virtual void SetPreviewThumbnailPath(CString path) { m_previewThumbnailPath = path; }
    /// Writes the stored preview bytes to a new file at `path` and remembers it as the preview;
    /// 0 when there are no bytes or they could not all be written.
    virtual int ExtractPreviewThumbnailFile(CString path);
    virtual void SetIncludeTVLogo(int bInclude) { m_bIncludeTVLogo = bInclude; }
    virtual int GetIncludeTVLogo() { return m_bIncludeTVLogo; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    CString GetPreviewThumbnailPath() const { return m_previewThumbnailPath; }
    const std::vector<BYTE>& GetPreviewThumbnailData() const
    {
        return m_pThumbnailPreviewImageFileData;
    }

protected:
    void Destroy() override;

    CPageDef* m_pPageDef = nullptr; // owned
    CString m_previewThumbnailPath; // not stored
    std::vector<BYTE> m_pThumbnailPreviewImageFileData;
    int m_bIncludeTVLogo = 1; // stored as "IncludeTVLogo"
};
