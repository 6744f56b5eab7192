#include "BitmapRadioButton.h"

#include <afxwinapp.h>

void CBitmapRadioButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CString name;
    GetWindowText(name);
    if (GetStyle() & BS_BITMAP) {
        m_bitmap.DeleteObject();
        HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
        if (HBITMAP bitmap = module ? ::LoadBitmapA(module, name) : nullptr)
            m_bitmap.Attach(bitmap);
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmap.GetSafeHandle()));
        return;
    }
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    if (HICON icon = module ? ::LoadIconA(module, name) : nullptr)
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}
