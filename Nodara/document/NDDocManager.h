#pragma once

// Opens every map through the template of the view it was last saved in; File New always
// takes the first template.

#include <afxwin.h>

class CNDDocManager : public CDocManager
{
    DECLARE_DYNAMIC(CNDDocManager)
public:
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    void OnFileNew() override;

    /// The name without the quotes a shell may wrap it in.
    static CString StripQuotes(const CString& name);
};
