#pragma once

#pragma GCC visibility push(default)

// The shell's links. A link here is a symbolic link: loading one reads its target, and a file
// that is no symbolic link fails to load as a missing one does.

#include "fileapi.h"
#include "objidl.h"
#include "unknwn.h"

DEFINE_GUID(CLSID_ShellLink, 0x00021401, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IShellLinkA, 0x000214EE, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

// GetPath
#define SLGP_SHORTPATH 0x0001
#define SLGP_UNCPRIORITY 0x0002
#define SLGP_RAWPATH 0x0004

// Resolve
#define SLR_NO_UI 0x0001
#define SLR_UPDATE 0x0004

struct IShellLinkA : IUnknown
{
    /// The target (the link's own text when SLGP_RAWPATH), cut to cch characters with its zero;
    /// S_FALSE with an empty text when the link has no target. pfd may be null.
    virtual HRESULT STDMETHODCALLTYPE GetPath(LPSTR pszFile, int cch, WIN32_FIND_DATAA* pfd,
                                              DWORD fFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPath(LPCSTR pszFile) = 0;
    /// S_OK when the target exists; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when it does not.
    /// No user interface is shown, whatever the flags.
    virtual HRESULT STDMETHODCALLTYPE Resolve(HWND hwnd, DWORD fFlags) = 0;
};

PLATFORM_DECLARE_IID(IShellLinkA, IID_IShellLinkA);

#pragma GCC visibility pop
