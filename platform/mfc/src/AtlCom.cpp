/*
 * Supports ATL objects with interface lookup, error information, cached type information and a
 * module that runs termination functions. A query walks a table of rows, descending into chained
 * tables, until a row answers the wanted interface. CComTypeInfoHolder loads its type info on
 * first use under the module's lock, then forwards name lookup and invocation to it. The load also
 * registers a clean-up call with that module, so _pAtlModule must be set before type info is asked
 * for.
 */
#include <atlcom.h>

#include <platform/ComObject.h>

#include <utility>

namespace atlcom {

// Never destroyed: objects of other libraries may still unlock it while the process ends.
ATL::CAtlModule& DefaultModule()
{
    static auto* module = new ATL::CAtlModule;
    return *module;
}

// Owns both strings: the constructor takes over the BSTRs it is given and the destructor frees
// them, so a caller must not free them too. Either may be null.
class AtlErrorInfo final : public platform::ComObject<IErrorInfo>
{
public:
    AtlErrorInfo(const GUID& iid, BSTR source, BSTR description)
        : m_iid(iid)
        , m_source(source)
        , m_description(description)
    {}
    ~AtlErrorInfo() override
    {
        SysFreeString(m_source);
        SysFreeString(m_description);
    }

    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override
    {
        if (!pGUID)
            return E_POINTER;
        *pGUID = m_iid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) override
    {
        return Copy(m_source, pBstrSource);
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) override
    {
        return Copy(m_description, pBstrDescription);
    }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) override
    {
        return Copy(nullptr, pBstrHelpFile);
    }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) override
    {
        if (!pdwHelpContext)
            return E_POINTER;
        *pdwHelpContext = 0;
        return S_OK;
    }

private:
    // Gives the receiver a copy of its own to free. Passing the stored length keeps embedded null
    // characters; a null text gives a null string and S_OK, which is how GetHelpFile reports that
    // there is none.
    static HRESULT Copy(BSTR text, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        *out = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        return S_OK;
    }

    GUID m_iid;
    BSTR m_source;
    BSTR m_description;
};

// Finds the first row that names an interface, depth first. A row without a piid leads to another
// table, whose casts expect the pointer that row's cast yields, so on success pThis moves to that
// base. If row 0 chains to a base whose own row 0 has a piid, that inner row is returned and pThis
// points to the base.
const ATL::_ATL_INTMAP_ENTRY* FirstAnswering(void*& pThis, const ATL::_ATL_INTMAP_ENTRY* pEntries)
{
    for (const ATL::_ATL_INTMAP_ENTRY* entry = pEntries; entry->cast; ++entry) {
        if (entry->piid)
            return entry;
        void* base = entry->cast(pThis);
        if (const ATL::_ATL_INTMAP_ENTRY* found = FirstAnswering(base, entry->chain())) {
            pThis = base;
            return found;
        }
    }
    return nullptr;
}

// The first matching row wins, so a row placed before a chain hides the same interface inside it.
void* FindInterface(void* pThis, const ATL::_ATL_INTMAP_ENTRY* pEntries, REFIID iid)
{
    for (const ATL::_ATL_INTMAP_ENTRY* entry = pEntries; entry->cast; ++entry) {
        if (entry->piid) {
            if (IsEqualIID(*entry->piid, iid))
                return entry->cast(pThis);
        } else if (void* found = FindInterface(entry->cast(pThis), entry->chain(), iid)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace atlcom

namespace ATL {

CAtlModule* _pAtlModule = &atlcom::DefaultModule();

CAtlModule::CAtlModule() noexcept
{
    m_csStaticDataInitAndTypeInfo.Init();
}

CAtlModule::~CAtlModule()
{
    // The last function registered runs first. Each entry is popped before its call, so a function
    // may register another, which then runs too. The lock is ended last because AddTermFunc needs
    // it.
    while (!m_termFuncs.empty()) {
        const TermEntry entry = m_termFuncs.back();
        m_termFuncs.pop_back();
        entry.pFunc(entry.dw);
    }
    m_csStaticDataInitAndTypeInfo.Term();
}

HRESULT CAtlModule::AddTermFunc(_ATL_TERMFUNC* pFunc, DWORD_PTR dw)
{
    if (!pFunc)
        return E_INVALIDARG;
    m_csStaticDataInitAndTypeInfo.Lock();
    m_termFuncs.push_back({pFunc, dw});
    m_csStaticDataInitAndTypeInfo.Unlock();
    return S_OK;
}

HRESULT WINAPI CComObjectRootBase::InternalQueryInterface(void* pThis,
                                                          const _ATL_INTMAP_ENTRY* pEntries,
                                                          REFIID iid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (!pEntries)
        return E_NOINTERFACE;
    void* found = nullptr;
    // COM clients compare IUnknown pointers to tell whether two interfaces belong to one object,
    // so this request is answered from the first row that names an interface, not by a search for
    // its IID.
    if (IsEqualIID(iid, IID_IUnknown)) {
        void* object = pThis;
        if (const _ATL_INTMAP_ENTRY* first = atlcom::FirstAnswering(object, pEntries))
            found = first->cast(object);
    } else {
        found = atlcom::FindInterface(pThis, pEntries, iid);
    }
    if (!found)
        return E_NOINTERFACE;
    // Every row answers an interface, and every interface begins with IUnknown's slots.
    static_cast<IUnknown*>(found)->AddRef();
    *ppvObject = found;
    return S_OK;
}

HRESULT WINAPI AtlSetErrorInfo(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid, HRESULT hRes)
{
    OLECHAR source[40] = {};
    // A GUID in braces takes 38 characters and a terminator, 39 in all, so 40 is enough.
    StringFromGUID2(clsid, source, 40);
    auto* info = new atlcom::AtlErrorInfo(iid, SysAllocString(source), SysAllocString(lpszDesc));
    SetErrorInfo(0, info);
    info->Release();
    // Zero would read as success although an error was just recorded.
    return hRes == 0 ? E_FAIL : hRes;
}

// The lcid counts only for the call that loads; later calls get the cached info whatever they
// pass. A failed load leaves m_pInfo null, so the next call tries again.
HRESULT CComTypeInfoHolder::GetTI(LCID lcid)
{
    if (m_pInfo)
        return S_OK;
    _pAtlModule->m_csStaticDataInitAndTypeInfo.Lock();
    HRESULT hr = S_OK;
    // Another thread may have loaded the info while this one waited for the lock.
    if (!m_pInfo) {
        ITypeLib* pTypeLib = nullptr;
        hr = LoadRegTypeLib(*m_plibid, m_wMajor, m_wMinor, lcid, &pTypeLib);
        if (SUCCEEDED(hr)) {
            ITypeInfo* pTypeInfo = nullptr;
            hr = pTypeLib->GetTypeInfoOfGuid(*m_pguid, &pTypeInfo);
            if (SUCCEEDED(hr)) {
                ITypeInfo2* pTypeInfo2 = nullptr;
                if (SUCCEEDED(pTypeInfo->QueryInterface(IID_ITypeInfo2,
                                                        reinterpret_cast<void**>(&pTypeInfo2)))) {
                    pTypeInfo->Release();
                    pTypeInfo = pTypeInfo2;
                }
                m_pInfo = pTypeInfo;
                // AddTermFunc takes the lock this thread already holds, so the lock has to be
                // re-entrant, as a Windows critical section is. The module keeps a raw address, so
                // the holder must still exist when the termination functions run.
                _pAtlModule->AddTermFunc(&CComTypeInfoHolder::Cleanup,
                                         reinterpret_cast<DWORD_PTR>(this));
            }
            pTypeLib->Release();
        }
    }
    _pAtlModule->m_csStaticDataInitAndTypeInfo.Unlock();
    return hr;
}

HRESULT CComTypeInfoHolder::GetTI(LCID lcid, ITypeInfo** ppInfo)
{
    if (!ppInfo)
        return E_POINTER;
    *ppInfo = nullptr;
    const HRESULT hr = GetTI(lcid);
    if (SUCCEEDED(hr)) {
        m_pInfo->AddRef();
        *ppInfo = m_pInfo;
    }
    return hr;
}

HRESULT CComTypeInfoHolder::GetTypeInfo(UINT, LCID lcid, ITypeInfo** pptinfo)
{
    return GetTI(lcid, pptinfo);
}

HRESULT CComTypeInfoHolder::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgdispid)
{
    const HRESULT hr = GetTI(lcid);
    if (FAILED(hr))
        return hr;
    return m_pInfo->GetIDsOfNames(rgszNames, cNames, rgdispid);
}

HRESULT CComTypeInfoHolder::Invoke(IDispatch* p, DISPID dispidMember, REFIID, LCID lcid,
                                   WORD wFlags, DISPPARAMS* pdispparams, VARIANT* pvarResult,
                                   EXCEPINFO* pexcepinfo, UINT* puArgErr)
{
    const HRESULT hr = GetTI(lcid);
    if (FAILED(hr))
        return hr;
    // The type info calls through p's vtable, so p must be the interface that m_pguid describes.
    return m_pInfo->Invoke(p, dispidMember, wFlags, pdispparams, pvarResult, pexcepinfo, puArgErr);
}

void __stdcall CComTypeInfoHolder::Cleanup(DWORD_PTR dw)
{
    auto* holder = reinterpret_cast<CComTypeInfoHolder*>(dw);
    if (holder->m_pInfo)
        holder->m_pInfo->Release();
    // With the pointer cleared, a later GetTI loads afresh instead of using a released object.
    holder->m_pInfo = nullptr;
}

} // namespace ATL
