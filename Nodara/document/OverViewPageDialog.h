#pragma once

#include <BCGCBProInc.h>
#include <afxwin.h>
#include <gdiplus.h>

#include <memory>

class CMindMapDoc;
class IMapScroller;

/// The overview panel: the whole map of the active document scaled into the panel, with a
/// darkened frame over the part the map view shows. Dragging the frame scrolls the view.
class COverViewPageDialog : public CBCGPDockingControlBar
{
public:
    /// A rectangle in panel pixels.
    struct Box
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Box&) const = default;
        bool Contains(CPoint point) const
        {
            return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
        }
    };
    /// Where the picture lies in the panel, and the panel pixels per map unit.
    struct Placement
    {
        float fScale = 0;
        Box box;
    };

    COverViewPageDialog();
    ~COverViewPageDialog() override;

    /// The document shown, or null when its map closes.
    void SetDocument(CMindMapDoc* pDocument);
    CMindMapDoc* GetDocument() const { return m_pDocument; }
    /// Scale, placement, frame and picture anew; a hidden panel only invalidates itself.
    void UpdateView();
    /// The frame follows the view's visible area; nothing when it has not moved.
    void UpdateViewport();
    /// Renders the picture again.
    void RedrawMap();

    /// The picture's place for a map of `map` units in a client area of `client` pixels.
    static Placement ComputePlacement(CSize client, CSize map);
    /// The frame, in panel pixels, over the map area shown.
    static Box ComputeFrame(const Gdiplus::RectF& shown, const Placement& placement);
    /// The map point the frame's top-left corner stands for with the frame centred on `point`.
    static CPoint ScrollTarget(CPoint point, const Box& frame, const Placement& placement);

    const Placement& GetPlacement() const { return m_placement; }
    const Box& GetFrame() const { return m_frame; }
    bool IsDragging() const { return m_bDragging; }
    /// The rendered map, or null.
    Gdiplus::Bitmap* GetPicture() const { return m_pPicture.get(); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void RenderMap();
    void ComputeScale();
    IMapScroller* FirstScrollView() const;

    std::unique_ptr<Gdiplus::Bitmap> m_pPicture;
    std::unique_ptr<Gdiplus::Graphics> m_pPictureGraphics;
    CMindMapDoc* m_pDocument = nullptr;
    float m_fScale = 0;
    /// Cleared while the panel moves the cursor itself, so that move is ignored.
    bool m_bCursorJump = false;
    CPoint m_lastMouse;
    CPoint m_scrollTarget;
    Gdiplus::RectF m_shownArea;
    CSize m_mapSize;
    Box m_frame;
    Placement m_placement;
    bool m_bUpdating = false;
    bool m_bDragging = false;
};
