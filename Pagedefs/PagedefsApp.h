#pragma once

#include <afxwin.h>
#include <pagedefs_export.h>

/// The library's application object. The program's own application stays the one that runs;
/// the library makes no instance of its own.
class PAGEDEFS_EXPORT CPagedefsApp : public CWinApp
{
public:
    CPagedefsApp();
    BOOL InitInstance() override;
};
