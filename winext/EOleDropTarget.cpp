#include "EOleDropTarget.h"

BOOL EOleDropTarget::Register(CWnd* pWnd)
{
    m_pPlug = dynamic_cast<EOleDropTargetPlug*>(pWnd);
    return COleDropTarget::Register(pWnd);
}

DROPEFFECT EOleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                       CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDragEnter(pWnd, pDataObject, dwKeyState, point);
    return COleDropTarget::OnDragEnter(pWnd, pDataObject, dwKeyState, point);
}

void EOleDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (m_pPlug)
        m_pPlug->OnDragLeave(pWnd);
    COleDropTarget::OnDragLeave(pWnd);
}

DROPEFFECT EOleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                      CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDragOver(pWnd, pDataObject, dwKeyState, point);
    return COleDropTarget::OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

BOOL EOleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                            CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDrop(pWnd, pDataObject, dropEffect, point);
    return COleDropTarget::OnDrop(pWnd, pDataObject, dropEffect, point);
}

DROPEFFECT EOleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
    return COleDropTarget::OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
}
