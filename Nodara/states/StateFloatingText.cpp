#include "states/StateFloatingText.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/internal/FloatingMoves.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawingEngine.h>
#include <NdBase/NoteTextView.h>

#include <afxwin.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

double FloatingTextDistance(CPoint from, CPoint to)
{
    return std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
}

void FloatingTextCursor()
{
    HCURSOR hCursor =
        ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(CStateFloatingText::kDragCursor));
    ::SetCursor(hCursor ? hCursor : ::LoadCursor(nullptr, IDC_SIZEALL));
}

// The comment owns its preview and drops it at its next change, the move at the drag's end
// included: the ghost is a copy of it.
std::unique_ptr<Gdiplus::Bitmap> FloatingTextGhostOf(CNoteTextView& note,
                                                     const Gdiplus::Rect& bounds)
{
    Gdiplus::Bitmap* pPreview = note.GetPreview(Gdiplus::Size(bounds.Width, bounds.Height));
    if (!pPreview)
        return nullptr;
    const int nWidth = static_cast<int>(pPreview->GetWidth());
    const int nHeight = static_cast<int>(pPreview->GetHeight());
    auto pGhost = std::make_unique<Gdiplus::Bitmap>(std::max(1, nWidth), std::max(1, nHeight),
                                                    Gdiplus::PixelFormat32bppARGB);
    if (pGhost->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Graphics graphics(pGhost.get());
    graphics.DrawImage(pPreview, 0, 0, nWidth, nHeight);
    return pGhost;
}

} // namespace

CStateFloatingText::CStateFloatingText()
{
    Gdiplus::ColorMatrix matrix = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    m_attrGhost.SetColorMatrix(&matrix);
}

CStateFloatingText::~CStateFloatingText() = default;

bool CStateFloatingText::WantsActivation()
{
    return ObjectUnderCursor({"CNoteTextView"}) != nullptr && !IsOtherStateActive();
}

int CStateFloatingText::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    m_pView = dynamic_cast<CNoteTextView*>(ObjectUnderCursor({"CNoteTextView"}));
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pView || !pDocument)
        return 0;
    ++m_nPressed;
    const Gdiplus::Point press = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    m_ptPress = CPoint(press.X, press.Y);
    return 0;
}

void CStateFloatingText::PlaceGhost(CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    HWND hWnd = GetViewWindow();
    if (!pDocument || !hWnd || !m_pGhost)
        return;
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    const Gdiplus::Point corner =
        pDocument->VDocToPaper(Gdiplus::Point(at.X - m_szGrab.cx, at.Y - m_szGrab.cy));
    const int nZoom = pDocument->GetZoomFactor();
    m_ptGhost = CPoint(corner.X, corner.Y);
    m_rcGhost = CRect(m_ptGhost, CSize(static_cast<int>(m_pGhost->GetWidth()) * nZoom / 100,
                                       static_cast<int>(m_pGhost->GetHeight()) * nZoom / 100));
    m_rcGhost.InflateRect(10, 10);
    ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
}

int CStateFloatingText::MouseMove(UINT nFlags, CPoint& point)
{
    if (!WantsActivation() && !IsActive() && !(m_nPressed == 1 && (nFlags & MK_LBUTTON)))
        return 0;
    CStateTextSelector::MouseMove(nFlags, point);
    if (IsActive() && !(::GetKeyState(VK_LBUTTON) & 0x8000)) {
        Activate(false);
        m_nPressed = 0;
        return 1;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !m_pView)
        return 0;
    if (m_nPressed == 1 && !IsActive()) {
        const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
        if (FloatingTextDistance(m_ptPress, CPoint(at.X, at.Y)) <= kDragDistance)
            return 0;
        const Gdiplus::Rect bounds = m_pView->GetBoundingRect().GetRect();
        m_pGhost = FloatingTextGhostOf(*m_pView, bounds);
        // The picture has a margin of 4 around the comment.
        m_szGrab = CSize(m_ptPress.x - bounds.X + 4, m_ptPress.y - bounds.Y + 4);
        Activate(true);
    }
    if (!IsActive())
        return 0;
    PlaceGhost(point);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

int CStateFloatingText::LButtonUp(UINT, CPoint& point)
{
    if (m_nPressed-- != 1) {
        m_nPressed = 0;
        return 0;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    if (!IsActive() || !pDocument)
        return 0;
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    if (FloatingTextDistance(m_ptPress, CPoint(at.X, at.Y)) > kDragDistance) {
        if (auto* pNode = dynamic_cast<CBaseNode*>(ObjectUnderCursor({"CNode"})))
            AttachSelectionTo(pNode);
        else
            MoveSelectionBy(at.X - m_ptPress.x, at.Y - m_ptPress.y);
    }
    Activate(false);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

bool CStateFloatingText::MoveSelectionBy(int dx, int dy)
{
    if (CMindMapDoc* pDocument = GetMapDocument())
        nodara::internal::MoveSelectionBy(*pDocument, dx, dy);
    return true;
}

bool CStateFloatingText::AttachSelectionTo(CBaseNode* pTarget)
{
    if (CMindMapDoc* pDocument = GetMapDocument(); pDocument && pTarget)
        nodara::internal::AttachSelectionTo(*pDocument, *pTarget, GetMapView() != nullptr);
    return true;
}

int CStateFloatingText::DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT)
{
    if (nChar < VK_LEFT || nChar > VK_DOWN)
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1 || IsOtherStateActive())
        return 0;
    auto* pNote = dynamic_cast<CNoteTextView*>(pDocument->GetAt(1));
    if (!pNote)
        return 0;
    if (!IsActive()) {
        m_nKeyStep = 1;
        m_bScrollEnabled = 0;
        Activate(true);
    } else {
        m_nKeyStep = std::min(m_nKeyStep + 1, kMaxKeyStep);
    }
    const int nStep = static_cast<int>(nRepCnt) * m_nKeyStep;
    Gdiplus::Point offset(0, 0);
    if (nChar == VK_LEFT)
        offset.X = -nStep;
    else if (nChar == VK_RIGHT)
        offset.X = nStep;
    else if (nChar == VK_UP)
        offset.Y = -nStep;
    else
        offset.Y = nStep;
    if (offset.X == 0 && offset.Y == 0)
        return 0;
    pDocument->AddToClippingRegion(pNote);
    const Gdiplus::Point centre = pNote->GetFixedPosition(Gdiplus::Point(0, 0));
    pNote->SetCenterPoint(Gdiplus::Point(centre.X + offset.X, centre.Y + offset.Y));
    if (CMindMapView* pView = GetMapView()) {
        pView->InvalidateDirtyRegion();
        const CGDIRect bounds = pNote->GetBoundingRect();
        pView->ScrollRectIntoView(pDocument->VDocToPaper(
            CRect(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                  static_cast<int>(bounds.right), static_cast<int>(bounds.bottom))));
    }
    return 0;
}

int CStateFloatingText::DoOnKeyUp(UINT, UINT, UINT)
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

BOOL CStateFloatingText::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (!IsActive())
        return FALSE;
    CCmdUI* pCmdUI =
        nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) ? static_cast<CCmdUI*>(pExtra) : nullptr;
    return BlockCommand(nID, pCmdUI, -1);
}

int CStateFloatingText::DoSetCursor(UINT, UINT)
{
    if (!IsActive())
        return 0;
    FloatingTextCursor();
    return 1;
}

void CStateFloatingText::Activate(bool bActivate)
{
    CStateTextSelector::Activate(bActivate);
    if (bActivate) {
        FloatingTextCursor();
        return;
    }
    if (HWND hWnd = GetViewWindow())
        ::InvalidateRect(hWnd, &m_rcGhost, TRUE);
    m_pGhost.reset();
    m_pView = nullptr;
    m_bScrollEnabled = 1;
}

void CStateFloatingText::Draw(CDrawingEngine* pEngine)
{
    if (!IsActive() || !m_pView || !m_pGhost || !pEngine)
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
    const Gdiplus::Rect target(at.x, at.y, nWidth * nZoom / 100, nHeight * nZoom / 100);
    pGraphics->DrawImage(m_pGhost.get(), target, 0, 0, nWidth, nHeight, Gdiplus::UnitPixel,
                         &m_attrGhost);
}
