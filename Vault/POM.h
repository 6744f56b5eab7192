#pragma once

#include "GuidLess.h"
#include "ObjectTable.h"
#include "PersistentObject.h"

#include <vault_export.h>

#include <platform/TypeName.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <typeinfo>

class CCreator;

/// A list the object tables and storage managers append to; it does not own the objects.
using CPersistentObjectList = std::list<CPersistentObject*>;

/// The table of the live persistent objects of one document, by GUID. It makes objects through
/// its creator, and objects report creation, change and deletion to it.
class VAULT_EXPORT CPOM
{
public:
    /// `pCreator` is not owned and must outlive the table's use of CreateObject.
    explicit CPOM(CCreator* pCreator = nullptr);
    virtual ~CPOM(); // deletes every object still in the table
    CPOM(const CPOM&) = delete;
    CPOM& operator=(const CPOM&) = delete;

    /// The object under `id` when there is one, whatever its type; else a new object of the
    /// type (null or empty: "CPersistentObject") with `id`, or a fresh id for ID_NULL_OBJECT.
    /// Null for an unknown type or a made object that is no CPersistentObject.
    virtual CPersistentObject* CreateObject(const char* pszType, const GUID& id);
    /// Destroys the object (it leaves the table on destruction); false for null.
    virtual bool DeleteObject(CPersistentObject* pObject);
    /// Told of the first change to an object since its dirty flag was cleared; the result
    /// becomes the flag.
    virtual bool DirtyObject(CPersistentObject* pObject);
    /// Appends the objects whose type equals `pszType` exactly, in table order; the list's size.
    virtual int GetObjectsByType(const char* pszType, CPersistentObjectList& list);
    /// Appends every object in table order; the list's size afterwards.
    virtual int GetAllObjects(CPersistentObjectList& list);

    void SetCreator(CCreator* pCreator) { m_pCreator = pCreator; }
    CCreator* GetCreator() const { return m_pCreator; }
    /// Null when no object is registered under `id`.
    CPersistentObject* GetObjectA(const GUID& id);
    /// Starts bringing the index entries of `pIds` into the cache for look-ups soon after:
    /// each look-up in a large table misses the cache, and a caller that knows a batch of
    /// ids ahead lets the misses overlap. Only a hint; it changes nothing.
    void PrefetchObjects(const GUID* pIds, std::size_t nIds);
    /// Makes room in the index for `nObjects` more objects at once, so that a load that knows
    /// its count does not grow it step by step. Only a hint: false when memory is short.
    bool ReserveObjects(std::size_t nObjects);
    int Size() const { return static_cast<int>(m_nObjects); }
    /// Grow with every object that enters, and every one that leaves, the table: what was
    /// worked out from its look-ups holds while both stay the same.
    std::uint64_t GetAdditionCount() const { return m_nAdditions; }
    std::uint64_t GetRemovalCount() const { return m_nRemovals; }
    /// True while Clear runs: every object of the table goes before it returns, so an object
    /// need not tell others of changes that only matter to what stays.
    bool IsClearing() const { return m_nClearing != 0; }
    /// Deletes every object: first, smallest id first, those without an owner (each takes
    /// what it owns along), then the rest the same way. 0, or -1 when a deletion threw (the
    /// remaining entries are then dropped without deleting their objects).
    int Clear();

    /// A fresh GUID from the system's generator.
    static GUID CreateObjectId();

    /// Holds a table's lock on this thread while it lives, for a run of calls such as a load
    /// making all its objects: the table's calls on this thread meanwhile skip taking the
    /// lock, which otherwise costs more than a look-up. Holds nothing for a null table.
    class VAULT_EXPORT CHeldLock
    {
    public:
        explicit CHeldLock(CPOM* pTable);
        ~CHeldLock();
        CHeldLock(const CHeldLock&) = delete;
        CHeldLock& operator=(const CHeldLock&) = delete;

    private:
        CPOM* m_pTable;
        const CPOM* m_pHeldBefore; // a run on another table that this one nests in
    };

    /// CreateObject converted to T: null when the id names an object of another class. An
    /// empty type becomes T's bare class name.
    template <class T>
    T* CreateTypedObject(const char* pszType = nullptr, const GUID& id = ID_NULL_OBJECT)
    {
        if (!pszType || !*pszType)
            pszType = platform::TypeName(typeid(T));
        return dynamic_cast<T*>(CreateObject(pszType, id));
    }

protected:
    friend class CPersistentObject;

    /// False, with the table unchanged, when the id is already registered.
    virtual bool AddObject(CPersistentObject* pObject);
    /// Removes the entry under the object's id only when it holds this same object, so an
    /// object that never got in cannot evict the one that did.
    virtual bool RemoveObject(CPersistentObject* pObject);

private:
    struct IndexSlot;

    /// Empties the entry of a clearing table; the object, if any, no longer holds it.
    void Vacate(vault::TableEntry* pEntry);
    /// The place in the ordered entries of the object with the smallest id among those
    /// without an owner, or the end; only outside Clear, when the index names every entry's
    /// object.
    std::size_t FirstUnownedEntry();
    /// The index slot of the entry under `id`, or null.
    IndexSlot* FindSlot(const GUID& id);
    /// Room in the index for one more entry; throws only std::bad_alloc.
    void ReserveIndex();
    void IndexEntry(vault::TableEntry* pEntry);
    void UnindexEntry(const GUID& id);
    void ResizeIndex(std::size_t nSlots);

    vault::ObjectTable m_table;
    // Look-ups by id go to an open-addressed hash of the table's entries: loading or closing
    // a map looks up every object. A slot holds the id and the object too, so a look-up
    // reads no entry.
    IndexSlot* m_pSlots = nullptr;
    std::size_t m_nSlots = 0;     // a power of two, or 0
    std::size_t m_nSlotsUsed = 0; // full and removed slots: both lengthen a probe
    std::size_t m_nSlotsLive = 0;
    std::recursive_mutex m_lock; // guards add, remove, look-up, walks and Clear
    CCreator* m_pCreator;
    std::size_t m_nObjects = 0; // entries that hold an object
    // While Clear runs the entries stay in order: an object that goes leaves its entry behind
    // empty, one made meanwhile is put in its place at once, and the whole table is freed at
    // the end.
    int m_nClearing = 0;     // Clear calls under way
    std::size_t m_nNext = 0; // the place where the clearing walk goes on
    std::uint64_t m_nAdditions = 0;
    std::uint64_t m_nRemovals = 0;
};
