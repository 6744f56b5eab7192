/*
 * Shows one map document in a scrolling window, keeps its zoom and scroll position in step with
 * the document, passes messages and commands to a set of states, and prints. OnInitialUpdate does
 * the set-up in a fixed order and raises m_bSetUp, which drawing and InvalidateDirtyRegion test
 * before they touch the map. The document gathers what has changed as a clipping region;
 * InvalidateDirtyRegion turns that into a window rectangle, and OnPaint with OnDraw then renders
 * the map through bitmaps shared by way of CDrawingEngine. Zoom changes set the factor first, then
 * the scroll ranges, then the position, and AfterScroll stores that position in the document.
 */
#include "states/MindMapView.h"

#include "app/NodaraPrint.h"
#include "document/MindMapDoc.h"
#include "document/PaperFittedHint.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/IMapStateFactory.h"
#include "states/StateSelectTarget.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/GDIRect.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>

#include <afxdlgs.h>

#include <platform/TypeName.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

IMPLEMENT_DYNCREATE(CMindMapView, CScrollView)

BEGIN_MESSAGE_MAP(CMindMapView, CScrollView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
ON_MESSAGE(CMindMapView::WM_REFRESH_MAP, OnRefreshMap)
ON_MESSAGE(CMindMapView::WM_SET_ZOOM, OnSetZoom)
ON_MESSAGE(CSelectSet::WM_SELECTION_NOTICE, OnSelectionNotice)
ON_MESSAGE(CMindMapView::WM_AUTOSAVE_NOW, OnAutoSaveNow)
ON_MESSAGE(CMindMapView::WM_REGISTER_STATES, OnRegisterStates)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintWithPreview)
ON_COMMAND(ID_STATE_PRINT_WITHOUT_ROOT, OnPrintWithoutRoot)
ON_COMMAND(ID_FILE_PRINT, OnPrintOnePage)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnPrintOnePage)
ON_COMMAND(ID_STATE_PRINT_SETUP, OnPrintSetup)
ON_COMMAND(ID_STATE_FLOATING_COMMENT, OnFloatingComment)
ON_COMMAND(ID_STATE_FLOATING_COMMENT_HERE, OnFloatingCommentHere)
END_MESSAGE_MAP()

namespace {

constexpr int kPaintWait = 1000; // ms a paint or refresh waits for the map
// Colour ids of a map's colour list: black text, the pale note colour, and clear.
constexpr unsigned int kCommentTextColor = 6;
constexpr unsigned int kCommentNoteColor = 4;
constexpr unsigned int kCommentClearColor = 5;

/// Holds the document's mutex for a scope when it could be taken in time.
class CMapLock
{
public:
    // A missing document or mutex leaves the lock untaken without any wait, so callers have to
    // test IsLocked before they touch the map. A Win32 mutex may be taken again by the thread that
    // owns it, so a nested lock on the same thread does not block.
    CMapLock(CMindMapDoc* pDocument, DWORD nWait)
        : m_hMutex(pDocument ? pDocument->GetMutex() : nullptr)
    {
        m_bLocked = m_hMutex && WaitForSingleObject(m_hMutex, nWait) == WAIT_OBJECT_0;
    }
    ~CMapLock()
    {
        // Only a wait that succeeded is paired with a release; a mutex has to be released as often
        // as its owner took it.
        if (m_bLocked)
            ReleaseMutex(m_hMutex);
    }
    // A copy would release the mutex a second time.
    CMapLock(const CMapLock&) = delete;
    CMapLock& operator=(const CMapLock&) = delete;
    bool IsLocked() const { return m_bLocked; }

private:
    HANDLE m_hMutex;
    bool m_bLocked = false;
};

// Null when there is no application object or its main window gives no map frame, so callers test
// the result before using it.
IMapFrame* MainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
}

int RoundHalfUp(double value)
{
    // Halves go up: 2.5 gives 3, and -2.5 gives -2. The zoom steps pass values of zero or more.
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

CMindMapView::CMindMapView()
    : m_pPrint(std::make_unique<CNodaraPrint>(this))
{}

CMindMapView::~CMindMapView()
{
    // The states outlive this part of the view: no drop may reach the clipboard state now.
    m_dropTarget.SetPlug(nullptr);
}

CMindMapDoc* CMindMapView::GetMapDocument() const
{
    // Gives null both when no document is attached and when it is of another type, which is why
    // the methods here test the result first.
    return dynamic_cast<CMindMapDoc*>(CScrollView::m_pDocument);
}

int CMindMapView::ReadOption(const char* pszName, int nDefault) const
{
    // The value is looked up at each call, so a changed option counts from the next read on.
    // Without an application object the default is used.
    CWinApp* pApp = AfxGetApp();
    return pApp ? static_cast<int>(pApp->GetProfileInt("Options", pszName, nDefault)) : nDefault;
}

void CMindMapView::EnsureMeasuringGraphics()
{
    // Made once and then shared. The bitmap has to stay alive with the graphics, which draws on it
    // without owning it.
    if (CDrawingEngine::m_pStdGraphics)
        return;
    // A 1 x 1 bitmap that outlives every map: regions and texts are measured on it.
    static Gdiplus::Bitmap* s_pStdBitmap = new Gdiplus::Bitmap(1, 1, Gdiplus::PixelFormat32bppARGB);
    CDrawingEngine::m_pStdGraphics = new Gdiplus::Graphics(s_pStdBitmap);
}

// The buffers are shared through CDrawingEngine and never shrink. With buffers of 800 x 600 and a
// request for 900 x 500, the width is too small, so both are remade at 1028 x 628: each side takes
// the request plus 128, but no less than it had.
void CMindMapView::EnsureDrawingBuffers(int nWidth, int nHeight)
{
    // A minimised window has an empty client area, and a bitmap cannot be made with a side of
    // zero.
    nWidth = std::max(nWidth, 16);
    nHeight = std::max(nHeight, 16);
    EnsureMeasuringGraphics();
    Gdiplus::Bitmap* pOld = CDrawingEngine::m_pMemBitmap;
    if (pOld && static_cast<int>(pOld->GetWidth()) >= nWidth
        && static_cast<int>(pOld->GetHeight()) >= nHeight)
        return;
    if (pOld) { // grow by a margin so that a drag of the frame border does not remake it often
        nWidth = std::max(nWidth + 128, static_cast<int>(pOld->GetWidth()));
        nHeight = std::max(nHeight + 128, static_cast<int>(pOld->GetHeight()));
    }
    // Each graphics goes before the bitmap it draws on. On the first call the pointers are null,
    // which delete accepts.
    delete CDrawingEngine::m_pMemGraphics;
    delete CDrawingEngine::m_pMemBitmap;
    delete CDrawingEngine::m_pMemGraphicsTop;
    delete CDrawingEngine::m_pMemBitmapTop;
    CDrawingEngine::m_pMemBitmap =
        new Gdiplus::Bitmap(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    CDrawingEngine::m_pMemGraphics = new Gdiplus::Graphics(CDrawingEngine::m_pMemBitmap);
    CDrawingEngine::m_pMemGraphics->SetPageUnit(Gdiplus::UnitPixel);
    CDrawingEngine::m_pMemBitmapTop =
        new Gdiplus::Bitmap(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    CDrawingEngine::m_pMemGraphicsTop = new Gdiplus::Graphics(CDrawingEngine::m_pMemBitmapTop);
    CDrawingEngine::m_pMemGraphicsTop->SetPageUnit(Gdiplus::UnitPixel);
    // An alpha of zero makes the top layer fully transparent, so nothing of it shows until
    // something is drawn there.
    CDrawingEngine::m_pMemGraphicsTop->Clear(Gdiplus::Color(0x00FFFFFF));
}

BOOL CMindMapView::PreCreateWindow(CREATESTRUCT& cs)
{
    const BOOL bResult = CScrollView::PreCreateWindow(cs);
    // The exclusive or flips the bit: it takes the sunken edge away where the base class has just
    // set it, and would add it where it was not set. The base call therefore has to come first.
    cs.dwExStyle ^= WS_EX_CLIENTEDGE;
    return bResult;
}

BOOL CMindMapView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Painting goes straight to the message map and so to OnPaint; the other messages pass through
    // the hook manager first.
    if (message == WM_PAINT)
        return CScrollView::OnWndMsg(message, wParam, lParam, pResult);
    return CMsgHookManagerT::OnWndMsg(message, wParam, lParam, pResult);
}

int CMindMapView::OnCreate(LPCREATESTRUCT lpcs)
{
    // A result of -1 makes Windows give up creating the window.
    if (CScrollView::OnCreate(lpcs) == -1)
        return -1;
    // Registering a drop target needs the window handle, so it waits until the base class has done
    // its part.
    m_dropTarget.Register(this);
    return 0;
}

void CMindMapView::OnDestroy()
{
    // The frame's pointers to this view are cleared before the view goes away, but only where they
    // still name this view; another view that has become active in the meantime keeps its place.
    if (IMapFrame* pFrame = MainFrame(); pFrame && pFrame->GetActiveMapView() == this)
        pFrame->SetActiveMapView(nullptr);
    if (IMapFrame* pFrame = MainFrame(); pFrame && pFrame->GetPropertyTarget() == this) {
        pFrame->SetPropertyTarget(nullptr);
        pFrame->ClearPropertiesPanel();
    }
    // The counterpart of AddWindow in OnInitialUpdate. The handle is still valid while WM_DESTROY
    // is handled, so this comes before the base call.
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->RemoveWindow(GetSafeHwnd());
    CScrollView::OnDestroy();
}

BOOL CMindMapView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The routed handlers get a command first; the view's own message map sees what they leave.
    if (RouteCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMindMapView::PreTranslateMessage(MSG* pMsg)
{
    // Without a document the keys and clicks skip the routing and go to the base class alone.
    if (GetMapDocument() && RoutePreTranslateMessage(pMsg))
        return TRUE;
    return CScrollView::PreTranslateMessage(pMsg);
}

void CMindMapView::CreateStates()
{
    // The drop target lets go of its state before CleanUp, so that no drop can reach a state while
    // the old set is taken down. Nothing is put back when the document has no root.
    m_dropTarget.SetPlug(nullptr);
    CleanUp();
    SetActiveState(nullptr);
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pDocument->GetDocumentNode())
        return;
    // typeid on the dereferenced pointer gives the root's real class, not the declared one, and
    // the factory chooses the states by that name. If no factory is installed the view runs
    // without states.
    CDisplayableObject* pRoot = pDocument->GetDocumentNode();
    if (IMapStateFactory* pFactory = IMapStateFactory::Installed())
        pFactory->AddMapStates(*this, platform::TypeName(typeid(*pRoot)));
}

void CMindMapView::OnInitialUpdate()
{
    CMindMapDoc* pDocument = GetMapDocument();
    SetDocument(pDocument);
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    // Remembered so that OnUpdate can tell when the root has been exchanged for one of another
    // class. It is set before the base call below, which itself runs OnUpdate and would otherwise
    // post a needless WM_REGISTER_STATES.
    m_rootType = pRoot ? typeid(*pRoot).name() : "";
    CreateStates();
    CScrollView::OnInitialUpdate();
    // A provisional range that gives SetScrollPos below room to place the stored position;
    // UpdateScrollSizes replaces it with the real one.
    SetScrollSizes(MM_TEXT, CSize(10000, 10000));
    if (!pDocument)
        return;
    const Gdiplus::Point stored = pDocument->GetScrollPosition();
    SetScrollPos(SB_HORZ, stored.X, FALSE);
    SetScrollPos(SB_VERT, stored.Y, FALSE);
    CRect client;
    GetClientRect(&client);
    EnsureDrawingBuffers(client.Width(), client.Height());
    pDocument->SetClientRect(Gdiplus::Rect(0, 0, client.Width(), client.Height()));
    pDocument->SetZoomFactor(pDocument->GetZoomFactor());
    UpdateScrollSizes();
    {
        // The inner block gives the device context back as soon as Init is done with it.
        CClientDC dc(this);
        pDocument->Init(&dc);
    }
    if (!pRoot)
        return;
    pDocument->AddWindow(GetSafeHwnd());
    ApplyDrawingOptions();
    // The option is in seconds, so 300 becomes 300000 ms. The timer works as a single shot:
    // OnTimer kills it, and OnAutoSaveNow starts it again after the save.
    SetTimer(TIMER_AUTOSAVE, static_cast<UINT>(ReadOption("AutosaveTime", 300)) * 1000, nullptr);
    pDocument->UpdateDirtyObjects();
    // Fitting the paper measures the whole map; fitting the zoom needs the same bounds.
    Gdiplus::Rect bounds;
    // When the call reports true, the bounds it measured are not passed on, and ZoomToFit below
    // measures the map again.
    const bool bMoved = pDocument->UpdateDocumentSize(false, &bounds);
    UpdateScrollSizes();
    // From here on painting and InvalidateDirtyRegion work on the map. A document without a root
    // never gets this far, and its window is merely validated when it is painted.
    m_bSetUp = true;
    // A map without a file name, or with a document version below 2, is fitted to the window at no
    // more than 100 percent.
    if (pDocument->GetPathName().IsEmpty() || pDocument->GetDocVersion() < 2) {
        ZoomToFit(100, bMoved ? nullptr : &bounds);
    } else {
        // The scroll ranges above were made before the paper had its size and cut the
        // position the map was saved with: it is shown where it was left.
        const CPoint before = GetScrollPosition();
        ScrollToPosition(CPoint(stored.X, stored.Y));
        AfterScroll(before);
    }
    if (!pDocument->GetOutlineView()) {
        pDocument->EnableUndo(false);
        pDocument->EnableUndo(ReadOption("UndoEnabled", 1) != 0);
    }
    if (CWinApp* pApp = AfxGetApp(); pApp && MainFrame())
        pApp->m_pMainWnd->Invalidate();
}

// Runs at set-up and again after an animated zoom, which switches the smoothing mode to a faster
// one in the meantime.
void CMindMapView::ApplyDrawingOptions()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    pDocument->ResetClippingRegion();
    // The option holds the number of a GDI+ smoothing mode; the default of 4 is antialiasing.
    pDocument->SetSmoothingMode(
        static_cast<Gdiplus::SmoothingMode>(ReadOption("m_SmoothingMode", 4)));
    // The text hint belongs to the shared drawing buffer and not to the document, so
    // EnsureDrawingBuffers has to have run before it can be set.
    if (Gdiplus::Graphics* pGraphics = CDrawingEngine::m_pMemGraphics)
        pGraphics->SetTextRenderingHint(
            static_cast<Gdiplus::TextRenderingHint>(ReadOption("TextRenderingHint", 0)));
    pDocument->EnableUndo(ReadOption("UndoEnabled", 1) != 0);
    pDocument->SetQueueSize(ReadOption("UndoLevels", 20));
}

void CMindMapView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // This hint announces a paper of new size and takes a path of its own: ranges and position
    // follow the paper, and the general refresh further down is left out.
    if (lHint == CPaperFittedHint::kHint) {
        if (auto* pFitted = dynamic_cast<CPaperFittedHint*>(pHint); pFitted && GetSafeHwnd()) {
            // With redrawing off, the new ranges and the scroll appear as one change instead of a
            // jump in between. Invalidate has to follow once redrawing is on again, as nothing was
            // painted meanwhile.
            SetRedraw(FALSE);
            UpdateScrollSizes();
            ScrollToMapPoint(0, 0, pFitted->m_x, pFitted->m_y);
            SetRedraw(TRUE);
            Invalidate();
        }
        return;
    }
    // The update may have removed objects from the map, so the hits of the last mouse move are
    // dropped before anything can use them.
    m_objectsUnderCursor.ClearAll();
    Invalidate();
    CMindMapDoc* pDocument = GetMapDocument();
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    const CString rootType = pRoot ? typeid(*pRoot).name() : "";
    if (rootType != m_rootType) {
        m_rootType = rootType;
        // Posted and not called, because the update may have been started from within a state; the
        // states are exchanged once that call has returned.
        PostMessage(WM_REGISTER_STATES);
    }
}

LRESULT CMindMapView::OnRegisterStates(WPARAM, LPARAM)
{
    CreateStates();
    return 1;
}

// Painting

BOOL CMindMapView::OnEraseBkgnd(CDC* pDC)
{
    // TRUE tells Windows that the background is done, so it is not filled by default. Just the
    // margins around the paper are filled here; the paper itself is left to OnDraw.
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !m_bSetUp)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    const CRect paper = pDocument->GetDocOnScreenRect();
    const COLORREF grey = RGB(200, 200, 200);
    bool bMargin = false;
    // The grey margins lie in window coordinates while the DC may be scrolled: paint them
    // through the window's own origin.
    const CPoint origin = pDC->SetViewportOrg(0, 0);
    // A left edge above zero means that the paper is narrower than the window and stands inside
    // it, so both sides need grey. The height is treated the same way.
    if (paper.left > 0) {
        pDC->FillSolidRect(CRect(0, 0, paper.left - 1, client.bottom), grey);
        pDC->FillSolidRect(CRect(paper.right + 3, 0, client.right, client.bottom), grey);
        bMargin = true;
    }
    if (paper.top > 0) {
        pDC->FillSolidRect(CRect(0, 0, client.right, paper.top - 1), grey);
        pDC->FillSolidRect(CRect(0, paper.bottom + 3, client.right, client.bottom), grey);
        bMargin = true;
    }
    if (bMargin) {
        // A one-pixel frame with a shadow of three pixels to the right and below.
        CRect frame = paper;
        frame.InflateRect(1, 1);
        // For a paper from x = 100 to 500 the first frame has its left line at 99 and its right
        // line at 500; the next two move the right line to 501 and 502. The grey fill leaves just
        // these pixels out: it ends at 98 and begins again at 503.
        for (int i = 0; i < 3; ++i) {
            pDC->FrameRect(&frame,
                           CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
            frame.right += 1;
            frame.bottom += 1;
            frame.left += 1;
            frame.top += 1;
        }
    }
    // The caller's origin comes back, as the same device context may be drawn on afterwards with
    // scrolled coordinates.
    pDC->SetViewportOrg(origin);
    return TRUE;
}

void CMindMapView::OnPaint()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // BeginPaint and EndPaint mark the window as valid. Without them Windows would send WM_PAINT
    // again and again.
    if (!m_bSetUp || pDocument->GetCurrentView() != IDocumentView::VIEW_MAP) {
        PAINTSTRUCT ps;
        ::BeginPaint(GetSafeHwnd(), &ps);
        ::EndPaint(GetSafeHwnd(), &ps);
        return;
    }
    CMapLock lock(pDocument, kPaintWait);
    if (!lock.IsLocked())
        return; // the window stays invalid and is painted later
    // The update rectangle has to be read before BeginPaint, which empties it.
    CRect update;
    GetUpdateRect(&update, FALSE);
    if (!update.IsRectEmpty()) {
        update.InflateRect(5, 5);
        // The rectangle goes from window pixels to map coordinates and is then cut to the
        // document, so the clip starts no lower than 0 and ends no further than the document's
        // size.
        Gdiplus::Point topLeft = pDocument->PaperToVDoc(Gdiplus::Point(update.left, update.top));
        Gdiplus::Point bottomRight =
            pDocument->PaperToVDoc(Gdiplus::Point(update.right, update.bottom));
        const Gdiplus::Size size = pDocument->GetDocSize();
        topLeft.X = std::max(topLeft.X, 0);
        topLeft.Y = std::max(topLeft.Y, 0);
        bottomRight.X = std::min(bottomRight.X, size.Width);
        bottomRight.Y = std::min(bottomRight.Y, size.Height);
        pDocument->SetClip(Gdiplus::Rect(topLeft.X, topLeft.Y, bottomRight.X - topLeft.X,
                                         bottomRight.Y - topLeft.Y));
    }
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(GetSafeHwnd(), &ps);
    CDC* pDC = CDC::FromHandle(hdc);
    // This moves the device context's origin by the scroll position, which OnDraw allows for when
    // it places the map.
    OnPrepareDC(pDC);
    OnDraw(pDC);
    ::EndPaint(GetSafeHwnd(), &ps);
}

void CMindMapView::OnDraw(CDC* pDC)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_bSetUp || !pDocument)
        return;
    CRect client;
    GetClientRect(&client);
    // The window may have grown since the last paint, so the buffers are checked before anything
    // is drawn into them.
    EnsureDrawingBuffers(client.Width(), client.Height());
    // Pending layout is finished first, so that the map is drawn with its final positions.
    pDocument->UpdateDirtyObjects();
    const Gdiplus::RectF shown = pDocument->GetShownVDocRect();
    // The shown part begins at the bitmap's corner: if it starts at (300, 200), the offset is
    // (-300, -200) and that map point lands on (0, 0).
    pDocument->SetBitmapOffset(Gdiplus::PointF(-shown.X, -shown.Y));
    pDocument->CreateMap(this);
    // The states draw after the map and so lie on top of it.
    DrawStates(pDocument);
    CRect onScreen = pDocument->GetDocOnScreenRect();
    // The rectangle is in window coordinates but the device context is scrolled, so the scroll
    // position is added to make up for the shifted origin.
    onScreen.OffsetRect(GetScrollPosition());
    pDocument->DrawDoc(pDC, &onScreen);
}

// Turns the document's clipping region into an invalid window rectangle. Returns 1 if something
// was invalidated, and 0 if nothing has changed or the view is not ready.
int CMindMapView::InvalidateDirtyRegion()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_bSetUp || !pDocument)
        return 0;
    // Updating the objects can add to the clipping region, so it has to come before the region is
    // read.
    pDocument->UpdateDirtyObjects();
    Gdiplus::Graphics* pGraphics = pDocument->GetStdGraphics();
    if (!pGraphics)
        return 0;
    Gdiplus::Region* pRegion = pDocument->GetClippingRegion();
    if (pRegion->IsEmpty(pGraphics))
        return 0;
    // An infinite region has no useful bounds to convert, so the whole window is invalidated
    // instead.
    if (pDocument->IsFullRepaint() || pRegion->IsInfinite(pGraphics)) {
        Invalidate(TRUE);
        return 1;
    }
    Gdiplus::Rect bounds;
    pRegion->GetBounds(&bounds, pGraphics);
    bounds.Inflate(5, 5);
    const Gdiplus::PointF offset = pDocument->GetBitmapOffset();
    // The region is in bitmap coordinates; taking the offset away gives map coordinates. With an
    // offset of -300, a bounds X of 50 becomes 350.
    bounds.X -= static_cast<INT>(offset.X);
    bounds.Y -= static_cast<INT>(offset.Y);
    const Gdiplus::Point topLeft = pDocument->VDocToPaper(Gdiplus::Point(bounds.X, bounds.Y));
    const int nZoom = pDocument->GetZoomFactor();
    // The division drops the fraction, and the extra pixel covers it: a width of 33 at 50 percent
    // gives 16 + 1 = 17.
    const CRect rect(topLeft.X, topLeft.Y, topLeft.X + bounds.Width * nZoom / 100 + 1,
                     topLeft.Y + bounds.Height * nZoom / 100 + 1);
    InvalidateRect(&rect, TRUE);
    return 1;
}

void CMindMapView::RedrawNow()
{
    // RDW_UPDATENOW paints before the call returns, so each step of an animated zoom is seen
    // instead of being merged into the last one.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Zoom

std::vector<int> CMindMapView::ZoomInSteps(int nZoom, int nSteps)
{
    // Returns the zoom values to show one after the other, or an empty list when the maximum is
    // reached. One call raises the zoom by about a tenth: 50 in two steps gives 52 and 55.
    std::vector<int> zooms;
    if (nZoom >= kMaxZoom || nSteps < 1)
        return zooms;
    double increment = nZoom * 0.1;
    // For 91 a tenth would lead to 100.1, so the increment becomes 9 and the zoom ends on 100
    // exactly: in one step, or by way of 95 in two.
    if (nZoom + increment > 95 && nZoom + increment < 105)
        increment = 100 - nZoom; // land on 100, not beside it
    const double perStep = increment / nSteps;
    // At least 1, so that a zoom below 10, whose tenth is less than one, still moves.
    const int nWhole = std::max(1, static_cast<int>(perStep));
    const int nRemainder = RoundHalfUp((perStep - std::floor(perStep)) * nSteps);
    int nCurrent = nZoom;
    for (int i = 0; i < nSteps; ++i) {
        // The first step takes the whole part and a later one also the rounded rest. For 91 in two
        // steps, 4.5 each, that is 4 and then 4 + 1. With a single step the fraction is dropped,
        // so 55 goes to 60.
        nCurrent += nWhole + (i > 0 ? nRemainder : 0);
        // The maximum ends the list, which can then be shorter than the number of steps asked for.
        if (nCurrent > kMaxZoom) {
            zooms.push_back(kMaxZoom);
            break;
        }
        zooms.push_back(nCurrent);
    }
    return zooms;
}

std::vector<int> CMindMapView::ZoomOutSteps(int nZoom, int nSteps)
{
    // The mirror image of ZoomInSteps: a tenth less, stopping at the minimum, and an empty list
    // when the zoom is already there.
    std::vector<int> zooms;
    if (nZoom < kMinZoom + 1 || nSteps < 1)
        return zooms;
    double decrement = nZoom * 0.1;
    // From 110 a tenth less would be 99; the decrement becomes 10 and the zoom lands on 100, by
    // way of 105 when two steps are asked for.
    if (nZoom - decrement > 95 && nZoom - decrement < 105)
        decrement = nZoom - 100;
    const double perStep = decrement / nSteps;
    const int nWhole = std::max(1, static_cast<int>(perStep));
    const int nRemainder = RoundHalfUp((perStep - std::floor(perStep)) * nSteps);
    int nCurrent = nZoom;
    for (int i = 0; i < nSteps; ++i) {
        nCurrent -= nWhole + (i > 0 ? nRemainder : 0);
        if (nCurrent < kMinZoom) {
            zooms.push_back(kMinZoom);
            break;
        }
        zooms.push_back(nCurrent);
    }
    return zooms;
}

void CMindMapView::ApplyZoom(int nZoom, Gdiplus::Point centre)
{
    // The caller must have made sure that there is a document. The centre is a point of the map,
    // not of the window. The order matters: the scroll ranges are worked out from the new zoom,
    // and CenterOn can only reach positions inside those ranges.
    CMindMapDoc* pDocument = GetMapDocument();
    pDocument->SetZoomFactor(nZoom);
    ShowZoomText();
    UpdateScrollSizes();
    CenterOn(centre.X, centre.Y);
    pDocument->ResetClippingRegion();
    RedrawNow();
}

void CMindMapView::ZoomIn()
{
    StepZoom(&CMindMapView::ZoomInSteps);
}

void CMindMapView::ZoomOut()
{
    StepZoom(&CMindMapView::ZoomOutSteps);
}

void CMindMapView::StepZoom(std::vector<int> (*steps)(int, int))
{
    // Shared by ZoomIn and ZoomOut, which differ just in the function that supplies the zoom
    // values. An animated zoom asks for two of them, a plain one for a single value.
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    const bool bAnimate = ReadOption("ZoomAnimation", 0) != 0;
    const std::vector<int> zooms = steps(pDocument->GetZoomFactor(), bAnimate ? 2 : 1);
    if (zooms.empty())
        return;
    if (bAnimate)
        pDocument->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    KillTimer(TIMER_ZOOM_DONE);
    // The centre is read anew for each step, since the step before has moved the scroll position.
    for (int nZoom : zooms)
        ApplyZoom(nZoom, pDocument->GetScrollCenter());
    // After a two-step zoom a 100 ms timer runs; zooming on before it is due pushes it back. Its
    // handler loads the drawing options again and redraws.
    if (zooms.size() == 2)
        SetTimer(TIMER_ZOOM_DONE, 100, nullptr);
}

void CMindMapView::OnZoomIn()
{
    ZoomIn();
}

void CMindMapView::OnZoomOut()
{
    ZoomOut();
}

void CMindMapView::ShowZoomText()
{
    CMindMapDoc* pDocument = GetMapDocument();
    IMapFrame* pFrame = MainFrame();
    if (!pDocument || !pFrame)
        return;
    CString text;
    // The percent sign goes in as an argument, so a zoom of 75 reads "75%" without an escape in
    // the format.
    text.Format("%d%s", pDocument->GetZoomFactor(), "%");
    pFrame->SetZoomComboText(text);
}

LRESULT CMindMapView::OnSetZoom(WPARAM wParam, LPARAM lParam)
{
    // lParam selects the mode. With 0, wParam is the new zoom and the map is redrawn; with 1 the
    // map is fitted to the window and wParam is not used; ZoomToFit sends 2 to change zoom and
    // position and do the redraw itself. Both zero just shows the current zoom again and gives the
    // view the focus. A zoom outside the limits is ignored.
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    const int nZoom = static_cast<int>(wParam);
    if (wParam == 0 && lParam == 0) {
        ShowZoomText();
        SetFocus();
    } else if (lParam == 1) {
        // ZoomToFit comes back into this handler, but with mode 2, so the two do not call each
        // other endlessly.
        ZoomToFit(kMaxZoom);
    } else if (nZoom >= kMinZoom && nZoom <= kMaxZoom) {
        // Taken while the old zoom still holds, so that the same map point stays in the middle
        // afterwards.
        const Gdiplus::Point centre = pDocument->GetScrollCenter();
        pDocument->SetZoomFactor(nZoom);
        ShowZoomText();
        UpdateScrollSizes();
        CenterOn(centre.X, centre.Y);
        if (lParam == 0) {
            pDocument->ResetClippingRegion();
            SetFocus();
            InvalidateDirtyRegion();
        }
    }
    pDocument->UpdateOverviewViewport();
    return 0;
}

void CMindMapView::ZoomToFit(int nMaxZoom, const Gdiplus::Rect* pBounds)
{
    // Picks the largest zoom up to nMaxZoom at which the whole map fits, and centres the map.
    // Bounds handed in by the caller save a second measurement. Does nothing unless the root is a
    // CBaseNode.
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pRoot)
        return;
    BeginWaitCursor();
    // -1 stands for the current zoom, so the map may shrink to fit but does not grow.
    if (nMaxZoom == -1)
        nMaxZoom = pDocument->GetZoomFactor();
    Gdiplus::Rect bounds;
    if (pBounds)
        bounds = *pBounds;
    else
        pRoot->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
    bounds.Inflate(20, 20);
    CRect client;
    GetClientRect(&client);
    // The tighter side decides: bounds of 2000 x 1000 in a client area of 1000 x 800 give 50 and
    // 80, so the fit is 50. Empty bounds leave the maximum, which also avoids a division by zero.
    int nFit = kMaxZoom;
    if (bounds.Width > 0 && bounds.Height > 0)
        nFit = std::min(client.Width() * 100 / bounds.Width, client.Height() * 100 / bounds.Height);
    // A very large map stops at the minimum zoom and may then still reach beyond the window.
    nFit = std::max(nFit, kMinZoom);
    const int nZoom = std::min(nMaxZoom, nFit);
    OnSetZoom(static_cast<WPARAM>(nZoom), 2);
    // Mode 2 kept the old centre, so the view is now moved to the middle of the map.
    CenterOn(bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2);
    pDocument->ResetClippingRegion();
    SetFocus();
    InvalidateDirtyRegion();
    EndWaitCursor();
}

// Scrolling

void CMindMapView::StoreScrollPosition()
{
    // The document keeps the position, which is where OnInitialUpdate reads it back from.
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->SetScrollPosition(Gdiplus::Point(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)));
}

void CMindMapView::UpdateScrollSizes()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    const Gdiplus::Size size = pDocument->GetDocSize();
    const int nZoom = pDocument->GetZoomFactor();
    // The product is formed in 64 bits, since size times zoom can exceed an int. A width of 30000
    // at 50 percent gives 15000 pixels, with a page of 750 and a line of 75.
    const CSize total(static_cast<int>(static_cast<long long>(size.Width) * nZoom / 100),
                      static_cast<int>(static_cast<long long>(size.Height) * nZoom / 100));
    SetScrollSizes(MM_TEXT, total, CSize(total.cx / 20, total.cy / 20),
                   CSize(total.cx / 200, total.cy / 200));
    // New ranges can force the scroll bars to another position, so it is stored again afterwards.
    StoreScrollPosition();
}

void CMindMapView::CenterOn(int x, int y)
{
    // Takes a map point and scrolls so that it lies in the middle of the window, as far as the
    // ranges allow.
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    CRect client;
    GetClientRect(&client);
    const int nZoom = pDocument->GetZoomFactor();
    const CPoint before = GetScrollPosition();
    // A direction in which the whole document is shown keeps its position. Otherwise x = 1000 at
    // 50 percent in a client width of 600 gives 500 - 300 = 200.
    CPoint target = before;
    if (!pDocument->TotalDocWidthShown())
        target.x = x * nZoom / 100 - client.Width() / 2;
    if (!pDocument->TotalDocHeightShown())
        target.y = y * nZoom / 100 - client.Height() / 2;
    ScrollToPosition(target);
    StoreScrollPosition();
    AfterScroll(before);
}

// The caller passes the position it read before it scrolled. The new position is stored even if
// nothing moved; the rest needs a real difference.
void CMindMapView::AfterScroll(CPoint before)
{
    StoreScrollPosition();
    const CPoint after = GetScrollPosition();
    const int dx = after.x - before.x;
    const int dy = after.y - before.y;
    if (dx == 0 && dy == 0)
        return;
    // The window was scrolled as a whole: the map is drawn afresh where it shows now.
    if (CMindMapDoc* pDocument = GetMapDocument()) {
        pDocument->ResetClippingRegion();
        pDocument->UpdateOverviewViewport();
    }
    // The distance is in pixels, positive when the position went right or down.
    BroadcastScrolled(dx, dy);
}

BOOL CMindMapView::OnScroll(UINT nScrollCode, UINT, BOOL bDoScroll)
{
    // The low byte of nScrollCode holds the horizontal code and the high byte the vertical one.
    // With bDoScroll off nothing moves, and the result just tells whether the position would
    // change.
    CRect client;
    GetClientRect(&client);
    const CPoint before = GetScrollPosition();
    // The furthest position is the total less the visible part: 2000 wide in a client width of 600
    // gives 1400. A map smaller than the window gives 0, so clamp never gets an upper bound below
    // its lower one.
    const CPoint limit(std::max<LONG>(0, m_totalDev.cx - client.Width()),
                       std::max<LONG>(0, m_totalDev.cy - client.Height()));
    auto step = [](UINT nCode, int nLine, int nPage) {
        switch (nCode) {
        case SB_LINEUP:
            return -nLine;
        case SB_LINEDOWN:
            return nLine;
        case SB_PAGEUP:
            return -nPage;
        case SB_PAGEDOWN:
            return nPage;
        default:
            return 0;
        }
    };
    CPoint to = before;
    to.x += step(LOBYTE(nScrollCode), m_lineDev.cx, m_pageDev.cx);
    to.y += step(HIBYTE(nScrollCode), m_lineDev.cy, m_pageDev.cy);
    to.x = std::clamp<LONG>(to.x, 0, limit.x);
    to.y = std::clamp<LONG>(to.y, 0, limit.y);
    if (to == before)
        return FALSE;
    if (bDoScroll) {
        ScrollToPosition(to);
        AfterScroll(before);
    }
    return TRUE;
}

BOOL CMindMapView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // Follows the same rules as OnScroll with a distance given in pixels. At 1350 with a limit of
    // 1400, a move by 100 ends at 1400, and a further one returns FALSE.
    CRect client;
    GetClientRect(&client);
    const CPoint before = GetScrollPosition();
    const CPoint limit(std::max<LONG>(0, m_totalDev.cx - client.Width()),
                       std::max<LONG>(0, m_totalDev.cy - client.Height()));
    const CPoint to(std::clamp<LONG>(before.x + sizeScroll.cx, 0, limit.x),
                    std::clamp<LONG>(before.y + sizeScroll.cy, 0, limit.y));
    if (to == before)
        return FALSE;
    if (bDoScroll) {
        ScrollToPosition(to);
        AfterScroll(before);
    }
    return TRUE;
}

void CMindMapView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const CPoint before = GetScrollPosition();
    CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
    AfterScroll(before);
}

void CMindMapView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    const CPoint before = GetScrollPosition();
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
    AfterScroll(before);
}

CSize CMindMapView::ScrollRectIntoView(CRect rect)
{
    // The rectangle has to be in the same coordinates as GetDocOnScreenRect. The result holds the
    // distance worked out for each direction, zero where the rectangle already lies inside.
    CMindMapDoc* pDocument = GetMapDocument();
    CSize amount(0, 0);
    if (!pDocument)
        return amount;
    const CRect visible = pDocument->GetDocOnScreenRect();
    const CSize total = GetTotalSize();
    if (rect.Height() < total.cy) {
        // If the rectangle sticks out at both ends, the lower edge decides, as the second test
        // replaces the amount of the first. A bottom of 650 against a visible 600 gives 50.
        if (rect.top < visible.top)
            amount.cy = rect.top - visible.top;
        if (rect.bottom > visible.bottom)
            amount.cy = rect.bottom - visible.bottom;
        if (amount.cy) {
            OnVScroll(SB_THUMBTRACK, static_cast<UINT>(GetScrollPos(SB_VERT) + amount.cy), nullptr);
            OnVScroll(SB_ENDSCROLL, 0, nullptr);
        }
    }
    if (rect.Width() < total.cx) {
        if (rect.left < visible.left)
            amount.cx = rect.left - visible.left;
        if (rect.right > visible.right)
            amount.cx = rect.right - visible.right;
        if (amount.cx) {
            OnHScroll(SB_THUMBTRACK, static_cast<UINT>(GetScrollPos(SB_HORZ) + amount.cx), nullptr);
            OnHScroll(SB_ENDSCROLL, 0, nullptr);
        }
    }
    return amount;
}

void CMindMapView::ScrollObjectIntoView(CDisplayableObject* pObject)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pObject)
        return;
    const Gdiplus::Rect bounds = pObject->GetBoundingRect().GetRect();
    Gdiplus::Point centre;
    // An object too large for the window is left where it is, and so is one that already shows.
    // The second call also hands back the centre used below, so it has to be made before CenterOn.
    if (!pDocument->CanRectFitOnScreen(bounds) || pDocument->IsRectOnScreen(bounds, centre))
        return;
    CenterOn(centre.X, centre.Y);
    pDocument->ResetClippingRegion();
    InvalidateDirtyRegion();
    pDocument->UpdateOverviewViewport();
}

void CMindMapView::CenterOnObject(CDisplayableObject* pObject)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pObject)
        return;
    // Unlike ScrollObjectIntoView, this moves the view even when the object is already visible.
    const Gdiplus::Point position = pObject->GetFixedPosition(Gdiplus::Point(0, 0));
    CenterOn(position.X, position.Y);
    pDocument->ResetClippingRegion();
    InvalidateDirtyRegion();
}

void CMindMapView::ScrollToMapPoint(int wx, int wy, int mx, int my)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // The map point is scaled by the zoom and the window offset is added in plain pixels: mx = 400
    // at 50 percent with wx = 10 gives 210.
    const int nZoom = pDocument->GetZoomFactor();
    const CPoint before = GetScrollPosition();
    ScrollToPosition(CPoint(wx + mx * nZoom / 100, wy + my * nZoom / 100));
    AfterScroll(before);
}

BOOL CMindMapView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || (nFlags & MK_LBUTTON))
        return TRUE;
    // The step grows with the zoom, 40 pixels at 100 percent and 20 at 50, and so stands for the
    // same distance on the map.
    const int nStep = pDocument->GetZoomFactor() * 40 / 100;
    const int d = zDelta / 2;
    // The wheel message's flags report Ctrl and Shift but not Alt, so its state is asked for
    // separately.
    if (GetKeyState(VK_MENU) & 0x8000) {
        SendMessage(WM_COMMAND, d < 0 ? ID_ZOOM_IN : ID_ZOOM_OUT);
        return TRUE;
    }
    if (nFlags & MK_CONTROL) {
        const int nLimit = GetScrollLimit(SB_HORZ);
        if (nLimit < 50)
            return TRUE;
        const int nPos = GetScrollPos(SB_HORZ);
        if (d < 0) {
            if (nPos + nStep < nLimit)
                OnHScroll(SB_THUMBTRACK, static_cast<UINT>(nPos + nStep), nullptr);
        } else {
            OnHScroll(SB_THUMBTRACK, static_cast<UINT>(std::max(0, nPos - nStep)), nullptr);
        }
        return TRUE;
    }
    const int nLimit = GetScrollLimit(SB_VERT);
    if (nLimit < 50 || d == 0)
        return TRUE;
    const int nPos = GetScrollPos(SB_VERT);
    const int nTarget = d < 0 ? std::min(nPos + nStep, nLimit) : std::max(0, nPos - nStep);
    OnVScroll(SB_THUMBTRACK, static_cast<UINT>(nTarget), nullptr);
    return TRUE;
}

void CMindMapView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // What the states leave: the page keys scroll the map as the scroll bar does.
    if (nChar == VK_NEXT || nChar == VK_PRIOR) {
        OnVScroll(nChar == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0, nullptr);
        return;
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMindMapView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // The base's new scroll ranges may show or hide a scroll bar, whose own WM_SIZE came through
    // here first: cx and cy can be stale by a bar's width now.
    CRect client;
    GetClientRect(&client);
    pDocument->SetClientRect(Gdiplus::Rect(0, 0, client.Width(), client.Height()));
    // Before set-up the document just learns its client area; there is no position worth storing
    // and nothing to redraw yet.
    if (!m_bSetUp)
        return;
    StoreScrollPosition();
    // Setting the timer again restarts it, so while the border is dragged the redraw waits until
    // no size message has come for 20 ms.
    if (CDrawingEngine::m_pMemGraphics)
        SetTimer(TIMER_RESIZED, 20, nullptr);
}

void CMindMapView::OnTimer(UINT_PTR nIDEvent)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // The timers handled here are single shots: each is killed first, since a Windows timer goes
    // on firing until then.
    switch (nIDEvent) {
    case ID_EDIT_TEXT:
        KillTimer(ID_EDIT_TEXT);
        // Text editing does not start while a state is active or the left button is down, when a
        // click may have turned into a drag.
        if (GetActiveState() || (GetKeyState(VK_LBUTTON) & 0x8000))
            break;
        PostMessage(WM_COMMAND, ID_STATE_EDIT_TEXT);
        return;
    case TIMER_ZOOM_DONE:
        KillTimer(TIMER_ZOOM_DONE);
        ApplyDrawingOptions();
        InvalidateDirtyRegion();
        if (pDocument)
            pDocument->UpdateOverviewViewport();
        return;
    case TIMER_RESIZED:
        KillTimer(TIMER_RESIZED);
        if (pDocument) {
            pDocument->RefreshOverview();
            pDocument->ResetClippingRegion();
        }
        InvalidateDirtyRegion();
        if (pDocument)
            pDocument->RefreshOverview();
        return;
    case TIMER_AUTOSAVE:
        KillTimer(TIMER_AUTOSAVE);
        // Posted, so that the save runs from the message loop and not inside the timer handler.
        PostMessage(WM_AUTOSAVE_NOW);
        return;
    default:
        break;
    }
    CScrollView::OnTimer(nIDEvent);
}

LRESULT CMindMapView::OnAutoSaveNow(WPARAM, LPARAM)
{
    // The message need not come from the timer. Stopping the timer and starting it after the save
    // makes the next interval count from the end of this one, with the option read afresh.
    KillTimer(TIMER_AUTOSAVE);
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->AutoSave();
    SetTimer(TIMER_AUTOSAVE, static_cast<UINT>(ReadOption("AutosaveTime", 300)) * 1000, nullptr);
    return 0;
}

LRESULT CMindMapView::OnRefreshMap(WPARAM wParam, LPARAM)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    // An import asks for a refresh after each topic it adds: this one answers for those still
    // waiting too, as each would lay out and redraw the whole map again.
    MSG waiting;
    // The wParam values are joined, so a request to fit the zoom survives even if just one of the
    // merged messages carried it.
    while (::PeekMessage(&waiting, GetSafeHwnd(), WM_REFRESH_MAP, WM_REFRESH_MAP, PM_REMOVE))
        wParam |= waiting.wParam;
    // The lock is held to the end of the handler, so layout, the update of the views and the fit
    // all see the same map.
    CMapLock lock(pDocument, kPaintWait);
    if (!lock.IsLocked())
        return 0;
    pDocument->UpdateDocumentSize(false);
    pDocument->UpdateAllViews(nullptr);
    if (wParam)
        ZoomToFit(100);
    return 0;
}

LRESULT CMindMapView::OnSelectionNotice(WPARAM, LPARAM)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    // A single selected object is scrolled to; several have no one place to show. GetAt counts
    // from 1.
    if (pDocument->GetCount() == 1 && pRoot) {
        // Topics only: the document node of a new map is selected too, and its empty rectangle
        // at the origin would scroll the map out of sight.
        auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1));
        if (pNode && pRoot->IsObjectVisible(pNode))
            ScrollObjectIntoView(pNode);
    }
    InvalidateDirtyRegion();
    return 0;
}

void CMindMapView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // Windows may report an activation more than once; m_bActive lets just the change from
    // inactive to active through.
    if (bActivate && !m_bActive) {
        PostMessage(WM_RECHECK_SPELLING);
        if (CMindMapDoc* pDocument = GetMapDocument())
            pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    }
    m_bActive = bActivate;
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// The empty handler ends a middle click here, so neither the base class nor the default handling
// reacts to it.
void CMindMapView::OnMButtonDown(UINT, CPoint) {}

void CMindMapView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CScrollView::OnContextMenu(pWnd, point);
}

// Manager part

int CMindMapView::MouseMove(UINT, CPoint& point)
{
    // The hits are collected anew for each position. The list is emptied even when no test can
    // follow, so it never describes an earlier point.
    m_objectsUnderCursor.ClearAll();
    CMindMapDoc* pDocument = GetMapDocument();
    CDisplayableObject* pDrawNode = pDocument ? pDocument->GetDrawNode() : nullptr;
    // The point is a window point: the paper's centring in a wider window is counted once.
    if (pDrawNode && m_bSetUp)
        pDrawNode->HitTestEx(pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y)),
                             m_objectsUnderCursor, true);
    return 0;
}

int CMindMapView::LButtonDown(UINT nFlags, CPoint& point)
{
    // The states act first and may change the map, so the hits are gathered again afterwards for
    // the same point.
    CStateManager::LButtonDown(nFlags, point);
    return MouseMove(nFlags, point);
}

int CMindMapView::DoSetFocus(CWnd*)
{
    // OnDestroy takes this entry back if it still names the view.
    if (IMapFrame* pFrame = MainFrame())
        pFrame->SetActiveMapView(this);
    return 0;
}

// Printing

bool CMindMapView::HasPrinter() const
{
    // GetDefaults asks for the default printer without showing a dialog. The two memory handles it
    // fills in belong to the caller and are freed here.
    CPrintDialog printer(FALSE);
    const bool bFound = printer.GetDefaults() != FALSE;
    if (printer.m_pd.hDevMode)
        ::GlobalFree(printer.m_pd.hDevMode);
    if (printer.m_pd.hDevNames)
        ::GlobalFree(printer.m_pd.hDevNames);
    if (!bFound) {
        CString text;
        // The string is looked for in the current resource module first and then in the program
        // file itself.
        if (!text.LoadString(IDS_STATE_NO_PRINTER))
            text.LoadString(::GetModuleHandleA(nullptr), IDS_STATE_NO_PRINTER);
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
    return bFound;
}

void CMindMapView::StampPrintTime()
{
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->SetLastPrintedTime(CSummaryInfo::Now());
}

BOOL CMindMapView::PrintMap(const CString& outputFile)
{
    // m_bPrintDirect has to be set by the caller beforehand; it decides whether the print dialog
    // appears, and OnPreparePrinting reads it again. The result tells whether the print went
    // through.
    CPrintInfo info;
    info.m_bDirect = m_bPrintDirect ? TRUE : FALSE;
    info.m_strOutputFile = outputFile;
    return DoPrint(&info);
}

// Preview first, then the print dialog. A null pRoot is passed on to the preview as it is, while
// the draw node is given in either case.
void CMindMapView::RunPrint(CDisplayableObject* pRoot)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !HasPrinter())
        return;
    pDocument->CSelectSet::Clear(true);
    pDocument->UpdateDirtyObjects();
    // A preview that reports false ends the job here, and the print helper still gets its
    // OnEndPrinting call.
    if (!m_pPrint->DoPrintPreview(pRoot, pDocument->GetDrawNode())) {
        m_pPrint->OnEndPrinting();
        return;
    }
    // The print dialog is where the user confirms (or cancels) and picks the printer; the
    // time is stamped only once the pages went out.
    m_bPrintDirect = false;
    if (PrintMap())
        StampPrintTime();
    m_pPrint->OnEndPrinting(); // a cancelled dialog never reaches the end of the print loop
}

void CMindMapView::OnPrintWithPreview()
{
    CMindMapDoc* pDocument = GetMapDocument();
    // Without a document null is passed on, but RunPrint tests for the document itself and
    // returns.
    RunPrint(pDocument ? pDocument->GetDocumentNode() : nullptr);
}

void CMindMapView::OnPrintWithoutRoot()
{
    RunPrint(nullptr);
}

void CMindMapView::OnPrintOnePage()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !HasPrinter())
        return;
    StampPrintTime();
    pDocument->UpdateDirtyObjects();
    // There is no preview on this path, so the helper is given its objects directly and told to
    // fit them to one page before printing starts.
    m_pPrint->SetObjects(pDocument->GetDocumentNode(), pDocument->GetDrawNode());
    m_pPrint->BeginFitToPage(pDocument->GetDrawNode());
    // The flag is up just around PrintMap, so that a later print by way of RunPrint shows its
    // dialog again.
    m_bPrintDirect = true;
    PrintMap();
    m_bPrintDirect = false;
    m_pPrint->OnEndPrinting();
}

void CMindMapView::OnFloatingComment()
{
    InsertFloatingComment(false);
}

void CMindMapView::OnFloatingCommentHere()
{
    InsertFloatingComment(true);
}

void CMindMapView::InsertFloatingComment(bool bAtClick)
{
    // Works in two rounds when no topic is selected. The first activates the selecting state and
    // returns; the click sends ID_STATE_FLOATING_COMMENT back, and as that state is now the active
    // one the second round goes on to insert.
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    CDisplayableObject* pFirst = pDocument->GetAt(1);
    auto* pTarget = dynamic_cast<CStateSelectTarget*>(LookupHook("CStateSelectTarget"));
    if (!bAtClick && !dynamic_cast<CNode*>(pFirst) && !(pTarget && GetActiveState() == pTarget)) {
        // The user points at the topic first; the click sends the command back.
        if (!pTarget)
            return;
        pTarget->Activate(true);
        pTarget->SetCommands(0, ID_STATE_FLOATING_COMMENT);
        InvalidateDirtyRegion();
        return;
    }
    SetActiveState(nullptr);
    // Read again, since the selection may have changed when the active state was left.
    pFirst = pDocument->GetAt(1);
    auto* pNode = dynamic_cast<CBaseNode*>(pFirst);
    if (!pNode)
        return;
    auto* pNote = pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView");
    if (!pNote)
        return;
    const Gdiplus::Rect bounds = pNode->GetBoundingRect().GetRect();
    // The topic's centre is the starting value, and it remains if the cursor position below cannot
    // be read.
    Gdiplus::Point place(bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2);
    if (bAtClick) {
        const CPoint click = GetLastClickPoint();
        place = pDocument->PaperToVDoc(Gdiplus::Point(click.x, click.y));
    } else if (pNode->GetLevel() == 0) {
        // A topic of level 0 gets the comment at the mouse cursor, converted from screen to window
        // and then to map coordinates.
        CPoint cursor;
        if (::GetCursorPos(&cursor)) {
            ScreenToClient(&cursor);
            place = pDocument->PaperToVDoc(Gdiplus::Point(cursor.x, cursor.y));
        }
    } else {
        auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
        // The centre of the comment goes one gap above the topic's upper edge: top 100, height 40
        // and a gap of 10 give 120 - (20 + 10) = 90. Without a CDocumentNode root the gap counts
        // as 0.
        place.Y -= bounds.Height / 2 + (pRoot ? static_cast<int>(pRoot->GetVerticalGap()) : 0);
    }
    CFontInfo font(CString("Arial"), 10, 0);
    pNote->SetGraphicEngine(pNode->GetGraphicEngine());
    // Black text as the topics have it; on the map's pale note colour, or clear on the map.
    pNote->Create(pDocument->GetAppString(IDS_STATE_INSERT_COMMENT), place, &font,
                  kCommentTextColor, bAtClick ? kCommentClearColor : kCommentNoteColor);
    // Measuring the text grows the comment from its corner: centre it on the place again.
    pNote->SetCenterPoint(place);
    pNode->AddExternalObject(pNote);
    pNote->Update(DIRTY_APPEARANCE);
    pDocument->UpdateDirtyObjects();
    InvalidateDirtyRegion();
    // The new comment becomes the sole selection, so that the edit command posted at the end finds
    // it.
    pDocument->CSelectSet::Clear(false);
    m_objectsUnderCursor.ClearAll();
    pDocument->ToggleSelect(pNote, true);
    // Comes last among the changes, so that the state is saved with the comment in place and
    // selected.
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_COMMENT_ADDED));
    // Posted, so that text editing starts after this command has returned.
    PostMessage(WM_COMMAND, ID_STATE_EDIT_TEXT);
}

void CMindMapView::OnPrintSetup()
{
    // The application's printer dialog runs to its end inside this call, so UpdatePageSize
    // afterwards works with the printer and paper just chosen.
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr);
    m_pPrint->UpdatePageSize();
}

BOOL CMindMapView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->m_bPreview = FALSE;
    pInfo->m_bDirect = m_bPrintDirect ? TRUE : FALSE;
    pInfo->SetMinPage(1);
    // At least one page, so that the range from 1 stays valid even if the helper counts none.
    pInfo->SetMaxPage(static_cast<UINT>(std::max(1, m_pPrint->GetPageCount())));
    // The print dialog starts from the application's printer settings, where the preview put
    // its orientation and copies, and keeps what the user chooses there.
    CWinApp* pApp = AfxGetApp();
    // The settings are lent to the dialog only if it will be shown and both handles exist; a
    // direct print leaves them alone.
    const bool bShared = !m_bPrintDirect && pApp && pApp->m_hDevMode && pApp->m_hDevNames;
    if (bShared) {
        pInfo->m_pPD->m_pd.hDevMode = pApp->m_hDevMode;
        pInfo->m_pPD->m_pd.hDevNames = pApp->m_hDevNames;
    }
    const BOOL bPrepared = DoPreparePrinting(pInfo);
    // The dialog may free the handles it was given and put new ones in their place. The
    // application has to take them back even after a cancel, or it would keep handles that are no
    // longer valid.
    if (bShared) {
        pApp->m_hDevMode = pInfo->m_pPD->m_pd.hDevMode;
        pApp->m_hDevNames = pInfo->m_pPD->m_pd.hDevNames;
    }
    return bPrepared;
}

void CMindMapView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_pPrint->PrintPage(pDC, pInfo);
}

void CMindMapView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // After a completed print the helper's OnEndPrinting runs here and once more in RunPrint or
    // OnPrintOnePage, so it must bear being called twice.
    m_pPrint->OnEndPrinting();
    CScrollView::OnEndPrinting(pDC, pInfo);
}
