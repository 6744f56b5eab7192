#include "ImageStrip.h"

#include <afxwinapp.h>

namespace winext::internal {

bool LoadImageStrip(CWnd& button, CImageList& images, int count, UINT colourFlag, int initial)
{
    CString name;
    button.GetWindowText(name);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    HBITMAP handle = module ? ::LoadBitmapA(module, name) : nullptr;
    if (!handle)
        return false;
    CBitmap bitmap;
    bitmap.Attach(handle);
    BITMAP info{};
    bitmap.GetBitmap(&info);

    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&bitmap);
    const COLORREF transparent = memory.GetPixel(0, 0);
    memory.SelectObject(old);

    const int width = info.bmWidth / count;
    button.SetWindowPos(nullptr, 0, 0, width, info.bmHeight,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    images.DeleteImageList();
    images.Create(width, info.bmHeight, ILC_MASK | colourFlag, initial, 0);
    images.Add(&bitmap, transparent);
    return true;
}

void InvalidateWithParent(CWnd& button, BOOL erase)
{
    button.CWnd::Invalidate(erase);
    CWnd* parent = button.GetParent();
    if (!parent)
        return;
    CRect rect;
    button.GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    parent->InvalidateRect(&rect, erase);
}

} // namespace winext::internal
