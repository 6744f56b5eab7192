#include "afxcmn.h"

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

namespace {

/// A wrapper of ours around hWnd, unless the program already wraps it.
template <class T> T* Wrap(std::unique_ptr<T>& wrapper, HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (auto* existing = dynamic_cast<T*>(CWnd::FromHandlePermanent(hWnd)))
        return existing;
    if (!wrapper)
        wrapper = std::make_unique<T>();
    if (wrapper->GetSafeHwnd() == hWnd)
        return wrapper.get();
    wrapper->Detach();
    return wrapper->Attach(hWnd) ? wrapper.get() : nullptr;
}

} // namespace

CComboBoxEx::~CComboBoxEx()
{
    if (m_pCombo)
        m_pCombo->Detach();
    if (m_pEdit)
        m_pEdit->Detach();
}

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_COMBOBOXEX, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBoxEx::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID)
{
    return CWnd::CreateEx(dwExStyle, WC_COMBOBOXEX, nullptr, dwStyle, rect, pParentWnd, nID);
}

CImageList* CComboBoxEx::SetImageList(CImageList* pImageList)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(CBEM_SETIMAGELIST, 0,
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr))));
}

CImageList* CComboBoxEx::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_GETIMAGELIST)));
}

CComboBox* CComboBoxEx::GetComboBoxCtrl()
{
    return Wrap(m_pCombo, reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL)));
}

CEdit* CComboBoxEx::GetEditCtrl()
{
    return Wrap(m_pEdit, reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL)));
}

LRESULT CComboBoxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The inner combo box's items are drawn by the control itself, never reflected to the
    // wrapper GetComboBoxCtrl hands out.
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        return DefWindowProc(message, wParam, lParam);
    default:
        return CComboBox::WindowProc(message, wParam, lParam);
    }
}
