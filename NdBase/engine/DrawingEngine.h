#pragma once

#include "GraphicEngine.h"

#include <afxwin.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <memory>

class CDrawObjectHolder;
class CView;

/// How GetTopGraphics sets up the overlay: 1 document units as the map is drawn, 2 document
/// units unscaled, 3 paper pixels, 4 bitmap pixels.
enum eGraphicType {
    eGraphicDocument = 1,
    eGraphicDocumentUnscaled = 2,
    eGraphicPaper = 3,
    eGraphicBitmap = 4
};

/// The GDI+ graphic engine: zoom, scroll position, client size, the clipping region and the
/// coordinate conversions between document, paper and screen.
class NDBASE_EXPORT CDrawingEngine : public CGraphicEngine
{
public:
    CDrawingEngine();
    ~CDrawingEngine() override;
    CDrawingEngine(const CDrawingEngine&) = delete;
    CDrawingEngine& operator=(const CDrawingEngine&) = delete;

    void AddToClippingRegion(CDisplayableObject* pObject) override;
    /// The shared memory graphics with the page scale set to the zoom; null before the program
    /// made it.
    Gdiplus::Graphics* GetMemoryGraphics() override;
    /// The shared graphics that regions are measured with.
    Gdiplus::Graphics* GetStdGraphics() override;
    void SetClippingRegion(Gdiplus::Rect* pRect, Gdiplus::CombineMode mode) override;
    void SetClippingRegion(Gdiplus::Region* pRegion, Gdiplus::CombineMode mode) override;
    void ResetClippingRegion() override;
    virtual void CleanUpEngine();
    /// Per cent.
    virtual int GetZoomFactor();
    /// The document's width and height in document units; the map document answers it.
    virtual Gdiplus::Size GetDocSize();

    /// Called once when the view is first updated.
    void Init(CDC* pDC);
    /// Also sets the page scale of both memory graphics.
    void SetZoomFactor(int nZoom);
    void SetBitmapOffset(Gdiplus::PointF offset) { m_bitmapOffset = offset; }
    Gdiplus::PointF GetBitmapOffset() const { return m_bitmapOffset; }
    /// The paint handler's update rectangle in document units, united into the next clip.
    void SetClip(Gdiplus::Rect rect) { m_clipRect = rect; }
    Gdiplus::Rect GetClip() const { return m_clipRect; }
    void TopGraphicsHasChanged(bool bChanged) { m_bTopGraphicsChanged = bChanged; }
    bool HasTopGraphicsChanged() const { return m_bTopGraphicsChanged; }
    void SetScrollPosition(Gdiplus::Point position) { m_scrollPosition = position; }
    Gdiplus::Point GetScrollPosition() const { return m_scrollPosition; }
    void SetClientRect(Gdiplus::Rect rect) { m_clientRect = rect; }
    Gdiplus::Rect GetClientRect() const { return m_clientRect; }
    Gdiplus::Region* GetClippingRegion() { return &m_clippingRegion; }
    /// True while the clipping region is infinite and further unions are ignored.
    bool IsFullRepaint() const { return m_bFullRepaint; }
    /// Starts collecting a new area after a paint.
    void ClearClippingRegion();
    void SetSmoothingMode(Gdiplus::SmoothingMode mode) { m_smoothingMode = mode; }
    Gdiplus::SmoothingMode GetSmoothingMode() const { return m_smoothingMode; }
    void SetShowShadows(bool bShow) { m_bShowShadows = bShow; }
    bool GetShowShadows() const { return m_bShowShadows; }
    CDrawObjectHolder* GetDrawObjectHolder() const { return m_pDrawObjectHolder.get(); }

    /// Draws the part of the map inside the clipping region into the shared map bitmap; the
    /// view is not used.
    virtual void CreateMap(CView* pView);
    /// Paints the map bitmap, with the overlay when something was drawn on it, into the
    /// rectangle of the device context, then clears the overlay.
    void DrawDoc(CDC* pDC, CRect* pRect);
    /// Moves the map bitmap's contents with a scroll instead of drawing them again.
    void OffsetBitmap(int dx, int dy);
    /// The overlay graphics set up for the coordinates of `type` (an eGraphicType).
    Gdiplus::Graphics* GetTopGraphics(int type);

    /// Where the document lies in the client area.
    CRect GetDocOnScreenRect();
    /// The part of the document shown, in document units.
    Gdiplus::RectF GetShownVDocRect();
    /// The centre of the shown part, snapped to the document's centre within 10 units.
    Gdiplus::Point GetScrollCenter();
    /// True when the rectangle is wholly shown; otherwise the centre that would show it.
    bool IsRectOnScreen(Gdiplus::Rect rect, Gdiplus::Point& newCenter);
    bool CanRectFitOnScreen(Gdiplus::Rect rect);
    /// True where the zoomed document is narrower (lower) than the client area.
    bool TotalDocWidthShown();
    bool TotalDocHeightShown();

    Gdiplus::Point ScreenToVDoc(Gdiplus::Point point);
    Gdiplus::Point VDocToScreen(Gdiplus::Point point);
    Gdiplus::Point PaperToVDoc(Gdiplus::Point point);
    Gdiplus::Point VDocToPaper(Gdiplus::Point point);
    Gdiplus::Point ScreenToPaper(Gdiplus::Point point);
    Gdiplus::Point PaperToScreen(Gdiplus::Point point);
    Gdiplus::Rect ScreenToVDoc(Gdiplus::Rect rect);
    Gdiplus::Rect VDocToScreen(Gdiplus::Rect rect);
    Gdiplus::Rect PaperToVDoc(Gdiplus::Rect rect);
    Gdiplus::Rect VDocToPaper(Gdiplus::Rect rect);
    Gdiplus::Rect ScreenToPaper(Gdiplus::Rect rect);
    Gdiplus::Rect PaperToScreen(Gdiplus::Rect rect);
    CRect ScreenToVDoc(const CRect& rect);
    CRect VDocToScreen(const CRect& rect);
    CRect PaperToVDoc(const CRect& rect);
    CRect VDocToPaper(const CRect& rect);
    CRect ScreenToPaper(const CRect& rect);
    CRect PaperToScreen(const CRect& rect);

    // Process-wide buffers that the program makes before the first paint and frees at exit;
    // the engine never makes or frees them.
    static Gdiplus::Graphics* m_pStdGraphics;
    static Gdiplus::Bitmap* m_pMemBitmap;
    static Gdiplus::Graphics* m_pMemGraphics;
    static Gdiplus::Bitmap* m_pMemBitmapTop;
    static Gdiplus::Graphics* m_pMemGraphicsTop;

protected:
    Gdiplus::Region m_clippingRegion; // infinite while m_bFullRepaint
    bool m_bFullRepaint = true;
    int m_nZoomFactor = 100;
    bool m_bTopGraphicsChanged = true;
    Gdiplus::Point m_scrollPosition;
    Gdiplus::SmoothingMode m_smoothingMode = Gdiplus::SmoothingModeDefault;
    bool m_bShowShadows = false;
    std::unique_ptr<CDrawObjectHolder> m_pDrawObjectHolder;
    Gdiplus::Rect m_clientRect;
    Gdiplus::PointF m_bitmapOffset;
    Gdiplus::Rect m_clipRect;
    CDisplayableObject* m_pListedDrawNode = nullptr; // the draw node the known areas are of

private:
    /// Where the zoomed document is smaller than the client area it is centred: the offset on
    /// each axis, else 0.
    Gdiplus::Point CentringOffset();
};
