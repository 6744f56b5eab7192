/*
 * Drops the file name from the program's path: "C:\app\x.exe" gives "C:\app\", with the separator
 * kept.
 */
#include "SysVar_ProgramDir.h"

#include "SysVarProvider.h"

#include <io.h>

#include <string>

CStringEx CSysVar_ProgramDir::GetValue(CPageElement*)
{
    char drive[_MAX_DRIVE] = {};
    char folder[_MAX_DIR] = {};
    _splitpath(CSysVarProvider::Get().GetProgramPath().c_str(), drive, folder, nullptr, nullptr);
    return CStringEx(CSysVarProvider::WithSeparator(std::string(drive) + folder).c_str());
}
