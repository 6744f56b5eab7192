#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <winext_export.h>

/// An owner-drawn button showing one of four images of the bitmap its caption names: normal,
/// pointer over it, pressed, disabled. The window takes the size of one image.
class WINEXT_EXPORT CExploreButton : public CButton
{
public:
    enum { IMAGE_NORMAL = 0, IMAGE_HOT = 1, IMAGE_PRESSED = 2, IMAGE_DISABLED = 3 };

    CExploreButton() = default;
    ~CExploreButton() override = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    /// Also the part of the parent under the button, which shows through the image's mask.
    void Invalidate(BOOL bErase = TRUE);

    BOOL IsPushButton() const;
    BOOL IsCheckButton() const;
    BOOL IsRadioButton() const;

    int GetImageIndex() const { return m_image; }

protected:
    void PreSubclassWindow() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnCancelMode();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool IsImageButton() const;
    void Show(int image);

    CImageList m_images;
    int m_image = IMAGE_NORMAL;
};
