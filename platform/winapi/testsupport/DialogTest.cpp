#include "TestSeams.h"

#include <platform/DialogTest.h>

namespace platform {

void SetMessageBoxHook(MessageBoxHook hook)
{
    internal::SetMessageBoxHook(std::move(hook));
}

} // namespace platform
