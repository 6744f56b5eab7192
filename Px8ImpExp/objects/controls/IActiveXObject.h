#pragma once

#include "IMediaPlayerObject.h"

DEFINE_GUID(IID_IActiveXObject, 0x5544C7D1, 0x5C56, 0x4697, 0x8D, 0x55, 0xD4, 0x35, 0xD7, 0xEE,
            0x73, 0x77);

/// What a script can do with a generic control object beside the common properties.
struct IActiveXObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_ActiveX(IDispatch** pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Event(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CLSID(BSTR* pValue) = 0;
};
PLATFORM_DECLARE_IID(IActiveXObject, IID_IActiveXObject);
