#pragma once

#include "JList.h"

#include <pictor_export.h>
#include <windows.h>

class CImageLoader;
class CImageLoaderModule;

/// A loaded module in the registry's list: it owns the module object and, when it came from a
/// library, holds the library until it is destroyed.
class PICTOR_EXPORT CPictorModule : public JListElement<CPictorModule>
{
public:
    CPictorModule(HMODULE library, CImageLoaderModule* module);
    CPictorModule(const CPictorModule&) = delete;
    CPictorModule& operator=(const CPictorModule&) = delete;
    ~CPictorModule() override;

    CImageLoader* CreateLoader(const char* extension);
    BOOL GetFormat(char* extension, char* description, int index);

private:
    HMODULE m_hLibrary;
    CImageLoaderModule* m_pModule;
};
