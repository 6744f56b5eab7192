/*
 * Shows one picture scaled to the window. LoadPicture reads the file and keeps a copy stretched to
 * the client size; OnPaint draws that copy, then the frame, without going back to the file. Call
 * LoadPicture once the window has its size, because the copy takes its resolution from the client
 * area at that moment.
 */
#include "PreviewPopupWnd.h"

#include <gdiplus.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CPreviewPopupWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPreviewPopupWnd::CPreviewPopupWnd() = default;

CPreviewPopupWnd::~CPreviewPopupWnd() = default;

BOOL CPreviewPopupWnd::LoadPicture(const CString& path)
{
    m_pPicture.reset();
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    // With no window the rectangle is 0 by 0, and the bitmap becomes 1 by 1.
    const int nWidth = std::max(1, client.Width());
    const int nHeight = std::max(1, client.Height());
    const CStringW widePath(path.GetString());
    Gdiplus::Bitmap source(widePath.GetString(), FALSE);
    m_pPicture = std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    if (source.GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Graphics graphics(m_pPicture.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.DrawImage(&source, 0, 0, nWidth, nHeight);
    }
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

void CPreviewPopupWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    if (m_pPicture) {
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.DrawImage(m_pPicture.get(), 0, 0, client.Width(), client.Height());
    }
    // Drawn after the picture, which would otherwise cover it.
    Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 2);
    graphics.DrawRectangle(&frame, 0, 0, client.Width() - 1, client.Height() - 1);
}
