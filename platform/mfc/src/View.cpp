// CView with its print loop, CScrollView, CCtrlView and CFormView, and CPrintInfo.

#include "afxdlgs.h"
#include "afxwin.h"

#include <windows.h>

#include <platform/PrintFile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Joins windows to documents and draws the same content on screen and paper. A view enters its
// document's list in OnCreate, leaves it in its destructor, and deletes itself once its window is
// gone. Painting and printing both call OnPrepareDC and then reach OnDraw, with a CPrintInfo
// passed only when printing. DoPrint runs a job from the printer choice through the pages to the
// end, with hooks for derived classes. CScrollView keeps its sizes in device units and shifts the
// DC's origin, while CCtrlView and CFormView leave the drawing to Windows controls.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    // 0xFFFF doubles as the mark for an unknown page count, which CView::OnPrepareDC tests for.
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

// Owns the dialog object and the printer DC in it, which is why DoPrint detaches that DC and does
// not delete it.
CPrintInfo::~CPrintInfo()
{
    if (m_pPD && m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage)
{
    // The dialog keeps page numbers in 16 bits, so the highest usable page is 0xFFFF.
    m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage);
}

void CPrintInfo::SetMaxPage(UINT nMaxPage)
{
    m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage);
}

UINT CPrintInfo::GetMinPage() const
{
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const
{
    return m_pPD->m_pd.nMaxPage;
}

// The from and to fields count only when the user chose a page range. For a document of pages 1 to
// 8, the range 3 to 5 gives 3 here, and printing everything gives 1.
UINT CPrintInfo::GetFromPage() const
{
    return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage();
}

CView::CView() = default;

CView::~CView()
{
    // The document's list would otherwise keep a pointer to a deleted view.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    return CWnd::GetParentFrame();
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Views have a class of their own: the frames' class paints the button face.
    if (!cs.lpszClass) {
        // A system colour stands in for a brush as its index plus one, so that index 0 is not
        // mistaken for no brush.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass)
            return FALSE;
    }
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The creation parameter is taken to be a CCreateContext, so whoever creates a view must pass
    // one or null.
    auto* pContext = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must forget this view while it still exists, as the object is deleted shortly
    // afterwards.
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// Runs after the last message to the window. Views must therefore come from new, and a pointer to
// one is dead once its window is destroyed.
void CView::PostNcDestroy()
{
    delete this;
}

void CView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    CDC* pDC = CDC::FromHandle(hdc);
    // Comes before OnDraw so that a scrolling view can set its mapping mode and origin. The
    // missing CPrintInfo tells it that this is the screen.
    OnPrepareDC(pDC);
    OnDraw(pDC);
    ::EndPaint(m_hWnd, &ps);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    // A click makes this the frame's active view, and the active view takes the focus back.
    if (CFrameWnd* pFrame = GetParentFrame()) {
        // A view that is already active needs no change in the frame, just the focus back, so its
        // own handler is called directly.
        if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this);
        else
            OnActivateView(TRUE, this, this);
    }
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    // No sender and no hint mean that everything may have changed.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

// DoPrint tests m_bContinuePrinting after this call, before it starts the page. With no page
// count, page 1 sets it to TRUE and page 2 to FALSE. A view that calls SetMaxPage with its real
// count is left alone, and one that pages as it goes can set the flag itself after calling this.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // Without a page count the job ends after the first page.
    if (pInfo && pInfo->GetMaxPage() == 0xFFFF)
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::IsSelected(const CObject*) const
{
    return FALSE;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // A child that has the focus, such as an edit field in a form, keeps it.
    if (bActivate && pActivateView == this && ::GetFocus() != m_hWnd
        && !::IsChild(m_hWnd, ::GetFocus()))
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

// The view's own handlers come first, and the document sees what they leave.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {

// The application's printer settings, taken from the default printer on first use.
bool ViewAppPrinter(CWinApp* pApp)
{
    if (!pApp)
        return false;
    if (pApp->m_hDevMode && pApp->m_hDevNames)
        return true;
    // The two blocks describe one printer together, so one without the other is not completed from
    // the default, which may be another printer.
    if (pApp->m_hDevMode || pApp->m_hDevNames)
        return false;
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    // Fetches the default printer's blocks without showing a dialog. They then stay with the
    // application for later prints.
    pd.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlg(&pd))
        return false;
    pApp->m_hDevMode = pd.hDevMode;
    pApp->m_hDevNames = pd.hDevNames;
    return pApp->m_hDevMode && pApp->m_hDevNames;
}

} // namespace

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

// Leaves a printer DC in the dialog's data, or returns FALSE when the user cancels or no printer
// can be had. Overrides of OnPreparePrinting set their page limits before they call this, since
// the range shown is taken from them.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo || !pInfo->m_pPD)
        return FALSE;
    CPrintDialog* pPD = pInfo->m_pPD;
    // A reversed pair becomes a single page: limits of 5 and 3 become 5 and 5.
    if (pPD->m_pd.nMinPage > pPD->m_pd.nMaxPage)
        pPD->m_pd.nMaxPage = pPD->m_pd.nMinPage;
    pPD->m_pd.nFromPage = pPD->m_pd.nMinPage;
    pPD->m_pd.nToPage = pPD->m_pd.nMaxPage;
    pPD->m_pd.Flags |= PD_RETURNDC;
    // Every print starts from the printer settings the application keeps, where File > Print
    // Setup put its printer, paper and orientation, and keeps what the print dialog chose.
    CWinApp* pApp = AfxGetApp();
    // A direct print or a preview shows no dialog: it uses blocks already there, then the
    // application's, then the system's default, and makes the DC itself.
    if (pInfo->m_bDirect || pInfo->m_bPreview) {
        if (!pPD->m_pd.hDevMode && !pPD->m_pd.hDevNames && ViewAppPrinter(pApp)) {
            pPD->m_pd.hDevMode = pApp->m_hDevMode;
            pPD->m_pd.hDevNames = pApp->m_hDevNames;
        } else if (!pPD->m_pd.hDevMode && !pPD->m_pd.hDevNames && !pPD->GetDefaults()) {
            return FALSE;
        }
        if (!pPD->m_pd.hDC)
            pPD->CreatePrinterDC();
    } else {
        // In the first case the dialog borrows the application's blocks, in the second it holds
        // them already. Either way it may free them and return new ones, even on Cancel, so the
        // application's handles are updated before the answer is looked at.
        const bool bAppBlocks = pApp && !pPD->m_pd.hDevMode && !pPD->m_pd.hDevNames;
        const bool bShared = pApp && pPD->m_pd.hDevMode == pApp->m_hDevMode
                             && pPD->m_pd.hDevNames == pApp->m_hDevNames;
        if (bAppBlocks) {
            pPD->m_pd.hDevMode = pApp->m_hDevMode;
            pPD->m_pd.hDevNames = pApp->m_hDevNames;
        }
        pPD->m_pd.hwndOwner = GetTopLevelParent()->GetSafeHwnd();
        const INT_PTR nAnswer = pPD->DoModal();
        // The dialog replaces the blocks it started from.
        if (bAppBlocks || bShared) {
            pApp->m_hDevMode = pPD->m_pd.hDevMode;
            pApp->m_hDevNames = pPD->m_pd.hDevNames;
        }
        if (nAnswer != IDOK)
            return FALSE;
    }
    return pPD->m_pd.hDC != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    // Both print commands arrive here, and the message being handled tells which one it was.
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    DoPrint(&printInfo);
}

namespace {

// Sent to a file by the dialog, or a printer whose port is a file (the PDF printer's, also when
// it is the default).
bool ViewPrintsToFile(const PRINTDLG& pd)
{
    if (pd.Flags & PD_PRINTTOFILE)
        return true;
    // The offsets in this block count from its own start, so it must stay locked while the port's
    // name is read.
    const auto* pNames =
        pd.hDevNames ? static_cast<const DEVNAMES*>(::GlobalLock(pd.hDevNames)) : nullptr;
    if (!pNames)
        return false;
    // A path is the file an earlier dialog asked for, kept in the application's settings.
    const char* pszPort = reinterpret_cast<const char*>(pNames) + pNames->wOutputOffset;
    const bool bFile = std::strcmp(pszPort, "FILE:") == 0 || pszPort[0] == '/';
    ::GlobalUnlock(pd.hDevNames);
    return bFile;
}

// The file a print to a file proposes: the document's title as a PDF in the document's folder,
// in the user's home for a document never saved.
CString ViewPrintFile(CDocument* pDocument)
{
    // The title's mark of unsaved changes and any folder signs are no part of a file name.
    CString name = pDocument ? pDocument->GetTitle() : CString();
    for (const char cSign : {'*', '/', '\\', ':'})
        name.Remove(cSign);
    name.Trim();
    // Only the last extension goes, so "a.b.txt" gives "a.b". A dot in first place is part of the
    // name and stays.
    if (const int nDot = name.ReverseFind('.'); nDot > 0)
        name = name.Left(nDot);
    if (name.IsEmpty())
        name = "Print";
    CString folder;
    if (pDocument && !pDocument->GetPathName().IsEmpty()) {
        const CString path = pDocument->GetPathName();
        if (const int nSlash = path.ReverseFind('/'); nSlash >= 0)
            folder = path.Left(nSlash);
    }
    if (folder.IsEmpty()) {
        const char* pszHome = std::getenv("HOME");
        folder = pszHome && *pszHome ? pszHome : "/";
    }
    // The root already ends in a slash, and a second one is avoided.
    if (folder.Right(1) != "/")
        folder += "/";
    return folder + name + ".pdf";
}

} // namespace

// Returns TRUE when the pages were sent, and FALSE when the user cancelled or the printer failed.
// The hooks run in the order OnPreparePrinting, OnBeginPrinting, then OnPrepareDC and OnPrint for
// a page, and OnEndPrinting last.
BOOL CView::DoPrint(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    const CString proposed = ViewPrintFile(m_pDocument);
    {
        // Lives just for this inner block, so the proposed name is in force while the printer is
        // being chosen and gone before the job starts.
        const platform::PrintFileProposal proposal(static_cast<LPCTSTR>(proposed));
        if (!OnPreparePrinting(pInfo))
            return FALSE;
    }
    HDC hdcPrint = pInfo->m_pPD->m_pd.hDC;
    if (!hdcPrint) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return FALSE;
    }
    CDC dcPrint;
    // Borrowed from pInfo, whose destructor deletes it. Each way out from here must call Detach,
    // or the DC would be deleted twice.
    dcPrint.Attach(hdcPrint);
    dcPrint.m_bPrinting = TRUE;

    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    // A job the print dialog sent to a file (the PDF printer writes nothing else) still needs
    // the file's name.
    CString output = pInfo->m_strOutputFile;
    // A print dialog that asked for the file itself hands its path on as the port; a print
    // without the dialog asks again rather than overwrite that earlier file.
    if (output.IsEmpty() && !pInfo->m_bDirect && !pInfo->m_bPreview
        && pInfo->m_pPD->GetPortName().Left(1) == "/")
        output = pInfo->m_pPD->GetPortName();
    // The file comes from the caller first, then from a path the dialog left as the port, and only
    // then from the user. Cancelling here ends the print before OnBeginPrinting, so there is
    // nothing for OnEndPrinting to undo.
    if (output.IsEmpty() && ViewPrintsToFile(pInfo->m_pPD->m_pd)) {
        CFileDialog dialog(FALSE, "pdf", proposed,
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                           "PDF Files (*.pdf)|*.pdf||", this);
        if (dialog.DoModal() != IDOK) {
            dcPrint.Detach();
            return FALSE;
        }
        output = dialog.GetPathName();
    }
    DOCINFO docInfo{};
    docInfo.cbSize = sizeof docInfo;
    // The structure holds pointers into title and output, so both strings must stay unchanged
    // until StartDoc returns. A null output leaves the choice to the printer's port.
    docInfo.lpszDocName = title;
    docInfo.lpszOutput = output.IsEmpty() ? nullptr : static_cast<LPCTSTR>(output);

    OnBeginPrinting(&dcPrint, pInfo);
    if (::StartDoc(hdcPrint, &docInfo) <= 0) {
        // Even a job that doesn't start gets its OnEndPrinting, so fonts and other things made in
        // OnBeginPrinting can be freed there.
        OnEndPrinting(&dcPrint, pInfo);
        dcPrint.Detach();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return FALSE;
    }
    // Read after OnBeginPrinting, so a view that first counts its pages there, with the printer DC
    // at hand, can still set the last page.
    const UINT nFrom = pInfo->GetFromPage();
    const UINT nTo = pInfo->GetToPage();
    BOOL bError = FALSE;
    for (pInfo->m_nCurPage = nFrom; pInfo->m_nCurPage <= nTo; ++pInfo->m_nCurPage) {
        // Asked before StartPage, so a view that has no more to print leaves no blank sheet
        // behind.
        OnPrepareDC(&dcPrint, pInfo);
        if (!pInfo->m_bContinuePrinting)
            break;
        if (::StartPage(hdcPrint) <= 0) {
            bError = TRUE;
            break;
        }
        // The page's drawable area in the DC's logical units, after OnPrepareDC set them.
        pInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(hdcPrint, HORZRES),
                                  ::GetDeviceCaps(hdcPrint, VERTRES));
        ::DPtoLP(hdcPrint, reinterpret_cast<LPPOINT>(&pInfo->m_rectDraw), 2);
        OnPrint(&dcPrint, pInfo);
        if (::EndPage(hdcPrint) <= 0) {
            bError = TRUE;
            break;
        }
    }
    // A page that failed to start or end discards the job. Stopping through m_bContinuePrinting is
    // a normal end and keeps the pages already sent.
    if (bError)
        ::AbortDoc(hdcPrint);
    else
        ::EndDoc(hdcPrint);
    OnEndPrinting(&dcPrint, pInfo);
    dcPrint.Detach();
    return !bError;
}

// CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() = default;

namespace {

// Converts a size by mapping two points, the corner and the origin, and taking the distance. The
// absolute value is needed because y points up in the metric and English modes: a height that maps
// to -96 counts as 96.
CSize LogicalToDevice(int nMapMode, SIZE size)
{
    HDC hdc = ::CreateCompatibleDC(nullptr);
    ::SetMapMode(hdc, nMapMode);
    POINT pt{size.cx, size.cy};
    ::LPtoDP(hdc, &pt, 1);
    POINT origin{0, 0};
    ::LPtoDP(hdc, &origin, 1);
    ::DeleteDC(hdc);
    return CSize(std::abs(pt.x - origin.x), std::abs(pt.y - origin.y));
}

} // namespace

// Keeps everything in device units, as scroll bars and ScrollBy count in those. Steps left at 0
// are derived: a total height of 2000 gives a page of 200 and a line of 20. A total of 50 gives a
// page of 5, and a line of at least 1 so that the arrows still move.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(nMapMode, sizePage);
    m_lineDev = LogicalToDevice(nMapMode, sizeLine);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = std::max<LONG>(1, m_pageDev.cx / 10);
    if (m_lineDev.cy == 0)
        m_lineDev.cy = std::max<LONG>(1, m_pageDev.cy / 10);
    if (m_hWnd)
        UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage,
                                       SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// Gives the position in the units of the mapping mode. Where y points up, a view scrolled down has
// a negative y, and ScrollToPosition expects it back in that form.
CPoint CScrollView::GetScrollPosition() const
{
    CPoint pt(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    if (m_nMapMode != MM_TEXT) {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        ::SetMapMode(hdc, m_nMapMode);
        ::DPtoLP(hdc, &pt, 1);
        ::DeleteDC(hdc);
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    if (m_nMapMode != MM_TEXT) {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        ::SetMapMode(hdc, m_nMapMode);
        ::LPtoDP(hdc, &pt, 1);
        ::DeleteDC(hdc);
    }
    ScrollBy(SB_HORZ, pt.x);
    ScrollBy(SB_VERT, pt.y);
}

void CScrollView::UpdateBars()
{
    CRect client;
    GetClientRect(&client);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = 0;
    // The range includes both ends, hence the minus one. With a total of 500 and a client width of
    // 500, the page covers 0 to 499 and Windows hides the bar.
    si.nMax = m_totalDev.cx - 1;
    si.nPage = static_cast<UINT>(std::max(0, client.Width()));
    SetScrollInfo(SB_HORZ, &si, FALSE);
    si.nMax = m_totalDev.cy - 1;
    si.nPage = static_cast<UINT>(std::max(0, client.Height()));
    SetScrollInfo(SB_VERT, &si, FALSE);
    // One repaint of the frame shows both bars: each repaint draws the whole frame.
    const DWORD style = GetStyle();
    if (style & (WS_HSCROLL | WS_VSCROLL)) {
        SCROLLINFO repaint{};
        repaint.cbSize = sizeof repaint;
        repaint.fMask = 0;
        SetScrollInfo((style & WS_VSCROLL) ? SB_VERT : SB_HORZ, &repaint, TRUE);
    }
    // A position beyond the new range moves back into it.
    ScrollBy(SB_HORZ, GetScrollPos(SB_HORZ));
    ScrollBy(SB_VERT, GetScrollPos(SB_VERT));
}

// Takes the new position itself, not a distance, and is where the other scrolling methods have
// their targets limited.
void CScrollView::ScrollBy(int nBar, int nNewPos)
{
    CRect client;
    GetClientRect(&client);
    const int total = nBar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
    const int page = nBar == SB_HORZ ? client.Width() : client.Height();
    // A total of 500 in a window of 200 allows 0 to 300. Content smaller than the window allows
    // only 0.
    nNewPos = std::clamp(nNewPos, 0, std::max(0, total - page));
    const int nOld = GetScrollPos(nBar);
    if (nNewPos == nOld)
        return;
    SetScrollPos(nBar, nNewPos, TRUE);
    // The pixels move against the position: going from 100 to 120 shifts them by -20. Child
    // windows move along, which keeps a form's controls in step with its scroll bars.
    if (nBar == SB_HORZ)
        ScrollWindow(nOld - nNewPos, 0);
    else
        ScrollWindow(0, nOld - nNewPos);
    Invalidate(FALSE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode);
    // On screen the origin moves up and left by the scrolled distance, in device units, so OnDraw
    // can ignore scrolling. A printed page must not depend on where the window was scrolled to.
    if (!pInfo)
        pDC->SetViewportOrg(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A larger window may leave the old position out of range, and UpdateBars pulls it back.
    UpdateBars();
}

namespace {

// Gives the target unlimited, possibly negative, and leaves the limits to ScrollBy. Horizontal
// codes share their values with the vertical ones, so one switch serves both bars. Other codes,
// such as the end of scrolling, keep the current position.
int NewScrollPos(UINT nSBCode, UINT nPos, int nCur, int nLine, int nPage)
{
    switch (nSBCode) {
    case SB_LINEUP:
        return nCur - nLine;
    case SB_LINEDOWN:
        return nCur + nLine;
    case SB_PAGEUP:
        return nCur - nPage;
    case SB_PAGEDOWN:
        return nCur + nPage;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // Beyond any likely range, so that the limit in ScrollBy turns it into the last position.
        return INT_MAX / 2;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return static_cast<int>(nPos);
    default:
        return nCur;
    }
}

} // namespace

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    ScrollBy(SB_HORZ,
             NewScrollPos(nSBCode, nPos, GetScrollPos(SB_HORZ), m_lineDev.cx, m_pageDev.cx));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    ScrollBy(SB_VERT,
             NewScrollPos(nSBCode, nPos, GetScrollPos(SB_VERT), m_lineDev.cy, m_pageDev.cy));
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Turning the wheel away from the user gives a positive delta and moves up: 120 is one notch,
    // so the position falls by three lines.
    ScrollBy(SB_VERT, GetScrollPos(SB_VERT) - zDelta / WHEEL_DELTA * 3 * m_lineDev.cy);
    return TRUE;
}

// CCtrlView

IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle)
    : m_strClass(lpszClass)
    , m_dwDefaultStyle(dwStyle)
{}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Set before the base class looks, since CView registers a class of its own when none is
    // named.
    cs.lpszClass = m_strClass;
    cs.style |= m_dwDefaultStyle;
    return CView::PreCreateWindow(cs);
}

// Painting on screen bypasses this. Printing still gets here through OnPrint, so a derived class
// that wants more than a blank page must override one of them.
void CCtrlView::OnDraw(CDC*) {}

// The base version would call BeginPaint, which marks the window as painted before the control has
// drawn anything.
void CCtrlView::OnPaint()
{
    // The control paints itself.
    Default();
}

// CFormView

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
{}

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_lpszTemplateName(lpszTemplateName)
{}

namespace {

// TRUE for the first message lets the dialog manager give the focus to a control. Everything else
// gets default treatment, as the view's own message map takes over after SubclassWindow.
INT_PTR CALLBACK FormDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

} // namespace

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext)
{
    // The dialog manager makes the window and its controls; the view then takes it over and
    // joins its document as OnCreate would have.
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HWND hWnd =
        ::CreateDialogParam(hInst, m_lpszTemplateName,
                            pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, FormDialogProc, 0);
    if (!hWnd)
        return FALSE;
    ::SetWindowLongA(hWnd, GWL_STYLE,
                     (::GetWindowLongA(hWnd, GWL_STYLE) & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD
                         | (dwStyle & (WS_VISIBLE | WS_BORDER)));
    // A template made as a popup has an owner, not a parent, and the style change alone does not
    // make it a child.
    if (::GetParent(hWnd) != (pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr))
        ::SetParent(hWnd, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr);
    ::SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    CRect rcTemplate;
    ::GetWindowRect(hWnd, &rcTemplate);
    // Until this succeeds the window belongs to no object, so it is destroyed here on failure.
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    // The template's size, measured before the move, becomes the area to scroll, so a frame
    // smaller than the form gets scroll bars. It is set ahead of MoveWindow because resizing runs
    // UpdateBars on these totals.
    SetScrollSizes(MM_TEXT, rcTemplate.Size());
    MoveWindow(&rect);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    // Fills the controls from the members before OnUpdate runs for the first time.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CScrollView::PreTranslateMessage(pMsg))
        return TRUE;
    // Handles Tab, arrows and access keys among the controls. TRUE means the message is used up
    // and must not be dispatched again.
    return ::IsDialogMessage(m_hWnd, pMsg);
}
