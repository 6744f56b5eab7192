#pragma once

#include "SubclassWnd.h"

#include <afxgdi.h>
#include <winext_export.h>

/// What a frame's caption-paint message receives by address: draw the caption of that size
/// into the memory context.
struct WINEXT_EXPORT PAINTCAP
{
    int m_szCaption_cx;
    int m_szCaption_cy;
    CDC* m_pDC;
    BOOL m_bActive;
};

/// Paints a frame's title bar from an off-screen bitmap per activation state, so it never
/// flickers: the system paints the rest of the frame, the frame (through its paint message) or
/// the system's look paints the caption.
class WINEXT_EXPORT CCaptionPainter : public CSubclassWnd
{
    DECLARE_DYNAMIC(CCaptionPainter)

public:
    CCaptionPainter() = default;
    ~CCaptionPainter() override = default;

    /// paintMessage 0 keeps the system's look; markModified appends "*" to a modified
    /// document's title.
    void Install(CWnd* pFrameWnd, UINT paintMessage, BOOL markModified = FALSE);
    /// The next paint draws the bitmaps again.
    void Invalidate() { m_szCaption = CSize(0, 0); }
    void PaintCaption();
    void DrawNormalCaption(const PAINTCAP& pc);
    /// The width the caption's buttons take, 0 without a caption.
    int DrawButtons(const PAINTCAP& pc);
    /// The width the icon takes.
    int DrawIcon(const PAINTCAP& pc);
    /// A caption falling off from the caption colour to black at the left, with the
    /// application's and the document's titles. A null caption only releases the font.
    void PaintMyCaption(BOOL bActive, PAINTCAP* pc, CString appTitle);
    /// The active document's title; empty while the program has no document frames.
    CString GetDocTitle();
    void UpdateFrameTitle(CWnd* pWnd, CString title);

    /// Lightness from 0 to 240.
    static int GetLuminosity(COLORREF colour);
    static void PaintRect(CDC& dc, int x, int y, int w, int h, COLORREF colour);
    /// The colour of the k-th strip of the caption's fall-off towards black.
    static COLORREF FadedColor(COLORREF colour, int k, int stripWidth, int x0);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void OnNcPaint(HRGN hRgn);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnSetText(LPCSTR lpText);

private:
    CWnd* Frame() const { return m_pWndHooked; }

    CBitmap m_bmCaption[2];
    CSize m_szCaption{0, 0};
    BOOL m_bActive = FALSE;
    BOOL m_bMarkModified = FALSE;
    UINT m_nPaintMsg = 0;
    CFont m_fontCaption;
};
