/*
 * Declares the COM interface with the properties shared by objects on a page: place, size, name,
 * opacity, shadow and glow. The type-specific interfaces in the neighbouring headers derive from
 * IDispatch, not from this one, so a caller holding one of them asks for this interface separately
 * through QueryInterface. Callers depend on the slot order, so the order of the methods is part of
 * the contract.
 */
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The kernel type library describes the scripting interfaces common to every presentation.
DEFINE_GUID(LIBID_PravexKernelLib, 0x164B2582, 0x1F73, 0x11D3, 0xB7, 0x64, 0xEF, 0xFA, 0xF1, 0xF7,
            0xB1, 0x0E);
DEFINE_GUID(IID_IScriptLayoutObject, 0x8CB7D0A1, 0x20E6, 0x11D3, 0xB7, 0x64, 0xDA, 0x93, 0xF1, 0x56,
            0x7B, 0x0E);

/// What a script can do with any object on a page.
struct IScriptLayoutObject : public IDispatch
{
    // VARIANT_BOOL is -1 for true and 0 for false, so a comparison with the C++ value 1 fails for
    // VARIANT_TRUE.
    virtual HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_X(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_X(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Y(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Y(LONG value) = 0;
    // IPolygonObject has a Width with the same signature, so one C++ override serves both
    // interfaces in a class that inherits both.
    virtual HRESULT STDMETHODCALLTYPE get_Width(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Width(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Height(LONG value) = 0;
    // The returned string is the caller's to free, by COM convention.
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Opacity(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Opacity(LONG value) = 0;
    // Shadow and glow have parallel sets of members with the same types: an unsigned colour, then
    // LONG values for width, blur, offsets and opacity.
    virtual HRESULT STDMETHODCALLTYPE get_ShadowColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShadowWidth(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowWidth(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShadowBlur(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowBlur(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShadowX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShadowY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShadowOpacity(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShadowOpacity(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GlowColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GlowColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GlowWidth(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GlowWidth(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GlowBlur(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GlowBlur(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GlowX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GlowX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GlowY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GlowY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_GlowOpacity(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_GlowOpacity(LONG value) = 0;
    // The type has no setter: a script can ask what an object is but not turn it into another
    // kind.
    virtual HRESULT STDMETHODCALLTYPE get_ObjectType(BSTR* pValue) = 0;
    // Size is a double beside the LONG width and height, so it can carry a fraction.
    virtual HRESULT STDMETHODCALLTYPE get_Size(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Size(double value) = 0;
};
PLATFORM_DECLARE_IID(IScriptLayoutObject, IID_IScriptLayoutObject);
