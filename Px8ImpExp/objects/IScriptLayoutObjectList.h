/*
 * Declares the COM collection through which scripts count, fetch and enumerate a page's objects.
 */
#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

DEFINE_GUID(IID_IScriptLayoutObjectList, 0x164B2581, 0x1F73, 0x11D3, 0xB7, 0x64, 0xEF, 0xFA, 0xF1,
            0xF7, 0xB1, 0x0E);

/// The objects of a page as a script's collection.
struct IScriptLayoutObjectList : public IDispatch
{
    // A VARIANT index lets the caller pass a number or a string; which kinds are accepted is the
    // implementation's choice.
    virtual HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, IDispatch** ppItem) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pCount) = 0;
    // By Automation convention, For Each loops obtain their enumerator here.
    virtual HRESULT STDMETHODCALLTYPE _NewEnum(IUnknown** ppEnum) = 0;
};
PLATFORM_DECLARE_IID(IScriptLayoutObjectList, IID_IScriptLayoutObjectList);
