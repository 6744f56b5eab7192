#pragma once

#include <afxstr.h>
#include <windows.h>

class CNdBaseApp;

namespace ndbase::internal {

/// Ids of the map model's own string table (res/NdBase.rc): file-dialog filters and
/// default labels.
enum LibraryStringId : UINT {
    IDS_FILTER_ALL = 1000,
    IDS_FILTER_IMAGE = 1001,
    IDS_FILTER_VIDEO = 1002,
    IDS_FILTER_DOCUMENT = 1003,
    IDS_FILTER_SOUND = 1004,
    IDS_FILTER_FLASH = 1005,
    IDS_HYPERLINK = 1006,
    IDS_BUTTON = 1007,
};

/// The text of one of the ids above, from the library's language module when one is loaded,
/// else from the library's own table; empty for any other id.
CString LibraryString(UINT id);

/// The library's module object.
CNdBaseApp& LibraryApp();

} // namespace ndbase::internal
