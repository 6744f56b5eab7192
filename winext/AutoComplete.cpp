#include "AutoComplete.h"

int SetupForAutoComplete(HWND hWndEdit, DWORD dwFlags)
{
    if (!hWndEdit)
        return FALSE;
    HMODULE shell = LoadLibraryA("SHLWAPI.DLL");
    if (!shell)
        return FALSE;
    using SHAutoCompleteProc = HRESULT(WINAPI*)(HWND, DWORD);
    BOOL accepted = FALSE;
    if (auto complete =
            reinterpret_cast<SHAutoCompleteProc>(GetProcAddress(shell, "SHAutoComplete")))
        accepted = complete(hWndEdit, dwFlags) >= 0;
    FreeLibrary(shell);
    return accepted;
}
