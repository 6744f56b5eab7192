#pragma once

#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

struct IActiveScript;
class CScriptSite;

/// One script engine and the site it talks back to.
class PX8IMPEXP_EXPORT CScript
{
public:
    CScript() = default;
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    /// The objects the script sees by name; none here.
    virtual void AddNamedItems() {}
    /// Closes the engine.
    virtual ~CScript();
    /// Makes the engine of the class id and gives it the site; true when one exists already.
    virtual bool Initialize(const GUID& engineId, CScriptSite* pSite);
    virtual bool Parse(const char* pszText);
    /// Connects the engine, which runs the global code.
    virtual bool Run();
    /// Waits while the engine runs script on this thread.
    virtual bool WaitForScript();
    /// Detaches the site, closes and lets go of the engine.
    virtual bool Close();
    virtual HRESULT GetItemInfo(const char* pszName, DWORD mask, IUnknown** ppUnknown,
                                ITypeInfo** ppInfo);
    /// A script's error, with its line and column from 0; nothing is shown.
    virtual void OnError(const char* pszDescription, ULONG line, LONG column);

    /// The engine the first line names (a language registered with its class id), or the
    /// default one; pStart gets where the script begins after that line.
    static GUID GetScriptIdFromText(const char* pszText, const char** ppStart);

    IActiveScript* GetEngine() const { return m_pEngine; }

protected:
    IActiveScript* m_pEngine = nullptr;
    CScriptSite* m_pSite = nullptr;
};
