// The strip the user drags to resize a column of docked bars.

#include "BCGCBProInc.h"

// Turns a mouse drag on a thin child window into size changes for a column of docked bars. The
// button press takes the capture and stores the starting point, each move passes its step to
// MoveSlider, and the release ends the drag. MoveSlider works only under a CBCGPMDIFrameWnd, whose
// dock manager does the resizing.
IMPLEMENT_DYNCREATE(CBCGPSlider, CWnd)

BEGIN_MESSAGE_MAP(CBCGPSlider, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CBCGPSlider::CreateFor(CWnd* pFrame, DWORD dwSide)
{
    m_dwSide = dwSide & CBRS_ALIGN_ANY;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "BCGPSlider";
    // AfxRegisterClass succeeds if the class is already registered, so each slider can repeat
    // this.
    AfxRegisterClass(&wc);
    return CWnd::Create("BCGPSlider", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pFrame,
                        0xE900);
}

void CBCGPSlider::PostNcDestroy()
{
    // The object frees itself with its window: create it with new and do not touch it after the
    // window is destroyed.
    delete this;
}

void CBCGPSlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager::GetInstance()->OnDrawSlider(&dc, this, client, FALSE);
}

BOOL CBCGPSlider::OnSetCursor(CWnd*, UINT, UINT)
{
    // Vertical columns (left and right) resize sideways.
    ::SetCursor(::LoadCursor(nullptr, IsHorizontal() ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
}

void CBCGPSlider::OnLButtonDown(UINT, CPoint point)
{
    m_bTracking = TRUE;
    m_ptLast = point;
    // Kept in screen coordinates, which stay valid when a new layout moves the strip itself.
    ClientToScreen(&m_ptLast);
    SetCapture();
}

void CBCGPSlider::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    ClientToScreen(&point);
    // On the right side a drag from x 500 to 490 gives -10, which is passed on as +10.
    const int delta = IsHorizontal() ? point.y - m_ptLast.y : point.x - m_ptLast.x;
    if (delta == 0)
        return;
    m_ptLast = point;
    // Towards the client area grows the bars of the left and top sides.
    MoveSlider((m_dwSide & (CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) ? -delta : delta);
}

void CBCGPSlider::OnLButtonUp(UINT, CPoint)
{
    m_bTracking = FALSE;
    if (GetCapture() == this)
        ::ReleaseCapture();
}

void CBCGPSlider::MoveSlider(int nDelta)
{
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(GetParent());
    if (!pFrame)
        return;
    pFrame->GetDockManager()->ResizeColumn(this, nDelta);
    pFrame->RecalcLayout();
}
