// The JavaScript engine as a host drives it: named objects, global code, calls into the script,
// errors told to the site, and the language's registration.

#include "activscp.h"
#include "objbase.h"
#include "platform/scripting.h"
#include "winreg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Widens each char to one UTF-16 unit without decoding UTF-8, so it fits ASCII text such as the
// scripts and names these tests pass.
std::u16string ScriptingText(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Keeps the low byte of each unit, which is enough for comparing ASCII. A null pointer gives an
// empty string, so an error with no description can be read the same way as one that has it.
std::string ScriptingNarrow(const OLECHAR* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

/// Releases what it holds when the test ends.
template <class T> struct ScriptingRef
{
    // Null until a creation call fills it, so the destructor has nothing to release when that call
    // failed.
    T* p = nullptr;
    ~ScriptingRef()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    // Hands out the address of p for COM out parameters. A pointer already held would be
    // overwritten without a release, so p must be null before this is used again.
    void** Out() { return reinterpret_cast<void**>(&p); }
};

class ScriptingEnum;

/// A host object: Counter and Name properties, Add(a, b), Items (a collection of named
/// children), CallScript(name, argument) back into the script, and enumeration of children.
class ScriptingObject : public IDispatch
{
public:
    // A new object starts with one reference, which belongs to whoever called new.
    explicit ScriptingObject(std::string name = "")
        : m_name(std::move(name))
    {}
    virtual ~ScriptingObject()
    {
        // The parent owns one reference to each child: the one the child was created with when the
        // fixture put it into m_children.
        for (ScriptingObject* p : m_children)
            p->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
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
        // The count is copied first because m_refs is gone once the object has deleted itself.
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override
    {
        *pCount = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Looks up names[0] alone, with exact case. The ids in the table are the case labels of
    // Invoke, so a new member has to be added in both places. An unlisted name such as "Nothing"
    // fails here, before Invoke is reached.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID,
                                            DISPID* ids) override
    {
        static const std::map<std::string, DISPID> kIds = {
            {"Counter", 1}, {"Name", 2}, {"Add", 3}, {"Items", 4}, {"CallScript", 5}};
        const auto it = kIds.find(ScriptingNarrow(names[0]));
        *ids = it == kIds.end() ? DISPID_UNKNOWN : it->second;
        return it == kIds.end() ? DISP_E_UNKNOWNNAME : S_OK;
    }
    // Defined below ScriptingEnum, because the enumeration case has to construct one.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* pParams,
                                     VARIANT* pResult, EXCEPINFO* pInfo, UINT*) override;

    // Lets a test check that an engine has given back the references it took.
    ULONG Refs() const { return m_refs; }

    LONG m_counter = 0;
    std::string m_name;
    std::vector<ScriptingObject*> m_children;
    // Set by a test that wants CallScript to work. While it is null, CallScript answers with an
    // exception.
    IDispatch* m_pScript = nullptr; // not held
    // What the engine said about its thread state during the latest CallScript, kept so a test can
    // look at it after the call has returned.
    SCRIPTTHREADSTATE m_stateInCall = SCRIPTTHREADSTATE_NOTINSCRIPT;
    IActiveScript* m_pEngine = nullptr; // not held

private:
    ULONG m_refs = 1;
};

// Walks the children of one ScriptingObject from its own position. It reads the live m_children
// list instead of a copy, and holds a reference to the owner so that the list outlives the
// script's use of the enumerator.
class ScriptingEnum : public IEnumVARIANT
{
public:
    explicit ScriptingEnum(ScriptingObject* pOwner)
        : m_pOwner(pOwner)
    {
        m_pOwner->AddRef();
    }
    virtual ~ScriptingEnum() { m_pOwner->Release(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IEnumVARIANT)) {
            *ppv = static_cast<IEnumVARIANT*>(this);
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
    // Hands out up to count children and moves on by as many. With three children, asking for two
    // gives two and S_OK; asking for two again gives one and S_FALSE, which tells the caller that
    // the end was reached.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* pItems, ULONG* pFetched) override
    {
        ULONG fetched = 0;
        for (; fetched < count && m_next < m_pOwner->m_children.size(); ++fetched, ++m_next) {
            // Each item carries its own reference, which the caller gives back when it clears the
            // variant.
            m_pOwner->m_children[m_next]->AddRef();
            V_VT(&pItems[fetched]) = VT_DISPATCH;
            V_DISPATCH(&pItems[fetched]) = m_pOwner->m_children[m_next];
        }
        if (pFetched)
            *pFetched = fetched;
        return fetched == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        m_next += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

private:
    ULONG m_refs = 1;
    ScriptingObject* m_pOwner;
    size_t m_next = 0;
};

// Serves reads, writes and calls by id. COM passes arguments last to first, so args[0] is the last
// one written in the script, and for a property write it is the new value.
HRESULT ScriptingObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* pParams,
                                VARIANT* pResult, EXCEPINFO* pInfo, UINT*)
{
    const UINT argCount = pParams ? pParams->cArgs : 0;
    VARIANT* args = pParams ? pParams->rgvarg : nullptr;
    switch (id) {
    case 1:
        if (flags & DISPATCH_PROPERTYPUT) {
            VARIANT value;
            VariantInit(&value);
            // The script's number may arrive as another variant type, so it is converted to a
            // 32-bit integer before it is stored; what cannot be converted is a type mismatch and
            // leaves the counter alone.
            if (FAILED(VariantChangeType(&value, &args[0], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            m_counter = V_I4(&value);
            return S_OK;
        }
        V_VT(pResult) = VT_I4;
        V_I4(pResult) = m_counter;
        return S_OK;
    case 2:
        if (flags & DISPATCH_PROPERTYPUT) {
            if (V_VT(&args[0]) != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            m_name = ScriptingNarrow(V_BSTR(&args[0]));
            return S_OK;
        }
        V_VT(pResult) = VT_BSTR;
        // The new string belongs to the caller, who frees it by clearing the result.
        V_BSTR(pResult) = SysAllocString(ScriptingText(m_name).c_str());
        return S_OK;
    case 3: {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (argCount != 2)
            return DISP_E_BADPARAMCOUNT;
        VARIANT a, b;
        VariantInit(&a);
        VariantInit(&b);
        // The first argument sits in args[1]. For Add(2, 0.5) that is 2, args[0] is 0.5 and the
        // result is the double 2.5.
        VariantChangeType(&a, &args[1], 0, VT_R8);
        VariantChangeType(&b, &args[0], 0, VT_R8);
        V_VT(pResult) = VT_R8;
        V_R8(pResult) = V_R8(&a) + V_R8(&b);
        return S_OK;
    }
    case 4:
        V_VT(pResult) = VT_DISPATCH;
        // The object is its own collection: the script gets the same pointer again and enumerates
        // it through DISPID_NEWENUM. The reference added below is the one the caller will release.
        V_DISPATCH(pResult) = this;
        AddRef();
        return S_OK;
    case 5: {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        // A call such as Host.CallScript() ends here. The description set below is the text that
        // the error test expects to find at the site.
        if (argCount != 2 || !m_pScript) {
            if (pInfo) {
                std::memset(pInfo, 0, sizeof *pInfo);
                pInfo->bstrDescription = SysAllocString(u"CallScript needs a name and a value");
            }
            return DISP_E_EXCEPTION;
        }
        // Asked while the script is still waiting for this call to return, so the engine should
        // report that it is running.
        if (m_pEngine)
            m_pEngine->GetScriptThreadState(SCRIPTTHREADID_CURRENT, &m_stateInCall);
        LPOLESTR name = V_BSTR(&args[1]);
        DISPID scriptId = 0;
        if (FAILED(m_pScript->GetIDsOfNames(IID_NULL, &name, 1, 0, &scriptId)))
            return DISP_E_MEMBERNOTFOUND;
        // Passes on just the value: args[0] is the second argument of CallScript and becomes the
        // sole argument of the script function. The name was taken from args[1].
        DISPPARAMS inner = {&args[0], nullptr, 1, 0};
        return m_pScript->Invoke(scriptId, IID_NULL, 0, DISPATCH_METHOD, &inner, pResult, pInfo,
                                 nullptr);
    }
    case DISPID_NEWENUM:
        // An object without children, such as each of a, b and c, cannot be enumerated at all.
        if (m_children.empty())
            return DISP_E_MEMBERNOTFOUND;
        V_VT(pResult) = VT_UNKNOWN;
        // The enumerator is born with one reference, and that one goes to the caller.
        V_UNKNOWN(pResult) = new ScriptingEnum(this);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

/// A site that hands out its objects by name and keeps the errors it hears of.
class ScriptingSite : public IActiveScriptSite
{
public:
    // One reported error, copied out of the engine's error object so that it can be checked after
    // the callback has ended.
    struct Error
    {
        std::string description;
        ULONG line;
        LONG column;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IActiveScriptSite)) {
            *ppv = static_cast<IActiveScriptSite*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; } // on the test's stack
    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR pName, DWORD mask, IUnknown** ppUnknown,
                                          ITypeInfo** ppInfo) override
    {
        if (ppInfo)
            *ppInfo = nullptr;
        // Finds the object for a name given to AddNamedItem. The names must match exactly, and the
        // request must include SCRIPTINFO_IUNKNOWN, since no type information is offered.
        const auto it = m_items.find(ScriptingNarrow(pName));
        if (!(mask & SCRIPTINFO_IUNKNOWN) || it == m_items.end())
            return TYPE_E_ELEMENTNOTFOUND;
        *ppUnknown = it->second;
        // The reference is for the engine, which has to release it by the time it is closed. The
        // map itself holds none.
        it->second->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* pError) override
    {
        EXCEPINFO info;
        pError->GetExceptionInfo(&info);
        Error error{ScriptingNarrow(info.bstrDescription), 0, 0};
        DWORD context = 0;
        pError->GetSourcePosition(&context, &error.line, &error.column);
        // GetExceptionInfo leaves these strings to its caller. The description has been copied
        // into error by now, so all three can be freed; SysFreeString accepts null.
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
        m_errors.push_back(error);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override
    {
        // Counted along with OnLeaveScript so that a test can check that the two notices come in
        // pairs.
        ++m_enters;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override
    {
        ++m_leaves;
        return S_OK;
    }

    // Starts at zero because the site is a member of the fixture and is not deleted by Release.
    // Back at zero means the engine has let go of it.
    ULONG m_refs = 0;
    std::map<std::string, IUnknown*> m_items;
    std::vector<Error> m_errors;
    int m_enters = 0;
    int m_leaves = 0;
};

// Gives each test a site that knows one object, "Host", with the children a, b and c. No engine
// exists until the test calls Start or creates one by hand.
class JavaScriptEngineTest : public ::testing::Test
{
protected:
    JavaScriptEngineTest()
    {
        // Has to come before CoCreateInstance, which finds the engine by its class id. It runs
        // once for each test, so repeated registration must be harmless.
        platform::RegisterScriptEngines();
        m_pHost = new ScriptingObject("host");
        for (const char* pszName : {"a", "b", "c"})
            m_pHost->m_children.push_back(new ScriptingObject(pszName));
        // Borrowed: the fixture keeps the creating reference in m_pHost and releases it in its
        // destructor.
        m_site.m_items["Host"] = m_pHost;
    }
    ~JavaScriptEngineTest() override
    {
        // Close comes first so that the engine drops its host objects and the site while both
        // still exist. A test may have closed the engine already.
        if (m_engine.p)
            m_engine->Close();
        m_pHost->Release();
    }
    /// A started engine whose global code is the text.
    void Start(const std::string& text, SCRIPTSTATE state = SCRIPTSTATE_CONNECTED)
    {
        // The calls follow the order the engine needs: site, named objects, InitNew, text, and
        // then the state that makes the text run. A failed ASSERT here leaves Start but not the
        // calling test.
        ASSERT_EQ(CoCreateInstance(CLSID_NodaraJavaScript, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IActiveScript, m_engine.Out()),
                  S_OK);
        ASSERT_EQ(m_engine->SetScriptSite(&m_site), S_OK);
        ASSERT_EQ(m_engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE),
                  S_OK);
        ASSERT_EQ(m_engine->QueryInterface(IID_IActiveScriptParse, m_parse.Out()), S_OK);
        ASSERT_EQ(m_parse->InitNew(), S_OK);
        const std::u16string code = ScriptingText(text);
        // Kept instead of asserted, because a test with a syntax error expects this call to fail.
        m_parseResult = m_parse->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, 0,
                                                 nullptr, nullptr);
        // Global code that was parsed before runs during this call, so host changes and runtime
        // errors are in place when Start returns.
        ASSERT_EQ(m_engine->SetScriptState(state), S_OK);
        m_pHost->m_pEngine = m_engine.p;
    }
    /// Calls a global function of the script with the arguments, first to last.
    HRESULT CallScript(const char16_t* pszName, std::vector<VARIANT> args, VARIANT* pResult)
    {
        ScriptingRef<IDispatch> script;
        EXPECT_EQ(m_engine->GetScriptDispatch(nullptr, reinterpret_cast<IDispatch**>(script.Out())),
                  S_OK);
        LPOLESTR name = const_cast<LPOLESTR>(pszName);
        DISPID id = 0;
        // A name the script does not define is reported through this result, and pResult is then
        // left untouched.
        const HRESULT hr = script->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
        if (FAILED(hr))
            return hr;
        // Callers list arguments in reading order, while DISPPARAMS wants the last one first.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        VariantInit(pResult);
        return script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, pResult, nullptr, nullptr);
    }
    static VARIANT Int(int value)
    {
        VARIANT v;
        V_VT(&v) = VT_I4;
        V_I4(&v) = value;
        return v;
    }

    // Declared before the engine pointers so that it is destroyed after them; releasing the engine
    // may still call the site.
    ScriptingSite m_site;
    ScriptingObject* m_pHost = nullptr;
    ScriptingRef<IActiveScript> m_engine;
    ScriptingRef<IActiveScriptParse> m_parse;
    // Holds a failure until Start has parsed something, so a test cannot mistake a missing parse
    // for a good one.
    HRESULT m_parseResult = E_FAIL;
};

TEST_F(JavaScriptEngineTest, GlobalCodeRunsWhenConnectedWithTheHostsObjects)
{
    // The counter goes from 0 to 41. The loop joins the children's names into "abc", whose length
    // 3 makes it 44. The name becomes "host" + ":" + 2.5.
    Start("Host.Counter = Host.Counter + 41;\n"
          "Host.Name = Host.Name + ':' + Host.Add(2, 0.5);\n"
          "var names = '';\n"
          "for (var e = new Enumerator(Host.Items); !e.atEnd(); e.moveNext())\n"
          "    names += e.item().Name;\n"
          "Host.Counter = Host.Counter + names.length;\n");
    EXPECT_EQ(m_parseResult, S_OK);
    // The message after << is evaluated only on failure, so m_errors[0] is not read while the list
    // is empty.
    EXPECT_TRUE(m_site.m_errors.empty()) << m_site.m_errors[0].description;
    EXPECT_EQ(m_pHost->m_counter, 44);
    EXPECT_EQ(m_pHost->m_name, "host:2.5");
    EXPECT_EQ(m_site.m_enters, m_site.m_leaves);
    EXPECT_GT(m_site.m_enters, 0);
    SCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
    m_engine->GetScriptState(&state);
    EXPECT_EQ(state, SCRIPTSTATE_CONNECTED);

    // Closing lets go of every host object the script held.
    m_engine->Close();
    // The one left is the fixture's own. References taken through the named item, Items and the
    // enumerator must all be back.
    EXPECT_EQ(m_pHost->Refs(), 1u);
    EXPECT_EQ(m_site.m_refs, 0u);
}

TEST_F(JavaScriptEngineTest, NothingRunsBeforeTheEngineStarts)
{
    // Does the steps of Start by hand, so that the counter can be checked between parsing and
    // starting.
    ASSERT_EQ(CoCreateInstance(CLSID_NodaraJavaScript, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IActiveScript, m_engine.Out()),
              S_OK);
    m_engine->SetScriptSite(&m_site);
    m_engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE);
    m_engine->QueryInterface(IID_IActiveScriptParse, m_parse.Out());
    m_parse->InitNew();
    m_parse->ParseScriptText(u"Host.Counter = 7;", nullptr, nullptr, nullptr, 0, 0, 0, nullptr,
                             nullptr);
    EXPECT_EQ(m_pHost->m_counter, 0);
    m_engine->SetScriptState(SCRIPTSTATE_STARTED);
    EXPECT_EQ(m_pHost->m_counter, 7);
    // Text parsed once started runs at once.
    m_parse->ParseScriptText(u"Host.Counter = 8;", nullptr, nullptr, nullptr, 0, 0, 0, nullptr,
                             nullptr);
    EXPECT_EQ(m_pHost->m_counter, 8);
}

TEST_F(JavaScriptEngineTest, TheHostCallsGlobalFunctionsAlsoFromInsideTheScript)
{
    Start("function twice(n) { return n * 2; }\n"
          "function greet(s) { return 'hi ' + s; }\n"
          "function outer(n) { return Host.CallScript('twice', n) + 1; }\n"
          "function self() { return Host; }\n"
          "var answer = 42;\n");
    ScriptingRef<IDispatch> script;
    // This reference keeps the script's object alive for as long as the host borrows it in
    // m_pScript, which is cleared again at the end of the test.
    ASSERT_EQ(m_engine->GetScriptDispatch(nullptr, reinterpret_cast<IDispatch**>(script.Out())),
              S_OK);
    m_pHost->m_pScript = script.p;

    VARIANT result;
    ASSERT_EQ(CallScript(u"twice", {Int(21)}, &result), S_OK);
    // A whole-number result is expected as an integer variant, not as a double.
    EXPECT_EQ(V_VT(&result), VT_I4);
    EXPECT_EQ(V_I4(&result), 42);

    VARIANT name;
    V_VT(&name) = VT_BSTR;
    V_BSTR(&name) = SysAllocString(u"ann");
    ASSERT_EQ(CallScript(u"greet", {name}, &result), S_OK);
    ASSERT_EQ(V_VT(&result), VT_BSTR);
    EXPECT_EQ(ScriptingNarrow(V_BSTR(&result)), "hi ann");
    VariantClear(&result);
    VariantClear(&name);

    // Nested: the script calls the host, which calls the script again.
    ASSERT_EQ(CallScript(u"outer", {Int(5)}, &result), S_OK);
    // The outer function gets twice(5) = 10 from the nested call and adds 1.
    EXPECT_EQ(V_I4(&result), 11);
    EXPECT_EQ(m_pHost->m_stateInCall, SCRIPTTHREADSTATE_RUNNING);
    // Begins with the opposite of the expected value, so the check fails if the engine writes
    // nothing.
    SCRIPTTHREADSTATE state = SCRIPTTHREADSTATE_RUNNING;
    m_engine->GetScriptThreadState(SCRIPTTHREADID_CURRENT, &state);
    EXPECT_EQ(state, SCRIPTTHREADSTATE_NOTINSCRIPT);

    // A host object handed back is the host's own.
    ASSERT_EQ(CallScript(u"self", {}, &result), S_OK);
    ASSERT_EQ(V_VT(&result), VT_DISPATCH);
    // The same pointer must come back, not a wrapper around it. Clearing the result then releases
    // the reference that came with it.
    EXPECT_EQ(V_DISPATCH(&result), static_cast<IDispatch*>(m_pHost));
    VariantClear(&result);

    // Variables are properties; what the script lacks is not there.
    LPOLESTR answer = const_cast<LPOLESTR>(u"answer");
    DISPID id = 0;
    ASSERT_EQ(script->GetIDsOfNames(IID_NULL, &answer, 1, 0, &id), S_OK);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ASSERT_EQ(
        script->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(V_I4(&result), 42);
    EXPECT_EQ(CallScript(u"missing", {}, &result), DISP_E_UNKNOWNNAME);
    m_pHost->m_pScript = nullptr;
}

TEST_F(JavaScriptEngineTest, ErrorsReachTheSiteWithTheirLineAndTheScriptGoesOn)
{
    struct Case
    {
        const char* text;
        HRESULT parsed;
        ULONG line;
        const char* words;
    };
    // Lines count from 0, so the fault in the second line is reported as 1. A syntax error shows
    // in the result of parsing; the other three texts parse well and fail when the engine is
    // connected.
    const Case cases[] = {
        {"var a = 1;\nvar b = ;\n", OLESCRIPT_E_SYNTAX, 1, "SyntaxError"},
        {"var a = 1;\n\nnoSuchThing();\n", S_OK, 2, "noSuchThing"},
        {"Host.Nothing = 1;", S_OK, 0, "Nothing"},
        {"Host.CallScript();", S_OK, 0, "CallScript needs a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case must add exactly one error, so those of the case before are removed.
        m_site.m_errors.clear();
        // From the second case on, the old engine is closed and both pointers are released and set
        // to null, because Start writes new ones over them.
        if (m_engine.p) {
            m_engine->Close();
            m_engine.p->Release();
            m_engine.p = nullptr;
            m_parse.p->Release();
            m_parse.p = nullptr;
        }
        Start(c.text);
        EXPECT_EQ(m_parseResult, c.parsed);
        // Stops the test when nothing was reported, before m_errors[0] is read.
        ASSERT_EQ(m_site.m_errors.size(), 1u);
        EXPECT_EQ(m_site.m_errors[0].line, c.line);
        EXPECT_NE(m_site.m_errors[0].description.find(c.words), std::string::npos)
            << m_site.m_errors[0].description;
    }
    // A function that throws answers the host with an exception, and the engine stays usable.
    m_parse->ParseScriptText(u"function fail() { throw new Error('no'); }\nHost.Counter = 3;",
                             nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
    VARIANT result;
    // The function is found by name, so this failure comes from the exception it throws and not
    // from the lookup.
    EXPECT_EQ(CallScript(u"fail", {}, &result), DISP_E_EXCEPTION);
    // This engine's first global code ended in an error, yet the text parsed afterwards ran to its
    // last line.
    EXPECT_EQ(m_pHost->m_counter, 3);
}

TEST(JavaScriptRegistrationTest, TheLanguageIsNamedInTheRegistryAndOthersAreNotInstalled)
{
    platform::RegisterScriptEngines();
    char value[64] = {};
    // Holds the buffer's capacity on entry; the query replaces it with the length of the value.
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "JavaScript\\CLSID", value, &size), ERROR_SUCCESS);
    CLSID id = GUID_NULL;
    const std::u16string text = ScriptingText(value);
    ASSERT_EQ(CLSIDFromString(text.c_str(), &id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, CLSID_NodaraJavaScript));

    // The default language is refused, saying what to do; others are not there at all.
    IActiveScript* pEngine = nullptr;
    // The default language has a result of its own, different from that of an unregistered class
    // below, and comes with a description for the user.
    EXPECT_EQ(CoCreateInstance(CLSID_ScriptDefaultLanguage, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IActiveScript, reinterpret_cast<void**>(&pEngine)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(pEngine, nullptr);
    IErrorInfo* pInfo = nullptr;
    // Takes the error object that the refused creation left on this thread. The caller owns it,
    // hence the Release below.
    ASSERT_EQ(GetErrorInfo(0, &pInfo), S_OK);
    BSTR description = nullptr;
    pInfo->GetDescription(&description);
    EXPECT_NE(ScriptingNarrow(description).find("\"JavaScript\""), std::string::npos);
    SysFreeString(description);
    pInfo->Release();
    const CLSID other = {
        0x0BADC0DE, 0x5B07, 0x11CF, {0xA4, 0xB0, 0x00, 0xAA, 0x00, 0x4A, 0x55, 0xE8}};
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                               reinterpret_cast<void**>(&pEngine)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(pEngine, nullptr);
}

} // namespace
