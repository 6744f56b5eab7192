/*
 * Loads a GDI+ image from a resource or file and, if it has several frames, plays it with two
 * threads. The worker loops in DrawFrameGIF, waiting out the delays and posting a message per
 * frame; PainterProc receives it on the thread that called InitAnimation and draws there. Two
 * events steer the worker: m_hPause holds it while unset, m_hExitEvent ends it. Destroy stops the
 * worker before it releases what the worker uses.
 */
#include "ImageEx.h"

#include "internal/ShelfFiles.h"

#include <objidl.h>

#include <cstring>

using namespace Gdiplus;

namespace {

constexpr UINT ImageExDrawFrame = WM_APP + 1;
constexpr const char* ImageExPainterClass = "ShelfImageExPainter";

} // namespace

ImageEx::ImageEx(LPCTSTR type, LPCTSTR resource)
{
    // Must come before Load: it clears m_pStream and sets m_hInst, the module the resource is
    // looked up in.
    Initialize();
    if (Load(type, resource)) {
        GpImage* image = nullptr;
        m_lastResult = DllExports::GdipLoadImageFromStreamICM(m_pStream, &image);
        SetNativeImage(image);
        m_bIsInitialized = image != nullptr;
        TestForAnimatedGIF();
    }
}

ImageEx::ImageEx(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    GpImage* image = nullptr;
    m_lastResult = useEmbeddedColorManagement
                       ? DllExports::GdipLoadImageFromFileICM(filename, &image)
                       : DllExports::GdipLoadImageFromFile(filename, &image);
    SetNativeImage(image);
    // Resets the loaded flag and the frame count, so it has to run before the flag is set and the
    // frames are counted. The native image is not touched.
    Initialize();
    m_bIsInitialized = image != nullptr;
    TestForAnimatedGIF();
}

ImageEx::~ImageEx()
{
    Destroy();
}

void ImageEx::Initialize()
{
    m_nFramePosition = 0;
    m_nFrameCount = 0;
    m_pStream = nullptr;
    m_hThread = nullptr;
    m_bIsInitialized = false;
    m_pPropertyItem.reset();
    m_bPause = false;
    // Both events are manual-reset, so they keep their state when a wait returns. This one starts
    // set, meaning "not paused"; the exit event starts unset.
    m_hPause = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    m_hExitEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hInst = AfxGetResourceHandle();
    if (!m_hInst)
        m_hInst = shelf::internal::OwnModule();
}

bool ImageEx::Load(LPCTSTR type, LPCTSTR resource)
{
    size_t size = 0;
    bool loaded = false;
    // Two passes: a null buffer asks for the size, then the second call copies the bytes.
    if (GetResource(resource, type, nullptr, size) && size > 0) {
        auto bytes = std::make_unique<BYTE[]>(size);
        if (GetResource(resource, type, bytes.get(), size))
            loaded = LoadFromBuffer(bytes.get(), size);
    }
    m_bIsInitialized = loaded;
    return loaded;
}

bool ImageEx::GetResource(LPCTSTR name, LPCTSTR type, void* pBuffer, size_t& size)
{
    HRSRC hResource = FindResourceA(m_hInst, name, type);
    if (!hResource)
        return false;
    HGLOBAL hData = LoadResource(m_hInst, hResource);
    const void* pData = hData ? LockResource(hData) : nullptr;
    if (!pData)
        return false;
    const size_t length = SizeofResource(m_hInst, hResource);
    if (!pBuffer) {
        size = length;
        return true;
    }
    if (size < length)
        return false;
    std::memcpy(pBuffer, pData, length);
    return true;
}

bool ImageEx::LoadFromBuffer(const BYTE* pBytes, size_t size)
{
    // CreateStreamOnHGlobal needs a movable block. TRUE makes the stream its owner, so the block
    // is freed here just when no stream was made.
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!hBlock)
        return false;
    if (void* pBlock = GlobalLock(hBlock)) {
        std::memcpy(pBlock, pBytes, size);
        GlobalUnlock(hBlock);
    }
    if (CreateStreamOnHGlobal(hBlock, TRUE, &m_pStream) != S_OK) {
        GlobalFree(hBlock);
        m_pStream = nullptr;
        return false;
    }
    return true;
}

bool ImageEx::TestForAnimatedGIF()
{
    m_nFrameCount = 0;
    if (!nativeImage())
        return false;
    const UINT dimensions = GetFrameDimensionsCount();
    if (dimensions > 0) {
        auto ids = std::make_unique<GUID[]>(dimensions);
        // The frames are counted along the first dimension the image reports.
        if (GetFrameDimensionsList(ids.get(), dimensions) == Ok)
            m_nFrameCount = static_cast<int>(Image::GetFrameCount(&ids[0]));
    }
    const UINT size = GetPropertyItemSize(PropertyTagFrameDelay);
    if (size >= sizeof(PropertyItem)) {
        // The item's value pointer refers to data further on in this same buffer, so the bytes
        // must not be moved or copied elsewhere while they are in use.
        m_pPropertyItem = std::make_unique<BYTE[]>(size);
        if (GetPropertyItem(PropertyTagFrameDelay, size,
                            reinterpret_cast<PropertyItem*>(m_pPropertyItem.get()))
            != Ok)
            m_pPropertyItem.reset();
    }
    return m_nFrameCount > 1;
}

UINT ImageEx::GetFrameDelay(int index) const
{
    if (!m_pPropertyItem || index < 0)
        return 0;
    const auto* pItem = reinterpret_cast<const PropertyItem*>(m_pPropertyItem.get());
    // A damaged file may give fewer delays than frames: the missing ones are 0.
    if (!pItem->value || static_cast<size_t>(index + 1) * 4 > pItem->length)
        return 0;
    UINT delay = 0;
    // Delays are 4-byte numbers in hundredths of a second. Index 2 needs 12 bytes of data and
    // reads bytes 8 to 11; a stored 10 gives 100 ms.
    std::memcpy(&delay, static_cast<const BYTE*>(pItem->value) + index * 4, 4);
    return delay * 10;
}

CSize ImageEx::GetSize()
{
    return CSize(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
}

bool ImageEx::InitAnimation(HWND hWnd, CPoint point)
{
    // Stored before the checks: a call while the animation plays returns false, yet moves the
    // drawing to the new window and point.
    m_hWnd = hWnd;
    m_pt = point;
    if (!m_bIsInitialized || m_nFrameCount <= 1 || m_hThread || !m_hExitEvent)
        return false;
    // Drawing into a window belongs to the window's thread: the worker only keeps time and
    // posts each frame's turn to this message window, made on the caller's thread.
    WNDCLASSA painter{};
    painter.lpfnWndProc = &ImageEx::PainterProc;
    painter.hInstance = shelf::internal::OwnModule();
    painter.lpszClassName = ImageExPainterClass;
    RegisterClassA(&painter); // fails harmlessly once registered
    m_hPainter = CreateWindowExA(0, ImageExPainterClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 painter.hInstance, nullptr);
    if (!m_hPainter)
        return false;
    // Set before the worker starts, so that the first posted frame already finds its image.
    SetWindowLongPtrA(m_hPainter, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_nDrawPosition = 0;
    m_hThread =
        CreateThread(nullptr, 0, &ImageEx::_ThreadAnimationProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_hThread) {
        // Taking the window down again leaves the object as before, and a later call can try anew.
        DestroyWindow(m_hPainter);
        m_hPainter = nullptr;
        return false;
    }
    ResumeThread(m_hThread);
    return true;
}

DWORD WINAPI ImageEx::_ThreadAnimationProc(LPVOID pImage)
{
    static_cast<ImageEx*>(pImage)->ThreadAnimation();
    return 0;
}

void ImageEx::ThreadAnimation()
{
    m_nFramePosition = 0;
    while (!DrawFrameGIF()) {
    }
}

bool ImageEx::DrawFrameGIF()
{
    WaitForSingleObject(m_hPause, INFINITE);
    // Posted, not sent: the worker never waits for the window's thread, which may itself be
    // waiting in Destroy for the worker to end.
    PostMessageA(m_hPainter, ImageExDrawFrame, 0, 0);
    if (++m_nFramePosition >= m_nFrameCount)
        m_nFramePosition = 0;
    // The exit event doubles as the timer: the wait lasts for the delay of the frame just advanced
    // to, or ends at once when Destroy sets the event.
    return WaitForSingleObject(m_hExitEvent, GetFrameDelay(m_nFramePosition)) == WAIT_OBJECT_0;
}

void ImageEx::DrawActiveFrame()
{
    if (m_hWnd && IsWindow(m_hWnd))
        if (HDC hDC = GetDC(m_hWnd)) {
            {
                // The inner block ends the Graphics before ReleaseDC, as it must not outlive its
                // device context.
                Graphics graphics(hDC);
                graphics.DrawImage(this, m_pt.x, m_pt.y, static_cast<INT>(GetWidth()),
                                   static_cast<INT>(GetHeight()));
            }
            ReleaseDC(m_hWnd, hDC);
        }
    // As the frames are drawn: the frame made active now is the one the next turn draws.
    GUID time = FrameDimensionTime;
    SelectActiveFrame(&time, static_cast<UINT>(m_nDrawPosition));
    // This counter belongs to the window's thread and m_nFramePosition to the worker, so neither
    // needs a lock.
    if (++m_nDrawPosition >= m_nFrameCount)
        m_nDrawPosition = 0;
}

LRESULT CALLBACK ImageEx::PainterProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ImageExDrawFrame)
        if (auto* pImage = reinterpret_cast<ImageEx*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA))) {
            pImage->DrawActiveFrame();
            return 0;
        }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void ImageEx::SetPause(bool bPause)
{
    if (!IsAnimatedGIF() || !m_hPause)
        return;
    // The event is touched just when the state changes. A pause lets the current delay run out and
    // holds the worker before its next post.
    if (bPause && !m_bPause)
        ResetEvent(m_hPause);
    else if (!bPause && m_bPause)
        SetEvent(m_hPause);
    m_bPause = bPause;
}

void ImageEx::Destroy()
{
    if (m_hThread) {
        if (IsAnimatedGIF() && m_bPause) {
            // A paused worker sits in the wait on m_hPause and would not see the exit event, so it
            // is woken first; otherwise the wait below would never end.
            SetEvent(m_hPause);
            m_bPause = false;
        }
        SetEvent(m_hExitEvent);
        WaitForSingleObject(m_hThread, INFINITE);
    }
    if (m_hPainter) {
        // Frames posted but not drawn go with the window.
        SetWindowLongPtrA(m_hPainter, GWLP_USERDATA, 0);
        // Windows lets a window be destroyed only by the thread that created it, so Destroy
        // belongs on the thread that called InitAnimation.
        DestroyWindow(m_hPainter);
        m_hPainter = nullptr;
    }
    for (HANDLE* pHandle : {&m_hThread, &m_hPause, &m_hExitEvent})
        if (*pHandle) {
            // Closed after the worker has ended, since it waits on these events. The nulled
            // handles let the destructor call Destroy again and make a later InitAnimation fail.
            CloseHandle(*pHandle);
            *pHandle = nullptr;
        }
    m_pPropertyItem.reset();
    if (m_pStream) {
        m_pStream->Release();
        m_pStream = nullptr;
    }
}
