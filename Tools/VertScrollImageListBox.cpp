#include "VertScrollImageListBox.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVertScrollImageListBox, CWnd)

BEGIN_MESSAGE_MAP(CVertScrollImageListBox, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_VSCROLL()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CVertScrollImageListBox::CVertScrollImageListBox()
{
    m_nameFont.CreatePointFont(80, "Arial");
}

CVertScrollImageListBox::~CVertScrollImageListBox()
{
    FreeItems();
}

void CVertScrollImageListBox::FreeItems()
{
    for (Item& item : m_items) {
        delete item.image;
        delete item.bitmap;
    }
    m_items.clear();
}

void CVertScrollImageListBox::SetItemSize(int width, int height)
{
    m_itemWidth = width;
    m_itemHeight = height;
    if (GetSafeHwnd())
        Invalidate();
}

void CVertScrollImageListBox::SetNameFont(LOGFONTA font)
{
    m_nameFont.DeleteObject();
    m_nameFont.CreateFontIndirect(&font);
}

int CVertScrollImageListBox::AddImage(CString path, CString name)
{
    if (path.IsEmpty())
        return 0;
    auto* image = new CImage;
    if (FAILED(image->Load(path))) {
        delete image;
        return 0;
    }
    Item item;
    item.path = path;
    item.image = image;
    item.name = name;
    m_items.push_back(item);
    CalculateItemPostions();
    if (GetSafeHwnd())
        Invalidate();
    return 1;
}

void CVertScrollImageListBox::ResetContent()
{
    FreeItems();
    m_selection = -1;
    m_firstRow = 0;
}

CString CVertScrollImageListBox::GetImageFilePath(int index)
{
    if (index < 0 || index >= GetCount())
        return CString();
    return m_items[static_cast<size_t>(index)].path;
}

int CVertScrollImageListBox::FindStringExact(int start, const char* path)
{
    for (int i = std::max(start, 0); i < GetCount(); ++i)
        if (m_items[static_cast<size_t>(i)].path.CompareNoCase(path) == 0)
            return i;
    return -1;
}

int CVertScrollImageListBox::GetIndexByImageFile(CString path)
{
    return FindStringExact(0, path);
}

CImage* CVertScrollImageListBox::GetImagePtr(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)].image;
}

CRect CVertScrollImageListBox::GetCellRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return CRect();
    return m_items[static_cast<size_t>(index)].cell;
}

void CVertScrollImageListBox::CalculateItemPostions()
{
    m_rows = 0;
    m_cellsPerRow = 0;
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    int x = 0;
    int y = 0;
    int inRow = 0;
    for (Item& item : m_items) {
        if (inRow > 0 && x + m_itemWidth > client.Width()) {
            m_cellsPerRow = std::max(m_cellsPerRow, inRow);
            x = 0;
            y += m_itemHeight;
            inRow = 0;
        }
        if (inRow == 0)
            ++m_rows;
        item.cell = CRect(x, y, x + m_itemWidth, y + m_itemHeight);
        x += m_itemWidth;
        ++inRow;
    }
    if (!GetSafeHwnd())
        return;
    if (m_rows >= 2 && client.Height() < m_rows * m_itemHeight) {
        ShowScrollBar(SB_VERT, TRUE);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = m_rows - 1;
        info.nPage = 1;
        info.nPos = 0;
        SetScrollInfo(SB_VERT, &info);
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_ENABLE_BOTH);
    } else {
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    }
}

void CVertScrollImageListBox::Notify(UINT code)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CVertScrollImageListBox::InvalidateCell(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    CRect cell = m_items[static_cast<size_t>(index)].cell;
    cell.OffsetRect(0, -m_firstRow * m_itemHeight);
    InvalidateRect(&cell);
}

int CVertScrollImageListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ShowScrollBar(SB_VERT, TRUE);
    ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    return 0;
}

BOOL CVertScrollImageListBox::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_background);
    return TRUE;
}

void CVertScrollImageListBox::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    CalculateItemPostions();
    Invalidate();
    SetScrollPos(SB_VERT, m_firstRow);
}

void CVertScrollImageListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int row = m_firstRow;
    switch (nSBCode) {
    case SB_LINEUP:
    case SB_PAGEUP:
        row = std::max(row - 1, 0);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        row = std::min(row + 1, std::max(m_rows - 1, 0));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        row = static_cast<int>(nPos);
        break;
    default:
        break;
    }
    if (row == m_firstRow)
        return;
    m_firstRow = row;
    SetScrollPos(SB_VERT, m_firstRow);
    Invalidate();
}

void CVertScrollImageListBox::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.IntersectClipRect(&client);
    for (int i = 0; i < GetCount(); ++i) {
        const Item& item = m_items[static_cast<size_t>(i)];
        CRect cell = item.cell;
        cell.OffsetRect(0, -m_firstRow * m_itemHeight);

        CSize nameSize(0, 0);
        const bool withName = m_bDrawNames && !item.name.IsEmpty();
        if (withName)
            nameSize = dc.GetTextExtent(item.name);
        const int width = cell.Width() - 2 * m_cellInflation;
        const int height = cell.Height() - 2 * m_cellInflation - nameSize.cy - m_nameGap;

        if (item.image && !item.image->IsNull() && item.image->GetHeight() > 0
            && m_itemHeight > 0) {
            const double ratio =
                static_cast<double>(item.image->GetWidth()) / item.image->GetHeight();
            int w = width;
            int h = height;
            if (ratio > static_cast<double>(m_itemWidth) / m_itemHeight)
                h = static_cast<int>(width / ratio);
            else
                w = static_cast<int>(height * ratio);
            CRect picture(
                CPoint(cell.left + (m_itemWidth - w) / 2, cell.top + (m_itemHeight - h) / 2),
                CSize(w, h));
            if (withName) {
                CFont* old = dc.SelectObject(&m_nameFont);
                dc.SetBkColor(m_background);
                CRect nameRect(picture.left, picture.bottom - nameSize.cy, picture.right,
                               picture.bottom);
                dc.DrawText(item.name, &nameRect, DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
                dc.SelectObject(old);
                picture.bottom -= nameSize.cy + m_nameGap;
            }
            item.image->Draw(dc.GetSafeHdc(), picture);
        }
        if (m_cellBorder != 0) {
            CRect frame = cell;
            frame.DeflateRect(m_cellBorder / 4, m_cellBorder / 4);
            const COLORREF colour = i == m_selection ? m_selectionMark : m_itemFrame;
            dc.Draw3dRect(&frame, colour, colour);
        }
    }
}

void CVertScrollImageListBox::OnLButtonDown(UINT, CPoint point)
{
    InvalidateCell(m_selection);
    m_selection = -1;
    const CPoint inGrid(point.x, point.y + m_firstRow * m_itemHeight);
    int hit = -1;
    for (int i = 0; i < GetCount() && hit < 0; ++i)
        if (m_items[static_cast<size_t>(i)].cell.PtInRect(inGrid))
            hit = i;
    if (hit < 0) {
        SetFocus();
        return;
    }
    m_selection = hit;
    CRect client;
    GetClientRect(&client);
    CRect cell = m_items[static_cast<size_t>(hit)].cell;
    cell.OffsetRect(0, -m_firstRow * m_itemHeight);
    if (cell.bottom - m_cellBorder >= client.bottom) {
        ++m_firstRow; // the cell is cut off
        SetScrollPos(SB_VERT, m_firstRow);
        Invalidate();
    } else {
        InvalidateRect(&cell);
    }
    Notify(NOTIFY_SELECT);
    SetFocus();
}

void CVertScrollImageListBox::OnMouseMove(UINT, CPoint) {}

void CVertScrollImageListBox::OnLButtonDblClk(UINT, CPoint)
{
    Notify(NOTIFY_DBLCLK);
}

void CVertScrollImageListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool arrow = nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
    if (arrow) {
        if (m_selection < 0)
            return;
        int target = m_selection;
        if (nChar == VK_LEFT)
            target -= 1;
        else if (nChar == VK_RIGHT)
            target += 1;
        else if (nChar == VK_UP)
            target -= m_cellsPerRow;
        else
            target += m_cellsPerRow;
        if (target < 0 || target >= GetCount()) {
            CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
            return;
        }
        SetSel(target, TRUE);
    }
    Notify(NOTIFY_SELECT);
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

int CVertScrollImageListBox::SetSel(int index, int select)
{
    if (index < 0 || index >= GetCount())
        return -1;
    InvalidateCell(m_selection);
    if (select) {
        m_selection = index;
        CRect client;
        if (GetSafeHwnd())
            GetClientRect(&client);
        CRect cell = m_items[static_cast<size_t>(index)].cell;
        cell.OffsetRect(0, -m_firstRow * m_itemHeight);
        if (cell.bottom - m_cellBorder >= client.bottom || cell.top + m_cellBorder < client.top) {
            m_firstRow = m_cellsPerRow ? index / m_cellsPerRow : 0;
            if (GetSafeHwnd())
                SetScrollPos(SB_VERT, m_firstRow);
        }
    } else if (m_selection == index) {
        m_selection = -1;
    } else {
        return 0;
    }
    if (GetSafeHwnd())
        Invalidate();
    return 0;
}
