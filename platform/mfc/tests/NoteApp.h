#pragma once

// A small note program on the document-view framework: one document type in MDI child frames,
// a toolbar, a status bar with an indicator and a dialog bar. Each command target logs what
// reaches it, so tests see the routing.

#include "data/FrameIds.h"

#include <afxext.h>
#include <afxwin.h>

#include <string>
#include <vector>

namespace notes {

/// Everything the note program's targets saw, in order.
std::vector<std::string>& RouteLog();
/// The targets that take ID_NOTE_ROUTE (the others pass it on).
std::vector<std::string>& RouteTakers();

class CNoteDoc : public CDocument
{
    DECLARE_DYNCREATE(CNoteDoc)
public:
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;

    CStringArray m_lines;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bFailNextSave = FALSE; // the next save throws halfway through writing

    static constexpr DWORD kMagic = 0x45544F4E; // "NOTE"

protected:
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnUpdateAppend(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CNoteView : public CView
{
    DECLARE_DYNCREATE(CNoteView)
public:
    CNoteDoc* GetDocument() const { return static_cast<CNoteDoc*>(m_pDocument); }
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    BOOL m_bBold = FALSE;
    int m_nPrintPages = 3;
    std::vector<UINT> m_printedPages;

protected:
    afx_msg void OnAppend();
    afx_msg void OnBold();
    afx_msg void OnUpdateBold(CCmdUI* pCmdUI);
    afx_msg void OnUpdateWords(CCmdUI* pCmdUI);
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CNoteChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CNoteChildFrame)
protected:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CNoteMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CNoteMainFrame)
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndDialogBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CNoteApp : public CWinApp
{
public:
    CNoteApp();

    /// The template, the main frame with its bars, and the recent-file list; FALSE on failure.
    BOOL InitInstance() override;
    CMultiDocTemplate* m_pTemplate = nullptr;

protected:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

} // namespace notes
