#pragma once

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <string>

class CPage;
class CPageElement;
class CPageManager;
class CPx8Document;

/// Where system variables get the world from: the screen, the clock, the machine and the
/// user. Tests put a fake in its place.
class PX8IMPEXP_EXPORT CSysVarProvider
{
public:
    virtual ~CSysVarProvider() = default;

    /// The one in use; the system's unless Set was given another.
    static CSysVarProvider& Get();
    /// Null puts the system's back; the caller keeps ownership.
    static void Set(CSysVarProvider* pProvider);

    virtual SIZE GetScreenSize();
    virtual void GetDisplayDepth(int& nPlanes, int& nBitsPerPixel);
    /// The mouse in the window's client coordinates.
    virtual POINT GetCursorPos(HWND hWnd);
    virtual SYSTEMTIME GetLocalTime();
    /// The user's short-date pattern; "dd-MM-yy" when none is set.
    virtual std::string GetShortDatePattern();
    virtual DWORD GetProcessorType();
    /// "Windows Me", "Windows 98" … "Unknown".
    virtual std::string GetOsName();
    virtual std::string GetWindowsDir();
    virtual std::string GetSystemDir();
    virtual std::string GetProgramPath();
    /// The user's desktop folder, without a trailing separator.
    virtual std::string GetDesktopDir();
    virtual std::string GetTempDir();
    virtual std::string GetUserName();
    virtual std::string GetComputerName();
    virtual DWORD GetTime();

    // What a context element stands in: null for each missing link.
    static CPx8Document* DocumentOf(CPageElement* pContext);
    /// The page the view showing the context's page shows now.
    static CPage* CurrentPageOf(CPageElement* pContext);
    /// text with a trailing separator added when it has none of either kind.
    static std::string WithSeparator(std::string text, char separator = '\\');
};
