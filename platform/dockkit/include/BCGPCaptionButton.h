#pragma once

#include "BCGPGlobals.h"

#define HTCLOSE_BCG 20
#define HTMAXBUTTON_BCG 9
#define HTMINBUTTON_BCG 8

/// A small button in a docking bar's caption (close, pin); the bar places and draws it.
class DOCKKIT_EXPORT CBCGPCaptionButton : public CObject
{
public:
    CBCGPCaptionButton() = default;
    explicit CBCGPCaptionButton(UINT nHit, BOOL bLeftAlign = FALSE)
        : m_nHit(nHit)
        , m_bLeftAlign(bLeftAlign)
    {}

    void Move(const CPoint& ptTo, BOOL bHide = FALSE)
    {
        m_ptOrg = ptTo;
        m_bHidden = bHide;
    }
    CRect GetRect() const { return CRect(m_ptOrg, GetSize()); }
    static CSize GetSize() { return CSize(14, 14); }
    UINT GetHit() const { return m_nHit; }
    BOOL IsHidden() const { return m_bHidden; }
    /// Draws the button's glyph (a cross for close, a pin for auto-hide) through the visual
    /// manager.
    virtual void OnDraw(CDC* pDC, BOOL bActive, BOOL bHorz = TRUE, BOOL bMaximized = TRUE,
                        BOOL bDisabled = FALSE);

    UINT m_nHit = HTCLOSE_BCG;
    BOOL m_bLeftAlign = FALSE;
    BOOL m_bPushed = FALSE;
    BOOL m_bFocused = FALSE;
    BOOL m_bHidden = FALSE;
    CPoint m_ptOrg;
};
