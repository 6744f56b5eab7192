#pragma once

#include "EOleDropTarget.h"

#include <afxctrls.h>
#include <winext_export.h>

/// An owner-drawn button showing an icon that accepts drops (as a move) without reading them;
/// derived classes override the drop handlers. It registers itself when its control is
/// attached.
class WINEXT_EXPORT CDropTargetIcon : public CButton, public EOleDropTargetPlug
{
public:
    CDropTargetIcon() = default;
    /// Destroys the icon it holds.
    ~CDropTargetIcon() override;

    /// Takes the handle over.
    void SetIcon(HICON icon);
    /// From the module, or with none from the resource chain.
    void SetIcon(UINT iconId, HINSTANCE module);

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;

    EOleDropTarget m_dropTarget;
    HICON m_hIcon = nullptr;
};
