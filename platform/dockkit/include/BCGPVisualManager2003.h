/*
 * Replaces most of the base manager's drawing hooks with a gradient look and publishes the colours
 * for other painting code. Hooks not overridden here, such as caption buttons, status bar panes
 * and the text colour getters, keep the plain system look of the base.
 */
#pragma once

#include "BCGPVisualManager.h"

/// The look of a well-known office suite of 2003: blue gradients on bars, orange highlights.
class DOCKKIT_EXPORT CBCGPVisualManager2003 : public CBCGPVisualManager
{
    // Lets SetDefaultManager make this look from its run-time class, which needs a constructor
    // without arguments.
    DECLARE_DYNCREATE(CBCGPVisualManager2003)
public:
    CBCGPVisualManager2003() = default;

    void OnFillBarBackground(CDC* pDC, CControlBar* pBar, CRect rectClient, CRect rectClip,
                             BOOL bNCArea = FALSE) override;
    void OnDrawBarGripper(CDC* pDC, CRect rectGripper, BOOL bHorz, CControlBar* pBar) override;
    void OnDrawSeparator(CDC* pDC, CControlBar* pBar, CRect rect, BOOL bIsHoriz) override;
    void OnFillButtonInterior(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                              BCGBUTTON_STATE state) override;
    void OnDrawButtonBorder(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                            BCGBUTTON_STATE state) override;
    // clrText is passed by reference: the caller draws the item's text in whatever colour is left
    // there.
    void OnHighlightMenuItem(CDC* pDC, CBCGPToolbarMenuButton* pButton, CRect rect,
                             COLORREF& clrText) override;
    void OnDrawMenuBorder(CDC* pDC, CBCGPPopupMenu* pMenu, CRect rect) override;
    void OnFillMenuImageRect(CDC* pDC, CRect rect) override;
    void OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea) override;
    COLORREF OnDrawControlBarCaption(CDC* pDC, CBCGPDockingControlBar* pBar, BOOL bActive,
                                     CRect rectCaption, CRect rectButtons) override;
    void OnDrawSlider(CDC* pDC, CBCGPSlider* pSlider, CRect rect, BOOL bAutoHideMode) override;
    void OnEraseTabsArea(CDC* pDC, CRect rect, const CBCGPTabWnd* pTabWnd) override;
    void OnDrawTab(CDC* pDC, CRect rectTab, int iTab, BOOL bIsActive,
                   const CBCGPTabWnd* pTabWnd) override;

    // The palette, taken by painting code that matches the bars
    static constexpr COLORREF clrBarLight = RGB(221, 236, 254);
    static constexpr COLORREF clrBarDark = RGB(129, 169, 226);
    static constexpr COLORREF clrBarBorder = RGB(59, 97, 156);
    static constexpr COLORREF clrHighlightLight = RGB(255, 244, 204);
    static constexpr COLORREF clrHighlightDark = RGB(255, 208, 145);
    // In this pair the Light colour is the deeper orange (green 145 against 211 in Dark), the
    // reverse of the highlight pair, so don't rely on Light being the brighter end.
    static constexpr COLORREF clrPressedLight = RGB(254, 145, 78);
    static constexpr COLORREF clrPressedDark = RGB(255, 211, 142);
    // A COLORREF keeps red in the low byte, so this navy is 0x00800000 as a number, not
    // 0x00000080.
    static constexpr COLORREF clrHighlightBorder = RGB(0, 0, 128);
    static constexpr COLORREF clrPlainLight = RGB(196, 218, 250);
    static constexpr COLORREF clrPlainDark = RGB(158, 190, 245);
};
