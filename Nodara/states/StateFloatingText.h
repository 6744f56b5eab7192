#pragma once

#include "states/StateTextSelector.h"

#include <gdiplus.h>

#include <memory>

class CBaseNode;
class CNoteTextView;

/// Drags a floating comment (a half-transparent picture of it follows the mouse) to move it
/// or drop it onto a topic, and moves it with the arrow keys.
class CStateFloatingText : public CStateTextSelector
{
public:
    /// Map units the mouse must move before a drag starts or a drop changes anything.
    static constexpr double kDragDistance = 5.0;
    static constexpr int kMaxKeyStep = 5;
    static constexpr UINT kDragCursor = 795;

    CStateFloatingText();
    ~CStateFloatingText() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int DoOnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;

    virtual bool MoveSelectionBy(int dx, int dy);
    virtual bool AttachSelectionTo(CBaseNode* pTarget);

    int GetKeyStep() const { return m_nKeyStep; }

private:
    void PlaceGhost(CPoint point);

    CNoteTextView* m_pView = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_pGhost;
    int m_nPressed = 0;
    CPoint m_ptPress{0, 0};
    CSize m_szGrab{0, 0};
    CPoint m_ptGhost{0, 0};
    CRect m_rcGhost{0, 0, 0, 0};
    Gdiplus::ImageAttributes m_attrGhost;
    int m_nKeyStep = 1;
};
