#include "MenuLoop.h"
#include "MenuState.h"

BOOL EndMenu()
{
    return FALSE; // no menu loop runs yet
}

namespace platform::menu {

void TrackMenuBar(HWND, int, bool)
{
}

} // namespace platform::menu
