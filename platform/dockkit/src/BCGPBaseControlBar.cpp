// What the kit's bars share: floating, showing and their place in the saved layout.

#include "BCGCBProInc.h"

// Moves a bar out of its frame's docking layout into a floating mini frame, shows or hides the two
// together, and keeps the bar's place in the application profile. The dock manager is reached
// through m_pDockSite, the mini frame through the parent window. SaveState writes the live place,
// while LoadState only fills m_savedPlace and moves nothing. Both build their section in
// GetStateSection, so they must be given matching names, indexes and ids.
IMPLEMENT_DYNAMIC(CBCGPBaseControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CBCGPBaseControlBar, CControlBar)
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPBaseControlBar::CBCGPBaseControlBar() = default;

// Covers a bar whose window was not destroyed first: once the base destructor runs, messages no
// longer reach this class's OnDestroy.
CBCGPBaseControlBar::~CBCGPBaseControlBar()
{
    UndockFromFrame();
}

namespace {

CBCGPDockManager* DockManagerOf(CFrameWnd* pFrame)
{
    // Null for a null frame and for any frame of another class; callers then treat the bar as
    // having no dock manager.
    auto* pMDIFrame = dynamic_cast<CBCGPMDIFrameWnd*>(pFrame);
    return pMDIFrame ? pMDIFrame->GetDockManager() : nullptr;
}

} // namespace

void CBCGPBaseControlBar::UndockFromFrame()
{
    if (CBCGPDockManager* pManager = DockManagerOf(m_pDockSite))
        pManager->RemoveBar(this);
}

void CBCGPBaseControlBar::OnDestroy()
{
    UndockFromFrame();
    CControlBar::OnDestroy();
}

CBCGPMiniFrameWnd* CBCGPBaseControlBar::GetParentMiniFrame() const
{
    // The handle is tested first because GetParent needs a live window. A bar whose parent is any
    // other window gives null.
    return m_hWnd ? dynamic_cast<CBCGPMiniFrameWnd*>(GetParent()) : nullptr;
}

BOOL CBCGPBaseControlBar::FloatControlBar(CRect rectFloat, BCGP_DOCK_METHOD, bool bShow)
{
    if (!m_hWnd || !CanFloat())
        return FALSE;
    // The frame is picked before the bar is undocked and given a new parent, and is stored again
    // as the dock site below.
    CFrameWnd* pFrame = m_pDockSite ? m_pDockSite : GetParentFrame();
    UndockFromFrame();
    m_rectFloat = rectFloat;
    if (CBCGPMiniFrameWnd* pOld = GetParentMiniFrame()) {
        // Only the top-left corner of rectFloat counts here; SizeToBar sets the size further down.
        pOld->SetWindowPos(nullptr, rectFloat.left, rectFloat.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        auto* pNew = new CBCGPMiniFrameWnd;
        if (!pNew->CreateFor(this, rectFloat, pFrame)) {
            delete pNew;
            return FALSE;
        }
    }
    // The alignment bits are separate flags, so the old side must be cleared or a bar from the
    // left would carry both left and top.
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_FLOATING | CBRS_ALIGN_TOP;
    m_pDockSite = pFrame;
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame()) {
        pMini->SizeToBar();
        // SW_SHOWNA shows the window without activating it, so the focus stays where the user was
        // working.
        ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
        pMini->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
    if (pFrame)
        pFrame->RecalcLayout();
    return TRUE;
}

void CBCGPBaseControlBar::ShowControlBar(BOOL bShow, BOOL bDelay, BOOL)
{
    if (!m_hWnd)
        return;
    ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame())
        pMini->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (CFrameWnd* pFrame = GetDockingFrame()) {
        // A delayed layout is left to idle time, so showing several bars in a row can cost one
        // layout instead of one for each.
        if (bDelay)
            pFrame->DelayRecalcLayout();
        else
            pFrame->RecalcLayout();
    }
}

// The point is in screen coordinates, or (-1, -1) when the menu was asked for from the keyboard.
// Each half of the LPARAM holds 16 bits, so the receiver must read them as signed.
void CBCGPBaseControlBar::OnContextMenu(CWnd*, CPoint point)
{
    // The frame decides what the menu of its bars holds.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->SendMessage(BCGM_TOOLBARMENU, reinterpret_cast<WPARAM>(m_hWnd),
                            MAKELPARAM(point.x, point.y));
}

// With base "Layout", kind "BCGPControlBar" and id 120 the result is "Layout\BCGPControlBar-120";
// an nIndex of 2 is put straight after the id, giving "-1202".
CString CBCGPBaseControlBar::GetStateSection(LPCTSTR lpszProfileName, LPCTSTR lpszKind, int nIndex,
                                             UINT uiID) const
{
    CString section = lpszProfileName ? lpszProfileName : "";
    if (section.IsEmpty()) {
        if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent())
            section = pWorkspace->GetRegistryBase();
    }
    if (!section.IsEmpty() && section.Right(1) != "\\")
        section += "\\";
    // An id of -1 stands for the window's own control id, or 0 without a window, so a bar not yet
    // created needs its id passed in.
    if (uiID == static_cast<UINT>(-1))
        uiID = m_hWnd ? static_cast<UINT>(::GetDlgCtrlID(m_hWnd)) : 0;
    CString name;
    if (nIndex >= 0)
        name.Format("%s-%u%d", lpszKind, uiID, nIndex);
    else
        name.Format("%s-%u", lpszKind, uiID);
    return section + name;
}

BOOL CBCGPBaseControlBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    const CString section = GetStateSection(lpszProfileName, "BCGPControlBar", nIndex, uiID);
    SavedPlace place;
    // Align doubles as the mark that a place was saved: the default of -1 can only come back when
    // the entry is missing or negative.
    const int nAlign = static_cast<int>(pApp->GetProfileInt(section, "Align", -1));
    if (nAlign < 0)
        return FALSE; // nothing saved: the bar stays where the program put it
    place.bValid = TRUE;
    place.dwAlign = static_cast<DWORD>(nAlign) & CBRS_ALIGN_ANY;
    place.bVisible = pApp->GetProfileInt(section, "Visible", 1) != 0;
    place.bFloating = pApp->GetProfileInt(section, "Floating", 0) != 0;
    place.nRow = static_cast<int>(pApp->GetProfileInt(section, "Row", 0));
    place.nOrder = static_cast<int>(pApp->GetProfileInt(section, "Order", 0));
    place.rectFloat.SetRect(static_cast<int>(pApp->GetProfileInt(section, "FloatLeft", 100)),
                            static_cast<int>(pApp->GetProfileInt(section, "FloatTop", 100)),
                            static_cast<int>(pApp->GetProfileInt(section, "FloatRight", 300)),
                            static_cast<int>(pApp->GetProfileInt(section, "FloatBottom", 300)));
    place.size.cx = static_cast<int>(pApp->GetProfileInt(section, "Width", 0));
    place.size.cy = static_cast<int>(pApp->GetProfileInt(section, "Height", 0));
    // Assigned as a whole at the end, so a failed load leaves the earlier m_savedPlace untouched.
    m_savedPlace = place;
    return TRUE;
}

BOOL CBCGPBaseControlBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !m_hWnd)
        return FALSE;
    const CString section = GetStateSection(lpszProfileName, "BCGPControlBar", nIndex, uiID);
    DWORD dwSide = 0;
    int nRow = 0;
    int nOrder = 0;
    CBCGPDockManager* pManager = DockManagerOf(m_pDockSite);
    const BOOL bDocked = pManager && pManager->GetPlace(this, dwSide, nRow, nOrder);
    if (!bDocked && !IsFloating())
        return TRUE; // neither docked nor floating (inside a tab group): nothing of its own
    // A floating bar has no side, but still writes a non-negative Align so that LoadState accepts
    // the section.
    pApp->WriteProfileInt(section, "Align", static_cast<int>(bDocked ? dwSide : CBRS_ALIGN_TOP));
    pApp->WriteProfileInt(section, "Visible", IsVisible() ? 1 : 0);
    pApp->WriteProfileInt(section, "Floating", IsFloating() ? 1 : 0);
    pApp->WriteProfileInt(section, "Row", nRow);
    pApp->WriteProfileInt(section, "Order", nOrder);
    // The user may have dragged the mini frame since m_rectFloat was set, so its real rectangle
    // wins; a docked bar saves the remembered one.
    CRect rectFloat = m_rectFloat;
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame())
        pMini->GetWindowRect(&rectFloat);
    pApp->WriteProfileInt(section, "FloatLeft", rectFloat.left);
    pApp->WriteProfileInt(section, "FloatTop", rectFloat.top);
    pApp->WriteProfileInt(section, "FloatRight", rectFloat.right);
    pApp->WriteProfileInt(section, "FloatBottom", rectFloat.bottom);
    CRect rect;
    GetWindowRect(&rect);
    pApp->WriteProfileInt(section, "Width", rect.Width());
    pApp->WriteProfileInt(section, "Height", rect.Height());
    return TRUE;
}
