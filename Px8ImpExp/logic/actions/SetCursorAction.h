#pragma once

#include "Action.h"

#include <Px8ImpExp/FileWrapper.h>

#include <atlcom.h>
#include <px8impexp_export.h>

/// Sets the mouse cursor to a kind, or to one from a file.
class PX8IMPEXP_EXPORT CSetCursorAction : public CAction
{
public:
    CSetCursorAction() = default;

    BEGIN_COM_MAP(CSetCursorAction)
    END_COM_MAP()

    static const char* _GetType() { return "SetCursorAction"; }

    CFileWrapper m_path;
    short m_type = 1;

    /// The cursor file is taken as beside the document.
    int Prepare(CPage* pPage, CPx8View* pView) override;

    /// The first form has no kind, so it reads as kind 0.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
};
