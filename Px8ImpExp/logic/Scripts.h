#pragma once

#include <Px8ImpExp/StringTable.h>

#include <oleauto.h>
#include <px8impexp_export.h>

#include <memory>

class CPage;
class CPx8Document;
class CPx8View;
class CRuntimeScript;
class CScriptSite;

/// The script files of a document or a page: read, joined and run in one engine, whose
/// functions the presentation calls by name.
class PX8IMPEXP_EXPORT CScripts : public CStringTable
{
public:
    CScripts() = default;
    ~CScripts() override;

    static const char* _GetType() { return "Scripts"; }

    /// The text of the file, plain or in the packed form (".p8cs"), from after a first line
    /// that names its language; null when it cannot be read.
    virtual std::unique_ptr<char[]> ReadScript(const char* pszPath, GUID& engineId);
    virtual CRuntimeScript* NewScript();
    virtual void Initialize(CPx8Document* pDocument, CPage* pPage);
    /// Replaces the running script with one of all the files; false without a local document
    /// or when no engine can run them.
    virtual bool Run(CPx8View* pView);
    virtual void Stop();
    /// The running script's globals, with a reference for the caller; null when none runs.
    virtual IDispatch* GetScriptIDispatch();
    /// DISP_E_MEMBERNOTFOUND when no script runs.
    virtual HRESULT InvokeScript(const char* pszName, DISPPARAMS* pParams, VARIANT* pResult);

    /// The stored names become the document's paths of them.
    int LoadM7(CJInStream* pStream, WORD version) override;
    void Destroy() override;

    /// How deep calls into the script are nested.
    int GetCallsInProgress() const { return m_callsInProgress; }

private:
    CPx8Document* m_pDocument = nullptr;
    CPage* m_pPage = nullptr;
    CScriptSite* m_pSite = nullptr;
    CRuntimeScript* m_pScript = nullptr;
    int m_callsInProgress = 0;
};
