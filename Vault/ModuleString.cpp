#include "ModuleString.h"

CString LoadModuleString(HMODULE hLanguage, HMODULE hModule, UINT id)
{
    CString text;
    if (hLanguage && text.LoadString(hLanguage, id) && !text.IsEmpty())
        return text;
    // A null handle would mean the program's table.
    if (!hModule || !text.LoadString(hModule, id))
        text.Empty();
    return text;
}
