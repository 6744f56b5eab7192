/*
 * Stores which database resource a row move applies to and the code of the move, without carrying
 * the move out. The reference sits in a slot that GetObjReference fills when needed, and both
 * formats write it ahead of the code.
 */
#include "DbMoveAction.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

namespace {

// {546E3310-EC6E-11D0-A0CC-080009AB3411}
const GUID CLSID_DbMoveActionPlug = {
    0x546E3310, 0xEC6E, 0x11D0, {0xA0, 0xCC, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CDbMoveAction::GetClassIDM7Plug()
{
    return CLSID_DbMoveActionPlug;
}

CReference* CDbMoveAction::GetObjReference()
{
    return GetSlotReference(m_database);
}

// A missing reference and a reference without a name both give an empty string, so callers need no
// null test.
CStringEx CDbMoveAction::GetDatabaseName()
{
    CReference* pRef = GetObjReference();
    const char* pszName = pRef ? pRef->GetName() : nullptr;
    return pszName ? pszName : "";
}

int CDbMoveAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CReference* pRef = GetObjReference();
        // Thrown inside the try so that a missing reference ends like a stream failure, with
        // E_FAIL as the result and before a field is written.
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJOutStreamWrapper out(pStream);
        out.Save(pRef);
        // The stream has 16 unsigned bits for the code, so only 0 to 65535 survive; -1 would come
        // back as 65535. Storage keeps a LONG.
        out << static_cast<unsigned short>(m_move);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CDbMoveAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        CJInStreamWrapper in(pStream);
        in.Load(pRef);
        unsigned short move = 0;
        in >> move;
        m_move = move;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CDbMoveAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Db", GetObjReference(), bDeep);
    pStorage->Save("MoveTo", static_cast<LONG>(m_move));
    return true;
}

bool CDbMoveAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    // Puts the loaded object into the slot, whereas LoadM7Plug fills the reference already there.
    SetSlot(m_database, vault::FastCast<CReference>(pStorage->LoadObjectRef("Db")));
    LONG move = 0;
    if (pStorage->Load("MoveTo", move))
        m_move = move;
    return true;
}
