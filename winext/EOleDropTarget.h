#pragma once

#include "EOleDropTargetPlug.h"

#include <winext_export.h>

/// A drop target that hands the drag events to a plug, by default the registered window itself
/// when its class is a plug; without one it behaves as the framework's.
class WINEXT_EXPORT EOleDropTarget : public COleDropTarget
{
public:
    EOleDropTarget() = default;

    BOOL Register(CWnd* pWnd);
    /// Not owned.
    void SetPlug(EOleDropTargetPlug* pPlug) { m_pPlug = pPlug; }
    EOleDropTargetPlug* GetPlug() const { return m_pPlug; }

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                        DROPEFFECT dropList, CPoint point) override;

private:
    EOleDropTargetPlug* m_pPlug = nullptr;
};
