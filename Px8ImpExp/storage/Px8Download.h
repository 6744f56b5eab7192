#pragma once

#include <windows.h>

/// The web-file service a host may give a document; nothing in this system supplies one.
class IPx8Download
{
public:
    virtual ~IPx8Download() = default;
    /// Fills pszLocal (room for MAX_PATH characters) with the local copy of the address.
    virtual void GetLocalFile(const char* pszUrl, char* pszLocal) = 0;
    virtual void PrepareFile(const char* pszUrl) = 0;
    virtual int Navigate(const char* pszUrl, int flag) = 0;
};
