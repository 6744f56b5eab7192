/*
 * Declares a program start as two expression slots, program and command line, plus three flags.
 * Scripts reach the two texts, while the flags have only getters here and are otherwise set by
 * loading. Both storage formats use these same members.
 */
#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Starts a program with a command line, waiting for it or not.
class PX8IMPEXP_EXPORT CExecAction : public CAction
{
public:
    CExecAction() = default;

    BEGIN_COM_MAP(CExecAction)
    END_COM_MAP()

    static const char* _GetType() { return "ExecAction"; }

    // Works on the slot itself, so the caller gets the expression that is later saved, not a copy.
    CExpression* GetAppExpression() { return GetSlotExpression(m_application); }
    CExpression* GetCmdLineExpression() { return GetSlotExpression(m_cmdLine); }
    int GetWait() const { return m_bWait; }
    int GetUseInIPJ() const { return m_bUseInIPJ; }
    int GetNoErrors() const { return m_bNoErrors; }

    // The scripting properties; texts are taken without parsing.
    STDMETHOD(get_File)(BSTR* pValue) { return GetSlotText(m_application, pValue); }
    STDMETHOD(put_File)(BSTR value) { return PutSlotText(m_application, value, false); }
    STDMETHOD(get_CommandLine)(BSTR* pValue) { return GetSlotText(m_cmdLine, pValue); }
    STDMETHOD(put_CommandLine)(BSTR value) { return PutSlotText(m_cmdLine, value, false); }

    GUID GetClassIDM7Plug() override;
    // Version 2 stores the program as an expression; LoadM7Plug takes lower numbers as plain text.
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_application);
        DeleteSlot(m_cmdLine);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_application;
    ExpressionSlot m_cmdLine;
    // A new action waits for the program, and these values also stay when storage has no entry for
    // them.
    int m_bWait = 1;
    int m_bUseInIPJ = 0;
    int m_bNoErrors = 1;
};
