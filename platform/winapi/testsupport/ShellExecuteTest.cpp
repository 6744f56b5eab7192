#include "TestSeams.h"

#include <platform/ShellExecuteTest.h>

namespace platform {

void SetShellExecuteHook(ShellExecuteHook hook)
{
    internal::SetShellExecuteHook(std::move(hook));
}

} // namespace platform
