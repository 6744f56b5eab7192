#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Opens a file with the program the desktop has for it; a player does it, this holds what.
class PX8IMPEXP_EXPORT CShellExecuteAction : public CAction
{
public:
    CShellExecuteAction() = default;

    BEGIN_COM_MAP(CShellExecuteAction)
    END_COM_MAP()

    static const char* _GetType() { return "ShellExecuteAction"; }

    CExpression* GetFileExpression() { return GetSlotExpression(m_file); }
    const CStringEx& GetVerb() const { return m_verb; }
    int GetWait() const { return m_bWait; }
    int GetIncluseInInstall() const { return m_bIncluseInInstall; }

    /// A quoted path to no file is made one beside the document; a path to a file marks the
    /// file for installing.
    int Prepare(CPage* pPage, CPx8View* pView) override;

    // The scripting properties; File answers E_FAIL when the text does not parse.
    STDMETHOD(get_File)(BSTR* pValue) { return GetSlotText(m_file, pValue); }
    STDMETHOD(put_File)(BSTR value) { return PutSlotText(m_file, value, true); }
    STDMETHOD(get_Verb)(BSTR* pValue);
    STDMETHOD(put_Verb)(BSTR value);
    STDMETHOD(get_Wait)(short* pValue);
    STDMETHOD(put_Wait)(short value);

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_file);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_file;
    CStringEx m_verb = "open";
    int m_bWait = 0;
    int m_bIncluseInInstall = 0;
};
