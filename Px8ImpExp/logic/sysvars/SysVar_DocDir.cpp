/*
 * Gives the folder of the context's document, or empty text without a document or path.
 */
#include "SysVar_DocDir.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/SystemHelpers.h>

#include <io.h>

#include <string>

CStringEx CSysVar_DocDir::GetValue(CPageElement* pContext)
{
    CPx8Document* pDocument = CSysVarProvider::DocumentOf(pContext);
    const char* pszPath = pDocument ? pDocument->GetDocPath() : nullptr;
    if (!pszPath)
        return CStringEx();
    char drive[_MAX_DRIVE] = {};
    char folder[_MAX_DIR] = {};
    // "C:\docs\a.txt" splits into "C:" and "\docs\"; the name and extension are dropped.
    _splitpath(pszPath, drive, folder, nullptr, nullptr);
    const std::string text = std::string(drive) + folder;
    return CStringEx(
        CSysVarProvider::WithSeparator(text, pravex::IsHttpUrl(text.c_str()) ? '/' : '\\').c_str());
}
