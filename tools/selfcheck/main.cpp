// A command-line check of the platform layer, what `scripts/run` starts until the shell exists.
// `--window` opens the framework's note program for a person to look at, until it is closed;
// `--window-image <file.png>` paints the same window and saves what it shows.

#include "NoteApp.h"

#include <windows.h>

#include <platform/WindowTest.h>

#include <cstdio>
#include <cstring>

namespace {

// The note program of the framework's tests: an MDI frame with a menu bar, toolbar, dialog bar
// and status bar, and one note open.
int RunWindow(const char* imagePath)
{
    notes::CNoteApp app;
    if (!app.InitInstance() || !app.m_pMainWnd) {
        std::fprintf(stderr, "Nodara platform layer: the window could not be created (error %u)\n",
                     static_cast<unsigned>(GetLastError()));
        return 1;
    }
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_NEW);
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_NOTE_APPEND);
    if (imagePath) {
        platform::PumpMessages();
        app.OnIdle(0);
        platform::PumpMessages();
        const bool saved = platform::SaveWindowImage(app.m_pMainWnd->m_hWnd, imagePath);
        std::printf("Nodara platform layer: window image %s\n", saved ? imagePath : "not saved");
        // Nothing to save: the note's changes are dropped with the window.
        app.CloseAllDocuments(TRUE);
        app.m_pMainWnd->DestroyWindow();
        platform::PumpMessages();
        return saved ? 0 : 1;
    }
    return app.Run();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            return RunWindow(nullptr);
        if (std::strcmp(argv[i], "--window-image") == 0 && i + 1 < argc)
            return RunWindow(argv[i + 1]);
    }
    std::printf("Nodara platform layer: types %s\n", sizeof(DWORD) == 4 ? "ok" : "wrong");
    std::printf("Start with --window to see a window of the layer.\n");
    return 0;
}
