#pragma once

#include "afx.h"
#include "afxoledate.h"
#include "afxolevar.h"
