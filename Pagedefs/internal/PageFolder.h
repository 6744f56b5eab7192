#pragma once

// Lets an item ask the page it sits on for its image folder without knowing the page's class.

#include <afx.h>

class COwner;

namespace pagedefs::internal {

/// The image folder of `pOwner` when it is a page; false when it is none.
bool GetPageImageRootFolder(COwner* pOwner, CString& folder);

} // namespace pagedefs::internal
