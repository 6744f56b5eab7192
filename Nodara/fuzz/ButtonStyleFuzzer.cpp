// Button style files as the content-area designer reads them: the eighth line names the
// preview picture beside the file.
#include "designer/internal/ButtonStyles.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CString line;
    (void)nodara::internal::ButtonPreviewLine(reinterpret_cast<const char*>(pData), nSize, line);
    static const std::filesystem::path s_folder =
        std::filesystem::temp_directory_path() / ("button-styles-" + std::to_string(getpid()));
    std::filesystem::create_directories(s_folder / "Blue");
    std::ofstream(s_folder / "Blue" / "style.btn", std::ios::binary)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    nodara::internal::ButtonStyleList list;
    list.Build((s_folder.string() + "/").c_str());
    (void)list.Select(line);
    (void)list.SelectedPreview().GetLength();
    return 0;
}
