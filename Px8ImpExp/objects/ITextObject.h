/*
 * Declares the COM interface through which scripts recolour and scroll a rich text. The text
 * itself has no member here; the interface covers its look and its scroll position, which can be
 * reached through ScrollPosition or Line.
 */
#pragma once

#include "IHyperTextObject.h" // the library id they share

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

DEFINE_GUID(IID_ITextObject, 0x67800A70, 0xC222, 0x11D1, 0xA1, 0xB3, 0x08, 0x00, 0x09, 0xAB, 0x34,
            0x11);

/// What a script can do with a rich text beside the common properties.
struct ITextObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_BkColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BkColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollbarButtonColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollbarButtonColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollbarBarColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollbarBarColor(ULONG value) = 0;
    // A SHORT rather than VARIANT_BOOL, so test for non-zero instead of comparing with one
    // particular true value.
    virtual HRESULT STDMETHODCALLTYPE get_Transparent(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Transparent(SHORT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollPosition(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollPosition(LONG value) = 0;
    // The range is read-only, while the position can be written, so a script can read the range
    // before it moves the text.
    virtual HRESULT STDMETHODCALLTYPE get_ScrollRange(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Line(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Line(LONG value) = 0;
};
PLATFORM_DECLARE_IID(ITextObject, IID_ITextObject);
