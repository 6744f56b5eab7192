#pragma once

#include <afxstr.h>
#include <vault_export.h>
#include <windows.h>

/// A module's text: the language module's when it has a non-empty one for the id, else the
/// module's own; empty when neither has it. Either handle may be null. Looked up in these two
/// modules only, not the resource chain, where another module's table may answer the same id.
VAULT_EXPORT CString LoadModuleString(HMODULE hLanguage, HMODULE hModule, UINT id);
