/*
 * Declares the COM interface through which scripts choose a vector drawing's file and rotate it.
 */
#pragma once

#include "IPictureObject.h"

DEFINE_GUID(IID_IVectorDrawObject, 0x48CDDC6A, 0x6497, 0x4960, 0x87, 0x19, 0x1B, 0xBE, 0x2B, 0x54,
            0x31, 0xCF);

/// What a script can do with a vector drawing beside the common properties.
struct IVectorDrawObject : public IDispatch
{
    // The getter's BSTR is freed by the caller, as COM convention has it.
    virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Path(BSTR value) = 0;
    // The rotation members repeat IPictureObject's signatures, but the interfaces are unrelated,
    // so a pointer to one cannot stand in for the other.
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
};
PLATFORM_DECLARE_IID(IVectorDrawObject, IID_IVectorDrawObject);
