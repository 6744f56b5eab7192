// The splitting dock bar: a tree of panes and splitters laid over one side of the frame, its
// sizing edge, the splitter and edge drags, and its layout text in the profile.

#include "DockBarExt.h"

#include "DialogDock.h"
#include "EApplication.h"

#include <algorithm>
#include <cstdio>

// Divides one side of the frame among its bars with a binary tree: leaves are panes for one bar
// each, inner nodes are splitters sharing their rectangle between two children. CalcFixedLayout
// drives it: it drops stale panes, inserts new ones, stretches the root along the side and moves
// the bar windows to their panes. InsertPane, Validate and RemoveBar return the node that now
// stands in the old one's place; callers must store it. Drags change rectangles only and then ask
// the frame for a new layout. Without a dialog bar here CDockBar does the layout.
IMPLEMENT_DYNAMIC(CDockBarExt, CDockBar)

BEGIN_MESSAGE_MAP(CDockBarExt, CDockBar)
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// Thickness of the sizing edge in pixels. GetTreeOrigin, DoPaint and OnLButtonUp use fixed offsets
// of 3 to 5 that fit this value, so they must change with it.
constexpr int kEdge = 4;
const char kSection[] = "Bars";

// The bar's window rectangle in the dock bar's client coordinates.
CRect BarRect(CDockBarExt* pDockBar, CControlBar* pBar)
{
    CRect rc;
    if (!pBar || !pBar->m_hWnd)
        return rc;
    pBar->GetWindowRect(&rc);
    pDockBar->ScreenToClient(&rc);
    return rc;
}

bool IsBarShown(CControlBar* pBar)
{
    return pBar && pBar->m_hWnd && (pBar->GetStyle() & WS_VISIBLE);
}

void TrimLeft(CString& text)
{
    text.TrimLeft();
}

// Reads up to n integers after the first `skip` characters; the count read.
int ReadInts(const CString& text, int skip, int* values, int n)
{
    const char* p = static_cast<LPCTSTR>(text);
    if (text.GetLength() < skip)
        return 0;
    p += skip;
    int count = 0;
    while (count < n) {
        char* end = nullptr;
        // strtol skips leading blanks and stops at the first character that is no digit, so
        // reading ends at the closing bracket. For "P( 5 1 0 0 200 300)" with skip 2 the values
        // are 5, 1, 0, 0, 200 and 300; a short text gives a lower count and leaves the remaining
        // values as they were.
        const long v = strtol(p, &end, 10);
        if (end == p)
            break;
        values[count++] = static_cast<int>(v);
        p = end;
    }
    return count;
}

CString GetProfileText(LPCTSTR lpszSection, LPCTSTR lpszName)
{
    CWinApp* pApp = AfxGetApp();
    if (auto* pEApp = dynamic_cast<EApplication*>(pApp))
        return pEApp->GetProfileStringA(lpszSection, lpszName, "");
    return pApp ? pApp->GetProfileString(lpszSection, lpszName, "") : CString();
}

} // namespace

// CDockPane

CDockBarExt::CDockPane::CDockPane(CDockBarExt* pDockBar, CControlBar* pBar)
    : CDockRect(pDockBar)
    , m_pBar(pBar)
{
    if (pBar)
        CRect::operator=(BarRect(pDockBar, pBar));
}

// Chooses how the two panes share the space by the axis on which their centres lie further apart.
// With this centre at (100, 200) and the new one at (120, 50), dx is 20 and dy 150, so they are
// stacked with the new pane on top; a tie is stacked too. The new pane's centre comes from where
// its bar's window lies.
CDockBarExt::CDockRect* CDockBarExt::CDockPane::InsertPane(CDockPane* pNew)
{
    const CPoint mine = CenterPoint();
    const CPoint theirs = pNew->CenterPoint();
    const int dx = std::abs(mine.x - theirs.x);
    const int dy = std::abs(mine.y - theirs.y);
    CDockSplitter* pSplitter;
    if (dy < dx) {
        const bool bFirst = mine.x < theirs.x;
        pSplitter =
            new CDockSplitter(m_pDockBar, bFirst ? this : pNew, bFirst ? pNew : this, TRUE, *this);
    } else {
        const bool bFirst = mine.y < theirs.y;
        pSplitter =
            new CDockSplitter(m_pDockBar, bFirst ? this : pNew, bFirst ? pNew : this, FALSE, *this);
    }
    return pSplitter;
}

CDockBarExt::CDockPane* CDockBarExt::CDockPane::FindPane(CControlBar* pBar)
{
    return pBar == m_pBar ? this : nullptr;
}

CDockBarExt::CDockRect* CDockBarExt::CDockPane::Validate()
{
    // The pane of a bar that is gone deletes itself here; nothing may touch it after the null
    // return.
    if (!m_pBar || !m_pDockBar->HasBar(m_pBar)) {
        m_pDockBar->Invalidate();
        delete this;
        return nullptr;
    }
    bool bChanged = false;
    // A bar shown again starts from its window's rectangle; a hidden one gives up its space. A
    // hidden pane whose layout is pending keeps its rectangle, such as one ParsePane has just
    // read.
    if (IsBarShown(m_pBar) && IsRectEmpty()) {
        CRect::operator=(BarRect(m_pDockBar, m_pBar));
        bChanged = true;
    } else if (!IsBarShown(m_pBar) && !IsRectEmpty() && !m_bLayoutPending) {
        SetRectEmpty();
        bChanged = true;
    }
    if (bChanged) {
        m_bLayoutPending = TRUE;
        m_pDockBar->Invalidate();
    }
    return this;
}

CDockBarExt::CDockRect* CDockBarExt::CDockPane::RemoveBar(CControlBar* pBar)
{
    if (pBar != m_pBar)
        return this;
    m_pDockBar->Invalidate();
    delete this;
    return nullptr;
}

void CDockBarExt::CDockPane::SetBounds(const CRect& rect)
{
    CRect::operator=(rect);
    // The flag says that the rectangle is newer than the bar's window. Without it CalcFixedLayout
    // would take the difference for a move by the user and replace the pane.
    m_bLayoutPending = TRUE;
}

// Writes control id, shown flag, left, top, width and height, as in "P( 5 1 0 0 200 300)".
// ParsePane finds the bar by the id, so it must stay the same between runs.
void CDockBarExt::CDockPane::SaveToText(CString& text)
{
    const int nID = m_pBar && m_pBar->m_hWnd ? ::GetDlgCtrlID(m_pBar->m_hWnd) : 0;
    text.Format("P( %i %i %i %i %i %i)", nID, IsShown() ? 1 : 0, left, top, Width(), Height());
}

BOOL CDockBarExt::CDockPane::IsShown()
{
    return IsBarShown(m_pBar);
}

BOOL CDockBarExt::CDockPane::HasMoved()
{
    return BarRect(m_pDockBar, m_pBar) != static_cast<const CRect&>(*this);
}

// CDockSplitter

CDockBarExt::CDockSplitter::CDockSplitter(CDockBarExt* pDockBar, CDockRect* pFirst,
                                          CDockRect* pSecond, BOOL bSideBySide, const CRect& rect)
    : CDockRect(pDockBar)
    , m_bSideBySide(bSideBySide)
    , m_pFirst(pFirst)
    , m_pSecond(pSecond)
{
    CRect::operator=(rect);
    // The gap of 6 pixels lies in the middle.
    if (bSideBySide) {
        const int m = (rect.left + rect.right) / 2;
        pFirst->SetBounds(CRect(rect.left, rect.top, m - 3, rect.bottom));
        pSecond->SetBounds(CRect(m + 3, rect.top, rect.right, rect.bottom));
    } else {
        const int m = (rect.top + rect.bottom) / 2;
        pFirst->SetBounds(CRect(rect.left, rect.top, rect.right, m - 3));
        pSecond->SetBounds(CRect(rect.left, m + 3, rect.right, rect.bottom));
    }
}

// The splitter owns both children; a child that is to outlive it must be taken out of the pointers
// first, as Collapse does.
CDockBarExt::CDockSplitter::~CDockSplitter()
{
    delete m_pFirst;
    delete m_pSecond;
}

void CDockBarExt::CDockSplitter::SetBounds(const CRect& r)
{
    CRect::operator=(r);
    // With one side hidden the other keeps the whole rectangle; splitting at the hidden side's
    // empty rectangle would squeeze it to a few pixels.
    const BOOL bFirst = m_pFirst->IsShown();
    const BOOL bSecond = m_pSecond->IsShown();
    if (bFirst != bSecond) {
        (bFirst ? m_pFirst : m_pSecond)->SetBounds(r);
        return;
    }
    if (m_bSideBySide) {
        // s becomes the middle of the gap, taken from the second child's current left edge so that
        // a resize keeps the split. With that edge at 203 and r from 0 to 300 the children become
        // 0 to 197 and 203 to 300; with r.right at 150, s is 137 and they become 0 to 134 and 140
        // to 150. The lower limit is applied last and so wins in a very narrow rectangle.
        int s = m_pSecond->left;
        if (r.right < s + 10)
            s = r.right - 13;
        else
            s = s - 3;
        s = std::max<int>(s, r.left + 13);
        m_pFirst->SetBounds(CRect(r.left, r.top, s - 3, r.bottom));
        m_pSecond->SetBounds(CRect(s + 3, r.top, r.right, r.bottom));
    } else {
        int s = m_pSecond->top;
        if (r.bottom < s + 10)
            s = r.bottom - 13;
        else
            s = s - 3;
        s = std::max<int>(s, r.top + 10);
        m_pFirst->SetBounds(CRect(r.left, r.top, r.right, s - 3));
        m_pSecond->SetBounds(CRect(r.left, s + 3, r.right, r.bottom));
    }
}

CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::InsertPane(CDockPane* pNew)
{
    const CPoint p = pNew->CenterPoint();
    const int wF = m_pFirst->Width();
    const int hF = m_pFirst->Height();
    const int wS = m_pSecond->Width();
    const int hS = m_pSecond->Height();
    const int W = Width();
    const int H = Height();
    if (m_bSideBySide) {
        // Near an end of the gap: the new pane goes above or below the whole group.
        const CRect above(m_pFirst->right - wF / 4, top, m_pSecond->left + wS / 4, top + H / 4);
        const CRect below(m_pFirst->right - wF / 4, bottom - H / 4, m_pSecond->left + wS / 4,
                          bottom);
        // The zone reaches a quarter of each child's width out from the gap and a quarter of the
        // height into the group. With children at 0 to 200 and 206 to 406 and a height of 400 it
        // covers x 150 to 256 and y 0 to 100.
        if (above.PtInRect(p))
            return new CDockSplitter(m_pDockBar, pNew, this, FALSE, CRect(*this));
        if (below.PtInRect(p))
            return new CDockSplitter(m_pDockBar, this, pNew, FALSE, CRect(*this));
    } else {
        const CRect leftZone(left, m_pFirst->bottom - hF / 4, left + W / 4,
                             m_pSecond->top + hS / 4);
        const CRect rightZone(right - W / 4, m_pFirst->bottom - hF / 4, right,
                              m_pSecond->top + hS / 4);
        if (leftZone.PtInRect(p))
            return new CDockSplitter(m_pDockBar, pNew, this, TRUE, CRect(*this));
        if (rightZone.PtInRect(p))
            return new CDockSplitter(m_pDockBar, this, pNew, TRUE, CRect(*this));
    }
    // Other places lead down into the first child if the point is in it, else into the second,
    // even from the gap. The result is stored because the child may now be a splitter around the
    // old pane.
    if (m_pFirst->PtInRect(p))
        m_pFirst = m_pFirst->InsertPane(pNew);
    else
        m_pSecond = m_pSecond->InsertPane(pNew);
    return this;
}

CDockBarExt::CDockPane* CDockBarExt::CDockSplitter::FindPane(CControlBar* pBar)
{
    CDockPane* pPane = m_pFirst->FindPane(pBar);
    return pPane ? pPane : m_pSecond->FindPane(pBar);
}

// Runs after the children were replaced by the results of Validate or RemoveBar, where null stands
// for a deleted child. With one child left, that child takes over the whole rectangle and the
// splitter's place in the tree.
CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::Collapse()
{
    if (!m_pFirst && !m_pSecond) {
        delete this;
        return nullptr;
    }
    if (!m_pFirst || !m_pSecond) {
        CDockRect* pLeft = m_pFirst ? m_pFirst : m_pSecond;
        // Cleared first, or the destructor would delete the child that is handed back.
        m_pFirst = m_pSecond = nullptr;
        pLeft->SetBounds(*this);
        delete this;
        return pLeft;
    }
    return this;
}

CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::Validate()
{
    m_pFirst = m_pFirst->Validate();
    m_pSecond = m_pSecond->Validate();
    CDockRect* pResult = Collapse();
    if (pResult != this)
        return pResult;
    // Only one side shown: it takes the whole rectangle.
    const BOOL bFirst = m_pFirst->IsShown();
    const BOOL bSecond = m_pSecond->IsShown();
    if (bFirst && !bSecond)
        m_pFirst->SetBounds(*this);
    else if (bSecond && !bFirst)
        m_pSecond->SetBounds(*this);
    return this;
}

CDockBarExt::CDockRect* CDockBarExt::CDockSplitter::RemoveBar(CControlBar* pBar)
{
    m_pFirst = m_pFirst->RemoveBar(pBar);
    m_pSecond = m_pSecond->RemoveBar(pBar);
    return Collapse();
}

BOOL CDockBarExt::CDockSplitter::IsShown()
{
    return m_pFirst->IsShown() || m_pSecond->IsShown();
}

BOOL CDockBarExt::CDockSplitter::SetCursorAt(int x, int y)
{
    const CPoint pt(x, y);
    if (m_pFirst->PtInRect(pt))
        return m_pFirst->SetCursorAt(x, y);
    if (m_pSecond->PtInRect(pt))
        return m_pSecond->SetCursorAt(x, y);
    if (!PtInRect(pt))
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, m_bSideBySide ? IDC_SIZEWE : IDC_SIZENS));
    return TRUE;
}

void CDockBarExt::CDockSplitter::DrawDragLine()
{
    // An inverted band 4 pixels wide on the screen; drawn twice it is gone.
    CRect band = m_bSideBySide ? CRect(m_xDrag - 2, top, m_xDrag + 2, bottom)
                               : CRect(left, m_yDrag - 2, right, m_yDrag + 2);
    m_pDockBar->ClientToScreen(&band);
    CWindowDC dc(nullptr);
    dc.PatBlt(band.left, band.top, band.Width(), band.Height(), DSTINVERT);
}

// Finds the innermost splitter whose gap holds the point and starts a drag on it by drawing the
// first line. The caller has to finish with EndDrag, which takes the last line away.
CDockBarExt::CDockSplitter* CDockBarExt::CDockSplitter::HitSplitter(int x, int y)
{
    const CPoint pt(x, y);
    if (!PtInRect(pt))
        return nullptr;
    if (m_pFirst->PtInRect(pt))
        return m_pFirst->HitSplitter(x, y);
    if (m_pSecond->PtInRect(pt))
        return m_pSecond->HitSplitter(x, y);
    m_xDrag = x;
    m_yDrag = y;
    DrawDragLine();
    return this;
}

void CDockBarExt::CDockSplitter::DragTo(int x, int y)
{
    DrawDragLine();
    CRect client;
    m_pDockBar->GetClientRect(&client);
    m_xDrag = std::min(std::max(x, 13), client.Width() + 7);
    m_yDrag = std::min(std::max(y, 13), client.Height() + 7);
    DrawDragLine();
}

// Moves only the two edges at the gap: a drag ending at x 150 puts the first child's right edge at
// 147 and the second's left edge at 153. The bar windows follow at the layout that OnLButtonUp
// asks for afterwards.
void CDockBarExt::CDockSplitter::EndDrag()
{
    DrawDragLine();
    if (m_bSideBySide) {
        CRect first(*m_pFirst);
        CRect second(*m_pSecond);
        first.right = m_xDrag - 3;
        second.left = m_xDrag + 3;
        m_pFirst->SetBounds(first);
        m_pSecond->SetBounds(second);
    } else {
        CRect first(*m_pFirst);
        CRect second(*m_pSecond);
        first.bottom = m_yDrag - 3;
        second.top = m_yDrag + 3;
        m_pFirst->SetBounds(first);
        m_pSecond->SetBounds(second);
    }
}

void CDockBarExt::CDockSplitter::Draw(CDC* pDC)
{
    if (m_pFirst->IsShown() && m_pSecond->IsShown()) {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        const COLORREF black = RGB(0, 0, 0);
        const CRect& f = *m_pFirst;
        const CRect& s = *m_pSecond;
        if (m_bSideBySide) {
            pDC->FillSolidRect(CRect(f.right + 2, f.top - 2, s.left - 2, s.bottom + 3), face);
            pDC->FillSolidRect(f.right + 1, f.top - 2, 1, f.bottom + 1 - (f.top - 2), light);
            pDC->FillSolidRect(s.left - 1, s.top, 1, s.bottom + 1 - s.top, black);
            pDC->FillSolidRect(s.left - 2, s.top, 1, s.bottom + 1 - s.top, shadow);
        } else {
            pDC->FillSolidRect(CRect(f.left - 2, f.bottom + 2, f.right + 2, s.top - 2), face);
            pDC->FillSolidRect(f.left, f.bottom + 1, f.right + 1 - f.left, 1, light);
            pDC->FillSolidRect(s.left, s.top - 1, s.right - s.left, 1, black);
            pDC->FillSolidRect(s.left - 1, s.top - 2, s.right + 1 - (s.left - 1), 1, shadow);
        }
    }
    m_pFirst->Draw(pDC);
    m_pSecond->Draw(pDC);
}

// Nests the children's text between braces, so the whole tree becomes one string, such as "S( 1 0
// 0 406 400 {P( 5 1 0 0 200 400) P( 6 1 206 0 200 400)})". The leading 1 means side by side, then
// come left, top, width and height. ParseSplitter depends on this form.
void CDockBarExt::CDockSplitter::SaveToText(CString& text)
{
    CString first;
    CString second;
    m_pFirst->SaveToText(first);
    m_pSecond->SaveToText(second);
    text.Format("S( %i %i %i %i %i {%s %s})", m_bSideBySide ? 1 : 0, left, top, Width(), Height(),
                static_cast<LPCTSTR>(first), static_cast<LPCTSTR>(second));
}

// CDockBarExt

CDockBarExt::CDockBarExt()
    : CDockBar(FALSE)
{}

CDockBarExt::~CDockBarExt()
{
    DeleteTree();
}

void CDockBarExt::DeleteTree()
{
    delete m_pRoot;
    m_pRoot = nullptr;
    // This pointer refers to a node of the tree and owns nothing, so it has to be cleared together
    // with the root.
    m_pDragSplitter = nullptr;
}

BOOL CDockBarExt::PreCreateWindow(CREATESTRUCT& cs)
{
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "DockBarExt";
    AfxRegisterClass(&wc);
    cs.lpszClass = "DockBarExt";
    return CDockBar::PreCreateWindow(cs);
}

BOOL CDockBarExt::HasBar(CControlBar* pBar)
{
    return IsDockedHere(pBar);
}

BOOL CDockBarExt::IsSizeable()
{
    for (int i = 0; i < GetDockedCount(); ++i)
        if (dynamic_cast<CDialogDock*>(GetDockedControlBar(i)))
            return TRUE;
    return FALSE;
}

// On the right and at the bottom the sizing edge lies before the tree, so the tree starts 5 pixels
// in; on the other sides it starts at 0.
CPoint CDockBarExt::GetTreeOrigin() const
{
    switch (GetAlignment()) {
    case CBRS_ALIGN_RIGHT:
        return CPoint(5, 0);
    case CBRS_ALIGN_BOTTOM:
        return CPoint(0, 5);
    default:
        return CPoint(0, 0);
    }
}

CRect CDockBarExt::GetSizingEdge() const
{
    CRect client;
    GetClientRect(&client);
    switch (GetAlignment()) {
    case CBRS_ALIGN_LEFT:
        return CRect(client.right - kEdge, client.top, client.right, client.bottom);
    case CBRS_ALIGN_TOP:
        return CRect(client.left, client.bottom - kEdge, client.right, client.bottom);
    case CBRS_ALIGN_RIGHT:
        return CRect(client.left, client.top, client.left + kEdge, client.bottom);
    default:
        return CRect(client.left, client.top, client.right, client.top + kEdge);
    }
}

CSize CDockBarExt::CalcDynamicLayout(int nLength, DWORD nMode)
{
    return CControlBar::CalcDynamicLayout(nLength, nMode);
}

CSize CDockBarExt::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (!IsSizeable()) {
        DeleteTree();
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    }
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CRect area = m_rectLayout;
    if (area.IsRectEmpty()) {
        if (CWnd* pFrame = GetParent())
            pFrame->GetClientRect(&area);
    }
    const int W = area.Width();
    const int H = area.Height();
    const DWORD align = GetAlignment();
    const bool bVertical = (align & CBRS_ORIENT_VERT) != 0;
    const CPoint origin = GetTreeOrigin();
    // Must come before the search below: it removes the panes of bars that have left, and the root
    // itself may be replaced or become null.
    if (m_pRoot)
        m_pRoot = m_pRoot->Validate();
    for (int i = 0; i < GetDockedCount(); ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        CDockPane* pPane = m_pRoot ? m_pRoot->FindPane(pBar) : nullptr;
        // The pane stays if its window is in place, or if the two differ while a new rectangle is
        // still pending. A difference without that flag means that the window was put elsewhere
        // from outside the tree.
        if (pPane && (!pPane->HasMoved() || pPane->m_bLayoutPending))
            continue;
        // A bar new here, or moved by the user: a new pane where its window is.
        if (m_pRoot)
            m_pRoot = m_pRoot->RemoveBar(pBar);
        Invalidate();
        auto* pNew = new CDockPane(this, pBar);
        if (!m_pRoot) {
            // The first pane fills the whole length of the side and keeps its bar's thickness up
            // to half the area: on a vertical side in an area 800 wide, a bar 500 wide gets 400
            // and one 200 wide keeps 200.
            if (bVertical)
                pNew->SetBounds(CRect(origin.x, origin.y, origin.x + std::min(pNew->Width(), W / 2),
                                      origin.y + H));
            else
                pNew->SetBounds(CRect(origin.x, origin.y, origin.x + W,
                                      origin.y + std::min(pNew->Height(), H / 2)));
            m_pRoot = pNew;
        } else {
            m_pRoot = m_pRoot->InsertPane(pNew);
        }
    }
    if (!m_pRoot || !m_pRoot->IsShown())
        return CDockBar::CalcFixedLayout(bStretch, bHorz);
    CRect rootRect(*m_pRoot);
    if (bVertical)
        rootRect.bottom = rootRect.top + H;
    else
        rootRect.right = rootRect.left + W;
    m_pRoot->SetBounds(rootRect);
    size = rootRect.Size();
    // Every bar whose pane moved takes its rectangle.
    for (int i = 0; i < GetDockedCount(); ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        CDockPane* pPane = m_pRoot->FindPane(pBar);
        if (!pPane || !pPane->HasMoved() || !IsBarShown(pBar))
            continue;
        if (!m_bLayoutQuery)
            pBar->SetWindowPos(nullptr, pPane->left, pPane->top, pPane->Width(), pPane->Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        pPane->m_bLayoutPending = FALSE;
    }
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    size.cy += m_cyTopBorder + m_cyBottomBorder;
    // The sizing edge needs its own pixels across the side: a left tree 200 wide asks for 204,
    // plus the borders.
    if (bVertical)
        size.cx += kEdge;
    else
        size.cy += kEdge;
    return size;
}

void CDockBarExt::DoPaint(CDC* pDC)
{
    CDockBar::DoPaint(pDC);
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    if (IsSizeable()) {
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        const COLORREF black = RGB(0, 0, 0);
        switch (GetAlignment()) {
        case CBRS_ALIGN_LEFT:
            pDC->FillSolidRect(client.right - 4, client.top, 1, client.Height(), light);
            break;
        case CBRS_ALIGN_TOP:
            pDC->FillSolidRect(client.left, client.bottom - 4, client.Width(), 1, light);
            break;
        case CBRS_ALIGN_RIGHT:
            // The black line in column 4 and the shadow in column 3 end just before the tree,
            // which starts at column 5 on this side.
            pDC->FillSolidRect(client.left + 4, client.top, 1, client.Height(), black);
            pDC->FillSolidRect(client.left + 3, client.top, 1, client.Height(), shadow);
            break;
        default:
            pDC->FillSolidRect(client.left, client.top + 4, client.Width(), 1, black);
            pDC->FillSolidRect(client.left, client.top + 3, client.Width(), 1, shadow);
            break;
        }
    }
    if (m_pRoot)
        m_pRoot->Draw(pDC);
}

BOOL CDockBarExt::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (IsSizeable() && GetSizingEdge().PtInRect(pt)) {
        ::SetCursor(
            ::LoadCursor(nullptr, (GetAlignment() & CBRS_ORIENT_VERT) ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    if (m_pRoot && m_pRoot->SetCursorAt(pt.x, pt.y))
        return TRUE;
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

// Inverts a band 4 pixels thick on the screen, offset from the window's corner by m_xResize or
// m_yResize. Each band must be inverted once more before those values change, or it stays on the
// screen.
void CDockBarExt::DrawXorResize()
{
    CRect window;
    GetWindowRect(&window);
    CRect band =
        (GetAlignment() & CBRS_ORIENT_VERT)
            ? CRect(window.left + m_xResize, window.top, window.left + m_xResize + 4, window.bottom)
            : CRect(window.left, window.top + m_yResize, window.right, window.top + m_yResize + 4);
    CWindowDC dc(nullptr);
    dc.PatBlt(band.left, band.top, band.Width(), band.Height(), DSTINVERT);
}

// A press only records its place and captures the mouse; no drag starts until OnMouseMove sees
// more than 3 pixels of movement, so a plain click leaves the layout as it is.
void CDockBarExt::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetCapture();
    m_xPress = point.x;
    m_yPress = point.y;
    CDockBar::OnLButtonDown(nFlags, point);
}

void CDockBarExt::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bEdgeResizing) {
        DrawXorResize();
        m_xResize = point.x;
        m_yResize = point.y;
        DrawXorResize();
    } else if (m_pDragSplitter) {
        m_pDragSplitter->DragTo(point.x, point.y);
    } else if (GetCapture() == this
               && (std::abs(point.x - m_xPress) > 3 || std::abs(point.y - m_yPress) > 3)) {
        // The place of the press is tested, not the present one: by now the pointer may have left
        // the 4 pixel edge or the gap.
        if (IsSizeable() && GetSizingEdge().PtInRect(CPoint(m_xPress, m_yPress))) {
            m_xResize = point.x;
            m_yResize = point.y;
            DrawXorResize();
            m_bEdgeResizing = TRUE;
        } else if (m_pRoot) {
            m_pDragSplitter = m_pRoot->HitSplitter(m_xPress, m_yPress);
        }
    }
    CDockBar::OnMouseMove(nFlags, point);
}

void CDockBarExt::RecalcFrame()
{
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    Invalidate();
}

void CDockBarExt::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (m_bEdgeResizing) {
        DrawXorResize();
        m_bEdgeResizing = FALSE;
        if (m_pRoot) {
            CRect r(*m_pRoot);
            CRect client;
            GetClientRect(&client);
            switch (GetAlignment()) {
            case CBRS_ALIGN_LEFT:
                r.right = r.left + point.x;
                break;
            case CBRS_ALIGN_TOP:
                r.bottom = r.top + point.y;
                break;
            case CBRS_ALIGN_RIGHT:
                // Here the thickness is counted from the far side, less the edge: with a client
                // width of 300 and a release at x 50 it becomes 246.
                r.right = r.left + client.right - point.x - 4;
                break;
            default:
                r.bottom = r.top + client.bottom - point.y - 4;
                break;
            }
            m_pRoot->SetBounds(r);
        }
        RecalcFrame();
    } else if (m_pDragSplitter) {
        m_pDragSplitter->DragTo(point.x, point.y);
        m_pDragSplitter->EndDrag();
        // Cleared before the new layout, which may delete splitters.
        m_pDragSplitter = nullptr;
        RecalcFrame();
    }
    CDockBar::OnLButtonUp(nFlags, point);
}

// Writes one of two forms, told apart on loading by their first character: the tree with P or S,
// or a flat list of bars in round brackets for a side without a tree.
void CDockBarExt::SaveRegistry(LPCTSTR lpszName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszName)
        return;
    if (m_pRoot) {
        CString text;
        m_pRoot->SaveToText(text);
        pApp->WriteProfileString(kSection, lpszName, text);
        return;
    }
    if (GetDockedCount() == 0) {
        // A null value removes the entry, so an empty side does not bring back an old layout.
        pApp->WriteProfileString(kSection, lpszName, nullptr);
        return;
    }
    CString text;
    for (int i = 0; i < GetDockedCount(); ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        const CRect rc = BarRect(this, pBar);
        CString entry;
        entry.Format("( %i %i %i %i %i %i)", ::GetDlgCtrlID(pBar->m_hWnd),
                     pBar->IsVisible() ? 1 : 0, rc.left, rc.top, rc.Width(), rc.Height());
        text += entry;
    }
    pApp->WriteProfileString(kSection, lpszName, text);
}

void CDockBarExt::LoadRegistry(LPCTSTR lpszName)
{
    DeleteTree();
    CString text = GetProfileText(kSection, lpszName);
    TrimLeft(text);
    if (text.IsEmpty())
        return;
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!pFrame)
        pFrame = GetDockingFrame();
    if (text[0] == '(') {
        while (!text.IsEmpty()) {
            int v[6] = {};
            const int close = text.Find(')');
            if (ReadInts(text, 2, v, 6) != 6 || close < 0)
                return; // a damaged entry ends the loading, without a new layout
            CControlBar* pBar = pFrame ? pFrame->GetControlBar(static_cast<UINT>(v[0])) : nullptr;
            if (!pBar)
                return;
            text = text.Mid(close + 1);
            TrimLeft(text);
            pBar->ShowWindow(v[1] ? SW_SHOWNA : SW_HIDE);
            CRect rc(v[2], v[3], v[2] + v[4], v[3] + v[5]);
            // The saved numbers are client coordinates, but DockControlBar takes a screen
            // rectangle.
            ClientToScreen(&rc);
            DockControlBar(pBar, &rc);
        }
        if (pFrame)
            pFrame->RecalcLayout();
        return;
    }
    // A text starting with no known node gives a null root; the layout then builds the tree anew
    // from the bars docked here.
    m_pRoot = LoadDockRect(text);
    if (pFrame)
        pFrame->RecalcLayout();
}

// Each parser cuts what it has read off the front of text, so the caller's next call starts at the
// following node. Other first characters give null and leave the node's text in place.
CDockBarExt::CDockRect* CDockBarExt::LoadDockRect(CString& text)
{
    TrimLeft(text);
    if (text.IsEmpty())
        return nullptr;
    if (text[0] == 'P')
        return ParsePane(text);
    if (text[0] == 'S')
        return ParseSplitter(text);
    return nullptr;
}

CDockBarExt::CDockPane* CDockBarExt::ParsePane(CString& text)
{
    auto* pPane = new CDockPane(this, nullptr);
    int v[6] = {};
    const int n = ReadInts(text, 2, v, 6);
    const int close = text.Find(')');
    // Text with a missing number or bracket is thrown away as a whole, so the nodes after it are
    // not read either.
    if (n == 6 && close >= 0)
        text = text.Mid(close + 1);
    else
        text.Empty();
    if (n < 6)
        return pPane; // an empty pane: the next layout drops it
    pPane->SetRect(v[2], v[3], v[2] + v[4], v[3] + v[5]);
    pPane->m_bLayoutPending = TRUE;
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!pFrame)
        pFrame = GetDockingFrame();
    CControlBar* pBar = pFrame ? pFrame->GetControlBar(static_cast<UINT>(v[0])) : nullptr;
    if (pBar) {
        pPane->m_pBar = pBar;
        pBar->ShowWindow(v[1] ? SW_SHOWNA : SW_HIDE);
        CRect rc(*pPane);
        ClientToScreen(&rc);
        DockControlBar(pBar, &rc);
    }
    return pPane;
}

CDockBarExt::CDockSplitter* CDockBarExt::ParseSplitter(CString& text)
{
    int v[5] = {};
    ReadInts(text, 2, v, 5);
    // Everything up to the brace is the splitter's own header; what follows is the first child.
    // Without a brace both children come out empty.
    const int brace = text.Find('{');
    text = brace >= 0 ? text.Mid(brace + 1) : CString();
    CDockRect* pFirst = LoadDockRect(text);
    CDockRect* pSecond = LoadDockRect(text);
    TrimLeft(text);
    if (text.Left(2) == "})")
        text = text.Mid(2);
    // A child that could not be read is an empty pane, dropped by the next layout.
    if (!pFirst)
        pFirst = new CDockPane(this, nullptr);
    // The splitter's methods call both children without a null test, so neither may be missing.
    if (!pSecond)
        pSecond = new CDockPane(this, nullptr);
    const CRect rect(v[1], v[2], v[1] + v[3], v[2] + v[4]);
    // Copied before the splitter is made, since its constructor moves the children to an even
    // split: in a rectangle from 0 to 406, saved edges at 300 and 306 would become 200 and 206.
    const CRect rectFirst(*pFirst);
    const CRect rectSecond(*pSecond);
    auto* pSplitter = new CDockSplitter(this, pFirst, pSecond, v[0] != 0, rect);
    // The split comes back where it was saved, not in the middle.
    if (!rectFirst.IsRectEmpty() && !rectSecond.IsRectEmpty()) {
        pFirst->SetBounds(rectFirst);
        pSecond->SetBounds(rectSecond);
    }
    return pSplitter;
}
