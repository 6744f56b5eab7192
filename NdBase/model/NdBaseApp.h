#pragma once

#include <winext/EApplication.h>

#include <ndbase_export.h>

/// The model library's module object: it shares the program's profile and serves its texts
/// from the library's language module.
class NDBASE_EXPORT CNdBaseApp : public EApplication
{
public:
    CNdBaseApp();

    BOOL InitInstance() override;

    /// The language module serving the library's texts, or null.
    HMODULE GetLanguageModule() const { return m_hLanguageModule; }

protected:
    DECLARE_MESSAGE_MAP()
};
