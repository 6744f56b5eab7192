/*
 * Keeps an element's line pointer in step with the list that holds it, takes the element out of
 * its line on destruction, and stores its neighbours and line as references.
 */
#include "TextBaseElement.h"

#include "TextLine.h"

#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

void CTextBaseElement::InsertHook(pravex::JDList<CTextBaseElement>* pList)
{
    m_pLine = static_cast<CTextLine*>(pList);
}

void CTextBaseElement::UnLinkHook(pravex::JDList<CTextBaseElement>*)
{
    m_pLine = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

int CTextBaseElement::DeleteHook(pravex::JDList<CTextBaseElement>*)
{
    // Cleared before Delete, so that a Destroy reached from there finds no line and does not
    // unlink again.
    m_pLine = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
    Delete();
    return 1;
}

void CTextBaseElement::Destroy()
{
    if (m_pLine)
        m_pLine->UnLink(this);
    CPersistentObject::Destroy();
}

bool CTextBaseElement::Save(CStorage* pStorage, bool)
{
    pStorage->SaveObjectRef("Next", m_pNext, false);
    pStorage->SaveObjectRef("Pre", m_pPrev, false);
    pStorage->SaveObjectRef("TextLine", m_pLine, false);
    return true;
}

bool CTextBaseElement::Load(CStorage* pStorage)
{
    // Restores the links directly, without the hooks.
    m_pNext = vault::FastCast<CTextBaseElement>(pStorage->LoadObjectRef("Next"));
    m_pPrev = vault::FastCast<CTextBaseElement>(pStorage->LoadObjectRef("Pre"));
    m_pLine = vault::FastCast<CTextLine>(pStorage->LoadObjectRef("TextLine"));
    return true;
}
