// Opens arbitrary bytes as an archive and extracts every item to memory, encrypted ones too.
#include <zipkit.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    HZIP archive = OpenZipU(bytes.data(), static_cast<unsigned int>(bytes.size()), "secret");
    if (!archive)
        return 0;
    ZIPENTRY entry;
    GetZipItem(archive, -1, &entry);
    const int count = entry.index;
    unsigned char buffer[4096];
    for (int i = 0; i < count && i < 64; ++i) {
        if (GetZipItem(archive, i, &entry) != ZR_OK)
            continue;
        // Bounded reads: a claimed size is never trusted for an allocation.
        for (int round = 0; round < 256; ++round) {
            if (UnzipItem(archive, i, buffer, sizeof buffer) != ZR_MORE)
                break;
        }
    }
    CloseZipU(archive);
    return 0;
}
