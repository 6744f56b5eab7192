#pragma once

#include <Vault/Child.h>
#include <Vault/Owner.h>

#include <afx.h>
#include <pagedefs_export.h>

class CBarDef;
class CContentAreaDef;
class CFileHandle;

/// The page of a template: its size, meta texts, standard buttons, image folder, and its top
/// bar, left bar and content area, which it makes, deletes and lays out.
class PAGEDEFS_EXPORT CPageDef : public virtual CChild, public virtual COwner
{
public:
    CPageDef() = default;

    virtual void SetWidth(int width) { m_iWidth = width; }
    virtual int GetWidth() { return m_iWidth; }
    virtual void SetHeight(int height) { m_iHeight = height; }
    virtual int GetHeight() { return m_iHeight; }
    /// Each replaces (deletes) the part it makes; null when the table cannot make it.
    virtual CBarDef* CreateNewTopBarDef();
    virtual CBarDef* CreateNewLeftBarDef();
    virtual CContentAreaDef* CreateNewContentAreaDef();
    virtual void DeleteTopBarDef();
    virtual void DeleteLeftBarDef();
    virtual void DeleteContentAreaDef();
    virtual CBarDef* GetTopBar() { return m_pTopBar; }
    virtual CBarDef* GetLeftBar() { return m_pLeftBar; }
    virtual CContentAreaDef* GetContentArea() { return m_pContentArea; }
    /// Top bar across the page, the left bar below it, the content area in the rest.
    virtual void AutoPositionChildItems();
    virtual void SetImageRootFolder(CString path);
    /// Makes the folder's handle on first use; empty while no path is set.
    virtual CString GetImageRootFolder();
    virtual void SetSiteDescriptionMetaData(CString text) { m_siteDescriptionMetaData = text; }
    virtual CString GetSiteDescriptionMetaData() { return m_siteDescriptionMetaData; }
    virtual void SetSiteKeywordsMetaData(CString text) { m_siteKeywordsMetaData = text; }
    virtual CString GetSiteKeywordsMetaData() { return m_siteKeywordsMetaData; }
    virtual void SetShowHomeButton(int bShow) { m_bShowHomeButton = bShow; }
    virtual int GetShowHomeButton() { return m_bShowHomeButton; }
    virtual void SetShowSiteMapButton(int bShow) { m_bShowSiteMapButton = bShow; }
    virtual int GetShowSiteMapButton() { return m_bShowSiteMapButton; }
    virtual void SetShowBackButton(int bShow) { m_bShowBackButton = bShow; }
    virtual int GetShowBackButton() { return m_bShowBackButton; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

protected:
    void Destroy() override;

    int m_iWidth = 640;
    int m_iHeight = 480;
    CBarDef* m_pTopBar = nullptr;              // owned
    CBarDef* m_pLeftBar = nullptr;             // owned
    CContentAreaDef* m_pContentArea = nullptr; // owned
    CFileHandle* m_pImageFolderPath = nullptr; // owned, stored as "ImageFolderPath"
    CString m_siteDescriptionMetaData;
    CString m_siteKeywordsMetaData;
    int m_bShowHomeButton = 0;
    int m_bShowSiteMapButton = 0;
    int m_bShowBackButton = 1; // stored as "ShowBackButton"
};
