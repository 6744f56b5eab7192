#pragma once

#include <winext/EApplication.h>

/// The model library's module object: it shares the program's profile and serves its texts
/// from the library's language module.
class CNdBaseApp : public EApplication
{
public:
    CNdBaseApp();

    BOOL InitInstance() override;

    /// The language module serving the library's texts, or null.
    HMODULE GetLanguageModule() const { return m_hLanguageModule; }

protected:
    DECLARE_MESSAGE_MAP()
};
