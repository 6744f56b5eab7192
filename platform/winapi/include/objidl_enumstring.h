#pragma once

#pragma GCC visibility push(default)

// The enumerator of texts that the shell's auto-complete reads.

#include "minwindef.h"
#include "unknwn.h"

DEFINE_GUID(IID_IEnumString, 0x00000101, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

/// An enumerator of texts. Next hands out CoTaskMemAlloc'd strings the caller frees with
/// CoTaskMemFree; S_FALSE when fewer than asked were left.
struct IEnumString : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumString** ppenum) = 0;
};
typedef IEnumString* LPENUMSTRING;
PLATFORM_DECLARE_IID(IEnumString, IID_IEnumString);

#pragma GCC visibility pop
