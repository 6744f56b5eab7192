/*
 * Keeps the reference to the one object that a start or stop action works on, and moves it to and
 * from both storage forms. The M7 methods fill or write the reference held in the slot, while Load
 * puts a newly loaded one into the slot.
 */
#include "StartStopBase.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

CReference* CStartStopBase::GetObjReference()
{
    return GetSlotReference(m_object);
}

int CStartStopBase::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CReference* pRef = GetObjReference();
        // A missing reference is thrown so that it leaves by the same catch as a stream error, as
        // a result code instead of 1.
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJOutStreamWrapper(pStream).Save(pRef);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CStartStopBase::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        // Version 1 data has one byte and one word to skip; without this the reference would be
        // read three bytes too early.
        if (version < 2) {
            unsigned char unusedByte = 0;
            unsigned short unusedWord = 0;
            in >> unusedByte >> unusedWord;
        }
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        in.Load(pRef);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CStartStopBase::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    return true;
}

bool CStartStopBase::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    return true;
}
