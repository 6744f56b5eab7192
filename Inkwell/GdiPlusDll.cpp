#include "GdiPlusDll.h"

namespace Inkwell {

GdiPlusDll::GdiPlusDll()
    : m_hModule(LoadLibraryA("gdiplus.dll"))
{
    m_pGdiplusStartup =
        reinterpret_cast<decltype(m_pGdiplusStartup)>(GetProcAddress("GdiplusStartup"));
    m_pGdiplusShutdown =
        reinterpret_cast<decltype(m_pGdiplusShutdown)>(GetProcAddress("GdiplusShutdown"));
#define INKWELL_LOOKUP(name)                                                                       \
    m_p##name = reinterpret_cast<decltype(m_p##name)>(GetProcAddress(#name));
    INKWELL_GDIPLUS_FUNCTIONS(INKWELL_LOOKUP)
#undef INKWELL_LOOKUP
}

GdiPlusDll::~GdiPlusDll()
{
    if (m_hModule)
        FreeLibrary(m_hModule);
}

FARPROC GdiPlusDll::GetProcAddress(const char* name)
{
    return m_hModule ? ::GetProcAddress(m_hModule, name) : nullptr;
}

Gdiplus::Status GdiPlusDll::GdiplusStartup(const Gdiplus::GdiplusStartupInput* input,
                                           Gdiplus::GdiplusStartupOutput* output)
{
    return m_pGdiplusStartup ? m_pGdiplusStartup(&m_token, input, output) : Gdiplus::GenericError;
}

void GdiPlusDll::GdiplusShutdown()
{
    if (m_pGdiplusShutdown)
        m_pGdiplusShutdown(m_token);
}

GdiPlusDll* GetGdiPlusDll()
{
    static bool s_missing = false;
    static GdiPlusDll* s_dll = nullptr;
    if (s_dll || s_missing)
        return s_dll;
    auto* dll = new GdiPlusDll;
    if (!dll->IsGdiplusAvailable()) {
        delete dll;
        s_missing = true; // not retried
        return nullptr;
    }
    return s_dll = dll;
}

} // namespace Inkwell
