#include "editing/FindReplaceDlg.h"

BOOL CFindReplaceDlg::IsIncluded(int nID) const
{
    HWND hBox = m_hWnd ? ::GetDlgItem(m_hWnd, nID) : nullptr;
    if (!hBox)
        return FALSE;
    if (!m_bSaving && !::IsWindowEnabled(hBox))
        return FALSE;
    return ::SendMessage(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
}
