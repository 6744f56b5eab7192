#include "CaptionPainter.h"

#include "CaptionRect.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CCaptionPainter, CSubclassWnd)

void CCaptionPainter::Install(CWnd* pFrameWnd, UINT paintMessage, BOOL markModified)
{
    m_nPaintMsg = paintMessage;
    m_bMarkModified = markModified;
    SetSubclassedWindow(pFrameWnd);
}

LRESULT CCaptionPainter::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCPAINT:
        OnNcPaint(reinterpret_cast<HRGN>(wParam));
        return 0;
    case WM_NCACTIVATE:
        return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_SETTEXT:
        OnSetText(reinterpret_cast<LPCSTR>(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        Invalidate();
        if (m_nPaintMsg && Frame())
            Frame()->SendMessage(m_nPaintMsg, 0, 0);
        break;
    default:
        break;
    }
    return CSubclassWnd::WindowProc(msg, wParam, lParam);
}

BOOL CCaptionPainter::OnNcActivate(BOOL bActive)
{
    CWnd* frame = Frame();
    if (!frame)
        return TRUE;
    const BOOL state = frame->IsWindowEnabled() ? bActive : FALSE;
    if (state == m_bActive)
        return TRUE;
    // The system changes the activation without painting; the caption is painted here.
    const DWORD style = frame->GetStyle();
    ::SetWindowLongPtrA(frame->GetSafeHwnd(), GWL_STYLE, style & ~WS_VISIBLE);
    CSubclassWnd::WindowProc(WM_NCACTIVATE, state, 0);
    ::SetWindowLongPtrA(frame->GetSafeHwnd(), GWL_STYLE, style);
    m_bActive = state;
    frame->SendMessage(WM_NCPAINT, 1, 0);
    return TRUE;
}

void CCaptionPainter::OnSetText(LPCSTR lpText)
{
    CWnd* frame = Frame();
    if (!frame)
        return;
    const DWORD style = frame->GetStyle();
    ::SetWindowLongPtrA(frame->GetSafeHwnd(), GWL_STYLE, style & ~WS_VISIBLE);
    CSubclassWnd::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpText));
    ::SetWindowLongPtrA(frame->GetSafeHwnd(), GWL_STYLE, style);
    frame->SendMessage(WM_NCPAINT, 1, 0);
    Invalidate();
    PaintCaption();
}

void CCaptionPainter::OnNcPaint(HRGN hRgn)
{
    CWnd* frame = Frame();
    if (!frame)
        return;
    CRect window;
    frame->GetWindowRect(&window);
    CCaptionRect caption(*frame);
    caption.OffsetRect(window.TopLeft());

    const bool whole = hRgn == nullptr || hRgn == reinterpret_cast<HRGN>(1);
    if (!whole && !RectInRegion(hRgn, &caption)) {
        CSubclassWnd::WindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(hRgn), 0);
        return;
    }
    HRGN rest = CreateRectRgnIndirect(&window);
    if (!whole)
        CombineRgn(rest, hRgn, nullptr, RGN_COPY);
    HRGN captionRgn = CreateRectRgnIndirect(&caption);
    CombineRgn(rest, rest, captionRgn, RGN_DIFF);
    CSubclassWnd::WindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(rest), 0);
    DeleteObject(captionRgn);
    DeleteObject(rest);
    PaintCaption();
}

void CCaptionPainter::PaintCaption()
{
    CWnd* frame = Frame();
    if (!frame || frame->IsIconic())
        return;
    CWindowDC dc(frame);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CCaptionRect caption(*frame);
    if (caption.Size() != m_szCaption) {
        m_bmCaption[0].DeleteObject();
        m_bmCaption[1].DeleteObject();
        m_szCaption = caption.Size();
    }
    if (m_szCaption.cx <= 0 || m_szCaption.cy <= 0)
        return;
    CBitmap& bitmap = m_bmCaption[m_bActive ? 1 : 0];
    if (!bitmap.GetSafeHandle()) {
        bitmap.CreateCompatibleBitmap(&dc, m_szCaption.cx, m_szCaption.cy);
        CBitmap* previous = memory.SelectObject(&bitmap);
        PAINTCAP pc{m_szCaption.cx, m_szCaption.cy, &memory, m_bActive};
        if (m_nPaintMsg)
            frame->SendMessage(m_nPaintMsg, m_bActive, reinterpret_cast<LPARAM>(&pc));
        else
            DrawNormalCaption(pc);
        memory.SelectObject(previous);
    }
    CBitmap* previous = memory.SelectObject(&bitmap);
    dc.BitBlt(caption.left, caption.top, m_szCaption.cx, m_szCaption.cy, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
}

void CCaptionPainter::DrawNormalCaption(const PAINTCAP& pc)
{
    CDC& dc = *pc.m_pDC;
    PaintRect(dc, 0, 0, pc.m_szCaption_cx, pc.m_szCaption_cy,
              GetSysColor(pc.m_bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const int icon = DrawIcon(pc);
    const int buttons = DrawButtons(pc);
    CString title;
    if (Frame())
        Frame()->GetWindowText(title);
    CRect text(icon + 2, 0, pc.m_szCaption_cx - buttons, pc.m_szCaption_cy);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(pc.m_bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    dc.DrawText(title, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

int CCaptionPainter::DrawButtons(const PAINTCAP& pc)
{
    CWnd* frame = Frame();
    if (!frame || !(frame->GetStyle() & WS_CAPTION))
        return 0;
    const DWORD style = frame->GetStyle();
    const int cx = GetSystemMetrics(SM_CXSIZE);
    const int cy = GetSystemMetrics(SM_CYSIZE);
    const int width = pc.m_szCaption_cx;
    CRect button(width - cx, 2, width - 2, cy - 2);
    pc.m_pDC->DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    int leftmost = button.left;
    if ((style & WS_MAXIMIZEBOX) || (frame->GetExStyle() & WS_EX_CONTEXTHELP)) {
        button.OffsetRect(-cx, 0);
        const UINT kind = !(style & WS_MAXIMIZEBOX) ? DFCS_CAPTIONHELP
                          : frame->IsZoomed()       ? DFCS_CAPTIONRESTORE
                                                    : DFCS_CAPTIONMAX;
        pc.m_pDC->DrawFrameControl(&button, DFC_CAPTION, kind);
        leftmost = button.left;
    }
    if (style & WS_MINIMIZEBOX) {
        button.OffsetRect(-(cx - 2), 0);
        pc.m_pDC->DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONMIN);
        leftmost = button.left;
    }
    return width - leftmost - 2;
}

int CCaptionPainter::DrawIcon(const PAINTCAP& pc)
{
    const int cx = GetSystemMetrics(SM_CXSIZE);
    if (CWnd* frame = Frame())
        if (auto icon =
                reinterpret_cast<HICON>(GetClassLongPtrA(frame->GetSafeHwnd(), GCLP_HICONSM)))
            DrawIconEx(pc.m_pDC->GetSafeHdc(), 2, 1, icon, cx - 2, GetSystemMetrics(SM_CYSIZE) - 2,
                       0, nullptr, DI_NORMAL);
    return cx;
}

COLORREF CCaptionPainter::FadedColor(COLORREF colour, int k, int stripWidth, int x0)
{
    // 64-bit: the squares overflow 32 bits on captions a few thousand pixels wide.
    const std::int64_t distance = static_cast<std::int64_t>(k) * stripWidth;
    const std::int64_t square = distance * distance;
    const std::int64_t full = static_cast<std::int64_t>(x0) * x0;
    auto fade = [&](int c) {
        return static_cast<int>(std::max<std::int64_t>(0, c - c * square / full));
    };
    return RGB(fade(GetRValue(colour)), fade(GetGValue(colour)), fade(GetBValue(colour)));
}

void CCaptionPainter::PaintMyCaption(BOOL bActive, PAINTCAP* pc, CString appTitle)
{
    if (!pc) {
        m_fontCaption.DeleteObject();
        return;
    }
    CDC& dc = *pc->m_pDC;
    const int width = pc->m_szCaption_cx;
    const int height = pc->m_szCaption_cy;
    if (!bActive) {
        PaintRect(dc, 0, 0, width, height, GetSysColor(COLOR_INACTIVECAPTION));
    } else {
        const COLORREF colour = GetSysColor(COLOR_ACTIVECAPTION);
        const int x0 = width * 5 / 6;
        const int strip = std::max(width * 5 / 384, 1);
        PaintRect(dc, x0, 0, width - x0, height, colour);
        int end = x0; // the left edge of what is painted so far
        if (strip < x0)
            for (int k = 1;; ++k) {
                const int start = x0 - k * strip;
                if (start <= strip)
                    break;
                PaintRect(dc, start, 0, strip, height, FadedColor(colour, k, strip, x0));
                end = start;
            }
        PaintRect(dc, 0, 0, end, height, RGB(0, 0, 0));
    }

    const int icon = DrawIcon(*pc);
    const int buttons = DrawButtons(*pc);
    if (!m_fontCaption.GetSafeHandle()) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        m_fontCaption.CreateFontIndirect(&metrics.lfCaptionFont);
    }

    CString text = " " + appTitle;
    const CString document = GetDocTitle();
    if (!document.IsEmpty())
        text += "  -  [" + document + "]";
    CRect area(icon + 2, 0, width - buttons, height);
    if (area.IsRectEmpty())
        return;
    CFont* previous = dc.SelectObject(&m_fontCaption);
    dc.SetBkMode(TRANSPARENT);
    COLORREF ink = GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    if (bActive && GetLuminosity(ink) < 90)
        ink = RGB(255, 255, 255);
    dc.SetTextColor(ink);
    dc.DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(previous);
}

CString CCaptionPainter::GetDocTitle()
{
    return CString();
}

void CCaptionPainter::UpdateFrameTitle(CWnd* pWnd, CString title)
{
    if (pWnd)
        pWnd->SetWindowText(title + " " + GetDocTitle());
}

int CCaptionPainter::GetLuminosity(COLORREF colour)
{
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    return ((high + low) * 240 + 255) / 510;
}

void CCaptionPainter::PaintRect(CDC& dc, int x, int y, int w, int h, COLORREF colour)
{
    if (w <= 0 || h <= 0)
        return;
    CBrush brush(colour);
    CBrush* previous = dc.SelectObject(&brush);
    dc.PatBlt(x, y, w, h, PATCOPY);
    dc.SelectObject(previous);
}
