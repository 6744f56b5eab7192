/*
 * Defines an abstract interface based on IDispatch, and its IID, with paired get and put methods
 * for a picture's path, angle and centre of rotation. The order of the methods fixes their vtable
 * slots, so implementers and callers must agree on it.
 */
#pragma once

#include "IVideoObject.h"

DEFINE_GUID(IID_IAniGifObject, 0xA2A0CBC4, 0x3CC0, 0x11D2, 0xA3, 0x99, 0x08, 0x00, 0x09, 0xAB, 0x34,
            0x11);

/// What a script can do with an animated picture beside the common properties.
struct IAniGifObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Path(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
};
PLATFORM_DECLARE_IID(IAniGifObject, IID_IAniGifObject);
