/*
 * Declares the COM interface through which scripts change a polygon's line, fill, rotation and its
 * start and end values. The line and the fill each have their own colour and visibility switch, so
 * either can be changed without touching the other.
 */
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The type library of the polygon and the animation path.
DEFINE_GUID(LIBID_ROVADOve, 0x3E895E71, 0x0C27, 0x11D2, 0xA2, 0x12, 0x08, 0x00, 0x09, 0xAB, 0x34,
            0x11);
DEFINE_GUID(IID_IPolygonObject, 0x3E895E82, 0x0C27, 0x11D2, 0xA2, 0x12, 0x08, 0x00, 0x09, 0xAB,
            0x34, 0x11);

/// What a script can do with a polygon beside the common properties.
struct IPolygonObject : public IDispatch
{
    // IScriptLayoutObject declares get_Width and put_Width with the same signatures. A class that
    // inherits both interfaces and defines one get_Width overrides both slots with it, so two
    // different widths need separate bodies.
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Color(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Color(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BkColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BkColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VisibleLine(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_VisibleLine(SHORT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VisibleFill(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_VisibleFill(SHORT value) = 0;
    // Rotation members match those of IPictureObject and IVectorDrawObject in type: a double angle
    // and LONG centre coordinates.
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
    // Both ends are doubles, so they can lie between whole numbers.
    virtual HRESULT STDMETHODCALLTYPE get_Start(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Start(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_End(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_End(double value) = 0;
};
PLATFORM_DECLARE_IID(IPolygonObject, IID_IPolygonObject);
