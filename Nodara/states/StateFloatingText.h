#pragma once

#include "states/StateFloatingObject.h"

class CNoteTextView;

/// Drags a floating comment (a half-transparent picture of it follows the mouse) to move it
/// or drop it onto a topic, and moves it with the arrow keys.
class CStateFloatingText : public CStateFloatingObject
{
public:
    /// Map units the mouse must move before a drag starts.
    static constexpr double kDragDistance = 5.0;
    static constexpr UINT kDragCursor = 795;

    CStateFloatingText();

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool WantsActivation() override;
    void Draw(CDrawingEngine* pEngine) override;

protected:
    bool IsMoved(CDisplayableObject* pObject) const override;

private:
    CNoteTextView* Note() const;
    /// The ghost's size on the screen at the document's zoom.
    CSize GhostSize() const;
};
