// A predefined template file read as the quick export reads it: plain page definitions, the
// root refused without a page, then the clone into the web export's page classes.
#include "app/NdFileHandle.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlTemplateConversion.h"

#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    CXMLStorageManager manager(&table);
    if (!manager.Load(pData, static_cast<LONG>(nSize), false))
        return 0;
    CPageDefinitionGenerator* pRoot = CHtmlTemplateConversion::FindGenerator(&manager);
    if (!pRoot || !pRoot->GetPage())
        return 0;
    CHtmlTemplateConversion conversion;
    if (CHtmlPageGenerator* pClone = conversion.Convert(&manager)) {
        (void)pClone->GetPage();
        pClone->Delete();
    }
    conversion.Restore();
    // The table makes plain definitions again.
    if (table.GetCreator() != &factory)
        __builtin_trap();
    return 0;
}
