#pragma once

#include <afxstr.h>
#include <windows.h>

namespace vault::internal {

/// Ids of the object store's own string table (resources/Vault.rc).
enum VaultStringId : UINT {
    IDS_WARNING = 1000,
    IDS_UNDO_DESCRIPTION_FAILED = 1001,
    IDS_REDO_DESCRIPTION_FAILED = 1002,
};

/// The text of one of the ids above, from the library's language module (LVault in the folder
/// "Lan" + the profile's language beside the library) when it has one, else from the library's
/// own table; empty for any other id.
CString VaultString(UINT id);

} // namespace vault::internal
