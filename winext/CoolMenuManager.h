#pragma once

#include "SubclassWnd.h"

#include <afxcmn.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <winext_export.h>

#include <map>
#include <vector>

/// The record a converted menu item carries as its item data.
struct WINEXT_EXPORT CCoolMenuItemData
{
    static constexpr DWORD kTag = 0x3064696D; // "mid0" in memory
    DWORD tag = kTag;
    CString text;     // with the accelerator text after a tab
    UINT fType = 0;   // the item's type after conversion
    int iButton = -1; // the image, -1 for none

    BOOL IsMyData() const { return tag == kTag; }
};

/// Gives a frame's popup menus the images of its toolbar buttons and accelerator texts: items
/// are owner-drawn from just before a popup opens until the menu loop ends.
class WINEXT_EXPORT CCoolMenuManager : public CSubclassWnd
{
    DECLARE_DYNAMIC(CCoolMenuManager)
public:
    CCoolMenuManager();
    ~CCoolMenuManager() override;

    BOOL m_bShowImages = TRUE;
    BOOL m_bAccelText = TRUE;
    BOOL m_bDisabledByDrawState = FALSE;
    BOOL m_bEmbossInColor = FALSE;

    void Install(CFrameWnd* pFrame);
    /// FALSE, the images unchanged, when the bitmap or the toolbar is missing or its image
    /// size is not the one of the toolbars loaded before.
    BOOL LoadToolbar(UINT nID);
    /// Loads each in order; TRUE whatever each load gives.
    BOOL LoadToolbars(const UINT* arIDs, int n);
    BOOL AddSingleBitmap(UINT nBitmapID, UINT n, UINT* arIDs);

    virtual void Destroy();
    /// Loads the recorded toolbars again, with the system's colours of now.
    virtual void Refresh();

    static HBITMAP GetMFCDotBitmap();
    static void FixMFCDotBitmap();

    // What the tests and the drawing read.
    int GetButtonIndex(WORD nID) const;
    const ACCEL* GetAccel(UINT nID) const;
    BOOL AppendAccelName(CString& sItemName, UINT nID);
    CImageList& GetImageList() { return m_imageList; }
    CSize GetCellSize() const { return m_szButton; }
    void LoadAccel(HACCEL hAccel);

    virtual void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    virtual BOOL OnMeasureItem(LPMEASUREITEMSTRUCT lpms);
    virtual BOOL OnDrawItem(LPDRAWITEMSTRUCT lpds);
    virtual LONG OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void ConvertMenu(CMenu* pMenu, UINT nIndex, BOOL bSysMenu, BOOL bShowButtons);
    void DestroyAccel();
    BOOL Draw3DCheckmark(CDC& dc, const CRect& rc, BOOL bSelected, HBITMAP hbmCheck);
    void DrawMenuText(CDC& dc, CRect rc, CString text, COLORREF color);
    CFont* GetMenuFont();

    CFrameWnd* m_pFrame = nullptr;
    CUIntArray m_arToolbarID;
    CImageList m_imageList;
    std::map<WORD, int> m_mapIDtoImage;
    std::map<UINT, int> m_mapIDtoAccel; // the last entry of each command in m_pAccel
    std::vector<ACCEL> m_pAccel;
    bool m_bHaveAccel = false;
    std::vector<HMENU> m_menuList;
    CSize m_szBitmap{0, 0};
    CSize m_szButton{0, 0};
    CFont m_fontMenu;
};

/// Draws image i of the list embossed at p: highlight one pixel down and right, shadow in
/// place, from the image's dark pixels (its black ones only, in colour).
WINEXT_EXPORT void DrawEmbossed(CDC& dc, CImageList& il, int i, CPoint p, BOOL bColor);
