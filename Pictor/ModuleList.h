#pragma once

#include "JList.h"
#include "PictorModule.h"

/// The registry's modules, in the order they were found.
class CModuleList : public JList<CPictorModule>
{
};
