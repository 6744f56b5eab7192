#pragma once

#include <px8impexp_export.h>

class CVarList;

/// Makes the system variables ("@Time", "@PageNum" …): the one place that knows them all, so
/// that the list that holds them does not.
class PX8IMPEXP_EXPORT CSysVarFactory
{
public:
    /// Appends one of each, in the order scripts have always listed them.
    static void AddAll(CVarList& list);
};
