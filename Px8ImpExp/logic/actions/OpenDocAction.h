#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Opens another presentation at one of its pages.
class PX8IMPEXP_EXPORT COpenDocAction : public CAction
{
public:
    COpenDocAction() = default;

    BEGIN_COM_MAP(COpenDocAction)
    END_COM_MAP()

    static const char* _GetType() { return "OpenDocAction"; }

    CStringEx m_file;
    CStringEx m_page;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// The file read is taken as beside the document.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
};
