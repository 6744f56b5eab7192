/*
 * Previews how an image falls on a spread of printed pages and lets the user move, resize, fit or
 * re-page it. The placement lives in the print object's page layout, in page units; the dialog
 * keeps the page cells and m_fScale, which turn those units into window pixels. ComputeCells must
 * run after a change to the page size or the page counts, and Redraw then marks the cached picture
 * stale. OnPaint renders that picture again only when it is stale and draws the outline over it,
 * so a drag reaches the layout only when the button is released.
 */
#include "app/PrintPreviewDlg.h"

#include "app/EditDocInfoDlg.h"
#include "app/NodaraPrint.h"
#include "document/MindMapBaseDoc.h"
#include "res/PrintRes.h"

#include <NdBase/DisplayableObject.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// The controls of the right-hand column, which move right when the dialog grows.
constexpr int kRightColumn[] = {
    IDOK,
    IDCANCEL,
    IDC_PREVIEW_HELP,
    IDC_PREVIEW_FIT,
    IDC_PREVIEW_PRINT_SETUP,
    IDC_PREVIEW_ORIENTATION,
    IDC_PREVIEW_PORTRAIT,
    IDC_PREVIEW_LANDSCAPE,
    IDC_PREVIEW_SPREAD,
    IDC_PREVIEW_COLUMNS_LABEL,
    IDC_PREVIEW_COLUMNS,
    IDC_PREVIEW_COLUMNS_SPIN,
    IDC_PREVIEW_ROWS_LABEL,
    IDC_PREVIEW_ROWS,
    IDC_PREVIEW_ROWS_SPIN,
    IDC_PREVIEW_ACTUAL_SIZE,
    IDC_PREVIEW_RANGE,
    IDC_PREVIEW_FILTERED,
    IDC_PREVIEW_ENTIRE,
    IDC_PREVIEW_DOCINFO_GROUP,
    IDC_PREVIEW_SHOW_DOCINFO,
    IDC_PREVIEW_COPIES_GROUP,
    IDC_PREVIEW_COPIES_LABEL,
    IDC_PREVIEW_COPIES,
    IDC_PREVIEW_COPIES_SPIN,
    IDC_PREVIEW_EDIT_DOCINFO,
};

constexpr UINT kMovingCursor = 716;
constexpr UINT kHoverCursor = 717;
constexpr DWORD kHelpContext = 28;

// Looks for the program's own cursor first and falls back to the system cursor, so a resource that
// fails to load still leaves a usable pointer.
HCURSOR LoadPreviewCursor(UINT nID, LPCTSTR fallback)
{
    if (HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nID)))
        return hCursor;
    return ::LoadCursor(nullptr, fallback);
}

} // namespace

BEGIN_MESSAGE_MAP(CPrintPreviewDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPrintPreviewDlg::CPrintPreviewDlg(CNodaraPrint* pPrint, CWnd* pParent)
    : CDialog(IDD_PRINT_PREVIEW, pParent)
    , m_pPrint(pPrint)
{}

CPrintPreviewDlg::~CPrintPreviewDlg() = default;

// Call this before the dialog opens: OnInitDialog copies these flags to the range buttons once,
// and a later call would not change what they show.
void CPrintPreviewDlg::SetRangeChoices(bool bEntireEnabled, bool bFilteredEnabled,
                                       bool bEntireChosen, bool bFilteredChosen)
{
    m_bEntireEnabled = bEntireEnabled;
    m_bFilteredEnabled = bFilteredEnabled;
    m_bEntireChosen = bEntireChosen;
    m_bFilteredChosen = bFilteredChosen;
}

BOOL CPrintPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    ShowNumber(IDC_PREVIEW_COLUMNS, layout.nColumns);
    ShowNumber(IDC_PREVIEW_ROWS, layout.nRows);
    ShowNumber(IDC_PREVIEW_COPIES, m_nCopies);
    // The order matters from here: this call settles m_area, ComputeCells divides that area into
    // pages, and FitToPage places the image on them.
    EnlargeToMainWindow();
    ShowOrientation();
    ComputeCells();
    if (CWnd* pEntire = GetDlgItem(IDC_PREVIEW_ENTIRE))
        pEntire->EnableWindow(m_bEntireEnabled);
    if (CWnd* pFiltered = GetDlgItem(IDC_PREVIEW_FILTERED))
        pFiltered->EnableWindow(m_bFilteredEnabled);
    CheckDlgButton(IDC_PREVIEW_ENTIRE, m_bEntireChosen ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PREVIEW_FILTERED, m_bFilteredChosen ? BST_CHECKED : BST_UNCHECKED);
    // Whatever the last preview left, the image starts fitted to the spread.
    FitToPage();
    CheckDlgButton(IDC_PREVIEW_SHOW_DOCINFO,
                   m_pPrint->GetShowDocumentInfo() ? BST_CHECKED : BST_UNCHECKED);
    // Without a document there is no footer text to edit, so the button is greyed.
    if (CWnd* pEdit = GetDlgItem(IDC_PREVIEW_EDIT_DOCINFO))
        pEdit->EnableWindow(PrintedDocument() != nullptr);
    Redraw();
    return TRUE;
}

// Grows the dialog to the main window's size but never shrinks it. With a main window 1200 wide
// and a dialog 800 wide, dx is 400: the right-hand column moves 400 pixels and the preview area
// widens by as much. m_area is set on each path, since the layout and the painting depend on it.
void CPrintPreviewDlg::EnlargeToMainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    CRect target;
    CRect own;
    GetWindowRect(&own);
    if (pMain && pMain->GetSafeHwnd() && pMain != this)
        pMain->GetWindowRect(&target);
    else
        target = own;
    const int dx = std::max(0, target.Width() - own.Width());
    const int dy = std::max(0, target.Height() - own.Height());
    if (dx || dy)
        MoveWindow(target.left, target.top, own.Width() + dx, own.Height() + dy, FALSE);
    for (int nID : kRightColumn) {
        CWnd* pControl = GetDlgItem(nID);
        if (!pControl || !dx)
            continue;
        CRect rect;
        pControl->GetWindowRect(&rect);
        // GetWindowRect answers in screen coordinates, while MoveWindow on a child control expects
        // those of the parent's client area.
        ScreenToClient(&rect);
        rect.OffsetRect(dx, 0);
        pControl->MoveWindow(&rect, FALSE);
    }
    if (CWnd* pArea = GetDlgItem(IDC_PREVIEW_AREA)) {
        CRect rect;
        pArea->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.right += dx;
        rect.bottom += dy;
        pArea->MoveWindow(&rect, FALSE);
        m_area = rect;
    } else {
        // Without the placeholder control the whole client area serves as the preview.
        GetClientRect(&m_area);
    }
}

void CPrintPreviewDlg::ShowNumber(int nID, int nValue)
{
    CString text;
    text.Format("%d", nValue);
    SetDlgItemText(nID, text);
}

void CPrintPreviewDlg::ShowOrientation()
{
    const bool bPortrait = m_pPrint->GetPageLayout().nPortrait != 0;
    CheckRadioButton(IDC_PREVIEW_PORTRAIT, IDC_PREVIEW_LANDSCAPE,
                     bPortrait ? IDC_PREVIEW_PORTRAIT : IDC_PREVIEW_LANDSCAPE);
}

// Finds the largest page cell of the right shape that lets all rows and columns fit in m_area with
// a gap around each page, then centres the spread. It reads only the area, the page size and the
// page counts, so zoom and offsets may change without another call.
void CPrintPreviewDlg::ComputeCells()
{
    const CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    const int nRows = std::clamp(layout.nRows, 1, CNodaraPrint::kMaxPagesPerSide);
    const int nColumns = std::clamp(layout.nColumns, 1, CNodaraPrint::kMaxPagesPerSide);
    const float fWidth = static_cast<float>(m_area.Width());
    const float fHeight = static_cast<float>(m_area.Height());
    // A missing page size falls back to square pages, which also keeps the divisions below from
    // dividing by zero.
    const float fAspect = layout.fPageWidth > 0 && layout.fPageHeight > 0
                              ? layout.fPageWidth / layout.fPageHeight
                              : 1.0f;
    // h and w are the largest cell sides each direction allows once the gaps are taken off; n
    // pages in a row have n + 1 gaps.
    const float h = (fHeight - static_cast<float>(kGap * (nRows + 1))) / static_cast<float>(nRows);
    const float w =
        (fWidth - static_cast<float>(kGap * (nColumns + 1))) / static_cast<float>(nColumns);
    // Height is tried first and width takes over when the page would be too wide. With an aspect
    // of 0.5, h of 300 and w of 100, the height would need a width of 150, so the cell becomes 100
    // by 200.
    float fCellWidth = fAspect * h;
    float fCellHeight = h;
    if (fAspect * h > w) {
        fCellWidth = w;
        fCellHeight = w / fAspect;
    }
    // In a very small area the gaps can use up all the room, and the sides would come out zero or
    // negative.
    fCellWidth = std::max(fCellWidth, 1.0f);
    fCellHeight = std::max(fCellHeight, 1.0f);
    // Window pixels per page unit: offsets and image sizes are multiplied by it for drawing, and
    // mouse distances are divided by it on the way back.
    m_fScale = layout.fPageWidth > 0 ? fCellWidth / layout.fPageWidth : 1.0f;
    const float fSpreadWidth =
        fCellWidth * static_cast<float>(nColumns) + static_cast<float>(kGap * (nColumns + 1));
    const float fSpreadHeight =
        fCellHeight * static_cast<float>(nRows) + static_cast<float>(kGap * (nRows + 1));
    const float fLeft = static_cast<float>(m_area.left) + (fWidth - fSpreadWidth) / 2;
    const float fTop = static_cast<float>(m_area.top) + (fHeight - fSpreadHeight) / 2;
    // The whole table is filled, even beyond the rows and columns in use, so no cell keeps a
    // position from an earlier layout.
    for (int i = 0; i < CNodaraPrint::kMaxPagesPerSide; ++i) {
        for (int j = 0; j < CNodaraPrint::kMaxPagesPerSide; ++j) {
            m_cells[i][j] = Gdiplus::RectF(
                fLeft + static_cast<float>(kGap * (j + 1)) + fCellWidth * static_cast<float>(j),
                fTop + static_cast<float>(kGap * (i + 1)) + fCellHeight * static_cast<float>(i),
                fCellWidth, fCellHeight);
        }
    }
}

// Bad indices give an empty rectangle. Cells outside the current spread but inside the table still
// return a position, so the caller has to respect the row and column counts.
Gdiplus::RectF CPrintPreviewDlg::GetCell(int nRow, int nColumn) const
{
    if (nRow < 0 || nColumn < 0 || nRow >= CNodaraPrint::kMaxPagesPerSide
        || nColumn >= CNodaraPrint::kMaxPagesPerSide)
        return Gdiplus::RectF();
    return m_cells[nRow][nColumn];
}

// Turns the layout's offset and zoom into the image's rectangle in client pixels. Hover tests, the
// outline and the start of a drag all use it, so they agree on where the image is.
CRect CPrintPreviewDlg::GetImageRect() const
{
    const CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    const Gdiplus::SizeF natural = m_pPrint->GetPreviewSize();
    const Gdiplus::RectF& first = m_cells[0][0];
    const float fZoom = layout.fZoom > 0 ? layout.fZoom : 1.0f;
    const float x0 = static_cast<float>(layout.nOffsetX) * m_fScale;
    const float y0 = static_cast<float>(layout.nOffsetY) * m_fScale;
    const float x1 = x0 + natural.Width * fZoom * m_fScale;
    const float y1 = y0 + natural.Height * fZoom * m_fScale;
    // Each page boundary inside the image adds the gap between the pages, so the image keeps
    // its shape across them.
    auto crossed = [](float fEdge, float fCell, int nPages, bool bInclusive) {
        // Counts the page boundaries that lie before an edge. Only boundaries between pages count,
        // hence k stops short of nPages.
        int n = 0;
        for (int k = 1; k < nPages; ++k) {
            const float fBoundary = fCell * static_cast<float>(k);
            n += (bInclusive ? fBoundary <= fEdge : fBoundary < fEdge) ? 1 : 0;
        }
        return n;
    };
    const int nColumns = std::clamp(layout.nColumns, 1, CNodaraPrint::kMaxPagesPerSide);
    const int nRows = std::clamp(layout.nRows, 1, CNodaraPrint::kMaxPagesPerSide);
    // With two columns of 100-pixel cells, an image from 50 to 150 gets no gap on its left edge
    // and one on its right. An edge exactly at 100 is the reason for the flag: a left edge there
    // belongs to the second page and takes the gap, while a right edge there still ends on the
    // first page and does not.
    const float fLeft =
        first.X + x0 + static_cast<float>(kGap * crossed(x0, first.Width, nColumns, true));
    const float fRight =
        first.X + x1 + static_cast<float>(kGap * crossed(x1, first.Width, nColumns, false));
    const float fTop =
        first.Y + y0 + static_cast<float>(kGap * crossed(y0, first.Height, nRows, true));
    const float fBottom =
        first.Y + y1 + static_cast<float>(kGap * crossed(y1, first.Height, nRows, false));
    return CRect(static_cast<int>(std::lround(fLeft)), static_cast<int>(std::lround(fTop)),
                 static_cast<int>(std::lround(fRight)), static_cast<int>(std::lround(fBottom)));
}

// Resets the placement, then enlarges or shrinks the image until it just fits the spread. If the
// image has no size, the reset values stay: zoom 1 at the top-left corner.
void CPrintPreviewDlg::FitToPage()
{
    CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    layout.fZoom = 1.0f;
    layout.nOffsetX = 0;
    layout.nOffsetY = 0;
    ComputeCells();
    const Gdiplus::SizeF natural = m_pPrint->GetPreviewSize();
    const int nColumns = std::clamp(layout.nColumns, 1, CNodaraPrint::kMaxPagesPerSide);
    const int nRows = std::clamp(layout.nRows, 1, CNodaraPrint::kMaxPagesPerSide);
    if (natural.Width > 0 && natural.Height > 0 && m_fScale > 0) {
        const float fSpreadWidth = static_cast<float>(nColumns) * m_cells[0][0].Width;
        const float fSpreadHeight = static_cast<float>(nRows) * m_cells[0][0].Height;
        // The smaller ratio wins so that neither side overflows. For one page of 100 by 200 units
        // and an image of 200 by 100, the ratios are 0.5 and 2, so the zoom is 0.5 and the image
        // becomes 100 by 50.
        layout.fZoom = std::min(fSpreadWidth / (natural.Width * m_fScale),
                                fSpreadHeight / (natural.Height * m_fScale));
        // Centred on the spread, in page units.
        layout.nOffsetX = static_cast<int>(std::lround(
            (static_cast<float>(nColumns) * layout.fPageWidth - natural.Width * layout.fZoom) / 2));
        // In the same example the horizontal offset is 0 and the vertical one is (200 - 50) / 2 =
        // 75.
        layout.nOffsetY = static_cast<int>(std::lround(
            (static_cast<float>(nRows) * layout.fPageHeight - natural.Height * layout.fZoom) / 2));
    }
    Redraw();
}

// Puts the image at zoom 1 in the first page's top-left corner. The size is actual relative to the
// page, since m_fScale still reduces or enlarges both for the screen.
void CPrintPreviewDlg::ActualSize()
{
    CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    layout.fZoom = 1.0f;
    layout.nOffsetX = 0;
    layout.nOffsetY = 0;
    ComputeCells();
    Redraw();
}

// Only marks the picture stale and asks for a paint, so several calls in a row cost a single
// rendering. The window check lets it run before the dialog exists.
void CPrintPreviewDlg::Redraw()
{
    m_bDirty = true;
    if (GetSafeHwnd())
        InvalidateRect(&m_area, FALSE);
}

// Draws the pages, the image and the document strip into m_pPicture, which has the size of m_area.
// Hovering and dragging then repaint from this bitmap without drawing the image again.
void CPrintPreviewDlg::RenderSpread()
{
    m_bDirty = false;
    // A bitmap needs at least one pixel each way, even when the area has collapsed.
    const int nWidth = std::max(1, m_area.Width());
    const int nHeight = std::max(1, m_area.Height());
    m_pPicture = std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(m_pPicture.get());
    graphics.Clear(Gdiplus::Color(0xFF808080));
    const CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    const int nRows = std::clamp(layout.nRows, 1, CNodaraPrint::kMaxPagesPerSide);
    const int nColumns = std::clamp(layout.nColumns, 1, CNodaraPrint::kMaxPagesPerSide);
    const float fZoom = layout.fZoom > 0 ? layout.fZoom : 1.0f;
    const Gdiplus::SizeF natural = m_pPrint->GetPreviewSize();
    Gdiplus::Image* pImage = m_pPrint->GetPreviewImage();
    Gdiplus::SolidBrush shadow(Gdiplus::Color(0xFF000000));
    Gdiplus::SolidBrush paper(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::Pen frame(Gdiplus::Color(0xFFC8C8C8), 1.0f);
    // The picture's own pixels: the cells less the area's corner.
    const float fLeft = static_cast<float>(m_area.left);
    const float fTop = static_cast<float>(m_area.top);
    for (int i = 0; i < nRows; ++i) {
        for (int j = 0; j < nColumns; ++j) {
            Gdiplus::RectF cell = m_cells[i][j];
            cell.X -= fLeft;
            cell.Y -= fTop;
            // Whole pixels, so the shadow, the frame and the clip meet without seams.
            const Gdiplus::Rect page(static_cast<INT>(std::lround(cell.X)),
                                     static_cast<INT>(std::lround(cell.Y)),
                                     static_cast<INT>(std::lround(cell.Width)),
                                     static_cast<INT>(std::lround(cell.Height)));
            // The shadow goes first, two pixels down and right, so the paper covers all of it but
            // a thin edge.
            graphics.FillRectangle(&shadow, page.X + 2, page.Y + 2, page.Width, page.Height);
            graphics.FillRectangle(&paper, page);
            if (pImage && page.Width > 0 && page.Height > 0) {
                // The part of the image that falls on this page, drawn on a sheet of the
                // page's size, whose edges cut it.
                Gdiplus::Bitmap sheet(page.Width, page.Height, Gdiplus::PixelFormat32bppARGB);
                Gdiplus::Graphics onSheet(&sheet);
                onSheet.Clear(Gdiplus::Color(0xFFFFFFFF));
                onSheet.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
                // The image is placed relative to this page, with the gaps left out. If it starts
                // at 50 and the cells are 100 wide, the second column draws it at -50, so that
                // sheet continues exactly where the first one was cut.
                const Gdiplus::RectF at(static_cast<float>(layout.nOffsetX) * m_fScale
                                            - static_cast<float>(j) * cell.Width,
                                        static_cast<float>(layout.nOffsetY) * m_fScale
                                            - static_cast<float>(i) * cell.Height,
                                        natural.Width * fZoom * m_fScale,
                                        natural.Height * fZoom * m_fScale);
                onSheet.DrawImage(pImage, at);
                graphics.DrawImage(&sheet, page.X, page.Y);
            }
            Gdiplus::Image* pStrip = m_pPrint->GetDocumentInfoImage();
            if (pStrip && m_pPrint->GetShowDocumentInfo() && i == nRows - 1 && j == nColumns - 1) {
                // The strip prints on the spread's last page only, along its bottom.
                const Gdiplus::SizeF strip = m_pPrint->GetDocumentInfoSize();
                // The strip's height is scaled like the page and capped at the page's height, so
                // the band cannot start above the page.
                const int nStrip =
                    std::min(page.Height, static_cast<int>(std::lround(strip.Height * m_fScale)));
                if (nStrip > 0 && page.Width > 0) {
                    Gdiplus::Bitmap band(page.Width, nStrip, Gdiplus::PixelFormat32bppARGB);
                    Gdiplus::Graphics onBand(&band);
                    onBand.DrawImage(pStrip, Gdiplus::RectF(0, 0, strip.Width * m_fScale,
                                                            strip.Height * m_fScale));
                    graphics.DrawImage(&band, page.X, page.GetBottom() - nStrip);
                }
            }
            // The frame comes last so that the image and strip do not cover it. One is taken off
            // each side because DrawRectangle also draws the pixels at the far right and bottom.
            graphics.DrawRectangle(&frame, page.X, page.Y, page.Width - 1, page.Height - 1);
        }
    }
}

// Fills the four bands around m_area, copies the cached picture into the area and adds the
// outline. The area itself is not filled first, which would flicker during a drag.
void CPrintPreviewDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Around the preview area the dialog's own face.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(CRect(client.left, client.top, client.right, m_area.top), face);
    dc.FillSolidRect(CRect(client.left, m_area.bottom, client.right, client.bottom), face);
    dc.FillSolidRect(CRect(client.left, m_area.top, m_area.left, m_area.bottom), face);
    dc.FillSolidRect(CRect(m_area.right, m_area.top, client.right, m_area.bottom), face);
    if (m_bDirty || !m_pPicture)
        RenderSpread();
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetClip(Gdiplus::Rect(m_area.left, m_area.top, m_area.Width(), m_area.Height()));
    graphics.DrawImage(m_pPicture.get(), m_area.left, m_area.top);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    // Red means moving and blue means resizing. An active drag overrides the hover state, so the
    // two colours cannot both apply.
    const bool bRed = m_bMoving || (m_bHoverInside && !m_bResizing);
    const bool bBlue = m_bResizing || (m_bHoverBorder && !m_bMoving);
    if (bRed || bBlue) {
        // During a drag the layout still holds the old placement, so the outline has to come from
        // m_dragRect instead.
        const CRect outline = m_bMoving || m_bResizing ? m_dragRect : GetImageRect();
        Gdiplus::Pen pen(Gdiplus::Color(bRed ? 0xFFFF0000 : 0xFF0000FF), 1.0f);
        graphics.DrawRectangle(&pen, outline.left, outline.top, outline.Width(), outline.Height());
    }
}

BOOL CPrintPreviewDlg::OnEraseBkgnd(CDC*)
{
    return TRUE; // painted whole in OnPaint, without flicker
}

// Decides whether a press at this point would move the image, resize it or do nothing, and
// remembers the edge for ResizedRect and OnSetCursor.
void CPrintPreviewDlg::UpdateHover(CPoint point)
{
    const CRect image = GetImageRect();
    CRect outer = image;
    outer.InflateRect(kEdgeBand, kEdgeBand);
    CRect inner = image;
    inner.DeflateRect(kEdgeBand, kEdgeBand);
    bool bInside = false;
    bool bBorder = false;
    Edge nEdge = EdgeNone;
    const bool bInOuter = point.x >= outer.left && point.x < outer.right && point.y >= outer.top
                          && point.y < outer.bottom;
    // On an image thinner than two edge bands the deflated rectangle turns inside out and this
    // test cannot succeed, so the image can then be resized but not moved.
    if (point.x > inner.left && point.x < inner.right && point.y > inner.top
        && point.y < inner.bottom) {
        bInside = true;
    } else if (bInOuter) {
        bBorder = true;
        // Left and right are tested before top and bottom, so a corner counts as a side edge and
        // the width follows the mouse.
        nEdge = point.x <= inner.left    ? EdgeLeft
                : point.x >= inner.right ? EdgeRight
                : point.y <= inner.top   ? EdgeTop
                                         : EdgeBottom;
    }
    // Repainting only on a change keeps plain mouse movement from redrawing the area each time.
    if (bInside != m_bHoverInside || bBorder != m_bHoverBorder || nEdge != m_nBorderEdge) {
        m_bHoverInside = bInside;
        m_bHoverBorder = bBorder;
        m_nBorderEdge = nEdge;
        InvalidateRect(&m_area, FALSE);
    }
}

void CPrintPreviewDlg::InvalidateOutline(const CRect& rect)
{
    // Two-pixel bands along the outline: the picture inside stays as it is.
    const CRect bands[] = {
        CRect(rect.left - 2, rect.top - 2, rect.right + 2, rect.top + 2),
        CRect(rect.left - 2, rect.bottom - 2, rect.right + 2, rect.bottom + 2),
        CRect(rect.left - 2, rect.top - 2, rect.left + 2, rect.bottom + 2),
        CRect(rect.right - 2, rect.top - 2, rect.right + 2, rect.bottom + 2),
    };
    for (const CRect& band : bands)
        InvalidateRect(&band, FALSE);
}

// Gives the outline for a resize, measured from m_startRect and not from the previous step, so
// rounding does not build up over a long drag.
CRect CPrintPreviewDlg::ResizedRect(CPoint point) const
{
    const Gdiplus::SizeF natural = m_pPrint->GetPreviewSize();
    // The image's own proportions are preferred because m_startRect can include page gaps and so
    // be slightly off. The rectangle serves only when the image has no size.
    const double fAspect = natural.Width > 0 && natural.Height > 0
                               ? static_cast<double>(natural.Width) / natural.Height
                               : static_cast<double>(std::max(1, m_startRect.Width()))
                                     / std::max(1, m_startRect.Height());
    const CRect& r = m_startRect;
    double w = 0;
    double h = 0;
    // The dragged edge sets one side and the proportions give the other. With an aspect of 2 and a
    // left edge at 50, dragging the right edge to 350 gives 300 by 150.
    switch (m_nBorderEdge) {
    case EdgeLeft:
        w = r.right - point.x;
        h = w / fAspect;
        break;
    case EdgeRight:
        w = point.x - r.left;
        h = w / fAspect;
        break;
    case EdgeTop:
        h = r.bottom - point.y;
        w = h * fAspect;
        break;
    default:
        h = point.y - r.top;
        w = h * fAspect;
        break;
    }
    // The smaller side stops at the minimum and the other keeps the image's shape.
    if (std::min(w, h) < kMinImageSide) {
        if (fAspect >= 1) {
            h = kMinImageSide;
            w = h * fAspect;
        } else {
            w = kMinImageSide;
            h = w / fAspect;
        }
    }
    const int nWidth = static_cast<int>(std::lround(w));
    const int nHeight = static_cast<int>(std::lround(h));
    // The side opposite the dragged one stays put: the right edge when dragging the left, the
    // bottom when dragging the top, and the top-left corner otherwise.
    switch (m_nBorderEdge) {
    case EdgeLeft:
        return CRect(r.right - nWidth, r.top, r.right, r.top + nHeight);
    case EdgeTop:
        return CRect(r.left, r.bottom - nHeight, r.left + nWidth, r.bottom);
    default:
        return CRect(r.left, r.top, r.left + nWidth, r.top + nHeight);
    }
}

void CPrintPreviewDlg::OnMouseMove(UINT, CPoint point)
{
    if (m_bMoving) {
        // The outline is invalidated at its old place to erase it and again at its new place to
        // draw it.
        InvalidateOutline(m_dragRect);
        m_dragRect.OffsetRect(point - m_lastMouse);
        // Each step is added to the last one, so the reference point has to follow the mouse or
        // the outline would run ahead.
        m_lastMouse = point;
        InvalidateOutline(m_dragRect);
        return;
    }
    if (m_bResizing) {
        InvalidateOutline(m_dragRect);
        m_dragRect = ResizedRect(point);
        InvalidateOutline(m_dragRect);
        return;
    }
    // With the button held after a press that missed the image, the hover state is left alone
    // until the release.
    if (!m_bButtonDown)
        UpdateHover(point);
}

// Starts a move or a resize according to what lies under the mouse. Capturing the mouse keeps the
// moves and the release coming here even when the pointer leaves the dialog.
void CPrintPreviewDlg::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    m_bButtonDown = true;
    // The hover state is refreshed first, because the press may come without a mouse move before
    // it and the choice below depends on it.
    UpdateHover(point);
    m_startRect = GetImageRect();
    m_dragRect = m_startRect;
    m_lastMouse = point;
    if (m_bHoverInside)
        m_bMoving = true;
    else if (m_bHoverBorder)
        m_bResizing = true;
}

// Carries the finished drag into the layout, then recomputes the hover state against the new
// placement. A plain click leaves the zoom and offsets as they are.
void CPrintPreviewDlg::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    if ((m_bMoving || m_bResizing) && m_fScale > 0) {
        // Widening the outline from 200 to 300 pixels multiplies the zoom by 1.5. A move skips
        // this, as it keeps the size.
        if (m_bResizing && m_startRect.Width() > 0)
            layout.fZoom *=
                static_cast<float>(m_dragRect.Width()) / static_cast<float>(m_startRect.Width());
        // Pixels go back to page units here: a left edge moved by 30 pixels at a scale of 0.5
        // shifts the offset by 60. Resizing from the left or top edge moves the corner as well, so
        // both gestures need this step.
        layout.nOffsetX += static_cast<int>(
            std::lround(static_cast<float>(m_dragRect.left - m_startRect.left) / m_fScale));
        layout.nOffsetY += static_cast<int>(
            std::lround(static_cast<float>(m_dragRect.top - m_startRect.top) / m_fScale));
    }
    m_bMoving = false;
    m_bResizing = false;
    m_bButtonDown = false;
    ComputeCells();
    UpdateHover(point);
    Redraw();
}

// Shows what a press would do at the current hover position; with no state set, the framework
// picks the cursor.
BOOL CPrintPreviewDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    HCURSOR hCursor = nullptr;
    if (m_bMoving)
        hCursor = LoadPreviewCursor(kMovingCursor, IDC_SIZEALL);
    else if (m_bHoverInside)
        hCursor = LoadPreviewCursor(kHoverCursor, IDC_SIZEALL);
    else if (m_bHoverBorder || m_bResizing)
        hCursor = ::LoadCursor(nullptr, m_nBorderEdge == EdgeLeft || m_nBorderEdge == EdgeRight
                                            ? IDC_SIZEWE
                                            : IDC_SIZENS);
    if (!hCursor)
        return CDialog::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(hCursor);
    return TRUE;
}

// Null when there is no filtered map or its graphic engine is not a CMindMapBaseDoc, so callers
// have to check.
CMindMapBaseDoc* CPrintPreviewDlg::PrintedDocument() const
{
    CDisplayableObject* pMap = m_pPrint->GetFilteredMap();
    return pMap ? dynamic_cast<CMindMapBaseDoc*>(pMap->GetGraphicEngine()) : nullptr;
}

void CPrintPreviewDlg::EditDocumentInfo()
{
    CMindMapBaseDoc* pDocument = PrintedDocument();
    if (!pDocument)
        return;
    CEditDocInfoDlg dialog(this);
    dialog.m_strFooter = pDocument->GetPrintFooterFormatString();
    if (dialog.DoModal() != IDOK)
        return;
    // Only a real change marks the document modified; confirming the same text does not.
    if (dialog.m_strFooter != pDocument->GetPrintFooterFormatString()) {
        pDocument->SetPrintFooterFormatString(dialog.m_strFooter);
        // The footer is saved with the map, so closing it asks to save.
        pDocument->SetModifiedFlag(TRUE);
    }
    // The strip is a ready-made image that RenderSpread merely copies, so it is rebuilt before the
    // redraw.
    m_pPrint->BuildDocumentInfoImage(m_pPrint->GetFilteredMap());
    Redraw();
}

// Choosing the current orientation again does nothing and so keeps a placement made by hand. A
// real change rebuilds the strip and refits the image, since the page has other proportions.
void CPrintPreviewDlg::SetOrientation(bool bPortrait)
{
    CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    if ((layout.nPortrait != 0) == bPortrait)
        return;
    m_pPrint->SetPortrait(bPortrait);
    m_pPrint->BuildDocumentInfoImage(m_pPrint->GetFilteredMap());
    ShowOrientation();
    FitToPage();
}

void CPrintPreviewDlg::ChooseRange(bool bEntire)
{
    // Clicking the range already chosen returns early, which keeps the user's zoom and position.
    if (bEntire ? m_bEntireChosen : m_bFilteredChosen)
        return;
    m_bEntireChosen = bEntire;
    m_bFilteredChosen = !bEntire;
    m_pPrint->RenderPreviewImage(nullptr);
    FitToPage();
}

// Changes the number of columns or rows and moves the image back to the first page's corner, but
// keeps its zoom.
void CPrintPreviewDlg::StepSpread(bool bColumns, int nDelta)
{
    CNodaraPrint::PageLayout& layout = m_pPrint->GetPageLayout();
    int& nValue = bColumns ? layout.nColumns : layout.nRows;
    // The delta is subtracted, so a negative one raises the count: 1 with a delta of -1 becomes 2,
    // subject to the limit. nValue is a reference, so this writes straight into the layout.
    nValue = std::clamp(nValue - nDelta, 1, CNodaraPrint::kMaxPagesPerSide);
    layout.nOffsetX = 0;
    layout.nOffsetY = 0;
    ComputeCells();
    Redraw();
    ShowNumber(bColumns ? IDC_PREVIEW_COLUMNS : IDC_PREVIEW_ROWS, nValue);
}

void CPrintPreviewDlg::StepCopies(int nDelta)
{
    // The step starts from the number in the field, so one typed by hand counts: 5 with a delta of
    // -1 becomes 6 if the limit allows. Text that is not a number reads as 0 and ends up as at
    // least 1.
    const int nShown = static_cast<int>(GetDlgItemInt(IDC_PREVIEW_COPIES, nullptr, FALSE));
    m_nCopies = std::clamp(nShown - nDelta, 1, kMaxCopies);
    m_pPrint->SetCopies(m_nCopies);
    ShowNumber(IDC_PREVIEW_COPIES, m_nCopies);
}

// Handles the clicks of the preview's own controls and leaves the rest, including OK and Cancel,
// to CDialog.
BOOL CPrintPreviewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nCode != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (nID) {
    case IDC_PREVIEW_FIT:
        FitToPage();
        return TRUE;
    case IDC_PREVIEW_ACTUAL_SIZE:
        ActualSize();
        return TRUE;
    case IDC_PREVIEW_PRINT_SETUP:
        // The setup may change the paper or its orientation, so the radio buttons are refreshed
        // and the image is fitted again.
        m_pPrint->PrintSetup();
        ShowOrientation();
        ComputeCells();
        FitToPage();
        return TRUE;
    case IDC_PREVIEW_PORTRAIT:
    case IDC_PREVIEW_LANDSCAPE:
        SetOrientation(nID == IDC_PREVIEW_PORTRAIT);
        return TRUE;
    case IDC_PREVIEW_ENTIRE:
    case IDC_PREVIEW_FILTERED:
        ChooseRange(nID == IDC_PREVIEW_ENTIRE);
        return TRUE;
    case IDC_PREVIEW_SHOW_DOCINFO: {
        const bool bShow = IsDlgButtonChecked(IDC_PREVIEW_SHOW_DOCINFO) == BST_CHECKED;
        // The picture is rendered again only if the setting really changed.
        if (bShow != m_pPrint->GetShowDocumentInfo()) {
            m_pPrint->SetShowDocumentInfo(bShow);
            Redraw();
        }
        return TRUE;
    }
    case IDC_PREVIEW_EDIT_DOCINFO:
        EditDocumentInfo();
        return TRUE;
    case IDC_PREVIEW_HELP:
        if (CWinApp* pApp = AfxGetApp())
            pApp->WinHelp(kHelpContext);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CPrintPreviewDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // The code is checked before the cast below, because only this notification carries an
    // NMUPDOWN behind its header.
    if (pHeader && pHeader->code == UDN_DELTAPOS) {
        const int nDelta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
        switch (pHeader->idFrom) {
        case IDC_PREVIEW_COLUMNS_SPIN:
            StepSpread(true, nDelta);
            break;
        case IDC_PREVIEW_ROWS_SPIN:
            StepSpread(false, nDelta);
            break;
        case IDC_PREVIEW_COPIES_SPIN:
            StepCopies(nDelta);
            break;
        default:
            return CDialog::OnNotify(wParam, lParam, pResult);
        }
        // Zero tells the up-down control that it may go ahead with its own change of position.
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
