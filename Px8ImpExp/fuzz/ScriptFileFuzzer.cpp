// Damaged script files: the first byte picks the packed form ('P') or plain text; the reader
// gives a text or nothing, never more than the file's stated length.

#include <Px8ImpExp/Scripts.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

/// This process's own file of the extension.
std::string ScriptFileFuzzerPath(const char* pszExtension)
{
    char name[] = "/tmp/px8-fuzz-script-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    std::remove(name);
    return std::string(name) + pszExtension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const std::string packed = ScriptFileFuzzerPath(".p8cs");
    static const std::string plain = ScriptFileFuzzerPath(".js");
    const std::string& path = data[0] == 'P' ? packed : plain;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    CScripts scripts;
    GUID id = GUID_NULL;
    if (std::unique_ptr<char[]> text = scripts.ReadScript(path.c_str(), id)) {
        volatile std::size_t length = std::strlen(text.get());
        (void)length;
    }
    return 0;
}
