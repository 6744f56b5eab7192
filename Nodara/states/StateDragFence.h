#pragma once

#include "states/StateScrollBase.h"

#include <gdiplus.h>

#include <memory>

/// A rubber-band fence drawn from a press on empty map: on release everything inside it is
/// selected (with Ctrl, toggled).
class CStateDragFence : public CStateScrollBase
{
public:
    /// How far the mouse must move from the press before the fence shows, in pixels.
    static constexpr int kStartDistance = 5;

    CStateDragFence();
    ~CStateDragFence() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT, UINT) override { return 0; }
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;
    void OnDragScrolled(int dx, int dy) override;

    /// Spans the fence from the press to the point, kept within 0 and the document's edge.
    virtual void UpdateFence(CPoint point);

    /// View pixels: x, y, width, height.
    CRect GetFence() const { return m_rcFence; }

private:
    void InvalidateFence();

    std::unique_ptr<Gdiplus::Pen> m_penFence;
    int m_nPressed = 0;
    CRect m_rcFence{0, 0, 0, 0};
    CPoint m_ptStart{0, 0};
};
