/*
 * Drags the floating comment under the mouse, showing a copy of the comment's own preview as the
 * ghost. The press is taken by the base class. The first move beyond the limit makes the ghost and
 * activates the state, later moves place the ghost, and the release drops the selection and then
 * deactivates. The ghost stays at its unzoomed size with full alpha, and zoom and transparency are
 * applied when it is measured and drawn. While the state is active, commands go through
 * BlockCommand.
 */
#include "states/StateFloatingText.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"

#include <NdBase/DrawingEngine.h>
#include <NdBase/NoteTextView.h>

#include <afxwin.h>

#include <algorithm>
#include <memory>

namespace {

// The comment owns its preview and drops it at its next change, the move at the drag's end
// included: the ghost is a copy of it.
std::unique_ptr<Gdiplus::Bitmap> FloatingTextGhostOf(CNoteTextView& note,
                                                     const Gdiplus::Rect& bounds)
{
    Gdiplus::Bitmap* pPreview = note.GetPreview(Gdiplus::Size(bounds.Width, bounds.Height));
    // Without a preview the drag still works, only no ghost is shown.
    if (!pPreview)
        return nullptr;
    const int nWidth = static_cast<int>(pPreview->GetWidth());
    const int nHeight = static_cast<int>(pPreview->GetHeight());
    // GDI+ cannot create a bitmap with a side of zero, so each side is at least one pixel.
    auto pGhost = std::make_unique<Gdiplus::Bitmap>(std::max(1, nWidth), std::max(1, nHeight),
                                                    Gdiplus::PixelFormat32bppARGB);
    if (pGhost->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Graphics graphics(pGhost.get());
    // The size is given explicitly because GDI+ would otherwise scale the preview by its
    // resolution.
    graphics.DrawImage(pPreview, 0, 0, nWidth, nHeight);
    return pGhost;
}

} // namespace

CStateFloatingText::CStateFloatingText()
    : CStateFloatingObject("CNoteTextView", kDragCursor)
{}

bool CStateFloatingText::IsMoved(CDisplayableObject* pObject) const
{
    return dynamic_cast<CNoteTextView*>(pObject) != nullptr;
}

CNoteTextView* CStateFloatingText::Note() const
{
    return dynamic_cast<CNoteTextView*>(m_pObject);
}

bool CStateFloatingText::WantsActivation()
{
    // A comment under the mouse is not enough: while another state is active, a press on it is not
    // taken.
    return ObjectUnderCursor({"CNoteTextView"}) != nullptr && !IsOtherStateActive();
}

CSize CStateFloatingText::GhostSize() const
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pGhost || !pDocument)
        return CSize(0, 0);
    // The zoom is in percent and fractions are cut off: a ghost of 150 by 40 at zoom 150 measures
    // 225 by 60, and a width of 33 at zoom 75 gives 24.
    const int nZoom = pDocument->GetZoomFactor();
    return CSize(static_cast<int>(m_pGhost->GetWidth()) * nZoom / 100,
                 static_cast<int>(m_pGhost->GetHeight()) * nZoom / 100);
}

int CStateFloatingText::MouseMove(UINT nFlags, CPoint& point)
{
    // A pressed comment keeps receiving moves after the mouse has left it, as long as the button
    // is down. Otherwise a quick move could lose the drag before it starts.
    if (!WantsActivation() && !IsActive() && !(m_nPressed == 1 && (nFlags & MK_LBUTTON)))
        return 0;
    CStateTextSelector::MouseMove(nFlags, point);
    // The button is up although the state is still active, so its release was not seen here. The
    // gesture ends without a drop.
    if (IsActive() && !(::GetKeyState(VK_LBUTTON) & 0x8000)) {
        Activate(false);
        m_nPressed = 0;
        return 1;
    }
    CNoteTextView* pNote = Note();
    if (!GetMapDocument() || !pNote)
        return 0;
    if (m_nPressed == 1 && !IsActive()) {
        if (!BeyondPress(point, kDragDistance))
            return 0;
        const Gdiplus::Rect bounds = pNote->GetBoundingRect().GetRect();
        // The ghost is made before activation, from bounds that the drag has not changed yet.
        m_pGhost = FloatingTextGhostOf(*pNote, bounds);
        // The picture has a margin of 4 around the comment.
        m_szGrab = CSize(m_ptPress.x - bounds.X + 4, m_ptPress.y - bounds.Y + 4);
        Activate(true);
    }
    if (!IsActive())
        return 0;
    if (m_pGhost)
        PlaceGhost(point, GhostSize());
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

int CStateFloatingText::LButtonUp(UINT, CPoint& point)
{
    if (!TakeRelease())
        return 0;
    if (!IsActive() || !GetMapDocument())
        return 0;
    // The drop comes before the deactivation here. It may make the comment discard its preview,
    // which does not matter because the ghost is a separate bitmap.
    DropAt(point);
    Activate(false);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

BOOL CStateFloatingText::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (!IsActive())
        return FALSE;
    // MFC passes a CCmdUI in pExtra only for update notices. For other codes the pointer means
    // something else and must not be cast.
    CCmdUI* pCmdUI =
        nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) ? static_cast<CCmdUI*>(pExtra) : nullptr;
    return BlockCommand(nID, pCmdUI, -1);
}

void CStateFloatingText::Draw(CDrawingEngine* pEngine)
{
    if (!IsActive() || !m_pObject || !m_pGhost || !pEngine)
        return;
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicBitmap);
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pGraphics || !pDocument)
        return;
    CPoint at = m_ptGhost;
    if (pEngine->TotalDocWidthShown() || pEngine->TotalDocHeightShown()) {
        const CRect doc = pEngine->GetDocOnScreenRect();
        at.Offset(-doc.left, -doc.top);
    }
    const int nZoom = pDocument->GetZoomFactor();
    const int nWidth = static_cast<int>(m_pGhost->GetWidth());
    const int nHeight = static_cast<int>(m_pGhost->GetHeight());
    // The size is calculated as in GhostSize, so the rectangle that PlaceGhost repaints covers
    // what is drawn here.
    const Gdiplus::Rect target(at.x, at.y, nWidth * nZoom / 100, nHeight * nZoom / 100);
    // The ghost is a plain copy, so its alpha is halved here, at each drawing.
    pGraphics->DrawImage(m_pGhost.get(), target, 0, 0, nWidth, nHeight, Gdiplus::UnitPixel,
                         &m_attrGhost);
}
