#pragma once

#include <afxdlgs.h>
#include <winext_export.h>

/// The colour dialog where a double click confirms the colour.
class WINEXT_EXPORT EColorDialog : public CColorDialog
{
    DECLARE_DYNAMIC(EColorDialog)

public:
    explicit EColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* pParent = nullptr);

protected:
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
