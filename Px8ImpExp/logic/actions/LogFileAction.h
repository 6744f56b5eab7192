/*
 * Declares an action whose own data is one file name, held as plain text and not as an expression,
 * and carried by both the M7 stream and the storage.
 */
#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Names the file the log is written to.
class PX8IMPEXP_EXPORT CLogFileAction : public CAction
{
public:
    CLogFileAction() = default;

    BEGIN_COM_MAP(CLogFileAction)
    END_COM_MAP()

    static const char* _GetType() { return "LogFileAction"; }

    CStringEx m_file;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
};
