// The control bar that shows a dockable dialog.

#include "DialogDock.h"

#include "DockableDlg.h"
#include "EMDIFrameWnd.h"

// Hosts a dialog as the child of a control bar, so that a frame can dock, float and resize it.
// CreateIt builds the bar window, then the dialog inside it, and takes the bar's first size from
// the dialog. That size is kept in m_nWidth and m_nHeight, which the layout methods return to the
// frame; OnSize then fits the dialog to whatever window size results.
IMPLEMENT_DYNAMIC(CDialogDock, CControlBar)

BEGIN_MESSAGE_MAP(CDialogDock, CControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_PAINT()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDialogDock::CDialogDock()
{
    m_dwStyle = CBRS_ALIGN_TOP;
}

BOOL CDialogDock::CreateIt(CWnd* pParentWnd, CDockableDlg* pDialog)
{
    if (!pParentWnd || !pDialog)
        return FALSE;
    WNDCLASS wc{};
    wc.style = CS_NOCLOSE | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "DialogDockBar";
    AfxRegisterClass(&wc);
    // 0x1405: docked on the left with a border at the right, sized dynamically.
    if (!CreateBar("DialogDockBar", WS_CHILD | WS_VISIBLE | (0x1405 & ~CBRS_FLOATING), pParentWnd,
                   pDialog->_GetDlgId()))
        return FALSE;
    // The bar can be sized before the dialog has a window, so OnSize tests the dialog's handle as
    // well as this pointer.
    m_pDockedDialog = pDialog;
    if (!pDialog->CDialog::Create(pDialog->_GetDlgId(), this))
        return FALSE;
    // The dialog must be a child window without caption or sizing border to sit inside the bar and
    // move with it.
    pDialog->ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_CHILD);
    if (::GetParent(pDialog->m_hWnd) != m_hWnd)
        ::SetParent(pDialog->m_hWnd, m_hWnd);
    pDialog->ShowWindow(SW_SHOW);
    CRect rect;
    pDialog->GetWindowRect(&rect);
    m_nWidth = rect.Width() + m_cxLeftBorder + m_cxRightBorder;
    m_nHeight = rect.Height() + m_cyTopBorder + m_cyBottomBorder;
    m_nMRUWidth = m_nWidth;
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    return TRUE;
}

int CDialogDock::OnCreate(LPCREATESTRUCT lpcs)
{
    return CControlBar::OnCreate(lpcs) == -1 ? -1 : 0;
}

void CDialogDock::SetFixedWidth(int cx)
{
    m_nWidth = cx;
    m_nMRUWidth = cx;
}

void CDialogDock::SetFixedHeight(int cy)
{
    m_nHeight = cy;
}

void CDialogDock::StartDrag(CPoint pt)
{
    if (m_pDockContext) {
        m_pDockContext->StartDrag(pt);
        return;
    }
    // Without a drag tracker the bar goes straight to where the drag began.
    if (auto* pFrame = dynamic_cast<EMDIFrameWnd*>(AfxGetMainWnd()))
        pFrame->FloatControlBar(this, pt);
}

CSize CDialogDock::CalcFixedLayout(BOOL, BOOL)
{
    return CSize(m_nWidth, m_nHeight);
}

CSize CDialogDock::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // With LM_LENGTHY the length is a height, otherwise a width; zero or less changes nothing. A
    // length of 250 with LM_COMMIT sets both the width and the remembered width to 250, and a
    // later call with LM_MRUWIDTH brings 250 back.
    if (nMode & LM_LENGTHY) {
        if (nLength > 0)
            m_nHeight = nLength;
    } else if (nLength > 0) {
        m_nWidth = nLength;
    }
    if (nMode & LM_MRUWIDTH)
        m_nWidth = m_nMRUWidth;
    if (nMode & LM_COMMIT)
        m_nMRUWidth = m_nWidth;
    return CSize(m_nWidth, m_nHeight);
}

void CDialogDock::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    if (m_pDockedDialog && m_pDockedDialog->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        m_pDockedDialog->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                                      SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CDialogDock::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CControlBar::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMaxTrackSize = CPoint(600, 600);
    lpMMI->ptMaxSize.x = 400;
}

void CDialogDock::OnPaint()
{
    // The base paint handler is not called, so the update region has to be validated here;
    // otherwise Windows would send WM_PAINT again and again.
    ValidateRect(nullptr);
    m_bActivated = TRUE;
}

void CDialogDock::OnLButtonDblClk(UINT, CPoint point)
{
    auto* pFrame = dynamic_cast<EMDIFrameWnd*>(AfxGetMainWnd());
    if (!pFrame || !pFrame->CanDock())
        return;
    // A double click toggles docked and floating.
    if (m_pDockContext) {
        m_pDockContext->ToggleDocking();
        return;
    }
    if (IsFloating()) {
        pFrame->DockControlBar(this);
    } else {
        // FloatControlBar expects screen coordinates, while the message gives client ones.
        ClientToScreen(&point);
        pFrame->FloatControlBar(this, point);
    }
}
