/*
 * Declares the ids, the background style values and the dispatch interface through which scripts
 * read and set a box's frame, fill, rotation and alpha path. Every property is a get and put pair
 * that reports through an HRESULT, with the value read coming back through a pointer.
 */
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The box's type library.
DEFINE_GUID(LIBID_DBOXLib, 0x5A3E51E1, 0x54D3, 0x11CF, 0xBC, 0x52, 0x44, 0x45, 0x53, 0x54, 0x00,
            0x00);
// Differs from the library id above only in its first field, which ends in 2 instead of 1.
// DEFINE_GUID merely declares the id unless INITGUID is defined before the header is included.
DEFINE_GUID(IID_IBoxObject, 0x5A3E51E2, 0x54D3, 0x11CF, 0xBC, 0x52, 0x44, 0x45, 0x53, 0x54, 0x00,
            0x00);

/// What fills a box.
using _BoxBackgroundStyle = LONG;
// The style is a plain LONG, not an enum, so the compiler lets values other than these three
// through to put_BackgroundStyle.
inline constexpr _BoxBackgroundStyle BoxBackgroundNone = 0;
inline constexpr _BoxBackgroundStyle BoxBackgroundSolid = 1;
inline constexpr _BoxBackgroundStyle BoxBackgroundGradient = 2;

/// What a script can do with a box beside the common properties.
struct IBoxObject : public IDispatch
{
    // The first slot after the seven of IDispatch, so index 7; put_BackgroundStyle is at 18.
    // Inserting or reordering methods would shift the slots that compiled callers use.
    virtual HRESULT STDMETHODCALLTYPE get_FrameColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VisibleFrame(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_VisibleFrame(SHORT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FrameWidth(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_FrameWidth(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Color(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Color(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Color2(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Color2(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BackgroundStyle(_BoxBackgroundStyle* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BackgroundStyle(_BoxBackgroundStyle value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Rotate(double* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Rotate(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotateCenterY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotateCenterY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlphaPath(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AlphaPath(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Antialiasing(SHORT* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Antialiasing(SHORT value) = 0;
};
PLATFORM_DECLARE_IID(IBoxObject, IID_IBoxObject);
