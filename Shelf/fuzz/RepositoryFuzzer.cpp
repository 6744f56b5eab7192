// "shelf.prj" is read back at every start, through the catalogue window's own factory: a file
// damaged on disk must give a usable catalogue, never a crash or a hang.
#include <Shelf/ShelfCWnd.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>

#include <unistd.h>
#include <winreg.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string RepositoryFuzzerFolder()
{
    static const std::string folder = [] {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/shelf-fuzz-"
                                + std::to_string(getpid());
        std::filesystem::create_directories(dir + "/repo");
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        return dir;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = RepositoryFuzzerFolder();
    if (FILE* pFile = std::fopen((folder + "/repo/shelf.prj").c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, pFile);
        std::fclose(pFile);
    }
    CShelfCWnd window;
    window.SetRepositoryFolder((folder + "/repo").c_str());
    if (window.LoadState()) {
        // What was loaded is stored again, as the next SaveState would.
        CBinStorageManager out(&window);
        CDataBlock block;
        if (CStorage* pStorage = out.CreateStorage(&window))
            if (window.Save(pStorage, true))
                (void)out.Save(block);
    }
    return 0;
}
