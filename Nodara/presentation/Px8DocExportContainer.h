#pragma once

#include <NdBase/Container.h>

#include <afxstr.h>
#include <guiddef.h>

/// The presentation a map was imported from or exported to, kept on the map document: a later
/// export updates that presentation when its document id still matches.
class CPx8DocExportContainer : public CContainer
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    void Set(const CString& path, const GUID& documentId);

    GUID m_docId = GUID{};
    CString m_docPath;
};
