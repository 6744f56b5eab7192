#include "PictorModule.h"

#include "ImageLoaderModule.h"

CPictorModule::CPictorModule(HMODULE library, CImageLoaderModule* module)
    : m_hLibrary(library)
    , m_pModule(module)
{}

CPictorModule::~CPictorModule()
{
    // The module object's code lives in the library: delete it before letting the library go.
    delete m_pModule;
    if (m_hLibrary)
        FreeLibrary(m_hLibrary);
}

CImageLoader* CPictorModule::CreateLoader(const char* extension)
{
    if (!extension || !m_pModule)
        return nullptr;
    return m_pModule->CreateLoader(extension);
}

BOOL CPictorModule::GetFormat(char* extension, char* description, int index)
{
    if (!extension || !description || !m_pModule)
        return FALSE;
    return m_pModule->GetFormat(extension, description, index);
}
