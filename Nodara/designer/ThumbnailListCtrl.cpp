/*
 * Shows image files as scaled cells in an icon list and pops up an enlarged preview while the
 * pointer rests on an item. Each item's data holds a heap copy of its path, which the list frees
 * when it is cleared or destroyed. Mouse moves record the hovered item and start a timer; the
 * timer opens the preview if the pointer is still there, and a click, a key or leaving the items
 * closes it. The preview holds the mouse capture while it is open, so opening and closing must
 * stay paired.
 */
#include "ThumbnailListCtrl.h"

#include "designer/PreviewPopupWnd.h"

#include <gdiplus.h>

#include <memory>

BEGIN_MESSAGE_MAP(CThumbnailListCtrl, CListCtrl)
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MBUTTONDOWN()
END_MESSAGE_MAP()

CThumbnailListCtrl::CThumbnailListCtrl() = default;

CThumbnailListCtrl::~CThumbnailListCtrl() = default;

// Call this before the first AddThumbnail: the image list takes its cell size there and is kept
// even by RemoveAllThumbnails. The icon spacing is set only if the window already exists.
void CThumbnailListCtrl::SetThumbnailSize(int nWidth, int nHeight, bool bStretch)
{
    m_nThumbnailWidth = nWidth;
    m_nThumbnailHeight = nHeight;
    m_bStretch = bStretch;
    if (GetSafeHwnd())
        SetIconSpacing(nWidth + 14, nHeight + 30);
}

bool CThumbnailListCtrl::AddThumbnail(const CString& path, const CString& text)
{
    if (!GetSafeHwnd())
        return false;
    if (!m_images.GetSafeHandle()) {
        // No mask: any colour may be part of a thumbnail, white above all.
        m_images.Create(m_nThumbnailWidth, m_nThumbnailHeight, ILC_COLOR32, 10, 10);
        SetImageList(&m_images, LVSIL_NORMAL);
    }
    // Stays -1 when the picture cannot be loaded or converted, so the item is inserted without an
    // image.
    int nImage = -1;
    const CStringW widePath(path.GetString());
    Gdiplus::Bitmap source(widePath.GetString(), FALSE);
    if (source.GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Bitmap cell(m_nThumbnailWidth, m_nThumbnailHeight, Gdiplus::PixelFormat32bppARGB);
        {
            // The inner scope ends the Graphics object before the cell's pixels are read out by
            // GetHBITMAP.
            Gdiplus::Graphics graphics(&cell);
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            if (m_bStretch) {
                graphics.DrawImage(&source, 0, 0, m_nThumbnailWidth, m_nThumbnailHeight);
            } else {
                graphics.DrawImage(&source, 0, 0);
            }
        }
        HBITMAP hBitmap = nullptr;
        if (cell.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &hBitmap) == Gdiplus::Ok) {
            CBitmap bitmap;
            // The CBitmap takes over the handle and deletes it on leaving the block; the image
            // list keeps its own copy of the pixels.
            bitmap.Attach(hBitmap);
            nImage = m_images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
        }
    }
    const int nItem = InsertItem(GetItemCount(), text, nImage);
    if (nItem < 0)
        return false;
    // The item owns this string; FreeItemTexts must run before items are deleted, or it leaks.
    SetItemData(nItem, reinterpret_cast<DWORD_PTR>(new CString(path)));
    return true;
}

void CThumbnailListCtrl::FreeItemTexts()
{
    if (!GetSafeHwnd())
        return;
    for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
        delete reinterpret_cast<CString*>(GetItemData(nItem));
        // A zeroed item reads as having no path in GetItemPath, and freeing it again does nothing.
        SetItemData(nItem, 0);
    }
}

void CThumbnailListCtrl::RemoveAllThumbnails()
{
    ClosePreview();
    m_nHovered = -1;
    FreeItemTexts();
    if (GetSafeHwnd())
        DeleteAllItems();
}

bool CThumbnailListCtrl::GetItemPath(int nItem, CString& path) const
{
    if (!GetSafeHwnd() || nItem < 0 || nItem >= GetItemCount())
        return false;
    const auto* pPath = reinterpret_cast<const CString*>(GetItemData(nItem));
    if (!pPath) {
        path.Empty();
        return false;
    }
    path = *pPath;
    return true;
}

void CThumbnailListCtrl::ClosePreview()
{
    if (!m_pPreview)
        return;
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    if (m_pPreview->GetSafeHwnd())
        m_pPreview->DestroyWindow();
    m_pPreview.reset();
}

void CThumbnailListCtrl::StopHover()
{
    if (GetSafeHwnd())
        KillTimer(kHoverTimer);
    ClosePreview();
}

void CThumbnailListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    const int nItem = HitTest(point);
    if (nItem >= 0 && nItem != m_nHovered) {
        ClosePreview();
        // Setting the same timer id again restarts the delay, so moving from item to item opens
        // nothing until the pointer rests for a full second.
        SetTimer(kHoverTimer, kHoverDelay, nullptr);
        m_nHovered = nItem;
    } else if (nItem < 0 && m_pPreview) {
        StopHover();
        m_nHovered = -1;
    }
    CListCtrl::OnMouseMove(nFlags, point);
}

void CThumbnailListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHoverTimer) {
        CListCtrl::OnTimer(nIDEvent);
        return;
    }
    ClosePreview();
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint client = screen;
    ScreenToClient(&client);
    // The pointer is tested afresh here; if it is now over another item, that item is only
    // recorded, and the next tick can open its preview.
    const int nItem = HitTest(client);
    CString path;
    if (nItem >= 0 && nItem == m_nHovered && GetItemPath(nItem, path))
        OpenPreview(nItem, screen);
    else if (nItem >= 0)
        m_nHovered = nItem;
    // The timer goes on: a pointer resting on the item gets a fresh window every time.
}

void CThumbnailListCtrl::OpenPreview(int nItem, CPoint screen)
{
    CString path;
    GetItemPath(nItem, path);
    static const CString windowClass =
        AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    int x = screen.x;
    int y = screen.y;
    // Near the right or bottom edge the window flips to the other side of the pointer: at x 1700
    // on a 1920 wide screen, a 296 wide preview opens at 1404.
    if (x + m_nPreviewWidth >= ::GetSystemMetrics(SM_CXSCREEN))
        x -= m_nPreviewWidth;
    if (y + m_nPreviewHeight >= ::GetSystemMetrics(SM_CYSCREEN))
        y -= m_nPreviewHeight;
    // With the capture, moves outside the list still reach OnMouseMove, which finds no item there
    // and closes the preview.
    SetCapture();
    m_pPreview = std::make_unique<CPreviewPopupWnd>();
    if (!m_pPreview->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, windowClass, "", WS_POPUP, x, y,
                              m_nPreviewWidth, m_nPreviewHeight, GetSafeHwnd(), nullptr)) {
        m_pPreview.reset();
        ::ReleaseCapture();
        return;
    }
    m_pPreview->LoadPicture(path);
    m_pPreview->ShowWindow(SW_SHOWNOACTIVATE);
}

void CThumbnailListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    StopHover();
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CThumbnailListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    StopHover();
    CListCtrl::OnRButtonDown(nFlags, point);
}

void CThumbnailListCtrl::OnMButtonDown(UINT nFlags, CPoint point)
{
    StopHover();
    CListCtrl::OnMButtonDown(nFlags, point);
}

void CThumbnailListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    StopHover();
    if (nChar == VK_DELETE) {
        const int nSelected = GetNextItem(-1, LVNI_SELECTED);
        // Posted, not sent, so the list finishes handling the key before the parent reacts to the
        // selected index in wParam.
        if (nSelected >= 0 && GetParent())
            GetParent()->PostMessage(WM_APP + 1, nSelected);
    }
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CThumbnailListCtrl::OnDestroy()
{
    StopHover();
    // The paths can be reached only through the items, so they are freed while the window still
    // has them.
    FreeItemTexts();
    CListCtrl::OnDestroy();
    if (m_images.GetSafeHandle())
        m_images.DeleteImageList();
}
