#pragma once

#include <NdBase/GuidHash.h>

namespace ndbase::internal {

using ndbase::GuidEqual;
using ndbase::GuidHash;

} // namespace ndbase::internal
