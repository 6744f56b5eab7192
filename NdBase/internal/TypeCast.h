#pragma once

#include <Vault/TypeCast.h>

namespace ndbase::internal {

using vault::CTypeCast;
using vault::FastCast;

} // namespace ndbase::internal
