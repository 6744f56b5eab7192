#pragma once

#include <winext/EApplication.h>

#include <shelf_export.h>

/// The catalogue library's module object: the shared profile entry, the language module
/// "LShelf" and the help context the program gives it.
class SHELF_EXPORT CShelfApp : public EApplication
{
public:
    CShelfApp();
    ~CShelfApp() override;

    static CShelfApp* GetThis();

    BOOL InitInstance() override;
    int ExitInstance() override;

    /// Called once by the program at start-up, before the catalogue window is made.
    void InitShelfModule(LPCTSTR appEntry, int helpContext);
    /// The user's application-data folder; empty when it cannot be found.
    CString GetAppDataPath();

    int GetHelpContext() const { return m_nHelpContext; }

    static CShelfApp* m_pThis;

private:
    int m_nHelpContext = 0;
};
