#pragma once

#include "PageItemDef.h"

#include <pagedefs_export.h>

#include <vector>

class CFileHandle;
class CLinkDef;

/// How a background picture is placed; the page writer interprets the value.
typedef int IMAGEPLACEMENT;

/// One link of the where-am-I locator: its text and the map object it leads to.
struct WHERE_AM_I_LOCATOR_LINK
{
    CString text;
    GUID objectId;
};

/// Where a map node's own content goes: its background, which of the node's objects become
/// buttons, the locator row and the style of the links written into it.
class PAGEDEFS_EXPORT CContentAreaDef : public virtual CPageItemDef
{
public:
    CContentAreaDef() = default;

    virtual int HasBackgroundImage() { return m_bUseBckgImage; }
    virtual void UseBackgroundImage(int bUse) { m_bUseBckgImage = bUse; }
    /// Makes the area's own handle on first use; the picture is used when the path is not
    /// empty.
    virtual void SetBackgroundImage(CString path);
    virtual CString GetBackgroundImage();
    virtual void SetBackgroundColor(DWORD color) { m_bckgColor = color; }
    virtual DWORD GetBackgroundColor() { return m_bckgColor; }
    virtual int GetPlaceBranchConnectionsOnButtons() { return m_bPlaceBranchConnectionsOnButtons; }
    virtual void SetPlaceBranchConnectionsOnButtons(int bPlace)
    {
        m_bPlaceBranchConnectionsOnButtons = bPlace;
    }
    virtual int GetPlaceSoundOnButtons() { return m_bPlaceSoundOnButtons; }
    virtual void SetPlaceSoundOnButtons(int bPlace) { m_bPlaceSoundOnButtons = bPlace; }
    virtual int GetPlaceTextDocumentsOnButtons() { return m_bPlaceTextDocumentsOnButtons; }
    virtual void SetPlaceTextDocumentsOnButtons(int bPlace)
    {
        m_bPlaceTextDocumentsOnButtons = bPlace;
    }
    /// Made on first use (type "CLinkDef", owned by the area); null when it cannot be made.
    virtual CLinkDef* GetLinkDefinitionObject();
    virtual void SetBtnFile(CString file) { m_btnFile = file; }
    virtual CString GetBtnFile() { return m_btnFile; }
    virtual void SetShowWhereAmILocator(int bShow) { m_bShowWhereAmILocator = bShow; }
    virtual int GetShowWhereAmILocator() { return m_bShowWhereAmILocator; }
    virtual void SetCenterAlignWhereAmILocator(int bCenter)
    {
        m_bCenterAlignWhereAmILocator = bCenter;
    }
    virtual int GetCenterAlignWhereAmILocator() { return m_bCenterAlignWhereAmILocator; }
    virtual void SetWhereAmILocatorOffsetX(int offset) { m_iWhereAmILocatorOffsetX = offset; }
    virtual void SetWhereAmILocatorOffsetY(int offset) { m_iWhereAmILocatorOffsetY = offset; }
    virtual int GetWhereAmILocatorOffsetX() { return m_iWhereAmILocatorOffsetX; }
    virtual int GetWhereAmILocatorOffsetY() { return m_iWhereAmILocatorOffsetY; }
    virtual void SetWhereAmILocatorSeperatorText(CString text)
    {
        m_whereAmILocatorSeperatorText = text;
    }
    virtual CString GetWhereAmILocatorSeperatorText() { return m_whereAmILocatorSeperatorText; }
    /// Filled and read by the page writer; neither stored nor copied.
    virtual std::vector<WHERE_AM_I_LOCATOR_LINK>* GetWhereAmILocatorLinks()
    {
        return &m_whereAmILocatorLinks;
    }
    virtual void SetContentTopMargin(int margin) { m_iContentTopMargin = margin; }
    virtual int GetContentTopMargin() { return m_iContentTopMargin; }

    IMAGEPLACEMENT GetBackgroundImagePlacement() const { return m_bckgImagePlacement; }
    void SetBackgroundImagePlacement(IMAGEPLACEMENT placement) { m_bckgImagePlacement = placement; }

    int CloneFrom(CPageItemDef* pSource) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

protected:
    DWORD m_bckgColor = 0xFFFFFF;
    int m_bUseBckgImage = 0;
    CFileHandle* m_pBckgImageFile = nullptr; // owned
    IMAGEPLACEMENT m_bckgImagePlacement = 0;
    int m_bPlaceBranchConnectionsOnButtons = 0;
    int m_bPlaceSoundOnButtons = 0;
    int m_bPlaceTextDocumentsOnButtons = 0;
    CLinkDef* m_pLinkDef = nullptr; // owned
    CString m_btnFile;
    int m_bShowWhereAmILocator = 0;
    int m_bCenterAlignWhereAmILocator = 0;
    CString m_whereAmILocatorSeperatorText = " : ";
    int m_iWhereAmILocatorOffsetX = 0;
    int m_iWhereAmILocatorOffsetY = 0;
    int m_iContentTopMargin = 20;
    std::vector<WHERE_AM_I_LOCATOR_LINK> m_whereAmILocatorLinks;
};
