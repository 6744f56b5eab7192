#include "NoteApp.h"

#include <algorithm>

namespace notes {

std::vector<std::string>& RouteLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string>& RouteTakers()
{
    static std::vector<std::string> takers;
    return takers;
}

namespace {

BOOL Route(const char* name)
{
    RouteLog().push_back(name);
    const auto& takers = RouteTakers();
    return std::find(takers.begin(), takers.end(), name) != takers.end();
}

} // namespace

// CNoteDoc

IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

BEGIN_MESSAGE_MAP(CNoteDoc, CDocument)
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
ON_UPDATE_COMMAND_UI(ID_NOTE_APPEND, OnUpdateAppend)
END_MESSAGE_MAP()

void CNoteDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kMagic << static_cast<DWORD>(m_lines.GetSize());
        for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
            if (m_bFailNextSave && i == 1) {
                m_bFailNextSave = FALSE;
                AfxThrowArchiveException(CArchiveException::genericException);
            }
            ar << m_lines[i];
        }
    } else {
        DWORD magic = 0;
        DWORD count = 0;
        ar >> magic;
        if (magic != kMagic)
            AfxThrowArchiveException(CArchiveException::badSchema);
        ar >> count;
        for (DWORD i = 0; i < count; ++i) {
            CString line;
            ar >> line;
            m_lines.Add(line);
        }
    }
}

void CNoteDoc::DeleteContents()
{
    m_lines.RemoveAll();
}

BOOL CNoteDoc::OnRoute(UINT)
{
    return Route("doc");
}

void CNoteDoc::OnUpdateAppend(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bReadOnly);
}

// CNoteView

IMPLEMENT_DYNCREATE(CNoteView, CView)

BEGIN_MESSAGE_MAP(CNoteView, CView)
ON_COMMAND(ID_NOTE_APPEND, OnAppend)
ON_COMMAND(ID_NOTE_BOLD, OnBold)
ON_UPDATE_COMMAND_UI(ID_NOTE_BOLD, OnUpdateBold)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_WORDS, OnUpdateWords)
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
END_MESSAGE_MAP()

void CNoteView::OnDraw(CDC* pDC)
{
    CNoteDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CFont font;
    font.CreatePointFont(100, "Arial");
    CFont* pOld = pDC->SelectObject(&font);
    for (INT_PTR i = 0; i < pDoc->m_lines.GetSize(); ++i)
        pDC->TextOut(8, 8 + static_cast<int>(i) * 20, pDoc->m_lines[i]);
    pDC->SelectObject(pOld);
}

BOOL CNoteView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->SetMaxPage(static_cast<UINT>(m_nPrintPages));
    return DoPreparePrinting(pInfo);
}

void CNoteView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_printedPages.push_back(pInfo->m_nCurPage);
    CString text;
    text.Format("Page %u", pInfo->m_nCurPage);
    pDC->TextOut(100, 100, text);
    OnDraw(pDC);
}

void CNoteView::OnAppend()
{
    CNoteDoc* pDoc = GetDocument();
    CString line;
    line.Format("Line %d", static_cast<int>(pDoc->m_lines.GetSize()) + 1);
    pDoc->m_lines.Add(line);
    pDoc->SetModifiedFlag();
    pDoc->UpdateAllViews(nullptr);
}

void CNoteView::OnBold()
{
    m_bBold = !m_bBold;
}

void CNoteView::OnUpdateBold(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bBold);
}

void CNoteView::OnUpdateWords(CCmdUI* pCmdUI)
{
    CString text;
    text.Format("Lines: %d", static_cast<int>(GetDocument()->m_lines.GetSize()));
    pCmdUI->SetText(text);
}

BOOL CNoteView::OnRoute(UINT)
{
    return Route("view");
}

// CNoteChildFrame

IMPLEMENT_DYNCREATE(CNoteChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CNoteChildFrame, CMDIChildWnd)
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
END_MESSAGE_MAP()

BOOL CNoteChildFrame::OnRoute(UINT)
{
    return Route("child");
}

// CNoteMainFrame

IMPLEMENT_DYNCREATE(CNoteMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CNoteMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
END_MESSAGE_MAP()

int CNoteMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_WORDS, ID_INDICATOR_CAPS};
    if (!m_wndToolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP)
        || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME) || !m_wndStatusBar.Create(this)
        || !m_wndStatusBar.SetIndicators(indicators, 3)
        || !m_wndDialogBar.Create(this, IDD_NOTEBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                  AFX_IDW_DIALOGBAR))
        return -1;
    m_wndToolBar.SetWindowText("Standard");
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndDialogBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndDialogBar);
    return 0;
}

BOOL CNoteMainFrame::OnRoute(UINT)
{
    return Route("main");
}

// CNoteApp

BEGIN_MESSAGE_MAP(CNoteApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
END_MESSAGE_MAP()

CNoteApp::CNoteApp()
    : CWinApp("Notes")
{}

BOOL CNoteApp::InitInstance()
{
    SetRegistryKey("Nodara Tests");
    LoadStdProfileSettings(4);
    m_pTemplate = new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc),
                                        RUNTIME_CLASS(CNoteChildFrame), RUNTIME_CLASS(CNoteView));
    AddDocTemplate(m_pTemplate);
    auto* pMainFrame = new CNoteMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME)) {
        if (!pMainFrame->m_hWnd)
            delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;
    pMainFrame->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CNoteApp::OnRoute(UINT)
{
    return Route("app");
}

} // namespace notes
