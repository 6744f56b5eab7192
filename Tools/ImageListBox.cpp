#include "ImageListBox.h"

namespace {

Gdiplus::Color Opaque(COLORREF colour)
{
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

BEGIN_MESSAGE_MAP(CImageListBox, CVertScrollImageListBox)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CImageListBox::CImageListBox()
    : m_imageBk(m_background)
    , m_imageBkSelected(m_background)
    , m_textBk(m_background)
    , m_textBkSelected(m_background)
{}

CImageListBox::~CImageListBox() = default;

void CImageListBox::SetCellBorder(int x, int y)
{
    m_borderX = x;
    m_borderY = y;
}

void CImageListBox::SetCellGap(int x, int y)
{
    m_gapX = x;
    m_gapY = y;
}

void CImageListBox::SetFontInfo(CString face, int size, int style)
{
    m_captionFont.SetFontInfo(face, size, style);
}

int CImageListBox::AddImageObject(Gdiplus::Bitmap* bitmap, CString name, CString path)
{
    if (!bitmap)
        return 0;
    Item item;
    item.path = path;
    item.bitmap = bitmap;
    item.name = name;
    m_items.push_back(item);
    CalculateItemPostions();
    if (GetSafeHwnd())
        Invalidate();
    return 1;
}

void CImageListBox::GetCellAreas(CRect cell, Gdiplus::RectF* picture, Gdiplus::RectF* caption) const
{
    const float left = static_cast<float>(cell.left + m_borderX + m_gapX);
    const float top = static_cast<float>(cell.top + m_borderY + m_gapY);
    const float width = static_cast<float>(cell.Width() - 2 * (m_borderX + m_gapX));
    const float height = static_cast<float>(cell.Height() - 2 * (m_borderY + m_gapY));
    const auto pictureHeight = static_cast<float>(static_cast<int>(height * m_division));
    *picture = Gdiplus::RectF(left, top, width, pictureHeight);
    *caption = Gdiplus::RectF(left, top + pictureHeight, width, height - pictureHeight);
}

Gdiplus::Rect CImageListBox::FitPicture(const Gdiplus::RectF& area, int width, int height)
{
    if (width <= 0 || height <= 0 || area.Height <= 0)
        return Gdiplus::Rect(static_cast<INT>(area.X), static_cast<INT>(area.Y), 0, 0);
    const double ratio = static_cast<double>(width) / height;
    int w;
    int h;
    if (ratio > area.Width / area.Height) {
        w = static_cast<int>(area.Width);
        h = static_cast<int>(area.Width / ratio);
    } else {
        h = static_cast<int>(area.Height);
        w = static_cast<int>(area.Height * ratio);
    }
    const int x = static_cast<int>(area.X) + (static_cast<int>(area.Width) - w) / 2;
    const int y = static_cast<int>(area.Y) + (static_cast<int>(area.Height) - h) / 2;
    return Gdiplus::Rect(x, y, w, h);
}

void CImageListBox::CreateBitmap()
{
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // A bitmap kept at its first size would be stretched after a resize: it follows the client.
    if (!m_offscreen || static_cast<int>(m_offscreen->GetWidth()) != client.Width()
        || static_cast<int>(m_offscreen->GetHeight()) != client.Height())
        m_offscreen = std::make_unique<Gdiplus::Bitmap>(client.Width(), client.Height(),
                                                        Gdiplus::PixelFormat32bppARGB);

    Gdiplus::Graphics graphics(m_offscreen.get());
    graphics.Clear(Opaque(m_background));
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);

    for (int i = 0; i < GetCount(); ++i) {
        Item& item = m_items[static_cast<size_t>(i)];
        CRect cell = item.cell;
        cell.OffsetRect(0, -m_firstRow * m_itemHeight);
        Gdiplus::RectF picture, caption;
        GetCellAreas(cell, &picture, &caption);
        const Gdiplus::RectF frame(picture.X - m_gapX, picture.Y - m_gapY,
                                   picture.Width + 2 * m_gapX,
                                   picture.Height + caption.Height + 2 * m_gapY);

        if (!item.bitmap && !item.path.IsEmpty()) {
            const CStringW path(item.path);
            item.bitmap = Gdiplus::Bitmap::FromFile(path);
        }

        const bool selected = i == m_selection;
        Gdiplus::SolidBrush pictureBk(Opaque(selected ? m_imageBkSelected : m_imageBk));
        graphics.FillRectangle(&pictureBk, picture);
        if (item.bitmap && item.bitmap->GetLastStatus() == Gdiplus::Ok)
            graphics.DrawImage(item.bitmap,
                               FitPicture(picture, static_cast<int>(item.bitmap->GetWidth()),
                                          static_cast<int>(item.bitmap->GetHeight())));
        Gdiplus::SolidBrush captionBk(Opaque(selected ? m_textBkSelected : m_textBk));
        graphics.FillRectangle(&captionBk, caption);
        Gdiplus::Pen pen(Opaque(selected ? m_selectionMark : m_itemFrame), 1);
        graphics.DrawRectangle(&pen, frame);
        if (Gdiplus::Font* font = m_captionFont.GetFont()) {
            const CStringW name(item.name);
            Gdiplus::SolidBrush text(Opaque(selected ? m_textSelected : m_text));
            graphics.DrawString(name, name.GetLength(), font, caption, &format, &text);
        }
    }
}

void CImageListBox::OnPaint()
{
    CPaintDC dc(this);
    CreateBitmap();
    if (!m_offscreen)
        return;
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(m_offscreen.get(), client.left, client.top, client.Width(), client.Height());
}

BOOL CImageListBox::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
