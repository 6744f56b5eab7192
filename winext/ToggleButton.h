#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <winext_export.h>

/// Like CExploreButton with a fifth image and a state that each click toggles: normal, pointer
/// over it, toggled (or being pressed), toggled with the pointer over it, disabled.
class WINEXT_EXPORT CToggleButton : public CButton
{
public:
    enum {
        IMAGE_NORMAL = 0,
        IMAGE_HOT = 1,
        IMAGE_TOGGLED = 2,
        IMAGE_TOGGLED_HOT = 3,
        IMAGE_DISABLED = 4
    };

    CToggleButton() = default;
    ~CToggleButton() override = default;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void Invalidate(BOOL bErase = TRUE);
    BOOL EnableButton(BOOL bEnable);
    void SetToggled(bool toggled);
    bool IsToggled() const { return m_bToggled; }

    BOOL IsPushButton() const;
    BOOL IsCheckButton() const;
    BOOL IsRadioButton() const;

    int GetImageIndex() const { return m_image; }

protected:
    void PreSubclassWindow() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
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
    bool m_bToggled = false;
};
