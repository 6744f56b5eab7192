#pragma once

#include <afxdlgs.h>
#include <afxwin.h>
#include <gdiplus.h>
#include <inspector_export.h>

#include <memory>

/// The colour chooser with an opacity field in per cent and a "No Color" button; it works on
/// ARGB colours.
class INSPECTOR_EXPORT CInspectorColorDlg : public CColorDialog
{
public:
    /// A null defaultColour means none; without allowTransparency the opacity stays 100 %.
    CInspectorColorDlg(Gdiplus::Color initial, Gdiplus::Color* defaultColour,
                       bool allowTransparency, DWORD flags = 0, CWnd* pParent = nullptr);
    ~CInspectorColorDlg() override;

    /// Runs the chooser from template 11004 of the current resources, so a language module may
    /// supply its own.
    INT_PTR DoModal() override;

    Gdiplus::Color GetSelectedColor() const { return m_color; }
    void SetCurrentColor(COLORREF color);

    /// ceil(alpha × 100 / 255): 128 gives 51.
    static BYTE OpacityFromAlpha(BYTE alpha);
    /// opacity × 255 / 100 rounded down: 51 gives 130.
    static BYTE AlphaFromOpacity(int opacity);
    /// The per cent an opacity field's text stands for, kept within 0…100.
    static BYTE OpacityFromField(int fieldValue);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnNoColor();
    afx_msg void OnDefaultColor();
    afx_msg void OnOpacityChange();
    afx_msg void OnColorFieldChange();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnBasicColorClicked();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    void ShowChooserColor(COLORREF color);
    void SetOpacityField(int opacity);
    COLORREF FieldsColor() const;

    Gdiplus::Color m_initial;
    Gdiplus::Color m_color;
    std::unique_ptr<Gdiplus::Color> m_pDefaultColor;
    bool m_bMouseMoved = false;
    BYTE m_opacity = 100;
    bool m_bAllowTransparency = false;
    bool m_bUpdatingFields = false;
};
