#pragma once
// The common controls: image lists, tree view, list view, header and the smaller controls.
#include "windows.h"
