#pragma once

// The C run time's low-level file header: _access and _unlink live with the _l functions.
#include "lfile.h"
