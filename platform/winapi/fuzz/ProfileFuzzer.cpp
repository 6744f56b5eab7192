// Settings files come from any folder a user connects: a side file or a folder's settings is
// read, and then edited in place, whatever it holds.

#include <unistd.h>
#include <winprofile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static const std::string path = "/tmp/profile-fuzz-" + std::to_string(getpid()) + ".ini";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    char value[260];
    char names[4096];
    GetPrivateProfileStringA("General", "Description", "", value, sizeof value, path.c_str());
    GetPrivateProfileStringA("Settings", "Name", "-", value, sizeof value, path.c_str());
    GetPrivateProfileIntA("Settings", "FontHeight", 12, path.c_str());
    GetPrivateProfileSectionA("General", names, sizeof names, path.c_str());
    GetPrivateProfileSectionNamesA(names, sizeof names, path.c_str());
    GetPrivateProfileStringA("General", nullptr, "", names, sizeof names, path.c_str());
    WritePrivateProfileStringA("General", "Keywords", "sand sun", path.c_str());
    WritePrivateProfileStringA("General", "Filter", nullptr, path.c_str());
    GetPrivateProfileStringA("General", "Keywords", "", value, sizeof value, path.c_str());
    std::remove(path.c_str());
    return 0;
}
