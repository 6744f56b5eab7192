// The filter graph object: RenderFile reads the frame size from the file's headers and the
// graph's basic-video interface hands it out.
#include "platform/VideoSize.h"

#include <dshow.h>
#include <objbase.h>

#include <platform/ComObject.h>
#include <platform/Text.h>
#include <sys/stat.h>

#include <string>

namespace {

class CFilterGraphObject final : public platform::ComObject<IGraphBuilder, IBasicVideo>
{
public:
    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR lpcwstrFile, LPCWSTR) override
    {
        if (!lpcwstrFile)
            return E_POINTER;
        const std::string path = platform::Utf8FromUtf16(lpcwstrFile);
        struct stat info
        {
        };
        if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            return VFW_E_NOT_FOUND;
        long width = 0;
        long height = 0;
        if (!platform::media::ReadVideoSizeFromFile(path.c_str(), width, height))
            return VFW_E_UNSUPPORTED_STREAM;
        m_nWidth = width;
        m_nHeight = height;
        m_bRendered = true;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetVideoSize(long* pWidth, long* pHeight) override
    {
        if (!pWidth || !pHeight)
            return E_POINTER;
        if (!m_bRendered)
            return VFW_E_NOT_FOUND;
        *pWidth = m_nWidth;
        *pHeight = m_nHeight;
        return S_OK;
    }

private:
    ~CFilterGraphObject() override = default;

    bool m_bRendered = false;
    long m_nWidth = 0;
    long m_nHeight = 0;
};

HRESULT CreateFilterGraphInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pGraph = new CFilterGraphObject;
    const HRESULT hr = pGraph->QueryInterface(riid, ppv);
    pGraph->Release();
    return hr;
}

} // namespace

namespace platform {

int RegisterFilterGraphClass()
{
    static const int registered = [] {
        RegisterComClass(CLSID_FilterGraph, "FilterGraph", CreateFilterGraphInstance);
        return 0;
    }();
    return registered;
}

// Also when the library is loaded by name rather than through its header.
const int g_filterGraphRegisteredOnLoad = RegisterFilterGraphClass();

} // namespace platform
