#pragma once

#include <pictor_export.h>

#include "JList.h"
#include "PictorModule.h"

/// The registry's modules, in the order they were found.
class PICTOR_EXPORT CModuleList : public JList<CPictorModule>
{
};
