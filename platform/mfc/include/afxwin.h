#pragma once

#include "afx.h"
#include "afxwinapp.h"
#include "afxthread.h"
#include "afxgdi.h"
#include "afxwnd.h"
#include "afxdlg.h"
#include "afxctrls.h"
