#pragma once

#include <afxwin.h>
#include <winext_export.h>

/// An owner-drawn push button showing a colour swatch; a click lets the user pick a new colour.
/// The colour lives in the window text: a decimal COLORREF, or "None" for no colour (drawn as a
/// crossed frame). The parent still receives BN_CLICKED after the colour changed.
class WINEXT_EXPORT CColorButton : public CButton
{
public:
    CColorButton() = default;
    ~CColorButton() override = default;

    /// Shows the colour dialog with the profile's custom colours; true and colour replaced on OK.
    virtual bool ChooseColorA(DWORD& colour);
    /// Also repaints.
    virtual void SetColor(DWORD colour);
    /// 0 for "None".
    virtual DWORD GetColor();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()
};
