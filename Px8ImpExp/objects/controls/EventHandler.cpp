/*
 * Connects a COM control's default event interface to a CEventNotify owner and passes on the names
 * of its events. Hook finds the interface through the control's class information, gives the sink
 * its type information and id, and then advises it; from then on the control calls Invoke, which
 * turns the dispatch id into a name for OnEvent. Unhook needs the same control, source id and
 * cookie. The owner is held as a plain pointer without a reference, so it must outlive the
 * connection.
 */
#include "EventHandler.h"

#include "EventNotify.h"

#include <atlhost.h>
#include <ocidl.h>

#include <string>

CEventHandler::~CEventHandler()
{
    if (m_pTypeInfo)
        m_pTypeInfo->Release();
}

ULONG CEventHandler::Release()
{
    // The count is copied first because the member is gone once the object has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CEventHandler::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // A connection point asks its sink for the event interface itself, so m_sourceId must be
    // answered as well, and SetSource has to run before the advise.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)
        || IsEqualIID(riid, m_sourceId)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

void CEventHandler::SetSource(ITypeInfo* pTypeInfo, const IID& iid)
{
    if (m_pTypeInfo)
        m_pTypeInfo->Release();
    m_pTypeInfo = pTypeInfo;
    if (m_pTypeInfo)
        m_pTypeInfo->AddRef();
    m_sourceId = iid;
}

HRESULT CEventHandler::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                              EXCEPINFO*, UINT*)
{
    if (!m_pNotify || !m_pTypeInfo)
        return S_OK;
    BSTR name = nullptr;
    UINT count = 0;
    if (FAILED(m_pTypeInfo->GetNames(dispIdMember, &name, 1, &count)) || count == 0 || !name)
        return S_OK;
    // The length of -1 makes the count include the terminator: "Click" needs 6 bytes. When the
    // conversion fails, the length is 0 and OnEvent still gets a valid, empty string.
    const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), length, nullptr, nullptr);
    SysFreeString(name);
    m_pNotify->OnEvent(text.c_str());
    return S_OK;
}

HRESULT CEventHandler::Hook(IUnknown* pControl, CEventNotify* pNotify, CEventHandler** ppSink,
                            IID* pSourceId, DWORD* pCookie)
{
    if (*ppSink)
        (*ppSink)->Release();
    *ppSink = new CEventHandler;
    (*ppSink)->AddRef();
    *pCookie = 0;
    if (!pControl)
        return S_FALSE;
    IProvideClassInfo* pProvide = nullptr;
    if (FAILED(
            pControl->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&pProvide))))
        return S_FALSE;
    ITypeInfo* pClassInfo = nullptr;
    const HRESULT hrClass = pProvide->GetClassInfo(&pClassInfo);
    pProvide->Release();
    if (FAILED(hrClass) || !pClassInfo)
        return S_FALSE;
    IClassTypeInfo* pClass = nullptr;
    pClassInfo->QueryInterface(IID_IClassTypeInfo, reinterpret_cast<void**>(&pClass));
    pClassInfo->Release();
    if (!pClass)
        return S_FALSE;
    HRESULT result = S_FALSE;
    INT flags = 0;
    for (UINT i = 0; SUCCEEDED(pClass->GetImplTypeFlags(i, &flags)); ++i) {
        // The mask keeps the default (1), source (2) and restricted (4) bits, and only 3 passes:
        // flags of 7 are refused as restricted, while 11 passes because the 8 is masked away. The
        // loop ends when the index runs past the last interface and GetImplTypeFlags fails.
        if ((flags & 7) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            continue;
        // Only the first match counts, advised or not.
        HREFTYPE ref = 0;
        ITypeInfo* pSource = nullptr;
        if (SUCCEEDED(pClass->GetRefTypeOfImplType(i, &ref))
            && SUCCEEDED(pClass->GetRefTypeInfo(ref, &pSource)) && pSource) {
            TYPEATTR* pAttr = nullptr;
            if (SUCCEEDED(pSource->GetTypeAttr(&pAttr)) && pAttr) {
                const IID id = pAttr->guid;
                pSource->ReleaseTypeAttr(pAttr);
                (*ppSink)->SetSource(pSource, id);
                (*ppSink)->SetNotify(pNotify);
                *pSourceId = id;
                // A refused connection leaves the cookie 0; the interface was found all the same.
                AtlAdvise(pControl, static_cast<IDispatch*>(*ppSink), id, pCookie);
                result = S_OK;
            }
            pSource->Release();
        }
        break;
    }
    pClass->Release();
    return result;
}

void CEventHandler::Unhook(IUnknown* pControl, CEventHandler** ppSink, const IID& sourceId,
                           DWORD* pCookie)
{
    if (*pCookie != 0 && pControl)
        AtlUnadvise(pControl, sourceId, *pCookie);
    *pCookie = 0;
    if (*ppSink)
        (*ppSink)->Release();
    *ppSink = nullptr;
}
