#include "ImageCtrl.h"

#include <string>

IMPLEMENT_DYNAMIC(CImageCtrl, CWnd)

BEGIN_MESSAGE_MAP(CImageCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CImageCtrl::~CImageCtrl() = default;

std::unique_ptr<Gdiplus::Image> CImageCtrl::Load(const CString& path)
{
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), length);
    auto image = std::make_unique<Gdiplus::Image>(wide.c_str());
    if (image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return image;
}

BOOL CImageCtrl::Create(CString path, const RECT& rect, CWnd* parent, bool keepRatio, bool stretch)
{
    m_bKeepRatio = keepRatio;
    m_bStretch = stretch;
    m_pImage = Load(path);
    return CWnd::Create(AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, rect, parent, 1);
}

void CImageCtrl::LoadImageA(CString path)
{
    m_pImage = Load(path);
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CImageCtrl::SetImage(Gdiplus::Image* image)
{
    m_pImage.reset(image ? image->Clone() : nullptr);
    if (GetSafeHwnd())
        Invalidate();
}

void CImageCtrl::SetImage(HBITMAP bitmap)
{
    m_pImage.reset(bitmap ? new Gdiplus::Bitmap(bitmap, nullptr) : nullptr);
    if (GetSafeHwnd())
        Invalidate();
}

void CImageCtrl::RemoveImage()
{
    if (!m_pImage)
        return;
    m_pImage.reset();
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CImageCtrl::SetSizeToImage(float zoom)
{
    m_zoom = zoom;
    if (!m_pImage || !GetSafeHwnd())
        return;
    SetWindowPos(nullptr, 0, 0, static_cast<int>(m_pImage->GetWidth() * zoom),
                 static_cast<int>(m_pImage->GetHeight() * zoom), SWP_NOMOVE | SWP_NOZORDER);
    Invalidate();
}

int CImageCtrl::GetWidth()
{
    CRect rect;
    GetWindowRect(&rect);
    return rect.Width();
}

int CImageCtrl::GetHeight()
{
    CRect rect;
    GetWindowRect(&rect);
    return rect.Height();
}

Gdiplus::Rect CImageCtrl::Placement(CSize client) const
{
    if (!m_pImage)
        return {};
    const int W = static_cast<int>(m_pImage->GetWidth());
    const int H = static_cast<int>(m_pImage->GetHeight());
    const int w = client.cx - 2;
    const int h = client.cy - 2;
    if (W <= 0 || H <= 0)
        return {};
    if (m_bKeepRatio && m_bStretch) {
        if (static_cast<double>(w) / W > static_cast<double>(h) / H) {
            const int width = static_cast<int>(static_cast<double>(W) * h / H);
            return {1 + (w - width) / 2, 1, width, h};
        }
        const int height = static_cast<int>(static_cast<double>(H) * w / W);
        return {1, 1 + (h - height) / 2, w, height};
    }
    if (m_bKeepRatio)
        return {W < w ? 1 + (w - W) / 2 : 1, H < h ? 1 + (h - H) / 2 : 1, W, H};
    if (m_bStretch)
        return {1, 1, w, h};
    const int origin = m_bBorder ? 1 : 0;
    return {W < w ? origin + (w - W) / 2 : origin, H < h ? origin + (h - H) / 2 : origin, W, H};
}

void CImageCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1);
    graphics.DrawRectangle(&black, 0, 0, client.Width() - 1, client.Height() - 1);
    const Gdiplus::Rect inner(1, 1, client.Width() - 2, client.Height() - 2);
    graphics.SetClip(inner);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    graphics.FillRectangle(&white, inner);
    if (!m_pImage)
        return;
    const Gdiplus::Rect target = Placement(client.Size());
    if (!m_bKeepRatio && !m_bStretch && m_bBorder && m_zoom > 0) {
        // The source shrinks with the zoom: a zoom above 1 shows the top-left part enlarged.
        graphics.DrawImage(m_pImage.get(), target, 0, 0,
                           static_cast<INT>(m_pImage->GetWidth() / m_zoom),
                           static_cast<INT>(m_pImage->GetHeight() / m_zoom), Gdiplus::UnitPixel);
        return;
    }
    graphics.DrawImage(m_pImage.get(), target);
}

BOOL CImageCtrl::OnEraseBkgnd(CDC* pDC)
{
    return TRUE;
}
