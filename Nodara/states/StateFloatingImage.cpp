#include "states/StateFloatingImage.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/internal/FloatingMoves.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawingEngine.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/Node.h>

#include <BCGPPopupMenu.h>
#include <afxwin.h>
#include <shlwapi.h>

#include <algorithm>
#include <cmath>

namespace {

double Distance(CPoint from, CPoint to)
{
    return std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
}

void SetDragCursor()
{
    HCURSOR hCursor =
        ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(CStateFloatingImage::kDragCursor));
    ::SetCursor(hCursor ? hCursor : ::LoadCursor(nullptr, IDC_SIZEALL));
}

} // namespace

CStateFloatingImage::CStateFloatingImage()
{
    // Red, green and blue as they are, alpha halved.
    Gdiplus::ColorMatrix matrix = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    m_attrGhost.SetColorMatrix(&matrix);
}

CStateFloatingImage::~CStateFloatingImage() = default;

bool CStateFloatingImage::WantsActivation()
{
    return ObjectUnderCursor({"CFloatingImageView"}) != nullptr;
}

int CStateFloatingImage::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    m_pView = dynamic_cast<CFloatingImageView*>(ObjectUnderCursor({"CFloatingImageView"}));
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pView || !pDocument)
        return 0;
    ++m_nPressed;
    const Gdiplus::Point press = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    m_ptPress = CPoint(press.X, press.Y);
    const CGDIRect bounds = m_pView->GetBoundingRect();
    m_szGrab =
        CSize(press.X - static_cast<int>(bounds.left), press.Y - static_cast<int>(bounds.top));
    return 0;
}

void CStateFloatingImage::MakeGhost()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pView || !pDocument)
        return;
    const int nZoom = pDocument->GetZoomFactor();
    m_nGhostWidth = m_pView->GetWidth() * nZoom / 100;
    m_nGhostHeight = m_pView->GetHeight() * nZoom / 100;
    m_pGhost.reset();
    const CString path = m_pView->GetPath();
    // A picture whose file is gone is still dragged, without a ghost.
    if (path.IsEmpty() || !::PathFileExistsA(path) || m_nGhostWidth <= 0 || m_nGhostHeight <= 0)
        return;
    const CStringW wide(path);
    std::unique_ptr<Gdiplus::Image> picture(Gdiplus::Image::FromFile(wide.GetString()));
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok)
        return;
    auto pGhost = std::make_unique<Gdiplus::Bitmap>(m_nGhostWidth, m_nGhostHeight,
                                                    Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(pGhost.get());
    graphics.DrawImage(picture.get(), Gdiplus::Rect(0, 0, m_nGhostWidth, m_nGhostHeight), 0, 0,
                       static_cast<int>(picture->GetWidth()),
                       static_cast<int>(picture->GetHeight()), Gdiplus::UnitPixel, &m_attrGhost);
    m_pGhost = std::move(pGhost);
}

void CStateFloatingImage::PlaceGhost(CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    HWND hWnd = GetViewWindow();
    if (!pDocument || !hWnd)
        return;
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    const Gdiplus::Point corner =
        pDocument->VDocToPaper(Gdiplus::Point(at.X - m_szGrab.cx, at.Y - m_szGrab.cy));
    m_ptGhost = CPoint(corner.X, corner.Y);
    m_rcGhost = CRect(m_ptGhost, CSize(m_nGhostWidth, m_nGhostHeight));
    m_rcGhost.InflateRect(10, 10);
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
}

int CStateFloatingImage::MouseMove(UINT nFlags, CPoint& point)
{
    // A pressed picture keeps the gesture even when a quick move already left it.
    if (!WantsActivation() && !IsActive() && !(m_nPressed == 1 && (nFlags & MK_LBUTTON)))
        return 0;
    CStateTextSelector::MouseMove(nFlags, point);
    if (!(nFlags & MK_LBUTTON))
        m_nPressed = 0;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    if (m_nPressed == 1 && !IsActive()) {
        const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
        if (Distance(m_ptPress, CPoint(at.X, at.Y)) <= kDragDistance)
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
    PlaceGhost(point);
    return 0;
}

int CStateFloatingImage::LButtonUp(UINT, CPoint& point)
{
    if (m_nPressed-- != 1) {
        m_nPressed = 0;
        return 0;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    if (!IsActive() || !pDocument)
        return 0;
    CRect client;
    ::GetClientRect(GetViewWindow(), &client);
    const bool bInside = client.PtInRect(point) != FALSE;
    Activate(false);
    if (!bInside)
        return 0; // let go outside: nothing changes
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    if (Distance(m_ptPress, CPoint(at.X, at.Y)) > kDropDistance) {
        if (auto* pNode = dynamic_cast<CBaseNode*>(ObjectUnderCursor({"CNode"})))
            AttachSelectionTo(pNode);
        else
            MoveSelectionBy(at.X - m_ptPress.x, at.Y - m_ptPress.y);
    }
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

bool CStateFloatingImage::MoveSelectionBy(int dx, int dy)
{
    if (CMindMapDoc* pDocument = GetMapDocument())
        nodara::internal::MoveSelectionBy(*pDocument, dx, dy);
    return true;
}

bool CStateFloatingImage::AttachSelectionTo(CBaseNode* pTarget)
{
    if (CMindMapDoc* pDocument = GetMapDocument(); pDocument && pTarget)
        nodara::internal::AttachSelectionTo(*pDocument, *pTarget, GetMapView() != nullptr);
    return true;
}

int CStateFloatingImage::DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT)
{
    if (nChar == VK_ESCAPE) {
        if (!IsActive())
            return 0;
        Activate(false);
        return 1;
    }
    if (nChar < VK_LEFT || nChar > VK_DOWN)
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1 || IsOtherStateActive())
        return 0;
    auto* pPicture = dynamic_cast<CFloatingImageView*>(pDocument->GetAt(1));
    if (!pPicture)
        return 0;
    if (!IsActive()) {
        m_nKeyStep = 1;
        m_bScrollEnabled = 0;
        Activate(true);
    } else {
        m_nKeyStep = std::min(m_nKeyStep + 1, kMaxKeyStep);
    }
    // A held key speeds up, up to five units a message.
    const int nStep = static_cast<int>(nRepCnt) * m_nKeyStep;
    Gdiplus::Point offset(0, 0);
    switch (nChar) {
    case VK_LEFT:
        offset.X = -nStep;
        break;
    case VK_RIGHT:
        offset.X = nStep;
        break;
    case VK_UP:
        offset.Y = -nStep;
        break;
    default:
        offset.Y = nStep;
        break;
    }
    if (offset.X == 0 && offset.Y == 0)
        return 0;
    pDocument->AddToClippingRegion(pPicture);
    const Gdiplus::Point centre = pPicture->GetFixedPosition(Gdiplus::Point(0, 0));
    pPicture->SetCenterPoint(Gdiplus::Point(centre.X + offset.X, centre.Y + offset.Y));
    if (CMindMapView* pView = GetMapView()) {
        pView->InvalidateDirtyRegion();
        const CGDIRect bounds = pPicture->GetBoundingRect();
        const CRect rect = pDocument->VDocToPaper(
            CRect(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                  static_cast<int>(bounds.right), static_cast<int>(bounds.bottom)));
        pView->ScrollRectIntoView(rect);
    }
    return 0;
}

int CStateFloatingImage::DoOnKeyUp(UINT, UINT, UINT)
{
    if (!IsActive())
        return 0;
    Activate(false);
    CMindMapDoc* pDocument = GetMapDocument();
    // A run of arrow presses is one step.
    if (pDocument && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_MOVE));
    }
    return 1;
}

int CStateFloatingImage::DoSetCursor(UINT, UINT)
{
    if (!IsActive())
        return 0;
    SetDragCursor();
    return 1;
}

void CStateFloatingImage::Activate(bool bActivate)
{
    CStateTextSelector::Activate(bActivate);
    HWND hWnd = GetViewWindow();
    if (bActivate) {
        SetDragCursor();
        if (hWnd)
            ::SetCapture(hWnd);
        return;
    }
    m_bScrollEnabled = 1;
    if (hWnd) {
        ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
        if (::GetCapture() == hWnd)
            ::ReleaseCapture();
    }
    m_nPressed = 0;
    m_pView = nullptr;
    m_pGhost.reset();
}

void CStateFloatingImage::Draw(CDrawingEngine* pEngine)
{
    if (!IsActive() || !m_pView || m_nPressed != 1 || !m_pGhost || !pEngine)
        return;
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicBitmap);
    if (!pGraphics)
        return;
    CPoint at = m_ptGhost;
    // Where the whole document fits, the bitmap starts where the document does.
    if (pEngine->TotalDocWidthShown() || pEngine->TotalDocHeightShown()) {
        const CRect doc = pEngine->GetDocOnScreenRect();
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
    m_rcGhost.OffsetRect(dx, dy);
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(hWnd, &point);
    PlaceGhost(point);
}

int CStateFloatingImage::ContextMenu(CWnd*, CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView)
        return 0;
    CFloatingImageView* pPicture = nullptr;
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
    auto* pPopup = new CBCGPPopupMenu;
    pPopup->Create(pOwner ? pOwner : pView, point.x, point.y, hMenu, FALSE, pOwner == nullptr);
    ::DestroyMenu(hMenus);
    return 1;
}
