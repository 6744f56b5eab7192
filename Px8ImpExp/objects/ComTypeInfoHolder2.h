/*
 * Gives objects their IDispatch services from a type table inside this module. Each public call
 * goes through GetTI, which registers the tables, loads the type information on first use and
 * caches the member names; later calls reuse both. Loading runs under ATL's static data lock, and
 * a successful load puts Cleanup on the module's termination list, so a holder has to live until
 * the module terminates.
 */
#pragma once

#include <atlcom.h>
#include <oaidl.h>
#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

#include <cstring>
#include <string>

/// "<this library's module file>\<index>": where LoadTypeLib finds the library's own tables.
PX8IMPEXP_EXPORT std::u16string Px8TypeLibraryFile(UINT index);
/// Registers the library's type tables the first time it is asked.
PX8IMPEXP_EXPORT void Px8EnsureTypeLibraries();

/// A member name of a loaded interface, kept so repeated lookups stay out of the type library.
struct CComTypeInfoHolder2Name
{
    // Owned by the map and freed in Cleanup; nLength counts characters, not bytes.
    BSTR bstrName;
    int nLength;
    DISPID id;
};

/// Type information of one interface, loaded once for all objects from table index N of this
/// library's module rather than from the registry. Built as an aggregate:
/// {&iid, &libid, major, minor}.
template <UINT N> class CComTypeInfoHolder2
{
public:
    HRESULT GetTI(LCID)
    {
        if (m_pInfo)
            return S_OK;
        // Has to come before Load, which can only find a table that is already registered.
        Px8EnsureTypeLibraries();
        ATL::_pAtlModule->m_csStaticDataInitAndTypeInfo.Lock();
        HRESULT hr = S_OK;
        // Tested again under the lock, since another thread may have finished loading while this
        // one waited.
        if (!m_pInfo)
            hr = Load();
        ATL::_pAtlModule->m_csStaticDataInitAndTypeInfo.Unlock();
        return hr;
    }
    HRESULT GetTypeInfo(UINT, LCID lcid, ITypeInfo** pptinfo)
    {
        if (!pptinfo)
            return E_POINTER;
        *pptinfo = nullptr;
        const HRESULT hr = GetTI(lcid);
        if (SUCCEEDED(hr)) {
            // The caller gets its own reference; the holder keeps its one until Cleanup.
            m_pInfo->AddRef();
            *pptinfo = m_pInfo;
        }
        return hr;
    }
    /// Exact names come from the cache; anything else (another letter case) from the type
    /// information, which ignores case.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid)
    {
        HRESULT hr = GetTI(lcid);
        if (FAILED(hr))
            return hr;
        if (!rgszNames || !rgdispid)
            return E_POINTER;
        for (UINT i = 0; i < cNames; ++i) {
            const int length = rgszNames[i] ? static_cast<int>(SysStringLenOf(rgszNames[i])) : 0;
            bool bFound = false;
            // Get and put accessors of a property appear as two entries with the same name and id,
            // so it does not matter which of them matches.
            for (int j = m_nCount - 1; j >= 0; --j) {
                const CComTypeInfoHolder2Name& entry = m_pMap[j];
                if (entry.nLength == length && entry.bstrName
                    && std::memcmp(entry.bstrName, rgszNames[i], length * sizeof(OLECHAR)) == 0) {
                    rgdispid[i] = entry.id;
                    bFound = true;
                    break;
                }
            }
            if (!bFound) {
                // Resolves the whole array, not just name i, and overwrites ids already filled in.
                // An unknown name ends the lookup with the error from the type information.
                hr = m_pInfo->GetIDsOfNames(rgszNames, cNames, rgdispid);
                if (FAILED(hr))
                    return hr;
            }
        }
        return hr;
    }
    HRESULT Invoke(IDispatch* p, DISPID dispidMember, REFIID, LCID lcid, WORD wFlags,
                   DISPPARAMS* pdispparams, VARIANT* pvarResult, EXCEPINFO* pexcepinfo,
                   UINT* puArgErr)
    {
        const HRESULT hr = GetTI(lcid);
        if (FAILED(hr))
            return hr;
        return m_pInfo->Invoke(p, dispidMember, wFlags, pdispparams, pvarResult, pexcepinfo,
                               puArgErr);
    }
    /// Releases the type information and the names; on the module's termination list.
    static void __stdcall Cleanup(DWORD_PTR dw)
    {
        auto* pThis = reinterpret_cast<CComTypeInfoHolder2*>(dw);
        if (pThis->m_pInfo)
            pThis->m_pInfo->Release();
        pThis->m_pInfo = nullptr;
        for (int i = 0; i < pThis->m_nCount; ++i)
            SysFreeString(pThis->m_pMap[i].bstrName);
        delete[] pThis->m_pMap;
        pThis->m_pMap = nullptr;
        pThis->m_nCount = 0;
    }

    const GUID* m_pguid;
    const GUID* m_plibid;
    WORD m_wMajor;
    WORD m_wMinor;
    ITypeInfo* m_pInfo = nullptr;
    long m_dwRef = 0;
    CComTypeInfoHolder2Name* m_pMap = nullptr;
    int m_nCount = 0;

private:
    static UINT SysStringLenOf(const OLECHAR* psz)
    {
        // Counts up to the terminator, because a caller's LPOLESTR need not be a BSTR with a
        // length in front.
        UINT n = 0;
        while (psz[n])
            ++n;
        return n;
    }

    HRESULT Load()
    {
        ITypeLib* pTypeLib = nullptr;
        const std::u16string file = Px8TypeLibraryFile(N);
        HRESULT hr = LoadTypeLib(file.c_str(), &pTypeLib);
        if (FAILED(hr))
            return hr;
        ITypeInfo* pInfo = nullptr;
        hr = pTypeLib->GetTypeInfoOfGuid(*m_pguid, &pInfo);
        if (SUCCEEDED(hr)) {
            ITypeInfo2* pInfo2 = nullptr;
            if (SUCCEEDED(
                    pInfo->QueryInterface(IID_ITypeInfo2, reinterpret_cast<void**>(&pInfo2)))) {
                // QueryInterface added a reference of its own, so the first one is given back and
                // pInfo carries on as the single owner.
                pInfo->Release();
                pInfo = pInfo2;
            }
            // The names must be complete before m_pInfo is set: a non-null m_pInfo lets GetTI
            // return at once, and GetIDsOfNames then reads the map.
            LoadNames(pInfo);
            m_pInfo = pInfo;
            ATL::_pAtlModule->AddTermFunc(&CComTypeInfoHolder2::Cleanup,
                                          reinterpret_cast<DWORD_PTR>(this));
        }
        pTypeLib->Release();
        return hr;
    }

    void LoadNames(ITypeInfo* pInfo)
    {
        TYPEATTR* pAttr = nullptr;
        if (FAILED(pInfo->GetTypeAttr(&pAttr)) || !pAttr)
            return;
        const int nFuncs = pAttr->cFuncs;
        pInfo->ReleaseTypeAttr(pAttr);
        // Value-initialised, so an entry whose description or name cannot be read keeps a null
        // bstrName, which the lookup skips and SysFreeString accepts.
        m_pMap = new CComTypeInfoHolder2Name[nFuncs > 0 ? nFuncs : 1]();
        m_nCount = nFuncs;
        for (int i = 0; i < nFuncs; ++i) {
            FUNCDESC* pDesc = nullptr;
            if (FAILED(pInfo->GetFuncDesc(static_cast<UINT>(i), &pDesc)) || !pDesc)
                continue;
            BSTR bstrName = nullptr;
            if (SUCCEEDED(
                    pInfo->GetDocumentation(pDesc->memid, &bstrName, nullptr, nullptr, nullptr))
                && bstrName) {
                m_pMap[i] = {bstrName, static_cast<int>(SysStringLen(bstrName)), pDesc->memid};
            }
            pInfo->ReleaseFuncDesc(pDesc);
        }
    }
};
