#include "PageElement.h"

#include <Vault/Owner.h>

CPageElement* CPageElement::GetOwner() const
{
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
