#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The media objects' type library: videos and animated pictures.
DEFINE_GUID(LIBID_DVIDEOLib, 0x19362773, 0xE965, 0x11D1, 0xA1, 0xF0, 0x08, 0x00, 0x09, 0xAB, 0x34,
            0x11);
DEFINE_GUID(IID_IVideoObject, 0x19362780, 0xE965, 0x11D1, 0xA1, 0xF0, 0x08, 0x00, 0x09, 0xAB, 0x34,
            0x11);

/// What a script can do with a video object beside the common properties.
struct IVideoObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Path(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TransparentColor(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TransparentColor(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Transparent(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Transparent(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AutoStart(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoStart(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Flag8(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Flag8(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFrame(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CurrentFrame(LONG value) = 0;
};
PLATFORM_DECLARE_IID(IVideoObject, IID_IVideoObject);
