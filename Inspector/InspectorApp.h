#pragma once

#include <winext/EApplication.h>

#include <inspector_export.h>

/// The library's module object: GDI+ for its drawing, the shared profile entry and the
/// language module "L" + the module's name, whose dialogs and strings replace the built-in ones.
class INSPECTOR_EXPORT CInspectorApp : public EApplication
{
public:
    CInspectorApp();
    ~CInspectorApp() override;

    BOOL InitInstance() override;

private:
    ULONG_PTR m_gdiplusToken = 0;
};
