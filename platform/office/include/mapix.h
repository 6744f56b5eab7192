#pragma once

// The messaging interface's entry points and session. A program loads "mapi32.dll" and finds
// MAPIInitialize, MAPIUninitialize and MAPILogonEx in it by their ordinals 21, 23 and 11.

#include <mapidefs.h>

#define MAPI_LOGON_UI 0x00000001u
#define MAPI_NEW_SESSION 0x00000002u
#define MAPI_ALLOW_OTHERS 0x00000008u
#define MAPI_EXPLICIT_PROFILE 0x00000010u
#define MAPI_FORCE_DOWNLOAD 0x00001000u

#define MAPI_INIT_VERSION 0

typedef struct
{
    ULONG ulVersion;
    ULONG ulFlags;
} MAPIINIT_0, *LPMAPIINIT_0;

DEFINE_GUID(IID_IMAPISession, 0x00020300, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

/// A logged-on session.
struct IMAPISession : IUnknown
{
    /// The address book; *lppAdrBook is released by the caller.
    virtual HRESULT STDMETHODCALLTYPE OpenAddressBook(ULONG_PTR ulUIParam, LPCIID lpInterface,
                                                      ULONG ulFlags, LPADRBOOK* lppAdrBook) = 0;
    virtual HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR ulUIParam, ULONG ulFlags,
                                             ULONG ulReserved) = 0;
};
typedef IMAPISession* LPMAPISESSION;

PLATFORM_DECLARE_IID(IMAPISession, IID_IMAPISession);

typedef HRESULT(STDAPICALLTYPE* LPMAPIINITIALIZE)(LPVOID lpMapiInit);
typedef void(STDAPICALLTYPE* LPMAPIUNINITIALIZE)();
typedef HRESULT(STDAPICALLTYPE* LPMAPILOGONEX)(ULONG_PTR ulUIParam, LPTSTR lpszProfileName,
                                               LPTSTR lpszPassword, ULONG ulFlags,
                                               LPMAPISESSION* lppSession);

namespace platform {

/// The controls of the address book's Address dialog, for tests that answer it.
constexpr int kAddressPeopleList = 1001;
constexpr int kAddressAddButton = 1002;
constexpr int kAddressRemoveButton = 1003;
constexpr int kAddressWellList = 1004;

} // namespace platform
