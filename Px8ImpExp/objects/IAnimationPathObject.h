/*
 * Declares the dispatch interface through which scripts read and set an animation path's rotation
 * and its centre. Callers bind to the methods by vtable position, so their order and signatures
 * must stay as they are.
 */
#pragma once

#include "IPolygonObject.h"

DEFINE_GUID(IID_IAnimationPathObject, 0xB4E129E9, 0x0CC0, 0x11D2, 0xA2, 0x12, 0x08, 0x00, 0x09,
            0xAB, 0x34, 0x11);

/// What a script can do with an animation path beside the common properties.
struct IAnimationPathObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
};
PLATFORM_DECLARE_IID(IAnimationPathObject, IID_IAnimationPathObject);
