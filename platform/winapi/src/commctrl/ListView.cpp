#include "CommonControls.h"
namespace platform::internal {
ATOM RegisterListViewClass()
{
    return 0;
}
} // namespace platform::internal
