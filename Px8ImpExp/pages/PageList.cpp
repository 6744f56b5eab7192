#include "PageList.h"

#include <Px8ImpExp/PageNode.h>

CPageNode* CPageList::GetFirstNode() const
{
    return dynamic_cast<CPageNode*>(GetHead());
}

CPageNode* CPageList::GetLastNode() const
{
    return dynamic_cast<CPageNode*>(GetTail());
}

CPageNode* CPageList::FindPageNode(const GUID& id)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pNode = dynamic_cast<CPageNode*>(p)) {
            if (CPageNode* pFound = pNode->FindPageNode(id))
                return pFound;
        }
    }
    return nullptr;
}

void CPageList::SaveAll()
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pNode = dynamic_cast<CPageNode*>(p))
            pNode->SaveAll();
    }
}

void CPageList::MakeContentsGroup(CPageGroup* pGroup)
{
    if (!pGroup)
        return;
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pNode = dynamic_cast<CPageNode*>(p))
            pNode->MakeContentsGroup(pGroup);
    }
}

bool CPageList::Save(CStorage* pStorage, bool bDeep)
{
    if (!CPersistentList::Save(pStorage, bDeep))
        return false;
    return CChild::Save(pStorage, bDeep);
}

bool CPageList::Load(CStorage* pStorage)
{
    if (!CPersistentList::Load(pStorage))
        return false;
    return CChild::Load(pStorage);
}

void CPageList::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}
