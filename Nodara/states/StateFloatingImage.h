#pragma once

#include "states/StateFloatingObject.h"

#include <gdiplus.h>

class CFloatingImageView;

/// Drags a floating picture (a half-transparent ghost follows the mouse) to move it or drop
/// it onto a topic, moves it with the arrow keys and opens its context menu.
class CStateFloatingImage : public CStateFloatingObject
{
public:
    /// Map units the mouse must move before a drag starts.
    static constexpr double kDragDistance = 3.0;
    static constexpr UINT kDragCursor = 885;
    static constexpr int kPopup = 5;

    CStateFloatingImage();

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;
    void OnDragScrolled(int dx, int dy) override;

    bool HasGhost() const { return m_pGhost != nullptr; }

protected:
    bool IsMoved(CDisplayableObject* pObject) const override;

private:
    CFloatingImageView* Picture() const;
    void MakeGhost();

    int m_nGhostWidth = 0;
    int m_nGhostHeight = 0;
};
