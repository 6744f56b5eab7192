#pragma once

#include <afxwin.h>

#include <memory>

namespace Gdiplus {
class Bitmap;
}

/// The picture of a template while the mouse rests on it in the new-document dialog: a small
/// borderless pop-up that shows the picture scaled to fit, on white.
class CPreviewTemplateWnd : public CWnd
{
public:
    CPreviewTemplateWnd();
    ~CPreviewTemplateWnd() override;

    /// Hidden, 200 by 200 pixels, owned by `pOwner`.
    BOOL Create(CWnd* pOwner);
    /// Takes the bitmap (null for none) and repaints; the previous one is deleted.
    void SetImage(Gdiplus::Bitmap* pBitmap);
    Gdiplus::Bitmap* GetImage() const { return m_pBitmap.get(); }
    /// Where the picture goes in a client area: scaled by the smaller ratio and centred.
    static CRect FitPicture(const CRect& client, int nWidth, int nHeight);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
};
