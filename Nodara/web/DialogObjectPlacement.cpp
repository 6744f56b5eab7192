/*
 * Lets the user arrange the objects of exported pages in a grid of cells, one page at a time.
 * Choosing a page in the tree writes the grid back to the page shown before and fills it again
 * from the new one, with left-out objects going to a separate list. Mouse input is first turned
 * into grid coordinates, and the tracking mode set on button down decides what moves and the
 * release mean. A change to the grid is followed by a new rendering into an off-screen bitmap,
 * which painting then copies. Cell pointers kept between mouse events belong to the loaded page
 * and are dropped when another is loaded.
 */
#include "web/DialogObjectPlacement.h"

#include "document/ExportObjectStruct.h"
#include "res/StatesRes.h"
#include "res/WebRes.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/RelationLink.h>

#include <gdiplus.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Ties an object's type name to the stem of its picture files. KindOf compares className with what
// GetType() returns; the constructor builds the file names from keyword, so rows with the same
// keyword, such as the three "image" ones, load the same files.
struct PlacementKindRow
{
    const char* className;
    const char* keyword;
};

// A row's position becomes the kind's nIndex, which serves as index into both m_kinds and the
// image list. The first row is also the icon that AddExcluded falls back to for an object of an
// unlisted type. The image list is created with an initial size of 13, one place per row.
const PlacementKindRow kPlacementKindRows[] = {
    {"CImageObjectRes", "image"},
    {"CButtonObjectRes", "button"},
    {"CTextObjectRes", "textlink"},
    {"CBranchRelationObjectRes", "branchconnection"},
    {"CFloatingImageView", "image"},
    {"CImageView", "image"},
    {"CTextDocObjectRes", "textobject"},
    {"CFlashObjectRes", "flash"},
    {"CSoundObjectRes", "sound"},
    {"CVideoObjectRes", "movie"},
    {"CTextNote", "comment"},
    {"CInternalTextObjectRes", "textnote"},
    {"CNoteTextView", "floatingcomment"},
};

constexpr Gdiplus::ARGB kPlacementSelected = 0xFFE5E5E5;
constexpr Gdiplus::ARGB kPlacementLabelBand = 0xFFCECECE;
// While dragging, the cell under the mouse is framed in the first colour if it already holds an
// entry and in the second if it is free.
constexpr Gdiplus::ARGB kPlacementTargetTaken = 0xFFFF0000;
constexpr Gdiplus::ARGB kPlacementTargetFree = 0xFF0000FF;
constexpr Gdiplus::ARGB kPlacementPickerMark = 0xFF323232;
constexpr int kPlacementTipLength = 250;
constexpr int kPlacementLineStep = 20;
const char kPlacementDragClass[] = "NodaraPlacementDrag";

// Window procedure of the small window that follows the mouse during a drag. The bitmap behind
// GWLP_USERDATA is borrowed from m_kinds and is set only after the window has been created, so it
// can still be null here. BeginPaint and EndPaint run even then, because an update region that is
// not validated would bring WM_PAINT again and again.
LRESULT CALLBACK PlacementDragProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(hWnd, &ps);
        if (auto* pPicture =
                reinterpret_cast<Gdiplus::Bitmap*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA))) {
            Gdiplus::Graphics graphics(hDC);
            graphics.DrawImage(pPicture, 0, 0);
        }
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

void PlacementRegisterDragClass()
{
    // The flag takes the result of the registration, so a failed attempt is repeated at the next
    // drag, while a successful one is not repeated in this process.
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlacementDragProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kPlacementDragClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    s_bRegistered = ::RegisterClassA(&wc) != 0;
}

/// A branch connection to a branch that the export leaves out is not shown at all.
bool PlacementIsHiddenRelation(CExportObjectStruct* pEntry)
{
    // Each step may give null: another kind of object, a relation without a CRelationLink, or a
    // link without a target. In these cases the entry does not count as hidden.
    auto* pRelation = dynamic_cast<CBranchRelationObjectRes*>(pEntry->GetObject());
    auto* pLink = pRelation ? dynamic_cast<CRelationLink*>(pRelation->GetObjectLink()) : nullptr;
    CBaseNode* pTarget = pLink ? pLink->GetLinkTarget() : nullptr;
    return pTarget && !pTarget->IncludeInExport();
}

Gdiplus::Rect PlacementRect(int x, int y, int cx, int cy)
{
    return Gdiplus::Rect(x, y, cx, cy);
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogObjectPlacement, CDialog)
ON_WM_PAINT()
ON_NOTIFY(TVN_SELCHANGED, IDC_PLACEMENT_TREE, OnPageChanged)
ON_NOTIFY(LVN_BEGINDRAG, IDC_PLACEMENT_EXCLUDED, OnExcludedBeginDrag)
ON_EN_CHANGE(IDC_PLACEMENT_SPACING, OnSpacingChanged)
ON_NOTIFY(UDN_DELTAPOS, IDC_PLACEMENT_SPACING_SPIN, OnSpacingDelta)
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_PLACEMENT_MERGE, OnMerge)
ON_BN_CLICKED(IDC_PLACEMENT_SPLIT, OnSplit)
ON_BN_CLICKED(IDC_PLACEMENT_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_PLACEMENT_PREVIOUS, OnPreviousPage)
ON_BN_CLICKED(IDC_PLACEMENT_NEXT, OnNextPage)
ON_BN_CLICKED(IDC_PLACEMENT_HELP, OnHelpButton)
ON_COMMAND(CDialogObjectPlacement::ID_SPLIT_CELLS, OnSplit)
ON_COMMAND(CDialogObjectPlacement::ID_MERGE_CELLS, OnMerge)
ON_COMMAND(CDialogObjectPlacement::ID_ADD_ROW, OnAddRow)
ON_COMMAND(CDialogObjectPlacement::ID_DELETE_ROW, OnDeleteRow)
ON_COMMAND(CDialogObjectPlacement::ID_EXCLUDE, OnExclude)
ON_COMMAND(CDialogObjectPlacement::ID_ALIGNMENT_PICKER, OnAlignmentPicked)
END_MESSAGE_MAP()

CDialogObjectPlacement::CDialogObjectPlacement(CWnd* pParent)
    : CDialog(IDD_OBJECT_PLACEMENT, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{
    // The file names are appended to the folder directly, so the profile value has to end with a
    // separator. For the keyword "image" the names are folder + "image.bmp" for the picture in the
    // cell and folder + "image_t.bmp" for the icon in the list.
    CWinApp* pApp = AfxGetApp();
    const CString folder =
        pApp ? pApp->GetProfileString("Options\\Html", "ResourceHtmlImgPath", "") : CString();
    m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 13, 10);
    m_images.SetBkColor(RGB(255, 255, 255));
    int nIndex = 0;
    for (const PlacementKindRow& row : kPlacementKindRows) {
        CPlacementKind kind;
        kind.className = row.className;
        kind.keyword = row.keyword;
        kind.picturePath = folder + row.keyword + ".bmp";
        kind.iconPath = folder + row.keyword + "_t.bmp";
        kind.nIndex = nIndex++;
        // GDI+ must already be started when the dialog is constructed. A bitmap object exists even
        // if its file could not be read, so the status decides; without a picture pPicture stays
        // null, which RenderGrid and StartDrag both check for.
        const CStringW widePath(kind.picturePath);
        auto pPicture = std::make_unique<Gdiplus::Bitmap>(widePath.GetString(), FALSE);
        if (pPicture->GetLastStatus() == Gdiplus::Ok)
            kind.pPicture = std::move(pPicture);
        // The CBitmap owns the loaded handle and deletes it at the end of the round, which is fine
        // because the image list keeps its own copy. White serves as the mask colour and becomes
        // transparent.
        CBitmap icon;
        auto hIcon = static_cast<HBITMAP>(
            ::LoadImageA(nullptr, kind.iconPath, IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE));
        if (hIcon)
            icon.Attach(hIcon);
        else
            icon.CreateBitmap(16, 16, 1, 32, nullptr);
        // A missing icon keeps its place, so the kinds' indexes stay the image indexes.
        m_images.Add(&icon, RGB(255, 255, 255));
        m_kinds.push_back(std::move(kind));
    }
    m_pFont = std::make_unique<Gdiplus::Font>(u"Verdana", 10.0f, Gdiplus::FontStyleRegular,
                                              Gdiplus::UnitPixel);
}

CDialogObjectPlacement::~CDialogObjectPlacement()
{
    // A drag window can still exist if the dialog goes away without EndTracking. It must be
    // destroyed before the members are, because it paints a bitmap that m_kinds owns.
    if (m_hDragPicture)
        ::DestroyWindow(m_hDragPicture);
}

// Gives the index of the entry's kind, or -1 for a null entry, an entry without an object, or a
// type that the table lacks. Callers have to test for -1 before indexing m_kinds.
int CDialogObjectPlacement::KindOf(CExportObjectStruct* pEntry)
{
    CDisplayableObject* pObject = pEntry ? pEntry->GetObject() : nullptr;
    if (!pObject)
        return -1;
    const CString type = pObject->GetType();
    for (const CPlacementKind& kind : m_kinds)
        if (kind.className == type)
            return kind.nIndex;
    return -1;
}

BOOL CDialogObjectPlacement::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_PLACEMENT_TREE, this);
    m_excluded.SubclassDlgItem(IDC_PLACEMENT_EXCLUDED, this);
    m_scroll.SubclassDlgItem(IDC_PLACEMENT_SCROLL, this);
    m_spin.SubclassDlgItem(IDC_PLACEMENT_SPACING_SPIN, this);
    m_helpButton.SubclassDlgItem(IDC_PLACEMENT_HELP, this);
    m_spin.SetRange32(0, CPlacementGrid::MAX_CELL_GAP);
    // Measures a placeholder control in client coordinates; a missing control gives an empty
    // rectangle. The three areas are taken once here and then used for layout, hit testing and
    // painting.
    const auto rectOf = [this](int nID) {
        CRect rect;
        if (CWnd* pItem = GetDlgItem(nID)) {
            pItem->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect;
    };
    m_area = rectOf(IDC_PLACEMENT_AREA);
    m_branchLabel = rectOf(IDC_PLACEMENT_BRANCH_LABEL);
    m_excludedLabel = rectOf(IDC_PLACEMENT_EXCLUDED_LABEL);

    CString title;
    title.LoadString(IDS_PLACEMENT_EXCLUDED);
    CRect listClient;
    m_excluded.GetClientRect(&listClient);
    m_excluded.InsertColumn(0, title, LVCFMT_LEFT, listClient.Width());
    m_excluded.SetImageList(&m_images, LVSIL_SMALL);

    m_grid.Reset();
    // The grid needs the area's size before it can lay out cells, and the scroll bar takes its
    // range from the grid, so the order is geometry, layout, scroll bar.
    m_grid.SetGeometry(m_area.Width(), m_nPageWidth, m_area.Height());
    m_grid.LayoutCells();
    m_nScroll = 0;
    UpdateScrollBar();

    // LoadPage skips its closing layout and repaint while this flag is set; both are done once at
    // the end of this method, when the page and the tip are ready.
    m_bOpening = true;
    m_hCurrent = nullptr;
    FillTree(m_pRootNode, TVI_ROOT);
    // FillTree picks the root when all pages are wanted, or else the first changed page in tree
    // order. With no such page the dialog falls back to all pages and starts at the root.
    if (!m_hCurrent) {
        m_bOnlyUpdated = false;
        m_hCurrent = m_tree.GetRootItem();
        ShowNoUpdatedPages();
    }
    if (m_hCurrent) {
        m_tree.SelectItem(m_hCurrent);
        // Selecting the item normally sends TVN_SELCHANGED, and OnPageChanged has then loaded the
        // page already. The test loads it here only if no such notification did, and avoids
        // loading it twice.
        if (m_hShown != m_hCurrent)
            LoadPage(m_hCurrent);
    }
    m_tip.Create(this);
    m_tip.SetMaxTipWidth(400);
    // The whole dialog is registered as one tool with an empty text. The tip stays switched off
    // until OnMouseMove finds a filled cell and gives it that cell's text.
    m_tip.AddTool(this, "");
    m_tip.Activate(FALSE);
    m_bOpening = false;
    m_grid.LayoutCells();
    UpdateCommandStates();
    Repaint();
    return TRUE;
}

// Adds the node and then its subnodes, depth first. A node left out of the export ends the walk
// there, so its whole subtree is missing from the tree as well.
void CDialogObjectPlacement::FillTree(CBaseNode* pNode, HTREEITEM hParent)
{
    if (!pNode || !pNode->IncludeInExport())
        return;
    auto* pPage =
        dynamic_cast<CHtmlExportPageContainer*>(pNode->GetContainer("CHtmlExportPageContainer"));
    CString name = "Unknown name";
    if (auto* pTopic = dynamic_cast<CNode*>(pNode))
        name = pTopic->GetEvaluatedName();
    // The flag is read before UpdateExportObjects runs, so the star and the choice of the starting
    // page show the state from before that update. LoadPage removes the star once the page is
    // shown.
    const bool bDirty = pPage && pPage->IsContainerDirty();
    HTREEITEM hItem = m_tree.InsertItem(bDirty ? "*" + name : name, hParent);
    // The item data carries the page pointer for LoadPage and the next and previous buttons. It
    // may be null; the item can still be selected and then shows an empty grid.
    m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pPage));
    if (!m_bOnlyUpdated && pNode == m_pRootNode)
        m_hCurrent = hItem;
    else if (m_bOnlyUpdated && !m_hCurrent && bDirty)
        m_hCurrent = hItem;
    if (pPage)
        pPage->UpdateExportObjects();
    for (CBaseNode* pSub : pNode->GetSubNodes())
        FillTree(pSub, hItem);
    // Expanding works only after the children have been inserted. It also matters for OnNextPage
    // and OnPreviousPage, which walk through visible items and would pass over those in a
    // collapsed branch.
    m_tree.Expand(hItem, TVE_EXPAND);
}

void CDialogObjectPlacement::ShowNoUpdatedPages()
{
    // Ends the restriction to changed pages, so after the message the next and previous buttons
    // step through all visible pages.
    m_bOnlyUpdated = false;
    CString text;
    text.LoadString(IDS_PLACEMENT_NO_UPDATED_PAGES);
    MessageBox(text);
}

void CDialogObjectPlacement::AddExcluded(CExportObjectStruct* pEntry)
{
    // KindOf's -1 is raised to 0 because a list view reads image index -1 as I_IMAGECALLBACK, a
    // request to ask the parent for the image. The entry pointer in the item data is what
    // OnExcludedBeginDrag picks up later.
    const int nItem = m_excluded.InsertItem(m_excluded.GetItemCount(), pEntry->GetName(),
                                            std::max(0, KindOf(pEntry)));
    m_excluded.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pEntry));
}

// Shows the page of a tree item and discards what the grid held, so the caller must have called
// StorePage for the old page first. An item without a page leaves an empty grid and a null
// m_pPage, which makes later StorePage calls do nothing.
void CDialogObjectPlacement::LoadPage(HTREEITEM hItem)
{
    if (!hItem)
        return;
    CString text = m_tree.GetItemText(hItem);
    if (text.Left(1) == "*")
        m_tree.SetItemText(hItem, text.Mid(1));
    auto* pPage = reinterpret_cast<CHtmlExportPageContainer*>(m_tree.GetItemData(hItem));
    m_hShown = hItem;
    m_pPage = pPage;
    m_excluded.DeleteAllItems();
    m_grid.Reset();
    m_nScroll = 0;
    // These pointers refer to cells of the previous page. If m_pTipCell were kept, OnMouseMove
    // could take a cell for the one it already handled and go on showing the old page's tip.
    m_pTipCell = nullptr;
    m_pDropTarget = nullptr;
    m_pAnchor = nullptr;
    if (!pPage)
        return;
    pPage->AutoPlaceObjects(m_pExport, m_nDefaultPlacement);
    pPage->UpdateObjectNames(m_pExport);
    // A page counts as handled as soon as it has been shown, so the search for changed pages
    // passes over it from now on. Clearing comes after the two calls above, so nothing they do to
    // the flag survives.
    pPage->SetContainerDirty(false);
    m_grid.LoadCells(*pPage);
    // The gap is read back from the grid, so LoadCells has to come first. Filling the edit can
    // raise EN_CHANGE, in which case OnSpacingChanged sets the same gap again.
    SetDlgItemInt(IDC_PLACEMENT_SPACING, m_grid.GetCellGap(), TRUE);
    m_grid.PlaceEntries(*pPage, m_nDefaultPlacement, PlacementIsHiddenRelation,
                        [this](CExportObjectStruct* pEntry) { AddExcluded(pEntry); });
    UpdateScrollBar();
    if (!m_bOpening) {
        m_grid.LayoutCells();
        Repaint();
    }
}

void CDialogObjectPlacement::StorePage(HTREEITEM hItem)
{
    // The grid holds the cells of m_hShown alone; storing it under another item would write one
    // page's layout into another.
    if (!hItem || hItem != m_hShown || !m_pPage)
        return;
    m_grid.StoreTo(*m_pPage);
}

// Takes an entry off the page: out of the grid, position -1/-1, not included, and marked as placed
// by hand. Null is accepted and ignored, which OnExclude relies on when no picture was
// right-clicked. Without a window the data is still changed, but the list and the picture are not
// touched.
void CDialogObjectPlacement::ExcludeEntry(CExportObjectStruct* pEntry)
{
    if (!pEntry)
        return;
    m_grid.RemoveEntry(pEntry);
    pEntry->SetDirty();
    pEntry->m_nXPos = -1;
    pEntry->m_nYPos = -1;
    pEntry->m_bIncluded = false;
    pEntry->m_bManuallyPositioned = 1;
    if (!GetSafeHwnd())
        return;
    AddExcluded(pEntry);
    Repaint();
}

void CDialogObjectPlacement::OnPageChanged(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pTree = reinterpret_cast<const NMTREEVIEWA*>(pNotify);
    // m_hShown still names the old page here. Its grid has to be stored before LoadPage resets the
    // cells.
    StorePage(m_hShown);
    m_hCurrent = pTree->itemNew.hItem;
    LoadPage(m_hCurrent);
    UpdateCommandStates();
}

void CDialogObjectPlacement::UpdateScrollBar()
{
    if (!m_scroll.GetSafeHwnd())
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = m_grid.GetScrollMax();
    info.nPage = static_cast<UINT>(std::max(0, m_area.Height()));
    info.nPos = m_nScroll;
    m_scroll.SetScrollInfo(&info, TRUE);
}

void CDialogObjectPlacement::UpdateCommandStates()
{
    if (CWnd* pMerge = GetDlgItem(IDC_PLACEMENT_MERGE))
        pMerge->EnableWindow(m_grid.CanMerge());
    if (CWnd* pSplit = GetDlgItem(IDC_PLACEMENT_SPLIT))
        pSplit->EnableWindow(m_grid.CanSplit());
}

// Draws the visible part of the grid into m_pBuffer. Frames and fills come in a first pass and
// pictures and labels in a second, so that a neighbour's fill or frame cannot cover a label. The
// buffer is at least 1 by 1 pixel, since GDI+ cannot make an empty bitmap.
void CDialogObjectPlacement::RenderGrid()
{
    const int cx = std::max(1, m_area.Width());
    const int cy = std::max(1, m_area.Height());
    if (!m_pBuffer || static_cast<int>(m_pBuffer->GetWidth()) != cx
        || static_cast<int>(m_pBuffer->GetHeight()) != cy)
        m_pBuffer = std::make_unique<Gdiplus::Bitmap>(cx, cy, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(m_pBuffer.get());
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::SolidBrush selected{Gdiplus::Color(kPlacementSelected)};
    const int nScroll = m_nScroll;
    // Cells lie in grid coordinates, the buffer in scrolled ones. With a scroll of 550 and an area
    // 300 high, a cell at y 500 with height 100 reaches from -50 to 50 and is drawn in part; one
    // ending at 540 is skipped.
    const auto visible = [nScroll, cy](const CPlacementCell& cell) {
        return cell.y + cell.cy - nScroll >= 0 && cell.y - nScroll < cy;
    };
    for (int nRow = 0; nRow < CPlacementGrid::ROWS; ++nRow) {
        for (int j = 0; j < CPlacementGrid::COLUMNS; ++j) {
            const CPlacementCell& cell = *m_grid.GetCell(j, nRow);
            if (cell.bCovered || !visible(cell))
                continue;
            const int y = cell.y - nScroll;
            if (cell.bSelected)
                graphics.FillRectangle(&selected, PlacementRect(cell.x, y, cell.cx, cell.cy));
            // Comparing addresses works because HitTest and GetCell refer to the same cells. A
            // dragged entry stays in its cell until the drop, so its own cell is framed as taken
            // too.
            if (&cell == m_pDropTarget) {
                Gdiplus::Pen target(
                    Gdiplus::Color(cell.pEntry ? kPlacementTargetTaken : kPlacementTargetFree),
                    2.0f);
                graphics.DrawRectangle(&target,
                                       PlacementRect(cell.x - 1, y - 1, cell.cx + 1, cell.cy + 1));
            } else {
                graphics.DrawRectangle(&black, PlacementRect(cell.x, y, cell.cx, cell.cy));
            }
        }
    }
    Gdiplus::SolidBrush band{Gdiplus::Color(kPlacementLabelBand)};
    Gdiplus::SolidBrush ink{Gdiplus::Color(0xFF000000)};
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    for (int nRow = 0; nRow < CPlacementGrid::ROWS; ++nRow) {
        for (int j = 0; j < CPlacementGrid::COLUMNS; ++j) {
            const CPlacementCell& cell = *m_grid.GetCell(j, nRow);
            if (cell.bCovered || !cell.pEntry || !visible(cell))
                continue;
            const int y = cell.y - nScroll;
            const int nKind = KindOf(cell.pEntry);
            if (nKind >= 0 && m_kinds[static_cast<size_t>(nKind)].pPicture) {
                // OnLButtonDown and OnRButtonUp test the mouse against this same rectangle, so the
                // drawn picture is exactly the part that can be dragged. It is in grid
                // coordinates, hence the scroll is subtracted.
                RECT picture = CPlacementGrid::PictureRect(cell);
                graphics.DrawImage(m_kinds[static_cast<size_t>(nKind)].pPicture.get(),
                                   PlacementRect(picture.left, picture.top - nScroll,
                                                 picture.right - picture.left,
                                                 picture.bottom - picture.top));
            }
            // The label takes the lowest 18 pixels inside the frame, with a line above it. For a
            // cell drawn at y 100 with height 90 the band covers 172 to 189, the line lies at 171
            // and the bottom frame at 190 stays uncovered.
            graphics.FillRectangle(&band,
                                   PlacementRect(cell.x + 1, y + cell.cy - 18, cell.cx - 1, 18));
            graphics.DrawLine(&black, cell.x + 1, y + cell.cy - 19, cell.x + cell.cx,
                              y + cell.cy - 19);
            const CStringW name(cell.pEntry->GetName());
            const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(cell.x + 3),
                                     static_cast<Gdiplus::REAL>(y + cell.cy - 19),
                                     static_cast<Gdiplus::REAL>(cell.cx - 6), 18.0f);
            graphics.DrawString(name.GetString(), name.GetLength(), m_pFont.get(), box, &format,
                                &ink);
        }
    }
}

// Has to follow each change of cells, selection, drop target or scroll position, because OnPaint
// copies the finished buffer and does not look at the grid again. Just the grid area is
// invalidated, without erasing, which avoids flicker.
void CDialogObjectPlacement::Repaint()
{
    if (!GetSafeHwnd())
        return;
    RenderGrid();
    InvalidateRect(&m_area, FALSE);
}

void CDialogObjectPlacement::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    CFont font;
    // The size is given in tenths of a point, so 80 means 8 points. The old font is selected back
    // below before this one is destroyed, since a font must not be deleted while a device context
    // uses it.
    font.CreatePointFont(80, "MS Shell Dlg");
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const std::pair<CRect, UINT> labels[] = {{m_branchLabel, IDS_PLACEMENT_BRANCH_LIST},
                                             {m_excludedLabel, IDS_PLACEMENT_EXCLUDED}};
    for (const auto& [rect, nText] : labels) {
        dc.FillSolidRect(rect, ::GetSysColor(COLOR_ACTIVEBORDER));
        CString text;
        text.LoadString(nText);
        CRect textRect = rect;
        textRect.left += 5;
        dc.DrawText(text, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(pOldFont);
    // A paint message may arrive before the first Repaint has made the buffer.
    if (!m_pBuffer)
        RenderGrid();
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(m_pBuffer.get(), m_area.left, m_area.top);
}

// Converts client coordinates into grid coordinates. With the area at 200/40 and a scroll of 100,
// the point 250/60 becomes 50/120.
POINT CDialogObjectPlacement::ToGrid(CPoint point) const
{
    return POINT{point.x - m_area.left, point.y - m_area.top + m_nScroll};
}

// Callers check this before they hit-test a point. With the area's top at 40 and a scroll of 100,
// a point at y 10 above the area would become 70 and could hit a cell that is scrolled out of
// view.
bool CDialogObjectPlacement::InArea(CPoint point) const
{
    return m_area.PtInRect(point) != FALSE;
}

void CDialogObjectPlacement::OnSpacingChanged()
{
    CString text;
    GetDlgItemText(IDC_PLACEMENT_SPACING, text);
    // Empty or non-numeric text counts as 0. SetCellGap returns the gap really in use, and the
    // edit is rewritten only if that differs from the typed number. Rewriting raises EN_CHANGE
    // again; that nested call ends the chain as soon as the number and the gap agree.
    const int nTyped = std::atoi(text.GetString());
    const int nGap = m_grid.SetCellGap(nTyped);
    if (nGap != nTyped)
        SetDlgItemInt(IDC_PLACEMENT_SPACING, nGap, TRUE);
    m_grid.LayoutCells();
    Repaint();
}

void CDialogObjectPlacement::OnSpacingDelta(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pDelta = reinterpret_cast<const NMUPDOWN*>(pNotify);
    *pResult = 1; // the edit holds the value, not the control
    // One click changes the gap by one, whatever the size of iDelta. The new number only goes into
    // the edit; its EN_CHANGE then makes OnSpacingChanged apply it to the grid.
    const int nGap = m_grid.GetCellGap() + (pDelta->iDelta > 0 ? 1 : -1);
    if (nGap < 0 || nGap > CPlacementGrid::MAX_CELL_GAP)
        return;
    SetDlgItemInt(IDC_PLACEMENT_SPACING, nGap, TRUE);
}

void CDialogObjectPlacement::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Scroll messages of other controls go to the base class. A null pointer, as sent for a
    // window's own scroll bar, is handled like the grid's bar.
    if (pScrollBar && pScrollBar->GetSafeHwnd() != m_scroll.GetSafeHwnd()) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int nScroll = m_nScroll;
    switch (nSBCode) {
    case SB_LINEUP:
        nScroll -= kPlacementLineStep;
        break;
    case SB_LINEDOWN:
        nScroll += kPlacementLineStep;
        break;
    case SB_PAGEUP:
        nScroll -= m_area.Height();
        break;
    case SB_PAGEDOWN:
        nScroll += m_area.Height();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        nScroll = static_cast<int>(nPos);
        break;
    default:
        return;
    }
    // With a grid 1000 high and an area of 400 the last position is 600. The inner max keeps the
    // upper limit at 0 for a grid shorter than the area, since std::clamp requires that the limits
    // are not reversed.
    nScroll = std::clamp(nScroll, 0, std::max(0, m_grid.GetScrollMax() - m_area.Height()));
    if (nScroll == m_nScroll)
        return;
    m_nScroll = nScroll;
    m_scroll.SetScrollPos(m_nScroll);
    Repaint();
}

BOOL CDialogObjectPlacement::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One wheel notch is 120, so it scrolls by 60 pixels; turning the wheel forward gives a
    // positive delta and moves up.
    m_nScroll =
        std::clamp(m_nScroll - zDelta / 2, 0, std::max(0, m_grid.GetScrollMax() - m_area.Height()));
    m_scroll.SetScrollPos(m_nScroll);
    Repaint();
    return TRUE;
}

// The first call also makes the drag window visible, as it is created hidden. SWP_NOACTIVATE
// leaves the activation with the dialog while the picture follows the mouse.
void CDialogObjectPlacement::MoveDragPicture(CPoint point)
{
    if (!m_hDragPicture)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    ::SetWindowPos(m_hDragPicture, HWND_TOPMOST, screen.x + 2, screen.y + 2, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Begins a drag from the grid or from the excluded list; the caller sets m_bDragFromList, which
// OnLButtonUp uses to choose what a drop does. The entry itself is not moved before the drop. A
// kind without a picture, or a failed window creation, merely means a drag with no picture at the
// mouse.
void CDialogObjectPlacement::StartDrag(CExportObjectStruct* pEntry, CPoint point)
{
    m_grid.ClearSelection();
    m_pDragged = pEntry;
    m_track = Track::Drag;
    const int nKind = KindOf(pEntry);
    Gdiplus::Bitmap* pPicture =
        nKind >= 0 ? m_kinds[static_cast<size_t>(nKind)].pPicture.get() : nullptr;
    if (pPicture) {
        PlacementRegisterDragClass();
        m_hDragPicture = ::CreateWindowExA(
            WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPlacementDragClass, "", WS_POPUP,
            0, 0, static_cast<int>(pPicture->GetWidth()), static_cast<int>(pPicture->GetHeight()),
            m_hWnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        if (m_hDragPicture)
            ::SetWindowLongPtrA(m_hDragPicture, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(pPicture));
    }
    // The window is shown only now, after its bitmap pointer has been set, so its first WM_PAINT
    // finds the picture.
    MoveDragPicture(point);
    m_pDropTarget = InArea(point) ? m_grid.HitTest(ToGrid(point)) : nullptr;
    // With the capture, moves and the button release reach the dialog even over the list or
    // outside the window.
    SetCapture();
    Repaint();
}

// Returns to the idle state from resizing, dragging or selecting, and does no harm when nothing is
// being tracked. It does not repaint, so after a drag the caller must do so to remove the target
// frame. The capture is released only if this dialog holds it.
void CDialogObjectPlacement::EndTracking()
{
    m_track = Track::None;
    m_pDragged = nullptr;
    m_bDragFromList = false;
    m_nDraggedItem = -1;
    m_pDropTarget = nullptr;
    m_nResizedBorder = -1;
    if (m_hDragPicture) {
        ::DestroyWindow(m_hDragPicture);
        m_hDragPicture = nullptr;
    }
    if (GetCapture() == this)
        ReleaseCapture();
}

void CDialogObjectPlacement::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialog::OnMouseMove(nFlags, point);
    switch (m_track) {
    case Track::Resize:
        // The reference position advances only when the grid accepts the step. If a move from 310
        // to 320 is refused, m_nResizeX stays at 310, and moving back to 308 gives -2, so the
        // border does not drift away from the mouse.
        if (m_grid.DragColumnBorder(m_nResizedBorder, point.x - m_nResizeX))
            m_nResizeX = point.x;
        m_grid.LayoutCells();
        Repaint();
        return;
    case Track::Drag: {
        MoveDragPicture(point);
        CPlacementCell* pTarget = InArea(point) ? m_grid.HitTest(ToGrid(point)) : nullptr;
        if (pTarget != m_pDropTarget) {
            m_pDropTarget = pTarget;
            Repaint();
        }
        return;
    }
    case Track::Select:
        // Outside the cells the last selected range simply stays. The anchor is the cell where the
        // button went down.
        if (CPlacementCell* pCell = InArea(point) ? m_grid.HitTest(ToGrid(point)) : nullptr) {
            if (m_pAnchor)
                m_grid.SelectRange(*m_pAnchor, *pCell);
            UpdateCommandStates();
            Repaint();
        }
        return;
    case Track::None:
        break;
    }
    CPlacementCell* pCell = InArea(point) ? m_grid.HitTest(ToGrid(point)) : nullptr;
    if (pCell && pCell->pEntry) {
        // The text is set only on entering another cell, not on each move within it. A tip of 300
        // characters is cut to 250 plus "..."; an empty one is replaced by the entry's name.
        if (pCell != m_pTipCell && m_tip.GetSafeHwnd()) {
            CString tip = pCell->pEntry->GetTipText();
            if (tip.GetLength() > kPlacementTipLength)
                tip = tip.Left(kPlacementTipLength) + "...";
            if (tip.IsEmpty())
                tip = pCell->pEntry->GetName();
            m_tip.UpdateTipText(tip, this);
            m_tip.Activate(TRUE);
        }
        m_pTipCell = pCell;
    } else if (m_pTipCell) {
        if (m_tip.GetSafeHwnd())
            m_tip.Activate(FALSE);
        m_pTipCell = nullptr;
    }
}

// Distinguishes three kinds of press: between the cells on a column border it starts resizing, on
// the picture of a filled cell it starts a drag, and elsewhere in a cell it starts a new
// selection. The border is tested only when no cell is hit.
void CDialogObjectPlacement::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    if (!InArea(point))
        return;
    const POINT pt = ToGrid(point);
    CPlacementCell* pCell = m_grid.HitTest(pt);
    if (!pCell) {
        const int nBorder = m_grid.HitColumnBorder(pt);
        if (nBorder >= 0) {
            m_track = Track::Resize;
            m_nResizedBorder = nBorder;
            m_nResizeX = point.x;
            SetCapture();
        }
        return;
    }
    const RECT picture = CPlacementGrid::PictureRect(*pCell);
    if (pCell->pEntry && ::PtInRect(&picture, pt)) {
        m_bDragFromList = false;
        StartDrag(pCell->pEntry, point);
        UpdateCommandStates();
        return;
    }
    m_grid.ClearSelection();
    pCell->bSelected = true;
    m_pAnchor = pCell;
    m_track = Track::Select;
    SetCapture();
    UpdateCommandStates();
    Repaint();
}

void CDialogObjectPlacement::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonUp(nFlags, point);
    if (m_track != Track::Drag) {
        EndTracking();
        UpdateCommandStates();
        return;
    }
    CExportObjectStruct* pEntry = m_pDragged;
    CPlacementCell* pTarget = InArea(point) ? m_grid.HitTest(ToGrid(point)) : nullptr;
    if (m_bDragFromList) {
        // An entry from the list is accepted only by a free cell and only if the grid takes it.
        // Otherwise its flags and its row in the list stay as they were, so it is still excluded.
        if (pTarget && !pTarget->pEntry && m_grid.MoveEntry(pEntry, *pTarget)) {
            pEntry->m_bIncluded = true;
            pEntry->m_bManuallyPositioned = 1;
            if (m_nDraggedItem >= 0)
                m_excluded.DeleteItem(m_nDraggedItem);
        }
    } else {
        CPlacementCell* pSource = m_grid.FindEntry(pEntry);
        CRect list;
        m_excluded.GetWindowRect(&list);
        ScreenToClient(&list);
        // Releasing on the entry's own cell, as after a plain click on the picture, selects that
        // cell. A free cell receives the entry, a drop on the list excludes it, and in other
        // places, a taken cell included, nothing moves.
        if (pTarget && pTarget == pSource) {
            m_grid.ClearSelection();
            pTarget->bSelected = true;
        } else if (pTarget && !pTarget->pEntry) {
            m_grid.MoveEntry(pEntry, *pTarget);
        } else if (!pTarget && !InArea(point) && list.PtInRect(point)) {
            ExcludeEntry(pEntry);
        }
    }
    EndTracking();
    UpdateCommandStates();
    Repaint();
}

void CDialogObjectPlacement::OnExcludedBeginDrag(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pList = reinterpret_cast<const NMLISTVIEW*>(pNotify);
    if (pList->iItem < 0)
        return;
    m_excluded.SetItemState(pList->iItem, LVIS_SELECTED | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED);
    auto* pEntry = reinterpret_cast<CExportObjectStruct*>(m_excluded.GetItemData(pList->iItem));
    if (!pEntry)
        return;
    // The point in the notification is relative to the list, while StartDrag expects the dialog's
    // client coordinates, so the cursor position is converted instead.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    m_bDragFromList = true;
    // OnLButtonUp deletes this row from the list after a successful drop.
    m_nDraggedItem = pList->iItem;
    StartDrag(pEntry, point);
    m_bDragFromList = true;
}

BOOL CDialogObjectPlacement::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // Shows the sizing arrow under the same conditions in which OnLButtonDown would start
    // resizing. Returning TRUE keeps the default handling from setting another cursor.
    const bool bSizing =
        m_track == Track::Resize
        || (m_track == Track::None && InArea(point) && !m_grid.HitTest(ToGrid(point))
            && m_grid.HitColumnBorder(ToGrid(point)) >= 0);
    if (bSizing) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CDialogObjectPlacement::OnRButtonUp(UINT nFlags, CPoint point)
{
    CDialog::OnRButtonUp(nFlags, point);
    if (!InArea(point))
        return;
    const POINT pt = ToGrid(point);
    CPlacementCell* pCell = m_grid.HitTest(pt);
    if (!pCell)
        return;
    // A right-click inside the existing selection keeps it, so that the menu's commands apply to
    // all selected cells; a click on another cell selects that one alone.
    if (!pCell->bSelected) {
        m_grid.ClearSelection();
        pCell->bSelected = true;
    }
    const RECT picture = CPlacementGrid::PictureRect(*pCell);
    // Set only if the click hit the picture itself. The value has to outlast this method, because
    // OnExclude reads it when the menu command arrives.
    m_pRightClicked = pCell->pEntry && ::PtInRect(&picture, pt) ? pCell->pEntry : nullptr;
    UpdateCommandStates();
    Repaint();

    CMenu menu;
    if (!menu.LoadMenu(IDR_STATE_POPUPS))
        return;
    // The popup is addressed by position here and below, so reordering the IDR_STATE_POPUPS
    // resource requires the same change to these numbers.
    CMenu* pPopup = menu.GetSubMenu(10);
    if (!pPopup)
        return;
    const auto grey = [pPopup](UINT nPosition, bool bEnabled) {
        pPopup->EnableMenuItem(nPosition, MF_BYPOSITION | (bEnabled ? MF_ENABLED : MF_GRAYED));
    };
    const bool bAnySelected = !m_grid.GetSelection().empty();
    // Replaces entry 5 with a submenu made of a single owner-drawn item, keeping the entry's text.
    // Detach passes the handle to the popup, which destroys its submenus with itself; otherwise
    // the local CMenu would destroy the submenu too early.
    CMenu alignment;
    alignment.CreatePopupMenu();
    alignment.AppendMenu(MF_OWNERDRAW, ID_ALIGNMENT_PICKER, static_cast<LPCTSTR>(nullptr));
    CString label;
    pPopup->GetMenuString(5, label, MF_BYPOSITION);
    pPopup->ModifyMenu(5, MF_BYPOSITION | MF_POPUP | (bAnySelected ? MF_ENABLED : MF_GRAYED),
                       reinterpret_cast<UINT_PTR>(alignment.Detach()), label);
    grey(0, m_grid.CanSplit());
    grey(1, m_grid.CanMerge());
    grey(2, m_grid.CanDeleteRow());
    grey(3, true);
    grey(7, m_pRightClicked != nullptr);
    CPoint screen = point;
    ClientToScreen(&screen);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CDialogObjectPlacement::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasure)
{
    if (lpMeasure->CtlType == ODT_MENU && lpMeasure->itemID == ID_ALIGNMENT_PICKER) {
        // Windows adds room for a check mark to the width of an owner-drawn menu item, so the item
        // comes out wider than this value.
        lpMeasure->itemWidth = 23;
        lpMeasure->itemHeight = 35;
        return;
    }
    CDialog::OnMeasureItem(nIDCtl, lpMeasure);
}

void CDialogObjectPlacement::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDraw)
{
    if (lpDraw->CtlType != ODT_MENU || lpDraw->itemID != ID_ALIGNMENT_PICKER) {
        CDialog::OnDrawItem(nIDCtl, lpDraw);
        return;
    }
    const RECT& item = lpDraw->rcItem;
    // The rectangle is kept in screen coordinates, since OnAlignmentPicked runs when the menu
    // window is gone and has just the cursor position to compare with. The 2 makes MapWindowPoints
    // convert both corners.
    m_pickerRect = item;
    if (HWND hMenuWindow = ::WindowFromDC(lpDraw->hDC))
        ::MapWindowPoints(hMenuWindow, nullptr, reinterpret_cast<POINT*>(&m_pickerRect), 2);
    const int nCommon = m_grid.GetCommonPlacement();
    Gdiplus::Graphics graphics(lpDraw->hDC);
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::SolidBrush mark{Gdiplus::Color(kPlacementPickerMark)};
    // A placement is one horizontal bit combined with one vertical bit. The middle square stands
    // for 2 | 32 = 34; if the common placement matches none of the nine sums, no square is filled.
    const int horz[] = {1, 2, 4};
    const int vert[] = {16, 32, 64};
    for (int nRow = 0; nRow < 3; ++nRow) {
        for (int nColumn = 0; nColumn < 3; ++nColumn) {
            const Gdiplus::Rect square(item.left + 1 + nColumn * 12, item.top + 1 + nRow * 12, 10,
                                       10);
            if (nCommon == (horz[nColumn] | vert[nRow]))
                graphics.FillRectangle(&mark, square);
            graphics.DrawRectangle(&black, square);
        }
    }
}

// Divides the picker into thirds each way. With a size of 35 by 35, the point 20/30 gives column
// 60 / 35 = 1 and row 90 / 35 = 2, hence the bits 2 and 64. Points outside the item are clamped to
// the nearest square, and 35 stands in for a size that is not known yet.
void CDialogObjectPlacement::PickAlignment(POINT pt)
{
    const int horz[] = {1, 2, 4};
    const int vert[] = {16, 32, 64};
    const int nWidth = std::max(3, m_pickerRect.Width() > 0 ? m_pickerRect.Width() : 35);
    const int nHeight = std::max(3, m_pickerRect.Height() > 0 ? m_pickerRect.Height() : 35);
    const int nColumn = std::clamp(static_cast<int>(pt.x) * 3 / nWidth, 0, 2);
    const int nRow = std::clamp(static_cast<int>(pt.y) * 3 / nHeight, 0, 2);
    m_grid.SetPlacement(horz[nColumn], vert[nRow]);
    Repaint();
}

void CDialogObjectPlacement::OnAlignmentPicked()
{
    // A menu command carries no position, so the chosen square is worked out from where the cursor
    // is now.
    CPoint point;
    ::GetCursorPos(&point);
    PickAlignment(POINT{point.x - m_pickerRect.left, point.y - m_pickerRect.top});
}

void CDialogObjectPlacement::OnMerge()
{
    m_grid.Merge();
    UpdateCommandStates();
    Repaint();
}

void CDialogObjectPlacement::OnSplit()
{
    m_grid.Split();
    UpdateCommandStates();
    Repaint();
}

void CDialogObjectPlacement::OnAddRow()
{
    // Entries that the grid hands to the callback end up in the excluded list. ExcludeEntry itself
    // calls RemoveEntry and Repaint, so the grid is entered again while AddRow is still running;
    // DeleteRow below works the same way.
    m_grid.AddRow([this](CExportObjectStruct* pEntry) { ExcludeEntry(pEntry); });
    UpdateCommandStates();
    Repaint();
}

void CDialogObjectPlacement::OnDeleteRow()
{
    m_grid.DeleteRow([this](CExportObjectStruct* pEntry) { ExcludeEntry(pEntry); });
    UpdateCommandStates();
    Repaint();
}

void CDialogObjectPlacement::OnExclude()
{
    ExcludeEntry(m_pRightClicked);
    // Forgetting the entry prevents a repeated command from adding it to the excluded list a
    // second time.
    m_pRightClicked = nullptr;
    UpdateCommandStates();
    Repaint();
}

HTREEITEM CDialogObjectPlacement::NextVisible(HTREEITEM hItem, bool bForward)
{
    // Visible here means not inside a collapsed branch; an item scrolled out of the tree's view
    // still counts.
    return bForward ? m_tree.GetNextVisibleItem(hItem) : m_tree.GetPrevVisibleItem(hItem);
}

void CDialogObjectPlacement::SelectPage(HTREEITEM hItem)
{
    if (!hItem)
        return;
    m_tree.SelectItem(hItem);
    // Usually SelectItem has already led to OnPageChanged, which stored the old page and loaded
    // this one. The block covers the case without a notification, for example when the item was
    // selected before.
    if (m_hShown != hItem) {
        StorePage(m_hShown);
        m_hCurrent = hItem;
        LoadPage(hItem);
    }
    UpdateCommandStates();
}

void CDialogObjectPlacement::OnNextPage()
{
    if (!m_hCurrent)
        m_hCurrent = m_tree.GetRootItem();
    std::vector<HTREEITEM> items;
    for (HTREEITEM h = m_tree.GetRootItem(); h; h = NextVisible(h, true))
        items.push_back(h);
    if (items.empty())
        return;
    const auto at = std::find(items.begin(), items.end(), m_hCurrent);
    // A current item hidden in a collapsed branch is not in the list and counts as position 0.
    const size_t nAt = at == items.end() ? 0 : static_cast<size_t>(at - items.begin());
    const size_t nCount = items.size();
    if (!m_bOnlyUpdated) {
        // The pages form a ring: of five items, position 4 is followed by (4 + 1) % 5 = 0.
        SelectPage(items[(nAt + 1) % nCount]);
        return;
    }
    // Starts after the current page and comes to that page itself last, at i == nCount. If no page
    // is still marked as changed, the message appears and the restriction ends.
    for (size_t i = 1; i <= nCount; ++i) {
        HTREEITEM h = items[(nAt + i) % nCount];
        auto* pPage = reinterpret_cast<CHtmlExportPageContainer*>(m_tree.GetItemData(h));
        if (pPage && pPage->IsContainerDirty()) {
            SelectPage(h);
            return;
        }
    }
    ShowNoUpdatedPages();
}

void CDialogObjectPlacement::OnPreviousPage()
{
    if (!m_hCurrent)
        m_hCurrent = m_tree.GetRootItem();
    std::vector<HTREEITEM> items;
    for (HTREEITEM h = m_tree.GetRootItem(); h; h = NextVisible(h, true))
        items.push_back(h);
    if (items.empty())
        return;
    const auto at = std::find(items.begin(), items.end(), m_hCurrent);
    const size_t nAt = at == items.end() ? 0 : static_cast<size_t>(at - items.begin());
    const size_t nCount = items.size();
    if (!m_bOnlyUpdated) {
        // nCount is added before subtracting because size_t cannot go below zero: from position 0
        // of five, (0 + 5 - 1) % 5 gives 4.
        SelectPage(items[(nAt + nCount - 1) % nCount]);
        return;
    }
    for (size_t i = 1; i <= nCount; ++i) {
        HTREEITEM h = items[(nAt + nCount - i) % nCount];
        auto* pPage = reinterpret_cast<CHtmlExportPageContainer*>(m_tree.GetItemData(h));
        if (pPage && pPage->IsContainerDirty()) {
            SelectPage(h);
            return;
        }
    }
    ShowNoUpdatedPages();
}

void CDialogObjectPlacement::OnPreview()
{
    // The grid's state must reach the page before the export reads it, or the preview would show
    // the old layout.
    StorePage(m_hShown);
    if (!m_pPage || !m_pExport)
        return;
    BeginWaitCursor();
    CWinApp* pApp = AfxGetApp();
    // The subfolder name is appended directly, so the "TempDirectory" value has to end with a
    // separator. The folder is reused if it already exists.
    CString folder =
        (pApp ? pApp->GetProfileString("Options", "TempDirectory", "") : CString()) + "htmlpreview";
    ::CreateDirectoryA(folder, nullptr);
    auto* pNode = dynamic_cast<CBaseNode*>(m_pPage->GetOwner());
    m_pExport->DoExport(folder + "/", pNode, true);
    CWnd* pMain = AfxGetMainWnd();
    ::ShellExecuteA(pMain ? pMain->GetSafeHwnd() : nullptr, "open", m_pExport->GetStartPagePath(),
                    nullptr, nullptr, SW_HIDE);
    EndWaitCursor();
}

void CDialogObjectPlacement::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(IDH_OBJECT_PLACEMENT);
}

BOOL CDialogObjectPlacement::PreTranslateMessage(MSG* pMsg)
{
    // A tooltip control sees the mouse only through relayed messages, so they are passed on before
    // normal dispatch. The handle test is needed because messages arrive before OnInitDialog has
    // created the tip.
    if (m_tip.GetSafeHwnd() && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_tip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CDialogObjectPlacement::OnOK()
{
    StorePage(m_hShown);
    if (m_pExport)
        m_pExport->DeletePageDefinitionGenerator();
    // Tracking ends while the window still exists, so the drag picture and the mouse capture do
    // not outlast the dialog.
    EndTracking();
    CDialog::OnOK();
}

void CDialogObjectPlacement::OnCancel()
{
    // Cancel keeps the layout just as OK does: the shown page is stored here, the others were
    // stored when they were left, and exclusions changed their entries at once.
    StorePage(m_hShown);
    if (m_pExport)
        m_pExport->DeletePageDefinitionGenerator();
    EndTracking();
    CDialog::OnCancel();
}
