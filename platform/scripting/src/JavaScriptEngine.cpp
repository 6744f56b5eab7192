// The JavaScript engine on Duktape. Host objects reach the script as proxies whose property
// reads, writes and calls go to their IDispatch; collections are walked with an Enumerator over
// their IEnumVARIANT. The script's globals answer the host through an IDispatch of their own.
//
// Duktape reports script errors by a long jump out of the C function that raises them, so no
// function here raises one while a C++ object with a destructor is alive in its frame.

#include "activscp.h"
#include "objbase.h"
#include "platform/scripting.h"
#include "stringapiset.h"
#include "winreg.h"

#include <duktape.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs script text for a host on one Duktape heap per engine. InitNew makes the heap,
// ParseScriptText compiles text on it, and a started or connected state first binds the host's
// named objects and then runs the code kept so far. JsToVariant and JsPushVariant carry values
// between the two sides; JsInvokeHost and JsObjectDispatch::Invoke carry the calls. The callbacks
// and the engine share state through Duktape's global stash, which holds the engine's pointer, the
// functions waiting to run and the script objects lent to the host. Close destroys the heap, and
// objects the host still holds then answer calls with errors.
const char* const kJsEngineKey = DUK_HIDDEN_SYMBOL("engine");
// Raw pointers and ids are stored under hidden symbols because script code has no ordinary
// property name for them, so they stay apart from the names a script uses.
const char* const kJsDispatchKey = DUK_HIDDEN_SYMBOL("dispatch");
const char* const kJsDispIdKey = DUK_HIDDEN_SYMBOL("dispid");
const char* const kJsEnumKey = DUK_HIDDEN_SYMBOL("enum");
const char* const kJsPendingKey = DUK_HIDDEN_SYMBOL("pending");
const char* const kJsObjectsKey = DUK_HIDDEN_SYMBOL("objects");
// Compiled code carries this file name, and ReportError looks for it both in an error's fileName
// and, spelled out as "(script:", in its stack trace. The name and that literal have to change
// together.
const char* const kJsFileName = "script";

// With a length of -1 the text runs to its terminator, which the conversion counts and the end of
// the function drops: "é" needs 3 bytes, and 2 remain. With an explicit length no terminator is
// counted, so "é" with length 1 needs 2 bytes and keeps both. Null text and a failed conversion
// give an empty string.
std::string JsUtf8(LPCOLESTR text, int length = -1)
{
    if (!text)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back();
    return out;
}

// The caller owns the returned BSTR. The size counts the terminator, so "abc" gives 4 and a BSTR
// of length 3 is allocated; a text that does not convert gives an empty BSTR rather than null.
BSTR JsBstr(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return SysAllocString(u"");
    std::u16string wide(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(size - 1));
}

/// The error a script made, as the site is told of it.
class JsScriptError final : public IActiveScriptError
{
public:
    // The object starts with one reference, owned by ReportError, which drops it right after
    // telling the site. A site that wants to keep the error has to add its own.
    JsScriptError(std::string description, ULONG line, LONG column, HRESULT code)
        : m_description(std::move(description))
        , m_line(line)
        , m_column(column)
        , m_code(code)
    {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IActiveScriptError)) {
            *ppv = static_cast<IActiveScriptError*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetExceptionInfo(EXCEPINFO* pInfo) override
    {
        if (!pInfo)
            return E_POINTER;
        // The structure is cleared first so that the fields not set here, such as the help file
        // and the deferred fill-in pointer, are null. Each call allocates new strings, which the
        // caller frees.
        std::memset(pInfo, 0, sizeof *pInfo);
        pInfo->bstrSource = JsBstr("JavaScript");
        pInfo->bstrDescription = JsBstr(m_description.c_str());
        pInfo->scode = m_code;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSourcePosition(DWORD* pContext, ULONG* pLine,
                                                LONG* pColumn) override
    {
        if (pContext)
            *pContext = 0;
        if (pLine)
            *pLine = m_line;
        if (pColumn)
            *pColumn = m_column;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSourceLineText(BSTR* pLine) override
    {
        // The script's source text is not kept after compiling, so there is no line to hand out;
        // the pointer is nulled so that a caller that frees it regardless frees nothing.
        if (pLine)
            *pLine = nullptr;
        return E_FAIL;
    }

private:
    std::atomic<ULONG> m_refs{1};
    std::string m_description;
    ULONG m_line;
    LONG m_column;
    HRESULT m_code;
};

class JsEngine;

/// An object of the script seen by the host: the globals, or an object the script hands out.
class JsObjectDispatch final : public IDispatch
{
public:
    JsObjectDispatch(JsEngine* pEngine, int slot);
    ~JsObjectDispatch();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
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
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override
    {
        if (pCount)
            *pCount = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppInfo) override
    {
        if (ppInfo)
            *ppInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* pParams,
                                     VARIANT* pResult, EXCEPINFO* pInfo, UINT* pArgErr) override;

    JsEngine* Engine() const { return m_pEngine; }
    int Slot() const { return m_slot; }

private:
    // The creator receives the first reference, whether that is a VARIANT filled by JsToVariant or
    // the caller of GetScriptDispatch.
    std::atomic<ULONG> m_refs{1};
    // A counted reference, taken in the constructor: the engine outlives this object, though its
    // heap may not. Methods that touch the heap therefore check Context() for null.
    JsEngine* m_pEngine;
    // The key of the script value in the stash's objects table. The entry there is what keeps the
    // value from being collected while the host holds this object.
    int m_slot;
};

class JsEngine final : public IActiveScript, public IActiveScriptParse
{
public:
    JsEngine() = default;
    // Dropping the last reference closes an engine that is still open, so its site also hears of
    // the closed state in that case.
    ~JsEngine() { Close(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // The engine has two COM bases and so two IUnknown parts. IUnknown is answered through
        // IActiveScript each time, because COM compares that pointer to tell whether two
        // interfaces belong to one object.
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IActiveScript))
            *ppv = static_cast<IActiveScript*>(this);
        else if (IsEqualGUID(riid, IID_IActiveScriptParse))
            *ppv = static_cast<IActiveScriptParse*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    HRESULT STDMETHODCALLTYPE SetScriptSite(IActiveScriptSite* pSite) override
    {
        if (!pSite)
            return E_POINTER;
        // A second site is refused while one is held; only Close lets go of the first.
        if (m_pSite)
            return E_UNEXPECTED;
        m_pSite = pSite;
        m_pSite->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetScriptSite(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Without a site the answer is S_FALSE with a null pointer. That counts as success, so a
        // caller has to look at the pointer as well as at the result.
        return m_pSite ? m_pSite->QueryInterface(riid, ppv) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE SetScriptState(SCRIPTSTATE state) override;
    HRESULT STDMETHODCALLTYPE GetScriptState(SCRIPTSTATE* pState) override
    {
        if (!pState)
            return E_POINTER;
        *pState = m_state;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE AddNamedItem(LPCOLESTR pName, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE AddTypeLib(REFGUID, DWORD, DWORD, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetScriptDispatch(LPCOLESTR pItemName,
                                                IDispatch** ppDispatch) override;
    HRESULT STDMETHODCALLTYPE GetCurrentScriptThreadID(SCRIPTTHREADID* pId) override
    {
        if (pId)
            *pId = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetScriptThreadID(DWORD, SCRIPTTHREADID* pId) override
    {
        if (pId)
            *pId = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetScriptThreadState(SCRIPTTHREADID,
                                                   SCRIPTTHREADSTATE* pState) override
    {
        if (!pState)
            return E_POINTER;
        *pState = m_depth > 0 ? SCRIPTTHREADSTATE_RUNNING : SCRIPTTHREADSTATE_NOTINSCRIPT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InterruptScriptThread(SCRIPTTHREADID, const EXCEPINFO*,
                                                    DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Clone(IActiveScript** ppScript) override
    {
        if (ppScript)
            *ppScript = nullptr;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE InitNew() override;
    HRESULT STDMETHODCALLTYPE AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR,
                                           LPCOLESTR, DWORD_PTR, ULONG, DWORD, BSTR* pName,
                                           EXCEPINFO*) override
    {
        if (pName)
            *pName = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ParseScriptText(LPCOLESTR pCode, LPCOLESTR pItemName,
                                              IUnknown* pContext, LPCOLESTR pDelimiter,
                                              DWORD_PTR cookie, ULONG startLine, DWORD flags,
                                              VARIANT* pResult, EXCEPINFO* pInfo) override;

    // Null before InitNew and again after Close.
    duk_context* Context() const { return m_ctx; }

    /// Calls the function under [function this args...] at the stack's top, telling the site;
    /// leaves the result or the error in its place. False when it threw.
    bool Call(int argCount, ULONG lineOffset, EXCEPINFO* pInfo);
    /// The site hears of the error at the stack's top; pInfo, when given, takes its text.
    void ReportError(ULONG lineOffset, EXCEPINFO* pInfo);
    /// Keeps the value at the stack's top (popped) for a host object; its slot.
    int KeepObject();
    void ForgetObject(int slot);

private:
    void BindNamedItems();
    void RunPending();

    std::atomic<ULONG> m_refs{1};
    IActiveScriptSite* m_pSite = nullptr;
    duk_context* m_ctx = nullptr;
    SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
    struct NamedItem
    {
        // The name is copied because binding may come long after AddNamedItem has returned.
        std::u16string name;
        DWORD flags;
        // Set once the global exists. An item the site could not supply stays unbound and is asked
        // for again at the next BindNamedItems.
        bool bBound;
    };
    std::vector<NamedItem> m_items;
    // Starting lines of the waiting texts, parallel to the stash's pending array: entry i here
    // belongs to function i there.
    std::vector<ULONG> m_pendingLines;
    // How many Call frames are active. It is above 1 when a script calls the host and the host
    // calls back into the script.
    int m_depth = 0;
    // The next unused key of the objects table. Numbers are not reused, so a slot that was
    // forgotten cannot come to mean another object.
    int m_nextSlot = 0;

    friend class JsObjectDispatch;
};

// --- values between the two sides ------------------------------------------------------------

JsEngine* JsEngineOf(duk_context* ctx)
{
    // The stack is left as it was found, which lets JsToVariant call this while it works with
    // fixed stack positions.
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kJsEngineKey);
    auto* pEngine = static_cast<JsEngine*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return pEngine;
}

void JsPushHostObject(duk_context* ctx, IDispatch* pDispatch);

/// Pushes the value; a host object of this engine's own comes back as the script's object.
void JsPushVariant(duk_context* ctx, const VARIANT* pValue)
{
    const VARIANT* v = pValue;
    // A reference to a VARIANT may lead to another reference, so the chain is followed to the
    // value itself. A null at any step becomes undefined.
    while (v && V_VT(v) == (VT_BYREF | VT_VARIANT))
        v = V_VARIANTREF(v);
    if (!v) {
        duk_push_undefined(ctx);
        return;
    }
    switch (V_VT(v)) {
    case VT_EMPTY:
        duk_push_undefined(ctx);
        return;
    case VT_NULL:
        duk_push_null(ctx);
        return;
    case VT_BOOL:
        duk_push_boolean(ctx, V_BOOL(v) != VARIANT_FALSE);
        return;
    case VT_BSTR: {
        // The BSTR's own length is used rather than its terminator, so a string with a zero
        // character inside arrives whole.
        const std::string text = JsUtf8(V_BSTR(v), static_cast<int>(SysStringLen(V_BSTR(v))));
        duk_push_lstring(ctx, text.data(), text.size());
        return;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IDispatch* pDispatch = nullptr;
        IUnknown* pUnknown = V_VT(v) == VT_DISPATCH ? V_DISPATCH(v) : V_UNKNOWN(v);
        // An interface without IDispatch offers the script nothing to call by name, so it becomes
        // null just as a null pointer does.
        if (!pUnknown
            || FAILED(pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch)))
            || !pDispatch) {
            duk_push_null(ctx);
            return;
        }
        auto* pOwn = dynamic_cast<JsObjectDispatch*>(pDispatch);
        // The context is compared as well as the type: a slot number means something only in the
        // heap that gave it out. An object of another engine is wrapped as a host object like any
        // other.
        if (pOwn && pOwn->Engine() && pOwn->Engine()->Context() == ctx) {
            duk_push_global_stash(ctx);
            duk_get_prop_string(ctx, -1, kJsObjectsKey);
            duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(pOwn->Slot()));
            // The stack is [stash, objects, value] here; the two removals take out the tables and
            // leave just the value.
            duk_remove(ctx, -2);
            duk_remove(ctx, -2);
        } else {
            JsPushHostObject(ctx, pDispatch);
        }
        // Gives back the reference that QueryInterface took. A proxy made above holds its own.
        pDispatch->Release();
        return;
    }
    default:
        break;
    }
    VARIANT number;
    VariantInit(&number);
    // Remaining types are tried as a number first, since a script has one number type: a VT_I2 of
    // 7 becomes 7, and a date becomes its serial day number. What has no numeric form is tried as
    // text, and what has neither becomes undefined.
    if (SUCCEEDED(VariantChangeType(&number, v, 0, VT_R8))) {
        duk_push_number(ctx, V_R8(&number));
        return;
    }
    if (SUCCEEDED(VariantChangeType(&number, v, 0, VT_BSTR))) {
        const std::string text = JsUtf8(V_BSTR(&number));
        VariantClear(&number);
        duk_push_string(ctx, text.c_str());
        return;
    }
    duk_push_undefined(ctx);
}

IDispatch* JsHostDispatchOf(duk_context* ctx, duk_idx_t index)
{
    if (!duk_is_object(ctx, index))
        return nullptr;
    // Returns a borrowed pointer: the reference belongs to the script object, so a caller that
    // keeps the pointer longer must add its own. An object without the key yields null, which is
    // how callers tell the script's own objects from the host's.
    duk_get_prop_string(ctx, index, kJsDispatchKey);
    auto* pDispatch = static_cast<IDispatch*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    return pDispatch;
}

/// The value at the index as a VARIANT the caller clears.
void JsToVariant(duk_context* ctx, duk_idx_t index, VARIANT* pOut)
{
    VariantInit(pOut);
    // A negative index counts from the top and would point elsewhere once something is pushed, so
    // it is made absolute first.
    index = duk_normalize_index(ctx, index);
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NULL:
        V_VT(pOut) = VT_NULL;
        return;
    case DUK_TYPE_BOOLEAN:
        V_VT(pOut) = VT_BOOL;
        V_BOOL(pOut) = duk_get_boolean(ctx, index) ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case DUK_TYPE_NUMBER: {
        const double value = duk_get_number(ctx, index);
        // Whole numbers within 32 bits go out as VT_I4, others as VT_R8: 5 becomes a long, while
        // 2.5 and 2147483648 stay doubles. The range is tested before the cast because converting
        // a double outside it to int is undefined; NaN fails the comparisons and goes out as a
        // double.
        if (value >= -2147483648.0 && value <= 2147483647.0
            && value == static_cast<double>(static_cast<int>(value))) {
            V_VT(pOut) = VT_I4;
            V_I4(pOut) = static_cast<int>(value);
        } else {
            V_VT(pOut) = VT_R8;
            V_R8(pOut) = value;
        }
        return;
    }
    case DUK_TYPE_STRING:
        V_VT(pOut) = VT_BSTR;
        V_BSTR(pOut) = JsBstr(duk_get_string(ctx, index));
        return;
    case DUK_TYPE_OBJECT: {
        // A host object returns to the host as the very pointer it came in with, not wrapped a
        // second time.
        if (IDispatch* pHost = JsHostDispatchOf(ctx, index)) {
            pHost->AddRef();
            V_VT(pOut) = VT_DISPATCH;
            V_DISPATCH(pOut) = pHost;
            return;
        }
        JsEngine* pEngine = JsEngineOf(ctx);
        if (!pEngine)
            return;
        // KeepObject pops what it stores, so it is given a copy and the caller's stack stays
        // unchanged. The new object's first reference passes to the VARIANT, and VariantClear
        // releases it. Functions take this path too, being objects in Duktape.
        duk_dup(ctx, index);
        V_VT(pOut) = VT_DISPATCH;
        V_DISPATCH(pOut) = new JsObjectDispatch(pEngine, pEngine->KeepObject());
        return;
    }
    // Undefined ends here and stays VT_EMPTY, as VariantInit left it.
    default:
        return;
    }
}

// --- host objects in the script ---------------------------------------------------------------

duk_ret_t JsReleaseHostObject(duk_context* ctx)
{
    // The finalizer shared by the proxy's target and by the method functions JsHostGet makes;
    // index 0 is the object being finalized. The stored pointer is nulled after the release so
    // that another run on the same object does not release it twice.
    duk_get_prop_string(ctx, 0, kJsDispatchKey);
    if (auto* pDispatch = static_cast<IDispatch*>(duk_get_pointer(ctx, -1))) {
        pDispatch->Release();
        duk_pop(ctx);
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, 0, kJsDispatchKey);
    }
    return 0;
}

/// Runs the member; fills message when it fails. Nothing of C++ stays alive for the caller.
bool JsInvokeHost(duk_context* ctx, IDispatch* pDispatch, DISPID id, WORD flags, duk_idx_t firstArg,
                  int argCount, char* message, size_t messageSize, HRESULT* pResult = nullptr)
{
    // Automation passes arguments in reverse: for three arguments a, b, c the array becomes {c, b,
    // a}. On success this function pushes exactly one value, the result; on failure it pushes
    // nothing. Callers rely on that when they return 1 or go on using the stack.
    std::vector<VARIANT> args(static_cast<size_t>(argCount));
    // The first argument goes last.
    for (int i = 0; i < argCount; ++i)
        JsToVariant(ctx, firstArg + i, &args[static_cast<size_t>(argCount - 1 - i)]);
    // A property put has to name its value argument with DISPID_PROPERTYPUT; that is how
    // Automation tells the new value from index arguments.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {args.data(), nullptr, static_cast<UINT>(argCount), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info;
    std::memset(&info, 0, sizeof info);
    UINT argError = 0;
    const HRESULT hr =
        pDispatch->Invoke(id, IID_NULL, 0, flags, &params, &result, &info, &argError);
    // The arguments belong to this side of the call, so they are cleared whether or not it
    // succeeded.
    for (VARIANT& arg : args)
        VariantClear(&arg);
    if (pResult)
        *pResult = hr;
    // The failure text goes into the caller's plain buffer instead of being raised here, since the
    // vector is still alive. Longer text is cut to fit. Without a description the text carries the
    // result code in hex.
    if (SUCCEEDED(hr))
        JsPushVariant(ctx, &result);
    else if (info.bstrDescription)
        std::snprintf(message, messageSize, "%s", JsUtf8(info.bstrDescription).c_str());
    else
        std::snprintf(message, messageSize, "the object's call failed (0x%08X)",
                      static_cast<unsigned>(hr));
    VariantClear(&result);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return SUCCEEDED(hr);
}

duk_ret_t JsCallHostMethod(duk_context* ctx)
{
    // Read before anything is pushed: the function is registered with variable arguments, so the
    // stack holds just what the script passed.
    const int argCount = duk_get_top(ctx);
    duk_push_current_function(ctx);
    // The object comes from the function itself, not from "this", so a method stored in a variable
    // and called on its own still reaches its object.
    duk_get_prop_string(ctx, -1, kJsDispatchKey);
    auto* pDispatch = static_cast<IDispatch*>(duk_get_pointer(ctx, -1));
    duk_get_prop_string(ctx, -2, kJsDispIdKey);
    const auto id = static_cast<DISPID>(duk_get_int(ctx, -1));
    // Removes the function, the pointer and the id, so that the arguments are again at 0 up to
    // argCount - 1 and the result lands on top of them.
    duk_pop_3(ctx);
    if (!pDispatch)
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "the object is gone");
    // A plain array, because duk_error jumps out of this frame without running destructors.
    char message[512] = {};
    if (!JsInvokeHost(ctx, pDispatch, id, DISPATCH_METHOD, 0, argCount, message, sizeof message))
        return duk_error(ctx, DUK_ERR_ERROR, "%s", message);
    return 1;
}

bool JsIdOfName(IDispatch* pDispatch, const char* pszName, DISPID* pId)
{
    // Converts the name into a writable buffer, since GetIDsOfNames takes non-const strings. How
    // letter case is treated is left to the host object.
    const int size = MultiByteToWideChar(CP_UTF8, 0, pszName, -1, nullptr, 0);
    if (size <= 0)
        return false;
    std::u16string wide(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, pszName, -1, wide.data(), size);
    LPOLESTR names[] = {wide.data()};
    return SUCCEEDED(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, pId));
}

/// get(target, key): a property's value, or a method to call when the member needs arguments
/// or is not a property.
duk_ret_t JsHostGet(duk_context* ctx)
{
    // A read of the hidden key that arrives here is answered from the target, so that it is not
    // looked up among the host's member names.
    if (duk_is_string(ctx, 1) && std::strcmp(duk_get_string(ctx, 1), kJsDispatchKey) == 0) {
        duk_get_prop_string(ctx, 0, kJsDispatchKey);
        return 1;
    }
    IDispatch* pDispatch = JsHostDispatchOf(ctx, 0);
    // Duktape counts symbols as strings, hence the separate test. Symbol keys and names the host
    // does not know read as undefined, as on an ordinary object, instead of throwing.
    if (!pDispatch || duk_is_symbol(ctx, 1) || !duk_is_string(ctx, 1))
        return 0;
    DISPID id = 0;
    if (!JsIdOfName(pDispatch, duk_get_string(ctx, 1), &id))
        return 0;
    char message[512] = {};
    HRESULT hr = S_OK;
    // The property read is tried first, and its failure is what selects the method path. The
    // message is not raised here; if the member cannot be called either, the script hears so when
    // it makes the call.
    if (JsInvokeHost(ctx, pDispatch, id, DISPATCH_PROPERTYGET, 0, 0, message, sizeof message, &hr))
        return 1;
    // A new function is made at each such read, so two reads of the same method do not compare
    // equal. It holds its own reference to the host object, released by its finalizer, and can
    // therefore outlive the proxy it was read from.
    duk_push_c_function(ctx, JsCallHostMethod, DUK_VARARGS);
    pDispatch->AddRef();
    duk_push_pointer(ctx, pDispatch);
    duk_put_prop_string(ctx, -2, kJsDispatchKey);
    duk_push_int(ctx, static_cast<duk_int_t>(id));
    duk_put_prop_string(ctx, -2, kJsDispIdKey);
    duk_push_c_function(ctx, JsReleaseHostObject, 1);
    duk_set_finalizer(ctx, -2);
    return 1;
}

/// set(target, key, value): a property put; an unknown name or a refused value throws.
duk_ret_t JsHostSet(duk_context* ctx)
{
    IDispatch* pDispatch = JsHostDispatchOf(ctx, 0);
    if (!pDispatch || !duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1))
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "the object has no such property");
    char message[512] = {};
    DISPID id = 0;
    if (!JsIdOfName(pDispatch, duk_get_string(ctx, 1), &id)) {
        std::snprintf(message, sizeof message, "the object has no property %s",
                      duk_get_string(ctx, 1));
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s", message);
    }
    // The value is argument 2 of the trap, after the target and the key, and it is the only one
    // passed on.
    if (!JsInvokeHost(ctx, pDispatch, id, DISPATCH_PROPERTYPUT, 2, 1, message, sizeof message))
        return duk_error(ctx, DUK_ERR_ERROR, "%s", message);
    // A set trap has to return a true value, or strict code sees a TypeError. The put's own result
    // lies beneath it on the stack and is dropped.
    duk_push_true(ctx);
    return 1;
}

duk_ret_t JsHostHas(duk_context* ctx)
{
    IDispatch* pDispatch = JsHostDispatchOf(ctx, 0);
    DISPID id = 0;
    // Answers the "in" operator by name lookup alone; no member of the host object is run.
    duk_push_boolean(ctx, pDispatch && duk_is_string(ctx, 1) && !duk_is_symbol(ctx, 1)
                              && JsIdOfName(pDispatch, duk_get_string(ctx, 1), &id));
    return 1;
}

void JsPushHostObject(duk_context* ctx, IDispatch* pDispatch)
{
    duk_push_object(ctx); // the target keeps the reference
    pDispatch->AddRef();
    duk_push_pointer(ctx, pDispatch);
    duk_put_prop_string(ctx, -2, kJsDispatchKey);
    // The finalizer sits on the target, which the proxy keeps alive, so the host object is
    // released once neither can be reached.
    duk_push_c_function(ctx, JsReleaseHostObject, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_object(ctx);
    // The numbers are the trap's arguments: get receives target, key and receiver, set also the
    // value, and has just target and key.
    duk_push_c_function(ctx, JsHostGet, 3);
    duk_put_prop_string(ctx, -2, "get");
    duk_push_c_function(ctx, JsHostSet, 4);
    duk_put_prop_string(ctx, -2, "set");
    duk_push_c_function(ctx, JsHostHas, 2);
    duk_put_prop_string(ctx, -2, "has");
    // Takes the target and the handler off the stack and leaves the proxy, so the function pushes
    // one value in all.
    duk_push_proxy(ctx, 0);
}

// --- Enumerator: walks a host collection ------------------------------------------------------

struct JsEnumState
{
    IEnumVARIANT* pEnum = nullptr;
    // Owned by this state. It must be initialized with VariantInit before the first Next, because
    // Next starts by clearing it.
    VARIANT current;
    bool bAtEnd = true;

    void Next()
    {
        VariantClear(&current);
        ULONG fetched = 0;
        // Anything but S_OK with exactly one element counts as the end, errors included, so a
        // failing collection stops the loop instead of repeating an element.
        bAtEnd = !pEnum || pEnum->Next(1, &current, &fetched) != S_OK || fetched != 1;
    }
};

JsEnumState* JsEnumOf(duk_context* ctx)
{
    // Yields null when "this" is not a finished Enumerator. The methods then behave as at the end:
    // atEnd is true, item is undefined and the moves do nothing.
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, kJsEnumKey);
    auto* pState = static_cast<JsEnumState*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return pState;
}

duk_ret_t JsEnumFinalize(duk_context* ctx)
{
    duk_get_prop_string(ctx, 0, kJsEnumKey);
    if (auto* pState = static_cast<JsEnumState*>(duk_get_pointer(ctx, -1))) {
        // The element is cleared and the enumerator released before the state that holds them is
        // deleted; the pointer is then nulled, so a second run finds nothing to free.
        VariantClear(&pState->current);
        if (pState->pEnum)
            pState->pEnum->Release();
        delete pState;
        duk_pop(ctx);
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, 0, kJsEnumKey);
    }
    return 0;
}

/// The collection's enumerator (DISPID_NEWENUM), or null.
IEnumVARIANT* JsNewEnum(IDispatch* pDispatch)
{
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr =
        pDispatch->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                          &none, &result, nullptr, nullptr);
    IEnumVARIANT* pEnum = nullptr;
    // V_UNKNOWN also reads a VT_DISPATCH value, since IDispatch derives from IUnknown and both
    // pointers share the VARIANT's storage. QueryInterface gives the enumerator its own reference,
    // so the result can be cleared before returning.
    if (SUCCEEDED(hr) && (V_VT(&result) == VT_UNKNOWN || V_VT(&result) == VT_DISPATCH)
        && V_UNKNOWN(&result))
        V_UNKNOWN(&result)->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&pEnum));
    VariantClear(&result);
    return pEnum;
}

duk_ret_t JsEnumConstruct(duk_context* ctx)
{
    if (!duk_is_constructor_call(ctx))
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "Enumerator must be called with new");
    IDispatch* pDispatch = JsHostDispatchOf(ctx, 0);
    IEnumVARIANT* pEnum = pDispatch ? JsNewEnum(pDispatch) : nullptr;
    if (!pEnum)
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "the object is not a collection");
    auto* pState = new JsEnumState;
    VariantInit(&pState->current);
    pState->pEnum = pEnum;
    // The first element is fetched at once, so atEnd and item are already right before any
    // moveNext, as in: for (e = new Enumerator(c); !e.atEnd(); e.moveNext()).
    pState->Next();
    duk_push_this(ctx);
    duk_push_pointer(ctx, pState);
    duk_put_prop_string(ctx, -2, kJsEnumKey);
    duk_push_c_function(ctx, JsEnumFinalize, 1);
    duk_set_finalizer(ctx, -2);
    // Returning nothing from a constructor call makes "this", with the state now attached, the
    // result of new.
    return 0;
}

duk_ret_t JsEnumAtEnd(duk_context* ctx)
{
    JsEnumState* pState = JsEnumOf(ctx);
    duk_push_boolean(ctx, !pState || pState->bAtEnd);
    return 1;
}

duk_ret_t JsEnumMoveNext(duk_context* ctx)
{
    if (JsEnumState* pState = JsEnumOf(ctx))
        pState->Next();
    return 0;
}

duk_ret_t JsEnumMoveFirst(duk_context* ctx)
{
    if (JsEnumState* pState = JsEnumOf(ctx)) {
        if (pState->pEnum)
            pState->pEnum->Reset();
        // Reset only rewinds; the first element still has to be fetched again, or item would go on
        // giving the old one.
        pState->Next();
    }
    return 0;
}

duk_ret_t JsEnumItem(duk_context* ctx)
{
    JsEnumState* pState = JsEnumOf(ctx);
    if (!pState || pState->bAtEnd)
        return 0;
    JsPushVariant(ctx, &pState->current);
    return 1;
}

void JsDefineEnumerator(duk_context* ctx)
{
    duk_push_c_function(ctx, JsEnumConstruct, 1);
    duk_push_object(ctx);
    const duk_function_list_entry methods[] = {{"atEnd", JsEnumAtEnd, 0},
                                               {"moveNext", JsEnumMoveNext, 0},
                                               {"moveFirst", JsEnumMoveFirst, 0},
                                               {"item", JsEnumItem, 0},
                                               {nullptr, nullptr, 0}};
    // The list ends at the entry with null pointers. The methods go on one prototype object, which
    // instances share and reach through "this".
    duk_put_function_list(ctx, -1, methods);
    duk_put_prop_string(ctx, -2, "prototype");
    duk_put_global_string(ctx, "Enumerator");
}

// --- the engine -------------------------------------------------------------------------------

HRESULT JsEngine::InitNew()
{
    // Closed is final: a closed engine cannot be set up again.
    if (m_state == SCRIPTSTATE_CLOSED)
        return E_UNEXPECTED;
    // A repeated call keeps the heap, its globals and the waiting code and only sets the state
    // back to initialized.
    if (!m_ctx) {
        m_ctx = duk_create_heap_default();
        if (!m_ctx)
            return E_OUTOFMEMORY;
        // The stash cannot be reached from script code. It gets the three entries the other
        // functions expect to find: the engine's pointer, the array of waiting functions and the
        // table of lent objects.
        duk_push_global_stash(m_ctx);
        duk_push_pointer(m_ctx, this);
        duk_put_prop_string(m_ctx, -2, kJsEngineKey);
        duk_push_array(m_ctx);
        duk_put_prop_string(m_ctx, -2, kJsPendingKey);
        duk_push_object(m_ctx);
        duk_put_prop_string(m_ctx, -2, kJsObjectsKey);
        duk_pop(m_ctx);
        JsDefineEnumerator(m_ctx);
    }
    m_state = SCRIPTSTATE_INITIALIZED;
    return S_OK;
}

HRESULT JsEngine::AddNamedItem(LPCOLESTR pName, DWORD flags)
{
    if (!pName)
        return E_POINTER;
    if (m_state == SCRIPTSTATE_CLOSED)
        return E_UNEXPECTED;
    m_items.push_back({std::u16string(pName), flags, false});
    // Before the start the item merely waits for SetScriptState. In a running engine that moment
    // has passed, so it is bound at once and later script text can use it.
    if (m_ctx && (m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED))
        BindNamedItems();
    return S_OK;
}

void JsEngine::BindNamedItems()
{
    for (NamedItem& item : m_items) {
        if (item.bBound || !(item.flags & SCRIPTITEM_ISVISIBLE) || !m_pSite)
            continue;
        IUnknown* pUnknown = nullptr;
        // Asks for the object alone and no type information, so the last argument may be null.
        if (FAILED(m_pSite->GetItemInfo(item.name.c_str(), SCRIPTINFO_IUNKNOWN, &pUnknown, nullptr))
            || !pUnknown)
            continue;
        IDispatch* pDispatch = nullptr;
        pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch));
        pUnknown->Release();
        if (!pDispatch)
            continue;
        JsPushHostObject(m_ctx, pDispatch);
        // The proxy has taken its own reference by now, so the one from QueryInterface is given
        // back.
        pDispatch->Release();
        duk_put_global_string(m_ctx, JsUtf8(item.name.c_str()).c_str());
        item.bBound = true;
    }
}

HRESULT JsEngine::ParseScriptText(LPCOLESTR pCode, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD_PTR,
                                  ULONG startLine, DWORD flags, VARIANT* pResult, EXCEPINFO* pInfo)
{
    if (pResult)
        VariantInit(pResult);
    if (!m_ctx)
        return E_UNEXPECTED;
    const std::string code = JsUtf8(pCode);
    duk_push_string(m_ctx, kJsFileName);
    const bool bExpression = (flags & SCRIPTTEXT_ISEXPRESSION) != 0;
    // On either outcome Duktape replaces the file name on the stack with one value, the compiled
    // function or the error. Evaluation mode makes the function return the value of its last
    // statement, which an expression needs for pResult.
    if (duk_pcompile_lstring_filename(m_ctx, bExpression ? DUK_COMPILE_EVAL : 0, code.data(),
                                      code.size())
        != 0) {
        ReportError(startLine, pInfo);
        duk_pop(m_ctx);
        return OLESCRIPT_E_SYNTAX;
    }
    // An expression runs at once even in an engine that has not started, since its caller waits
    // for the value. Named items are not bound by this, so before the start it cannot see them.
    if (m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED || bExpression) {
        // The global object becomes "this". Call then replaces both the function and "this" with
        // one value, which the single pop below removes.
        duk_push_global_object(m_ctx);
        const bool bDone = Call(0, startLine, pInfo);
        if (bDone && pResult)
            JsToVariant(m_ctx, -1, pResult);
        duk_pop(m_ctx);
        return bDone ? S_OK : DISP_E_EXCEPTION;
    }
    // Kept until the engine starts.
    duk_push_global_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kJsPendingKey);
    // The stack is [function, stash, pending], so -3 is the function. Its index is the number of
    // lines stored so far, which is why the line is pushed afterwards: the array and
    // m_pendingLines stay in step.
    duk_dup(m_ctx, -3);
    duk_put_prop_index(m_ctx, -2, static_cast<duk_uarridx_t>(m_pendingLines.size()));
    duk_pop_3(m_ctx);
    m_pendingLines.push_back(startLine);
    return S_OK;
}

void JsEngine::RunPending()
{
    // Both lists are taken over before any code runs. If that code has the host set the state
    // again, the nested call finds empty lists and nothing runs twice.
    const std::vector<ULONG> lines = std::move(m_pendingLines);
    m_pendingLines.clear();
    duk_push_global_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kJsPendingKey);
    duk_push_array(m_ctx);
    // With [stash, old array, new array] on the stack, -3 is the stash. The old array stays on the
    // stack, which keeps its functions alive during the loop.
    duk_put_prop_string(m_ctx, -3, kJsPendingKey);
    for (size_t i = 0; i < lines.size(); ++i) {
        duk_get_prop_index(m_ctx, -1, static_cast<duk_uarridx_t>(i));
        duk_push_global_object(m_ctx);
        // A text that throws is reported to the site with its own starting line, and the loop goes
        // on with the next one.
        Call(0, lines[i], nullptr);
        duk_pop(m_ctx);
    }
    duk_pop_2(m_ctx);
}

HRESULT JsEngine::SetScriptState(SCRIPTSTATE state)
{
    if (state == SCRIPTSTATE_CLOSED)
        return Close();
    if (m_state == SCRIPTSTATE_CLOSED || !m_ctx)
        return E_UNEXPECTED;
    // Set before the scripts run, so that text or names the host adds during the run take effect
    // at once instead of waiting for a start that has already happened.
    m_state = state;
    if (state == SCRIPTSTATE_STARTED || state == SCRIPTSTATE_CONNECTED) {
        // Names come first, because the waiting code may use them in its first statement.
        BindNamedItems();
        RunPending();
    }
    // The site hears of the state after the waiting code has run. Errors in that code reach it
    // through OnScriptError and do not change the result of this call.
    if (m_pSite)
        m_pSite->OnStateChange(state);
    return S_OK;
}

HRESULT JsEngine::Close()
{
    if (m_ctx) {
        // The heap's finalizers let go of the host objects the script held.
        duk_destroy_heap(m_ctx);
        m_ctx = nullptr;
    }
    m_items.clear();
    m_pendingLines.clear();
    if (m_pSite) {
        IActiveScriptSite* pSite = m_pSite;
        // Cleared before the site is called, so that a Close made from inside OnStateChange finds
        // no site and does not notify or release it again.
        m_pSite = nullptr;
        pSite->OnStateChange(SCRIPTSTATE_CLOSED);
        pSite->Release();
    }
    m_state = SCRIPTSTATE_CLOSED;
    return S_OK;
}

HRESULT JsEngine::GetScriptDispatch(LPCOLESTR pItemName, IDispatch** ppDispatch)
{
    if (!ppDispatch)
        return E_POINTER;
    *ppDispatch = nullptr;
    // There is one global namespace, so a named item's own one cannot be asked for.
    if (pItemName && *pItemName)
        return E_INVALIDARG;
    if (!m_ctx)
        return E_UNEXPECTED;
    // KeepObject takes the global object off the stack again. Each call uses a slot of its own and
    // returns a new object with one reference, owned by the caller.
    duk_push_global_object(m_ctx);
    *ppDispatch = new JsObjectDispatch(this, KeepObject());
    return S_OK;
}

int JsEngine::KeepObject()
{
    const int slot = m_nextSlot++;
    duk_push_global_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kJsObjectsKey);
    // The stack is [value, stash, objects], so -3 is the value; the three pops remove it along
    // with the tables.
    duk_dup(m_ctx, -3);
    duk_put_prop_index(m_ctx, -2, static_cast<duk_uarridx_t>(slot));
    duk_pop_3(m_ctx);
    return slot;
}

void JsEngine::ForgetObject(int slot)
{
    // A host may release its object after Close, when the table has gone with the heap and there
    // is nothing left to delete.
    if (!m_ctx)
        return;
    duk_push_global_stash(m_ctx);
    duk_get_prop_string(m_ctx, -1, kJsObjectsKey);
    duk_del_prop_index(m_ctx, -1, static_cast<duk_uarridx_t>(slot));
    duk_pop_2(m_ctx);
}

bool JsEngine::Call(int argCount, ULONG lineOffset, EXCEPINFO* pInfo)
{
    // The site hears of entering and leaving only for the outermost call. When a script calls the
    // host and the host calls back in, the inner call finds a depth of 1 and stays silent.
    if (m_depth == 0 && m_pSite)
        m_pSite->OnEnterScript();
    ++m_depth;
    AddRef(); // the script may have the host close the engine
    const bool bDone = duk_pcall_method(m_ctx, argCount) == DUK_EXEC_SUCCESS;
    --m_depth;
    // Reported before OnLeaveScript, so the site receives the error between the two notices. The
    // value stays on the stack for the caller to pop.
    if (!bDone)
        ReportError(lineOffset, pInfo);
    if (m_depth == 0 && m_pSite)
        m_pSite->OnLeaveScript();
    // Comes last because it may delete the engine; no member can be touched after it.
    Release();
    return bDone;
}

void JsEngine::ReportError(ULONG lineOffset, EXCEPINFO* pInfo)
{
    // A thrown value that is not an object, such as a string, carries no position and is reported
    // at the offset itself.
    ULONG line = lineOffset;
    if (duk_is_object(m_ctx, -1)) {
        // An error raised by a host call names the engine's own source; the script's line is
        // then the first of the script's in the trace.
        int number = 0;
        duk_get_prop_string(m_ctx, -1, "fileName");
        const bool bScript =
            duk_is_string(m_ctx, -1) && std::strcmp(duk_get_string(m_ctx, -1), kJsFileName) == 0;
        duk_pop(m_ctx);
        if (bScript) {
            duk_get_prop_string(m_ctx, -1, "lineNumber");
            number = duk_is_number(m_ctx, -1) ? duk_get_int(m_ctx, -1) : 0;
            duk_pop(m_ctx);
        } else {
            duk_get_prop_string(m_ctx, -1, "stack");
            const char* pszStack = duk_is_string(m_ctx, -1) ? duk_get_string(m_ctx, -1) : "";
            const char* pszAt = std::strstr(pszStack, "(script:");
            // The literal is 8 characters long, so the digits start there: "(script:7)" gives 7. A
            // trace without it gives 0, which leaves the line at the offset.
            number = pszAt ? std::atoi(pszAt + 8) : 0;
            duk_pop(m_ctx);
        }
        if (number > 0)
            line += static_cast<ULONG>(number - 1);
    }
    // Turns the value into a string in place without throwing, even when its own conversion fails.
    // The copy is needed because Duktape's pointer lasts only while the value is on the stack.
    const std::string description = duk_safe_to_string(m_ctx, -1);
    if (pInfo) {
        std::memset(pInfo, 0, sizeof *pInfo);
        pInfo->bstrSource = JsBstr("JavaScript");
        pInfo->bstrDescription = JsBstr(description.c_str());
        pInfo->scode = E_FAIL;
    }
    if (m_pSite) {
        auto* pError = new JsScriptError(description, line, 0, E_FAIL);
        m_pSite->OnScriptError(pError);
        pError->Release();
    }
}

// --- the script's objects seen by the host ----------------------------------------------------

JsObjectDispatch::JsObjectDispatch(JsEngine* pEngine, int slot)
    : m_pEngine(pEngine)
    , m_slot(slot)
{
    m_pEngine->AddRef();
}

JsObjectDispatch::~JsObjectDispatch()
{
    m_pEngine->ForgetObject(m_slot);
    m_pEngine->Release();
}

/// Names the host asked for, numbered from 1 for the life of the process.
std::vector<std::string>& JsDispatchNames()
{
    // The list is shared by all engines and only grows, so an id once given keeps its meaning: the
    // second name ever asked for has id 2 on whichever object it is used.
    static std::vector<std::string> names;
    return names;
}

HRESULT JsObjectDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    duk_context* ctx = m_pEngine->Context();
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        const std::string name = JsUtf8(names[i]);
        bool bFound = false;
        // Only the first name can be a member; the ones after it would name arguments, which
        // script functions do not offer to the host. Those get DISPID_UNKNOWN and turn the whole
        // result into DISP_E_UNKNOWNNAME, though the first id is still filled in.
        if (ctx && i == 0) {
            duk_push_global_stash(ctx);
            duk_get_prop_string(ctx, -1, kJsObjectsKey);
            duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(m_slot));
            // Inherited properties count too. A name enters the shared list only after this test,
            // so failed lookups do not make it grow.
            bFound = duk_is_object(ctx, -1) && duk_has_prop_string(ctx, -1, name.c_str());
            duk_pop_3(ctx);
        }
        if (!bFound) {
            hr = DISP_E_UNKNOWNNAME;
            continue;
        }
        std::vector<std::string>& known = JsDispatchNames();
        size_t index = 0;
        while (index < known.size() && known[index] != name)
            ++index;
        if (index == known.size())
            known.push_back(name);
        ids[i] = static_cast<DISPID>(index + 1);
    }
    return hr;
}

HRESULT JsObjectDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* pParams,
                                 VARIANT* pResult, EXCEPINFO* pInfo, UINT*)
{
    duk_context* ctx = m_pEngine->Context();
    const std::vector<std::string>& known = JsDispatchNames();
    if (!ctx)
        return E_UNEXPECTED;
    // Ids start at 1, so the default member, id 0, and the other predefined negative ids are
    // refused here.
    if (id < 1 || static_cast<size_t>(id) > known.size())
        return DISP_E_MEMBERNOTFOUND;
    // Copied, because the script called below may lead to further name lookups, and a growing
    // vector would move its strings.
    const std::string name = known[static_cast<size_t>(id - 1)];
    const UINT argCount = pParams ? pParams->cArgs : 0;
    if (pResult)
        VariantInit(pResult);

    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kJsObjectsKey);
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(m_slot));
    // Takes the two tables away and leaves the object alone on the stack.
    duk_remove(ctx, -2);
    duk_remove(ctx, -2);
    // [object]
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (argCount < 1) {
            duk_pop(ctx);
            return DISP_E_BADPARAMCOUNT;
        }
        // The new value of a put is the first entry of the argument array.
        JsPushVariant(ctx, &pParams->rgvarg[0]);
        duk_put_prop_string(ctx, -2, name.c_str());
        duk_pop(ctx);
        return S_OK;
    }
    duk_get_prop_string(ctx, -1, name.c_str());
    if ((flags & DISPATCH_METHOD) && duk_is_callable(ctx, -1)) {
        // The stack is [object, member], so this copies the object as "this" for the call.
        duk_dup(ctx, -2); // this
        for (UINT i = 0; i < argCount; ++i)
            JsPushVariant(ctx, &pParams->rgvarg[argCount - 1 - i]);
        const bool bDone = m_pEngine->Call(static_cast<int>(argCount), 0, pInfo);
        if (bDone && pResult)
            JsToVariant(ctx, -1, pResult);
        duk_pop_2(ctx);
        return bDone ? S_OK : DISP_E_EXCEPTION;
    }
    // A function is a method to the host, not a value it reads.
    if (!(flags & DISPATCH_PROPERTYGET) || duk_is_undefined(ctx, -1) || duk_is_callable(ctx, -1)) {
        duk_pop_2(ctx);
        return DISP_E_MEMBERNOTFOUND;
    }
    if (pResult)
        JsToVariant(ctx, -1, pResult);
    duk_pop_2(ctx);
    return S_OK;
}

HRESULT JsCreateEngine(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pEngine = new JsEngine;
    const HRESULT hr = pEngine->QueryInterface(riid, ppv);
    // QueryInterface added the caller's reference, so the creation one is dropped. For an
    // interface the engine does not have, this deletes the engine and ppv stays null.
    pEngine->Release();
    return hr;
}

/// Why a language is refused, as the caller's error object tells it.
class JsRefusal final : public IErrorInfo
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IErrorInfo)) {
            *ppv = static_cast<IErrorInfo*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGuid) override
    {
        if (pGuid)
            *pGuid = GUID_NULL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* pSource) override
    {
        if (pSource)
            *pSource = JsBstr("JavaScript");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pDescription) override
    {
        if (pDescription)
            *pDescription = JsBstr("Scripts here run in JavaScript only: a script names its "
                                   "language on its first line, \"JavaScript\".");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pFile) override
    {
        if (pFile)
            *pFile = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pContext) override
    {
        if (pContext)
            *pContext = 0;
        return S_OK;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

/// The language scripts run in when they name none is not installed here: its creation fails
/// with a text that says what to do instead.
HRESULT JsRefuseLanguage(REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    auto* pRefusal = new JsRefusal;
    // The thread's error object slot takes its own reference, so the creation one can be released
    // straight away; the caller fetches the text with GetErrorInfo.
    SetErrorInfo(0, pRefusal);
    pRefusal->Release();
    return CLASS_E_CLASSNOTAVAILABLE;
}

int JsRegister()
{
    platform::RegisterComClass(CLSID_ScriptDefaultLanguage, nullptr, JsRefuseLanguage);
    platform::RegisterComClass(CLSID_NodaraJavaScript, "JavaScript", JsCreateEngine);
    // The language's name leads to the engine, for a script that names its language. Made
    // afresh at each start rather than kept in the user's registry.
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "JavaScript\\CLSID", 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_WRITE, nullptr, &hKey, nullptr)
        == ERROR_SUCCESS) {
        // This text has to match CLSID_NodaraJavaScript, under which the engine is registered
        // above, or the language name would lead nowhere.
        const char* const pszId = "{6A0D1E57-3C1A-4B7E-9E55-4E6F64617261}";
        RegSetValueExA(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszId),
                       static_cast<DWORD>(std::strlen(pszId) + 1));
        RegCloseKey(hKey);
    }
    return 0;
}

} // namespace

namespace platform {

int RegisterScriptEngines()
{
    // C++ initializes a function's static once, even when several threads arrive together, so the
    // classes are registered a single time.
    static const int registered = JsRegister();
    return registered;
}

} // namespace platform
