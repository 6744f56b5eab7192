#include "TestSeams.h"

#include <platform/CommonDialogTest.h>

namespace platform {

void SetCommonDialogHook(CommonDialogHook hook)
{
    internal::SetCommonDialogHook(std::move(hook));
}

} // namespace platform
