#include "afxcmn.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace {

CImageList* Wrap(LRESULT list)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(list));
}

LPARAM Handle(CImageList* pImageList)
{
    return reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr);
}

} // namespace

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CToolBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                            UINT nID)
{
    if (!CWnd::CreateEx(dwExStyle, TOOLBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}

CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList)
{
    return Wrap(SendMessage(TB_SETIMAGELIST, 0, Handle(pImageList)));
}

CImageList* CToolBarCtrl::GetImageList() const
{
    return Wrap(SendMessage(TB_GETIMAGELIST));
}

CImageList* CToolBarCtrl::SetHotImageList(CImageList* pImageList)
{
    return Wrap(SendMessage(TB_SETHOTIMAGELIST, 0, Handle(pImageList)));
}

CImageList* CToolBarCtrl::GetHotImageList() const
{
    return Wrap(SendMessage(TB_GETHOTIMAGELIST));
}

CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* pImageList)
{
    return Wrap(SendMessage(TB_SETDISABLEDIMAGELIST, 0, Handle(pImageList)));
}

CImageList* CToolBarCtrl::GetDisabledImageList() const
{
    return Wrap(SendMessage(TB_GETDISABLEDIMAGELIST));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    TBADDBITMAP add{AfxGetResourceHandle(), nBitmapID};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, nNumButtons, reinterpret_cast<LPARAM>(&add)));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap)
{
    TBADDBITMAP add{nullptr,
                    reinterpret_cast<UINT_PTR>(pBitmap ? pBitmap->GetSafeHandle() : nullptr)};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, nNumButtons, reinterpret_cast<LPARAM>(&add)));
}

CString CToolBarCtrl::GetButtonText(UINT idButton) const
{
    const int length = static_cast<int>(SendMessage(TB_GETBUTTONTEXT, idButton));
    if (length <= 0)
        return CString();
    CString text;
    SendMessage(TB_GETBUTTONTEXT, idButton, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
    return text;
}

CToolTipCtrl* CToolBarCtrl::GetToolTips() const
{
    auto hTips = reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS));
    return hTips ? static_cast<CToolTipCtrl*>(CWnd::FromHandle(hTips)) : nullptr;
}
