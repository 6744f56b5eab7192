// The shell's path compaction to a width in pixels: with GDI, so it lives beside the text code.
#include <shlwapi.h>
#include <windows.h>
#include <wingdi.h>

#include <cstring>
#include <string>

BOOL PathCompactPathA(HDC hDC, LPSTR pszPath, UINT dx)
{
    if (!pszPath)
        return FALSE;
    // Measured with the font selected into the device context; without one, the screen's.
    HDC dc = hDC ? hDC : GetDC(nullptr);
    const auto fits = [dc, dx](const char* text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        return size.cx <= static_cast<LONG>(dx);
    };
    const size_t length = std::strlen(pszPath);
    if (!fits(pszPath)) {
        // The longest compaction that fits, down to the bare ellipsis.
        std::string buffer(length + 1, '\0');
        for (size_t chars = length - 1; chars > 0; --chars) {
            PathCompactPathExA(buffer.data(), pszPath, static_cast<UINT>(chars + 1), 0);
            if (chars <= 3 || fits(buffer.c_str()))
                break;
        }
        std::strcpy(pszPath, buffer.c_str());
    }
    if (!hDC)
        ReleaseDC(nullptr, dc);
    return TRUE;
}
