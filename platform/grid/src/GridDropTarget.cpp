/*
 * Passes OLE drag and drop events on to the one grid this target is registered for. Register ties
 * the two together, GridOf checks on each event that the window is that grid's, and Revoke undoes
 * the tie. Events for another window, or after Revoke, yield no drop effect.
 */
#include "GridDropTarget.h"

#include "GridCtrl.h"

IMPLEMENT_DYNAMIC(CGridDropTarget, COleDropTarget)

CGridDropTarget::~CGridDropTarget()
{
    CGridDropTarget::Revoke();
}

BOOL CGridDropTarget::Register(CGridCtrl* pGridCtrl)
{
    // The grid needs its window first, and a target already in use must be revoked before it can
    // serve again.
    if (!pGridCtrl || !pGridCtrl->GetSafeHwnd() || m_pGridCtrl)
        return FALSE;
    if (!COleDropTarget::Register(pGridCtrl))
        return FALSE;
    // Set only after OLE has accepted the window, so a failed registration leaves the target free
    // for another try.
    m_pGridCtrl = pGridCtrl;
    return TRUE;
}

void CGridDropTarget::Revoke()
{
    m_pGridCtrl = nullptr;
    COleDropTarget::Revoke();
}

CGridCtrl* CGridDropTarget::GridOf(CWnd* pWnd) const
{
    // Window handles are compared, not CWnd pointers, because MFC can represent one window by
    // different CWnd objects.
    if (!m_pGridCtrl || !pWnd || pWnd->GetSafeHwnd() != m_pGridCtrl->GetSafeHwnd())
        return nullptr;
    return m_pGridCtrl;
}

DROPEFFECT CGridDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                        CPoint point)
{
    CGridCtrl* pGrid = GridOf(pWnd);
    return pGrid ? pGrid->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CGridDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                       CPoint point)
{
    CGridCtrl* pGrid = GridOf(pWnd);
    return pGrid ? pGrid->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void CGridDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (CGridCtrl* pGrid = GridOf(pWnd))
        pGrid->OnDragLeave();
}

BOOL CGridDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                             CPoint point)
{
    CGridCtrl* pGrid = GridOf(pWnd);
    return pGrid ? pGrid->OnDrop(pDataObject, dropEffect, point) : FALSE;
}
