// CToolBar: buttons from TOOLBAR resources and a strip of images, drawn by the bar; clicks send
// the button's command to the frame, and update handlers enable and check the buttons.

#include "afxext.h"
#include "afxwin.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

constexpr int kSeparatorWidth = 8;

// The button's state as update handlers see it.
class CToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        const int i = static_cast<int>(m_nIndex);
        const UINT nStyle = m_pBar->GetButtonStyle(i);
        UINT nNew = bOn ? (nStyle & ~TBBS_DISABLED) : (nStyle | TBBS_DISABLED);
        if (!bOn)
            nNew &= ~TBBS_PRESSED;
        if (nNew != nStyle)
            m_pBar->SetButtonStyle(i, nNew);
    }
    void SetCheck(int nCheck) override
    {
        const int i = static_cast<int>(m_nIndex);
        const UINT nStyle = m_pBar->GetButtonStyle(i);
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
    void SetText(LPCTSTR) override {}

    CToolBar* m_pBar = nullptr;
};

} // namespace

CToolBar::CToolBar()
{
    SetBorders(1, 1, 1, 1);
}

CToolBar::~CToolBar()
{
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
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
    if (size < 8 + 2U * count)
        return FALSE;
    std::vector<UINT> ids(count);
    for (WORD i = 0; i < count; ++i)
        ids[i] = data[4 + i];
    if (!SetButtons(ids.data(), count))
        return FALSE;
    const CSize sizeImage(data[1], data[2]);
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

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd)
        Invalidate();
}

void CToolBar::SetHeight(int cyHeight)
{
    m_sizeButton.cy = cyHeight - m_cyTopBorder - m_cyBottomBorder;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_buttons.assign(static_cast<size_t>(nIDCount), Button{});
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button& button = m_buttons[static_cast<size_t>(i)];
        button.nID = lpIDArray ? lpIDArray[i] : 0;
        if (button.nID == ID_SEPARATOR) {
            button.nStyle = TBBS_SEPARATOR;
        } else {
            button.nStyle = TBBS_BUTTON;
            button.iImage = iImage++;
        }
    }
    m_nCount = nIDCount;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<size_t>(nIndex)].nID
               : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].nID == nIDFind && !(m_buttons[i].nStyle & TBBS_SEPARATOR))
            return static_cast<int>(i);
    }
    return -1;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    const bool bHorz = IsHorz();
    int pos = bHorz ? m_cxLeftBorder : m_cyTopBorder;
    for (int i = 0; i <= nIndex; ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        if (button.nStyle & TBBS_HIDDEN) {
            if (i == nIndex)
                return;
            continue;
        }
        const int extent = (button.nStyle & TBBS_SEPARATOR)
                               ? kSeparatorWidth
                               : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
        if (i == nIndex) {
            if (bHorz)
                ::SetRect(lpRect, pos, m_cyTopBorder, pos + extent,
                          m_cyTopBorder + m_sizeButton.cy);
            else
                ::SetRect(lpRect, m_cxLeftBorder, pos, m_cxLeftBorder + m_sizeButton.cx,
                          pos + extent);
            return;
        }
        pos += extent;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<size_t>(nIndex)].nStyle
               : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    Button& button = m_buttons[static_cast<size_t>(nIndex)];
    if (button.nStyle == nStyle)
        return;
    const bool bLayout = ((button.nStyle ^ nStyle) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
    button.nStyle = nStyle;
    if (!m_hWnd)
        return;
    if (bLayout) {
        Invalidate();
        if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->DelayRecalcLayout();
    } else {
        CRect rc;
        GetItemRect(nIndex, &rc);
        InvalidateRect(&rc);
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) {
        nID = nStyle = 0;
        iImage = -1;
        return;
    }
    const Button& button = m_buttons[static_cast<size_t>(nIndex)];
    nID = button.nID;
    nStyle = button.nStyle;
    iImage = button.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    Button& button = m_buttons[static_cast<size_t>(nIndex)];
    button.nID = nID;
    button.nStyle = nStyle;
    button.iImage = iImage;
    if (m_hWnd)
        Invalidate();
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return FALSE;
    m_buttons[static_cast<size_t>(nIndex)].strText = lpszText ? lpszText : "";
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<size_t>(nIndex)].strText
               : CString();
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    int length = 0;
    for (const Button& button : m_buttons) {
        if (button.nStyle & TBBS_HIDDEN)
            continue;
        length += (button.nStyle & TBBS_SEPARATOR) ? kSeparatorWidth
                                                   : (bHorz ? m_sizeButton.cx : m_sizeButton.cy);
    }
    if (bHorz) {
        const int cx = length + m_cxLeftBorder + m_cxRightBorder;
        return CSize(bStretch ? 32767 : cx, m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder);
    }
    const int cy = length + m_cyTopBorder + m_cyBottomBorder;
    return CSize(m_sizeButton.cx + m_cxLeftBorder + m_cxRightBorder, bStretch ? 32767 : cy);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_buttons.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const Button& button = m_buttons[state.m_nIndex];
        if (button.nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nID = button.nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

int CToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.PtInRect(point))
            return (m_buttons[static_cast<size_t>(i)].nStyle & TBBS_SEPARATOR) ? -1 : i;
    }
    return -1;
}

void CToolBar::DrawButton(CDC* pDC, const Button& button, const CRect& rect)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (button.nStyle & TBBS_SEPARATOR) {
        const int x = rect.left + rect.Width() / 2 - 1;
        pDC->FillSolidRect(x, rect.top + 2, 1, rect.Height() - 4, shadow);
        pDC->FillSolidRect(x + 1, rect.top + 2, 1, rect.Height() - 4, light);
        return;
    }
    const bool bDisabled = (button.nStyle & TBBS_DISABLED) != 0;
    const bool bPressed = (button.nStyle & TBBS_PRESSED) != 0;
    const bool bChecked = (button.nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE)) != 0;
    if (bChecked) {
        // A checked button shows a lighter, sunken face.
        const COLORREF checkedFace = RGB((GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2,
                                         (GetBValue(face) + 255) / 2);
        CRect inner(rect);
        inner.DeflateRect(1, 1);
        pDC->FillSolidRect(&inner, checkedFace);
    }
    if (bPressed || bChecked)
        pDC->Draw3dRect(&rect, shadow, light);

    if (!m_hbmImageWell || button.iImage < 0)
        return;
    const int offset = (bPressed || bChecked) ? 1 : 0;
    const int x = rect.left + (rect.Width() - m_sizeImage.cx) / 2 + offset;
    const int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2 + offset;
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    HGDIOBJ oldBitmap = ::SelectObject(memDC.m_hDC, m_hbmImageWell);
    const int srcX = button.iImage * m_sizeImage.cx;
    // The well's top-left pixel is its background colour, drawn as the bar's face.
    const COLORREF key = memDC.GetPixel(0, 0);
    if (!bDisabled) {
        ::TransparentBlt(pDC->m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, memDC.m_hDC, srcX, 0,
                         m_sizeImage.cx, m_sizeImage.cy, key);
    } else {
        // Disabled: the image's dark parts embossed in the shadow and highlight colours.
        for (int py = 0; py < m_sizeImage.cy; ++py) {
            for (int px = 0; px < m_sizeImage.cx; ++px) {
                const COLORREF c = memDC.GetPixel(srcX + px, py);
                if (c == key || c == CLR_INVALID)
                    continue;
                const int luminance = (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10;
                if (luminance >= 192)
                    continue;
                pDC->SetPixel(x + px + 1, y + py + 1, light);
                pDC->SetPixel(x + px, y + py, shadow);
            }
        }
    }
    ::SelectObject(memDC.m_hDC, oldBitmap);
}

void CToolBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        if (button.nStyle & TBBS_HIDDEN)
            continue;
        CRect rc;
        GetItemRect(i, &rc);
        DrawButton(&dc, button, rc);
    }
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int i = HitTest(point);
    if (i < 0 || (m_buttons[static_cast<size_t>(i)].nStyle & TBBS_DISABLED)) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    m_iPressed = i;
    SetButtonStyle(i, GetButtonStyle(i) | TBBS_PRESSED);
    SetCapture();
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_iPressed >= 0 && GetCapture() == this) {
        // The button looks pressed only while the mouse is over it.
        const UINT nStyle = GetButtonStyle(m_iPressed);
        const bool bOver = HitTest(point) == m_iPressed;
        SetButtonStyle(m_iPressed, bOver ? (nStyle | TBBS_PRESSED) : (nStyle & ~TBBS_PRESSED));
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_iPressed < 0) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int i = m_iPressed;
    m_iPressed = -1;
    if (GetCapture() == this)
        ::ReleaseCapture();
    const UINT nStyle = GetButtonStyle(i);
    SetButtonStyle(i, nStyle & ~TBBS_PRESSED);
    if (HitTest(point) != i || (nStyle & TBBS_DISABLED))
        return;
    const UINT nID = GetItemID(i);
    // No control handle: the frame checks once more that the command is still enabled.
    CWnd* pOwner = GetOwner();
    if (!pOwner)
        pOwner = GetDockingFrame();
    if (pOwner)
        pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

void CToolBar::OnCancelMode()
{
    if (m_iPressed >= 0) {
        SetButtonStyle(m_iPressed, GetButtonStyle(m_iPressed) & ~TBBS_PRESSED);
        m_iPressed = -1;
    }
    if (GetCapture() == this)
        ::ReleaseCapture();
    CControlBar::OnCancelMode();
}
