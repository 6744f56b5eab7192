/*
 * Answers what page, document, event, object or action an element belongs to by passing the
 * question from owner to owner until a class on the way overrides the method. When the chain runs
 * out the answer is null, and the path methods hand back the path unchanged.
 */
#include "PageElement.h"

#include <Px8ImpExp/Px8Document.h>
#include <Vault/Owner.h>

CPageElement* CPageElement::GetOwner() const
{
    // An owner that is no page element ends the chain just as a missing one does.
    return dynamic_cast<CPageElement*>(CChild::GetOwner());
}

CPage* CPageElement::GetPage()
{
    CPageElement* pOwner = GetOwner();
    return pOwner ? pOwner->GetPage() : nullptr;
}

CPx8Document* CPageElement::GetDocument()
{
    CPageElement* pOwner = GetOwner();
    return pOwner ? pOwner->GetDocument() : nullptr;
}

CPx8Event* CPageElement::GetEvent()
{
    CPageElement* pOwner = GetOwner();
    return pOwner ? pOwner->GetEvent() : nullptr;
}

CLayoutObject* CPageElement::GetObjectA()
{
    CPageElement* pOwner = GetOwner();
    return pOwner ? pOwner->GetObjectA() : nullptr;
}

CAction* CPageElement::GetAction()
{
    CPageElement* pOwner = GetOwner();
    return pOwner ? pOwner->GetAction() : nullptr;
}

CStringEx CPageElement::AdjustPath(const char* pszPath)
{
    CPx8Document* pDocument = GetDocument();
    return pDocument ? pDocument->AdjustPath(pszPath) : CStringEx(pszPath);
}

CStringEx CPageElement::GetCachedFile(const char* pszPath)
{
    CPx8Document* pDocument = GetDocument();
    return pDocument ? pDocument->GetCachedFile(pszPath) : CStringEx(pszPath);
}
