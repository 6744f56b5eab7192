#pragma once

#include "../GuidText.h"

namespace vault::internal {

using vault::GuidFromString;
using vault::GuidToString;

} // namespace vault::internal
