#include "document/IDocumentApp.h"

#include "document/PasswordDialog.h"

#include <afxwin.h>

#include <cstring>

namespace {

/// Answers from the framework until the application installs itself.
class CStandInApp : public IDocumentApp
{
public:
    CString GetNewDocumentTemplate() override { return m_template; }
    void SetNewDocumentTemplate(const CString& path) override { m_template = path; }
    CString GetCurrentUserName() override
    {
        char name[256] = {};
        DWORD nSize = sizeof name;
        if (::GetUserNameA(name, &nSize))
            return name;
        return CString();
    }
    CString GetProfileString(const char* pszSection, const char* pszEntry,
                             const char* pszDefault) override
    {
        CWinApp* pApp = AfxGetApp();
        return pApp ? pApp->GetProfileString(pszSection, pszEntry, pszDefault)
                    : CString(pszDefault);
    }
    int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) override
    {
        CWinApp* pApp = AfxGetApp();
        return pApp ? static_cast<int>(pApp->GetProfileInt(pszSection, pszEntry, nDefault))
                    : nDefault;
    }
    void GetHeaderFooterDefaults(CString&, CString&, int&) override {}
    CWnd* GetMainWnd() override { return AfxGetMainWnd(); }
    bool AskPassword(const CString& documentName, CString& password) override
    {
        CPasswordDialog dialog(GetMainWnd());
        dialog.m_strDocumentName = documentName;
        if (dialog.DoModal() != IDOK)
            return false;
        password = dialog.m_strPassword;
        return true;
    }
    void RunFileNew() override
    {
        if (CWinApp* pApp = AfxGetApp())
            pApp->OnFileNew();
    }

private:
    CString m_template;
};

IDocumentApp* g_pApp = nullptr;

} // namespace

bool IDocumentApp::GetProfileBinary(const char* pszSection, const char* pszEntry, void* pData,
                                    unsigned int nSize)
{
    CWinApp* pApp = AfxGetApp();
    LPBYTE pStored = nullptr;
    UINT nStored = 0;
    if (!pApp || !pApp->GetProfileBinary(pszSection, pszEntry, &pStored, &nStored))
        return false;
    // A value of another size, say 12 bytes where 16 are asked for, is refused whole, so pData
    // never receives part of a structure.
    const bool bFits = nStored == nSize;
    if (bFits)
        std::memcpy(pData, pStored, nSize);
    // The framework allocates the buffer and leaves freeing it to the caller, also when the size
    // did not fit.
    delete[] pStored;
    return bFits;
}

int IDocumentApp::ShowMessage(const CString& text, unsigned int nType)
{
    return AfxMessageBox(text, nType);
}

int IDocumentApp::ShowMessage(UINT nIDPrompt, unsigned int nType)
{
    char text[512] = {};
    AfxLoadString(nIDPrompt, text, sizeof text);
    // Passes through the virtual text form, so an application that overrides that one receives
    // these prompts as well.
    return ShowMessage(CString(text), nType);
}

int IDocumentApp::ShowMessage(const CString& text, const CString& caption, unsigned int nType)
{
    return ::MessageBoxA(nullptr, text, caption, nType);
}

IDocumentApp::SummaryLinkChoice IDocumentApp::ResolveLinkToSummary(CTaskRelation&)
{
    const int choice = GetProfileInt("Options", "DefaultResolveLinkType", LINK_REMOVE);
    // The stored number may be anything: 3 or -1 falls back to LINK_REMOVE instead of being cast
    // to a value the enum lacks.
    if (choice < LINK_REMOVE || choice > LINK_TO_START_TO_START)
        return LINK_REMOVE;
    return static_cast<SummaryLinkChoice>(choice);
}

IDocumentApp& GetDocumentApp()
{
    static CStandInApp standIn;
    return g_pApp ? *g_pApp : standIn;
}

void SetDocumentApp(IDocumentApp* pApp)
{
    // Only the pointer is kept, so null has to be set before the application object is destroyed,
    // or GetDocumentApp would return a dangling reference.
    g_pApp = pApp;
}

CString LoadDocumentString(unsigned int nID)
{
    CString text;
    if (!text.LoadString(nID))
        text.LoadString(::GetModuleHandleA(nullptr), nID);
    return text;
}
