/*
 * A pop-up view that draws one item and lives as long as it has the focus: losing it, or turning
 * the wheel, hides the window.
 */
#include "Preview.h"

#include "ResourceItem.h"

#include <gdiplus.h>

IMPLEMENT_DYNAMIC(CPreview, CWnd)

BEGIN_MESSAGE_MAP(CPreview, CWnd)
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CPreview::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pItem)
        return;
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    m_pItem->DrawPreview(&graphics,
                         Gdiplus::Rect(client.left, client.top, client.Width(), client.Height()));
}

void CPreview::OnSetFocus(CWnd* pOldWnd)
{
    m_hPreviousFocus = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr;
    CWnd::OnSetFocus(pOldWnd);
}

void CPreview::OnKillFocus(CWnd* pNewWnd)
{
    ShowWindow(SW_HIDE);
    CWnd::OnKillFocus(pNewWnd);
    // The item is dropped with the focus, so it must be set again before the next showing.
    m_pItem = nullptr;
    if (m_hPreviousFocus) {
        const HWND hPrevious = m_hPreviousFocus;
        // Cleared before SetFocus, which sends focus messages at once and could lead back here.
        // The earlier window may be gone by now, hence the check.
        m_hPreviousFocus = nullptr;
        if (::IsWindow(hPrevious))
            ::SetFocus(hPrevious);
    }
}

BOOL CPreview::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    ShowWindow(SW_HIDE);
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}
