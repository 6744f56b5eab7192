#pragma once

#pragma GCC visibility push(default)

#include "guiddef.h"
#include "unknwn.h"
#include "winerror.h"

#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106))

typedef enum tagCOINIT {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

typedef enum tagCLSCTX {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL                                                                                 \
    (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

/// Per thread: S_OK on the first call, S_FALSE on nested ones, RPC_E_CHANGED_MODE when a nested
/// call asks for another concurrency model. Each successful call needs its CoUninitialize.
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

/// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* pguid);
/// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; returns the characters written
/// including the terminating NUL (39), or 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
/// *lplpsz is CoTaskMemAlloc'd: the caller frees it with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
/// Accepts the braced form in either case, or a registered ProgID; CO_E_CLASSSTRING otherwise,
/// with *pclsid set to GUID_NULL. A null string gives GUID_NULL and S_OK.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
/// The braced form only.
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
/// REGDB_E_CLASSNOTREG (and GUID_NULL) for a ProgID nobody registered.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
/// *lplpszProgID is CoTaskMemAlloc'd.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

/// Makes an object of a class registered with platform::RegisterComClass; REGDB_E_CLASSNOTREG
/// for any other class, CLASS_E_NOAGGREGATION when pUnkOuter is given.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                         LPVOID* ppv);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                         LPVOID* ppv);

namespace platform {

/// Makes a new object and returns its riid interface, AddRef'd, in *ppv.
using ComClassFactory = HRESULT (*)(REFIID riid, void** ppv);

/// Makes a class known to CoCreateInstance, CLSIDFromProgID and ProgIDFromCLSID. The ProgID
/// (UTF-8, compared without regard to case) may be null. Registering a CLSID again replaces
/// its entry.
void RegisterComClass(REFCLSID clsid, const char* progId, ComClassFactory factory);
/// Returns false when the class was not registered.
bool UnregisterComClass(REFCLSID clsid);

} // namespace platform

#pragma GCC visibility pop
