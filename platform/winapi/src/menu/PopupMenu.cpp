#include "MenuState.h"

BOOL EndMenu()
{
    return FALSE; // no menu loop runs yet
}
