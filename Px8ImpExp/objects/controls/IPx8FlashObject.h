#pragma once

#include "IMediaPlayerObject.h"

DEFINE_GUID(IID_IPx8FlashObject, 0xE13EB7CB, 0x4566, 0x4B8B, 0xA5, 0xAC, 0x92, 0xF0, 0x69, 0xD1,
            0x1D, 0xD0);

/// What a script can do with a Flash object beside the common properties.
struct IPx8FlashObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Movie(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Movie(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FlashControl(IDispatch** pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Loop(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Loop(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BackgroundColor(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BackgroundColor(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Playing(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Playing(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameNum(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameNum(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReadyState(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TotalFrames(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Quality(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Quality(LONG value) = 0;
};
PLATFORM_DECLARE_IID(IPx8FlashObject, IID_IPx8FlashObject);
