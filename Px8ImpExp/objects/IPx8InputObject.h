/*
 * Declares the COM interface through which scripts style an input field and read or write its
 * content. CInputObject in InputObject.cpp has the bodies for these signatures, and the ranges
 * noted below come from there.
 */
#pragma once

#include "IButtonObject.h" // the library id they share

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

DEFINE_GUID(IID_IPx8InputObject, 0x143C9D00, 0xE3E7, 0x11D1, 0xA1, 0xD2, 0x08, 0x00, 0x09, 0xAB,
            0x34, 0x11);

/// What a script can do with an input field beside the common properties.
struct IPx8InputObject : public IDispatch
{
    // Colours are LONG here, not ULONG as in the sibling interfaces; a COLORREF's low 24 bits fit
    // without reaching the sign bit.
    virtual HRESULT STDMETHODCALLTYPE get_BkColor(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BkColor(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameColor(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameColor(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextColor(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextColor(LONG value) = 0;
    // Stored sizes are held within 1 to 500.
    virtual HRESULT STDMETHODCALLTYPE get_FontSize(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FontSize(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TransparencyAllowed(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TransparencyAllowed(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bold(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Bold(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Italic(VARIANT_BOOL* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Italic(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Font(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Font(BSTR value) = 0;
    // Stored widths are held within 1 to 10.
    virtual HRESULT STDMETHODCALLTYPE get_FrameWidth(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameWidth(LONG value) = 0;
    // 0 centres the text, 2 aligns it right, and other values draw it left.
    virtual HRESULT STDMETHODCALLTYPE get_TextAlign(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextAlign(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR value) = 0;
    // Value is another view of Text: reading parses the text, and writing replaces it.
    virtual HRESULT STDMETHODCALLTYPE get_Value(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Value(double value) = 0;
};
PLATFORM_DECLARE_IID(IPx8InputObject, IID_IPx8InputObject);
