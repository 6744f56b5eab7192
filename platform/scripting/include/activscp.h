#pragma once

// Script engines that a host runs in its own thread: the host hands an engine its site, the
// names of its objects and the script text; the engine asks the site for the objects, reports
// errors to it and answers calls into the script's global functions through IDispatch.

#include "minwindef.h"
#include "oaidl.h"
#include "oleauto.h"
#include "unknwn.h"

#pragma GCC visibility push(default)

typedef enum tagSCRIPTSTATE {
    SCRIPTSTATE_UNINITIALIZED = 0,
    SCRIPTSTATE_STARTED = 1,
    SCRIPTSTATE_CONNECTED = 2,
    SCRIPTSTATE_DISCONNECTED = 3,
    SCRIPTSTATE_CLOSED = 4,
    SCRIPTSTATE_INITIALIZED = 5,
} SCRIPTSTATE;

typedef enum tagSCRIPTTHREADSTATE {
    SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
    SCRIPTTHREADSTATE_RUNNING = 1,
} SCRIPTTHREADSTATE;

typedef DWORD SCRIPTTHREADID;
#define SCRIPTTHREADID_CURRENT (static_cast<SCRIPTTHREADID>(-1))
#define SCRIPTTHREADID_BASE (static_cast<SCRIPTTHREADID>(-2))
#define SCRIPTTHREADID_ALL (static_cast<SCRIPTTHREADID>(-3))

#define SCRIPTITEM_ISVISIBLE 0x00000002
#define SCRIPTITEM_ISSOURCE 0x00000004
#define SCRIPTITEM_GLOBALMEMBERS 0x00000008
#define SCRIPTITEM_ISPERSISTENT 0x00000040
#define SCRIPTITEM_CODEONLY 0x00000200
#define SCRIPTITEM_NOCODE 0x00000400

#define SCRIPTINFO_IUNKNOWN 0x00000001
#define SCRIPTINFO_ITYPEINFO 0x00000002

#define SCRIPTTEXT_ISVISIBLE 0x00000002
#define SCRIPTTEXT_ISEXPRESSION 0x00000020
#define SCRIPTTEXT_ISPERSISTENT 0x00000040

/// A text that does not compile; the site has heard the details.
#define OLESCRIPT_E_SYNTAX (static_cast<HRESULT>(0x80020101))

DEFINE_GUID(IID_IActiveScript, 0xBB1A2AE1, 0xA4F9, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
            0x64);
DEFINE_GUID(IID_IActiveScriptParse, 0xC7EF7658, 0xE1EE, 0x480E, 0x97, 0xEA, 0xD5, 0x2C, 0xB4, 0xD7,
            0x6D, 0x17);
DEFINE_GUID(IID_IActiveScriptSite, 0xDB01A1E3, 0xA42B, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C,
            0xD0, 0x64);
DEFINE_GUID(IID_IActiveScriptSiteWindow, 0xD10F6761, 0x83E9, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F,
            0x2C, 0xD0, 0x64);
DEFINE_GUID(IID_IActiveScriptError, 0xEAE1BA61, 0xA4ED, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C,
            0xD0, 0x64);

/// One error of a script: its text and where it stands (line and column from 0).
struct IActiveScriptError : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetExceptionInfo(EXCEPINFO* pexcepinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourcePosition(DWORD* pdwSourceContext,
                                                        ULONG* pulLineNumber,
                                                        LONG* plCharacterPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourceLineText(BSTR* pbstrSourceLine) = 0;
};

/// What the host implements for its engine.
struct IActiveScriptSite : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetLCID(LCID* plcid) = 0;
    /// The object of a name given to AddNamedItem.
    virtual HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask,
                                                  IUnknown** ppiunkItem, ITypeInfo** ppti) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* pbstrVersion) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT* pvarResult,
                                                        const EXCEPINFO* pexcepinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE ssScriptState) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* pscripterror) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnEnterScript() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLeaveScript() = 0;
};

struct IActiveScriptSiteWindow : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) = 0;
};

struct IActiveScript : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetScriptSite(IActiveScriptSite* pass) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptSite(REFIID riid, void** ppvObject) = 0;
    /// Started or connected runs the global code parsed so far.
    virtual HRESULT STDMETHODCALLTYPE SetScriptState(SCRIPTSTATE ss) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptState(SCRIPTSTATE* pssState) = 0;
    /// Lets go of the site and every object the script holds.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddNamedItem(LPCOLESTR pstrName, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddTypeLib(REFGUID rguidTypeLib, DWORD dwMajor, DWORD dwMinor,
                                                 DWORD dwFlags) = 0;
    /// The script's global functions and variables; pstrItemName must be null.
    virtual HRESULT STDMETHODCALLTYPE GetScriptDispatch(LPCOLESTR pstrItemName,
                                                        IDispatch** ppdisp) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentScriptThreadID(SCRIPTTHREADID* pstidThread) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptThreadID(DWORD dwWin32ThreadId,
                                                        SCRIPTTHREADID* pstidThread) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptThreadState(SCRIPTTHREADID stidThread,
                                                           SCRIPTTHREADSTATE* pstsState) = 0;
    virtual HRESULT STDMETHODCALLTYPE InterruptScriptThread(SCRIPTTHREADID stidThread,
                                                            const EXCEPINFO* pexcepinfo,
                                                            DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IActiveScript** ppscript) = 0;
};

struct IActiveScriptParse : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddScriptlet(LPCOLESTR pstrDefaultName, LPCOLESTR pstrCode,
                                                   LPCOLESTR pstrItemName,
                                                   LPCOLESTR pstrSubItemName,
                                                   LPCOLESTR pstrEventName, LPCOLESTR pstrDelimiter,
                                                   DWORD_PTR dwSourceContextCookie,
                                                   ULONG ulStartingLineNumber, DWORD dwFlags,
                                                   BSTR* pbstrName, EXCEPINFO* pexcepinfo) = 0;
    /// Compiles the text at once: OLESCRIPT_E_SYNTAX when it does not. It runs when the engine
    /// is started, or at once when it already is.
    virtual HRESULT STDMETHODCALLTYPE ParseScriptText(
        LPCOLESTR pstrCode, LPCOLESTR pstrItemName, IUnknown* punkContext, LPCOLESTR pstrDelimiter,
        DWORD_PTR dwSourceContextCookie, ULONG ulStartingLineNumber, DWORD dwFlags,
        VARIANT* pvarResult, EXCEPINFO* pexcepinfo) = 0;
};

PLATFORM_DECLARE_IID(IActiveScript, IID_IActiveScript);
PLATFORM_DECLARE_IID(IActiveScriptParse, IID_IActiveScriptParse);
PLATFORM_DECLARE_IID(IActiveScriptSite, IID_IActiveScriptSite);
PLATFORM_DECLARE_IID(IActiveScriptSiteWindow, IID_IActiveScriptSiteWindow);
PLATFORM_DECLARE_IID(IActiveScriptError, IID_IActiveScriptError);

#pragma GCC visibility pop
