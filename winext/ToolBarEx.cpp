#include "ToolBarEx.h"

#include "DialogDock.h"
#include "EMDIFrameWnd.h"

#include <afxpriv.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBarEx, CToolBar)

BEGIN_MESSAGE_MAP(CToolBarEx, CToolBar)
ON_WM_PAINT()
ON_WM_SYSCOLORCHANGE()
ON_WM_NCCALCSIZE()
ON_WM_MOUSEMOVE()
ON_WM_NCPAINT()
ON_WM_TIMER()
ON_WM_CREATE()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
ON_MESSAGE(WM_SETTINGCHANGE, OnPreserveZeroBorderHelper)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kHotTimer = 1;
constexpr UINT kHotDelay = 250;
constexpr DWORD kVersion471 = 0x40047;
constexpr int kGripperShift = 4; // the client's move for a horizontal bar's gripper
constexpr int kGripperShiftVert = 6;

struct DllVersionInfo
{
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
using DllGetVersionProc = HRESULT(CALLBACK*)(DllVersionInfo*);

} // namespace

DWORD CToolBarEx::GetComCtlVersion()
{
    static const DWORD version = [] {
        DWORD v = 4 << 16;
        if (HMODULE hModule = ::GetModuleHandleA("COMCTL32.DLL")) {
            auto proc =
                reinterpret_cast<DllGetVersionProc>(::GetProcAddress(hModule, "DllGetVersion"));
            DllVersionInfo info{sizeof info, 0, 0, 0, 0};
            if (proc && SUCCEEDED(proc(&info)))
                v = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
        }
        return v;
    }();
    return version;
}

int CToolBarEx::GetDropDownWidth()
{
    static const int width = [] {
        LOGFONT lf{};
        lf.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK);
        lf.lfCharSet = SYMBOL_CHARSET;
        lstrcpyn(lf.lfFaceName, "Marlett", LF_FACESIZE);
        HFONT hFont = ::CreateFontIndirect(&lf);
        HDC hdc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(hdc, hFont);
        SIZE size{};
        ::GetTextExtentPoint32A(hdc, "6", 1, &size);
        ::SelectObject(hdc, old);
        ::ReleaseDC(nullptr, hdc);
        ::DeleteObject(hFont);
        return static_cast<int>(size.cx);
    }();
    return width;
}

CToolBarEx::CToolBarEx()
{
    ReadColors();
    CalculateOffset();
    // Button texts use the GUI font's face at a cell height of 6.
    LOGFONT lf{};
    if (HGDIOBJ gui = ::GetStockObject(DEFAULT_GUI_FONT); gui && ::GetObject(gui, sizeof lf, &lf)) {
        lf.lfHeight = 6;
        lf.lfWidth = 0;
    } else {
        ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
        lstrcpyn(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
        lf.lfWeight = FW_NORMAL;
    }
    m_textFont.CreateFontIndirect(&lf);
}

CToolBarEx::~CToolBarEx() = default;

void CToolBarEx::ReadColors()
{
    m_clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_clrBtnHilight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrBtnLight = ::GetSysColor(COLOR_3DLIGHT);
    if (m_clrBtnLight == m_clrBtnFace)
        m_clrBtnLight = m_clrBtnHilight;
}

void CToolBarEx::CalculateOffset()
{
    m_sizeOffset.cx = (m_sizeButton.cx - m_sizeImage.cx) / 2;
    m_sizeOffset.cy = HasButtonText() ? m_cyTopBorder : (m_sizeButton.cy - m_sizeImage.cy) / 2;
}

BOOL CToolBarEx::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBarEx::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                          UINT nID)
{
    if (nID == AFX_IDW_TOOLBAR)
        dwStyle |= CBRS_HIDE_INPLACE;
    GetComCtlVersion();
    GetDropDownWidth();
    return CToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID);
}

int CToolBarEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_hwndParent = lpCreateStruct ? lpCreateStruct->hwndParent : nullptr;
    return static_cast<int>(Default());
}

CWnd* CToolBarEx::GetParentFrame() const
{
    return m_hwndParent && ::IsWindow(m_hwndParent) ? CWnd::FromHandle(m_hwndParent) : nullptr;
}

BOOL CToolBarEx::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_hWnd || nIDCount < 0)
        return FALSE;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    while (ctrl.GetButtonCount() > 0)
        ctrl.DeleteButton(0);
    m_nCount = 0;
    const bool thin = (GetStyle() & TBSTYLE_FLAT) || GetComCtlVersion() >= kVersion471;
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON button{};
        button.iString = -1;
        button.fsState = TBSTATE_ENABLED;
        if (lpIDArray && lpIDArray[i] == 0) {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = thin ? 6 : 8;
        } else {
            button.idCommand = lpIDArray ? static_cast<int>(lpIDArray[i]) : 0;
            button.iBitmap = lpIDArray ? iImage++ : -1;
        }
        if (!ctrl.AddButtons(1, &button))
            return FALSE;
        ++m_nCount;
    }
    m_buttonStyles.clear();
    LayoutChanged();
    return TRUE;
}

BOOL CToolBarEx::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    if (!hRsrc)
        return FALSE;
    const DWORD size = ::SizeofResource(hInst, hRsrc);
    const auto* data = static_cast<const WORD*>(::LockResource(::LoadResource(hInst, hRsrc)));
    if (!data || size < 8 || size < 8 + 2U * data[3])
        return FALSE;
    const int width = data[1], height = data[2], count = data[3];
    std::vector<UINT> ids(data + 4, data + 4 + count);
    if (!SetButtons(ids.data(), count))
        return FALSE;
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    HBITMAP hBitmap = ::LoadBitmap(AfxGetResourceHandle(), lpszResourceName);
    if (!hBitmap)
        hBitmap =
            ::LoadBitmap(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName);
    if (hBitmap) {
        // The pictures' light grey is the button face of this system.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, hBitmap);
        BITMAP bm{};
        ::GetObject(hBitmap, sizeof bm, &bm);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        for (int y = 0; y < std::min(height, static_cast<int>(bm.bmHeight)); ++y)
            for (int x = 0; x < std::min(width * count, static_cast<int>(bm.bmWidth)); ++x)
                if (dc.GetPixel(x, y) == RGB(192, 192, 192))
                    dc.SetPixel(x, y, face);
        ::SelectObject(dc.m_hDC, old);
        SetBitmap(hBitmap);
    }
    CalculateOffset();
    return TRUE;
}

void CToolBarEx::SetFlatLook(BOOL bFlat)
{
    if (bFlat == m_bFlatLook)
        return;
    m_bFlatLook = bFlat;
    if (m_hWnd) {
        Invalidate(TRUE);
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessage(WM_NCPAINT);
    }
}

void CToolBarEx::GetSizes(CSize& sizeButton, CSize& sizeImage) const
{
    sizeButton = m_sizeButton;
    sizeImage = m_sizeImage;
}

BOOL CToolBarEx::HasButtonText() const
{
    if (!m_hWnd)
        return FALSE;
    for (int i = 0; i < GetToolBarCtrl().GetButtonCount(); ++i)
        if (!GetButtonText(i).IsEmpty())
            return TRUE;
    return FALSE;
}

bool CToolBarEx::IsHorizontal() const
{
    return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
}

// Layout

void CToolBarEx::_GetButton(int nIndex, TBBUTTON* pButton) const
{
    GetToolBarCtrl().GetButton(nIndex, pButton);
    // The framework keeps a disabled bit where the control keeps an enabled one.
    pButton->fsState ^= TBSTATE_ENABLED;
}

void CToolBarEx::_SetButton(int nIndex, TBBUTTON* pButton)
{
    TBBUTTON old{};
    _GetButton(nIndex, &old);
    pButton->fsState ^= TBSTATE_ENABLED;
    old.fsState ^= TBSTATE_ENABLED;
    if (old.idCommand == pButton->idCommand && old.iBitmap == pButton->iBitmap
        && old.fsState == pButton->fsState && old.fsStyle == pButton->fsStyle) {
        pButton->fsState ^= TBSTATE_ENABLED;
        return;
    }
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE;
    info.idCommand = pButton->idCommand;
    info.iImage = pButton->iBitmap;
    info.fsState = pButton->fsState;
    info.fsStyle = pButton->fsStyle;
    GetToolBarCtrl().SetButtonInfo(static_cast<UINT>(nIndex), &info);
    pButton->fsState ^= TBSTATE_ENABLED;
    const bool sameKind = ((old.fsStyle ^ info.fsStyle) & TBSTYLE_SEP) == 0
                          && (!(info.fsStyle & TBSTYLE_SEP) || old.iBitmap == info.iImage);
    if (sameKind) {
        CRect rc;
        GetItemRect(nIndex, &rc);
        InvalidateRect(&rc);
    } else {
        Invalidate();
    }
}

CSize CToolBarEx::CalcSize(TBBUTTON* pData, int nCount)
{
    const bool arrows = (GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0;
    const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (int i = 0; i < nCount; ++i) {
        const TBBUTTON& b = pData[i];
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        int cx = m_sizeButton.cx;
        if (b.fsStyle & TBSTYLE_SEP) {
            // A separator at a row break is height between the rows, not width.
            if (b.fsState & TBSTATE_WRAP)
                cx = 0;
            else
                cx = b.iBitmap;
        } else if (arrows && (b.fsStyle & TBSTYLE_DROPDOWN)) {
            cx += GetDropDownWidth();
        }
        cur.x += cx;
        size.cx = std::max(size.cx, cur.x);
        size.cy = std::max(size.cy, cur.y + m_sizeButton.cy);
        if (b.fsState & TBSTATE_WRAP) {
            cur.x = 0;
            cur.y += m_sizeButton.cy;
            if (b.fsStyle & TBSTYLE_SEP)
                cur.y +=
                    (flat || GetComCtlVersion() == kVersion471) ? b.iBitmap : b.iBitmap * 2 / 3;
        }
    }
    return size;
}

int CToolBarEx::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    const bool arrows = (GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0;
    int rows = 1;
    int x = 0;
    int last = -1; // the last visible item of the row
    for (int i = 0; i < nCount; ++i) {
        TBBUTTON& b = pData[i];
        b.fsState &= ~TBSTATE_WRAP;
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        const bool sep = (b.fsStyle & TBSTYLE_SEP) != 0;
        int dx = sep ? b.iBitmap : m_sizeButton.cx;
        if (!sep && arrows && (b.fsStyle & TBSTYLE_DROPDOWN))
            dx += GetDropDownWidth();
        if (x > 0 && !sep && x + dx > nWidth && last >= 0) {
            pData[last].fsState |= TBSTATE_WRAP;
            ++rows;
            x = 0;
        }
        if (sep && x == 0 && last >= 0 && (pData[last].fsState & TBSTATE_WRAP))
            continue; // no separator at the start of a row
        x += dx;
        last = i;
    }
    return rows;
}

void CToolBarEx::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    if (!bVert) {
        // The narrowest width that keeps the rows that the length gives.
        const int rows = WrapToolBar(pData, nCount, nLength);
        int lo = 0, hi = nLength;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (WrapToolBar(pData, nCount, mid) > rows)
                lo = mid + 1;
            else
                hi = mid;
        }
        WrapToolBar(pData, nCount, lo);
        WrapToolBar(pData, nCount, CalcSize(pData, nCount).cx);
        return;
    }
    WrapToolBar(pData, nCount, 0);
    CSize narrow = CalcSize(pData, nCount);
    WrapToolBar(pData, nCount, 32767);
    CSize wide = CalcSize(pData, nCount);
    CSize lower = narrow, upper = wide; // by height: narrow is tall, wide is low
    int lowerWidth = narrow.cx, upperWidth = wide.cx;
    for (;;) {
        const int mid = (lowerWidth + upperWidth) / 2;
        WrapToolBar(pData, nCount, mid);
        const CSize size = CalcSize(pData, nCount);
        if (size.cy == nLength)
            return;
        if (size == lower || size == upper) {
            WrapToolBar(pData, nCount, upperWidth);
            return;
        }
        if (size.cy > nLength) {
            lower = size;
            lowerWidth = mid;
        } else {
            upper = size;
            upperWidth = mid;
        }
    }
}

CSize CToolBarEx::CalcLayout(DWORD dwMode, int nLength)
{
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int count = m_hWnd ? ctrl.GetButtonCount() : 0;
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        _GetButton(i, &buttons[static_cast<size_t>(i)]);
    CRect margins(0, 0, 0, 0);
    margins.left = m_cxLeftBorder;
    margins.top = m_cyTopBorder;
    margins.right = m_cxRightBorder;
    margins.bottom = m_cyBottomBorder;
    const bool floating = (m_dwStyle & CBRS_FLOATING) != 0;
    if (m_bFlatLook && !floating)
        (IsHorizontal() ? margins.left : margins.top) +=
            IsHorizontal() ? kGripperShift : kGripperShiftVert;
    if ((m_dwStyle & CBRS_GRIPPER) && !floating)
        (IsHorizontal() ? margins.left : margins.top) += 8;
    if (!(m_dwStyle & CBRS_SIZE_FIXED) && count > 0) {
        int length;
        BOOL vert = FALSE;
        if (!(m_dwStyle & CBRS_SIZE_DYNAMIC))
            length = (dwMode & LM_HORZ) ? 32767 : 0;
        else if (dwMode & LM_MRUWIDTH)
            length = m_nMRUWidth;
        else if (dwMode & LM_HORZDOCK)
            length = 32767;
        else if (dwMode & LM_VERTDOCK)
            length = 0;
        else if (nLength != -1) {
            vert = (dwMode & LM_LENGTHY) != 0;
            length = nLength + (vert ? margins.top + margins.bottom : margins.left + margins.right);
        } else if (floating)
            length = m_nMRUWidth;
        else
            length = (dwMode & LM_HORZ) ? 32767 : 0;
        SizeToolBar(buttons.data(), count, length, vert);
    }
    CSize size = CalcSize(buttons.data(), count);
    if ((dwMode & LM_COMMIT) || !(m_dwStyle & CBRS_SIZE_DYNAMIC)) {
        if (floating && (m_dwStyle & CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = size.cx;
        // Controls in separators follow their separator.
        std::vector<CRect> before(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            GetItemRect(i, &before[static_cast<size_t>(i)]);
        for (int i = 0; i < count; ++i)
            _SetButton(i, &buttons[static_cast<size_t>(i)]);
        for (int i = 0; i < count; ++i) {
            const TBBUTTON& b = buttons[static_cast<size_t>(i)];
            if (!(b.fsStyle & TBSTYLE_SEP) || !b.idCommand)
                continue;
            if (CWnd* pControl = GetDlgItem(b.idCommand)) {
                CRect now;
                GetItemRect(i, &now);
                const CPoint shift = now.TopLeft() - before[static_cast<size_t>(i)].TopLeft();
                if (shift != CPoint(0, 0)) {
                    CRect rc;
                    pControl->GetWindowRect(&rc);
                    ScreenToClient(&rc);
                    rc.OffsetRect(shift);
                    pControl->MoveWindow(&rc);
                }
            }
        }
    }
    size.cx += margins.left + margins.right;
    size.cy += margins.top + margins.bottom;
    const CSize least = CControlBar::CalcFixedLayout(FALSE, (dwMode & LM_HORZ) != 0);
    return CSize(std::max(size.cx, least.cx), std::max(size.cy, least.cy));
}

CSize CToolBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

CSize CToolBarEx::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT))
        && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

// Non-client area

void CToolBarEx::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CToolBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    if (!m_bFlatLook || (m_dwStyle & CBRS_FLOATING))
        return;
    RECT& rc = lpncsp->rgrc[0];
    if (GetComCtlVersion() < kVersion471)
        rc.top -= std::min<LONG>(2, m_cyTopBorder);
    if (IsHorizontal())
        rc.left = std::min(rc.left + kGripperShift, rc.right);
    else
        rc.top = std::min(rc.top + kGripperShiftVert, rc.bottom);
}

void CToolBarEx::OnNcPaint()
{
    CToolBar::OnNcPaint();
    if (!m_bFlatLook || (m_dwStyle & CBRS_FLOATING))
        return;
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    DrawGripper(dc, window);
}

void CToolBarEx::DrawGripper(CDC& dc, const CRect& rcWindow)
{
    CRect rc(rcWindow);
    rc.DeflateRect(4, 4);
    if (IsHorizontal()) {
        dc.Draw3dRect(rc.left, rc.top, 3, rc.Height(), m_clrBtnHilight, m_clrBtnShadow);
        dc.Draw3dRect(rc.left + 3, rc.top, 3, rc.Height(), m_clrBtnHilight, m_clrBtnShadow);
    } else {
        dc.Draw3dRect(rc.left, rc.top, rc.Width(), 3, m_clrBtnHilight, m_clrBtnShadow);
        dc.Draw3dRect(rc.left, rc.top + 3, rc.Width(), 3, m_clrBtnHilight, m_clrBtnShadow);
    }
}

// Painting

HIMAGELIST CToolBarEx::GetImageList(bool& bOwned)
{
    bOwned = false;
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
    if (list || !m_hbmImageWell)
        return list;
    // Cut the bar's picture into images for this paint.
    BITMAP bm{};
    ::GetObject(m_hbmImageWell, sizeof bm, &bm);
    if (m_sizeImage.cx <= 0 || bm.bmWidth < m_sizeImage.cx)
        return nullptr;
    list = ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR32 | ILC_MASK,
                            bm.bmWidth / m_sizeImage.cx, 1);
    // The list copies the pixels; the bar keeps its picture.
    ImageList_AddMasked(list, m_hbmImageWell, m_clrBtnFace);
    bOwned = true;
    return list;
}

void CToolBarEx::DrawSeparator(CDC& dc, const CRect& rc)
{
    if (rc.Width() > 8)
        return; // holds something wider, such as a control
    if (IsHorizontal()) {
        const int x = rc.left + rc.Width() / 2 - 1;
        dc.FillSolidRect(x, rc.top, 1, rc.Height(), m_clrBtnShadow);
        dc.FillSolidRect(x + 1, rc.top, 1, rc.Height(), m_clrBtnHilight);
    } else {
        const int y = rc.bottom + 2 - 1;
        dc.FillSolidRect(rc.left - m_sizeButton.cx, y, m_sizeButton.cx, 1, m_clrBtnShadow);
        dc.FillSolidRect(rc.left - m_sizeButton.cx, y + 1, m_sizeButton.cx, 1, m_clrBtnHilight);
    }
}

void CToolBarEx::DrawDisabledButton(CDC& dc, const CRect& rc)
{
    // Whatever is not face or highlight is the image: embossed in highlight, then shadow.
    std::vector<POINT> dark;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            if (c != m_clrBtnFace && c != m_clrBtnHilight && c != CLR_INVALID)
                dark.push_back(POINT{x, y});
        }
    }
    dc.FillSolidRect(&rc, m_clrBtnFace);
    for (const POINT& p : dark)
        if (p.x + 1 < rc.right && p.y + 1 < rc.bottom)
            dc.SetPixel(p.x + 1, p.y + 1, m_clrBtnHilight);
    for (const POINT& p : dark)
        dc.SetPixel(p.x, p.y, m_clrBtnShadow);
}

void CToolBarEx::OnPaint()
{
    bool bOwned = false;
    HIMAGELIST images = m_bFlatLook ? GetImageList(bOwned) : nullptr;
    if (!images) {
        Default(); // the control's own painting
        return;
    }
    CPaintDC dc(this);
    const CRect update(dc.m_ps.rcPaint);
    if (!update.IsRectEmpty()) {
        CFont* pOldFont = dc.SelectObject(&m_textFont);
        CWnd* pParent = GetParentFrame();
        NMCUSTOMDRAW nm{};
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        nm.hdr.code = NM_CUSTOMDRAW;
        nm.hdc = dc.m_hDC;
        auto notify = [&](DWORD stage) -> LRESULT {
            nm.dwDrawStage = stage;
            return pParent ? pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom,
                                                  reinterpret_cast<LPARAM>(&nm))
                           : CDRF_DODEFAULT;
        };
        GetClientRect(&nm.rc);
        const LRESULT prePaint = notify(CDDS_PREPAINT);
        const bool texts = HasButtonText() != FALSE;
        if (texts)
            CalculateOffset();
        CToolBarCtrl& ctrl = GetToolBarCtrl();
        CPoint pointer;
        ::GetCursorPos(&pointer);
        ScreenToClient(&pointer);
        for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
            TBBUTTON button{};
            ctrl.GetButton(i, &button);
            if (button.fsState & TBSTATE_HIDDEN)
                continue;
            CRect rc;
            GetItemRect(i, &rc);
            if (button.fsStyle & TBSTYLE_SEP) {
                if (!((button.fsState & TBSTATE_WRAP) && (m_dwStyle & CBRS_FLOATING)))
                    DrawSeparator(dc, rc);
                continue;
            }
            CRect overlap;
            if (!overlap.IntersectRect(&rc, &update))
                continue;
            const bool down = (button.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
            const bool hot = i == m_hotButton;
            const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
            LRESULT itemAnswer = CDRF_DODEFAULT;
            if (prePaint & CDRF_NOTIFYITEMDRAW) {
                nm.rc = rc;
                nm.dwItemSpec = static_cast<DWORD_PTR>(button.idCommand);
                nm.uItemState = (enabled ? 0 : CDIS_DISABLED) | (down ? CDIS_CHECKED : 0);
                itemAnswer = notify(CDDS_ITEMPREPAINT);
                if (itemAnswer & CDRF_SKIPDEFAULT)
                    continue;
            }
            dc.FillSolidRect(&rc, down && !hot ? m_clrBtnLight : m_clrBtnFace);
            if (!down) {
                if (hot && enabled)
                    dc.Draw3dRect(&rc, m_clrBtnHilight, m_clrBtnShadow);
                else if (enabled)
                    dc.Draw3dRect(&rc, m_clrBtnFace, m_clrBtnFace);
            } else {
                dc.Draw3dRect(&rc, m_clrBtnShadow, m_clrBtnHilight);
                if (!hot) {
                    CRect inner(rc);
                    inner.DeflateRect(1, 1);
                    dc.Draw3dRect(&inner, m_clrBtnFace, m_clrBtnFace);
                }
            }
            const int shift = down ? 1 : 0;
            const int x = rc.left + (rc.Width() - m_sizeImage.cx) / 2 + shift;
            const int y = rc.top + m_sizeOffset.cy + shift;
            ImageList_Draw(images, button.iBitmap, dc.m_hDC, x, y, ILD_TRANSPARENT);
            if (texts) {
                const CString text = GetButtonText(i);
                if (!text.IsEmpty()) {
                    CRect tr(rc.left + 3, rc.top + m_sizeOffset.cy + m_sizeImage.cy + 1,
                             rc.right - 3, rc.bottom - 3);
                    tr.OffsetRect(shift, shift);
                    dc.SetBkMode(TRANSPARENT);
                    dc.SetTextColor(RGB(0, 0, 0));
                    dc.DrawText(text, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
                }
            }
            if (!enabled)
                DrawDisabledButton(dc, rc);
            if (itemAnswer & CDRF_NOTIFYPOSTPAINT)
                notify(CDDS_ITEMPOSTPAINT);
        }
        if (prePaint & CDRF_NOTIFYPOSTPAINT)
            notify(CDDS_POSTPAINT);
        dc.SelectObject(pOldFont);
    }
    if (bOwned)
        ImageList_Destroy(images);
}

// Input and updates

void CToolBarEx::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bFlatLook) {
        TBBUTTON button{};
        int hit = GetToolBarCtrl().HitTest(&point);
        if (hit >= 0) {
            GetToolBarCtrl().GetButton(hit, &button);
            if ((button.fsStyle & TBSTYLE_SEP) || !(button.fsState & TBSTATE_ENABLED))
                hit = -1;
        } else {
            hit = -1;
        }
        if (hit != m_hotButton) {
            CRect rc;
            if (m_hotButton >= 0) {
                GetItemRect(m_hotButton, &rc);
                InvalidateRect(&rc, FALSE);
            }
            m_hotButton = hit;
            if (hit >= 0) {
                GetItemRect(hit, &rc);
                InvalidateRect(&rc, FALSE);
            }
        }
        m_nTimer = SetTimer(kHotTimer, kHotDelay, nullptr);
    }
    CToolBar::OnMouseMove(nFlags, point);
}

void CToolBarEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHotTimer) {
        CToolBar::OnTimer(nIDEvent);
        return;
    }
    CPoint pointer;
    ::GetCursorPos(&pointer);
    CRect window;
    GetWindowRect(&window);
    if (m_hotButton >= 0 && !window.PtInRect(pointer)) {
        CRect rc;
        GetItemRect(m_hotButton, &rc);
        InvalidateRect(&rc, FALSE);
        m_hotButton = -1;
    }
    if (m_hotButton < 0) {
        KillTimer(kHotTimer);
        m_nTimer = 0;
    }
}

void CToolBarEx::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!m_bFlatLook) {
        CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        return;
    }
    const int count = GetToolBarCtrl().GetButtonCount();
    m_buttonStyles.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_buttonStyles[static_cast<size_t>(i)] = GetButtonStyle(i);
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    for (int i = 0; i < count; ++i) {
        if (GetButtonStyle(i) != m_buttonStyles[static_cast<size_t>(i)]) {
            CRect rc;
            GetItemRect(i, &rc);
            InvalidateRect(&rc, TRUE);
        }
    }
}

void CToolBarEx::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Docking toggles only in a frame that can dock.
    auto* pFrame = dynamic_cast<EMDIFrameWnd*>(AfxGetMainWnd());
    if (!pFrame || !pFrame->CanDock())
        return;
    if (m_pDockContext) {
        m_pDockContext->ToggleDocking();
    } else if (IsFloating()) {
        pFrame->DockControlBar(this);
    } else {
        CPoint screen(point);
        ClientToScreen(&screen);
        pFrame->FloatControlBar(this, screen);
    }
    pFrame->RecalcLayout();
    (void)nFlags;
}

void CToolBarEx::OnSysColorChange()
{
    CToolBar::OnSysColorChange();
    ReadColors();
    Invalidate();
}

LRESULT CToolBarEx::DefaultKeepingZeroBorder()
{
    // The control keeps its zero border when it thinks it is flat and transparent.
    const DWORD style = GetStyle();
    const bool helper = GetComCtlVersion() >= kVersion471;
    if (helper)
        ::SetWindowLongA(m_hWnd, GWL_STYLE,
                         static_cast<LONG>(style | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT));
    const LRESULT result = Default();
    if (helper)
        ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    return result;
}

LRESULT CToolBarEx::OnSetSizeHelper(CSize& size, LPARAM lParam)
{
    const LRESULT result = DefaultKeepingZeroBorder();
    if (result) {
        size.cx = LOWORD(lParam);
        size.cy = HIWORD(lParam);
        CalculateOffset();
    }
    return result;
}

LRESULT CToolBarEx::OnSetButtonSize(WPARAM, LPARAM lParam)
{
    return OnSetSizeHelper(m_sizeButton, lParam);
}

LRESULT CToolBarEx::OnSetBitmapSize(WPARAM, LPARAM lParam)
{
    return OnSetSizeHelper(m_sizeImage, lParam);
}

LRESULT CToolBarEx::OnPreserveZeroBorderHelper(WPARAM, LPARAM)
{
    return DefaultKeepingZeroBorder();
}
