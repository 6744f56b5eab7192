// The program's entry: the one application object, then the framework's start-up and loop.

#include "app/MindMapApp.h"

#include <afxwin.h>

#include <csignal>

namespace {

CMindMapApp theApp;

volatile std::sig_atomic_t s_closeRequested = 0;

void OnTerminate(int)
{
    s_closeRequested = 1;
}

// The end of the session (or a plain kill) closes the program as its close button would, so
// every open map gets its chance to be saved.
void CALLBACK CheckCloseRequest(HWND, UINT, UINT_PTR, DWORD)
{
    if (!s_closeRequested)
        return;
    s_closeRequested = 0;
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
        pMain->PostMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGTERM, OnTerminate);
    std::signal(SIGINT, OnTerminate);
    SetTimer(nullptr, 0, 200, CheckCloseRequest);
    return platform::RunApplication(argc, argv);
}
