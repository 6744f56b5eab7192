/*
 * Receives media player events, directly through IWMPEvents or through Invoke, which unpacks the
 * arguments and calls the same handler methods. Only a marker has an effect: it is passed on to
 * the owner, if one is set. The owner is a plain pointer on which the sink takes no reference,
 * while the sink's own life is governed by its count, which starts at one.
 */
#include "WMPEventDispatch.h"

#include "MediaPlayerObject.h"

HRESULT CWMPEventDispatch::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both bases derive from IUnknown, so a cast must name one; IUnknown is answered through
    // IWMPEvents each time, which keeps the object's COM identity stable.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWMPEvents))
        *ppv = static_cast<IWMPEvents*>(this);
    else if (IsEqualIID(riid, IID_IDispatch))
        *ppv = static_cast<IDispatch*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CWMPEventDispatch::Release()
{
    // The count is copied because the member is gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

void CWMPEventDispatch::MarkerHit(long markerNum)
{
    if (m_pOwner)
        m_pOwner->_MarkerHit(static_cast<LONG>(markerNum));
}

HRESULT CWMPEventDispatch::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams,
                                  VARIANT*, EXCEPINFO*, UINT* puArgErr)
{
    if (!pDispParams)
        return E_POINTER;
    if (pDispParams->cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    // Arguments come last first.
    auto argument = [pDispParams, puArgErr](UINT index, VARTYPE vt, VARIANT& value) {
        VariantInit(&value);
        if (index >= pDispParams->cArgs)
            return DISP_E_BADPARAMCOUNT;
        // Turns a position in the signature into one in the reversed array: with two arguments,
        // index 0 is at 1 and index 1 at 0.
        const UINT at = pDispParams->cArgs - 1 - index;
        const HRESULT hr = VariantChangeType(&value, &pDispParams->rgvarg[at], 0, vt);
        if (FAILED(hr) && puArgErr)
            *puArgErr = at;
        return hr;
    };
    // These end up holding only numbers or booleans, which own nothing, so no VariantClear is
    // needed.
    VARIANT first;
    VARIANT second;
    HRESULT hr = S_OK;
    switch (dispIdMember) {
    case DISPID_WMPCOREEVENT_OPENSTATECHANGE:
    case DISPID_WMPCOREEVENT_PLAYSTATECHANGE:
    case DISPID_WMPCOREEVENT_ENDOFSTREAM:
    case DISPID_WMPCOREEVENT_MARKERHIT:
        hr = argument(0, VT_I4, first);
        if (FAILED(hr))
            return hr;
        if (dispIdMember == DISPID_WMPCOREEVENT_OPENSTATECHANGE)
            OpenStateChange(first.lVal);
        else if (dispIdMember == DISPID_WMPCOREEVENT_PLAYSTATECHANGE)
            PlayStateChange(first.lVal);
        else if (dispIdMember == DISPID_WMPCOREEVENT_ENDOFSTREAM)
            EndOfStream(first.lVal);
        else
            MarkerHit(first.lVal);
        return S_OK;
    case DISPID_WMPCOREEVENT_POSITIONCHANGE:
        hr = argument(0, VT_R8, first);
        if (SUCCEEDED(hr))
            hr = argument(1, VT_R8, second);
        if (FAILED(hr))
            return hr;
        PositionChange(first.dblVal, second.dblVal);
        return S_OK;
    case DISPID_WMPCOREEVENT_BUFFERING:
        hr = argument(0, VT_BOOL, first);
        if (FAILED(hr))
            return hr;
        Buffering(first.boolVal);
        return S_OK;
    case DISPID_WMPCOREEVENT_ERROR:
        Error();
        return S_OK;
    // Unlisted events succeed without effect, so the player sees no failure.
    default:
        return S_OK;
    }
}
