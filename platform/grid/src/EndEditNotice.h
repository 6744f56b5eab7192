#pragma once

#include "GridCtrl.h"

/// Ends an in-place editor's edit: hides the editor, tells its owner the text and the key that
/// ended it, and closes the editor later, since this may run inside its own message handler.
inline void SendGridEndEditNotice(CWnd& editor, int nRow, int nCol, const CString& text,
                                  UINT nLastChar)
{
    GV_DISPINFO dispinfo{};
    dispinfo.hdr.hwndFrom = editor.GetSafeHwnd();
    dispinfo.hdr.idFrom = static_cast<UINT_PTR>(editor.GetDlgCtrlID());
    dispinfo.hdr.code = GVN_ENDLABELEDIT;
    dispinfo.item.mask = GVIF_TEXT | GVIF_PARAM;
    dispinfo.item.row = nRow;
    dispinfo.item.col = nCol;
    dispinfo.item.strText = text;
    dispinfo.item.lParam = static_cast<LPARAM>(nLastChar);

    HWND hEditor = editor.GetSafeHwnd();
    editor.ShowWindow(SW_HIDE);
    if (CWnd* pOwner = editor.GetOwner())
        pOwner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(editor.GetDlgCtrlID()),
                            reinterpret_cast<LPARAM>(&dispinfo));
    if (::IsWindow(hEditor))
        ::PostMessage(hEditor, WM_CLOSE, 0, 0);
}
