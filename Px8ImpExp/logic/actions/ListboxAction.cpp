/*
 * Stores a list box search: the object it works on, how it combines, and what it looks for. The
 * data type selects between two kinds of search data, a page group name for 0 and an expression
 * for anything else, and only the selected kind is saved. Loading therefore needs the data type
 * before it can go on. The plug stream depends on this order, while storage finds its values by
 * key.
 */
#include "ListboxAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

namespace {

// {6CD51B00-A5E9-11D0-A096-080009AB3411}
const GUID CLSID_ListboxActionPlug = {
    0x6CD51B00, 0xA5E9, 0x11D0, {0xA0, 0x96, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CListboxAction::GetClassIDM7Plug()
{
    return CLSID_ListboxActionPlug;
}

CReference* CListboxAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

int CListboxAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pRef = GetObjReference();
        // The reference has no marker for being absent in the stream, so without one the save
        // fails before anything is written.
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        // Both numbers are narrowed to 16 bits, and LoadM7Plug reads them as shorts to match.
        out << static_cast<short>(m_combine) << static_cast<short>(m_dataType);
        out.Save(pRef);
        if (m_dataType != 0) {
            CExpression* pExpression = GetExpression();
            if (!pExpression)
                throw CHResultExcept(E_FAIL);
            out.Save(pExpression);
        } else {
            out << m_pageGroupName;
        }
        out << static_cast<unsigned char>(m_bWholeWordSearch ? 1 : 0);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CListboxAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        short combine = 0;
        short dataType = 0;
        in >> combine >> dataType;
        m_combine = combine;
        m_dataType = dataType;
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        in.Load(pRef);
        if (m_dataType != 0) {
            // Called for its effect alone; the result is not needed because the load goes through
            // the slot.
            GetExpression();
            LoadSlotM7(in, m_expression);
        } else {
            in >> m_pageGroupName;
        }
        // Version 1 data ends before this byte. The member then keeps the value it had, so loading
        // into a used object does not reset it.
        if (version > 1) {
            unsigned char bWhole = 0;
            in >> bWhole;
            m_bWholeWordSearch = bWhole != 0;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CListboxAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Combine", m_combine);
    pStorage->Save("DataType", m_dataType);
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    if (m_dataType != 0)
        SaveSlot(pStorage, "Exp", m_expression, bDeep);
    else
        pStorage->Save("PageGroupName", m_pageGroupName.c_str());
    pStorage->Save("WholeWordSearch", m_bWholeWordSearch);
    return true;
}

bool CListboxAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    pStorage->Load("Combine", m_combine);
    pStorage->Load("DataType", m_dataType);
    // The loaded object is cast to a reference and put into the slot here, since this slot holds a
    // CReference and not an expression.
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    // Depends on the data type loaded just above. The member of the other kind is left as it was.
    if (m_dataType != 0) {
        LoadSlot(pStorage, "Exp", m_expression);
    } else {
        CString text;
        if (pStorage->Load("PageGroupName", text))
            m_pageGroupName = text.GetString();
    }
    pStorage->Load("WholeWordSearch", m_bWholeWordSearch);
    return true;
}
