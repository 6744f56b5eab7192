// A template file read as the export wizard's preview page reads it: a root without a page is
// refused, and what is taken has its bars and content area looked at.
#include "app/NdFileHandle.h"
#include "designer/WizPage4.h"

#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::filesystem::path s_file =
        std::filesystem::temp_directory_path()
        / ("wizard-template-" + std::to_string(getpid()) + ".tdf");
    std::ofstream(s_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    CPageDefinitionGenerator* pTemplate = nullptr;
    if (CWizPage4::ReadTemplateFile(s_file.c_str(), table, pTemplate)
        == CWizPage4::FileRead::Read) {
        CPageDef* pPage = pTemplate->GetPage();
        (void)pPage->GetTopBar();
        (void)pPage->GetLeftBar();
        (void)pTemplate->GetContentArea();
        pPage->AutoPositionChildItems();
    }
    return 0;
}
