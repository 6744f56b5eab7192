#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The text objects' type library: hypertext areas, headlines, rich texts and list boxes.
DEFINE_GUID(LIBID_DTEXTLib, 0x32F21CB0, 0x6873, 0x11D0, 0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00,
            0x00);
DEFINE_GUID(IID_IHyperTextObject, 0xF89834C1, 0x7055, 0x11D0, 0x89, 0xC5, 0x44, 0x45, 0x53, 0x54,
            0x00, 0x00);

/// How a shown hypertext area marks itself.
using _HyperTextType = LONG;
inline constexpr _HyperTextType HyperTextUnmarked = 0;
inline constexpr _HyperTextType HyperTextInverted = 1;
inline constexpr _HyperTextType HyperTextFilled = 2;

/// What a script can do with a hypertext area beside the common properties.
struct IHyperTextObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_Color(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Color(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Type(_HyperTextType* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Type(_HyperTextType value) = 0;
};
PLATFORM_DECLARE_IID(IHyperTextObject, IID_IHyperTextObject);
