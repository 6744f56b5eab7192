#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The hosted controls' type library: media players, Flash movies and web browsers.
DEFINE_GUID(LIBID_DCONTROLLib, 0xDFF651B7, 0x5BE4, 0x4438, 0x88, 0x72, 0xC8, 0xA1, 0x4F, 0x77, 0x1C,
            0x5F);
DEFINE_GUID(IID_IMediaPlayerObject, 0xDDB121AB, 0x7105, 0x4016, 0xA9, 0x4F, 0xF1, 0x88, 0xA9, 0x3B,
            0xB3, 0xC0);

/// What a script can do with a media player object beside the common properties.
struct IMediaPlayerObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_FileName(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FileName(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlayCount(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PlayCount(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Volume(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Volume(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Balance(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Balance(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EnableContextMenu(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EnableContextMenu(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MPlayer(IDispatch** pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoStart(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoStart(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentMarkerName(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_uiMode(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_uiMode(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_uiModeEnum(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_uiModeEnum(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE _Buffering(VARIANT_BOOL start) = 0;
    virtual HRESULT STDMETHODCALLTYPE _MarkerHit(LONG markerNum) = 0;
};
PLATFORM_DECLARE_IID(IMediaPlayerObject, IID_IMediaPlayerObject);
