/*
 * Finds a video's frame size on a detached thread and shows it beneath the description and file
 * name. Asking for the thumbnail starts the thread and returns the stock picture without waiting;
 * drawing uses whatever size has arrived. Item and thread share one VideoState, which shared
 * ownership keeps alive until both have let go.
 */
#include "VideoResourceItem.h"

#include "resource.h"

#include <dshow.h>
#include <objbase.h>

#include <platform/Text.h>

#include <thread>

using namespace Gdiplus;

CVideoResourceItem::CVideoResourceItem()
    : m_pVideo(std::make_shared<VideoState>())
{}

CVideoResourceItem::~CVideoResourceItem() = default;

long CVideoResourceItem::GetVideoWidth() const
{
    return m_pVideo->width;
}

long CVideoResourceItem::GetVideoHeight() const
{
    return m_pVideo->height;
}

unsigned CVideoResourceItem::GetWorkerHandle() const
{
    return m_pVideo->worker;
}

void CVideoResourceItem::FindVideoSize(std::shared_ptr<VideoState> pState, CString path)
{
    platform::RegisterFilterGraphClass();
    // COM is set up per thread, so the worker must do it here before it creates the filter graph.
    const HRESULT init = CoInitialize(nullptr);
    IGraphBuilder* pGraph = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IGraphBuilder, reinterpret_cast<void**>(&pGraph)))) {
        const std::u16string wide = platform::Utf16FromAnsi(static_cast<LPCSTR>(path));
        if (SUCCEEDED(pGraph->RenderFile(reinterpret_cast<LPCWSTR>(wide.c_str()), nullptr))) {
            IBasicVideo* pVideo = nullptr;
            if (SUCCEEDED(
                    pGraph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&pVideo)))) {
                long width = 0;
                long height = 0;
                if (SUCCEEDED(pVideo->GetVideoSize(&width, &height))) {
                    pState->width = width;
                    pState->height = height;
                }
                pVideo->Release();
            }
        }
        pGraph->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    // Cleared last, after any size is stored, so a reader that sees the worker's 0 also finds its
    // result.
    pState->worker = 0;
}

void CVideoResourceItem::UpdateVideoInformation()
{
    FindVideoSize(m_pVideo, GetResource());
}

Image* CVideoResourceItem::GetThumbNailImage()
{
    VideoState& state = *m_pVideo;
    if (state.width == 0 && state.height == 0 && state.worker == 0) {
        static std::atomic<unsigned> nextHandle{1};
        unsigned handle = nextHandle++;
        // The counter can wrap round to 0, which means that no worker runs, so that value is
        // skipped.
        if (handle == 0)
            handle = nextHandle++;
        // Set before the thread starts: a fast worker could otherwise write its closing 0 first,
        // and this handle would then stay for good.
        state.worker = handle;
        try {
            std::thread(&CVideoResourceItem::FindVideoSize, m_pVideo, GetResource()).detach();
        } catch (const std::system_error&) {
            state.worker = 0;
        }
    }
    return LoadResourceBitmap(IDB_SHELF_VIDEO);
}

void CVideoResourceItem::DrawInformation(Graphics* pGraphics, Rect rect)
{
    const float x = static_cast<float>(rect.X + 2);
    const float width = static_cast<float>(rect.Width);
    float y = static_cast<float>(rect.Y + 2);
    // With rect.Y 100 and a returned step of 14, the three lines start at 102, 116 and 130.
    const float step = DrawLine(pGraphics, m_sDescription, true, x, y, width);
    y += step;
    DrawLine(pGraphics, m_sResourceFile, false, x, y, width);
    CString size = "? x ?";
    if (GetVideoWidth() != 0 || GetVideoHeight() != 0)
        size.Format("%i x %i", static_cast<int>(GetVideoWidth()),
                    static_cast<int>(GetVideoHeight()));
    DrawLine(pGraphics, size, false, x, y + step, width);
}
