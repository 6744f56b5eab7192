#pragma once

#pragma GCC visibility push(default)

#include "afx.h"
#include "afxoledate.h"
#include "afxolevar.h"

#pragma GCC visibility pop
