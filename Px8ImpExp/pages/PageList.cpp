/*
 * Carries work on one level of the page tree down through its nodes, each of which passes it on to
 * its own children. A counter shared by all trees goes up when a list is loaded or a tree
 * repaired, and CPageManager compares it to learn that its index may be out of date. RepairTree
 * mends the links of each list before it follows them.
 */
#include "PageList.h"

#include <Px8ImpExp/PageNode.h>

#include <atomic>
#include <unordered_set>

namespace {

std::atomic<unsigned> g_pageListTreeReloads{0};

} // namespace

unsigned CPageList::GetTreeReloads()
{
    return g_pageListTreeReloads.load(std::memory_order_relaxed);
}

void CPageList::NoteTreeReload()
{
    // Relaxed order is enough, as readers only compare the number and take no other data on the
    // strength of it.
    g_pageListTreeReloads.fetch_add(1, std::memory_order_relaxed);
}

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
            // The node searches its own subtree, so the first match in depth-first order wins.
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
    // Counted before the read, so a load that fails halfway also makes the indexes out of date.
    NoteTreeReload();
    if (!CPersistentList::Load(pStorage))
        return false;
    return CChild::Load(pStorage);
}

void CPageList::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}

namespace {

void PageListRepair(CPageList* pList, std::unordered_set<const CPageList*>& seen)
{
    // The insert both marks the list as visited and detects a second visit.
    if (!pList || !seen.insert(pList).second)
        return;
    pList->RepairLinks();
    for (CPageNode* p = pList->GetFirstNode(); p; p = p->GetNext()) {
        CPageList* pChildren = p->GetChildren(0);
        // A list that hangs below itself, or under two nodes, would never end a walk.
        if (pChildren && seen.count(pChildren))
            p->ForgetChildren();
        else
            PageListRepair(pChildren, seen);
    }
}

} // namespace

void CPageList::RepairTree()
{
    NoteTreeReload();
    std::unordered_set<const CPageList*> seen;
    PageListRepair(this, seen);
}
