#pragma once

#pragma GCC visibility push(default)

#include <afxole.h>

class CGridCtrl;

/// Passes a drag over a grid on to the grid's own drag handlers, which derived grids override.
class CGridDropTarget : public COleDropTarget
{
    DECLARE_DYNAMIC(CGridDropTarget)
public:
    CGridDropTarget() = default;
    ~CGridDropTarget() override;

    /// FALSE when the grid has no window or is registered already.
    BOOL Register(CGridCtrl* pGridCtrl);
    void Revoke() override;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;

private:
    /// The grid when the event is for its window.
    CGridCtrl* GridOf(CWnd* pWnd) const;

    CGridCtrl* m_pGridCtrl = nullptr;
};

#pragma GCC visibility pop
