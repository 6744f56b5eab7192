/*
 * Declares the COM interface through which scripts and the list-box action recolour, fill, scroll
 * and query a list box. Items arrive as text through AddItem or put_Items, or as pages through
 * AddPage and AddPageGroup. The order of the virtual methods is the binary layout callers are
 * built against, so inserting or reordering one breaks callers that are not rebuilt.
 */
#pragma once

#include "IHyperTextObject.h" // the library id they share

#include <oaidl.h>
#include <oleauto.h>
#include <windows.h>

// The interface passes groups by pointer alone, so this declaration is enough and the class's
// header stays out of every includer.
class CPageGroup;

DEFINE_GUID(IID_IListboxObject, 0x5EACE504, 0xF5F7, 0x11D1, 0xA2, 0x02, 0x08, 0x00, 0x09, 0xAB,
            0x34, 0x11);

/// What scripts and the list-box action can do with a list box beside the common properties.
/// The page members take ids and groups, which only the action passes: scripts see the others.
struct IListboxObject : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_BkColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BkColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Color(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Color(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollbarButtonColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollbarButtonColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollbarBarColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollbarBarColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectedBkColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectedBkColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectedTextColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectedTextColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextColor(ULONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ScrollPosition(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ScrollPosition(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddItem(BSTR text) = 0;
    // A GUID reference and a C++ class pointer are not Automation argument types, so the page
    // members need a direct call on the interface pointer rather than IDispatch::Invoke.
    virtual HRESULT STDMETHODCALLTYPE AddPage(const GUID& id) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPageGroup(CPageGroup* pGroup) = 0;
    virtual HRESULT STDMETHODCALLTYPE KeepPagesOfGroup(CPageGroup* pGroup) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectedIndex(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_SelectedIndex(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectedText(BSTR* pValue) = 0;
    // There is no out parameter, so the HRESULT is the direct answer of the call.
    virtual HRESULT STDMETHODCALLTYPE FindItem(BSTR text) = 0;
    // The whole list travels as one BSTR; by COM convention the caller frees the string it
    // receives.
    virtual HRESULT STDMETHODCALLTYPE get_Items(BSTR* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Items(BSTR value) = 0;
};
PLATFORM_DECLARE_IID(IListboxObject, IID_IListboxObject);
