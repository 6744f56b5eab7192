/*
 * Keeps a video rectangle's path, flags, colour and rotation, hit-tests it turned, and queues its
 * automatic start. The objects share one notify window through a global pointer and a count: the
 * constructor makes the window when there is none, and the FinalRelease that brings the count to
 * zero retires it. Prepare ties an object to a view and UnPrepare undoes that. State is stored in
 * two ways that must be kept in step with the fields: by key in Save and Load, by position in
 * SaveM7Plug and LoadM7Plug. Property setters work between StartChangeProperties and
 * EndChangeProperties.
 */
#include "VideoObject.h"

#include "VideoNotifyWnd.h"

#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Vault/Storage.h>

#include <memory>

namespace {

// Pi over 180, rounded to eleven decimals: 180 degrees give 3.1415926536.
constexpr double kVideoDegreesToRadians = 0.01745329252;

CVideoNotifyWnd* g_pVideoNotifyWnd = nullptr;
int g_nVideoObjects = 0;
// A window that went while it was handling a start: its object must outlive that dispatch.
std::unique_ptr<CVideoNotifyWnd> g_pRetiredVideoNotifyWnd;

void VideoRetireNotifyWnd()
{
    // The global is cleared before the window is destroyed, so code that runs during the
    // destruction sees null and PrepareForScreen posts nothing to a dying window.
    CVideoNotifyWnd* pWnd = g_pVideoNotifyWnd;
    g_pVideoNotifyWnd = nullptr;
    if (!pWnd)
        return;
    // GetCurrentMessage is non-null while ATL is dispatching to this window. ATL still touches the
    // window object after the handler returns, so deleting it here would pull it from under its
    // caller.
    const bool bDispatching = pWnd->GetCurrentMessage() != nullptr;
    if (pWnd->m_hWnd)
        pWnd->DestroyWindow();
    if (bDispatching)
        g_pRetiredVideoNotifyWnd.reset(pWnd);
    else
        delete pWnd;
}

} // namespace

CVideoObject::CVideoObject()
{
    if (!g_pVideoNotifyWnd) {
        // A retired window can be freed once its dispatch has ended; while it is still dispatching
        // it is left for a later call.
        if (g_pRetiredVideoNotifyWnd && !g_pRetiredVideoNotifyWnd->GetCurrentMessage())
            g_pRetiredVideoNotifyWnd.reset();
        g_pVideoNotifyWnd = new CVideoNotifyWnd;
        g_pVideoNotifyWnd->Create();
    }
    ++g_nVideoObjects;
}

CVideoNotifyWnd* CVideoObject::GetNotifyWnd()
{
    return g_pVideoNotifyWnd;
}

void CVideoObject::FinalRelease()
{
    // The window goes last, after this object has been torn down and closed, and only when the
    // count falls from 1 to 0.
    CLayoutObject::Destroy();
    ClosePlayer();
    if (--g_nVideoObjects == 0)
        VideoRetireNotifyWnd();
}

POINT CVideoObject::GetRotationCenter()
{
    POINT center = CLayoutObject::GetRotationCenter();
    center.x += m_centerOffset.x;
    center.y += m_centerOffset.y;
    return center;
}

BOOL CVideoObject::InsideObj(POINT point)
{
    // The point is turned the opposite way instead of the rectangle: with a rotation of 90, it
    // moves by -90 degrees about the offset centre, and the base then tests it against the
    // unturned rectangle.
    if (m_rotation != 0.0)
        RotatePoints(&point, 1, -m_rotation * kVideoDegreesToRadians, GetRotationCenter());
    return CLayoutObject::InsideObj(point);
}

BOOL CVideoObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_path.SetPath(AdjustPath(m_path.GetPath().c_str()).c_str());
    m_path.SetPageElement(this);
    m_pView = pView;
    return TRUE;
}

BOOL CVideoObject::UnPrepare(CPx8View* pView)
{
    // The view is forgotten first, and the player is closed before the path it would be using is
    // released.
    m_pView = nullptr;
    ClosePlayer();
    m_path.Release();
    return CLayoutObject::UnPrepare(pView);
}

BOOL CVideoObject::PrepareForScreen(CPx8View* pView, CAdvSurface*)
{
    // With the default flags 0x31 the test against 0x10 holds, so a new object starts by itself
    // unless the flag is cleared. The start is posted, not run within this call.
    if ((m_flags & kFlagAutoStart) && g_pVideoNotifyWnd)
        g_pVideoNotifyWnd->PostStart(this, pView);
    return TRUE;
}

void CVideoObject::ClosePlayer()
{
    DestroyObjectSurface();
}

bool CVideoObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    // These keys must match those in Load letter for letter, since values are found again by name.
    pStorage->Save("Flags", m_flags);
    pStorage->Save("Alignment", m_alignment);
    pStorage->Save("FPS", m_fps);
    pStorage->Save("TransparentColor", m_transparentColor);
    pStorage->Save("StartPic", m_startPicture);
    pStorage->Save("Rotate", m_rotation);
    pStorage->Save("RotateCenter", m_centerOffset);
    pStorage->Save("Path", m_path.GetPath().c_str());
    return true;
}

bool CVideoObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    pStorage->Load("Flags", m_flags);
    pStorage->Load("Alignment", m_alignment);
    pStorage->Load("FPS", m_fps);
    pStorage->Load("TransparentColor", m_transparentColor);
    pStorage->Load("StartPic", m_startPicture);
    pStorage->Load("Rotate", m_rotation);
    pStorage->Load("RotateCenter", m_centerOffset);
    CString path;
    pStorage->Load("Path", path);
    m_path.SetPath(AdjustPath(path.GetString()).c_str());
    return true;
}

GUID CVideoObject::GetClassIDM7Plug()
{
    return kKindId;
}

int CVideoObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        // The record has no field names: the order and the type of each variable read here must
        // mirror SaveM7Plug. Sides are 16-bit, in the order left, top, right, bottom.
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_path.SetPageElement(this);
        in >> m_path;
        unsigned int color = 0;
        int startPicture = 0;
        in >> m_flags >> m_alignment >> m_fps >> color >> startPicture;
        m_transparentColor = color;
        m_startPicture = startPicture;
        // A version 1 record ends before the rotation, so a new object keeps 0.0 and an offset of
        // 0, 0. Reading on regardless would run past its data.
        if (version >= 2) {
            short x = 0;
            short y = 0;
            in >> m_rotation >> x >> y;
            m_centerOffset = {x, y};
        }
        m_path.SetPath(AdjustPath(m_path.GetPath().c_str()).c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CVideoObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // Writes the version 2 layout that GetVersionPlug reports. Sides and centre offset are cut
        // to 16 bits, so they must lie within -32768 to 32767 to come back unchanged.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom);
        out << m_path << m_flags << m_alignment << m_fps
            << static_cast<unsigned int>(m_transparentColor) << static_cast<int>(m_startPicture)
            << m_rotation << static_cast<short>(m_centerOffset.x)
            << static_cast<short>(m_centerOffset.y);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CVideoObject::get_Path(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_path.GetPath().c_str()).AllocSysString();
    return S_OK;
}

HRESULT CVideoObject::put_Path(BSTR value)
{
    StartChangeProperties(nullptr);
    m_path.Release();
    m_path.GetPath().SetBSTR(value);
    Stop(m_pView);
    CPx8View* pView = GetWindow();
    if (!pView)
        return E_FAIL;
    // The animation changes below are made while holding the view's display mutex; the wait gives
    // up after five seconds. The new path has already been set by then.
    HANDLE hLock = pView->GetDisplayMutex();
    if (!hLock || WaitForSingleObject(hLock, 5000) != WAIT_OBJECT_0)
        return E_FAIL;
    for (int channel = 1; channel <= 3; ++channel)
        pView->AddAnimation(nullptr, this, channel);
    RECT rect = GetRect();
    pView->InvalidateAnimationBuffer(&rect);
    pView->InvalidateObject(this, 1);
    ReleaseMutex(hLock);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVideoObject::get_TransparentColor(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<LONG>(m_transparentColor & 0x00FFFFFF);
    return S_OK;
}

HRESULT CVideoObject::put_TransparentColor(LONG value)
{
    StartChangeProperties(nullptr);
    // The whole value is stored, top byte included, so a plain colour such as 0x00FF00FF also
    // switches transparency on, because bit 31 is then clear.
    m_transparentColor = static_cast<DWORD>(value);
    ApplyTransparentColor();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVideoObject::get_Transparent(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = (m_transparentColor & kTransparencyOff) ? 0 : 1;
    return S_OK;
}

HRESULT CVideoObject::put_Transparent(VARIANT_BOOL value)
{
    StartChangeProperties(nullptr);
    // Turning it on clears the whole top byte, turning it off sets only bit 31, and the colour
    // survives both: 0xFFFFFFFF becomes 0x00FFFFFF, then 0x80FFFFFF.
    if (static_cast<WORD>(value) != 0)
        m_transparentColor &= 0x00FFFFFF;
    else
        m_transparentColor |= kTransparencyOff;
    ApplyTransparentColor();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVideoObject::PutFlag(WORD flag, VARIANT_BOOL value)
{
    StartChangeProperties(nullptr);
    // Any nonzero value counts as true. Clearing 0x10 from 0x31 leaves 0x21, the other bits
    // untouched.
    if (static_cast<WORD>(value) != 0)
        m_flags |= flag;
    else
        m_flags &= static_cast<WORD>(~flag);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVideoObject::get_AutoStart(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = (m_flags & kFlagAutoStart) ? 1 : 0;
    return S_OK;
}

HRESULT CVideoObject::put_AutoStart(VARIANT_BOOL value)
{
    return PutFlag(kFlagAutoStart, value);
}

HRESULT CVideoObject::get_Flag8(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = (m_flags & kFlag8) ? 1 : 0;
    return S_OK;
}

HRESULT CVideoObject::put_Flag8(VARIANT_BOOL value)
{
    return PutFlag(kFlag8, value);
}

HRESULT CVideoObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotation;
    return S_OK;
}

HRESULT CVideoObject::put_Rotate(double value)
{
    StartChangeProperties(nullptr);
    // An object that may not rotate takes 0.0 whatever is asked, and still reports S_OK. The
    // surfaces are dropped as they were made for the old angle.
    m_rotation = (m_flags & kFlagNoRotate) ? 0.0 : value;
    DestroyObjectSurface();
    DestroyObjectSurfacePlug();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVideoObject::PutCenterOffset(LONG POINT::*pCoordinate, LONG value)
{
    StartChangeProperties(nullptr);
    // The member pointer picks x or y, so both setters share the surface teardown.
    m_centerOffset.*pCoordinate = value;
    DestroyObjectSurfacePlug();
    DestroyObjectSurface();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVideoObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.x;
    return S_OK;
}

HRESULT CVideoObject::put_RotateCenterX(LONG value)
{
    return PutCenterOffset(&POINT::x, value);
}

HRESULT CVideoObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.y;
    return S_OK;
}

HRESULT CVideoObject::put_RotateCenterY(LONG value)
{
    return PutCenterOffset(&POINT::y, value);
}

HRESULT CVideoObject::get_CurrentFrame(LONG*)
{
    return E_FAIL;
}

HRESULT CVideoObject::put_CurrentFrame(LONG)
{
    // The frame number is ignored; only the change notifications run.
    StartChangeProperties(nullptr);
    EndChangeProperties(nullptr);
    return S_OK;
}
