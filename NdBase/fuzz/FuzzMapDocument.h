#pragma once

#include <NdBase/NdBaseDocument.h>

#include <afx.h>

/// The map document as the program has it, without a window: a fixed id, so that a loaded
/// map lands on this object, no texts and every question answered with OK.
class CFuzzMapDocument : public CNdBaseDocument
{
public:
    /// `pCreator` makes the map's objects by type name; not owned.
    explicit CFuzzMapDocument(CCreator* pCreator);

    GUID CreateObjectId() override;
    CString GetAppString(unsigned int nID) override;
    int AppMessageBox(LPCTSTR pszText, UINT nType, UINT nHelpContext) override;
    HWND GetMainWindowHandle() override;
};
