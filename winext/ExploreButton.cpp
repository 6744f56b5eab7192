#include "ExploreButton.h"

#include "ImageStrip.h"

using winext::internal::HasTypeBit;

BEGIN_MESSAGE_MAP(CExploreButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
ON_WM_CANCELMODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

bool CExploreButton::IsImageButton() const
{
    return HasTypeBit(*this, 0x1);
}

BOOL CExploreButton::IsPushButton() const
{
    return HasTypeBit(*this, 0x1);
}

BOOL CExploreButton::IsCheckButton() const
{
    return HasTypeBit(*this, 0x3);
}

BOOL CExploreButton::IsRadioButton() const
{
    return HasTypeBit(*this, 0xD);
}

void CExploreButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    if (!IsImageButton())
        return;
    winext::internal::LoadImageStrip(*this, m_images, 4, ILC_COLORDDB, 3);
    m_image = IsWindowEnabled() ? IMAGE_NORMAL : IMAGE_DISABLED;
}

void CExploreButton::Invalidate(BOOL bErase)
{
    winext::internal::InvalidateWithParent(*this, bErase);
}

void CExploreButton::Show(int image)
{
    m_image = image;
    Invalidate(TRUE);
}

void CExploreButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!m_images.GetSafeHandle())
        return;
    m_images.Draw(CDC::FromHandle(lpDrawItemStruct->hDC), m_image,
                  CPoint(lpDrawItemStruct->rcItem.left, lpDrawItemStruct->rcItem.top),
                  ILD_TRANSPARENT);
}

BOOL CExploreButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CExploreButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    if (IsImageButton())
        Show(bEnable ? IMAGE_NORMAL : IMAGE_DISABLED);
}

void CExploreButton::OnCancelMode()
{
    CButton::OnCancelMode();
    if (IsImageButton())
        Show(IMAGE_NORMAL);
}

void CExploreButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDown(nFlags, point);
    if (IsImageButton())
        Show(IMAGE_PRESSED);
}

void CExploreButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
    if (!IsImageButton())
        return;
    if (m_image == IMAGE_DISABLED)
        ReleaseCapture();
    else
        Show(IMAGE_HOT);
}

void CExploreButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    if (!IsImageButton())
        return;
    if (GetCapture() != this) {
        SetCapture();
        Show(IMAGE_HOT);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        ReleaseCapture();
        Show(IMAGE_NORMAL);
    }
}
