#include "FailureSeam.h"

#include <platform/FailureTest.h>

namespace platform {

void SetFailureHook(FailureHook hook)
{
    internal::SetFailureHook(std::move(hook));
}

} // namespace platform
