// Any bytes as a map archive: an exit code comes out, never a crash or a leak.

#include "MMapReader.h"

#include <objbase.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bInitialised = (CoInitialize(nullptr), true);
    (void)bInitialised;
    std::string xml;
    CMMapReader::Convert(data, size, xml);
    return 0;
}
