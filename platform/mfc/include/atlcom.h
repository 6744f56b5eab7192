#pragma once

#pragma GCC visibility push(default)

// ATL's COM objects: the reference-counted root, the most-derived wrapper CComObject, interface
// maps, the module lock, dual interfaces over type information, enumerators.

#include "atlbase.h"

#include <oaidl.h>
#include <windows.h>

#include <limits>
#include <vector>

DEFINE_GUID(IID_ISupportErrorInfo, 0xDF0B3D60, 0x548F, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B,
            0xD1, 0x19);

/// Whether the object's interface riid leaves error objects for its failures.
struct ISupportErrorInfo : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) = 0;
};
PLATFORM_DECLARE_IID(ISupportErrorInfo, IID_ISupportErrorInfo);

namespace ATL {

class CComCriticalSection
{
public:
    CComCriticalSection() noexcept { m_sec.DebugInfo = nullptr; }
    HRESULT Init() noexcept
    {
        InitializeCriticalSection(&m_sec);
        return S_OK;
    }
    HRESULT Term() noexcept
    {
        if (m_sec.DebugInfo)
            DeleteCriticalSection(&m_sec);
        m_sec.DebugInfo = nullptr;
        return S_OK;
    }
    HRESULT Lock() noexcept
    {
        EnterCriticalSection(&m_sec);
        return S_OK;
    }
    HRESULT Unlock() noexcept
    {
        LeaveCriticalSection(&m_sec);
        return S_OK;
    }

    CRITICAL_SECTION m_sec;
};

/// Initialised and deleted with the object.
class CComAutoCriticalSection : public CComCriticalSection
{
public:
    CComAutoCriticalSection() { Init(); }
    ~CComAutoCriticalSection() { Term(); }
    CComAutoCriticalSection(const CComAutoCriticalSection&) = delete;
    CComAutoCriticalSection& operator=(const CComAutoCriticalSection&) = delete;
};

class CComFakeCriticalSection
{
public:
    HRESULT Init() noexcept { return S_OK; }
    HRESULT Term() noexcept { return S_OK; }
    HRESULT Lock() noexcept { return S_OK; }
    HRESULT Unlock() noexcept { return S_OK; }
};

class CComMultiThreadModel
{
public:
    static ULONG WINAPI Increment(LONG* p) noexcept { return InterlockedIncrement(p); }
    static ULONG WINAPI Decrement(LONG* p) noexcept { return InterlockedDecrement(p); }
    using AutoCriticalSection = CComAutoCriticalSection;
    using CriticalSection = CComCriticalSection;
};

class CComSingleThreadModel
{
public:
    static ULONG WINAPI Increment(LONG* p) noexcept { return ++(*p); }
    static ULONG WINAPI Decrement(LONG* p) noexcept { return --(*p); }
    using AutoCriticalSection = CComFakeCriticalSection;
    using CriticalSection = CComFakeCriticalSection;
};

/// One row of an interface map. A row with piid answers that interface with cast(pThis); a
/// chaining row (no piid) repeats the lookup over chain() with cast(pThis) as the object.
struct _ATL_INTMAP_ENTRY
{
    const IID* piid;
    void* (*cast)(void* pThis);
    const _ATL_INTMAP_ENTRY* (*chain)();
};

typedef void(__stdcall _ATL_TERMFUNC)(DWORD_PTR dw);

/// The module object: counts the locks its COM objects hold, owns the lock that type
/// information holders load under, and runs the termination list when the process ends.
class CAtlModule
{
public:
    CAtlModule() noexcept;
    virtual ~CAtlModule(); // runs the termination list, the last added first
    CAtlModule(const CAtlModule&) = delete;
    CAtlModule& operator=(const CAtlModule&) = delete;

    virtual LONG Lock() noexcept { return InterlockedIncrement(&m_nLockCnt); }
    virtual LONG Unlock() noexcept { return InterlockedDecrement(&m_nLockCnt); }
    virtual LONG GetLockCount() noexcept { return m_nLockCnt; }
    HRESULT AddTermFunc(_ATL_TERMFUNC* pFunc, DWORD_PTR dw);

    CComCriticalSection m_csStaticDataInitAndTypeInfo;

private:
    struct TermEntry
    {
        _ATL_TERMFUNC* pFunc;
        DWORD_PTR dw;
    };

    LONG m_nLockCnt = 0;
    std::vector<TermEntry> m_termFuncs;
};

/// The process's module object; every library's objects count on it.
extern CAtlModule* _pAtlModule;

class CComObjectRootBase
{
public:
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    /// The interface-map lookup: IUnknown gives the first answering row's interface, other
    /// ids the first matching row, following chaining rows. E_NOINTERFACE with *ppvObject null
    /// when nothing answers (an empty map answers not even IUnknown).
    static HRESULT WINAPI InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries,
                                                 REFIID iid, void** ppvObject);

    LONG m_dwRef = 0;
};

/// The reference count (starting at 0) and the object's lock.
template <class ThreadModel> class CComObjectRootEx : public CComObjectRootBase
{
public:
    using _ThreadModel = ThreadModel;
    using _CritSec = typename ThreadModel::AutoCriticalSection;

    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
    void Lock() { m_critsec.Lock(); }
    void Unlock() { m_critsec.Unlock(); }

    _CritSec m_critsec;
};

using CComObjectRoot = CComObjectRootEx<CComMultiThreadModel>;

/// The most derived class of a COM object of class Base: IUnknown over Base's interface map,
/// one module lock while it lives, FinalRelease once before Base's destructor.
template <class Base> class CComObject final : public Base
{
public:
    using _BaseClass = Base;

    explicit CComObject(void* = nullptr) { _pAtlModule->Lock(); }
    // Far below zero, so references taken and dropped during clean-up cannot delete it again.
    ~CComObject()
    {
        this->m_dwRef = -(std::numeric_limits<LONG>::max() / 2);
        this->FinalRelease();
        _pAtlModule->Unlock();
    }

    STDMETHOD_(ULONG, AddRef)() { return this->InternalAddRef(); }
    STDMETHOD_(ULONG, Release)()
    {
        const ULONG l = this->InternalRelease();
        if (l == 0)
            delete this;
        return l;
    }
    STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject)
    {
        return this->_InternalQueryInterface(iid, ppvObject);
    }
    template <class Q> HRESULT STDMETHODCALLTYPE QueryInterface(Q** pp)
    {
        return QueryInterface(platform::IidOf<Q>(), reinterpret_cast<void**>(pp));
    }

    /// A new object with a count of 0 (FinalConstruct has run); the caller takes the first
    /// reference.
    static HRESULT WINAPI CreateInstance(CComObject<Base>** pp)
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        auto* p = new CComObject<Base>();
        p->InternalAddRef();
        const HRESULT hr = p->FinalConstruct();
        p->InternalRelease();
        if (FAILED(hr)) {
            delete p;
            return hr;
        }
        *pp = p;
        return S_OK;
    }
};

/// The class id of a creatable class, and its objects made and queried in one step.
template <class T, const CLSID* pclsid = &CLSID_NULL> class CComCoClass
{
public:
    static const CLSID& WINAPI GetObjectCLSID() { return *pclsid; }
    static LPCTSTR WINAPI GetObjectDescription() { return nullptr; }

    template <class Q> static HRESULT CreateInstance(Q** pp)
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        CComObject<T>* p = nullptr;
        HRESULT hr = CComObject<T>::CreateInstance(&p);
        if (FAILED(hr))
            return hr;
        p->AddRef();
        hr = p->QueryInterface(platform::IidOf<Q>(), reinterpret_cast<void**>(pp));
        p->Release();
        return hr;
    }

    /// Leaves an error object with the text for the caller and returns hRes.
    static HRESULT WINAPI Error(LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0);
    static HRESULT WINAPI Error(LPCSTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0);
};

/// Sets the thread's error object (source: the class's ProgID-less class id text) and returns
/// hRes, or E_FAIL for 0.
HRESULT WINAPI AtlSetErrorInfo(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid,
                               HRESULT hRes);

template <class T, const CLSID* pclsid>
HRESULT WINAPI CComCoClass<T, pclsid>::Error(LPCOLESTR lpszDesc, const IID& iid, HRESULT hRes)
{
    return AtlSetErrorInfo(*pclsid, lpszDesc, iid, hRes);
}

template <class T, const CLSID* pclsid>
HRESULT WINAPI CComCoClass<T, pclsid>::Error(LPCSTR lpszDesc, const IID& iid, HRESULT hRes)
{
    const CComBSTR text(lpszDesc);
    return AtlSetErrorInfo(*pclsid, text.m_str, iid, hRes);
}

/// Loads and keeps the type information of one interface from the registered type library of
/// its library id and version, for all objects of the classes that use it. Built as an
/// aggregate: {&iid, &libid, major, minor}.
class CComTypeInfoHolder
{
public:
    /// S_OK once loaded; otherwise the loader's failure, and the next call tries again.
    HRESULT GetTI(LCID lcid);
    HRESULT GetTI(LCID lcid, ITypeInfo** ppInfo);
    /// itinfo is not looked at; *pptinfo carries a new reference, null on failure.
    HRESULT GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo);
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgdispid);
    HRESULT Invoke(IDispatch* p, DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags,
                   DISPPARAMS* pdispparams, VARIANT* pvarResult, EXCEPINFO* pexcepinfo,
                   UINT* puArgErr);
    /// Releases the type information; on the module's termination list once loaded.
    static void __stdcall Cleanup(DWORD_PTR dw);

    const GUID* m_pguid;
    const GUID* m_plibid;
    WORD m_wMajor;
    WORD m_wMinor;
    ITypeInfo* m_pInfo = nullptr;
    long m_dwRef = 0;
};

/// A dual interface T answered through the type information of *piid in library *plibid.
template <class T, const IID* piid, const GUID* plibid, WORD wMajor = 1, WORD wMinor = 0,
          class tihclass = CComTypeInfoHolder>
class IDispatchImpl : public T
{
public:
    using _tihclass = tihclass;

    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo)
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT itinfo, LCID lcid, ITypeInfo** pptinfo)
    {
        if (itinfo != 0)
            return DISP_E_BADINDEX;
        return _tih.GetTypeInfo(itinfo, lcid, pptinfo);
    }
    STDMETHOD(GetIDsOfNames)
    (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid)
    {
        return _tih.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
    }
    STDMETHOD(Invoke)
    (DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
     VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr)
    {
        return _tih.Invoke(static_cast<IDispatch*>(static_cast<T*>(this)), dispidMember, riid, lcid,
                           wFlags, pdispparams, pvarResult, pexcepinfo, puArgErr);
    }

protected:
    static inline tihclass _tih = {piid, plibid, wMajor, wMinor};
};

/// Error objects for the one interface *piid.
template <const IID* piid> class ISupportErrorInfoImpl : public ISupportErrorInfo
{
public:
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid)
    {
        return IsEqualIID(riid, *piid) ? S_OK : S_FALSE;
    }
};

enum CComEnumFlags {
    AtlFlagNoCopy = 0,        // the enumerator reads the caller's elements, kept by pUnk
    AtlFlagTakeOwnership = 2, // the enumerator frees the array (allocated with new[])
    AtlFlagCopy = 3           // the enumerator keeps its own copies
};

template <class T> struct _Copy;
template <> struct _Copy<VARIANT>
{
    static HRESULT copy(VARIANT* p1, const VARIANT* p2)
    {
        p1->vt = VT_EMPTY;
        return VariantCopy(p1, p2);
    }
    static void init(VARIANT* p) { VariantInit(p); }
    static void destroy(VARIANT* p) { VariantClear(p); }
};

/// The enumerator over [begin, end) of interface Base (IEnumVARIANT and its kind); made as
/// CComObject<CComEnum<...>> and filled with Init.
template <class Base, const IID* piid, class T, class Copy> class CComEnumImpl : public Base
{
public:
    CComEnumImpl() = default;
    virtual ~CComEnumImpl()
    {
        if (m_owned) {
            for (T* p = m_begin; p != m_end; ++p)
                Copy::destroy(p);
            delete[] m_begin;
        }
    }
    CComEnumImpl(const CComEnumImpl&) = delete;
    CComEnumImpl& operator=(const CComEnumImpl&) = delete;

    /// pUnk keeps the elements alive for AtlFlagNoCopy; it is held as long as the enumerator.
    HRESULT Init(T* begin, T* end, IUnknown* pUnk, CComEnumFlags flags = AtlFlagNoCopy)
    {
        if (flags == AtlFlagCopy) {
            const size_t n = static_cast<size_t>(end - begin);
            T* copy = new T[n > 0 ? n : 1];
            for (size_t i = 0; i < n; ++i) {
                Copy::init(&copy[i]);
                const HRESULT hr = Copy::copy(&copy[i], &begin[i]);
                if (FAILED(hr)) {
                    for (size_t j = 0; j <= i; ++j)
                        Copy::destroy(&copy[j]);
                    delete[] copy;
                    return hr;
                }
            }
            begin = copy;
            end = copy + n;
        }
        m_owned = flags != AtlFlagNoCopy;
        m_begin = m_iter = begin;
        m_end = end;
        m_spUnk = pUnk;
        return S_OK;
    }

    /// S_FALSE when fewer than celt were left; *pceltFetched may be null only for one element.
    STDMETHOD(Next)(ULONG celt, T* rgelt, ULONG* pceltFetched)
    {
        if (pceltFetched)
            *pceltFetched = 0;
        if (!rgelt || (celt > 1 && !pceltFetched))
            return E_POINTER;
        ULONG fetched = 0;
        while (fetched < celt && m_iter != m_end) {
            const HRESULT hr = Copy::copy(&rgelt[fetched], m_iter);
            if (FAILED(hr)) {
                while (fetched > 0)
                    Copy::destroy(&rgelt[--fetched]);
                return hr;
            }
            ++fetched;
            ++m_iter;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    /// S_FALSE, at the end, when fewer than celt were left.
    STDMETHOD(Skip)(ULONG celt)
    {
        const auto left = static_cast<ULONG>(m_end - m_iter);
        if (celt > left) {
            m_iter = m_end;
            return S_FALSE;
        }
        m_iter += celt;
        return S_OK;
    }
    STDMETHOD(Reset)()
    {
        m_iter = m_begin;
        return S_OK;
    }
    /// A second enumerator at the same place over the same elements; it keeps this one alive.
    STDMETHOD(Clone)(Base** ppEnum);

    T* m_begin = nullptr;
    T* m_end = nullptr;
    T* m_iter = nullptr;
    CComPtr<IUnknown> m_spUnk;

private:
    bool m_owned = false;
};

template <class Base, const IID* piid, class T, class Copy,
          class ThreadModel = CComMultiThreadModel>
class CComEnum : public CComEnumImpl<Base, piid, T, Copy>, public CComObjectRootEx<ThreadModel>
{
public:
    using _ComMapClass = CComEnum;
    static const _ATL_INTMAP_ENTRY* _GetEntries()
    {
        static const _ATL_INTMAP_ENTRY entries[] = {
            {piid, [](void* p) -> void* { return static_cast<Base*>(static_cast<CComEnum*>(p)); },
             nullptr},
            {nullptr, nullptr, nullptr}};
        return entries;
    }
    HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject)
    {
        return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject);
    }
};

template <class Base, const IID* piid, class T, class Copy>
HRESULT STDMETHODCALLTYPE CComEnumImpl<Base, piid, T, Copy>::Clone(Base** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    using Enum = CComObject<CComEnum<Base, piid, T, Copy>>;
    Enum* p = nullptr;
    HRESULT hr = Enum::CreateInstance(&p);
    if (FAILED(hr))
        return hr;
    p->AddRef();
    // The clone reads this enumerator's elements and holds it, so they outlive both.
    hr = p->Init(m_begin, m_end, static_cast<Base*>(this), AtlFlagNoCopy);
    if (SUCCEEDED(hr)) {
        p->m_iter = p->m_begin + (m_iter - m_begin);
        hr = p->QueryInterface(*piid, reinterpret_cast<void**>(ppEnum));
    }
    p->Release();
    return hr;
}

} // namespace ATL

// The interface map of class x: rows from COM_INTERFACE_ENTRY... up to END_COM_MAP.
#define BEGIN_COM_MAP(x)                                                                           \
public:                                                                                            \
    using _ComMapClass = x;                                                                        \
    static const ::ATL::_ATL_INTMAP_ENTRY* _GetEntries()                                           \
    {                                                                                              \
        static const ::ATL::_ATL_INTMAP_ENTRY _entries[] = {

#define COM_INTERFACE_ENTRY(x)                                                                     \
    {&::platform::IidOf<x>(),                                                                      \
     [](void* p) -> void* { return static_cast<x*>(static_cast<_ComMapClass*>(p)); }, nullptr},

#define COM_INTERFACE_ENTRY_IID(iid, x)                                                            \
    {&(iid), [](void* p) -> void* { return static_cast<x*>(static_cast<_ComMapClass*>(p)); },      \
     nullptr},

// Interface x reached through x2, where the class has more than one x.
#define COM_INTERFACE_ENTRY2(x, x2)                                                                \
    {&::platform::IidOf<x>(),                                                                      \
     [](void* p) -> void* {                                                                        \
         return static_cast<x*>(static_cast<x2*>(static_cast<_ComMapClass*>(p)));                  \
     },                                                                                            \
     nullptr},

#define COM_INTERFACE_ENTRY2_IID(iid, x, x2)                                                       \
    {&(iid),                                                                                       \
     [](void* p) -> void* {                                                                        \
         return static_cast<x*>(static_cast<x2*>(static_cast<_ComMapClass*>(p)));                  \
     },                                                                                            \
     nullptr},

// The rows of base class classname's map, at this point of the lookup.
#define COM_INTERFACE_ENTRY_CHAIN(classname)                                                       \
    {nullptr,                                                                                      \
     [](void* p) -> void* { return static_cast<classname*>(static_cast<_ComMapClass*>(p)); },      \
     &classname::_GetEntries},

#define END_COM_MAP()                                                                              \
    {                                                                                              \
        nullptr, nullptr, nullptr                                                                  \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    return _entries;                                                                               \
    }                                                                                              \
    HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject)                                  \
    {                                                                                              \
        return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject);                  \
    }

using ATL::_pAtlModule;
using ATL::AtlFlagCopy;
using ATL::AtlFlagNoCopy;
using ATL::AtlFlagTakeOwnership;
using ATL::CAtlModule;
using ATL::CComAutoCriticalSection;
using ATL::CComCoClass;
using ATL::CComCriticalSection;
using ATL::CComEnum;
using ATL::CComEnumImpl;
using ATL::CComFakeCriticalSection;
using ATL::CComMultiThreadModel;
using ATL::CComObject;
using ATL::CComObjectRoot;
using ATL::CComObjectRootBase;
using ATL::CComObjectRootEx;
using ATL::CComSingleThreadModel;
using ATL::CComTypeInfoHolder;
using ATL::IDispatchImpl;
using ATL::ISupportErrorInfoImpl;

#pragma GCC visibility pop
