#pragma once

#include <afxwin.h>

/// A push button that shows its colour as a swatch and, when clicked, lets the user choose
/// another in the colour dialog. Owner-drawn from the moment it is subclassed.
class CColorPickButton : public CButton
{
public:
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color = 0;
};
