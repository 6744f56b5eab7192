#pragma once
// The common controls' MFC classes.
#include "afxwin.h"
#include <commctrl.h>

#include "afxrichedit.h"
