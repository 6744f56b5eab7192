#include "ThumbnailListCtrl.h"

#include <gdiplus.h>

#include <memory>

BEGIN_MESSAGE_MAP(CThumbnailListCtrl, CListCtrl)
ON_WM_DESTROY()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CThumbnailListCtrl::~CThumbnailListCtrl() = default;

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
        m_images.Create(m_nThumbnailWidth, m_nThumbnailHeight, ILC_COLOR32 | ILC_MASK, 10, 10);
        SetImageList(&m_images, LVSIL_NORMAL);
    }
    int nImage = -1;
    const CStringW widePath(path.GetString());
    Gdiplus::Bitmap source(widePath.GetString(), FALSE);
    if (source.GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Bitmap cell(m_nThumbnailWidth, m_nThumbnailHeight, Gdiplus::PixelFormat32bppARGB);
        {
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
            bitmap.Attach(hBitmap);
            // White is the mask colour, so the cell's white shows the list's background.
            nImage = m_images.Add(&bitmap, RGB(255, 255, 255));
        }
    }
    const int nItem = InsertItem(GetItemCount(), text, nImage);
    if (nItem < 0)
        return false;
    SetItemData(nItem, reinterpret_cast<DWORD_PTR>(new CString(path)));
    return true;
}

void CThumbnailListCtrl::FreeItemTexts()
{
    if (!GetSafeHwnd())
        return;
    for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
        delete reinterpret_cast<CString*>(GetItemData(nItem));
        SetItemData(nItem, 0);
    }
}

void CThumbnailListCtrl::RemoveAllThumbnails()
{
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

void CThumbnailListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DELETE) {
        const int nSelected = GetNextItem(-1, LVNI_SELECTED);
        if (nSelected >= 0 && GetParent())
            GetParent()->PostMessage(WM_APP + 1, nSelected);
    }
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CThumbnailListCtrl::OnDestroy()
{
    FreeItemTexts();
    CListCtrl::OnDestroy();
    if (m_images.GetSafeHandle())
        m_images.DeleteImageList();
}
