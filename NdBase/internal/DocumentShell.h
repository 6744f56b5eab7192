#pragma once

#include <afxstr.h>

class CPersistentObject;

namespace ndbase::internal {

/// Hands a file and a parameter text to the map document that holds the object, which opens
/// them; nothing outside a map document.
void ShellExecuteInDocument(CPersistentObject& object, const CString& file,
                            const CString& parameters);

} // namespace ndbase::internal
