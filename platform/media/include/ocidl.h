#pragma once

#pragma GCC visibility push(default)

// The control interfaces a host and its container talk through: class information, connection
// points, drawing into a device context and a state kept in a stream. No control of this
// system implements them; they are here for the host and for controls registered by tests.

#include <oaidl.h>
#include <objidl.h>
#include <windows.h>

typedef DWORD HREFTYPE;

#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2
#define IMPLTYPEFLAG_FRESTRICTED 0x4
#define IMPLTYPEFLAG_FDEFAULTVTABLE 0x8

#ifndef DISP_E_NONAMEDARGS
#define DISP_E_NONAMEDARGS (static_cast<HRESULT>(0x80020007))
#endif

#define CONNECT_E_NOCONNECTION (static_cast<HRESULT>(0x80040200))
#define CONNECT_E_ADVISELIMIT (static_cast<HRESULT>(0x80040201))
#define CONNECT_E_CANNOTCONNECT (static_cast<HRESULT>(0x80040202))

DEFINE_GUID(IID_IProvideClassInfo, 0xB196B283, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34,
            0x1D, 0x07);
DEFINE_GUID(IID_IConnectionPointContainer, 0xB196B284, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00,
            0x34, 0x1D, 0x07);
DEFINE_GUID(IID_IConnectionPoint, 0xB196B286, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34,
            0x1D, 0x07);
DEFINE_GUID(IID_IViewObject, 0x0000010D, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IPersistStreamInit, 0x7FD52380, 0x4E07, 0x101B, 0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E,
            0xC7, 0x13);
/// The layer's own: the layer's type information carries no coclass tables, so a class's list
/// of implemented interfaces is asked for through this extension of the ITypeInfo that
/// IProvideClassInfo::GetClassInfo returns.
DEFINE_GUID(IID_IClassTypeInfo, 0x6E1B4C20, 0x2F7D, 0x4C51, 0x9A, 0x3E, 0x5B, 0x0D, 0x81, 0x47,
            0x22, 0x6C);

/// The interfaces a class implements and the flags of each, with the type information of each.
struct IClassTypeInfo : public ITypeInfo
{
    /// TYPE_E_ELEMENTNOTFOUND past the last implemented interface.
    virtual HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) = 0;
    /// The caller releases *ppTInfo.
    virtual HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE refType, ITypeInfo** ppTInfo) = 0;
};

struct IProvideClassInfo : public IUnknown
{
    /// The class's type information; the caller releases it.
    virtual HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) = 0;
};

struct IConnectionPoint : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) = 0;
    /// The point holds pUnkSink until Unadvise; *pdwCookie is never 0 on success.
    virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    /// CONNECT_E_NOCONNECTION for a cookie the point did not give.
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) = 0;
};

struct IConnectionPointContainer : public IUnknown
{
    /// CONNECT_E_NOCONNECTION when the object fires no events of riid.
    virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

/// Drawing an object's picture into a device context; only Draw is asked for.
struct IViewObject : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                           DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
                                           LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                           BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR),
                                           ULONG_PTR dwContinue) = 0;
};

struct IPersistStreamInit : public IPersist
{
    virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(IStream* pStm) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
};

PLATFORM_DECLARE_IID(IClassTypeInfo, IID_IClassTypeInfo);
PLATFORM_DECLARE_IID(IProvideClassInfo, IID_IProvideClassInfo);
PLATFORM_DECLARE_IID(IConnectionPoint, IID_IConnectionPoint);
PLATFORM_DECLARE_IID(IConnectionPointContainer, IID_IConnectionPointContainer);
PLATFORM_DECLARE_IID(IViewObject, IID_IViewObject);
PLATFORM_DECLARE_IID(IPersistStreamInit, IID_IPersistStreamInit);

#pragma GCC visibility pop
