// CToolBar: a toolbar control whose buttons come from TOOLBAR resources and a strip of images;
// clicks reach the frame as commands, and update handlers enable and check the buttons.

#include "afxext.h"
#include "afxwin.h"

#include <windows.h>

#include <algorithm>

// Wraps the Windows toolbar control as a docking bar. The control holds the buttons themselves,
// and the class keeps sizes, borders, the image strip and a count beside it. LoadToolBar fills the
// bar in a fixed order, buttons, then sizes, then images, and needs the window to exist already.
// Changes to a button's id, style or image go through SetButton, which skips writes that change
// nothing and asks for a new layout when the geometry may differ. OnUpdateCmdUI lets handlers
// answer for the buttons through CToolCmdUI, which writes back by the same path. CalcFixedLayout,
// OnNcCalcSize and OnNcPaint must agree on borders and gripper room.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_NOTIFY_REFLECT_EX(TBN_GETINFOTIP, OnGetInfoTip)
END_MESSAGE_MAP()

namespace {

// In pixels. A separator has no image, so its iBitmap carries this width instead of an image
// index.
constexpr int kSeparatorWidth = 8;

// The button's state as update handlers see it.
class CToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        // Set before the comparison below, so the handler's decision is on record even when the
        // style stays as it was.
        m_bEnableChanged = TRUE;
        const int i = static_cast<int>(m_nIndex);
        const UINT nStyle = m_pBar->GetButtonStyle(i);
        UINT nNew = bOn ? (nStyle & ~TBBS_DISABLED) : (nStyle | TBBS_DISABLED);
        // A button disabled while held down would otherwise keep its sunken look, as the release
        // no longer counts for it.
        if (!bOn)
            nNew &= ~TBBS_PRESSED;
        // Updates run again and again, mostly with the same answer, so an unchanged style sends
        // nothing to the control.
        if (nNew != nStyle)
            m_pBar->SetButtonStyle(i, nNew);
    }
    void SetCheck(int nCheck) override
    {
        const int i = static_cast<int>(m_nIndex);
        const UINT nStyle = m_pBar->GetButtonStyle(i);
        // Both marks go first, so at most one is set afterwards: 0 leaves neither, 1 checks, 2
        // makes it indeterminate. The check box style added below stays when the mark is later
        // removed.
        UINT nNew = nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNew |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNew |= TBBS_INDETERMINATE;
        // A checked command makes a plain button a check box, as the user sees it.
        if (nCheck)
            nNew |= TBBS_CHECKBOX;
        if (nNew != nStyle)
            m_pBar->SetButtonStyle(i, nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // A handler that rewords a menu command leaves the button's text alone.
    void SetText(LPCTSTR) override {}

    // OnUpdateCmdUI sets this before the first update; the overrides use it without a test.
    CToolBar* m_pBar = nullptr;
};

// Room for a docked bar's gripper, before its first button.
constexpr int kGripperRoom = 8;

// Packs the control's style byte into the low word and its state byte into the high word. The
// enabled bit is inverted there, because TBBS_DISABLED means the opposite of TBSTATE_ENABLED: an
// enabled plain button (state 0x04) gives 0, a checked but disabled one (state 0x01) gives
// 0x00050000. SetButtonStyle and SetButtonInfo undo it with the same exclusive or.
UINT StyleOf(const TBBUTTON& button)
{
    return button.fsStyle | (static_cast<UINT>(button.fsState ^ TBSTATE_ENABLED) << 16);
}

} // namespace

CToolBar::CToolBar()
{
    SetBorders(1, 1, 1, 1);
}

CToolBar::~CToolBar()
{
    // The window goes while the object is still a CToolBar, and before the bitmap its control
    // draws from is deleted.
    if (m_hWnd)
        DestroyWindow();
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

// Sizes and images may be set before the window exists: they wait in the members and are applied
// here.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                        UINT nID)
{
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    if (!CreateBar(TOOLBARCLASSNAME, dwStyle, pParentWnd, nID))
        return FALSE;
    // The bar's own layout places the control: it never moves or sizes itself.
    DWORD ctrlStyle = dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (dwStyle & CBRS_TOOLTIPS)
        ctrlStyle |= TBSTYLE_TOOLTIPS;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() | ctrlStyle));
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    // The control must know the structure size before it takes buttons and the image size before
    // it takes a bitmap, so these calls come ahead of the waiting image strip.
    ctrl.SetButtonStructSize(sizeof(TBBUTTON));
    ctrl.SetBitmapSize(m_sizeImage);
    ctrl.SetButtonSize(m_sizeButton);
    // The borders are the non-client area, measured again now that they are known.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The member is emptied first, because SetBitmap reads a bitmap held there as one the control
    // already has, and would try to replace it instead of adding it.
    if (m_hbmImageWell) {
        HBITMAP hbm = std::exchange(m_hbmImageWell, nullptr);
        SetBitmap(hbm);
    }
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    return LoadToolBar(MAKEINTRESOURCE(nIDResource));
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    if (!hRsrc)
        return FALSE;
    const DWORD size = ::SizeofResource(hInst, hRsrc);
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const auto* data = static_cast<const WORD*>(::LockResource(hGlobal));
    // Version, button width and height, count, then one id per item.
    if (!data || size < 8 || data[0] != 1)
        return FALSE;
    const WORD count = data[3];
    // The count is checked against the resource's real size before any id is read: 5 items need 8
    // + 2 * 5 = 18 bytes.
    if (size < 8 + 2U * count)
        return FALSE;
    std::vector<UINT> ids(count);
    for (WORD i = 0; i < count; ++i)
        ids[i] = data[4 + i];
    if (!SetButtons(ids.data(), count))
        return FALSE;
    const CSize sizeImage(data[1], data[2]);
    // A button is its image plus 7 pixels each way, so a 16 by 15 image gives 23 by 22. This comes
    // before LoadBitmap, since SetBitmap divides the strip by the image width to count its images.
    SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 7), sizeImage);
    return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    HBITMAP hBitmap = ::LoadBitmap(hInst, lpszResourceName);
    return hBitmap && SetBitmap(hBitmap);
}

// Takes over the bitmap: it is kept on success and deleted when the control refuses it, so the
// caller must not delete it afterwards. Passing the bitmap already held is allowed and does not
// delete it.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (!hbmImageWell)
        return FALSE;
    if (!m_hWnd) {
        // Handed to the control once it exists.
        if (m_hbmImageWell && m_hbmImageWell != hbmImageWell)
            ::DeleteObject(m_hbmImageWell);
        m_hbmImageWell = hbmImageWell;
        return TRUE;
    }
    BITMAP bm{};
    ::GetObject(hbmImageWell, sizeof bm, &bm);
    // A strip 80 pixels wide with 16 pixel images holds 5. An image width of 0 counts none and
    // avoids the division.
    const int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    BOOL bOK;
    // With a window, a held bitmap is one the control already shows. Replacing it keeps the image
    // indexes the buttons use, where a second add would append after them. The null instance tells
    // the control that the number beside it is a bitmap handle.
    if (m_hbmImageWell) {
        TBREPLACEBITMAP replace{nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell), nullptr,
                                reinterpret_cast<UINT_PTR>(hbmImageWell), nImages};
        bOK = GetToolBarCtrl().ReplaceBitmap(&replace);
    } else {
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
        // The answer is the index of the first new image, so 0 is a success and -1 the failure.
        bOK = SendMessage(TB_ADDBITMAP, nImages, reinterpret_cast<LPARAM>(&add)) >= 0;
    }
    if (!bOK) {
        if (hbmImageWell != m_hbmImageWell)
            ::DeleteObject(hbmImageWell);
        return FALSE;
    }
    // The old strip is deleted only once the control has switched to the new one.
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (!m_hWnd)
        return;
    GetToolBarCtrl().SetBitmapSize(m_sizeImage);
    GetToolBarCtrl().SetButtonSize(m_sizeButton);
    LayoutChanged();
}

void CToolBar::SetHeight(int cyHeight)
{
    // The height given is the whole bar's: 30 with borders of 1 and 1 leaves buttons of 28.
    m_sizeButton.cy = cyHeight - m_cyTopBorder - m_cyBottomBorder;
    if (m_hWnd)
        GetToolBarCtrl().SetButtonSize(m_sizeButton);
}

// Replaces all buttons and needs a window. A null array makes nIDCount separators, as places for
// SetButtonInfo to fill. If the control refuses a button, those added before it stay and m_nCount
// counts them.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || !m_hWnd)
        return FALSE;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    while (ctrl.GetButtonCount() > 0)
        ctrl.DeleteButton(0);
    m_nCount = 0;
    // Separators take no image, so the ids {A, separator, B} get images 0 and 1, not 0 and 2.
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON button{};
        button.idCommand = static_cast<int>(lpIDArray ? lpIDArray[i] : ID_SEPARATOR);
        if (button.idCommand == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = kSeparatorWidth;
        } else {
            button.fsStyle = TBSTYLE_BUTTON;
            button.fsState = TBSTATE_ENABLED;
            button.iBitmap = iImage++;
        }
        // Marks a button without text, which GetButtonText tells apart from a text pointer.
        button.iString = -1;
        if (!ctrl.AddButtons(1, &button))
            return FALSE;
        ++m_nCount;
    }
    LayoutChanged();
    return TRUE;
}

// Also the index check for the accessors below: they return early or give a neutral value when
// this fails.
BOOL CToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    return m_hWnd && GetToolBarCtrl().GetButton(nIndex, pButton);
}

void CToolBar::SetButton(int nIndex, const TBBUTTON& button)
{
    TBBUTTON old{};
    if (!GetButton(nIndex, &old))
        return;
    if (old.idCommand == button.idCommand && old.iBitmap == button.iBitmap
        && old.fsState == button.fsState && old.fsStyle == button.fsStyle)
        return;
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE;
    info.idCommand = button.idCommand;
    info.iImage = button.iBitmap;
    info.fsState = button.fsState;
    info.fsStyle = button.fsStyle;
    GetToolBarCtrl().SetButtonInfo(static_cast<UINT>(nIndex), &info);
    // Only a change between button and separator, in hiding or wrapping, or in a separator's width
    // moves other buttons. Checking or disabling a button therefore costs no layout.
    const bool bLayout = ((old.fsStyle ^ button.fsStyle) & TBSTYLE_SEP)
                         || ((old.fsState ^ button.fsState) & (TBSTATE_HIDDEN | TBSTATE_WRAP))
                         || ((button.fsStyle & TBSTYLE_SEP) && old.iBitmap != button.iBitmap);
    if (bLayout)
        LayoutChanged();
}

// The frame is asked for a later layout, not an immediate one, so a run of changes can share it.
// Without a docking frame the bar is just repainted.
void CToolBar::LayoutChanged()
{
    if (!m_hWnd)
        return;
    Invalidate();
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

// 0 is the answer for a separator as well as for an index that doesn't exist.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button{};
    return GetButton(nIndex, &button) ? static_cast<UINT>(button.idCommand) : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return m_hWnd ? static_cast<int>(GetToolBarCtrl().CommandToIndex(nIDFind)) : -1;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_hWnd)
        GetToolBarCtrl().GetItemRect(nIndex, lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button{};
    return GetButton(nIndex, &button) ? StyleOf(button) : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON button{};
    if (!GetButton(nIndex, &button))
        return;
    button.fsStyle = static_cast<BYTE>(LOBYTE(LOWORD(nStyle)));
    // Undoes the inversion in StyleOf: TBBS_DISABLED puts 0x04 in the high word, and 0x04 ^ 0x04
    // clears the enabled bit. Id and image stay as read above.
    button.fsState = static_cast<BYTE>(LOBYTE(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
    SetButton(nIndex, button);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button{};
    if (!GetButton(nIndex, &button)) {
        nID = nStyle = 0;
        iImage = -1;
        return;
    }
    nID = static_cast<UINT>(button.idCommand);
    nStyle = StyleOf(button);
    iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON button{};
    if (!GetButton(nIndex, &button))
        return;
    button.idCommand = static_cast<int>(nID);
    button.fsStyle = static_cast<BYTE>(LOBYTE(LOWORD(nStyle)));
    button.fsState = static_cast<BYTE>(LOBYTE(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
    button.iBitmap = iImage;
    SetButton(nIndex, button);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTON button{};
    if (!GetButton(nIndex, &button))
        return FALSE;
    CString text(lpszText ? lpszText : "");
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = text.GetBuffer();
    const BOOL bOK = GetToolBarCtrl().SetButtonInfo(static_cast<UINT>(nIndex), &info);
    text.ReleaseBuffer();
    // New text can change the button's width, and with it the size of the bar.
    LayoutChanged();
    return bOK;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    TBBUTTON button{};
    // iString is read as a pointer below, so the two values that stand for no text are ruled out
    // first.
    if (!GetButton(nIndex, &button) || button.iString == -1 || button.iString == 0)
        return CString();
    return CString(reinterpret_cast<LPCSTR>(button.iString));
}

// More than a query: it also sets the wrap state of the buttons to suit the direction asked about.
// 32767 in the stretched direction stands for all the room there is. The gripper's room must match
// what OnNcCalcSize takes away, or the last button is cut off.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize borders(m_cxLeftBorder + m_cxRightBorder, m_cyTopBorder + m_cyBottomBorder);
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating())
        (bHorz ? borders.cx : borders.cy) += kGripperRoom;
    if (!m_hWnd)
        return CSize(bHorz && bStretch ? 32767 : borders.cx,
                     !bHorz && bStretch ? 32767 : borders.cy);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    // A vertical bar is one button per row.
    const int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        ctrl.GetButton(i, &button);
        const BYTE state =
            bHorz ? (button.fsState & ~TBSTATE_WRAP) : (button.fsState | TBSTATE_WRAP);
        if (state == button.fsState)
            continue;
        // By index: separators share the command id 0.
        TBBUTTONINFO info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_BYINDEX | TBIF_STATE;
        info.fsState = state;
        ctrl.SetButtonInfo(static_cast<UINT>(i), &info);
    }
    CSize extent(0, 0);
    ctrl.GetMaxSize(&extent);
    const CSize cell = ctrl.GetButtonSize();
    // Five buttons of 23 pixels with borders of 1 and a gripper give 115 + 2 + 8 = 125 across. The
    // cell size is a lower bound, so an empty bar is still one button high.
    if (bHorz) {
        const int cx = extent.cx + borders.cx;
        return CSize(bStretch ? 32767 : cx, std::max(extent.cy, cell.cy) + borders.cy);
    }
    const int cy = extent.cy + borders.cy;
    return CSize(std::max(extent.cx, cell.cx) + borders.cx, bStretch ? 32767 : cy);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    // Without a window the count is 0 and the loop does nothing.
    state.m_nIndexMax = m_hWnd ? static_cast<UINT>(GetToolBarCtrl().GetButtonCount()) : 0;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button{};
        if (!GetButton(static_cast<int>(state.m_nIndex), &button) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// Borders and gripper lie outside the client area and always drag. Inside it, the hit test gives a
// negative number for separators and bare space, so those drag too, while a button keeps its
// click.
BOOL CToolBar::IsDragPoint(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return TRUE;
    POINT pt = point;
    return ::SendMessage(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)) < 0;
}

void CToolBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CControlBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    RECT& rc = lpncsp->rgrc[0];
    rc.left += m_cxLeftBorder;
    rc.top += m_cyTopBorder;
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating())
        (IsHorz() ? rc.left : rc.top) += kGripperRoom;
    // Keeps a tiny bar from turning inside out: at width 5, a left edge moved to 9 and a right
    // edge of 4 give 9 and 9, an empty client area.
    rc.right = std::max(rc.left, rc.right - m_cxRightBorder);
    rc.bottom = std::max(rc.top, rc.bottom - m_cyBottomBorder);
}

void CToolBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // A window DC counts from the window's own corner, so both rectangles are shifted there. The
    // client area is then cut out of the clip, or the fill would cover the buttons.
    window.OffsetRect(-window.left, -window.top);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    CRect screen;
    GetWindowRect(&screen);
    client.OffsetRect(-screen.left, -screen.top);
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) {
        // Two raised lines across the bar where a press picks it up.
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        if (IsHorz()) {
            // With the client area starting at 9, the two lines begin at 9 - 8 + 1 = 2 and at 5,
            // inside the room OnNcCalcSize reserved.
            for (int x : {client.left - kGripperRoom + 1, client.left - kGripperRoom + 4})
                dc.Draw3dRect(x, window.top + 3, 3, window.Height() - 6, light, shadow);
        } else {
            for (int y : {client.top - kGripperRoom + 1, client.top - kGripperRoom + 4})
                dc.Draw3dRect(window.left + 3, y, window.Width() - 6, 3, light, shadow);
        }
    }
}

BOOL CToolBar::OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The tip is the second line of the command's string: "prompt\ntip".
    auto* pTip = reinterpret_cast<NMTBGETINFOTIP*>(pNMHDR);
    *pResult = 0;
    CString text;
    // Separators have id 0 and so get no tip. Returning FALSE lets the notification go on to the
    // parent.
    if (!pTip->pszText || pTip->cchTextMax <= 0 || pTip->iItem <= 0
        || !text.LoadString(static_cast<UINT>(pTip->iItem)))
        return FALSE;
    const int newline = text.Find('\n');
    if (newline < 0)
        return FALSE;
    CString tip = text.Mid(newline + 1);
    // A third line is dropped: "a\nb\nc" gives "b". The copy below cuts the tip to the buffer and
    // ends it with a null.
    if (const int next = tip.Find('\n'); next >= 0)
        tip = tip.Left(next);
    lstrcpyn(pTip->pszText, tip, pTip->cchTextMax);
    return TRUE;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control's own tooltip speaks to the control, not to the frame.
    if (message == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // A bar without tooltips answers null here, so the sender is tested first; otherwise a
        // message with a null sender would match.
        if (hdr->hwndFrom && hdr->hwndFrom == reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)))
            return DefWindowProc(message, wParam, lParam);
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
