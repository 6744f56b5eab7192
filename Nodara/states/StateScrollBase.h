#pragma once

#include "states/State.h"

/// The base of the states that work while the mouse drags: near or beyond the view's edges the
/// view scrolls in steps, and the derived state hears how far it moved.
class CStateScrollBase : public CState
{
public:
    static constexpr UINT TIMER_DRAG_SCROLL = 33382;
    static constexpr int kNoScroll = 0xffff;

    CStateScrollBase();
    ~CStateScrollBase() override = default;

    int MouseMove(UINT nFlags, CPoint& point) override;
    void OnStateTimer(UINT nID) override;

    /// One step at the point (client coordinates): true when the view scrolls or is about to.
    virtual bool DoDragScroll(CPoint point);
    /// How far the last step moved the view (old scroll position minus new).
    virtual CPoint GetScrolled() const { return m_ptScrolled; }
    virtual bool IsDragScrolling() const;
    virtual void OnDragScrolled(int, int) {}

    int GetScrollInset() const { return m_nScrollInset; }
    int GetScrollInterval() const { return m_nScrollInterval; }

protected:
    /// The clock the steps are timed by.
    virtual DWORD Now() const;

    /// Also scroll while the cursor is outside the view.
    BYTE m_bScrollOutside = 1;
    /// The band along the inside of the view's edges in which scrolling starts, in pixels.
    int m_nScrollInset = 11;
    int m_nScrollInterval = 50;
    BYTE m_bScrollEnabled = 1;
    DWORD m_dwLastScrollTick = 0;
    int m_nLastScrollCode = kNoScroll;
    CPoint m_ptScrolled{0, 0};
};
