// The program's entry: the one application object, then the framework's start-up and loop. The
// end of the desktop session (SIGTERM, a plain kill) reaches the program through the framework,
// as on Windows, so every open map gets its chance to be saved.

#include "app/MindMapApp.h"

#include <afxwin.h>

namespace {

CMindMapApp theApp;

} // namespace

int main(int argc, char** argv)
{
    return platform::RunApplication(argc, argv);
}
