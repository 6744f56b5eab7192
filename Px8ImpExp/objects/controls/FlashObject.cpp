/*
 * Keeps a Flash movie's settings in members and mirrors them to a hosted control that may be
 * absent. PrepareWinCtrls creates the window, takes a reference to the control, hooks its events
 * and hands the settings over; RemoveWinCtrls undoes this in reverse. Access to the control's
 * properties goes through FlashControlMember, which looks up the dispatch id by name on each call,
 * so no id is cached. The settings persist in two separate forms, named values in a CStorage and a
 * fixed sequence in a stream.
 */
#include "FlashObject.h"

#include "ControlHost.h"
#include "EventHandler.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <string>

namespace {

std::u16string FlashWideName(const char* pszName)
{
    std::u16string wide;
    const int length = MultiByteToWideChar(CP_ACP, 0, pszName, -1, nullptr, 0);
    if (length > 1) {
        // The count includes the terminator, so "Loop" gives 5: the buffer takes all 5 units and
        // is then cut to 4. An empty name (1) and a failed conversion (0) both return an empty
        // string.
        wide.resize(static_cast<size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, pszName, -1, wide.data(), length);
        wide.resize(static_cast<size_t>(length - 1));
    }
    return wide;
}

/// The control's IDispatch and the id of pszName; null when either is missing.
IDispatch* FlashControlMember(HWND hWnd, const char* pszName, DISPID* pId)
{
    IDispatch* pDispatch = nullptr;
    if (FAILED(CControlHost::QueryControl(hWnd, &pDispatch)) || !pDispatch)
        return nullptr;
    std::u16string wide = FlashWideName(pszName);
    LPOLESTR names[] = {wide.data()};
    if (FAILED(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, pId))) {
        pDispatch->Release();
        return nullptr;
    }
    return pDispatch;
}

/// The property's value as the control gives it; VT_EMPTY when it cannot be read.
VARIANT FlashGetControlProperty(HWND hWnd, const char* pszName)
{
    VARIANT result;
    VariantInit(&result);
    DISPID id = 0;
    IDispatch* pDispatch = FlashControlMember(hWnd, pszName, &id);
    if (!pDispatch)
        return result;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    if (FAILED(pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                 nullptr))) {
        VariantClear(&result);
        VariantInit(&result);
    }
    pDispatch->Release();
    return result;
}

} // namespace

LONG CFlashObject::SwapRedAndBlue(COLORREF color)
{
    // Red and blue trade places and green stays: 0x00112233 becomes 0x00332211. The top byte is
    // dropped, and swapping twice restores the lower three bytes.
    return static_cast<LONG>(((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF));
}

void CFlashObject::FinalRelease()
{
    CLayoutObject::Destroy();
    // An object that goes with its window still up must not keep the control or the sink.
    CEventHandler::Unhook(m_pControl, &m_pSink, m_sourceId, &m_cookie);
    // The reference is dropped only after Unhook, which needs the control to unadvise. After an
    // earlier RemoveWinCtrls the cookie is 0 and both pointers are null, so these steps do nothing
    // more.
    if (m_pControl)
        m_pControl->Release();
    m_pControl = nullptr;
    CControlHost::Destroy(m_hHost);
}

BOOL CFlashObject::Prepare(CPx8View* pView)
{
    m_pView = pView;
    m_movie = AdjustPath(m_movie.c_str());
    return CLayoutObject::Prepare(pView);
}

BOOL CFlashObject::UnPrepare(CPx8View* pView)
{
    m_pView = nullptr;
    return CLayoutObject::UnPrepare(pView);
}

BOOL CFlashObject::PrepareWinCtrls(CPx8View* pView)
{
    m_hHost = CControlHost::Create(pView, GetRect(), kControlId, IsVisible() != 0);
    if (m_pControl)
        m_pControl->Release();
    m_pControl = nullptr;
    CControlHost::QueryControl(m_hHost, &m_pControl);
    // Hook also accepts a null control and then answers S_FALSE, so S_OK means that a control
    // exists and has a usable event interface. Only then are the settings handed over; in the
    // other cases they stay in the members and the page is still prepared.
    const HRESULT hooked = CEventHandler::Hook(m_pControl, this, &m_pSink, &m_sourceId, &m_cookie);
    if (hooked == S_OK) {
        // The control plays as its own default says: Playing is not handed over.
        VARIANT value;
        value.vt = VT_BSTR;
        value.bstrVal = m_movie.AllocSysString();
        SetControlProperty("Movie", value);
        // Frees the BSTR allocated above, since SetControlProperty leaves ownership with its
        // caller.
        VariantClear(&value);
        SetControlLong("Loop", m_bLoop);
        SetControlLong("BackgroundColor", SwapRedAndBlue(m_backgroundColor));
        SetControlLong("Quality", m_quality);
    }
    return TRUE;
}

BOOL CFlashObject::RemoveWinCtrls(CPx8View*)
{
    CEventHandler::Unhook(m_pControl, &m_pSink, m_sourceId, &m_cookie);
    if (m_pControl)
        m_pControl->Release();
    m_pControl = nullptr;
    CControlHost::Destroy(m_hHost);
    return TRUE;
}

void CFlashObject::Show(CPx8View* pView)
{
    CLayoutObject::Show(pView);
    CControlHost::Show(m_hHost, true);
}

void CFlashObject::PostHide(CPx8View*)
{
    CControlHost::Show(m_hHost, false);
}

HRESULT CFlashObject::SetControlProperty(const char* pszName, const VARIANT& value)
{
    DISPID id = 0;
    IDispatch* pDispatch = FlashControlMember(m_hHost, pszName, &id);
    if (!pDispatch)
        return E_FAIL;
    // Invoke wants a pointer to a non-const argument, so the VARIANT is copied bit by bit. A BSTR
    // in it still belongs to the caller and must not be cleared here.
    VARIANT argument = value;
    // IDispatch requires the new value of a property put to be passed as an argument named
    // DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&argument, &named, 1, 1};
    const HRESULT hr = pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                                         nullptr, nullptr);
    pDispatch->Release();
    return hr;
}

HRESULT CFlashObject::SetControlLong(const char* pszName, LONG value)
{
    VARIANT argument;
    argument.vt = VT_I4;
    argument.lVal = value;
    return SetControlProperty(pszName, argument);
}

BOOL CFlashObject::GetControlBoolProperty(const char* pszName)
{
    VARIANT result = FlashGetControlProperty(m_hHost, pszName);
    VARIANT converted;
    VariantInit(&converted);
    BOOL value = FALSE;
    // The control may answer in another type, so the value is converted first: a VT_I4 of 1
    // becomes VARIANT_TRUE, which is -1, and the comparison turns that into a BOOL of 1. The
    // converted value is separate from the original, so both are cleared.
    if (result.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&converted, &result, 0, VT_BOOL)))
        value = converted.boolVal != 0;
    VariantClear(&result);
    VariantClear(&converted);
    return value;
}

LONG CFlashObject::GetControlLongProperty(const char* pszName)
{
    VARIANT result = FlashGetControlProperty(m_hHost, pszName);
    VARIANT converted;
    VariantInit(&converted);
    LONG value = 0;
    if (result.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&converted, &result, 0, VT_I4)))
        value = converted.lVal;
    VariantClear(&result);
    VariantClear(&converted);
    return value;
}

bool CFlashObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    // Playing is not among the named values; only the stream written by SaveM7Plug carries it.
    pStorage->Save("Movie", m_movie.c_str());
    pStorage->Save("Loop", static_cast<LONG>(m_bLoop));
    pStorage->Save("Quality", m_quality);
    pStorage->Save("BackgroundColor", static_cast<DWORD>(m_backgroundColor));
    return true;
}

bool CFlashObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    CString movie;
    if (pStorage->Load("Movie", movie))
        m_movie = movie.GetString();
    // Read into a local of the type that Save wrote, so a Load that returns false leaves the
    // member at its present value.
    LONG loop = 0;
    if (pStorage->Load("Loop", loop))
        m_bLoop = loop;
    pStorage->Load("Quality", m_quality);
    DWORD color = 0;
    if (pStorage->Load("BackgroundColor", color))
        m_backgroundColor = color;
    return true;
}

int CFlashObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        // Everything is read into locals before any member is set, so an exception halfway through
        // the stream leaves the object as it was. The types and their order must match SaveM7Plug
        // exactly, because the values carry no names.
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        CStringEx movie;
        BYTE loop = 0;
        BYTE playing = 0;
        int quality = 0;
        unsigned int color = 0;
        in >> movie >> loop >> playing >> quality >> color;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_bLoop = loop;
        m_bPlaying = playing;
        m_quality = quality;
        m_backgroundColor = color;
        m_movie = AdjustPath(movie.c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CFlashObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom);
        // The flags shrink to one byte, and readers should test them for non-zero rather than for
        // 1: a Loop set by a script as VARIANT_TRUE is held as 65535 and written as 255.
        out << m_movie << static_cast<BYTE>(m_bLoop) << static_cast<BYTE>(m_bPlaying)
            << static_cast<int>(m_quality) << static_cast<unsigned int>(m_backgroundColor);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CFlashObject::get_Movie(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_movie.AllocSysString();
    return S_OK;
}

HRESULT CFlashObject::put_Movie(BSTR value)
{
    StartChangeProperties(nullptr);
    m_movie.SetBSTR(value);
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = value;
    // The BSTR belongs to the script's caller, so the VARIANT is not cleared as it is in
    // PrepareWinCtrls. The result is ignored because the new movie is already kept for a control
    // that is created later.
    SetControlProperty("Movie", argument);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CFlashObject::get_FlashControl(IDispatch** pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    CControlHost::QueryControl(m_hHost, pValue);
    return S_OK;
}

HRESULT CFlashObject::get_Loop(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_bLoop ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CFlashObject::put_Loop(VARIANT_BOOL value)
{
    StartChangeProperties(nullptr);
    // The cast to WORD drops the sign extension: VARIANT_TRUE (-1) is kept as 65535, and get_Loop
    // turns any non-zero value back into VARIANT_TRUE. The control is given the unchanged -1.
    m_bLoop = static_cast<WORD>(value);
    SetControlLong("Loop", value);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CFlashObject::get_BackgroundColor(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<LONG>(m_backgroundColor);
    return S_OK;
}

HRESULT CFlashObject::put_BackgroundColor(LONG value)
{
    StartChangeProperties(nullptr);
    m_backgroundColor = static_cast<COLORREF>(value);
    // The member and get_BackgroundColor keep the COLORREF order; the swap is made only on the way
    // to the control.
    SetControlLong("BackgroundColor", SwapRedAndBlue(m_backgroundColor));
    EndChangeProperties(nullptr);
    return S_OK;
}

// Asks the control rather than m_bPlaying, so a script sees the movie's current state. Without a
// control the answer is VARIANT_FALSE, even though m_bPlaying starts at 1.
HRESULT CFlashObject::get_Playing(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetControlBoolProperty("Playing") ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CFlashObject::put_Playing(VARIANT_BOOL value)
{
    StartChangeProperties(nullptr);
    m_bPlaying = static_cast<WORD>(value);
    SetControlLong("Playing", value);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CFlashObject::get_FrameNum(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetControlLongProperty("FrameNum");
    return S_OK;
}

HRESULT CFlashObject::put_FrameNum(LONG value)
{
    StartChangeProperties(nullptr);
    SetControlLong("FrameNum", value);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CFlashObject::get_ReadyState(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetControlLongProperty("ReadyState");
    return S_OK;
}

HRESULT CFlashObject::get_TotalFrames(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetControlLongProperty("TotalFrames");
    return S_OK;
}

HRESULT CFlashObject::get_Quality(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = GetControlLongProperty("Quality");
    return S_OK;
}

HRESULT CFlashObject::put_Quality(LONG value)
{
    StartChangeProperties(nullptr);
    m_quality = value;
    SetControlLong("Quality", value);
    EndChangeProperties(nullptr);
    return S_OK;
}
