// The window side of CWinThread and CWinApp: the message loop, idle time and the command line.

#include "afxwinapp.h"

#include <afxcmn.h>
#include <afxmenu.h>
#include <windows.h>

#include <platform/CommandLine.h>
#include <platform/SessionEnd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& CommandArguments()
{
    static std::vector<std::string>* args = new std::vector<std::string>; // read during exit
    return *args;
}

std::string JoinCommandLine(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += ' ';
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
            line += '"' + arg + '"';
        else
            line += arg;
    }
    return line;
}

} // namespace

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            const bool match =
                pMsg->message < 0xC000
                    ? e->nMessage == pMsg->message && e->nSig == AfxSig_vWPLP
                    : e->nMessage == 0xC000
                          && *reinterpret_cast<const UINT*>(e->nSig) == pMsg->message;
            if (!match)
                continue;
            auto pfn = AfxMemberCast<void (CWinThread::*)(WPARAM, LPARAM)>(e->pfn);
            (this->*pfn)(pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg))
        return TRUE;
    CWnd* pMainWnd = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr, pMsg))
        return TRUE;
    // A message for another top-level window (a modeless dialog, a floating bar) still gets
    // the main window's accelerators.
    if (pMainWnd && pMainWnd->m_hWnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg)
{
    if (!lpMsg)
        return FALSE;
    switch (code) {
    case MSGF_DIALOGBOX:
    case MSGF_MENU: {
        // Inside a modal loop only the windows up to the dialog's top level pre-translate.
        CWnd* pTop = CWnd::FromHandle(lpMsg->hwnd);
        pTop = pTop ? pTop->GetTopLevelParent() : nullptr;
        return CWnd::WalkPreTranslateTree(pTop ? pTop->GetSafeHwnd() : nullptr, lpMsg);
    }
    default:
        return FALSE;
    }
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = GetMainWnd();
        if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    if (lCount >= 0) {
        // Wrappers FromHandle made for this thread live only until it is idle.
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CImageList::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return lCount < 0;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A mouse move to where the mouse already was says nothing new.
        const CPoint pt(pMsg->pt);
        if (pState->m_ptCursorLast == pt && pMsg->message == pState->m_nMsgLast)
            return FALSE;
        pState->m_ptCursorLast = pt;
        pState->m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118; // WM_SYSTIMER: caret blink
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    AfxGetThreadState()->m_msgCur = m_msgCur;
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG msg{};
    for (;;) {
        while (bIdle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : m_nExitCode;
}

int CWinApp::Run()
{
    // Without a main window there is nothing to run for: the loop ends at once.
    if (!m_pMainWnd)
        AfxPostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 1)
        CWinThread::OnIdle(lCount);
    return lCount < 1;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    const std::vector<std::string>& args = CommandArguments();
    for (size_t i = 0; i < args.size(); ++i) {
        const char* pszParam = args[i].c_str();
        const BOOL bLast = i + 1 == args.size();
        // A slash starts a switch on Windows but also every absolute path here: only a word
        // without further slashes counts as a switch.
        const bool bFlag = pszParam[0] == '-'
                           || (pszParam[0] == '/' && std::strchr(pszParam + 1, '/') == nullptr
                               && pszParam[1] != '\0');
        rCmdInfo.ParseParam(bFlag ? pszParam + 1 : pszParam, bFlag, bLast);
    }
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const
{
    return ::LoadCursor(nullptr, MAKEINTRESOURCE(nIDCursor));
}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast)
{
    if (!pszParam)
        return;
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    if (strcasecmp(pszParam, "pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (strcasecmp(pszParam, "p") == 0)
        m_nShellCommand = FilePrint;
    else if (strcasecmp(pszParam, "Unregister") == 0 || strcasecmp(pszParam, "Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (strcasecmp(pszParam, "Register") == 0 || strcasecmp(pszParam, "Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (strcasecmp(pszParam, "dde") == 0)
        m_nShellCommand = FileDDE;
    else if (strcasecmp(pszParam, "Embedding") == 0)
        m_bRunEmbedded = TRUE;
    else if (strcasecmp(pszParam, "Automation") == 0)
        m_bRunAutomated = TRUE;
}

void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    if (hInstance)
        pApp->m_hInstance = hInstance;
    CommandArguments() = platform::SplitCommandLine(lpCmdLine);
    free(pApp->m_lpCmdLine);
    pApp->m_lpCmdLine = strdup(lpCmdLine ? lpCmdLine : "");
    pApp->m_nCmdShow = nCmdShow;
    return TRUE;
}

int platform::RunApplication(int argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    std::vector<std::string> args;
    for (int i = 1; i < argc && argv; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    std::string line = JoinCommandLine(args);
    AfxWinInit(nullptr, nullptr, line.data(), SW_SHOWNORMAL);
    CommandArguments() = std::move(args); // exact, where the joined line would need re-quoting
    platform::EndSessionOnTerminate();

    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        // MFC's rule: a failed InitInstance still gets its ExitInstance for clean-up.
        // Its exit code is the program's, as MFC's start-up returns it: a second instance that
        // handed its file over ends with 0.
        return pApp->ExitInstance();
    }
    return pApp->Run();
}
