#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Calls a function of the presentation's scripts with up to four arguments.
class PX8IMPEXP_EXPORT CScriptAction : public CAction
{
public:
    CScriptAction() = default;

    BEGIN_COM_MAP(CScriptAction)
    END_COM_MAP()

    static const char* _GetType() { return "ScriptAction"; }

    static constexpr int kParams = 4;

    /// Made on first use, empty.
    virtual CExpression* GetParam1Expression() { return GetParam(0); }
    virtual CExpression* GetParam2Expression() { return GetParam(1); }
    virtual CExpression* GetParam3Expression() { return GetParam(2); }
    virtual CExpression* GetParam4Expression() { return GetParam(3); }
    /// Without making it.
    CExpression* PeekParam(int index) const { return m_params[index].pExpression; }
    const CStringEx& GetFunctionName() const { return m_fnName; }
    void SetFunctionName(const char* pszName);

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    /// Parameters up to the last one set; a missing one before it is written as an empty
    /// expression, so that each record read back lands on its own parameter.
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        for (ExpressionSlot& slot : m_params)
            DeleteSlot(slot);
        CAction::Destroy();
    }

private:
    CExpression* GetParam(int index);

    CStringEx m_fnName;
    ExpressionSlot m_params[kParams];
};
