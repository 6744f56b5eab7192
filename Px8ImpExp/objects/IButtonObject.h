/*
 * Declares the library and interface ids and the dispatch interface through which scripts read and
 * set a button's text, colours, image paths and transparency. Colours and paths come in matching
 * sets for the normal, focused and pressed states, and each property is its own get and put pair.
 */
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The button's type library.
DEFINE_GUID(LIBID_DPRGLib, 0x32F21CC6, 0x6873, 0x11D0, 0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00,
            0x00);
DEFINE_GUID(IID_IButtonObject, 0x32F21CC7, 0x6873, 0x11D0, 0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00,
            0x00);

/// What a script can do with a button beside the common properties.
struct IButtonObject : public IDispatch
{
    // By COM convention the caller frees the returned BSTR with SysFreeString, while a string
    // given to a put method still belongs to the caller. The same holds for the path properties
    // below.
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NormalColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NormalColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FocusColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FocusColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PressedColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PressedColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FontSize(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FontSize(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextColor(ULONG value) = 0;
    // Each state takes two strings, one for the picture and one for its alpha, set by separate
    // calls; a change of both therefore passes through a moment when only one is new.
    virtual HRESULT STDMETHODCALLTYPE get_NormalPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NormalPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NormalAlphaPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_NormalAlphaPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PressedPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PressedPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PressedAlphaPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PressedAlphaPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FocusPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FocusPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FocusAlphaPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FocusAlphaPath(BSTR value) = 0;
    // The colour and the flag below are independent properties: the colour is a bare ULONG, and on
    // or off travels apart from it in the SHORT.
    virtual HRESULT STDMETHODCALLTYPE get_TransparentColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TransparentColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Transparent(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Transparent(SHORT value) = 0;
};
PLATFORM_DECLARE_IID(IButtonObject, IID_IButtonObject);
