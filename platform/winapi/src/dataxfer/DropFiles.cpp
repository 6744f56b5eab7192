// The shell's dropped-file lists.

#include "Formats.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    const std::vector<std::string> files =
        platform::dataxfer::FilesFromDrop(reinterpret_cast<HGLOBAL>(hDrop));
    if (iFile == 0xFFFFFFFF)
        return static_cast<UINT>(files.size());
    if (iFile >= files.size())
        return 0;
    const std::string& file = files[iFile];
    if (!lpszFile)
        return static_cast<UINT>(file.size());
    if (cch == 0)
        return 0;
    const size_t n = std::min<size_t>(file.size(), cch - 1);
    std::memcpy(lpszFile, file.data(), n);
    lpszFile[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL WINAPI DragQueryPoint(HDROP hDrop, LPPOINT lppt)
{
    HGLOBAL h = reinterpret_cast<HGLOBAL>(hDrop);
    const std::string bytes = platform::dataxfer::GlobalBytes(h);
    if (!lppt || bytes.size() < sizeof(DROPFILES))
        return FALSE;
    DROPFILES df;
    std::memcpy(&df, bytes.data(), sizeof df);
    *lppt = df.pt;
    return !df.fNC;
}

void WINAPI DragFinish(HDROP hDrop)
{
    GlobalFree(reinterpret_cast<HGLOBAL>(hDrop));
}

void WINAPI DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    if (!IsWindow(hWnd))
        return;
    const LONG_PTR ex = GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    SetWindowLongPtrA(hWnd, GWL_EXSTYLE,
                      fAccept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}
