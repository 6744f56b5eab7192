/*
 * Finds dialog templates and strings, preferring the modules MFC searches and falling back to the
 * library that contains this code.
 */
#include "internal/Resources.h"

#include <afxwinapp.h>
#include <dlfcn.h>

namespace inspector::internal {

namespace {

HINSTANCE OwnModule()
{
    // The address of this function leads to the path of the library that holds it, and the path to
    // its module handle.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnModule), &info) || !info.dli_fname)
        return nullptr;
    return GetModuleHandleA(info.dli_fname);
}

} // namespace

HINSTANCE ResourceModule(LPCSTR name, LPCSTR type)
{
    HINSTANCE module = AfxFindResourceHandle(name, type);
    // AfxFindResourceHandle returns a default module even when nothing matched, so the resource is
    // looked up again.
    if (module && ::FindResource(module, name, type))
        return module;
    return OwnModule();
}

LPCDLGTEMPLATE FindDialogTemplate(UINT id)
{
    LPCSTR name = MAKEINTRESOURCEA(id);
    HINSTANCE module = ResourceModule(name, RT_DIALOG);
    HRSRC resource = module ? ::FindResource(module, name, RT_DIALOG) : nullptr;
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    return static_cast<LPCDLGTEMPLATE>(loaded ? ::LockResource(loaded) : nullptr);
}

CString LoadLibraryString(UINT id)
{
    // String tables are stored in blocks of sixteen.
    LPCSTR block = MAKEINTRESOURCEA(id / 16 + 1);
    HINSTANCE module = ResourceModule(block, RT_STRING);
    char text[256] = {};
    // A module can carry the block but lack this string, so the library's own table is tried
    // before giving up with an empty string.
    if (!module || ::LoadStringA(module, id, text, sizeof(text)) <= 0) {
        HINSTANCE own = OwnModule();
        if (!own || ::LoadStringA(own, id, text, sizeof(text)) <= 0)
            return CString();
    }
    return text;
}

} // namespace inspector::internal
