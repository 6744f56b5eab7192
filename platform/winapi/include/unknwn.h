#pragma once

#pragma GCC visibility push(default)

#include "guiddef.h"
#include "winerror.h"

// No `interface` macro: Qt's D-Bus classes have members of that name. Interfaces are structs.

#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODV(method) virtual HRESULT method
#define STDMETHODV_(type, method) virtual type method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDMETHODIMPV HRESULT
#define STDMETHODIMPV_(type) type
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE
#define PURE = 0
#define THIS_
#define THIS void
#define DECLARE_INTERFACE(iface) struct DECLSPEC_NOVTABLE iface
#define DECLARE_INTERFACE_(iface, base) struct DECLSPEC_NOVTABLE iface : public base

typedef LONG SCODE;

DEFINE_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct IUnknown
{
    /// On success *ppvObject holds an AddRef'd pointer; on failure it is null.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

struct IClassFactory : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid,
                                                     void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;
};
typedef IClassFactory* LPCLASSFACTORY;

namespace platform {

/// The IID of interface T, for the helpers that ATL writes with __uuidof(T). Interfaces declare
/// theirs with PLATFORM_DECLARE_IID(T, IID_T) after their definition, at global scope.
template <class T> struct InterfaceId;

template <class T> const IID& IidOf()
{
    return InterfaceId<T>::Get();
}

} // namespace platform

#define PLATFORM_DECLARE_IID(Interface, iid)                                                       \
    template <> struct platform::InterfaceId<Interface>                                            \
    {                                                                                              \
        static const IID& Get() { return iid; }                                                    \
    }

PLATFORM_DECLARE_IID(IUnknown, IID_IUnknown);
PLATFORM_DECLARE_IID(IClassFactory, IID_IClassFactory);

#pragma GCC visibility pop
