// Opens arbitrary bytes as a project file through the application object, and saves what opened.
#include <msproject.h>
#include <unistd.h>

#include <platform/Text.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The static initialiser runs once per process, so all inputs share one application. A failed
// creation is kept as well: the pointer stays null and each later input returns at once.
IDispatch* ProjectFuzzApplication()
{
    static IDispatch* pApplication = [] {
        IDispatch* pCreated = nullptr;
        CoCreateInstance(CLSID_MSProjectApplication, nullptr, CLSCTX_ALL, IID__MSProject,
                         reinterpret_cast<void**>(&pCreated));
        return pCreated;
    }();
    return pApplication;
}

// The string is a fresh allocation that the caller owns; passing the VARIANT to ProjectFuzzCall
// hands it over to be freed.
VARIANT ProjectFuzzText(const std::string& text)
{
    VARIANT v;
    VariantInit(&v);
    const std::u16string wide = platform::Utf16FromUtf8(text);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(wide.c_str()));
    return v;
}

// Takes over the arguments: the vector is copied, but its VARIANTs still point to the caller's
// strings, which are freed here. The caller must not clear or reuse them afterwards.
HRESULT ProjectFuzzCall(IDispatch* pApplication, DISPID id, std::vector<VARIANT> args)
{
    // Invoke expects the last argument first, so of ten arguments args[0] lands at index 9 and
    // args[9] at index 0.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    const HRESULT hr =
        pApplication->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, nullptr);
    SysFreeString(info.bstrDescription);
    VariantClear(&result);
    // Both vectors hold the same string pointers, so only one of them may be cleared.
    for (VARIANT& v : args)
        VariantClear(&v);
    return hr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    IDispatch* pApplication = ProjectFuzzApplication();
    if (!pApplication)
        return 0;
    const std::string folder = "/tmp/project-fuzz-" + std::to_string(getpid());
    const std::string input = folder + ".xml";
    const std::string output = folder + ".out";
    if (FILE* pFile = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, pFile);
        std::fclose(pFile);
    }
    if (ProjectFuzzCall(pApplication, platform::kProjectIdFileOpen, {ProjectFuzzText(input)})
        == S_OK) {
        // Arguments go by position: the first is the path and the tenth the format, while the
        // eight between stay VT_EMPTY.
        std::vector<VARIANT> save(10);
        for (VARIANT& v : save)
            VariantInit(&v);
        save[0] = ProjectFuzzText(output);
        save[9] = ProjectFuzzText("MSProject.XML");
        ProjectFuzzCall(pApplication, platform::kProjectIdFileSaveAs, save);
        // The application outlives this input, so the project is closed before the next one is
        // opened.
        ProjectFuzzCall(pApplication, platform::kProjectIdFileClose, {});
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
