#include "DrawingEngine.h"

#include "DisplayableObject.h"
#include "DrawObjectHolder.h"

Gdiplus::Graphics* CDrawingEngine::m_pStdGraphics = nullptr;
Gdiplus::Bitmap* CDrawingEngine::m_pMemBitmap = nullptr;
Gdiplus::Graphics* CDrawingEngine::m_pMemGraphics = nullptr;
Gdiplus::Bitmap* CDrawingEngine::m_pMemBitmapTop = nullptr;
Gdiplus::Graphics* CDrawingEngine::m_pMemGraphicsTop = nullptr;

CDrawingEngine::CDrawingEngine()
    : m_pDrawObjectHolder(std::make_unique<CDrawObjectHolder>())
{
    m_clippingRegion.MakeInfinite();
}

CDrawingEngine::~CDrawingEngine() = default;

void CDrawingEngine::AddToClippingRegion(CDisplayableObject* pObject)
{
    if (!pObject || m_bFullRepaint)
        return;
    Gdiplus::Rect bounds = pObject->GetBoundingRect().GetRect();
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    bounds.Inflate(5, 5);
    SetClippingRegion(&bounds, Gdiplus::CombineModeUnion);
}

Gdiplus::Graphics* CDrawingEngine::GetMemoryGraphics()
{
    if (m_pMemGraphics)
        m_pMemGraphics->SetPageScale(static_cast<Gdiplus::REAL>(GetZoomFactor() * 0.01));
    return m_pMemGraphics;
}

Gdiplus::Graphics* CDrawingEngine::GetStdGraphics()
{
    return m_pStdGraphics;
}

void CDrawingEngine::SetClippingRegion(Gdiplus::Rect* pRect, Gdiplus::CombineMode mode)
{
    if (!pRect)
        return;
    Gdiplus::Region region(*pRect);
    SetClippingRegion(&region, mode);
}

void CDrawingEngine::SetClippingRegion(Gdiplus::Region* pRegion, Gdiplus::CombineMode mode)
{
    if (!pRegion || !m_pMemGraphics)
        return;
    if (m_bFullRepaint && mode == Gdiplus::CombineModeUnion)
        return;
    switch (mode) {
    case Gdiplus::CombineModeReplace:
        m_clippingRegion.MakeEmpty();
        m_clippingRegion.Union(pRegion);
        break;
    case Gdiplus::CombineModeIntersect:
        m_clippingRegion.Intersect(pRegion);
        break;
    case Gdiplus::CombineModeXor:
        m_clippingRegion.Xor(pRegion);
        break;
    case Gdiplus::CombineModeExclude:
        m_clippingRegion.Exclude(pRegion);
        break;
    case Gdiplus::CombineModeComplement:
        m_clippingRegion.Complement(pRegion);
        break;
    default:
        m_clippingRegion.Union(pRegion);
        break;
    }
    m_bFullRepaint = m_clippingRegion.IsInfinite(nullptr) != FALSE;
}

void CDrawingEngine::ResetClippingRegion()
{
    m_clippingRegion.MakeInfinite();
    m_bFullRepaint = true;
}

void CDrawingEngine::ClearClippingRegion()
{
    m_clippingRegion.MakeEmpty();
    m_bFullRepaint = false;
}

void CDrawingEngine::CleanUpEngine() {}

int CDrawingEngine::GetZoomFactor()
{
    return m_nZoomFactor;
}

Gdiplus::Size CDrawingEngine::GetDocSize()
{
    return Gdiplus::Size(0, 0);
}

Gdiplus::Point CDrawingEngine::CentringOffset()
{
    const Gdiplus::Size doc = GetDocSize();
    const int nZoom = GetZoomFactor();
    const int nWidth = static_cast<int>(static_cast<long long>(doc.Width) * nZoom / 100);
    const int nHeight = static_cast<int>(static_cast<long long>(doc.Height) * nZoom / 100);
    return Gdiplus::Point(nWidth < m_clientRect.Width ? (m_clientRect.Width - nWidth) / 2 : 0,
                          nHeight < m_clientRect.Height ? (m_clientRect.Height - nHeight) / 2 : 0);
}

Gdiplus::Point CDrawingEngine::VDocToPaper(Gdiplus::Point point)
{
    const Gdiplus::Size doc = GetDocSize();
    const int nZoom = GetZoomFactor();
    const Gdiplus::Point offset = CentringOffset();
    const int nWidth = static_cast<int>(static_cast<long long>(doc.Width) * nZoom / 100);
    const int nHeight = static_cast<int>(static_cast<long long>(doc.Height) * nZoom / 100);
    int x = static_cast<int>(static_cast<long long>(point.X) * nZoom / 100);
    int y = static_cast<int>(static_cast<long long>(point.Y) * nZoom / 100);
    x += nWidth > m_clientRect.Width ? -m_scrollPosition.X : offset.X;
    y += nHeight > m_clientRect.Height ? -m_scrollPosition.Y : offset.Y;
    return Gdiplus::Point(x, y);
}

Gdiplus::Point CDrawingEngine::PaperToVDoc(Gdiplus::Point point)
{
    const Gdiplus::Size doc = GetDocSize();
    const int nZoom = GetZoomFactor() > 0 ? GetZoomFactor() : 100;
    const Gdiplus::Point offset = CentringOffset();
    const int nWidth = static_cast<int>(static_cast<long long>(doc.Width) * nZoom / 100);
    const int nHeight = static_cast<int>(static_cast<long long>(doc.Height) * nZoom / 100);
    long long x = point.X + (nWidth > m_clientRect.Width ? m_scrollPosition.X : -offset.X);
    long long y = point.Y + (nHeight > m_clientRect.Height ? m_scrollPosition.Y : -offset.Y);
    return Gdiplus::Point(static_cast<int>(x * 100 / nZoom), static_cast<int>(y * 100 / nZoom));
}

Gdiplus::Point CDrawingEngine::PaperToScreen(Gdiplus::Point point)
{
    const Gdiplus::Point offset = CentringOffset();
    return Gdiplus::Point(point.X + offset.X, point.Y + offset.Y);
}

Gdiplus::Point CDrawingEngine::ScreenToPaper(Gdiplus::Point point)
{
    const Gdiplus::Point offset = CentringOffset();
    return Gdiplus::Point(point.X - offset.X, point.Y - offset.Y);
}

Gdiplus::Point CDrawingEngine::ScreenToVDoc(Gdiplus::Point point)
{
    return PaperToVDoc(ScreenToPaper(point));
}

Gdiplus::Point CDrawingEngine::VDocToScreen(Gdiplus::Point point)
{
    return PaperToScreen(VDocToPaper(point));
}

namespace {

template <class Convert> Gdiplus::Rect ConvertRect(const Gdiplus::Rect& rect, Convert convert)
{
    const Gdiplus::Point topLeft = convert(Gdiplus::Point(rect.X, rect.Y));
    const Gdiplus::Point bottomRight =
        convert(Gdiplus::Point(rect.X + rect.Width, rect.Y + rect.Height));
    return Gdiplus::Rect(topLeft.X, topLeft.Y, bottomRight.X - topLeft.X,
                         bottomRight.Y - topLeft.Y);
}

template <class Convert> CRect ConvertRect(const CRect& rect, Convert convert)
{
    const Gdiplus::Point topLeft = convert(Gdiplus::Point(rect.left, rect.top));
    const Gdiplus::Point bottomRight = convert(Gdiplus::Point(rect.right, rect.bottom));
    return CRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

} // namespace

#define NDBASE_RECT_CONVERSION(Name)                                                               \
    Gdiplus::Rect CDrawingEngine::Name(Gdiplus::Rect rect)                                         \
    {                                                                                              \
        return ConvertRect(rect, [this](Gdiplus::Point point) { return Name(point); });            \
    }                                                                                              \
    CRect CDrawingEngine::Name(const CRect& rect)                                                  \
    {                                                                                              \
        return ConvertRect(rect, [this](Gdiplus::Point point) { return Name(point); });            \
    }

NDBASE_RECT_CONVERSION(ScreenToVDoc)
NDBASE_RECT_CONVERSION(VDocToScreen)
NDBASE_RECT_CONVERSION(PaperToVDoc)
NDBASE_RECT_CONVERSION(VDocToPaper)
NDBASE_RECT_CONVERSION(ScreenToPaper)
NDBASE_RECT_CONVERSION(PaperToScreen)

#undef NDBASE_RECT_CONVERSION
