// The effect base's way to its document, kept apart from the rest of the base: the page classes
// it reaches include the actions, which include the effect base.

#include "EffectBase.h"

#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/Px8Document.h>
#include <Vault/Owner.h>

CPx8Document* CEffectBase::GetDocument()
{
    auto* pElement = dynamic_cast<CPageElement*>(GetOwner());
    return pElement ? pElement->GetDocument() : nullptr;
}

CStringEx CEffectBase::AdjustPath(const char* pszPath)
{
    CPx8Document* pDocument = GetDocument();
    return pDocument ? pDocument->AdjustPath(pszPath) : CStringEx(pszPath);
}

CStringEx CEffectBase::GetCachedFile(const char* pszPath)
{
    CPx8Document* pDocument = GetDocument();
    return pDocument ? pDocument->GetCachedFile(pszPath) : CStringEx(pszPath);
}
