/*
 * Prepares and stores an animation made of property tracks that change one object over a common
 * duration. Initialize resolves the object, settles the duration, and hands both to each property
 * track in the list. A path comes into play only if one of the tracks is for the path position; it
 * is then resolved too and given an offset against the object. The track list is saved and loaded
 * as the last part of the M7 record, and its failures become failures of the whole action.
 */
#include "AnimationTrack.h"

#include "Expression.h"

#include <Px8ImpExp/AnimationPathObject.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PropertyTrack.h>
#include <Px8ImpExp/PropertyTrackList.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <algorithm>

CReference* CAnimationTrack::GetObjReference()
{
    return GetSlotReference(m_object);
}

CReference* CAnimationTrack::GetAniPathReference()
{
    return GetSlotReference(m_path);
}

CExpression* CAnimationTrack::GetDurationExpression()
{
    // Only a newly made expression gets the default, so the slot is checked before the call that
    // fills it.
    const bool bNew = !m_durationExpression.pExpression;
    CExpression* pDuration = GetSlotExpression(m_durationExpression);
    if (bNew && pDuration)
        pDuration->SetConstInteger(1000);
    return pDuration;
}

CPropertyTrackList* CAnimationTrack::GetProperTrackList()
{
    // A slot that yields nothing, or an object of another kind, gives null, which the two M7
    // methods turn into E_FAIL.
    return dynamic_cast<CPropertyTrackList*>(GetSlotObject(m_tracks, "PropertyTrackList"));
}

void CAnimationTrack::Initialize()
{
    // Initialize reads the slots directly and not through the getters, so preparing does not make
    // references or a track list that were absent.
    auto* pObjectRef = dynamic_cast<CReference*>(m_object.pObject);
    if (!pObjectRef)
        return;
    m_pObject = GetObjectFromRefWithVariableSupport(pObjectRef);
    if (!m_pObject)
        return;
    CPage* pPage = GetPage();
    if (!pPage || m_pObject->GetObjectList() != pPage->GetObjectList()) {
        m_pObject = nullptr;
        return;
    }
    auto* pTracks = dynamic_cast<CPropertyTrackList*>(m_tracks.pObject);
    // Without a PathPosition track m_pPath stays null and an unresolved path is no reason to stop;
    // with one, the path is required.
    const bool bAlongPath = pTracks && pTracks->FindTrack("PathPosition");
    m_pPath = nullptr;
    if (bAlongPath) {
        auto* pPathRef = dynamic_cast<CReference*>(m_path.pObject);
        m_pPath =
            pPathRef
                ? dynamic_cast<CAnimationPathObject*>(GetObjectFromRefWithVariableSupport(pPathRef))
                : nullptr;
        if (!m_pPath) {
            DestroyAniTrack();
            return;
        }
    }
    // With no expression the present m_duration stays in force. Either way the result is at least
    // 1, so 0 or -5 becomes 1 before the cast to an unsigned type.
    long duration = static_cast<long>(m_duration);
    if (m_durationExpression.pExpression)
        duration = m_durationExpression.pExpression->Evaluate(this).GetInteger();
    m_duration = static_cast<DWORD>(std::max(1L, duration));
    SetRectEmpty(&m_change);
    for (CPersistentListElement* p = pTracks ? pTracks->GetHead() : nullptr; p;
         p = p->GetNextElement()) {
        if (auto* pTrack = dynamic_cast<CPropertyTrack*>(p)) {
            // Done before the path is considered, since the tracks work on the object with or
            // without one.
            pTrack->SetTotalTime(m_duration);
            pTrack->Bind(m_pObject);
        }
    }
    if (!m_pPath)
        return;
    const RECT rect = m_pObject->GetObjectSurfaceRectPlug();
    const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    m_offset = {0, 0};
    // Here 1 ends and 2 starts the path at the object. Centre (60, 60), type 2 and a path start at
    // (10, 20) give the offset (50, 40).
    if (m_settings.type == 1) {
        const POINT end = m_pPath->GetPointAtTime(1);
        m_offset = {centre.x - end.x, centre.y - end.y};
    } else if (m_settings.type == 2) {
        const POINT start = m_pPath->GetPointAtTime(0);
        m_offset = {centre.x - start.x, centre.y - start.y};
    }
}

void CAnimationTrack::DestroyAniTrack()
{
    m_pObject = nullptr;
    m_pPath = nullptr;
}

void CAnimationTrack::Destroy()
{
    // The borrowed pointers are cleared before the slots are deleted, and the base class comes
    // last.
    DestroyAniTrack();
    DeleteSlot(m_object);
    DeleteSlot(m_path);
    DeleteSlot(m_durationExpression);
    DeleteSlot(m_tracks);
    CAction::Destroy();
}

int CAnimationTrack::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pObject = GetObjReference();
        CReference* pPath = GetAniPathReference();
        CPropertyTrackList* pTracks = GetProperTrackList();
        if (!pObject || !pPath || !GetDurationExpression() || !pTracks)
            throw CHResultExcept(E_FAIL);
        out.Save(pObject);
        out.Save(pPath);
        out << m_settings.type << static_cast<BYTE>(m_settings.bAutoShow)
            << static_cast<BYTE>(m_settings.bRepeat);
        SaveSlotM7(out, m_durationExpression);
        // The list writes to the same stream, straight after the duration. It answers 1 for
        // success; a negative code is passed on as it is, and anything else, such as 0, becomes
        // E_FAIL so that the exception carries a real error.
        const int written = pTracks->SaveM7(pStream);
        if (written != 1)
            throw CHResultExcept(written < 0 ? written : E_FAIL);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CAnimationTrack::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        CReference* pObject = GetObjReference();
        CReference* pPath = GetAniPathReference();
        CPropertyTrackList* pTracks = GetProperTrackList();
        if (!pObject || !pPath || !GetDurationExpression() || !pTracks)
            throw CHResultExcept(E_FAIL);
        in.Load(pObject);
        in.Load(pPath);
        BYTE flag = 0;
        in >> m_settings.type >> flag;
        m_settings.bAutoShow = flag != 0;
        in >> flag;
        m_settings.bRepeat = flag != 0;
        // Older records hold a plain int, which becomes a constant expression, so Initialize has
        // one form of duration to evaluate.
        if (version >= 3) {
            LoadSlotM7(in, m_durationExpression);
        } else {
            int duration = 0;
            in >> duration;
            GetDurationExpression()->SetConstInteger(duration);
        }
        // The list is read with this action's version number, so its own format is tied to that
        // number.
        const int read = pTracks->LoadM7(pStream, version);
        if (read != 1)
            throw CHResultExcept(read < 0 ? read : E_FAIL);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CAnimationTrack::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->SaveObjectRef("AniPath", GetAniPathReference(), bDeep);
    pStorage->SaveObjectRef("Duration", GetDurationExpression(), bDeep);
    pStorage->Save("Type", m_settings.type);
    pStorage->Save("AutoShow", m_settings.bAutoShow);
    pStorage->Save("Repeat", m_settings.bRepeat);
    pStorage->SaveObjectRef("Tracks", GetProperTrackList(), bDeep);
    return true;
}

bool CAnimationTrack::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    SetSlot(m_path, vault::FastCast<CReference>(pStorage->LoadObjectRef("AniPath")));
    LoadSlot(pStorage, "Duration", m_durationExpression);
    pStorage->Load("Type", m_settings.type);
    pStorage->Load("AutoShow", m_settings.bAutoShow);
    pStorage->Load("Repeat", m_settings.bRepeat);
    // Initialize has to follow a load, as it gives the tracks their total time and binds them to
    // the object.
    SetSlot(m_tracks, vault::FastCast<CPropertyTrackList>(pStorage->LoadObjectRef("Tracks")));
    return true;
}
