/*
 * Declares the dispatch interface through which scripts read and set a headline's text, font
 * attributes, colour, rotation and antialiasing. CHeadlineTextObject implements it, and the vtable
 * order of the get and put pairs is part of the contract with compiled callers.
 */
#pragma once

#include "IHyperTextObject.h"

// One less in the first field than CHeadlineTextObject::kKindId, which ends in 25: this id names
// the interface, that one the kind of object.
DEFINE_GUID(IID_IHeadlineTextObject, 0x654ADA24, 0xA328, 0x11D3, 0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E,
            0x5C, 0x48);

/// What a script can do with a headline beside the common properties.
struct IHeadlineTextObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR value) = 0;
    // CHeadlineTextObject has no bold field beside its weight, which it holds as a WORD although
    // get_Weight and put_Weight pass a LONG.
    virtual HRESULT STDMETHODCALLTYPE get_Bold(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Bold(SHORT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Italic(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Italic(SHORT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Underline(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Underline(SHORT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Font(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Font(BSTR value) = 0;
    // Held as a COLORREF, laid out 0x00BBGGRR, so 0x0000FF is pure red.
    virtual HRESULT STDMETHODCALLTYPE get_TextColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Weight(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Weight(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Antialiasing(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Antialiasing(SHORT value) = 0;
};
PLATFORM_DECLARE_IID(IHeadlineTextObject, IID_IHeadlineTextObject);
