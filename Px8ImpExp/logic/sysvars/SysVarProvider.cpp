/*
 * Answers the system variables' questions about the screen, clock, machine, user and open
 * document. Callers go through Get, which returns the provider g_pProvider points at, so Set
 * redirects later queries to another one. The virtual methods wrap Windows calls, several with a
 * fixed or empty fallback, while the static helpers walk from a page element to its document or to
 * the page on view.
 */
#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Px8ImpExp/ValidName.h>

#include <mmsystem.h>
#include <winprofile.h>

namespace {

// Lives as long as the program, so Set can return to it whenever it is given null.
CSysVarProvider g_systemProvider;
CSysVarProvider* g_pProvider = &g_systemProvider;

} // namespace

CSysVarProvider& CSysVarProvider::Get()
{
    return *g_pProvider;
}

void CSysVarProvider::Set(CSysVarProvider* pProvider)
{
    // Only the pointer is kept, so a provider set here must outlive its use.
    g_pProvider = pProvider ? pProvider : &g_systemProvider;
}

SIZE CSysVarProvider::GetScreenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void CSysVarProvider::GetDisplayDepth(int& nPlanes, int& nBitsPerPixel)
{
    // A context made by CreateDC must be released with DeleteDC. If none can be made, the depth is
    // reported as 1 plane of 32 bits.
    HDC hDC = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    nPlanes = hDC ? GetDeviceCaps(hDC, PLANES) : 1;
    nBitsPerPixel = hDC ? GetDeviceCaps(hDC, BITSPIXEL) : 32;
    if (hDC)
        DeleteDC(hDC);
}

POINT CSysVarProvider::GetCursorPos(HWND hWnd)
{
    POINT point = {};
    ::GetCursorPos(&point);
    // Windows gives the position in screen coordinates; this rewrites it in place relative to the
    // window.
    ScreenToClient(hWnd, &point);
    return point;
}

SYSTEMTIME CSysVarProvider::GetLocalTime()
{
    SYSTEMTIME time = {};
    ::GetLocalTime(&time);
    return time;
}

std::string CSysVarProvider::GetShortDatePattern()
{
    char pattern[256] = {};
    GetProfileStringA("intl", "sShortDate", "dd-MM-yy", pattern, sizeof(pattern));
    return pattern;
}

DWORD CSysVarProvider::GetProcessorType()
{
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    return info.dwProcessorType;
}

std::string CSysVarProvider::GetOsName()
{
    // The first test that holds names the system, so the order matters: Me is ruled out before the
    // broader Windows 98 test, and that one before the general 9x test.
    if (pravex::IsWindowsMeOrLater())
        return "Windows Me";
    if (pravex::IsWindows98OrLater())
        return "Windows 98";
    if (pravex::IsWindows9x())
        return "Windows 95";
    if (pravex::IsWindowsNT4OrEarlier())
        return "Windows NT";
    if (pravex::IsWindows2000())
        return "Windows 2000";
    if (pravex::IsWindowsXP())
        return "Windows XP";
    if (pravex::IsWindows2003())
        return "Windows 2003";
    return "Unknown";
}

std::string CSysVarProvider::GetWindowsDir()
{
    // Zeroed so that a failed call returns empty text.
    char path[MAX_PATH] = {};
    GetWindowsDirectoryA(path, MAX_PATH);
    return path;
}

std::string CSysVarProvider::GetSystemDir()
{
    char path[MAX_PATH] = {};
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

std::string CSysVarProvider::GetProgramPath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string CSysVarProvider::GetDesktopDir()
{
    char path[MAX_PATH] = {};
    // The registry value counts only if it is found and not empty.
    if (pravex::GetRegistryString(
            HKEY_CURRENT_USER, "Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders",
            "Desktop", "", path, MAX_PATH)
        && *path)
        return path;
    // Otherwise the folder is built from the Windows one: "C:\WINDOWS" gives "C:\WINDOWS\Desktop".
    return WithSeparator(GetWindowsDir()) + "Desktop";
}

std::string CSysVarProvider::GetTempDir()
{
    char path[MAX_PATH] = {};
    GetTempFolder(path, MAX_PATH);
    return path;
}

std::string CSysVarProvider::GetUserName()
{
    char name[80] = {};
    // Passes in the buffer size in bytes; a name that does not fit makes the call fail and gives
    // empty text.
    DWORD size = sizeof(name);
    return GetUserNameA(name, &size) ? name : "";
}

std::string CSysVarProvider::GetComputerName()
{
    char name[80] = {};
    DWORD size = sizeof(name);
    return GetComputerNameA(name, &size) ? name : "";
}

DWORD CSysVarProvider::GetTime()
{
    // Milliseconds since Windows started, wrapping to 0 after about 49.7 days.
    return timeGetTime();
}

CPx8Document* CSysVarProvider::DocumentOf(CPageElement* pContext)
{
    return pContext ? pContext->GetDocument() : nullptr;
}

CPage* CSysVarProvider::CurrentPageOf(CPageElement* pContext)
{
    // The element's own page serves only to find the view, which may be showing a different page
    // by now.
    CPage* pPage = pContext ? pContext->GetPage() : nullptr;
    CPx8View* pView = pPage ? pPage->GetPx8Window() : nullptr;
    return pView ? pView->GetCurrentPage() : nullptr;
}

// Works on its own copy of the text. Empty text becomes the separator alone.
std::string CSysVarProvider::WithSeparator(std::string text, char separator)
{
    // Folders of this system end in '/'; either separator already there will do.
    if (text.empty() || (text.back() != separator && text.back() != '/' && text.back() != '\\'))
        text += separator;
    return text;
}
