#pragma once

#include "IPictureObject.h"

DEFINE_GUID(IID_IHotSpotObject, 0x73F22F43, 0xB1D0, 0x4E7B, 0xAA, 0xBD, 0xC1, 0xB8, 0xEA, 0x88,
            0x48, 0x74);

/// What a script can do with a relief overlay beside the common properties.
struct IHotSpotObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Path(BSTR value) = 0;
};
PLATFORM_DECLARE_IID(IHotSpotObject, IID_IHotSpotObject);
