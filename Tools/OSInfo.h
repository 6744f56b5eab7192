#pragma once

#include <afxstr.h>
#include <tools_export.h>
#include <windows.h>

/// The system's version, read once, and its place among the systems the program tells apart.
class TOOLS_EXPORT COSInfo
{
public:
    enum _EOSType {
        eUnknown = 0,
        eWindows95 = 1,
        eWindows98 = 2,
        eWindowsME = 3,
        eWindowsNT = 4,
        eWindows2K = 5,
        eWindowsXP = 6
    };

    /// A failed query leaves the record zero: every test false, type 0.
    COSInfo();
    COSInfo(const COSInfo& other) = default;
    COSInfo& operator=(const COSInfo& other) = default;
    virtual ~COSInfo() = default;

    bool IsWindows95() const;
    bool IsWindows98() const;
    bool IsWindowsME() const;
    /// NT 4.0 only; IsNT tells any NT system.
    bool IsWindowsNT() const;
    bool IsWindows2K() const;
    bool IsWindowsXP() const;
    bool IsNT() const;
    DWORD GetMajor() const { return m_osvi.dwMajorVersion; }
    DWORD GetMinor() const { return m_osvi.dwMinorVersion; }
    DWORD GetBuild() const { return m_osvi.dwBuildNumber; }
    DWORD GetPlatformId() const { return m_osvi.dwPlatformId; }
    CString GetCSDString() const { return m_osvi.szCSDVersion; }
    _EOSType GetOSType() const;
    /// Empty for an unknown system.
    CString GetOSString() const;

protected:
    OSVERSIONINFOA m_osvi;
};
