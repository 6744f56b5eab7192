#pragma once

#include <afxwin.h>
#include <winext_export.h>

/// A button whose dialog caption names the bitmap (BS_BITMAP) or icon resource it shows
/// instead of text. The picture is chosen once, when the window is subclassed.
class WINEXT_EXPORT CBitmapRadioButton : public CButton
{
public:
    CBitmapRadioButton() = default;
    ~CBitmapRadioButton() override = default;

protected:
    void PreSubclassWindow() override;

private:
    CBitmap m_bitmap;
};
