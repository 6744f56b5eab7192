#pragma once

#pragma GCC visibility push(default)

// The media player control's interfaces in the least form a page object uses: the player, its
// settings and controls, the current media's markers, and the player's events. No player is
// installed here: a host window asked for the player stays empty.

#include "ocidl.h"

#include <oaidl.h>
#include <windows.h>

// The layer's own ids, except that of the events interface.
DEFINE_GUID(IID_IWMPPlayer, 0x6C497D62, 0x8919, 0x413C, 0x82, 0xDB, 0xE9, 0x35, 0xFB, 0x3E, 0xC5,
            0x84);
DEFINE_GUID(IID_IWMPPlayer2, 0x6C497D63, 0x8919, 0x413C, 0x82, 0xDB, 0xE9, 0x35, 0xFB, 0x3E, 0xC5,
            0x84);
DEFINE_GUID(IID_IWMPSettings, 0x6C497D64, 0x8919, 0x413C, 0x82, 0xDB, 0xE9, 0x35, 0xFB, 0x3E, 0xC5,
            0x84);
DEFINE_GUID(IID_IWMPControls, 0x6C497D65, 0x8919, 0x413C, 0x82, 0xDB, 0xE9, 0x35, 0xFB, 0x3E, 0xC5,
            0x84);
DEFINE_GUID(IID_IWMPMedia, 0x6C497D66, 0x8919, 0x413C, 0x82, 0xDB, 0xE9, 0x35, 0xFB, 0x3E, 0xC5,
            0x84);
DEFINE_GUID(IID_IWMPEvents, 0x19A6627B, 0xDA9E, 0x47C1, 0xBB, 0x23, 0x00, 0xB5, 0xE6, 0x68, 0x23,
            0x6A);

// Dispatch ids of the player's event dispatch interface.
#define DISPID_WMPCOREEVENT_OPENSTATECHANGE 5001
#define DISPID_WMPCOREEVENT_PLAYSTATECHANGE 5101
#define DISPID_WMPCOREEVENT_ENDOFSTREAM 5201
#define DISPID_WMPCOREEVENT_POSITIONCHANGE 5202
#define DISPID_WMPCOREEVENT_MARKERHIT 5203
#define DISPID_WMPCOREEVENT_BUFFERING 5402
#define DISPID_WMPCOREEVENT_ERROR 5501

struct IWMPMedia : public IDispatch
{
    /// The name of marker lMarkerNum (1 the first).
    virtual HRESULT STDMETHODCALLTYPE getMarkerName(long lMarkerNum, BSTR* pbstrMarkerName) = 0;
};

struct IWMPSettings : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_autoStart(VARIANT_BOOL* pfAutoStart) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_autoStart(VARIANT_BOOL fAutoStart) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_playCount(long* plCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_playCount(long lCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_volume(long* plVolume) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_volume(long lVolume) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_balance(long* plBalance) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_balance(long lBalance) = 0;
};

struct IWMPControls : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE play() = 0;
    virtual HRESULT STDMETHODCALLTYPE stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE pause() = 0;
};

struct IWMPPlayer : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE get_URL(BSTR* pbstrURL) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_URL(BSTR bstrURL) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_controls(IWMPControls** ppControl) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_settings(IWMPSettings** ppSettings) = 0;
    /// S_FALSE and null when no media is open.
    virtual HRESULT STDMETHODCALLTYPE get_currentMedia(IWMPMedia** ppMedia) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_enableContextMenu(VARIANT_BOOL* pbEnable) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_enableContextMenu(VARIANT_BOOL bEnable) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_uiMode(BSTR* pbstrMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_uiMode(BSTR bstrMode) = 0;
};

struct IWMPPlayer2 : public IWMPPlayer
{
    virtual HRESULT STDMETHODCALLTYPE get_stretchToFit(VARIANT_BOOL* pbEnabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_stretchToFit(VARIANT_BOOL bEnabled) = 0;
};

/// What the player tells its sinks; a sink that is also an IDispatch gets the same by the
/// DISPID_WMPCOREEVENT ids.
struct IWMPEvents : public IUnknown
{
    virtual void STDMETHODCALLTYPE OpenStateChange(long NewState) = 0;
    virtual void STDMETHODCALLTYPE PlayStateChange(long NewState) = 0;
    virtual void STDMETHODCALLTYPE EndOfStream(long Result) = 0;
    virtual void STDMETHODCALLTYPE PositionChange(double oldPosition, double newPosition) = 0;
    virtual void STDMETHODCALLTYPE MarkerHit(long MarkerNum) = 0;
    virtual void STDMETHODCALLTYPE Buffering(VARIANT_BOOL Start) = 0;
    virtual void STDMETHODCALLTYPE Error() = 0;
};

PLATFORM_DECLARE_IID(IWMPMedia, IID_IWMPMedia);
PLATFORM_DECLARE_IID(IWMPSettings, IID_IWMPSettings);
PLATFORM_DECLARE_IID(IWMPControls, IID_IWMPControls);
PLATFORM_DECLARE_IID(IWMPPlayer, IID_IWMPPlayer);
PLATFORM_DECLARE_IID(IWMPPlayer2, IID_IWMPPlayer2);
PLATFORM_DECLARE_IID(IWMPEvents, IID_IWMPEvents);

#pragma GCC visibility pop
