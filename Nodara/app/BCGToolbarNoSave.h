#pragma once

// A toolbar that always comes back in its built-in layout: nothing of it goes to the profile.

#include <BCGCBProInc.h>

class CBCGToolbarNoSave : public CBCGPToolBar
{
public:
    BOOL LoadState(LPCTSTR, int, UINT) override { return TRUE; }
    BOOL SaveState(LPCTSTR, int, UINT) override { return TRUE; }
};
