#pragma once

#include "BCGPGlobals.h"

class CBCGPCaptionButton;
class CBCGPDockingControlBar;
class CBCGPPopupMenu;
class CBCGPSlider;
class CBCGPTabWnd;
class CBCGPToolbarButton;
class CBCGPToolbarMenuButton;

/// Draws every part of the kit's bars, so the look of the whole interface changes in one place.
/// The program picks the look by run-time class; this base draws the plain system look.
class DOCKKIT_EXPORT CBCGPVisualManager : public CObject
{
    DECLARE_DYNCREATE(CBCGPVisualManager)
public:
    enum BCGBUTTON_STATE { ButtonsIsRegular, ButtonsIsPressed, ButtonsIsHighlighted };

    CBCGPVisualManager();
    ~CBCGPVisualManager() override;

    /// Makes an object of the class the current look (null: this plain one) and repaints the
    /// program's windows.
    static void SetDefaultManager(CRuntimeClass* pRTI);
    static CBCGPVisualManager* GetInstance();
    static void DestroyInstance();

    virtual void OnFillBarBackground(CDC* pDC, CControlBar* pBar, CRect rectClient, CRect rectClip,
                                     BOOL bNCArea = FALSE);
    virtual void OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CControlBar* pBar);
    virtual void OnDrawSeparator(CDC* pDC, CControlBar* pBar, CRect rect, BOOL bIsHoriz);
    virtual void OnFillButtonInterior(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                                      BCGBUTTON_STATE state);
    virtual void OnDrawButtonBorder(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                                    BCGBUTTON_STATE state);
    virtual COLORREF GetToolbarButtonTextColor(CBCGPToolbarButton* pButton, BCGBUTTON_STATE state);
    /// The background of a menu item under the mouse; clrText becomes the item's text colour.
    virtual void OnHighlightMenuItem(CDC* pDC, CBCGPToolbarMenuButton* pButton, CRect rect,
                                     COLORREF& clrText);
    virtual void OnDrawMenuBorder(CDC* pDC, CBCGPPopupMenu* pMenu, CRect rect);
    /// The band behind menu images at the left of a popup menu.
    virtual void OnFillMenuImageRect(CDC* pDC, CRect rect);
    /// A plain area of the interface (panes, empty panels).
    virtual void OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea);
    /// A docking bar's caption; the colour of its text.
    virtual COLORREF OnDrawControlBarCaption(CDC* pDC, CBCGPDockingControlBar* pBar, BOOL bActive,
                                             CRect rectCaption, CRect rectButtons);
    virtual void OnDrawCaptionButton(CDC* pDC, CBCGPCaptionButton* pButton, BOOL bActive,
                                     BOOL bHorz, BOOL bMaximized, BOOL bDisabled,
                                     int nImageID = -1);
    virtual void OnDrawSlider(CDC* pDC, CBCGPSlider* pSlider, CRect rect, BOOL bAutoHideMode);
    virtual void OnEraseTabsArea(CDC* pDC, CRect rect, const CBCGPTabWnd* pTabWnd);
    virtual void OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive,
                           const CBCGPTabWnd* pTabWnd);
    virtual void OnDrawStatusBarPaneBorder(CDC* pDC, CStatusBar* pBar, CRect rectPane, UINT uiID,
                                           UINT nStyle);
    virtual COLORREF GetMenuItemTextColor(BOOL bHighlighted, BOOL bDisabled);

protected:
    static CBCGPVisualManager* m_pVisManager;
    static CRuntimeClass* m_pRTIDefault;
};
