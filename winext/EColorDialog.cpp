#include "EColorDialog.h"

IMPLEMENT_DYNAMIC(EColorDialog, CColorDialog)

BEGIN_MESSAGE_MAP(EColorDialog, CColorDialog)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

EColorDialog::EColorDialog(COLORREF initial, DWORD flags, CWnd* pParent)
    : CColorDialog(initial, flags, pParent)
{}

void EColorDialog::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    PostMessage(WM_COMMAND, IDOK, 0);
}
