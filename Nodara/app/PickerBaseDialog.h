#pragma once

#include <afxwin.h>

/// Base of the small picker dialogs that open at a point of the caller's choosing, such as under
/// the cell being edited, and keep themselves on the screen.
class CPickerBaseDialog : public CDialog
{
public:
    /// Pixels kept free below the dialog, where the taskbar usually sits.
    static constexpr int kBottomMargin = 40;

    CPickerBaseDialog(UINT nIDTemplate, CWnd* pParent);

protected:
    BOOL OnInitDialog() override;

    /// Where the dialog's top-left corner should go, in screen pixels; -1 and -1: where the
    /// framework puts it.
    int m_nX = -1;
    int m_nY = -1;
};
