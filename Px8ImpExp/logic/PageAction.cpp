/*
 * Keeps the data of an action that names a page: a page reference, an effect, a delay expression,
 * a velocity type and a file path. The getters make the first three on demand, and both save
 * routines go through them, so saving can create parts that were never set. The reference and the
 * effect are held as plain pointers with their object ids, which the delete routines look up in
 * the POM first. LoadM7Plug and SaveM7Plug handle the stream form, Load and Save the storage form.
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
    // The id is kept beside the pointer because DeletePageReference later uses it to ask the POM
    // whether the object is still there.
    if (!m_pPageRef && GetPOM()) {
        m_pPageRef = GetPOM()->CreateTypedObject<CPageReference>("PageReference");
        m_pageRefId = m_pPageRef ? m_pPageRef->GetObjectId() : GUID{};
    }
    // Tried on each call while the pool is missing, so a reference made before the action had a
    // document gets its pool later.
    if (m_pPageRef && !m_pPageRef->GetNamePool()) {
        if (CPx8Document* pDocument = GetDocument())
            m_pPageRef->SetNamePool(&pDocument->GetPageManager());
    }
    return m_pPageRef;
}

CEffectBase* CPageAction::GetEffect()
{
    if (!m_pEffect && GetPOM()) {
        m_pEffect = GetPOM()->CreateTypedObject<CEffectBase>("NormalEffect");
        if (m_pEffect) {
            m_effectId = m_pEffect->GetObjectId();
            m_pEffect->SetOwner(this);
        }
    }
    return m_pEffect;
}

CExpression* CPageAction::GetDelayExpression()
{
    // Asked before GetSlotExpression, which can fill the slot: afterwards a new expression looks
    // like an old one, and the default of 500 would overwrite a delay already set.
    const bool bNew = !m_delay.pExpression;
    CExpression* pDelay = GetSlotExpression(m_delay);
    if (bNew && pDelay)
        pDelay->SetConstInteger(500);
    return pDelay;
}

int CPageAction::Prepare(CPage* pPage, CPx8View* pView)
{
    const int result = CAction::Prepare(pPage, pView);
    if (m_pEffect)
        m_pEffect->SetOwner(this);
    return result;
}

bool CPageAction::RemoveChild(CChild* pChild)
{
    // Only lets go of the effect without deleting it; the next GetEffect makes another.
    if (pChild && pChild == static_cast<CChild*>(m_pEffect)) {
        m_pEffect = nullptr;
        return true;
    }
    return CAction::RemoveChild(pChild);
}

void CPageAction::DeletePageReference()
{
    // The member is cleared before Delete, so code reached from there finds no reference. With a
    // POM, the object is deleted only if its id still leads to this same pointer; otherwise it
    // counts as already gone.
    CPageReference* pRef = m_pPageRef;
    m_pPageRef = nullptr;
    CPOM* pPOM = GetPOM();
    if (pRef && (!pPOM || static_cast<CPersistentObject*>(pPOM->GetObjectA(m_pageRefId)) == pRef))
        pRef->Delete();
}

void CPageAction::DeleteEffect()
{
    CEffectBase* pEffect = m_pEffect;
    m_pEffect = nullptr;
    CPOM* pPOM = GetPOM();
    if (pEffect
        && (!pPOM || static_cast<CPersistentObject*>(pPOM->GetObjectA(m_effectId)) == pEffect))
        pEffect->Delete();
}

void CPageAction::Destroy()
{
    DeletePageReference();
    DeleteEffect();
    DeleteSlot(m_delay);
    CAction::Destroy();
}

// Reads the member instead of calling the getter, so asking for the name creates nothing; without
// a reference the answer is an empty string.
HRESULT CPageAction::get_PageName(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = SysAllocString(CA2W(m_pPageRef ? m_pPageRef->GetName() : ""));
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

// Takes the leading number of the expression's text: "500" gives 500, while text that starts with
// a letter gives 0.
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
        if (!pRef || !pEffect || !GetDelayExpression())
            throw CHResultExcept(E_FAIL);
        out.Save(pRef);
        SaveSlotM7(out, m_delay);
        out.Save(pEffect);
        // The record has two places for an effect and gets the same one in both; LoadM7Plug reads
        // both and keeps the last.
        out.Save(pEffect);
        out << m_velocity.GetVelocityType();
        out << static_cast<const CStringEx&>(m_filePath);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CPageAction::LoadEffectM7(CJInStreamWrapper& in)
{
    GUID id = GUID{};
    // Peeks, so that the id is still in the stream when Load reads the effect.
    in.PeekClassID(&id);
    // The result is used without a test because LoadM7Plug has already refused a POM whose creator
    // is no CPx8Factory.
    auto* pFactory = dynamic_cast<CPx8Factory*>(GetPOM()->GetCreator());
    const CString type = pFactory->GetTypeFromClsid(id);
    if (type.IsEmpty())
        return false;
    DeleteEffect();
    m_pEffect = GetPOM()->CreateTypedObject<CEffectBase>(type.GetString());
    if (!m_pEffect)
        return false;
    m_effectId = m_pEffect->GetObjectId();
    m_pEffect->SetOwner(this);
    in.Load(m_pEffect);
    return true;
}

// The layout grows with the version. Below 2 it is the page, two integers and up to two effects; 2
// adds the velocity type and the file path; from 3 on a delay slot replaces the two integers, of
// which only the second was the delay.
int CPageAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    if (!GetPOM() || !dynamic_cast<CPx8Factory*>(GetPOM()->GetCreator()))
        return 0;
    try {
        CJInStreamWrapper in(pStream);
        CPageReference* pRef = GetPageReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        in.Load(pRef);
        if (CPx8Document* pDocument = GetDocument())
            pRef->SetNamePool(&pDocument->GetPageManager());
        if (version >= 3) {
            GetDelayExpression();
            LoadSlotM7(in, m_delay);
        } else {
            int unused = 0;
            int delay = 0;
            in >> unused >> delay;
            if (CExpression* pDelay = GetDelayExpression())
                pDelay->SetConstInteger(delay);
        }
        // The second effect replaces the first. With fewer than 20 bytes left no effect is read
        // and the current one stays; an effect of unknown type ends the load with 0.
        for (int i = 0; i < 2; ++i) {
            if (in.GetRemainder() >= 20 && !LoadEffectM7(in))
                return 0;
        }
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
    auto* pRef = vault::FastCast<CPageReference>(pStorage->LoadObjectRef("Page"));
    // If storage yields the object already held, it must not be deleted. Otherwise the old
    // reference goes, even when the new one is null.
    if (pRef != m_pPageRef) {
        DeletePageReference();
        m_pPageRef = pRef;
        m_pageRefId = pRef ? pRef->GetObjectId() : GUID{};
    }
    auto* pEffect = vault::FastCast<CEffectBase>(pStorage->LoadObjectRef("Effect"));
    // An effect another owner holds stays with it.
    if (pEffect && pEffect->GetOwner() && pEffect->GetOwner() != static_cast<COwner*>(this))
        pEffect = nullptr;
    if (pEffect != m_pEffect) {
        DeleteEffect();
        m_pEffect = pEffect;
        m_effectId = pEffect ? pEffect->GetObjectId() : GUID{};
        if (pEffect)
            pEffect->SetOwner(this);
    }
    LONG kind = 0;
    pStorage->Load("Velocity", kind);
    m_velocity.SetVelocityType(static_cast<unsigned short>(kind));
    m_velocity.ApplyVelocityType();
    return true;
}
