#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Reads a text file, whole or line by line, into a variable.
class PX8IMPEXP_EXPORT CFileReadAction : public CAction
{
public:
    CFileReadAction() = default;

    BEGIN_COM_MAP(CFileReadAction)
    END_COM_MAP()

    static const char* _GetType() { return "FileReadAction"; }

    CStringEx m_variable;
    CStringEx m_result;
    int m_bLineReading = 1;

    /// A player reports the outcome: Result gets ok, Variable the text; a missing variable
    /// or name is passed over, and Variable is not set when Result names no variable.
    virtual void SetResult(bool bOk, CStringEx* pText);

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
};
