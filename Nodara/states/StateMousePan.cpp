/*
 * Drags the map with the mouse: a press or move with Shift and the left button down activates the
 * state, and later moves scroll the view by the distance from m_ptLast. Activation sets the cursor
 * and captures the mouse; a release, or a move without Shift, ends it.
 */
#include "states/StateMousePan.h"

#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

bool CStateMousePan::WantsActivation()
{
    if (!(::GetKeyState(VK_SHIFT) & 0x8000) || !(::GetKeyState(VK_LBUTTON) & 0x8000))
        return false;
    CState* pActive = GetStateManager() ? GetStateManager()->GetActiveState() : nullptr;
    return !pActive || pActive == this;
}

int CStateMousePan::LButtonDown(UINT, CPoint& point)
{
    m_ptLast = point;
    if (!WantsActivation())
        return 0;
    Activate(true);
    return 1;
}

int CStateMousePan::MouseMove(UINT, CPoint& point)
{
    if (!WantsActivation()) {
        if (IsActive())
            Activate(false);
        return 0;
    }
    if (!IsActive())
        Activate(true);
    if (CMindMapView* pView = GetMapView()) {
        // Last point minus new point: a move from x 100 to 110 scrolls by -10, so the map follows
        // the pointer.
        pView->OnScrollBy(CSize(m_ptLast.x - point.x, m_ptLast.y - point.y), TRUE);
        CRect corner(0, 0, 1, 1);
        pView->InvalidateRect(&corner, TRUE);
    }
    m_ptLast = point;
    return 1;
}

int CStateMousePan::LButtonUp(UINT, CPoint&)
{
    if (IsActive())
        Activate(false);
    return 0;
}

void CStateMousePan::Activate(bool bActivate)
{
    CState::Activate(bActivate);
    CMindMapView* pView = GetMapView();
    if (bActivate) {
        HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STATE_PAN));
        ::SetCursor(hCursor ? hCursor : ::LoadCursor(nullptr, IDC_SIZEALL));
        if (pView && pView->GetSafeHwnd())
            pView->SetCapture();
    } else {
        // Released only if the view holds it, so another window's capture is left alone.
        if (pView && ::GetCapture() == pView->GetSafeHwnd())
            ::ReleaseCapture();
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    }
}
