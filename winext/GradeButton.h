#pragma once

#include <afxwin.h>
#include <gdiplus.h>
#include <winext_export.h>

/// An owner-drawn button filled with a GDI+ gradient: its normal colours, the active ones while
/// the pointer is over it (reversed while pressed), greys when disabled. The pointer shows a
/// hand over it.
class WINEXT_EXPORT CGradeButton : public CButton
{
public:
    CGradeButton();
    ~CGradeButton() override = default;

    /// Also derives the disabled greys from the pair.
    void SetNormalColors(Gdiplus::Color first, Gdiplus::Color second);
    void SetActiveColors(Gdiplus::Color first, Gdiplus::Color second);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    /// The colour's grey with its alpha: 128 + floor(luminance / 2).
    static void MakeColorGray(Gdiplus::Color& colour);

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bVertical = true;
    bool m_bBorder = true;
    Gdiplus::Color m_border{0xFF000000};
    Gdiplus::Color m_normal1{0xFF64FF64};
    Gdiplus::Color m_normal2{0xFF6464FF};
    Gdiplus::Color m_grey1;
    Gdiplus::Color m_grey2;
    Gdiplus::Color m_active1{0xFFFF6464};
    Gdiplus::Color m_active2{0xFFC86464};
    Gdiplus::Color m_text{0xFF000000};
};
