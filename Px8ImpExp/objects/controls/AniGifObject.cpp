/*
 * Keeps an animated picture's path, flags, turn and centre offset, stores them in page storage or
 * a versioned binary record, and offers path and turn to scripts. A mutex made in the constructor
 * guards the frame pointer and frame number; Prepare, UnPrepare and put_Path drop the frames under
 * it through ReleaseFrames. The setters for the turn share PutTurn, which discards the surfaces
 * made for the old values.
 */
#include "AniGifObject.h"

#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

namespace {

constexpr double kAniGifDegreesToRadians = 0.01745329252;

} // namespace

CAniGifObject::CAniGifObject()
    : m_hFrameLock(CreateMutexA(nullptr, FALSE, nullptr))
{}

void CAniGifObject::FinalRelease()
{
    CLayoutObject::Destroy();
    // The frames go first, because ReleaseFrames needs the lock that is closed next.
    ReleaseFrames();
    if (m_hFrameLock)
        CloseHandle(m_hFrameLock);
    m_hFrameLock = nullptr;
}

POINT CAniGifObject::GetRotationCenter()
{
    POINT center = CLayoutObject::GetRotationCenter();
    center.x += m_centerOffset.x;
    center.y += m_centerOffset.y;
    return center;
}

BOOL CAniGifObject::InsideObj(POINT point)
{
    // Turning the point by the negative angle lets the upright rectangle be tested. With {0, 0,
    // 200, 100} turned 90 degrees about 100, 50, the point 100, 140 comes back to y = 50 and x =
    // 10 or 190, depending on the direction, and so counts as inside.
    if (m_rotation != 0.0)
        RotatePoints(&point, 1, -m_rotation * kAniGifDegreesToRadians, GetRotationCenter());
    return PtInRect(&GetRect(), point);
}

BOOL CAniGifObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    // put_Path and Load store the path as given, so it is adjusted here before use.
    m_path = AdjustPath(m_path.c_str()).c_str();
    ReleaseFrames();
    return TRUE;
}

BOOL CAniGifObject::UnPrepare(CPx8View* pView)
{
    ReleaseFrames();
    return CLayoutObject::UnPrepare(pView);
}

BOOL CAniGifObject::PrepareWinCtrls(CPx8View* pView)
{
    // The default flags 0x31 contain 0x10, so a new object starts by itself.
    if (m_flags & kFlagAutoStart)
        Start(pView);
    return TRUE;
}

void CAniGifObject::Animate(const RECT& rect, CPx8View*)
{
    // Right and bottom move by the same step as left and top: {10, 20, 110, 70} sent to 30, 25
    // becomes {30, 25, 130, 75}.
    const RECT& old = GetRect();
    SetRect({rect.left, rect.top, old.right + (rect.left - old.left),
             old.bottom + (rect.top - old.top)});
}

DWORD CAniGifObject::ReleaseFrames()
{
    // Without a lock (closed, or never made) there is nothing to guard and nothing loaded.
    if (!m_hFrameLock)
        return WAIT_FAILED;
    // A wait that runs out after 10 seconds leaves the frames as they are and returns
    // WAIT_TIMEOUT.
    const DWORD wait = WaitForSingleObject(m_hFrameLock, 10000);
    if (wait != WAIT_OBJECT_0)
        return wait;
    if (m_pFrames) {
        m_pFrames->Release();
        m_pFrames = nullptr;
    }
    m_currentFrame = -1;
    // Success gives the nonzero result of ReleaseMutex, not WAIT_OBJECT_0, which is 0.
    return ReleaseMutex(m_hFrameLock);
}

bool CAniGifObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Flags", m_flags);
    pStorage->Save("Rotate", m_rotation);
    pStorage->Save("RotateCenter", m_centerOffset);
    pStorage->Save("Path", m_path.c_str());
    return true;
}

bool CAniGifObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    pStorage->Load("Flags", m_flags);
    pStorage->Load("Rotate", m_rotation);
    pStorage->Load("RotateCenter", m_centerOffset);
    CString path;
    if (pStorage->Load("Path", path))
        m_path = path.GetString();
    return true;
}

GUID CAniGifObject::GetClassIDM7Plug()
{
    return kKindId;
}

int CAniGifObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        CStringEx path;
        in >> path;
        m_path = path.c_str();
        in >> m_flags;
        // A version 1 record has no turn after its flags, so rotation and offset then keep the
        // values they had.
        if (version >= 2) {
            short x = 0;
            short y = 0;
            in >> m_rotation >> x >> y;
            m_centerOffset = {x, y};
        }
        m_path = AdjustPath(m_path.c_str()).c_str();
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CAniGifObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom);
        // The version 2 layout is written, matching GetVersionPlug. The cast writes the path as
        // the CStringEx that LoadM7Plug reads.
        out << static_cast<const CStringEx&>(m_path) << m_flags << m_rotation
            << static_cast<short>(m_centerOffset.x) << static_cast<short>(m_centerOffset.y);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CAniGifObject::get_Path(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_path.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CAniGifObject::put_Path(BSTR value)
{
    m_path.SetBSTR(value);
    ReleaseFrames();
    return S_OK;
}

// One target is set per call: the angle when pRotation is given, else the coordinate, whose
// pointer must then not be null. A double holds every 32-bit LONG exactly, so the cast back loses
// nothing.
HRESULT CAniGifObject::PutTurn(double* pRotation, LONG POINT::*pCoordinate, double value)
{
    StartChangeProperties(nullptr);
    if (pRotation)
        *pRotation = value;
    else
        m_centerOffset.*pCoordinate = static_cast<LONG>(value);
    DestroyObjectSurface();
    DestroyObjectSurfacePlug();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CAniGifObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotation;
    return S_OK;
}

// The angle is in degrees and stored as given: 370 is not reduced to 10.
HRESULT CAniGifObject::put_Rotate(double value)
{
    return PutTurn(&m_rotation, nullptr, value);
}

HRESULT CAniGifObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.x;
    return S_OK;
}

HRESULT CAniGifObject::put_RotateCenterX(LONG value)
{
    return PutTurn(nullptr, &POINT::x, value);
}

HRESULT CAniGifObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.y;
    return S_OK;
}

HRESULT CAniGifObject::put_RotateCenterY(LONG value)
{
    return PutTurn(nullptr, &POINT::y, value);
}
