#include "OSInfo.h"

#include <cstring>

COSInfo::COSInfo()
{
    std::memset(&m_osvi, 0, sizeof(m_osvi));
    m_osvi.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(&m_osvi))
        std::memset(&m_osvi, 0, sizeof(m_osvi));
}

bool COSInfo::IsNT() const
{
    return m_osvi.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool COSInfo::IsWindows95() const
{
    return GetMajor() == 4 && GetMinor() == 0 && !IsNT();
}

bool COSInfo::IsWindows98() const
{
    return GetMajor() > 3 && GetMinor() != 0 && !IsNT() && !(GetMajor() == 4 && GetMinor() == 90);
}

bool COSInfo::IsWindowsME() const
{
    return GetMajor() == 4 && GetMinor() == 90 && !IsNT();
}

bool COSInfo::IsWindowsNT() const
{
    return GetMajor() == 4 && GetMinor() == 0 && IsNT();
}

bool COSInfo::IsWindows2K() const
{
    return GetMajor() == 5 && GetMinor() == 0 && IsNT();
}

bool COSInfo::IsWindowsXP() const
{
    return GetMajor() == 5 && GetMinor() == 1 && IsNT();
}

COSInfo::_EOSType COSInfo::GetOSType() const
{
    if (IsWindowsNT())
        return eWindowsNT;
    if (IsWindows2K())
        return eWindows2K;
    if (IsWindowsXP())
        return eWindowsXP;
    if (IsWindows95())
        return eWindows95;
    if (IsWindows98())
        return eWindows98;
    if (IsWindowsME())
        return eWindowsME;
    return eUnknown;
}

CString COSInfo::GetOSString() const
{
    static const char* const names[] = {"",           "Windows 95",   "Windows 98", "Windows ME",
                                        "Windows NT", "Windows 2000", "Windows XP"};
    return names[GetOSType()];
}
