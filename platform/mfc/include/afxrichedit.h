#pragma once
// CRichEditCtrl over the system rich-edit control.
#include "afxwin.h"
