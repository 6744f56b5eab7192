#pragma once

// OLE's container functions, as far as the layer's objects need them.

#include "objbase.h"
#include "oleauto.h"
#include "oleidl.h"

/// The layer's objects are always running: S_OK for any object, E_INVALIDARG for none.
HRESULT OleRun(LPUNKNOWN pUnknown);
