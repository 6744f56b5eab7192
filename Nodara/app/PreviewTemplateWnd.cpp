/*
 * Shows a bitmap it owns in a small pop-up that hides itself as soon as it loses activation.
 * SetImage swaps the bitmap and asks for a repaint, and OnPaint clears the client area to white
 * and draws the bitmap where FitPicture puts it.
 */
#include "app/PreviewTemplateWnd.h"

#include <gdiplus.h>

#include <algorithm>

namespace {

constexpr int kPreviewTemplateSize = 200;
constexpr UINT kPreviewTemplateTimer = 33392;

} // namespace

BEGIN_MESSAGE_MAP(CPreviewTemplateWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CPreviewTemplateWnd::CPreviewTemplateWnd() = default;

CPreviewTemplateWnd::~CPreviewTemplateWnd()
{
    // The window is destroyed while m_pBitmap still exists, because members go only after this
    // body has run.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPreviewTemplateWnd::Create(CWnd* pOwner)
{
    const CString windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(WS_EX_TOOLWINDOW, windowClass, "", WS_POPUP | WS_BORDER,
                    CRect(0, 0, kPreviewTemplateSize, kPreviewTemplateSize), pOwner, 0);
}

void CPreviewTemplateWnd::SetImage(Gdiplus::Bitmap* pBitmap)
{
    // The window takes ownership here, so the caller must not delete the bitmap or pass one that
    // something else owns.
    m_pBitmap.reset(pBitmap);
    if (GetSafeHwnd())
        Invalidate();
}

CRect CPreviewTemplateWnd::FitPicture(const CRect& client, int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return CRect(client.CenterPoint(), CSize(0, 0));
    // The smaller ratio keeps the whole picture visible: 400 by 100 in a 200 by 200 client gives a
    // scale of 0.5, a size of 200 by 50 and a top of 75.
    const double scale = std::min(static_cast<double>(client.Width()) / nWidth,
                                  static_cast<double>(client.Height()) / nHeight);
    const int width = static_cast<int>(nWidth * scale);
    const int height = static_cast<int>(nHeight * scale);
    const int left = client.left + (client.Width() - width) / 2;
    const int top = client.top + (client.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

BOOL CPreviewTemplateWnd::OnEraseBkgnd(CDC*)
{
    return TRUE; // painted whole in OnPaint
}

void CPreviewTemplateWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    if (!m_pBitmap || m_pBitmap->GetWidth() == 0)
        return;
    const CRect target = FitPicture(client, static_cast<int>(m_pBitmap->GetWidth()),
                                    static_cast<int>(m_pBitmap->GetHeight()));
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(m_pBitmap.get(), target.left, target.top, target.Width(), target.Height());
}

void CPreviewTemplateWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE)
        return;
    ShowWindow(SW_HIDE);
    // The page that showed it stops waiting to show it again.
    if (CWnd* pOwner = GetOwner(); pOwner && pOwner->GetSafeHwnd())
        pOwner->KillTimer(kPreviewTemplateTimer);
}
