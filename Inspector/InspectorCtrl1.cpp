/*
 * Shows a two-column property list, names left and values right, and lets the user edit the
 * values. A row's item data holds a DefObject that the control owns; its type tag steers painting,
 * tooltips, activation and deletion. Painting runs through custom draw, one cell at a time. A
 * click on a value, a double-click on a name, or Enter or Space leads to ItemActivated, which
 * opens the matching editor and sends the new value to the notify window. The column widths live
 * in two members that sizing and divider dragging share.
 */
#include "InspectorCtrl1.h"

#include "InspectorColorDlg.h"
#include "InspectorComboDlg.h"
#include "InspectorEditDlg.h"
#include "InspectorFontDlg.h"
#include "internal/Resources.h"
#include "resource.h"

#include <Tools/FileString.h>
#include <Tools/FontInfo.h>

#include <comutil.h>
#include <gdiplus.h>
#include <msxml2.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int DividerHalfWidth = 5;
constexpr DWORD DividerColor = 0xff878787;

CString LibraryString(UINT id)
{
    return inspector::internal::LoadLibraryString(id);
}

CString StyleName(int style)
{
    switch (style) {
    case 1:
        return LibraryString(IDS_INSPECTOR_BOLD);
    case 2:
        return LibraryString(IDS_INSPECTOR_ITALIC);
    case 3:
        return LibraryString(IDS_INSPECTOR_BOLD) + " " + LibraryString(IDS_INSPECTOR_ITALIC);
    default:
        return CString();
    }
}

CString PropertyId(IXMLDOMNamedNodeMap* attributes)
{
    if (!attributes)
        return CString();
    IXMLDOMNode* node = nullptr;
    _bstr_t name("PropertyID");
    // A missing attribute is reported as S_FALSE with a null node, which FAILED alone does not
    // catch.
    if (FAILED(attributes->getNamedItem(name, &node)) || !node)
        return CString();
    BSTR text = nullptr;
    CString value;
    // Passing false hands the BSTR to the temporary, which frees it after CString has copied the
    // converted text.
    if (SUCCEEDED(node->get_text(&text)) && text)
        value = static_cast<const char*>(_bstr_t(text, false));
    node->Release();
    return value;
}

int CALLBACK PreselectFolder(HWND hwnd, UINT message, LPARAM, LPARAM data)
{
    const char* path = reinterpret_cast<const char*>(data);
    // The picker accepts a selection only once it is initialised. TRUE says that the data is a
    // path string rather than an item ID list.
    if (message == BFFM_INITIALIZED && path && *path)
        ::SendMessage(hwnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path));
    return 0;
}

Gdiplus::Color Argb(DWORD value)
{
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(value));
}

} // namespace

BEGIN_MESSAGE_MAP(CInspectorCtrl1, CListCtrl)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_ITEMACTIVATE, OnItemActivate)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CInspectorCtrl1::CInspectorCtrl1() = default;

CInspectorCtrl1::~CInspectorCtrl1()
{
    // Destroying the window here lets OnDestroy still run and free the rows' objects; from the
    // base destructor this class's message map would no longer be reached.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CInspectorCtrl1::OnDestroy()
{
    // The rows go with the window, so their objects go now: a parent destroyed first would
    // otherwise leave them to no one.
    for (int row = 0; row < GetItemCount(); ++row)
        DeleteItemObject(row);
    CListCtrl::OnDestroy();
}

BOOL CInspectorCtrl1::Create(CWnd* pNotifyWnd, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Borrowed: the window object must stay valid for as long as Send can use it.
    m_pNotifyWnd = pNotifyWnd;
    CListCtrl::Create(WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS
                          | LVS_NOCOLUMNHEADER,
                      rect, pParentWnd, nID);
    return TRUE;
}

void CInspectorCtrl1::SetColumnWidths(int first, int second)
{
    // Only stores the widths: OnCreate uses them for new columns, and a live control applies them
    // at its next OnSize. A first width of -1 means unset.
    m_nColumn1Width = first;
    m_nColumn2Width = second;
}

void CInspectorCtrl1::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
}

int CInspectorCtrl1::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_toolTip.Create(this);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The area below the rows is this control's to fill (WM_ERASEBKGND), not the list's.
    SetBkColor(CLR_NONE);
    // Unset columns start at 100 pixels, but the members are left alone; the first OnSize computes
    // the real split from them.
    const bool unset = m_nColumn1Width == -1;
    InsertColumn("a", unset ? 100 : m_nColumn1Width);
    InsertColumn("b", unset ? 100 : m_nColumn2Width);
    CString face = "MS Shell Dlg";
    if (CFont* font = GetFont()) {
        LOGFONT lf{};
        font->GetLogFont(&lf);
        if (lf.lfFaceName[0])
            face = lf.lfFaceName;
    }
    m_pFontInfo = std::make_unique<CFontInfo>(face, 8, 0);
    // Rows take the small images' height, so they are at least 16 pixels high.
    m_rowHeightImages.Create(16, 16, ILC_COLOR4, 10, 10);
    SetImageList(&m_rowHeightImages, LVSIL_SMALL);
    return 0;
}

int CInspectorCtrl1::InsertColumn(const CString& heading, int width)
{
    return CListCtrl::InsertColumn(GetColumnCount(), heading, LVCFMT_LEFT, width);
}

int CInspectorCtrl1::GetColumnCount() const
{
    CHeaderCtrl* header = const_cast<CInspectorCtrl1*>(this)->GetHeaderCtrl();
    return header ? header->GetItemCount() : 0;
}

void CInspectorCtrl1::OnSize(UINT nType, int cx, int cy)
{
    // Resizing columns may show or hide the list's scroll bars, which sizes it again.
    if (m_bInSize) {
        CListCtrl::OnSize(nType, cx, cy);
        return;
    }
    m_bInSize = true;
    ShowScrollBar(SB_HORZ, FALSE);
    CListCtrl::OnSize(nType, cx, cy);
    // The first pass may make a vertical scroll bar come or go. If 200 pixels shrink to 183 that
    // way, the second pass splits 183. The limit of two passes keeps a bar that flips back and
    // forth from looping forever.
    for (int pass = 0; pass < 2; ++pass) {
        SplitColumns(cx);
        CRect client;
        GetClientRect(&client);
        if (client.Width() == cx)
            break;
        cx = client.Width();
    }
    m_bInSize = false;
}

void CInspectorCtrl1::SplitColumns(int width)
{
    int first = m_nColumn1Width;
    int second = m_nColumn2Width;
    // Equal widths stay equal: with -1 and -1 in 200 pixels, the share is 202 / 2 = 101 and both
    // become 100. An odd total leaves one pixel uncovered.
    if (first == second) {
        const int share = (width - first - second) / 2;
        first += share;
        second += share;
    } else if (width - first < 2) {
        // A column of no or negative width cannot be shown or dragged back.
        first = std::max(1, width - second);
    } else {
        // Unequal widths keep the first column and give the second the rest: 120 and 80 in 300
        // pixels become 120 and 180. Only when less than 2 pixels would remain does the branch
        // above shrink the first column instead.
        second = width - first;
    }
    m_nColumn1Width = first;
    m_nColumn2Width = second;
    if (GetColumnWidth(0) != first)
        SetColumnWidth(0, first);
    if (GetColumnWidth(1) != second)
        SetColumnWidth(1, second);
}

bool CInspectorCtrl1::InDividerZone(CPoint point) const
{
    const int edge = GetColumnWidth(0);
    CRect client;
    GetClientRect(&client);
    // Half-open, like the rectangle in RedrawDividerZone: an edge at 100 covers x from 95 to 104.
    return point.x >= edge - DividerHalfWidth && point.x < edge + DividerHalfWidth
           && point.y >= client.top && point.y < client.bottom;
}

void CInspectorCtrl1::RedrawDividerZone()
{
    CRect client;
    GetClientRect(&client);
    const int edge = GetColumnWidth(0);
    CRect zone(edge - DividerHalfWidth, client.top, edge + DividerHalfWidth, client.bottom);
    RedrawWindow(&zone);
}

void CInspectorCtrl1::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Captured so that a drag keeps getting moves, and the release, outside the control as well.
    SetCapture();
    m_bButtonDown = true;
    m_nLastX = point.x;
    m_nLastY = point.y;
    if (InDividerZone(point)) {
        m_bDividerDrag = true;
        return; // the selection stays where it is
    }
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CInspectorCtrl1::OnMouseMove(UINT nFlags, CPoint point)
{
    const bool inZone = InDividerZone(point);
    if (inZone != m_bDividerHover) {
        m_bDividerHover = inZone;
        RedrawDividerZone();
    }
    if (m_bDividerDrag) {
        CRect client;
        GetClientRect(&client);
        const int step = point.x - m_nLastX;
        // Each column keeps at least 1 pixel. With 200 pixels and column 0 at 100, a step of +8
        // gives 108 and 92. The inner max keeps the upper bound from falling below the lower one,
        // which std::clamp requires.
        const int first = std::clamp(GetColumnWidth(0) + step, 1, std::max(1, client.Width() - 1));
        const int second = client.Width() - first;
        // Stored so that the next OnSize starts from the user's split.
        m_nColumn1Width = first;
        m_nColumn2Width = second;
        // Growing column 0 last, and shrinking it first, never needs a horizontal scroll bar.
        if (step <= 0) {
            SetColumnWidth(0, first);
            SetColumnWidth(1, second);
        } else {
            SetColumnWidth(1, second);
            SetColumnWidth(0, first);
        }
        m_nLastX = point.x;
        m_nLastY = point.y;
    }
    UpdateToolTip(point);
    CListCtrl::OnMouseMove(nFlags, point);
}

void CInspectorCtrl1::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bDividerHover = false;
    m_bDividerDrag = false;
    m_bButtonDown = false;
    // The list ends its own click (and reports it) on this release; taking the capture away
    // first would end its tracking without the click.
    CListCtrl::OnLButtonUp(nFlags, point);
    if (GetCapture() == this)
        ReleaseCapture();
    // Inside the zone, the cleared hover flag makes the next move repaint it, so only the other
    // case is handled here.
    if (!InDividerZone(point))
        RedrawDividerZone();
}

BOOL CInspectorCtrl1::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, m_bDividerHover || m_bDividerDrag ? IDC_SIZEWE : IDC_ARROW));
    return TRUE;
}

// Takes ownership of pObject; null is ignored. Rows are keyed by the displayed label, so an object
// whose name shows the same text as an existing row replaces that row's object, which is deleted.
// The object passed in must therefore not be one that a row already holds.
void CInspectorCtrl1::InsetObjectItem(DefObject* pObject)
{
    if (!pObject)
        return;
    pObject->label = DisplayText(pObject->name);
    int row = FindItem(pObject->label);
    if (row < 0) {
        row = InsertItem(GetItemCount(), pObject->label);
    } else {
        DeleteObject(reinterpret_cast<DefObject*>(GetItemData(row)));
    }
    SetItemData(row, reinterpret_cast<DWORD_PTR>(pObject));
}

int CInspectorCtrl1::FindItem(const CString& label) const
{
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = label;
    return CListCtrl::FindItem(&find, -1);
}

void CInspectorCtrl1::SetItemSelected(int row)
{
    // This is the row Enter and Space act on. A negative row clears it but leaves the list's own
    // selection alone, and painting a selected row sets it again.
    m_nSelectedRow = row;
    if (row >= 0)
        SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

bool CInspectorCtrl1::ItemSelected(int row)
{
    if (!(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
        return false;
    m_nSelectedRow = row;
    return true;
}

void CInspectorCtrl1::DeleteItemObject(int row)
{
    DeleteObject(reinterpret_cast<DefObject*>(GetItemData(row)));
    // The row itself stays. Painting, tooltips and activation test for this null, and it prevents
    // a second delete.
    SetItemData(row, 0);
}

void CInspectorCtrl1::DeleteObject(DefObject* pObject)
{
    if (!pObject)
        return;
    if (pObject->attributes)
        pObject->attributes->Release();
    pObject->attributes = nullptr;
    // Deletes through the class the type tag names, so the tag must match the class the object was
    // created as. A new kind needs its own case here, or it is deleted as a plain DefObject.
    switch (pObject->type) {
    case DEF_EDIT:
        delete static_cast<DefEdit*>(pObject);
        break;
    case DEF_COMBO:
        delete static_cast<DefCombo*>(pObject);
        break;
    case DEF_BROWSE:
        delete static_cast<DefBrowse*>(pObject);
        break;
    case DEF_CHECK:
        delete static_cast<DefCheck*>(pObject);
        break;
    case DEF_COLOR:
        delete static_cast<DefColor*>(pObject);
        break;
    case DEF_FONT:
        delete static_cast<DefFont*>(pObject);
        break;
    default:
        delete pObject;
        break;
    }
}

CString CInspectorCtrl1::DisplayText(const CString& value)
{
    // Only pure digits count as a string resource ID: "1024" becomes that string if it exists,
    // while "12a", "-5", "0" and unknown IDs come back unchanged. Edit values are shown without
    // this call, so a typed number stays a number.
    if (value.IsEmpty() || value.SpanIncluding("0123456789") != value)
        return value;
    const UINT id = static_cast<UINT>(strtoul(value, nullptr, 10));
    if (id == 0)
        return value;
    CString text;
    if (!text.LoadString(id))
        return value;
    return text;
}

CString CInspectorCtrl1::FontText(const CFontInfo& font)
{
    if (font.GetFontHeight() <= 0)
        return CString();
    CString text;
    text.Format("%s %d %s", static_cast<LPCTSTR>(font.GetFontName()), font.GetFontHeight(),
                static_cast<LPCTSTR>(StyleName(font.GetFontStyle())));
    return text;
}

CString CInspectorCtrl1::GetToolTipText(DefObject* pObject) const
{
    if (!pObject)
        return CString();
    // Tells what the cell may not show: the full path of a shortened one, the whole of a clipped
    // text, or that a colour is transparent. Other colours and check boxes give no text.
    switch (pObject->type) {
    case DEF_EDIT:
        return static_cast<DefEdit*>(pObject)->value;
    case DEF_BROWSE:
        return static_cast<DefBrowse*>(pObject)->path;
    case DEF_COMBO:
        return DisplayText(static_cast<DefCombo*>(pObject)->value);
    case DEF_COLOR:
        return (static_cast<DefColor*>(pObject)->color >> 24) == 0
                   ? LibraryString(IDS_INSPECTOR_TRANSPARENT)
                   : CString();
    case DEF_FONT:
        return FontText(static_cast<DefFont*>(pObject)->font);
    default:
        return CString();
    }
}

// Shortens a path by growing a candidate until it reaches the limit. For C:\data\pic.png it tries
// ..g, ..ng and so on up to ..ic.png, then ..\pic.png, C..\pic.png, C:..\pic.png and further into
// the folder. The first candidate at least as wide as the limit is returned, so the result can run
// slightly past it. A limit of 0 or less gives an empty string.
CString CInspectorCtrl1::GetShrinkedText(CDC* pDC, const CString& path, int limit) const
{
    const auto width = [pDC](const CString& text) { return pDC->GetTextExtent(text).cx; };
    if (width(path) < limit)
        return path;
    const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    CString name = path.Mid(cut + 1);
    const CString folder = path.Left(cut + 1);
    const CString up = cut >= 0 && path[cut] == '\\' ? "..\\" : "../";
    // A path ending in a slash has no name. One blank makes the length test below true at once;
    // with an empty name the first phase would never hand over to the second.
    if (name.IsEmpty())
        name = " ";
    CString candidate;
    bool phaseOne = true;
    int i = 0;
    while (width(candidate) < limit) {
        if (phaseOne) {
            if (i + 1 == name.GetLength()) {
                phaseOne = false;
                i = 0;
            } else {
                candidate = ".." + name.Right(i + 1);
                ++i;
            }
        } else if (i == folder.GetLength()) {
            candidate = folder + name;
            break;
        } else {
            candidate = folder.Left(i) + up + name;
            ++i;
        }
    }
    return candidate;
}

BOOL CInspectorCtrl1::GetCellRect(int row, int column, int code, CRect& rect) const
{
    // For column 0 the list returns the bounds of the entire row, so that cell is cut off where
    // column 1 begins.
    if (column != 0)
        return GetSubItemRect(row, column, code, rect);
    if (!GetItemRect(row, &rect, code))
        return FALSE;
    if (GetColumnCount() > 1) {
        CRect second;
        if (GetSubItemRect(row, 1, code, second))
            rect.right = second.left;
    }
    return TRUE;
}

int CInspectorCtrl1::CellRectFromPoint(CPoint point, CRect* cellRect, int* column) const
{
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return -1;
    const int top = GetTopIndex();
    const int bottom = std::min(top + GetCountPerPage(), GetItemCount());
    CRect client;
    GetClientRect(&client);
    // GetCountPerPage counts fully visible rows only, so <= also tests the partly visible one
    // below: from row 3 with 10 per page, rows 3 to 13.
    for (int row = top; row <= bottom && row < GetItemCount(); ++row) {
        CRect rect;
        GetItemRect(row, &rect, LVIR_BOUNDS);
        if (!rect.PtInRect(point))
            continue;
        const int columns = GetColumnCount();
        int left = rect.left;
        for (int c = 0; c < columns; ++c) {
            const int w = GetColumnWidth(c);
            // Both ends count, so a point on a shared border belongs to the left column.
            if (point.x >= left && point.x <= left + w) {
                rect.left = left;
                rect.right = std::min(left + w, static_cast<int>(client.right));
                if (cellRect)
                    *cellRect = rect;
                if (column)
                    *column = c;
                return row;
            }
            left += w;
        }
    }
    return -1;
}

void CInspectorCtrl1::UpdateToolTip(CPoint point)
{
    if (!m_toolTip.GetSafeHwnd())
        return;
    CRect cell;
    int column = 0;
    const int row = CellRectFromPoint(point, &cell, &column);
    // Packs the cell into the tool ID; the + 1 keeps 0 free for "no cell". Row 2, column 1 gives 2
    // * 1024 + 1 + 1 = 2050, and OnToolTipText gets row 2 back from 2049 / 1024.
    const UINT_PTR id = row < 0 ? 0 : static_cast<UINT_PTR>(row * 1024 + (column & 1023)) + 1;
    if (id == m_nToolId)
        return;
    if (m_nToolId)
        m_toolTip.DelTool(this, m_nToolId);
    m_nToolId = id;
    // One tool exists at a time, bound to the cell's rectangle. The callback text makes the
    // tooltip ask OnToolTipText when it needs the words.
    if (id)
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK, &cell, id);
}

BOOL CInspectorCtrl1::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    const UINT_PTR id = pNMHDR->idFrom;
    *pResult = 0;
    if (id == 0)
        return FALSE;
    const int row = static_cast<int>((id - 1) / 1024);
    if (row >= GetItemCount())
        return FALSE;
    const CString text = GetToolTipText(reinterpret_cast<DefObject*>(GetItemData(row)));
    // The buffer takes 80 characters, so longer text is cut to 79 and the terminator.
    lstrcpyn(info->szText, text, static_cast<int>(sizeof(info->szText)));
    return TRUE;
}

BOOL CInspectorCtrl1::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.RelayEvent(pMsg);
    // Both keys stop here even when no row is remembered. The list then does not report Enter as
    // an activation of its own, and a surrounding dialog does not take it for its default button.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd
        && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE)) {
        if (m_nSelectedRow >= 0 && m_nSelectedRow < GetItemCount())
            ItemActivated(m_nSelectedRow);
        return TRUE;
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CInspectorCtrl1::OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* info = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    // Activation counts for the name column only; the value column answers to the single click in
    // OnClick and would otherwise open its editor again on a double-click.
    if (info->iSubItem == 0 && info->iItem >= 0)
        ItemActivated(info->iItem);
    *pResult = 0;
}

void CInspectorCtrl1::OnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* info = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    if (info->iSubItem == 1 && info->iItem >= 0)
        ItemActivated(info->iItem);
    *pResult = 0;
}

BOOL CInspectorCtrl1::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRect area = client;
    const int count = GetItemCount();
    // The rows paint their own background in FillItemBackground, so only the space below the last
    // one is filled, or the whole client area when there are no rows.
    if (count > 0) {
        CRect last;
        GetItemRect(count - 1, &last, LVIR_BOUNDS);
        area = CRect(last.left, last.bottom, last.left + client.Width() + 1, client.bottom);
    }
    if (area.IsRectEmpty())
        return TRUE;
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    Gdiplus::SolidBrush brush(Argb(m_bgColor));
    g.FillRectangle(&brush, area.left, area.top, area.Width(), area.Height());
    return TRUE;
}

void CInspectorCtrl1::OnPaint()
{
    // The list paints first and thereby validates the window. The lines on top need a client DC,
    // since a paint DC would be clipped to an update region that is empty by then.
    Default();
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Pen top(Argb(m_oddStartColor));
    g.DrawLine(&top, client.left, 0, client.right, 0);
    DrawSizeLine(&g);
    Gdiplus::Pen second(Argb(0xffe3e3e3));
    g.DrawLine(&second, client.left, client.top + 1, client.right, client.top + 1);
}

void CInspectorCtrl1::DrawSizeLine(Gdiplus::Graphics* pGraphics) const
{
    CRect client;
    GetClientRect(&client);
    // Uses the column width as a client coordinate, which is right only while the list is not
    // scrolled sideways.
    const int x = GetColumnWidth(0);
    Gdiplus::Pen pen(Argb(DividerColor));
    pGraphics->DrawLine(&pen, x, client.top + 1, x, client.bottom);
}

void CInspectorCtrl1::FillItemBackground(CDC* pDC, int column, int row, const CRect& rect)
{
    CRect client;
    GetClientRect(&client);
    DWORD start = 0;
    DWORD end = 0;
    if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
        // Painting is where a selection made by the list itself, by mouse or arrow key, reaches
        // the row used for Enter and Space.
        m_nSelectedRow = row;
        start = end = m_selColor;
    } else if (row % 2 == 0) {
        start = m_evenStartColor;
        end = m_evenEndColor;
    } else {
        start = m_oddStartColor;
        end = m_oddEndColor;
    }
    // The gradient's end is kept at least 1 pixel from its start, since GDI+ rejects one between
    // equal points.
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    // One gradient over the whole width, so both cells of a row read as one band.
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(client.left, 0),
                                       Gdiplus::Point(std::max(client.right, client.left + 1), 0),
                                       Argb(start), Argb(end));
    g.FillRectangle(&brush, rect.left, rect.top, rect.right - rect.left + 1, rect.Height());
    // The fill just covered this cell's part of the divider. It is drawn again, clipped so that it
    // cannot spill into other cells.
    g.SetClip(Gdiplus::Rect(rect.left, rect.top, rect.Width(), rect.Height()));
    DrawSizeLine(&g);
}

void CInspectorCtrl1::Draw3DRect(Gdiplus::Graphics* pGraphics, const CRect& rect) const
{
    int x = rect.left;
    int y = rect.top;
    int w = rect.Width();
    int h = rect.Height();
    // Each pass holds the top and left colour, then the bottom and right one. The darker shade is
    // on the top and left, which makes the box look sunken; the second outline lies one pixel
    // further in.
    const DWORD passes[2][2] = {{0xff808080, 0xffffffff}, {0xff404040, 0xffd4d0c8}};
    for (const auto& pass : passes) {
        Gdiplus::Pen light(Argb(pass[0]));
        Gdiplus::Pen dark(Argb(pass[1]));
        pGraphics->DrawLine(&light, x, y, x + w, y);
        pGraphics->DrawLine(&light, x, y, x, y + h);
        pGraphics->DrawLine(&dark, x + w, y, x + w, y + h);
        pGraphics->DrawLine(&dark, x, y + h, x + w, y + h);
        ++x;
        ++y;
        w -= 2;
        h -= 2;
    }
}

void CInspectorCtrl1::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    // The first two stages only ask for the next finer one, and the drawing happens per cell in
    // the third. Skipping the default there keeps the list from painting over it.
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        *pResult = CDRF_DODEFAULT;
        return;
    }
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    const int column = draw->iSubItem;
    CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
    CRect cell;
    GetCellRect(row, column, LVIR_BOUNDS, cell);
    dc->SetBkMode(TRANSPARENT);
    FillItemBackground(dc, column, row, cell);
    auto* object = reinterpret_cast<DefObject*>(GetItemData(row));
    if (object) {
        CFont* oldFont = dc->SelectObject(GetFont());
        if (column == 0) {
            CRect text(cell.left + 5, cell.top, cell.right, cell.bottom);
            dc->DrawText(object->label, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else {
            DrawValue(dc, object, cell);
        }
        dc->SelectObject(oldFont);
    }
    *pResult = CDRF_SKIPDEFAULT;
}

void CInspectorCtrl1::DrawValue(CDC* pDC, DefObject* pObject, const CRect& cell)
{
    const int left = cell.left;
    const int top = cell.top;
    const int right = cell.right;
    const int bottom = cell.bottom;
    const int x0 = left + 5;
    const int h = bottom - top;
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    Gdiplus::SolidBrush white(Argb(0xffffffff));
    Gdiplus::Pen black(Argb(0xff000000));
    switch (pObject->type) {
    case DEF_EDIT: {
        CRect text(x0, top, right, bottom);
        pDC->DrawText(static_cast<DefEdit*>(pObject)->value, &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        break;
    }
    case DEF_COMBO: {
        auto* combo = static_cast<DefCombo*>(pObject);
        // -1 marks an unmeasured width. It is measured once over the value and all choices and
        // then kept, so code that changes them has to set -1 again to get a new measurement.
        if (combo->displayWidth == -1) {
            int widest = pDC->GetTextExtent(DisplayText(combo->value)).cx;
            for (INT_PTR i = 0; i < combo->choices.GetSize(); ++i)
                widest = std::max(
                    widest,
                    static_cast<int>(pDC->GetTextExtent(DisplayText(combo->choices[i])).cx));
            combo->displayWidth = widest;
        }
        const int w = combo->displayWidth;
        // The box is w + 18 pixels wide: w + 3 for the text and 15 for the button. With w = 60 and
        // x0 = 105 the button runs from 168 to 183. CInspectorComboDlg::Layout uses the same 18
        // for its header, so both must change together.
        g.FillRectangle(&white, x0, top + 1, w + 18, h - 3);
        g.DrawRectangle(&black, x0, top + 1, w + 3, h - 3);
        g.DrawRectangle(&black, x0 + w + 3, top + 1, 15, h - 3);
        Gdiplus::SolidBrush face(Argb(m_bgColor));
        g.FillRectangle(&face, x0 + w + 5, top + 3, 13, h - 5);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const int X = x0 + w + 10;
        g.DrawLine(&black, X - 2, top + 6, X + 3, top + 6);
        g.DrawLine(&black, X - 1, top + 7, X + 2, top + 7);
        g.DrawLine(&black, X, top + 8, X + 1, top + 8);
        CRect text(x0 + 2, top + 1, right, bottom - 1);
        pDC->DrawText(DisplayText(combo->value), &text, DT_VCENTER);
        break;
    }
    case DEF_BROWSE: {
        auto* browse = static_cast<DefBrowse*>(pObject);
        // ItemActivated tests the pointer against right - 27, just outside this button's frame, so
        // moving the button needs a new limit there.
        g.FillRectangle(&white, right - 25, top + 3, 21, h - 6);
        g.DrawLine(&black, right - 25, top + 2, right - 5, top + 2);
        g.DrawLine(&black, right - 25, bottom - 3, right - 5, bottom - 3);
        g.DrawLine(&black, right - 26, top + 3, right - 26, bottom - 4);
        g.DrawLine(&black, right - 4, top + 3, right - 4, bottom - 4);
        Gdiplus::Pen grey(Argb(0xffc0c0c0));
        g.DrawLine(&grey, right - 5, top + 3, right - 5, bottom - 4);
        g.DrawLine(&grey, right - 25, bottom - 4, right - 5, bottom - 4);
        CRect dots(right - 25, top, right - 4, bottom - 3);
        pDC->DrawText("...", &dots, DT_CENTER | DT_NOPREFIX);
        CRect text(x0, top, right - 25, bottom);
        // The limit is 5 pixels less than the text area, which spans left + 5 to right - 25. That
        // leaves some room for the overshoot of GetShrinkedText.
        pDC->DrawText(GetShrinkedText(pDC, browse->path, right - left - 35), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        break;
    }
    case DEF_CHECK: {
        const int side = h - 5;
        g.FillRectangle(&white, x0, top + 2, side, side);
        Draw3DRect(&g, CRect(x0, top + 2, x0 + side, top + 2 + side));
        if (static_cast<DefCheck*>(pObject)->checked) {
            // The mark keeps 3 pixels from each side of the box. A cell 17 high has a side of 12,
            // so the strokes span 6 pixels: down to the middle of the bottom, then up to the top
            // right.
            const int x = x0 + 3;
            const int y = top + 2 + 3;
            const int ww = side - 6;
            const int hh = side - 6;
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            Gdiplus::Pen mark(Argb(0xff000000), 2);
            g.DrawLine(&mark, x, y + hh / 2, x + ww / 2, y + hh);
            g.DrawLine(&mark, x + ww / 2, y + hh, x + ww, y);
        }
        break;
    }
    case DEF_COLOR: {
        const DWORD color = static_cast<DefColor*>(pObject)->color;
        // White goes first so that a partly transparent colour mixes with it. With alpha 0 the
        // swatch adds nothing and the diagonal line stays visible.
        g.FillRectangle(&white, x0, top + 2, 30, h - 5);
        if ((color >> 24) == 0) {
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            Gdiplus::Pen grey(Argb(0xff808080));
            g.DrawLine(&grey, x0, top + 2, x0 + 30, top + 2 + (h - 5));
            g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        }
        Gdiplus::SolidBrush swatch(Argb(color));
        g.FillRectangle(&swatch, x0, top + 2, 30, h - 5);
        g.DrawRectangle(&black, x0, top + 2, 30, h - 5);
        break;
    }
    case DEF_FONT: {
        CRect text(x0, top, right, bottom);
        pDC->DrawText(FontText(static_cast<DefFont*>(pObject)->font), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        break;
    }
    default:
        break;
    }
}

void CInspectorCtrl1::Send(CPropertyChangeRequest& request)
{
    // SendMessage returns only after the receiver is done, so the request can live on the caller's
    // stack, and the receiver must not keep the pointer. Without a live notify window the change
    // is not reported.
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->SendMessage(WM_PROPERTYCHANGE, reinterpret_cast<WPARAM>(&request),
                                  reinterpret_cast<LPARAM>(this));
}

CRect CInspectorCtrl1::EditorRect(int row) const
{
    CRect rect;
    GetSubItemRect(row, 1, LVIR_BOUNDS, rect);
    rect.top += 2;
    rect.bottom -= 1;
    ClientToScreen(&rect);
    return rect;
}

bool CInspectorCtrl1::RunEditPopup(int row, const CString& initial, bool numbersOnly, int minimum,
                                   int maximum, CString& result)
{
    CInspectorEditDlg dlg(this);
    dlg.SetClientRect(EditorRect(row));
    dlg.SetInitialText(initial);
    dlg.SetNumbersOnly(numbersOnly);
    dlg.SetMinTextLength(minimum);
    dlg.SetMaxTextLength(maximum);
    dlg.SetTextFont(m_pFontInfo.get());
    // On cancel the caller's string is left untouched.
    if (dlg.DoModal() != IDOK)
        return false;
    result = dlg.GetText();
    return true;
}

// Runs the editor for the row's type and reports the outcome. Edit, combo, typed-path and
// file-dialog changes are only sent; check, colour, font and folder changes are written to the
// object first. During Send the receiver may replace the object through InsetObjectItem, which
// deletes it, so no case touches the object afterwards.
void CInspectorCtrl1::ItemActivated(int row, int)
{
    if (row < 0 || row >= GetItemCount())
        return;
    auto* object = reinterpret_cast<DefObject*>(GetItemData(row));
    if (!object)
        return;
    CPropertyChangeRequest request;
    request.name = object->name;
    request.propertyId = PropertyId(object->attributes);
    switch (object->type) {
    case DEF_EDIT: {
        auto* edit = static_cast<DefEdit*>(object);
        CString text;
        if (edit->editable
            && RunEditPopup(row, edit->value, edit->numbersOnly, edit->minimum, edit->maximum, text)
            && text.Compare(edit->value) != 0) {
            request.value = text;
            Send(request);
        }
        break;
    }
    case DEF_COMBO: {
        auto* combo = static_cast<DefCombo*>(object);
        CStringArray display;
        for (INT_PTR i = 0; i < combo->choices.GetSize(); ++i)
            display.Add(DisplayText(combo->choices[i]));
        // Same measurement as in DrawValue, for a row activated before its value was painted.
        if (combo->displayWidth == -1) {
            CClientDC dc(this);
            CFont* old = dc.SelectObject(GetFont());
            int widest = dc.GetTextExtent(DisplayText(combo->value)).cx;
            for (INT_PTR i = 0; i < display.GetSize(); ++i)
                widest = std::max(widest, static_cast<int>(dc.GetTextExtent(display[i]).cx));
            dc.SelectObject(old);
            combo->displayWidth = widest;
        }
        CInspectorComboDlg dlg(this);
        GetSubItemRect(row, 1, LVIR_BOUNDS, dlg.m_rcCell);
        ClientToScreen(&dlg.m_rcCell);
        dlg.m_nDisplayWidth = combo->displayWidth;
        dlg.m_pChoices = &display;
        dlg.m_pFontInfo = m_pFontInfo.get();
        dlg.m_strText = DisplayText(combo->value);
        if (dlg.DoModal() == IDOK) {
            for (INT_PTR i = 0; i < display.GetSize(); ++i) {
                // Maps the chosen text back to the raw choice: if "101" is shown as Left, the
                // request carries 101. Of two choices with the same display text the first one
                // wins.
                if (display[i].Compare(dlg.m_strText) == 0) {
                    request.value = combo->choices[i];
                    Send(request);
                    break;
                }
            }
        }
        break;
    }
    case DEF_BROWSE: {
        auto* browse = static_cast<DefBrowse*>(object);
        CRect cell;
        GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
        ClientToScreen(&cell);
        CPoint cursor;
        GetCursorPos(&cursor);
        // The pointer's current position decides: with the cell's right edge at 400, x below 373
        // edits the path as text, while 373 and up opens a picker.
        if (cursor.x < cell.right - 27) {
            CString text;
            if (RunEditPopup(row, browse->path, false, 0, 0, text)) {
                request.value = text;
                Send(request);
            }
        } else if (CFileString::IsFolder(browse->path)) {
            BROWSEINFOA info{};
            CWnd* main = AfxGetMainWnd();
            info.hwndOwner = main ? main->GetSafeHwnd() : nullptr;
            info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
            info.lpfn = PreselectFolder;
            // PreselectFolder receives this pointer, so the path must stay unchanged until the
            // picker closes.
            info.lParam = reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(browse->path));
            if (PIDLIST_ABSOLUTE list = SHBrowseForFolder(&info)) {
                char chosen[MAX_PATH] = {};
                const bool resolved = SHGetPathFromIDList(list, chosen);
                // The ID list belongs to the caller and is freed whether or not it resolved to a
                // path.
                CoTaskMemFree(list);
                if (resolved) {
                    CString folder = chosen;
                    if (folder.Right(1) != "/" && folder.Right(1) != "\\")
                        folder += "/";
                    browse->path = folder;
                    request.value = folder;
                    Send(request);
                }
            }
        } else {
            CFileDialog dlg(TRUE, nullptr, CFileString::GetHoleFileName(browse->path),
                            OFN_FILEMUSTEXIST, browse->filter, this);
            const CString folder = CFileString::GetFilePath(browse->path);
            // Only the pointer is stored, so folder has to live until DoModal returns.
            dlg.m_ofn.lpstrInitialDir = folder;
            if (dlg.DoModal() == IDOK) {
                request.value = dlg.GetPathName();
                Send(request);
            }
        }
        break;
    }
    case DEF_CHECK: {
        auto* check = static_cast<DefCheck*>(object);
        check->checked = !check->checked;
        request.value.Format("%d", check->checked ? 1 : 0);
        Send(request);
        break;
    }
    case DEF_COLOR: {
        auto* color = static_cast<DefColor*>(object);
        Gdiplus::Color defaultColor(static_cast<Gdiplus::ARGB>(color->defaultColor));
        CInspectorColorDlg dlg(Gdiplus::Color(static_cast<Gdiplus::ARGB>(color->color)),
                               &defaultColor, color->allowTransparency, 0, this);
        if (dlg.DoModal() == IDOK) {
            color->color = dlg.GetSelectedColor().GetValue();
            // Sent as an unsigned decimal: opaque black, 0xff000000, becomes 4278190080.
            request.value.Format("%u", color->color);
            Send(request);
        }
        break;
    }
    case DEF_FONT: {
        auto* font = static_cast<DefFont*>(object);
        CClientDC dc(this);
        LOGFONT initial{};
        if (m_pFontInfo) {
            initial = font->font.GetLogFont(dc.GetSafeHdc());
        } else {
            initial.lfHeight = 13;
            lstrcpyn(initial.lfFaceName, "Verdana", LF_FACESIZE);
        }
        CInspectorFontDlg dlg(&initial, &font->defaultFont, CF_SCREENFONTS | CF_EFFECTS, nullptr,
                              this);
        if (dlg.DoModal() == IDOK) {
            font->font.SetFont(dc.GetSafeHdc(), &dlg.m_lf);
            request.value = font->font.ConvertDataToString();
            Send(request);
        }
        break;
    }
    default:
        break;
    }
    // An editor popup takes the focus away; the list takes it back so that its keys keep working.
    SetFocus();
}
