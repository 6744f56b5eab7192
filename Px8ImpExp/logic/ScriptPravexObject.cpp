/*
 * Implements a scripting object whose one method, CreateObject, makes a COM object from its
 * program id. A script engine first asks GetIDsOfNames for the method's number and then passes
 * that number to Invoke, which checks the argument and calls CreateObject. CreateObject finds the
 * server DLL in the registry and asks its class factory directly instead of going through
 * CoCreateInstance. The new object's reference passes from the factory through CreateObject to the
 * script's result.
 */
#include "ScriptPravexObject.h"

#include <Px8ImpExp/SystemHelpers.h>

#include <libloaderapi.h>
#include <objbase.h>
#include <stringapiset.h>
#include <strings.h>
#include <winreg.h>

#include <string>

namespace {

// GetIDsOfNames gives out this number and Invoke expects it back.
constexpr DISPID kScriptPravexCreateObject = 1;

typedef HRESULT(STDAPICALLTYPE* ScriptPravexGetClassObject)(REFCLSID, REFIID, void**);

// The measured size counts the terminating null, which is removed at the end. Null text gives an
// empty string.
std::string ScriptPravexNarrow(const OLECHAR* pszText)
{
    const int size =
        WideCharToMultiByte(CP_ACP, 0, pszText ? pszText : u"", -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 1), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, pszText ? pszText : u"", -1, text.data(), size, nullptr,
                            nullptr);
    text.pop_back();
    return text;
}

} // namespace

HRESULT CScriptPravexObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch)) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CScriptPravexObject::Release()
{
    // Kept in a local because the member is gone once the object deletes itself.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT CScriptPravexObject::GetTypeInfoCount(UINT* pctinfo)
{
    // Zero tells callers there is no type information, so they find the method by name.
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}

HRESULT CScriptPravexObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppInfo)
{
    if (ppInfo)
        *ppInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CScriptPravexObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID,
                                           DISPID* rgDispId)
{
    if (!rgszNames || !rgDispId)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < cNames; ++i) {
        // The first name is the method, in any letter case; later ones would be named arguments,
        // which it does not have. Asking for "createobject" gives 1, while an added argument name
        // gets DISPID_UNKNOWN and makes the whole call return DISP_E_UNKNOWNNAME.
        const bool bKnown =
            i == 0 && strcasecmp(ScriptPravexNarrow(rgszNames[i]).c_str(), "CreateObject") == 0;
        rgDispId[i] = bKnown ? kScriptPravexCreateObject : DISPID_UNKNOWN;
        if (!bKnown)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CScriptPravexObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags,
                                    DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*,
                                    UINT* puArgErr)
{
    // Tested as a bit, since engines may combine the method flag with property get.
    if (dispIdMember != kScriptPravexCreateObject || !(wFlags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    if (!pDispParams || pDispParams->cArgs != 1)
        return DISP_E_BADPARAMCOUNT;
    VARIANT id;
    VariantInit(&id);
    // Converts into a separate variant, so the caller's argument stays unchanged and the text must
    // be cleared after use.
    if (FAILED(VariantChangeType(&id, &pDispParams->rgvarg[0], 0, VT_BSTR))) {
        if (puArgErr)
            *puArgErr = 0;
        return DISP_E_TYPEMISMATCH;
    }
    IDispatch* pObject = nullptr;
    const HRESULT hr = CreateObject(V_BSTR(&id), &pObject);
    VariantClear(&id);
    if (FAILED(hr))
        return hr;
    if (pVarResult) {
        // The result is initialized, not cleared, so whatever it held is not released. It takes
        // over the object's reference without another AddRef.
        VariantInit(pVarResult);
        V_VT(pVarResult) = VT_DISPATCH;
        V_DISPATCH(pVarResult) = pObject;
    } else {
        // Nobody takes the result, so its reference is given up here.
        pObject->Release();
    }
    return S_OK;
}

// Apart from a null ppObject, every failure returns E_FAIL and leaves the output null.
HRESULT CScriptPravexObject::CreateObject(BSTR programId, IDispatch** ppObject)
{
    if (!ppObject)
        return E_POINTER;
    *ppObject = nullptr;
    const std::string key = ScriptPravexNarrow(programId) + "/CLSID";
    // A class id in braces is 38 characters, or 39 with its null, and so fits.
    char classId[48] = {};
    LONG size = sizeof classId;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), classId, &size) != ERROR_SUCCESS)
        return E_FAIL;
    classId[sizeof classId - 1] = 0;
    // A class may name a server of its own for scripts.
    const std::string serverKey = std::string("CLSID/") + classId + "/InprocServer32";
    char server[260] = {};
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, serverKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return E_FAIL;
    DWORD serverSize = sizeof server;
    DWORD type = 0;
    if (RegQueryValueExA(hKey, "ScriptBlockingInProcServer32", nullptr, &type,
                         reinterpret_cast<BYTE*>(server), &serverSize)
        != ERROR_SUCCESS) {
        // The failed query may have changed the size, so it is reset before the key's default
        // value is tried.
        serverSize = sizeof server;
        if (RegQueryValueExA(hKey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(server),
                             &serverSize)
            != ERROR_SUCCESS)
            server[0] = 0;
    }
    RegCloseKey(hKey);
    server[sizeof server - 1] = 0;
    if (!server[0] || !pravex::FileExists(server))
        return E_FAIL;
    CLSID clsid = GUID_NULL;
    // Class id text is plain ASCII, so widening it character by character is enough.
    std::u16string wide(classId, classId + std::char_traits<char>::length(classId));
    if (FAILED(CLSIDFromString(wide.c_str(), &clsid)))
        return E_FAIL;
    // There is no matching FreeLibrary: the created object runs code from this module.
    HMODULE hModule = LoadLibraryA(server);
    auto pfnGetClassObject =
        hModule ? reinterpret_cast<ScriptPravexGetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(hModule, "DllGetClassObject")))
                : nullptr;
    IClassFactory* pFactory = nullptr;
    if (!pfnGetClassObject
        || FAILED(pfnGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&pFactory)))
        || !pFactory)
        return E_FAIL;
    IDispatch* pObject = nullptr;
    const HRESULT hr =
        pFactory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&pObject));
    // The object holds its own reference, so the factory is released whether or not creation
    // succeeded.
    pFactory->Release();
    if (FAILED(hr) || !pObject)
        return E_FAIL;
    *ppObject = pObject;
    return S_OK;
}
