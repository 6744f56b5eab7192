#pragma once

#pragma GCC visibility push(default)

// The filter graph, as far as a caller asks it for a video's frame size. Rendering reads the
// file's own headers (AVI, MPEG-1 and MPEG-2, ASF and WMV); nothing is decoded or played.

#include "objbase.h"
#include "unknwn.h"

DEFINE_GUID(CLSID_FilterGraph, 0xE436EBB3, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(IID_IGraphBuilder, 0x56A868A9, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);
DEFINE_GUID(IID_IBasicVideo, 0x56A868B5, 0x0AD4, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7,
            0x70);

#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x80040265L)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216L)

struct IGraphBuilder : public IUnknown
{
    /// S_OK when the file holds a video stream whose frame size its headers give;
    /// VFW_E_NOT_FOUND for a missing file, VFW_E_UNSUPPORTED_STREAM for any other content.
    virtual HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;
};

struct IBasicVideo : public IUnknown
{
    /// The rendered video's frame size in pixels; E_NOINTERFACE-like failure (VFW_E_NOT_FOUND)
    /// before a successful RenderFile.
    virtual HRESULT STDMETHODCALLTYPE GetVideoSize(long* pWidth, long* pHeight) = 0;
};

PLATFORM_DECLARE_IID(IGraphBuilder, IID_IGraphBuilder);
PLATFORM_DECLARE_IID(IBasicVideo, IID_IBasicVideo);

namespace platform {

/// Makes CLSID_FilterGraph known to CoCreateInstance; the media library does it when loaded.
int RegisterFilterGraphClass();

} // namespace platform

#pragma GCC visibility pop
