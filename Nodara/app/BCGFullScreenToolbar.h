#pragma once

// The small floating bar of full-screen mode, with the one button that leaves it.

#include <BCGCBProInc.h>

class CBCGFullScreenToolbar : public CBCGPToolBar
{
};
