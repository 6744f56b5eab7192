#pragma once

#include "states/StateTextSelector.h"

#include <gdiplus.h>

#include <memory>

class CBaseNode;
class CFloatingImageView;

/// Drags a floating picture (a half-transparent ghost follows the mouse) to move it or drop
/// it onto a topic, moves it with the arrow keys and opens its context menu.
class CStateFloatingImage : public CStateTextSelector
{
public:
    /// Map units the mouse must move before a drag starts, and before a drop changes anything.
    static constexpr double kDragDistance = 3.0;
    static constexpr double kDropDistance = 5.0;
    static constexpr int kMaxKeyStep = 5;
    static constexpr UINT kDragCursor = 885;
    static constexpr int kPopup = 5;

    CStateFloatingImage();
    ~CStateFloatingImage() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int DoOnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;
    void OnDragScrolled(int dx, int dy) override;

    virtual bool MoveSelectionBy(int dx, int dy);
    virtual bool AttachSelectionTo(CBaseNode* pTarget);

    int GetKeyStep() const { return m_nKeyStep; }
    bool HasGhost() const { return m_pGhost != nullptr; }

private:
    /// Places the ghost under the mouse (client coordinates) and repaints where it was and is.
    void PlaceGhost(CPoint point);
    void MakeGhost();

    CFloatingImageView* m_pView = nullptr;
    int m_nPressed = 0;
    CPoint m_ptPress{0, 0};
    CSize m_szGrab{0, 0};
    std::unique_ptr<Gdiplus::Bitmap> m_pGhost;
    int m_nGhostWidth = 0;
    int m_nGhostHeight = 0;
    CPoint m_ptGhost{0, 0};
    CRect m_rcGhost{0, 0, 0, 0};
    Gdiplus::ImageAttributes m_attrGhost;
    int m_nKeyStep = 1;
};
