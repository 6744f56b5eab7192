/*
 * Holds what a page change needs: a page reference, an effect, a delay expression and a velocity
 * curve. The getters fill their slots on demand, and the savers use them so that no part is
 * missing. The M7 load accepts three versions of the data and brings them to the same members.
 * Prepare, get_PageName and the duration properties look at the slots directly and make nothing.
 */
#include "PageAction.h"

#include "Expression.h"

#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

#include <cstdlib>

namespace {

// {4BD882C0-0328-11D0-A799-444553540000}
const GUID CLSID_PageActionPlug = {
    0x4BD882C0, 0x0328, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CPageAction::GetClassIDM7Plug()
{
    return CLSID_PageActionPlug;
}

CPageReference* CPageAction::GetPageReference()
{
    auto* pRef = dynamic_cast<CPageReference*>(GetSlotObject(m_pageRef, "PageReference"));
    // The pool is set only if the reference has none. Without a document it stays unset, and a
    // later call tries again.
    if (pRef && !pRef->GetNamePool()) {
        if (CPx8Document* pDocument = GetDocument())
            pRef->SetNamePool(&pDocument->GetPageManager());
    }
    return pRef;
}

CEffectBase* CPageAction::GetEffect()
{
    return GetSlotEffect(m_effect);
}

CExpression* CPageAction::GetDelayExpression()
{
    // Noted before the slot is filled, so that 500 goes only into a new expression. A delay set to
    // 200 is still 200 on the next call.
    const bool bNew = !m_delay.pExpression;
    CExpression* pDelay = GetSlotExpression(m_delay);
    if (bNew && pDelay)
        pDelay->SetConstInteger(500);
    return pDelay;
}

int CPageAction::Prepare(CPage* pPage, CPx8View* pView)
{
    const int result = CAction::Prepare(pPage, pView);
    // Only an effect that already exists gets this action as its owner; preparing does not make
    // one.
    if (auto* pEffect = dynamic_cast<CEffectBase*>(m_effect.pObject))
        pEffect->SetOwner(this);
    return result;
}

bool CPageAction::RemoveChild(CChild* pChild)
{
    if (pChild && dynamic_cast<CPersistentObject*>(pChild) == m_effect.pObject) {
        // The slot is emptied without deleting the effect, so Destroy no longer finds it there.
        m_effect.pObject = nullptr;
        return true;
    }
    return CAction::RemoveChild(pChild);
}

void CPageAction::Destroy()
{
    // The action's own slots are released before the base class is torn down.
    DeleteSlot(m_pageRef);
    DeleteSlot(m_effect);
    DeleteSlot(m_delay);
    CAction::Destroy();
}

HRESULT CPageAction::get_PageName(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    // Without a reference the caller gets an empty string and S_OK. The string comes from
    // SysAllocString, so the caller must free it.
    auto* pRef = dynamic_cast<CPageReference*>(m_pageRef.pObject);
    *pValue = SysAllocString(CA2W(pRef ? pRef->GetName() : ""));
    return S_OK;
}

HRESULT CPageAction::put_PageName(BSTR value)
{
    SetDirty();
    CPageReference* pRef = GetPageReference();
    if (!pRef)
        return E_OUTOFMEMORY;
    pRef->SetName(value ? CString(CW2A(value)).GetString() : nullptr);
    return S_OK;
}

// The delay's text is parsed with atol: "500" gives 500, and text that does not start with a
// number gives 0.
HRESULT CPageAction::get_Duration(long* pValue)
{
    if (!pValue)
        return E_POINTER;
    if (!m_delay.pExpression)
        return E_FAIL;
    *pValue = std::atol(m_delay.pExpression->GetExpressionAsString().c_str());
    return S_OK;
}

HRESULT CPageAction::put_Duration(long value)
{
    if (!m_delay.pExpression)
        return E_FAIL;
    SetDirty();
    m_delay.pExpression->SetConstInteger(value);
    return S_OK;
}

int CPageAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CPageReference* pRef = GetPageReference();
        CEffectBase* pEffect = GetEffect();
        // All three parts are made before the first write, so a part that cannot be made fails the
        // save with none of them written.
        if (!pRef || !pEffect || !GetDelayExpression())
            throw CHResultExcept(E_FAIL);
        out.Save(pRef);
        SaveSlotM7(out, m_delay);
        // The effect is written twice because the format has two effect places; the load reads
        // both into the one slot.
        out.Save(pEffect);
        out.Save(pEffect);
        out << m_velocity.GetVelocityType();
        out << static_cast<const CStringEx&>(m_filePath);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CPageAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    // Without a factory as the creator the load returns 0 before it touches the stream.
    if (!GetPOM() || !dynamic_cast<CPx8Factory*>(GetPOM()->GetCreator()))
        return 0;
    try {
        CJInStreamWrapper in(pStream);
        CPageReference* pRef = GetPageReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        in.Load(pRef);
        // The pool is set again after the load, whatever pool the reference has by then;
        // GetPageReference would set it only if missing.
        if (CPx8Document* pDocument = GetDocument())
            pRef->SetNamePool(&pDocument->GetPageManager());
        if (version >= 3) {
            // Called for its side effect: it makes sure the slot holds an expression before the
            // load reads into it.
            GetDelayExpression();
            LoadSlotM7(in, m_delay);
        } else {
            // Below version 3 the delay is the second of two ints. The pair 0 and 750 becomes the
            // constant 750, and the first number is dropped.
            int unused = 0;
            int delay = 0;
            in >> unused >> delay;
            if (CExpression* pDelay = GetDelayExpression())
                pDelay->SetConstInteger(delay);
        }
        for (int i = 0; i < 2; ++i) {
            // An effect is read only while at least 20 bytes remain: with 12 left the read is
            // skipped without an error. An effect that cannot be loaded ends the whole load with
            // 0.
            if (in.GetRemainder() >= 20 && !LoadSlotEffectM7(in, m_effect))
                return 0;
        }
        if (version >= 2) {
            unsigned short kind = 0;
            in >> kind;
            // Setting the type and applying it are separate steps, and both loads do them in this
            // order.
            m_velocity.SetVelocityType(kind);
            m_velocity.ApplyVelocityType();
            in >> m_filePath;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CPageAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Delay", GetDelayExpression(), bDeep);
    pStorage->SaveObjectRef("Page", GetPageReference(), bDeep);
    pStorage->SaveObjectRef("Effect", GetEffect(), bDeep);
    pStorage->Save("Velocity", static_cast<LONG>(m_velocity.GetVelocityType()));
    return true;
}

bool CPageAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Delay", m_delay);
    SetSlot(m_pageRef, vault::FastCast<CPageReference>(pStorage->LoadObjectRef("Page")));
    LoadSlotEffect(pStorage, "Effect", m_effect);
    LONG kind = 0;
    pStorage->Load("Velocity", kind);
    // Save widened the type to a LONG for the storage, so it is narrowed back here.
    m_velocity.SetVelocityType(static_cast<unsigned short>(kind));
    m_velocity.ApplyVelocityType();
    return true;
}
