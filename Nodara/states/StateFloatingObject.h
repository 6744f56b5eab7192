#pragma once

#include "states/StateTextSelector.h"

#include <gdiplus.h>

#include <memory>

class CBaseNode;
class CDisplayableObject;

/// What the floating picture and floating comment states share: the press that may start a
/// drag, the half-transparent ghost that follows the mouse, the drop that moves the selection
/// or hands it to a topic, and the arrow keys that move the one selected object.
class CStateFloatingObject : public CStateTextSelector
{
public:
    /// Map units between press and release beyond which a drop changes anything.
    static constexpr double kDropDistance = 5.0;
    static constexpr int kMaxKeyStep = 5;

    ~CStateFloatingObject() override;

    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int DoOnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void Activate(bool bActivate) override;

    virtual bool MoveSelectionBy(int dx, int dy);
    virtual bool AttachSelectionTo(CBaseNode* pTarget);

    int GetKeyStep() const { return m_nKeyStep; }

protected:
    /// `pszObjectClass`: the class of the objects dragged; `nDragCursor`: the cursor resource
    /// shown while active.
    CStateFloatingObject(const char* pszObjectClass, UINT nDragCursor);

    /// Whether the object is one this state moves.
    virtual bool IsMoved(CDisplayableObject* pObject) const = 0;

    void ShowDragCursor() const;
    /// The mouse (client coordinates) is more than `dDistance` map units from the press.
    bool BeyondPress(CPoint point, double dDistance) const;
    /// Places the ghost of `size` view pixels under the mouse (client coordinates) and repaints
    /// where it was and is.
    void PlaceGhost(CPoint point, CSize size);
    /// Counts a release; false when no press of a possible drag preceded it.
    bool TakeRelease();
    /// Moves the selection by the distance from the press or hands it to the topic under the
    /// mouse, when the release is far enough from the press.
    void DropAt(CPoint point);

    const char* const m_pszObjectClass;
    const UINT m_nDragCursor;
    CDisplayableObject* m_pObject = nullptr; // under the press; not owned
    int m_nPressed = 0;
    CPoint m_ptPress{0, 0}; // map coordinates
    CSize m_szGrab{0, 0};
    std::unique_ptr<Gdiplus::Bitmap> m_pGhost;
    CPoint m_ptGhost{0, 0};
    CRect m_rcGhost{0, 0, 0, 0};
    Gdiplus::ImageAttributes m_attrGhost; // halves the ghost's alpha
    int m_nKeyStep = 1;
};
