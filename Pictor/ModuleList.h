#pragma once

#include "JList.h"
#include "PictorModule.h"

#include <pictor_export.h>

/// The registry's modules, in the order they were found.
class PICTOR_EXPORT CModuleList : public JList<CPictorModule>
{
};
