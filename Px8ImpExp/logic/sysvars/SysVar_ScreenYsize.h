#pragma once

#include <Px8ImpExp/IntSystemVariable.h>

#include <px8impexp_export.h>

/// The screen's size when the variable was made.
class PX8IMPEXP_EXPORT CSysVar_ScreenYsize : public CIntSystemVariable
{
public:
    CSysVar_ScreenYsize();
};
