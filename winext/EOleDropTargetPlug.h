#pragma once

#include <afxole.h>
#include <afxwin.h>
#include <winext_export.h>

/// Added as a base by a window class that wants the drag events of its own window.
class WINEXT_EXPORT EOleDropTargetPlug
{
public:
    virtual ~EOleDropTargetPlug() = default;
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                   CPoint point) = 0;
    virtual void OnDragLeave(CWnd* pWnd) = 0;
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point) = 0;
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                        CPoint point) = 0;
    /// (DROPEFFECT)-1 leaves the drop to OnDrop.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point)
    {
        return static_cast<DROPEFFECT>(-1);
    }
};
