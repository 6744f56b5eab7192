#include "ToggleButton.h"

#include "ImageStrip.h"

using winext::internal::HasTypeBit;

BEGIN_MESSAGE_MAP(CToggleButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_CANCELMODE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

bool CToggleButton::IsImageButton() const
{
    return HasTypeBit(*this, 0x1);
}

BOOL CToggleButton::IsPushButton() const
{
    return HasTypeBit(*this, 0x1);
}

BOOL CToggleButton::IsCheckButton() const
{
    return HasTypeBit(*this, 0x3);
}

BOOL CToggleButton::IsRadioButton() const
{
    return HasTypeBit(*this, 0xD);
}

void CToggleButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    if (!IsImageButton())
        return;
    winext::internal::LoadImageStrip(*this, m_images, 5, ILC_COLOR16, 4);
    m_image = IsWindowEnabled() ? IMAGE_NORMAL : IMAGE_DISABLED;
}

void CToggleButton::Invalidate(BOOL bErase)
{
    winext::internal::InvalidateWithParent(*this, bErase);
}

void CToggleButton::Show(int image)
{
    m_image = image;
    Invalidate(TRUE);
}

void CToggleButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!m_images.GetSafeHandle())
        return;
    m_images.Draw(CDC::FromHandle(lpDrawItemStruct->hDC), m_image,
                  CPoint(lpDrawItemStruct->rcItem.left, lpDrawItemStruct->rcItem.top),
                  ILD_TRANSPARENT);
}

BOOL CToggleButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CToggleButton::OnCancelMode()
{
    CButton::OnCancelMode();
    if (IsImageButton())
        Show(IMAGE_NORMAL);
}

void CToggleButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDown(nFlags, point);
    if (IsImageButton())
        Show(IMAGE_TOGGLED);
}

void CToggleButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
    if (!IsImageButton())
        return;
    if (m_image == IMAGE_DISABLED) {
        ReleaseCapture();
        return;
    }
    m_bToggled = !m_bToggled;
    Show(m_bToggled ? IMAGE_TOGGLED_HOT : IMAGE_HOT);
}

void CToggleButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    if (!IsImageButton())
        return;
    if (GetCapture() != this) {
        SetCapture();
        Show(m_bToggled ? IMAGE_TOGGLED_HOT : IMAGE_HOT);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        ReleaseCapture();
        Show(m_bToggled ? IMAGE_TOGGLED : IMAGE_NORMAL);
    }
}

BOOL CToggleButton::EnableButton(BOOL bEnable)
{
    const BOOL wasDisabled = EnableWindow(bEnable);
    Show(!bEnable ? IMAGE_DISABLED : m_bToggled ? IMAGE_TOGGLED : IMAGE_NORMAL);
    return wasDisabled;
}

void CToggleButton::SetToggled(bool toggled)
{
    m_bToggled = toggled;
    if (IsWindowEnabled())
        m_image = toggled ? IMAGE_TOGGLED : IMAGE_NORMAL;
    Invalidate(TRUE);
}
