#pragma once

#include "Script.h"

class CPage;
class CPx8Document;

/// The script of a document or of a page, which sees the presentation's objects by name.
class PX8IMPEXP_EXPORT CRuntimeScript : public CScript
{
public:
    CRuntimeScript(CPx8Document* pDocument, CPage* pPage)
        : m_pDocument(pDocument)
        , m_pPage(pPage)
    {}

    /// "Pravex" and "Px8DocVariables"; for a page also "Px8PageVariables", "Px8Objects" and
    /// "DocScript".
    void AddNamedItems() override;
    HRESULT GetItemInfo(const char* pszName, DWORD mask, IUnknown** ppUnknown,
                        ITypeInfo** ppInfo) override;

private:
    CPx8Document* m_pDocument;
    CPage* m_pPage;
};
