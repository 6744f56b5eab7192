#include "Child.h"

#include "Owner.h"
#include "POM.h"
#include "Storage.h"
#include "StorageManager.h"
#include "TypeCast.h"
#include "internal/StoredOwnerTable.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace {

using Chain = vault::internal::CStoredOwnerTable::Chain;

} // namespace

CChild::~CChild()
{
    PointAtOwner(nullptr);
}

void CChild::PointAtOwner(COwner* pOwner)
{
    if (pOwner == m_pOwner)
        return;
    if (m_pOwner) {
        if (m_pPrevClaimant)
            m_pPrevClaimant->m_pNextClaimant = m_pNextClaimant;
        else
            m_pOwner->m_pFirstClaimant = m_pNextClaimant;
        if (m_pNextClaimant)
            m_pNextClaimant->m_pPrevClaimant = m_pPrevClaimant;
        m_pPrevClaimant = nullptr;
        m_pNextClaimant = nullptr;
    }
    m_pOwner = pOwner;
    m_bOwned = pOwner != nullptr;
    if (pOwner) {
        m_pNextClaimant = pOwner->m_pFirstClaimant;
        if (m_pNextClaimant)
            m_pNextClaimant->m_pPrevClaimant = this;
        pOwner->m_pFirstClaimant = this;
    }
}

void CChild::ClearOwner()
{
    if (!m_pOwner)
        return;
    // Still there: an owner that goes clears the pointer (see PointAtOwner).
    m_pOwner->SetDirty();
    SetDirty();
    PointAtOwner(nullptr);
    m_ownerId = ID_NULL_OBJECT;
}

void CChild::SetOwner(COwner* pOwner)
{
    if (pOwner == m_pOwner)
        return;
    auto* pOwnerObject = dynamic_cast<CPersistentObject*>(pOwner);
    // A chain of owners comes back to this object only through a child that names it: one that
    // no child claims (a new one, say) is refused only as its own owner.
    const auto* pSelfOwner = vault::FastCast<COwner>(static_cast<CPersistentObject*>(this));
    const bool bClaimed = pSelfOwner && pSelfOwner->m_pFirstClaimant;
    if (pOwnerObject
        && (bClaimed ? OwnersReach(nullptr, pOwnerObject, this) : pOwnerObject == this))
        return;
    SetDirty();
    if (m_pOwner)
        m_pOwner->RemoveChild(this);
    PointAtOwner(pOwner);
    m_ownerId = pOwnerObject ? pOwnerObject->GetObjectId() : ID_NULL_OBJECT;
}

void CChild::Destroy()
{
    if (!m_pOwner)
        return;
    SetDirty(); // the undo snapshot keeps the owner
    // Alive: an owner that went first would have cleared the pointer.
    COwner* pOwner = m_pOwner;
    PointAtOwner(nullptr);
    pOwner->RemoveChild(this);
}

bool CChild::Save(CStorage* pStorage, bool)
{
    if (m_pOwner)
        pStorage->SaveObjectRef("Owner", m_pOwner, false);
    return true;
}

bool CChild::Load(CStorage* pStorage)
{
    if (CStorageManager* pManager = pStorage->GetStorageManager()) {
        const auto* pOwners = pManager->GetStoredOwners();
        const auto* pRow = pOwners ? pOwners->FindLoading(this) : nullptr;
        // From its own record, with owners that stay within the records, the table answers.
        if (pRow && pRow->pStorage == pStorage && pRow->chain != Chain::LeavesRecords) {
            PointAtOwner(pRow->chain == Chain::OnLoop ? nullptr : pRow->pOwner);
            // The owner is read for its list of claimants just now.
            m_ownerId = m_pOwner ? pRow->pStoredOwner->GetObjectId() : ID_NULL_OBJECT;
            return true;
        }
    }
    CPersistentObject* pOwnerObject = pStorage->LoadObjectRef("Owner");
    auto* pOwner = vault::FastCast<COwner>(pOwnerObject);
    CStorageManager* pManager = pStorage->GetStorageManager();
    // The shortcut holds when the owner given is the one this object's record names.
    const bool bMemo = pManager && pManager->GetStorage(GetObjectId()) == pStorage;
    if (pOwner && OwnersReach(pManager, pOwnerObject, this, bMemo))
        pOwner = nullptr;
    PointAtOwner(pOwner);
    m_ownerId = m_pOwner ? pOwnerObject->GetObjectId() : ID_NULL_OBJECT;
    return true;
}

CPersistentObject* CChild::NextOwner(CStorageManager* pManager, CPersistentObject* pObject,
                                     bool* pbRecorded)
{
    if (pbRecorded)
        *pbRecorded = false;
    if (CStorage* pRecord = pManager ? pManager->GetStorage(pObject->GetObjectId()) : nullptr) {
        CPersistentObject* pOwner = pRecord->LoadObjectRef("Owner");
        pOwner = vault::FastCast<COwner>(pOwner) ? pOwner : nullptr;
        // An unresolved reference could resolve once more objects exist: not final.
        if (pbRecorded)
            *pbRecorded = pOwner || !pRecord->HasProperty("Owner");
        return pOwner;
    }
    auto* pChild = vault::FastCast<CChild>(pObject);
    if (!pChild || !pChild->m_pOwner)
        return nullptr;
    return vault::FastCast<CPersistentObject>(pChild->m_pOwner);
}

// A loop above `pSelf` that does not hold it ends the walk: its own members refuse it. With a
// manager, the walk stops at an object whose recorded owners are known to end; `pFirst` is
// then the recorded owner of `pSelf`, so those owners cannot hold `pSelf` either (it would
// be on a loop among them).
bool CChild::OwnersReach(CStorageManager* pManager, CPersistentObject* pFirst,
                         const CPersistentObject* pSelf, bool bMemo)
{
    // A chain of owners is a few objects long, and every object loaded walks one: fixed
    // arrays spare the allocations of a set and a vector. A longer chain (a damaged map) goes
    // on in those.
    constexpr std::size_t kShort = 32;
    const CPersistentObject* shortSeen[kShort];
    std::size_t nShortSeen = 0;
    std::unordered_set<const CPersistentObject*> seen;
    auto firstVisit = [&](const CPersistentObject* pObject) {
        if (std::find(shortSeen, shortSeen + nShortSeen, pObject) != shortSeen + nShortSeen)
            return false;
        if (nShortSeen < kShort) {
            shortSeen[nShortSeen++] = pObject;
            return true;
        }
        return seen.insert(pObject).second;
    };
    GUID shortWalked[kShort];
    std::size_t nShortWalked = 0;
    std::vector<GUID> walked;

    bMemo = bMemo && pManager;
    bool bAllRecorded = bMemo;
    for (CPersistentObject* pOwner = pFirst; pOwner;) {
        if (pOwner == pSelf)
            return true;
        if (!firstVisit(pOwner))
            return false;
        if (bMemo && pManager->m_ownerChainsEnded.count(pOwner->GetObjectId()))
            break;
        bool bRecorded = false;
        CPersistentObject* pNext = NextOwner(pManager, pOwner, bMemo ? &bRecorded : nullptr);
        if (bAllRecorded) {
            bAllRecorded = bRecorded;
            if (nShortWalked < kShort)
                shortWalked[nShortWalked++] = pOwner->GetObjectId();
            else
                walked.push_back(pOwner->GetObjectId());
        }
        pOwner = pNext;
    }
    if (bAllRecorded) {
        pManager->m_ownerChainsEnded.insert(shortWalked, shortWalked + nShortWalked);
        pManager->m_ownerChainsEnded.insert(walked.begin(), walked.end());
    }
    return false;
}

bool CChild::IsOnStoredOwnerLoop(CStorage* pStorage, CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    CStorageManager* pManager = pStorage ? pStorage->GetStorageManager() : nullptr;
    if (const auto* pOwners = pManager ? pManager->GetStoredOwners() : nullptr) {
        const auto* pRow = pOwners->Find(pObject);
        if (pRow && pRow->chain != Chain::LeavesRecords)
            return pRow->chain == Chain::OnLoop;
    }
    return OwnersReach(pManager, NextOwner(pManager, pObject), pObject, true);
}

bool CChild::IsStoredUnderOtherOwner(CStorage* pStorage, CPersistentObject* pObject,
                                     const CPersistentObject* pSelf)
{
    if (!pObject)
        return false;
    CStorageManager* pManager = pStorage ? pStorage->GetStorageManager() : nullptr;
    if (const auto* pOwners = pManager ? pManager->GetStoredOwners() : nullptr) {
        // Mostly the owner the record names asks, while it loads: its claims answer.
        const Chain* pChain = nullptr;
        if (const auto* pClaim = pOwners->FindClaim(pObject, pSelf)) {
            pChain = &pClaim->chain;
        } else if (const auto* pRow = pOwners->Find(pObject)) {
            if (pRow->pStoredOwner != pSelf)
                return true;
            pChain = &pRow->chain;
        }
        if (pChain) {
            if (*pChain != Chain::LeavesRecords)
                return *pChain == Chain::OnLoop;
            return OwnersReach(pManager, NextOwner(pManager, pObject), pObject, true);
        }
    }
    if (pManager) {
        CStorage* pOwn = pManager->GetStorage(pObject->GetObjectId());
        if (pOwn && pOwn->LoadObjectRef("Owner") != pSelf)
            return true;
    }
    return OwnersReach(pManager, NextOwner(pManager, pObject), pObject, true);
}
