/*
 * Holds a path that gives a position for each progress value, and keeps it fitted to the object's
 * rectangle. Prepare fits it first, Animate then moves or refits it, and GetPointAtTime reads it.
 * The angle is applied to the point being read and not to the stored path, which is why the
 * rotation setters leave the path alone. The same state is kept in two ways, as named storage
 * entries and as a versioned binary record.
 */
#include "AnimationPathObject.h"

#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Document.h>
#include <Vault/Storage.h>

void CAnimationPathObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

// The offset is added to the base class's centre, so zero offsets turn the path about that centre
// itself.
POINT CAnimationPathObject::GetRotationCenter()
{
    const POINT centre = CLayoutObject::GetRotationCenter();
    return POINT{centre.x + m_centerOffset.x, centre.y + m_centerOffset.y};
}

BOOL CAnimationPathObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_path.FitToRect(GetRect());
    return TRUE;
}

BOOL CAnimationPathObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    return TRUE;
}

void CAnimationPathObject::Animate(const RECT& rect, CPx8View* pView)
{
    // The old rectangle has to be copied before the base call, which may replace it; afterwards
    // the sizes could no longer be compared.
    const RECT old = GetRect();
    const bool bResized = rect.right - rect.left != old.right - old.left
                          || rect.bottom - rect.top != old.bottom - old.top;
    CLayoutObject::Animate(rect, pView);
    // A 100 by 50 rectangle going from (0, 0) to (20, 30) keeps its size, so the path is only
    // moved to (20, 30); at 120 by 50 it is fitted anew.
    if (bResized)
        m_path.FitToRect(rect);
    else
        m_path.MoveTo(POINT{rect.left, rect.top});
}

SIZE CAnimationPathObject::GetMaxSize()
{
    CPx8Document* pDocument = GetDocument();
    if (!pDocument)
        return {640, 480};
    return {3 * pDocument->GetWindowWidth(), 3 * pDocument->GetWindowHeight()};
}

POINT CAnimationPathObject::GetPointAtTime(double progress)
{
    POINT point = m_path.GetPointAtTime(progress);
    if (m_rotation != 0)
        RotatePoints(&point, 1, m_rotation * 0.01745329252, GetRotationCenter());
    return point;
}

HRESULT CAnimationPathObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotation;
    return S_OK;
}

HRESULT CAnimationPathObject::put_Rotate(double value)
{
    StartChangeProperties(nullptr);
    m_rotation = value;
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CAnimationPathObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.x;
    return S_OK;
}

HRESULT CAnimationPathObject::put_RotateCenterX(LONG value)
{
    StartChangeProperties(nullptr);
    m_centerOffset.x = value;
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CAnimationPathObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.y;
    return S_OK;
}

HRESULT CAnimationPathObject::put_RotateCenterY(LONG value)
{
    StartChangeProperties(nullptr);
    m_centerOffset.y = value;
    EndChangeProperties(nullptr);
    return S_OK;
}

bool CAnimationPathObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Rotate", m_rotation);
    pStorage->Save("RotateCenter", m_centerOffset);
    return m_path.Save(pStorage);
}

bool CAnimationPathObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    // The results of these two reads are not checked, so an absent entry does not fail the load;
    // only the base and the path decide.
    pStorage->Load("Rotate", m_rotation);
    pStorage->Load("RotateCenter", m_centerOffset);
    return m_path.Load(pStorage);
}

int CAnimationPathObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_path.LoadM7(pStream, version);
        // Records grew by version: below 3 they end after the path, 3 adds the extra path data,
        // and 4 adds the angle and the centre offset.
        if (version >= 3)
            m_path.LoadM7Extra(in);
        if (version >= 4) {
            short x = 0;
            short y = 0;
            in >> m_rotation >> x >> y;
            m_centerOffset = POINT{x, y};
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CAnimationPathObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // Every field is written, in the order that LoadM7Plug reads for version 4; the sides and
        // offsets travel as 16-bit values.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom);
        m_path.SaveM7(pStream);
        m_path.SaveM7Extra(out);
        out << m_rotation << static_cast<short>(m_centerOffset.x)
            << static_cast<short>(m_centerOffset.y);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
