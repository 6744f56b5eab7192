/*
 * Keeps an object, a path, a duration and a velocity curve together and works out how the path is
 * to lie against the object. Both loads and SetVelocityType rebuild the curve from the stored
 * type. Initialize turns the references into plain pointers and computes the offset or the
 * approach ratio for a player to read. Those pointers are borrowed, so DestroyAnimation just
 * clears them, while Destroy also deletes the slots.
 */
#include "AnimationAction.h"

#include "Expression.h"

#include <Px8ImpExp/AnimationPathObject.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <cmath>

CAnimationAction::CAnimationAction()
{
    RebuildCurve();
}

void CAnimationAction::RebuildCurve()
{
    m_curve.CreateVelocityCurve(m_settings.velocityType);
    m_curve.SetTotalTime(1000);
}

void CAnimationAction::SetVelocityType(WORD type)
{
    // Writing velocityType through GetSettings leaves the curve as it was; this setter keeps the
    // two in step.
    m_settings.velocityType = type;
    RebuildCurve();
}

CReference* CAnimationAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

CReference* CAnimationAction::GetAniPathReference()
{
    return GetSlotReference(m_path);
}

CExpression* CAnimationAction::GetDurationExpression()
{
    // Asked before GetSlotExpression fills the slot; afterwards an existing duration could not be
    // told from a new one and would be overwritten with 1000.
    const bool bNew = !m_duration.pExpression;
    CExpression* pDuration = GetSlotExpression(m_duration);
    if (bNew && pDuration)
        pDuration->SetConstInteger(1000);
    return pDuration;
}

void CAnimationAction::Initialize()
{
    auto* pObjectRef = dynamic_cast<CReference*>(m_object.pObject);
    if (!pObjectRef)
        return;
    m_pObject = GetObjectFromRefWithVariableSupport(pObjectRef);
    if (!m_pObject)
        return;
    CPage* pPage = GetPage();
    // The object must be in the object list of the action's own page; one found elsewhere is
    // dropped and nothing is placed.
    if (!pPage || m_pObject->GetObjectList() != pPage->GetObjectList()) {
        m_pObject = nullptr;
        return;
    }
    auto* pPathRef = dynamic_cast<CReference*>(m_path.pObject);
    m_pPath =
        pPathRef
            ? dynamic_cast<CAnimationPathObject*>(GetObjectFromRefWithVariableSupport(pPathRef))
            : nullptr;
    if (!m_pPath) {
        DestroyAnimation();
        return;
    }
    m_curve.BuildTiming();
    const RECT rect = m_pObject->GetRect();
    const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    POINT start = m_pPath->GetPointAtTime(0);
    POINT end = m_pPath->GetPointAtTime(1);
    // Swapped before the type is looked at, so in reverse type 2 lines up the path's time 0 with
    // the object and type 3 its time 1.
    if (m_settings.bReverse)
        std::swap(start, end);
    m_approach = 0;
    m_offset = {0, 0};
    if (m_state != 1) {
        switch (m_settings.type) {
        case 1: {
            m_objectCentre = centre;
            m_pathStart = start;
            const int dx = start.x - centre.x;
            const int dy = start.y - centre.y;
            // The straight distance from the object to the path's start, cut to a whole number:
            // centre (10, 10) and start (40, 50) give dx 30, dy 40 and d 50. At 0 there is nothing
            // to approach and the ratio stays 0, which also avoids dividing zero by zero on a path
            // without length.
            const int d = static_cast<int>(std::sqrt(static_cast<double>(dy * dy + dx * dx)));
            if (d > 0)
                m_approach = d / (d + m_pPath->GetPath().GetTotalLength());
            break;
        }
        case 2:
            // Added to a path point, the offset brings the end onto the centre: centre (100, 80)
            // and end (300, 50) give (-200, 30).
            m_offset = {centre.x - end.x, centre.y - end.y};
            break;
        case 3:
            m_offset = {centre.x - start.x, centre.y - start.y};
            break;
        default:
            break;
        }
    }
    SetRectEmpty(&m_change);
}

void CAnimationAction::DestroyAnimation()
{
    m_pObject = nullptr;
    m_pPath = nullptr;
}

void CAnimationAction::Destroy()
{
    DestroyAnimation();
    DeleteSlot(m_object);
    DeleteSlot(m_path);
    DeleteSlot(m_duration);
    CAction::Destroy();
}

int CAnimationAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pObject = GetObjReference();
        CReference* pPath = GetAniPathReference();
        // The record has no mark for an absent part, so all three must exist before the object is
        // written.
        if (!pObject || !pPath || !GetDurationExpression())
            throw CHResultExcept(E_FAIL);
        out.Save(pObject);
        out.Save(pPath);
        out << m_settings.type << m_settings.velocityType;
        SaveSlotM7(out, m_duration);
        out << static_cast<BYTE>(m_settings.bAutoShow) << static_cast<BYTE>(m_settings.bRepeat)
            << static_cast<BYTE>(m_settings.bReverse);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CAnimationAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    int result = 1;
    try {
        CJInStreamWrapper in(pStream);
        CReference* pObject = GetObjReference();
        CReference* pPath = GetAniPathReference();
        if (!pObject || !pPath || !GetDurationExpression())
            throw CHResultExcept(E_FAIL);
        in.Load(pObject);
        in.Load(pPath);
        in >> m_settings.type >> m_settings.velocityType;
        if (version >= 5) {
            LoadSlotM7(in, m_duration);
        } else {
            int duration = 0;
            in >> duration;
            GetDurationExpression()->SetConstInteger(duration);
        }
        BYTE flag = 0;
        // Fields come in the order SaveM7Plug writes them. Version 3 records hold two flags and
        // later ones a third; a flag the record lacks keeps its present value.
        if (version >= 3) {
            in >> flag;
            m_settings.bAutoShow = flag != 0;
            in >> flag;
            m_settings.bRepeat = flag != 0;
        }
        if (version >= 4) {
            in >> flag;
            m_settings.bReverse = flag != 0;
        }
    } catch (const CHResultExcept& e) {
        result = e.m_hr;
    }
    // Runs after a failed read too, because velocityType may have changed before the exception.
    RebuildCurve();
    return result;
}

bool CAnimationAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->SaveObjectRef("AniPath", GetAniPathReference(), bDeep);
    pStorage->SaveObjectRef("Duration", GetDurationExpression(), bDeep);
    pStorage->Save("Type", m_settings.type);
    pStorage->Save("VelocityType", m_settings.velocityType);
    pStorage->Save("AutoShow", m_settings.bAutoShow);
    pStorage->Save("Repeat", m_settings.bRepeat);
    pStorage->Save("Reverse", m_settings.bReverse);
    // Kept in storage only: the M7 record has no field for it, so it does not survive a trip
    // through SaveM7Plug.
    pStorage->Save("FollowAngle", m_settings.bFollowAngle);
    return true;
}

bool CAnimationAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    SetSlot(m_path, vault::FastCast<CReference>(pStorage->LoadObjectRef("AniPath")));
    LoadSlot(pStorage, "Duration", m_duration);
    pStorage->Load("Type", m_settings.type);
    pStorage->Load("VelocityType", m_settings.velocityType);
    pStorage->Load("AutoShow", m_settings.bAutoShow);
    pStorage->Load("Repeat", m_settings.bRepeat);
    pStorage->Load("Reverse", m_settings.bReverse);
    pStorage->Load("FollowAngle", m_settings.bFollowAngle);
    RebuildCurve();
    return true;
}
