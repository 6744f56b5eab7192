#pragma once

#include <afxwin.h>
#include <barkit_export.h>

/// The library's application object. The program's own application stays the one that runs;
/// the library makes no instance of its own.
class BARKIT_EXPORT CBarkitApp : public CWinApp
{
public:
    CBarkitApp();
    BOOL InitInstance() override;
};
