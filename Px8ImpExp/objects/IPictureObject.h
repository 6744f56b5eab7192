/*
 * Declares the COM interface through which scripts change a picture's files, colours, rotation and
 * scroll position. The hot-spot and vector-drawing headers include this one and take the
 * Automation headers from it. Method order fixes the vtable, so a new member in the middle shifts
 * the slots of those after it.
 */
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The picture's type library.
DEFINE_GUID(LIBID_DPICLib, 0xC84548C1, 0x25B0, 0x11D0, 0x89, 0xC3, 0x44, 0x45, 0x53, 0x54, 0x00,
            0x00);
DEFINE_GUID(IID_IPictureObject, 0xC84548C2, 0x25B0, 0x11D0, 0x89, 0xC3, 0x44, 0x45, 0x53, 0x54,
            0x00, 0x00);

/// What a script can do with a picture beside the common properties.
struct IPictureObject : public IDispatch
{
    // By COM convention a BSTR handed out belongs to the caller, who frees it with SysFreeString,
    // while one passed in stays the caller's property.
    virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Path(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TransparentColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TransparentColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlphaPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AlphaPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollButtonColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollButtonColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollBarColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollBarColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollFrameColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollFrameColor(ULONG value) = 0;
    // SHORT has the width of VARIANT_BOOL, but the type does not limit the value to 0 and -1.
    virtual HRESULT STDMETHODCALLTYPE get_Transparent(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Transparent(SHORT value) = 0;
    // RECT is a plain Windows structure, so this member suits callers that hold the interface
    // pointer.
    virtual HRESULT STDMETHODCALLTYPE ViewRect(RECT* pRect) = 0;
    // The angle is a double and can hold fractions, while the centre below takes whole numbers.
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
    // The picture's dimensions have no setter, so a script can read but not assign them here.
    virtual HRESULT STDMETHODCALLTYPE get_PicWidth(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PicHeight(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollY(LONG value) = 0;
};
PLATFORM_DECLARE_IID(IPictureObject, IID_IPictureObject);
