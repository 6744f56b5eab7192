/*
 * Drags the floating picture under the mouse and drops it through the shared base. A press on a
 * picture is counted and its grab offset stored. The first move far enough from the press
 * activates the state and builds the ghost, later moves place the ghost, and the release ends the
 * drag before it drops. While active the view holds the mouse capture, so moves and releases
 * outside the window still arrive here. The drop works on the document's selection, not on the
 * pressed object.
 */
#include "states/StateFloatingImage.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/DrawingEngine.h>
#include <NdBase/FloatingImageView.h>

#include <BCGPPopupMenu.h>
#include <afxwin.h>
#include <shlwapi.h>

#include <memory>

CStateFloatingImage::CStateFloatingImage()
    : CStateFloatingObject("CFloatingImageView", kDragCursor)
{}

bool CStateFloatingImage::IsMoved(CDisplayableObject* pObject) const
{
    return dynamic_cast<CFloatingImageView*>(pObject) != nullptr;
}

CFloatingImageView* CStateFloatingImage::Picture() const
{
    return dynamic_cast<CFloatingImageView*>(m_pObject);
}

bool CStateFloatingImage::WantsActivation()
{
    return ObjectUnderCursor({"CFloatingImageView"}) != nullptr;
}

int CStateFloatingImage::LButtonDown(UINT nFlags, CPoint& point)
{
    // The base raises the count only for a press that really hit a picture. An unchanged count
    // therefore means the press was refused, and m_pObject may still be the one from an earlier
    // press.
    const int nPressed = m_nPressed;
    CStateFloatingObject::LButtonDown(nFlags, point);
    CFloatingImageView* pPicture = Picture();
    if (m_nPressed == nPressed || !pPicture)
        return 0;
    // The ghost keeps the picture's corner where it was against the mouse.
    const CGDIRect bounds = pPicture->GetBoundingRect();
    // Both points are in map units: a press at x = 130 on a picture whose left edge is 100 gives a
    // grab of 30.
    m_szGrab = CSize(m_ptPress.x - static_cast<int>(bounds.left),
                     m_ptPress.y - static_cast<int>(bounds.top));
    return 0;
}

void CStateFloatingImage::MakeGhost()
{
    CMindMapDoc* pDocument = GetMapDocument();
    CFloatingImageView* pPicture = Picture();
    if (!pPicture || !pDocument)
        return;
    // The picture's size is in map units and the zoom in percent: a width of 200 at zoom 50 gives
    // a ghost 100 pixels wide. The size is set before the early returns below because PlaceGhost
    // uses it even when there is no ghost.
    const int nZoom = pDocument->GetZoomFactor();
    m_nGhostWidth = pPicture->GetWidth() * nZoom / 100;
    m_nGhostHeight = pPicture->GetHeight() * nZoom / 100;
    m_pGhost.reset();
    const CString path = pPicture->GetPath();
    // A picture whose file is gone is still dragged, without a ghost.
    if (path.IsEmpty() || !::PathFileExistsA(path) || m_nGhostWidth <= 0 || m_nGhostHeight <= 0)
        return;
    const CStringW wide(path);
    std::unique_ptr<Gdiplus::Image> picture(Gdiplus::Image::FromFile(wide.GetString()));
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok)
        return;
    // The ghost is a bitmap of its own, so the loaded image, which keeps its file open, is freed
    // when this method ends.
    auto pGhost = std::make_unique<Gdiplus::Bitmap>(m_nGhostWidth, m_nGhostHeight,
                                                    Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(pGhost.get());
    // The halved alpha is painted into the ghost here. Draw must not apply m_attrGhost again, or
    // the ghost would end up at a quarter of the picture's alpha.
    graphics.DrawImage(picture.get(), Gdiplus::Rect(0, 0, m_nGhostWidth, m_nGhostHeight), 0, 0,
                       static_cast<int>(picture->GetWidth()),
                       static_cast<int>(picture->GetHeight()), Gdiplus::UnitPixel, &m_attrGhost);
    m_pGhost = std::move(pGhost);
}

int CStateFloatingImage::MouseMove(UINT nFlags, CPoint& point)
{
    // A pressed picture keeps the gesture even when a quick move already left it.
    if (!WantsActivation() && !IsActive() && !(m_nPressed == 1 && (nFlags & MK_LBUTTON)))
        return 0;
    CStateTextSelector::MouseMove(nFlags, point);
    // With the button up no press can be pending, so a release that never arrived here cannot
    // start a drag later.
    if (!(nFlags & MK_LBUTTON))
        m_nPressed = 0;
    if (!GetMapDocument())
        return 0;
    if (m_nPressed == 1 && !IsActive()) {
        // The distance must exceed 3 map units: an offset of (3, 0) does not start the drag, (3,
        // 1) with about 3.16 does.
        if (!BeyondPress(point, kDragDistance))
            return 0;
        Activate(true);
        MakeGhost();
    }
    if (!IsActive())
        return 0;
    if (!(nFlags & MK_LBUTTON)) {
        Activate(false); // the drag is cancelled
        return 0;
    }
    PlaceGhost(point, CSize(m_nGhostWidth, m_nGhostHeight));
    return 0;
}

int CStateFloatingImage::LButtonUp(UINT, CPoint& point)
{
    // The press has to be consumed first, even when no drag started, so that a plain click leaves
    // the count at zero.
    if (!TakeRelease())
        return 0;
    if (!IsActive() || !GetMapDocument())
        return 0;
    CRect client;
    ::GetClientRect(GetViewWindow(), &client);
    // Thanks to the capture the point can lie outside the client area. PtInRect counts the left
    // and top edges as inside, the right and bottom edges as outside.
    const bool bInside = client.PtInRect(point) != FALSE;
    // Ending the drag first releases the capture and clears m_pObject and the ghost. DropAt still
    // works afterwards because it needs only m_ptPress and the selection, which Activate leaves
    // alone.
    Activate(false);
    if (!bInside)
        return 0; // let go outside: nothing changes
    DropAt(point);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

int CStateFloatingImage::DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE) {
        // Escape is reported as handled only when there was something to cancel.
        if (!IsActive())
            return 0;
        Activate(false);
        return 1;
    }
    return CStateFloatingObject::DoOnKeyDown(nChar, nRepCnt, nFlags);
}

void CStateFloatingImage::Activate(bool bActivate)
{
    CStateFloatingObject::Activate(bActivate);
    HWND hWnd = GetViewWindow();
    if (bActivate) {
        if (hWnd)
            ::SetCapture(hWnd);
        return;
    }
    // The capture is given back only if this view still holds it, so a capture taken by another
    // window in the meantime is left alone.
    if (hWnd && ::GetCapture() == hWnd)
        ::ReleaseCapture();
    m_nPressed = 0;
}

void CStateFloatingImage::Draw(CDrawingEngine* pEngine)
{
    // The arrow keys also activate this state, but without a press. The check for m_nPressed keeps
    // the ghost out of such moves.
    if (!IsActive() || !m_pObject || m_nPressed != 1 || !m_pGhost || !pEngine)
        return;
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicBitmap);
    if (!pGraphics)
        return;
    CPoint at = m_ptGhost;
    // Where the whole document fits, the bitmap starts where the document does.
    if (pEngine->TotalDocWidthShown() || pEngine->TotalDocHeightShown()) {
        const CRect doc = pEngine->GetDocOnScreenRect();
        // m_ptGhost is in view pixels, so the document's screen offset comes off: a ghost at (300,
        // 200) with the document at (100, 50) is drawn at (200, 150).
        at.Offset(-doc.left, -doc.top);
    }
    pGraphics->DrawImage(m_pGhost.get(), at.x, at.y, m_nGhostWidth, m_nGhostHeight);
    const Gdiplus::Pen frame(Gdiplus::Color(0xFF808080), 1.0f);
    pGraphics->DrawRectangle(&frame, at.x, at.y, m_nGhostWidth, m_nGhostHeight);
}

void CStateFloatingImage::OnDragScrolled(int dx, int dy)
{
    HWND hWnd = GetViewWindow();
    if (!hWnd)
        return;
    // The last painted ghost is looked for where the scroll took it. The map has moved under a
    // mouse that may be standing still, so the ghost is then placed again from the actual cursor
    // position instead of waiting for the next move.
    m_rcGhost.OffsetRect(dx, dy);
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(hWnd, &point);
    PlaceGhost(point, CSize(m_nGhostWidth, m_nGhostHeight));
}

int CStateFloatingImage::ContextMenu(CWnd*, CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView)
        return 0;
    CFloatingImageView* pPicture = nullptr;
    // Windows passes (-1, -1) when the menu is opened from the keyboard. Otherwise the point is in
    // screen coordinates, which is why the picture's position is converted to the screen too.
    if (point.x == -1 && point.y == -1) {
        // The menu key: the menu opens at the selected picture.
        for (int i = 1; i <= pDocument->GetCount() && !pPicture; ++i)
            pPicture = dynamic_cast<CFloatingImageView*>(pDocument->GetAt(i));
        if (pPicture) {
            const Gdiplus::Point at =
                pDocument->VDocToPaper(pPicture->GetFixedPosition(Gdiplus::Point(0, 0)));
            point = CPoint(at.X, at.Y);
            pView->ClientToScreen(&point);
        }
    } else {
        pPicture = dynamic_cast<CFloatingImageView*>(ObjectUnderCursor({"CFloatingImageView"}));
    }
    if (!pPicture)
        return 0;
    // The picture becomes the whole selection before the menu opens, whatever was selected before.
    pDocument->CSelectSet::Clear(false);
    Select(pPicture, true);
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        return 1;
    HMENU hMenu = ::GetSubMenu(hMenus, kPopup);
    // The commands go to the main frame, which routes them to this view.
    CWnd* pOwner = AfxGetMainWnd();
    // The popup deletes itself when its window is destroyed, so the pointer is neither kept nor
    // freed here.
    auto* pPopup = new CBCGPPopupMenu;
    pPopup->Create(pOwner ? pOwner : pView, point.x, point.y, hMenu, FALSE, pOwner == nullptr);
    ::DestroyMenu(hMenus);
    return 1;
}
