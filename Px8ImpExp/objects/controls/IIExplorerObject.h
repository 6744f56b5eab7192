#pragma once

#include "IMediaPlayerObject.h"

DEFINE_GUID(IID_IIExplorerObject, 0xB9D326F5, 0xFBF7, 0x4AD7, 0x87, 0x39, 0x80, 0xE0, 0x44, 0x18,
            0xC5, 0xB2);

/// What a script can do with a web browser object beside the common properties. The object is
/// also the browser's events sink: its two event members carry the browser's dispatch ids.
struct IIExplorerObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_URL(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_URL(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IExplorer(IDispatch** pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StatusText(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE _StatusTextChange(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE _DocumentComplete(IDispatch* pDisp, VARIANT url) = 0;
};
PLATFORM_DECLARE_IID(IIExplorerObject, IID_IIExplorerObject);
