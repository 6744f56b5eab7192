/*
 * Stores what a drag needs to know: the object's reference, a type and two flags, as a positional
 * stream record or as named storage entries. It also defines the static drag state, which belongs
 * to the class and not to a single action.
 */
#include "DragDropAction.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

CLayoutObject* CDragDropAction::s_pObject = nullptr;
POINT CDragDropAction::s_Offset = {0, 0};

CReference* CDragDropAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

// Clears the slot owned at this level, then lets the base class do its own cleanup.
void CDragDropAction::Destroy()
{
    DeleteSlot(m_object);
    CAction::Destroy();
}

int CDragDropAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pObject = GetObjReference();
        if (!pObject)
            throw CHResultExcept(E_FAIL);
        out.Save(pObject);
        // The type is cut to one byte, so it must lie in 0 to 255; 256 would read back as 0.
        out << static_cast<BYTE>(m_settings.type) << static_cast<BYTE>(m_settings.bClip)
            << static_cast<BYTE>(m_settings.bBringToFront);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CDragDropAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        CReference* pObject = GetObjReference();
        if (!pObject)
            throw CHResultExcept(E_FAIL);
        in.Load(pObject);
        // One variable serves three reads, so each value is assigned before the next read replaces
        // it. If a later read throws, the fields already assigned keep their new values.
        BYTE value = 0;
        in >> value;
        m_settings.type = value;
        in >> value;
        m_settings.bClip = value != 0;
        in >> value;
        m_settings.bBringToFront = value != 0;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CDragDropAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->Save("Type", static_cast<LONG>(m_settings.type));
    pStorage->Save("Clip", m_settings.bClip);
    pStorage->Save("BringToFront", m_settings.bBringToFront);
    return true;
}

bool CDragDropAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    // A LONG stands in for the int member. It starts with the present type because the result of
    // Load is not tested: if the call leaves the variable alone, the type stays.
    LONG type = m_settings.type;
    pStorage->Load("Type", type);
    m_settings.type = type;
    pStorage->Load("Clip", m_settings.bClip);
    pStorage->Load("BringToFront", m_settings.bBringToFront);
    return true;
}
