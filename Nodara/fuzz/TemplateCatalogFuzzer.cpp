// "translations.ini" files of the template root and of a category, as the template page reads
// them: categories, templates per mode and the template each thumbnail stands for.
#include "designer/internal/TemplateCatalog.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::filesystem::path s_root =
        std::filesystem::temp_directory_path() / ("template-catalog-" + std::to_string(getpid()));
    std::filesystem::remove_all(s_root);
    std::filesystem::create_directories(s_root / "Business");
    // A form feed parts the root's file from the category's.
    const std::string input(reinterpret_cast<const char*>(pData), nSize);
    const std::size_t nCut = input.find('\f');
    std::ofstream(s_root / "translations.ini", std::ios::binary) << input.substr(0, nCut);
    std::ofstream(s_root / "Business" / "translations.ini", std::ios::binary)
        << (nCut == std::string::npos ? input : input.substr(nCut + 1));
    const CString root = (s_root.string() + "/").c_str();
    for (const int nMode : {0, 3}) {
        for (const auto& category : nodara::internal::ListTemplateCategories(root, "DE", nMode))
            (void)category.path.GetLength();
        for (const auto& entry : nodara::internal::ListTemplates(root + "Business/", "DE", nMode)) {
            const CString path = nodara::internal::TemplateOfThumbnail(entry.path);
            (void)nodara::internal::TemplateDisplayName(path, "DE");
        }
    }
    return 0;
}
