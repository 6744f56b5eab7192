#pragma once

#pragma GCC visibility push(default)

// The filter graph and the sound renderer, over the toolkit's media player: a graph renders a
// file by loading it (a file the player cannot open, or no player backend at all, fails),
// plays, pauses and stops it, shows its video in a child window of the layer, and tells a
// window when it reached the end. The frame size also comes from the file's own headers (AVI,
// MPEG-1 and MPEG-2, ASF and WMV) when the player does not say it.

#include "dsound.h"
#include "objbase.h"
#include "unknwn.h"

DEFINE_GUID(CLSID_FilterGraph, 0xE436EBB3, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(CLSID_DSoundRender, 0x6F483A8B, 0x8034, 0x464B, 0xB7, 0x00, 0xCF, 0x9D, 0x33, 0xD7,
            0x36, 0x7C);
DEFINE_GUID(IID_IGraphBuilder, 0x56A868A9, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(IID_IBasicVideo, 0x56A868B5, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(IID_IBaseFilter, 0x6437511D, 0xA8F7, 0x4F3C, 0x87, 0x35, 0xBF, 0xD4, 0x8C, 0x55, 0x81,
            0x80);
DEFINE_GUID(IID_IMediaControl, 0xC5891041, 0xDC52, 0x4302, 0xAF, 0x55, 0xAC, 0x84, 0x06, 0xEC, 0xC5,
            0xE5);
DEFINE_GUID(IID_IMediaPosition, 0xE560332D, 0xFF2C, 0x4DE8, 0xA9, 0xF6, 0x1A, 0xB3, 0x12, 0x7A,
            0x23, 0xF4);
DEFINE_GUID(IID_IMediaEventEx, 0x4276412C, 0xA83C, 0x4FBE, 0x92, 0x7F, 0xAB, 0x41, 0x03, 0x92, 0x40,
            0x67);
DEFINE_GUID(IID_IVideoWindow, 0x02C48747, 0x0F11, 0x43DF, 0xAB, 0xFC, 0x8A, 0x51, 0x53, 0xDF, 0x0D,
            0x2B);
DEFINE_GUID(IID_IAMDirectSound, 0x3B6510EC, 0x2091, 0x4C8D, 0x83, 0x6A, 0x60, 0xD5, 0x16, 0x45,
            0x7B, 0x3E);

#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x80040265L)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216L)
#define VFW_E_NO_VIDEO ((HRESULT)0x80040232L)

#define EC_COMPLETE 0x01
#define OATRUE (-1)
#define OAFALSE (0)

typedef LONG_PTR OAHWND;
typedef double REFTIME;

/// A filter a graph holds; the sound renderer is the one this layer has.
struct IBaseFilter : public IUnknown
{
};

struct IGraphBuilder : public IUnknown
{
    /// Takes a filter into the graph; the sound renderer then plays the file's sound.
    virtual HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* pFilter, LPCWSTR pName) = 0;
    /// S_OK once the player has loaded the file; VFW_E_NOT_FOUND for a missing file,
    /// VFW_E_UNSUPPORTED_STREAM for a file it cannot play or without a player backend.
    virtual HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;
};

struct IBasicVideo : public IUnknown
{
    /// The rendered video's frame size in pixels; VFW_E_NOT_FOUND before a successful
    /// RenderFile, VFW_E_NO_VIDEO for a file without pictures.
    virtual HRESULT STDMETHODCALLTYPE GetVideoSize(long* pWidth, long* pHeight) = 0;
};

struct IMediaControl : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Run() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE StopWhenReady() = 0;
};

struct IMediaPosition : public IUnknown
{
    /// In seconds.
    virtual HRESULT STDMETHODCALLTYPE get_Duration(REFTIME* plength) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CurrentPosition(REFTIME llTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentPosition(REFTIME* pllTime) = 0;
};

struct IMediaEventEx : public IUnknown
{
    /// The next event; E_ABORT when none is waiting.
    virtual HRESULT STDMETHODCALLTYPE GetEvent(long* lEventCode, LONG_PTR* lParam1,
                                               LONG_PTR* lParam2, long msTimeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE FreeEventParams(long lEvCode, LONG_PTR lParam1,
                                                      LONG_PTR lParam2) = 0;
    /// Each new event posts lMsg to the window with wParam 0 and lParam lInstanceData.
    virtual HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND hwnd, long lMsg,
                                                      LONG_PTR lInstanceData) = 0;
};

/// The window the video plays in: a child of its owner, made when the owner is given.
struct IVideoWindow : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE put_Owner(OAHWND Owner) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WindowStyle(long WindowStyle) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWindowPosition(long Left, long Top, long Width,
                                                        long Height) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(long Visible) = 0;
    /// A ShowWindow state.
    virtual HRESULT STDMETHODCALLTYPE put_WindowState(long WindowState) = 0;
};

/// The sound renderer's buffers; only a renderer whose graph rendered sound answers it.
struct IAMDirectSound : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSecondaryBufferInterface(LPDIRECTSOUNDBUFFER* lplpdsb,
                                                                  IUnknown* pUnkOwner) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseSecondaryBufferInterface(LPDIRECTSOUNDBUFFER lpdsb,
                                                                      IUnknown* pUnkOwner) = 0;
};

PLATFORM_DECLARE_IID(IGraphBuilder, IID_IGraphBuilder);
PLATFORM_DECLARE_IID(IBasicVideo, IID_IBasicVideo);
PLATFORM_DECLARE_IID(IBaseFilter, IID_IBaseFilter);
PLATFORM_DECLARE_IID(IMediaControl, IID_IMediaControl);
PLATFORM_DECLARE_IID(IMediaPosition, IID_IMediaPosition);
PLATFORM_DECLARE_IID(IMediaEventEx, IID_IMediaEventEx);
PLATFORM_DECLARE_IID(IVideoWindow, IID_IVideoWindow);
PLATFORM_DECLARE_IID(IAMDirectSound, IID_IAMDirectSound);

namespace platform {

/// Makes CLSID_FilterGraph and CLSID_DSoundRender known to CoCreateInstance; the media library
/// does it when loaded.
int RegisterFilterGraphClass();

} // namespace platform

#pragma GCC visibility pop
