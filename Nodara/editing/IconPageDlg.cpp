/*
 * Shows a scrolling grid of icons read from a list file and reports clicks on them to another
 * window by message. m_icons owns the entries under their lower-cased names, while m_order borrows
 * pointers to them in list order, and layout, hit testing and painting walk that second list.
 * Cells are kept in content coordinates, so mouse points have m_nScroll added and drawing has it
 * subtracted. Loading or resizing lays out the cells first and then sets the scroll bar from the
 * last one. The active flag changes at once, but with a window the icons' enabled look follows by
 * timer.
 */
#include "editing/IconPageDlg.h"

#include <Pixelpack/Pixelpackager.h>
#include <Tools/BitmapEx.h>

#include <BCGCBProInc.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace iconPageDlg {

constexpr int kSide = CIconPageDlg::kIconSize + 2; // the picture with a transparent pixel round
// 22 + 2 = 24, so a button face reaches one pixel past its cell on each side.
constexpr int kFace = CIconPageDlg::kCell + 2;
constexpr int kLinesPerPage = 3;
constexpr UINT kTimerMs = 100;
constexpr Gdiplus::ARGB kBackground = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kDark = 0xFF323232;
constexpr Gdiplus::ARGB kLight = 0xFF969696;

/// Puts the picture into the cache under the name. An entry of the same size is overwritten in
/// place: topics already showing it borrow that picture.
void RegisterCachedIcon(const CString& name, Gdiplus::Bitmap* pPicture)
{
    CPixelpackager* pCache = CPixelpackager::GetInstance();
    if (!pCache)
        return;
    BitmapEx*& pEntry = pCache->m_bitmaps[name];
    if (pEntry && static_cast<int>(pEntry->GetWidth()) == kSide
        && static_cast<int>(pEntry->GetHeight()) == kSide) {
        Gdiplus::Graphics graphics(pEntry);
        // Source copy replaces the old pixels, alpha included; blending would let the former
        // picture show through the transparent parts.
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        graphics.DrawImage(pPicture, 0, 0, kSide, kSide);
        return;
    }
    delete pEntry;
    pEntry = new BitmapEx(kSide, kSide);
    Gdiplus::Graphics graphics(pEntry);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.DrawImage(pPicture, 0, 0, kSide, kSide);
}

} // namespace iconPageDlg

using namespace iconPageDlg;

BEGIN_MESSAGE_MAP(CIconPageDlg, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

CIconPageDlg::CIconPageDlg() = default;

// Defined here because the header only forward-declares Gdiplus::Bitmap, and the unique_ptr
// members need the full type to delete it.
CIconPageDlg::~CIconPageDlg() = default;

int CIconPageDlg::LoadIcons(const CString& folder)
{
    // The names are appended as they are, so the folder has to end with its separator.
    std::ifstream list(std::string((folder + "icons.ini").GetString()));
    if (!list)
        return -1;
    int nCount = 0;
    std::string line;
    while (std::getline(list, line)) {
        // The list is read in text mode: a line ends before its carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const CStringW path(CString(folder + line.c_str()).GetString());
        Gdiplus::Bitmap source(path.GetString(), FALSE);
        // A picture that cannot be loaded is left out of the grid and of the count, and the rest
        // of the list still loads.
        if (source.GetLastStatus() != Gdiplus::Ok)
            continue;
        auto pPicture =
            std::make_unique<Gdiplus::Bitmap>(kSide, kSide, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(pPicture.get());
            // Clearing to full transparency leaves the one-pixel margin round the 16 x 16 picture
            // see-through.
            graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
            // Larger pictures are cut to their top-left corner, not scaled.
            graphics.DrawImage(&source, Gdiplus::Rect(1, 1, kIconSize, kIconSize), 0, 0, kIconSize,
                               kIconSize, Gdiplus::UnitPixel);
        }
        CString name(line.c_str());
        name.MakeLower();
        RegisterCachedIcon(name, pPicture.get());

        auto pIcon = std::make_unique<Icon>();
        // The grey copy is drawn from pPicture and so has to be made before the next line moves it
        // away.
        pIcon->pGreyed.reset(MakeDisabledBitmap(pPicture.get()));
        pIcon->pPicture = std::move(pPicture);
        pIcon->name = name;
        pIcon->bEnabled = m_bActive;
        // A repeated name keeps one entry, which the order then lists twice; the hot icon may
        // be the entry replaced here.
        std::unique_ptr<Icon>& slot = m_icons[name];
        if (slot) {
            // The assignment to the slot below frees the old entry, so every pointer to it in the
            // order is turned to the new one first.
            for (Icon*& pListed : m_order)
                if (pListed == slot.get())
                    pListed = pIcon.get();
            if (m_pHot == slot.get())
                m_pHot = nullptr;
        }
        slot = std::move(pIcon);
        m_order.push_back(slot.get());
        ++nCount;
    }
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        LayoutIcons(client.Width());
        UpdateScrollBar(client.Height());
    }
    return nCount;
}

// Halves the luminance and adds 128, which keeps the result between 128 and 255: black becomes
// 128, pure red 128 + 38 = 166 and white 255.
Gdiplus::Bitmap* CIconPageDlg::MakeDisabledBitmap(Gdiplus::Bitmap* pBitmap)
{
    if (!pBitmap)
        return nullptr;
    const int width = static_cast<int>(pBitmap->GetWidth());
    const int height = static_cast<int>(pBitmap->GetHeight());
    auto* pGrey = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color colour;
            pBitmap->GetPixel(x, y, &colour);
            const double luminance =
                0.30 * colour.GetR() + 0.59 * colour.GetG() + 0.11 * colour.GetB();
            const auto grey = static_cast<BYTE>(128 + static_cast<int>(std::floor(luminance / 2)));
            pGrey->SetPixel(x, y, Gdiplus::Color(colour.GetA(), grey, grey, grey));
        }
    return pGrey;
}

// Clicks obey the new state at once, while the icons' enabled look waits 100 ms for OnTimer; a
// second change within that time restarts the wait, so only the last state is shown. Pressed marks
// are dropped on a change, so SetPressed has to come after this call.
void CIconPageDlg::SetActive(bool bActive)
{
    if (bActive == m_bActive)
        return;
    if (GetSafeHwnd())
        KillTimer(kEnableTimer);
    m_bActive = bActive;
    if (GetSafeHwnd())
        SetTimer(kEnableTimer, kTimerMs, nullptr);
    else
        for (auto& [name, pIcon] : m_icons)
            pIcon->bEnabled = bActive;
    ClearPressed();
}

void CIconPageDlg::ClearPressed()
{
    for (auto& [name, pIcon] : m_icons)
        pIcon->bPressed = false;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Looks the name up as given, and the keys are lower-cased by LoadIcons, so the caller has to pass
// lower case; an unknown name does nothing.
void CIconPageDlg::SetPressed(const CString& name)
{
    const auto it = m_icons.find(name);
    if (it == m_icons.end())
        return;
    it->second->bPressed = true;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CIconPageDlg::SetNotifyWindow(CWnd* pWnd)
{
    // Keeping the handle rather than the CWnd lets ClickAt ask IsWindow whether the receiver still
    // exists.
    m_hNotify = pWnd ? pWnd->GetSafeHwnd() : nullptr;
}

void CIconPageDlg::LayoutIcons(int nClientWidth)
{
    int x = 0;
    int y = 0;
    for (Icon* pIcon : m_order) {
        // At a width of 70 three cells of 22 fit, and the fourth would end at 88, so it starts the
        // next row at (0, 22). The test of x keeps one icon to a row in a client narrower than a
        // cell, with no blank first row.
        if (x > 0 && x + kCell > nClientWidth) {
            x = 0;
            y += kCell;
        }
        pIcon->cell = CRect(x, y, x + kCell, y + kCell);
        x += kCell;
    }
}

CIconPageDlg::Icon* CIconPageDlg::IconAt(CPoint point)
{
    // The later cell of a repeated name is the one it is drawn in.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
        if ((*it)->cell.PtInRect(point))
            return *it;
    return nullptr;
}

const CIconPageDlg::Icon* CIconPageDlg::FindIcon(const CString& name) const
{
    const auto it = m_icons.find(name);
    return it == m_icons.end() ? nullptr : it->second.get();
}

// Reads the last cell, so LayoutIcons has to run first. Each call goes back to the top, whether or
// not the bar is needed.
void CIconPageDlg::UpdateScrollBar(int nClientHeight)
{
    if (m_order.empty() || m_order.back()->cell.bottom <= nClientHeight) {
        m_nScroll = 0;
        SetScrollPos(SB_VERT, 0, FALSE);
        ShowScrollBar(SB_VERT, FALSE);
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = m_order.back()->cell.top + kCell - kPadding;
    info.nPage = static_cast<UINT>(nClientHeight);
    info.nPos = 0;
    m_nScroll = 0;
    SetScrollInfo(SB_VERT, &info, TRUE);
    ShowScrollBar(SB_VERT, TRUE);
}

void CIconPageDlg::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    LayoutIcons(cx);
    UpdateScrollBar(cy);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CIconPageDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int nScroll = m_nScroll;
    switch (nSBCode) {
    case SB_LINEUP:
        nScroll -= kCell;
        break;
    case SB_LINEDOWN:
        nScroll += kCell;
        break;
    case SB_PAGEUP:
        nScroll -= kLinesPerPage * kCell;
        break;
    case SB_PAGEDOWN:
        nScroll += kLinesPerPage * kCell;
        break;
    case SB_THUMBTRACK:
        nScroll = static_cast<int>(nPos);
        break;
    default:
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(SB_VERT, &info);
    // The furthest position puts the end of the range at the bottom of the page: a last cell
    // ending at 220 gives nMax 217, and with a page of 100 the limit is 217 - 100 + 1 = 118.
    const int nLast = std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1);
    m_nScroll = std::clamp(nScroll, info.nMin, nLast);
    SetScrollPos(SB_VERT, m_nScroll, TRUE);
    Invalidate(FALSE);
}

BOOL CIconPageDlg::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers everything
}

void CIconPageDlg::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // Everything is drawn into a memory bitmap and copied in one go, so that the unerased
    // background does not flicker.
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* pOld = dc.SelectObject(&buffer);
    dc.FillSolidRect(&client, RGB(255, 255, 255));

    CPoint mouse;
    ::GetCursorPos(&mouse);
    ScreenToClient(&mouse);
    const bool bMouseInside = client.PtInRect(mouse) != FALSE;
    mouse.y += m_nScroll;
    auto hasMouse = [&](const Icon* pIcon) { return bMouseInside && pIcon->cell.PtInRect(mouse); };

    // The button faces first, through the look the toolbars use; then pictures and frames.
    CBCGPVisualManager* pLook = CBCGPVisualManager::GetInstance();
    for (const Icon* pIcon : m_order) {
        const bool bHot = pIcon->bEnabled && hasMouse(pIcon);
        if (!(bHot || pIcon->bPressed) || !pLook)
            continue;
        // This device context is not shifted, so the scroll offset is subtracted by hand here; the
        // GDI+ drawing below uses a translation instead.
        CRect face(pIcon->cell.left - 1, pIcon->cell.top - 1 - m_nScroll, 0, 0);
        face.right = face.left + kFace;
        face.bottom = face.top + kFace;
        pLook->OnFillButtonInterior(&dc, nullptr, face,
                                    bHot ? CBCGPVisualManager::ButtonsIsHighlighted
                                         : CBCGPVisualManager::ButtonsIsPressed);
    }
    {
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        graphics.TranslateTransform(0, static_cast<Gdiplus::REAL>(-m_nScroll));
        Gdiplus::Pen dark{Gdiplus::Color(kDark), 1};
        Gdiplus::Pen light{Gdiplus::Color(kLight), 1};
        for (const Icon* pIcon : m_order) {
            const CRect& cell = pIcon->cell;
            const bool bMouse = hasMouse(pIcon);
            Gdiplus::Bitmap* pPicture =
                pIcon->bEnabled ? pIcon->pPicture.get() : pIcon->pGreyed.get();
            const int shift = bMouse ? 1 : 0;
            graphics.DrawImage(pPicture, cell.left + kPadding - shift, cell.top + 2 - shift, kSide,
                               kSide);
            Gdiplus::Pen* pTopLeft = nullptr;
            Gdiplus::Pen* pBottomRight = nullptr;
            // Light upper and dark lower edges make the icon under the mouse look raised; a
            // pressed one has them swapped and looks sunken.
            if (bMouse) {
                pTopLeft = &light;
                pBottomRight = &dark;
            } else if (pIcon->bPressed) {
                pTopLeft = &dark;
                pBottomRight = &light;
            }
            if (!pTopLeft)
                continue;
            const int l = cell.left;
            const int t = cell.top;
            const int r = cell.right - 1;
            const int b = cell.bottom - 1;
            graphics.DrawLine(pTopLeft, l, t, r - 1, t);
            graphics.DrawLine(pTopLeft, l, t, l, b - 1);
            graphics.DrawLine(pBottomRight, r, t + 1, r, b);
            graphics.DrawLine(pBottomRight, l + 1, b, r, b);
        }
    }
    // The GDI+ object has gone out of scope by now, so its drawing has reached the bitmap before
    // the copy.
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOld);
}

void CIconPageDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    m_bHovering = true;
    // The window gets no move message once the mouse is outside, so OnTimer looks for that 100 ms
    // after the last move and again from then on.
    KillTimer(kHoverTimer);
    SetTimer(kHoverTimer, kTimerMs, nullptr);
    Icon* pIcon = IconAt(CPoint(point.x, point.y + m_nScroll));
    if (pIcon != m_pHot && m_bActive) {
        Invalidate(FALSE);
        m_pHot = pIcon;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CIconPageDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kEnableTimer) {
        KillTimer(kEnableTimer);
        for (auto& [name, pIcon] : m_icons)
            pIcon->bEnabled = m_bActive;
        Invalidate(FALSE);
        return;
    }
    if (nIDEvent == kHoverTimer) {
        if (!m_bHovering) {
            KillTimer(kHoverTimer);
            return;
        }
        CPoint mouse;
        ::GetCursorPos(&mouse);
        ScreenToClient(&mouse);
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(mouse)) {
            m_bHovering = false;
            if (m_pHot)
                Invalidate(FALSE);
            m_pHot = nullptr;
        }
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CIconPageDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    ClickAt(point);
    CWnd::OnLButtonUp(nFlags, point);
}

void CIconPageDlg::ClickAt(CPoint point)
{
    if (!m_bActive)
        return;
    Icon* pIcon = IconAt(CPoint(point.x, point.y + m_nScroll));
    if (!pIcon)
        return;
    // The mark flips and is painted before the receiver runs, because SendMessage returns only
    // when the receiver is done; the second redraw shows what it changed.
    pIcon->bPressed = !pIcon->bPressed;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The receiver may refresh the marks; the name stays the entry's own.
    if (m_hNotify && ::IsWindow(m_hNotify))
        ::SendMessage(m_hNotify, WM_ICON_CLICKED, reinterpret_cast<WPARAM>(pIcon->name.GetString()),
                      pIcon->bPressed ? 1 : 0);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
