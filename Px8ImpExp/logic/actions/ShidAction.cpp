/*
 * Persists an action that applies an effect to one object: a reference, a delay expression, an
 * effect, a velocity type and a file path. The parts in slots are created on demand, which the
 * save methods use to have something to write. LoadM7Plug accepts three stream versions, and its
 * reads must keep the order in which SaveM7Plug writes. After either kind of load, the velocity
 * type is set and then applied to the generator.
 */
#include "ShidAction.h"

#include "Expression.h"

#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

CReference* CShidAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

CExpression* CShidAction::GetDelayExpression()
{
    // Taken before the slot is filled, so that 500 goes only to a delay made by this call and a
    // delay already set is kept.
    const bool bNew = !m_delay.pExpression;
    CExpression* pDelay = GetSlotExpression(m_delay);
    if (bNew && pDelay)
        pDelay->SetConstInteger(500);
    return pDelay;
}

int CShidAction::Prepare(CPage* pPage, CPx8View* pView)
{
    const int result = CAction::Prepare(pPage, pView);
    // Goes to the slot rather than GetEffect, so preparing does not create an effect; one that
    // exists is told that this action owns it.
    if (auto* pEffect = dynamic_cast<CEffectBase*>(m_effect.pObject))
        pEffect->SetOwner(this);
    return result;
}

bool CShidAction::RemoveChild(CChild* pChild)
{
    // The cast brings the child to the slot's pointer type for the comparison. Without the null
    // test, a null child would match an empty slot and be reported as removed.
    if (pChild && dynamic_cast<CPersistentObject*>(pChild) == m_effect.pObject) {
        // Only forgets the pointer and deletes nothing, so a later Destroy no longer reaches this
        // effect through the slot.
        m_effect.pObject = nullptr;
        return true;
    }
    return CAction::RemoveChild(pChild);
}

void CShidAction::Destroy()
{
    DeleteSlot(m_effect);
    DeleteSlot(m_object);
    DeleteSlot(m_delay);
    CAction::Destroy();
}

int CShidAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pRef = GetObjReference();
        CExpression* pDelay = GetDelayExpression();
        CEffectBase* pEffect = GetEffect();
        // All three are checked before the first is written, so a missing part does not leave a
        // half-written record.
        if (!pRef || !pDelay || !pEffect)
            throw CHResultExcept(E_FAIL);
        out.Save(pRef);
        out.Save(pDelay);
        out.Save(pEffect);
        out << m_velocity.GetVelocityType();
        out << static_cast<const CStringEx&>(m_filePath);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CShidAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    // Returns 0 before touching the stream unless the action's POM has a CPx8Factory as its
    // creator.
    if (!GetPOM() || !dynamic_cast<CPx8Factory*>(GetPOM()->GetCreator()))
        return 0;
    try {
        CJInStreamWrapper in(pStream);
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        in.Load(pRef);
        if (version >= 3) {
            GetDelayExpression();
            LoadSlotM7(in, m_delay);
        } else {
            // Versions before 3 store the delay as an integer, which is turned into a constant
            // expression so the rest of the class sees one form.
            int delay = 0;
            in >> delay;
            if (CExpression* pDelay = GetDelayExpression())
                pDelay->SetConstInteger(delay);
        }
        // With a remainder below 20 no effect is read and the slot keeps what it had, yet loading
        // goes on. An effect that is tried and fails ends the load with 0, leaving the reference
        // and delay already replaced.
        if (in.GetRemainder() >= 20 && !LoadSlotEffectM7(in, m_effect))
            return 0;
        // Version 1 has neither velocity nor path, so both members keep their present values.
        if (version >= 2) {
            unsigned short kind = 0;
            in >> kind;
            m_velocity.SetVelocityType(kind);
            m_velocity.ApplyVelocityType();
            in >> m_filePath;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CShidAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    // The getters are used on purpose here: parts not made yet are created with their defaults and
    // stored.
    pStorage->SaveObjectRef("Delay", GetDelayExpression(), bDeep);
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->SaveObjectRef("Effect", GetEffect(), bDeep);
    pStorage->Save("Velocity", static_cast<LONG>(m_velocity.GetVelocityType()));
    return true;
}

bool CShidAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Delay", m_delay);
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    LoadSlotEffect(pStorage, "Effect", m_effect);
    // The result of the read is not tested, so 0 is the velocity type applied when there is no
    // entry.
    LONG kind = 0;
    pStorage->Load("Velocity", kind);
    m_velocity.SetVelocityType(static_cast<unsigned short>(kind));
    m_velocity.ApplyVelocityType();
    return true;
}
