#pragma once

#include <mapidefs.h>

#pragma GCC visibility push(default)

/// Frees each row's properties and then the set.
OFFICE_EXPORT void STDAPICALLTYPE FreeProws(LPSRowSet lpRows);
/// The same for an address list.
OFFICE_EXPORT void STDAPICALLTYPE FreePadrlist(LPADRLIST lpAdrList);
/// The property of that tag among cValues properties, or null.
OFFICE_EXPORT LPSPropValue STDAPICALLTYPE PpropFindProp(LPSPropValue lpPropArray, ULONG cValues,
                                                        ULONG ulPropTag);

#pragma GCC visibility pop
