#pragma once

class CVarList;

/// Appends one of each system variable ("@Time", "@PageNum" …), in the order scripts have
/// always listed them. The system-variable factory (SysVarFactory.cpp) defines it: it alone
/// knows them all, and they read the pages that hold the list.
void AddSystemVariables(CVarList& list);
