#pragma once

#pragma GCC visibility push(default)

// clang-format off
#include "afx.h"
#include "afxwinapp.h"
#include "afxthread.h"
#include "afxgdi.h"
#include "afxwnd.h"
#include "afxmenu.h"
#include "afxdlg.h"
#include "afxctrls.h"

#include "afxres.h"

#include "afxdocview.h"
#include "afxframe.h"
// clang-format on

#pragma GCC visibility pop
