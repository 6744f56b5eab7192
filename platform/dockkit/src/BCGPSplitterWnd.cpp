// The framework's splitter under the kit's name.

#include "BCGCBProInc.h"

IMPLEMENT_DYNAMIC(CBCGPSplitterWnd, CSplitterWnd)
