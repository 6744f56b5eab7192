#include "ETabCtrl.h"

#include "EDialog.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(ETabCtrl, CTabCtrl)
ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, OnSelChange)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

ETabCtrl::ETabCtrl() = default;

ETabCtrl::~ETabCtrl()
{
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
}

HWND ETabCtrl::GetTabHWnd(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int ETabCtrl::InsertTab(int index, const char* text, int image, long, HWND page)
{
    if (page) {
        if (m_pages.empty()) {
            m_current = page;
            if (IsWindowVisible())
                ::ShowWindow(page, SW_SHOW);
        }
        const size_t at =
            std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, m_pages.size());
        m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(at), page);
    }

    TCITEMA item{};
    if (image != -1) {
        item.mask |= TCIF_IMAGE;
        item.iImage = image;
    }
    if (!m_bToolTipTexts && text) {
        item.mask |= TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
    }
    const int inserted = static_cast<int>(InsertItem(index, &item));

    if (m_bToolTipTexts) {
        m_tipTexts.InsertAt(std::clamp<INT_PTR>(index, 0, m_tipTexts.GetSize()), text ? text : "");
        UpdateToolTips();
    }
    if (auto* dialog = dynamic_cast<EDialog*>(CWnd::FromHandlePermanent(page)))
        dialog->IsTabPage(true);
    return inserted;
}

void ETabCtrl::UpdateSelection()
{
    if (!HasTabWnds())
        return;
    if (m_current)
        ::ShowWindow(m_current, SW_HIDE);
    m_current = GetTabHWnd(GetCurSel());
    if (!m_current)
        return;
    ::SetWindowPos(m_current, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IsWindowVisible())
        ::ShowWindow(m_current, SW_SHOW);
}

void ETabCtrl::UpdateTabSizes()
{
    if (!HasTabWnds())
        return;
    CRect first;
    GetItemRect(0, &first);
    const int tabs = first.Height() * GetRowCount();
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&window);
    const int top = (GetStyle() & TCS_BOTTOM) ? window.top + 4 : window.top + 4 + tabs;
    for (HWND page : m_pages)
        ::SetWindowPos(page, nullptr, window.left + 2, top, window.Width() - 4,
                       window.Height() - tabs - 6, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateToolTips();
}

void ETabCtrl::UpdateToolTips()
{
    if (!m_bToolTipTexts)
        return;
    if (m_toolTip && m_toolTip->GetSafeHwnd())
        m_toolTip->DestroyWindow();
    m_toolTip = std::make_unique<CToolTipCtrl>();
    m_toolTip->Create(this, TTS_ALWAYSTIP);
    for (int i = 0; i < GetItemCount() && i < m_tipTexts.GetSize(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        m_toolTip->DelTool(this, static_cast<UINT_PTR>(i + 1));
        m_toolTip->AddTool(this, m_tipTexts[i], &rect, static_cast<UINT_PTR>(i + 1));
    }
    m_toolTip->Activate(TRUE);
}

void ETabCtrl::UseToolTips(bool use)
{
    m_bToolTipTexts = use;
}

void ETabCtrl::DeleteTabWindows()
{
    SetRedraw(FALSE);
    DeleteAllItems();
    m_current = nullptr;
    for (HWND page : m_pages)
        ::DestroyWindow(page);
    m_pages.clear();
    m_tipTexts.RemoveAll();
    SetRedraw(TRUE);
    Invalidate(TRUE);
}

BOOL ETabCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip && m_toolTip->GetSafeHwnd() && pMsg->message >= WM_MOUSEMOVE
        && pMsg->message <= WM_MBUTTONUP && pMsg->message != WM_LBUTTONDBLCLK
        && pMsg->message != WM_RBUTTONDBLCLK)
        m_toolTip->RelayEvent(pMsg);

    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB
        && (::GetKeyState(VK_CONTROL) & 0x8000)) {
        const int target = GetCurSel() + ((::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
        if (target >= 0 && target < GetItemCount()) {
            NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()),
                         static_cast<UINT>(TCN_SELCHANGING)};
            if (!SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header))) {
                SetCurSel(target);
                header.code = static_cast<UINT>(TCN_SELCHANGE);
                SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            }
            return TRUE;
        }
    }
    return CTabCtrl::PreTranslateMessage(pMsg);
}

BOOL ETabCtrl::OnSelChange(NMHDR*, LRESULT* pResult)
{
    UpdateSelection();
    *pResult = 0;
    return FALSE; // the parent hears of it too
}

void ETabCtrl::OnSize(UINT nType, int cx, int cy)
{
    UpdateTabSizes();
    CTabCtrl::OnSize(nType, cx, cy);
}

void ETabCtrl::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CTabCtrl::OnShowWindow(bShow, nStatus);
    if (!m_current)
        return;
    if (!bShow) {
        ::ShowWindow(m_current, SW_HIDE);
        return;
    }
    ::SetWindowPos(m_current, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(m_current, SW_SHOW);
}
