#pragma once

#include <guiddef.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class COwner;
class CPersistentObject;
class CStorage;
class CStorageManager;

namespace vault::internal {

/// What the records of one storage manager say about owners, worked out in one pass: the
/// owner each record names, resolved and checked once, and where following the recorded
/// owners leads. A load asks this of every object several times over; without the table each
/// question resolves the same references again and walks up the same owners.
class CStoredOwnerTable
{
public:
    /// Where the owners named by the records lead from an object.
    enum class Chain : std::uint8_t {
        Ends,         // to a record that names no owner, or one that does not resolve
        OnLoop,       // back to the object itself
        ReachesLoop,  // onto a loop the object is not part of
        LeavesRecords // to an owner the stream holds no record of: only a walk can tell
    };

    struct Row
    {
        GUID id;                         // the record's
        CPersistentObject* pObject;      // the table's object under that id
        CStorage* pStorage;              // the record
        CPersistentObject* pStoredOwner; // its "Owner" reference as it resolves, of any type
        COwner* pOwner;                  // the same when it is a COwner, else null
        Chain chain;
    };

    /// What the record of one object says, filed under the owner it names.
    struct Claim
    {
        const CPersistentObject* pObject;
        GUID id;     // the record's
        Chain chain; // its row's
    };

    /// Reads every record `manager` holds.
    void Build(CStorageManager& manager);
    /// The row of the record of `pObject`, when `pObject` is the object table's object under
    /// the id of one; null otherwise (the caller then asks the manager itself).
    const Row* Find(const CPersistentObject* pObject) const;
    /// The same for an object loading from its record: a load goes through the records in
    /// their order, so the row after the last one found is tried first.
    const Row* FindLoading(const CPersistentObject* pObject) const;
    /// The claim of `pObject` when the row Find gives for it names `pOwner` as its owner
    /// (pStoredOwner); null otherwise, and then Find answers. An owner asks about each of
    /// its children while it loads: their rows lie all over the table, their claims side by
    /// side, and the owner's row is the one loading.
    const Claim* FindClaim(const CPersistentObject* pObject, const CPersistentObject* pOwner) const;
    /// Whether some record names an owner the object table lacks: one that enters later
    /// could answer it.
    bool HasUnresolvedOwners() const { return m_bUnresolved; }
    std::size_t GetRowCount() const { return m_rows.size(); }

private:
    // A slot holds the object beside its row, so that a probe reads no row: a row far from
    // the last one read is a cache miss.
    struct Slot
    {
        const CPersistentObject* pObject;
        std::uint32_t nRow; // row + 1; 0 is empty
    };
    /// What Build needs of an object named as owner, read once from the object itself.
    struct OwnerInfo
    {
        COwner* pOwner = nullptr;
        bool bAsked = false;  // some record names it
        bool bSameId = false; // its own id is its record's
    };

    static std::uint64_t HashOf(const CPersistentObject* pObject);
    std::size_t SlotOf(std::uint64_t hash) const
    {
        return static_cast<std::size_t>(hash >> m_nShift);
    }
    /// The first row of `pObject`, or the row count for none.
    std::size_t RowOf(const CPersistentObject* pObject) const;
    void ClassifyChains(const std::vector<std::uint32_t>& next);
    void FileClaims(const std::vector<std::uint32_t>& next);
    /// The index of the row Find gives for `pOwner`, or the row count for none.
    std::size_t OwnerRowOf(const CPersistentObject* pOwner) const;

    std::vector<Row> m_rows;
    std::vector<Slot> m_slots; // open-addressed object -> row
    std::size_t m_mask = 0;
    unsigned m_nShift = 63;
    // Per row, where the claims of the records that name its object as owner begin; one
    // more at the end. Each row's claims are sorted by object.
    std::vector<std::uint32_t> m_claimFirst;
    std::vector<Claim> m_claims;
    bool m_bRepeatedObjects = false;        // an object in two rows: Find alone tells which
    mutable std::size_t m_nNextLoading = 0; // where FindLoading looks first
    mutable std::size_t m_nLastOwner = 0;   // the row FindClaim found its owner in last
    bool m_bUnresolved = false;
};

} // namespace vault::internal
