/*
 * Supplies an array, a linked list and a hash map as templates, plus thin wrappers that give
 * collections of untyped pointers a typed face. The array keeps its elements in one raw block, the
 * list and map in separately allocated nodes whose addresses double as POSITION values. Equality,
 * copying, hashing and archiving go through the free templates CompareElements, CopyElements,
 * HashKey and SerializeElements, so specialising one of these for a type changes how the
 * containers treat it. The map relies on HashKey and CompareElements agreeing: equal keys must
 * give equal hashes.
 */
#pragma once

#pragma GCC visibility push(default)

// MFC's collection templates: CArray, CList, CMap and the typed pointer wrappers.

#include "afxobject.h"
#include "afxstr.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// Empty on purpose: it only makes POSITION a distinct pointer type. The value behind a POSITION is
// the address of a CNode or CAssoc, cast back before use.
struct __POSITION
{
};
/// An opaque place in a list or map; NULL past the end.
typedef __POSITION* POSITION;

// Marks an iteration that has not fetched anything yet. GetStartPosition hands it out without
// searching for the first entry, and GetNextAssoc turns it into the first occupied bucket.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<LONG_PTR>(-1)))

// The containers name only TYPE and let the second type be deduced from the pointer, so a stored
// CString can be compared directly with an LPCSTR argument.
template <class TYPE, class ARG_TYPE = const TYPE&>
BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Assigns front to back, so the destination must already hold constructed elements; CArray calls
// SetSize before it comes here.
template <class TYPE> void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i)
        pDest[i] = pSrc[i];
}

/// Trivially copyable elements go byte for byte, as MFC writes them; others through the
/// archive's operators. Loading throws CArchiveException::endOfFile when the data runs out.
template <class TYPE> void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    // The raw form ties the archive to the size, padding and byte order of TYPE, so changing the
    // layout of such a type changes the stored format.
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
        // Keeps each transfer under 2 GiB so that the byte count fits a UINT. For 8-byte elements
        // a chunk is at most 268435455 elements, or 2147483640 bytes.
        constexpr INT_PTR kMaxChunk = 0x7FFFFFFF / sizeof(TYPE);
        while (nCount > 0) {
            const INT_PTR nChunk = nCount < kMaxChunk ? nCount : kMaxChunk;
            const UINT nBytes = static_cast<UINT>(nChunk * sizeof(TYPE));
            if (ar.IsStoring())
                ar.Write(pElements, nBytes);
            else if (ar.Read(pElements, nBytes) != nBytes)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            pElements += nChunk;
            nCount -= nChunk;
        }
    } else if constexpr (requires(CArchive & a, TYPE & v) {
                             a << v;
                             a >> v;
                         }) {
        // Taken only when TYPE has both archive operators; a type with just one of them falls
        // through to the branch that throws.
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else {
        // Copying the bytes of such an element would break it; it needs a specialisation.
        if (nCount > 0)
            AfxThrowArchiveException(CArchiveException::genericException);
    }
}

namespace platform {

// Folds the upper bits into the lower ones before and after the multiplication, because the map
// picks a bucket from the low 32 bits that are returned. Without this, keys differing only in
// their upper half would all collide. Key 0 hashes to 0.
inline UINT MixHash(std::uint64_t value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return static_cast<UINT>(value);
}

// Computes hash * 33 + character for each character up to the first NUL, wrapping on overflow.
// "ab" gives 97 * 33 + 98 = 3299. A null pointer hashes to 0, the same as empty text.
template <class CHAR_TYPE> UINT HashString(const CHAR_TYPE* key)
{
    UINT nHash = 0;
    if (key)
        while (*key)
            nHash = (nHash << 5) + nHash + static_cast<UINT>(*key++);
    return nHash;
}

// Depends on a template parameter so that the static_assert in HashKey fires only when that branch
// is instantiated for an unsupported key; a plain false could be rejected for every key.
template <class> inline constexpr bool kAlwaysFalse = false;

} // namespace platform

/// Integers, enumerations and pointers hash by value; other key types need a specialisation
/// for the ARG_KEY their map names.
template <class ARG_KEY> UINT AFXAPI HashKey(ARG_KEY key)
{
    using Key = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    // Pointers hash by address here, not by what they point to; the string specialisations below
    // replace this for text.
    if constexpr (std::is_pointer_v<Key>)
        return platform::MixHash(reinterpret_cast<std::uintptr_t>(key));
    else if constexpr (std::is_enum_v<Key> || std::is_integral_v<Key>)
        return platform::MixHash(static_cast<std::uint64_t>(key));
    else if constexpr (std::is_floating_point_v<Key>)
        return platform::MixHash(static_cast<std::uint64_t>(static_cast<std::int64_t>(key)));
    else
        static_assert(platform::kAlwaysFalse<Key>, "HashKey needs a specialisation for this key");
}

// Hashes the characters rather than the address, giving the same value as the CString forms for
// the same text. That lets a map with CString keys be searched with an LPCSTR argument.
template <> inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key)
{
    return platform::HashString(key);
}

template <> inline UINT AFXAPI HashKey<LPSTR>(LPSTR key)
{
    return platform::HashString(key);
}

template <> inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key)
{
    return platform::HashString(key);
}

template <> inline UINT AFXAPI HashKey<LPWSTR>(LPWSTR key)
{
    return platform::HashString(key);
}

// The specialisation must match ARG_KEY exactly, reference and const included, which is why
// CString has one form by reference and one by value. Text after an embedded NUL does not affect
// the hash, though it still counts when two CStrings are compared.
template <> inline UINT AFXAPI HashKey<const CString&>(const CString& key)
{
    return platform::HashString(key.GetString());
}

template <> inline UINT AFXAPI HashKey<CString>(CString key)
{
    return platform::HashString(key.GetString());
}

template <> inline UINT AFXAPI HashKey<const CStringW&>(const CStringW& key)
{
    return platform::HashString(key.GetString());
}

template <> inline UINT AFXAPI HashKey<CStringW>(CStringW key)
{
    return platform::HashString(key.GetString());
}

/// A growable array of TYPE; elements move when it grows, so pointers into it do not last.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
public:
    CArray() = default;
    // The array owns its block, and a member-wise copy would make two destructors free it; use
    // Copy or Append to duplicate contents.
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override { FreeAll(); }

    /// Loading grows the array as elements arrive, so a damaged count cannot exhaust memory.
    void Serialize(CArchive& ar) override;

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // An empty array answers -1, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return m_nSize - 1; }
    /// nGrowBy -1 keeps the current step; 0 grows by an eighth, at least 4 and at most 1024.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);

    void FreeExtra();
    void RemoveAll() { SetSize(0, -1); }

    // The index must lie in 0 to m_nSize - 1; slots beyond the size may exist in the block but
    // hold no constructed element.
    const TYPE& GetAt(INT_PTR nIndex) const
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    TYPE& GetAt(INT_PTR nIndex)
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    // Assigns over an existing element and never grows the array; SetAtGrow is the form for an
    // index at or past the end.
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement)
    {
        ASSERT(nIndex >= 0 && nIndex < m_nSize);
        m_pData[nIndex] = newElement;
    }
    const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }

    /// Valid until the array next changes size.
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement)
    {
        const INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    /// Returns the index of the first appended element.
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);

protected:
    // The block has room for m_nMaxSize elements, but only the first m_nSize are constructed; the
    // rest is raw memory. Every method must keep this split, because FreeAll destroys exactly
    // m_nSize elements.
    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    // The growth step, 0 meaning automatic. It survives FreeAll and RemoveAll, so a step set once
    // also applies after the array is emptied.
    INT_PTR m_nGrowBy = 0;

private:
    void FreeAll();
    void Reallocate(INT_PTR nNewMax);
};

// Destroys the elements first and then releases the raw block with the operator that matches the
// allocation in Reallocate. Resetting the fields makes it harmless on an empty array and lets the
// array be used again afterwards.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeAll()
{
    std::destroy_n(m_pData, m_nSize);
    ::operator delete(static_cast<void*>(m_pData));
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
}

// Moves the elements into a new block of nNewMax slots, which may be larger or smaller than the
// old one but must hold all current elements. The size stays as it is; only the capacity and the
// addresses change.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
    ASSERT(nNewMax >= m_nSize);
    TYPE* pNewData = static_cast<TYPE*>(::operator new(sizeof(TYPE) * nNewMax));
    // The new block is raw, so elements are constructed in place rather than assigned. Each source
    // is destroyed right after its move, leaving nothing alive in the old block when it is
    // released.
    for (INT_PTR i = 0; i < m_nSize; ++i) {
        ::new (static_cast<void*>(pNewData + i)) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
    }
    ::operator delete(static_cast<void*>(m_pData));
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    ASSERT(nNewSize >= 0);
    // A negative size leaves the array and its growth step untouched.
    if (nNewSize < 0)
        return;
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    // Size zero gives the memory back at once rather than keeping the capacity, unlike RemoveAt,
    // which never releases the block.
    if (nNewSize == 0) {
        FreeAll();
        return;
    }
    if (nNewSize > m_nMaxSize) {
        INT_PTR nNewMax;
        // The first allocation is as large as requested unless the step is larger: SetSize(3, 10)
        // reserves 10 slots, while SetSize(3, 0) reserves 3.
        if (!m_pData) {
            nNewMax = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
        } else {
            INT_PTR nStep = m_nGrowBy;
            // The automatic step follows the current size and is added to the capacity. With size
            // and capacity both 100, asking for 101 gives a step of 12 and a capacity of 112; at
            // size 10 the step is 4, and at 20000 it is 1024.
            if (nStep == 0) {
                nStep = m_nSize / 8;
                nStep = nStep < 4 ? 4 : (nStep > 1024 ? 1024 : nStep);
            }
            nNewMax = m_nMaxSize + nStep;
            // A request beyond one step gets exactly what it asked for.
            if (nNewMax < nNewSize)
                nNewMax = nNewSize;
        }
        Reallocate(nNewMax);
    }
    // New slots are value-initialised, so numbers and pointers start at zero. Shrinking destroys
    // the tail but keeps the capacity, and an unchanged size destroys an empty range.
    if (nNewSize > m_nSize) {
        for (INT_PTR i = m_nSize; i < nNewSize; ++i)
            ::new (static_cast<void*>(m_pData + i)) TYPE();
    } else {
        std::destroy(m_pData + nNewSize, m_pData + m_nSize);
    }
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    // RemoveAt can leave an array with capacity but no elements; releasing the block avoids
    // allocating one of zero length.
    if (m_nSize == 0) {
        FreeAll();
        return;
    }
    Reallocate(m_nSize);
}

// An index past the end extends the array to reach it, with default values in between. On an array
// of 3, SetAtGrow(5, x) makes the size 6, leaves indexes 3 and 4 at their defaults and puts x at
// 5.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    ASSERT(nIndex >= 0);
    if (nIndex < 0)
        return;
    if (nIndex >= m_nSize) {
        // The new element may live in this array, and growing moves the elements.
        TYPE copy(newElement);
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(copy);
        return;
    }
    m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE> INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const INT_PTR nOldSize = m_nSize;
    // Appending an array to itself needs its own path, since src.m_nSize changes with SetSize.
    // With 3 elements the size becomes 6 and indexes 0 to 2 are copied to 3 to 5; the general path
    // would then try to copy 6.
    if (&src == this) {
        SetSize(nOldSize * 2);
        CopyElements<TYPE>(m_pData + nOldSize, m_pData, nOldSize);
        return nOldSize;
    }
    SetSize(m_nSize + src.m_nSize);
    CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, src.m_nSize);
    return nOldSize;
}

// Replaces the contents by assignment after matching the size, and keeps this array's own growth
// step. Copying an empty array frees the block.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (&src == this)
        return;
    SetSize(src.m_nSize);
    CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
}

// Past the end, the gap is filled with defaults: on 5 elements, InsertAt(7, x, 2) gives size 9,
// with defaults at 5 and 6 and x at 7 and 8.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount > 0);
    if (nIndex < 0 || nCount <= 0)
        return;
    const TYPE copy(newElement); // may be one of the elements about to move
    const INT_PTR nOldSize = m_nSize;
    if (nIndex >= nOldSize) {
        SetSize(nIndex + nCount, -1);
    } else {
        SetSize(nOldSize + nCount, -1);
        // The source and target ranges can overlap, so the move starts from the last element.
        // Inserting 2 at index 2 of a b c d e moves c d e from 2..4 to 4..6, leaving 2 and 3 to be
        // overwritten.
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    for (INT_PTR i = nIndex; i < nIndex + nCount; ++i)
        m_pData[i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    ASSERT(pNewArray && nStartIndex >= 0);
    // An empty source must stop here, because the code below reads its first element.
    if (!pNewArray || nStartIndex < 0 || pNewArray->GetSize() == 0)
        return;
    // Inserting into itself would resize and shift the source while it is being read, so a
    // temporary copy serves as the source.
    if (pNewArray == this) {
        CArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    const INT_PTR nCount = pNewArray->GetSize();
    // Opens the whole gap in one step by inserting nCount copies of the first element, so the tail
    // shifts only once. The loop then overwrites all but the first copy.
    InsertAt(nStartIndex, pNewArray->GetAt(0), nCount);
    for (INT_PTR i = 1; i < nCount; ++i)
        m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

// Closes the gap by moving the tail down and then destroying the surplus at the end. RemoveAt(1,
// 2) on a b c d e moves d e to indexes 1 and 2, destroys slots 3 and 4 and leaves size 3. Capacity
// is unchanged, so FreeExtra is needed to give memory back.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize)
        return;
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy(m_pData + m_nSize - nCount, m_pData + m_nSize);
    m_nSize -= nCount;
}

// The count is written before the elements, and loading reads them in the same order; both halves
// must change together.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
        return;
    }
    const DWORD_PTR nCount = ar.ReadCount();
    // Loading replaces the previous contents, whereas the list and the map add to theirs.
    SetSize(0);
    constexpr DWORD_PTR kChunk = 4096;
    for (DWORD_PTR nDone = 0; nDone < nCount;) {
        const DWORD_PTR nChunk = nCount - nDone < kChunk ? nCount - nDone : kChunk;
        // Grows only as far as the next chunk before reading it. A count of 10000 takes the size
        // to 4096, 8192 and then 10000; if a read throws, the array keeps the size reached so far.
        SetSize(static_cast<INT_PTR>(nDone + nChunk));
        SerializeElements<TYPE>(ar, m_pData + nDone, static_cast<INT_PTR>(nChunk));
        nDone += nChunk;
    }
}

/// A doubly linked list of TYPE; a POSITION stays valid until its own element is removed.
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject
{
public:
    // The block size is accepted but has no effect, since each node is allocated on its own.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    /// Loading appends to the list.
    void Serialize(CArchive& ar) override;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty; check IsEmpty first. The reference lasts until this element is
    // removed.
    TYPE& GetHead()
    {
        ASSERT(m_pNodeHead);
        return m_pNodeHead->data;
    }
    const TYPE& GetHead() const
    {
        ASSERT(m_pNodeHead);
        return m_pNodeHead->data;
    }
    TYPE& GetTail()
    {
        ASSERT(m_pNodeTail);
        return m_pNodeTail->data;
    }
    const TYPE& GetTail() const
    {
        ASSERT(m_pNodeTail);
        return m_pNodeTail->data;
    }

    TYPE RemoveHead();
    TYPE RemoveTail();

    // Adding at either end is the null-position case of the insert methods, so the linking of new
    // nodes lives in those two alone.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    void AddHead(const CList* pNewList);
    void AddTail(const CList* pNewList);

    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    /// Returns the element at rPosition and moves rPosition on; NULL after the last one.
    TYPE& GetNext(POSITION& rPosition)
    {
        // The position must not be null. It moves on before the element is returned, so a caller
        // that saved the old position may remove that element and carry on.
        CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        const CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        const CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }

    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
    void RemoveAt(POSITION position);

    /// A NULL position inserts at the head.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    /// A NULL position inserts at the tail.
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    /// Searches after startAfter, or from the head when it is NULL; NULL when not found.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    /// NULL when nIndex is out of range.
    POSITION FindIndex(INT_PTR nIndex) const;

protected:
    // One list element with its links. The forwarding constructor builds data directly from the
    // argument, so TYPE needs no default constructor just to be stored.
    struct CNode
    {
        template <class ARG>
        explicit CNode(ARG&& value)
            : data(std::forward<ARG>(value))
        {}

        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        TYPE data;
    };

    // Turns a caller's POSITION back into a node. Nothing checks that the node belongs to this
    // list, so positions must not be passed between lists or kept after removal.
    static CNode* ToNode(POSITION position)
    {
        ASSERT(position && position != BEFORE_START_POSITION);
        return reinterpret_cast<CNode*>(position);
    }
    // Drops const because POSITION has no const form; a position obtained from a const list can
    // thus be used on the same list where it is modifiable.
    static POSITION ToPosition(const CNode* pNode)
    {
        return reinterpret_cast<POSITION>(const_cast<CNode*>(pNode));
    }

    // Head and tail are both null exactly when the count is 0. Otherwise the head has no pPrev and
    // the tail no pNext, which is how RemoveAt recognises the ends.
    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

// The value is moved out before RemoveAt deletes the node that holds it. The list must not be
// empty.
template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    ASSERT(m_pNodeHead);
    TYPE value(std::move(m_pNodeHead->data));
    RemoveAt(ToPosition(m_pNodeHead));
    return value;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    ASSERT(m_pNodeTail);
    TYPE value(std::move(m_pNodeTail->data));
    RemoveAt(ToPosition(m_pNodeTail));
    return value;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList)
{
    ASSERT(pNewList);
    if (!pNewList)
        return;
    // Walking backwards keeps the order, even when the list adds itself.
    const INT_PTR nCount = pNewList->m_nCount;
    POSITION pos = pNewList->GetTailPosition();
    // Adding 1 2 to the front of 3 4 inserts 2 and then 1, giving 1 2 3 4. The count was read
    // beforehand because it grows during the loop when a list adds itself.
    for (INT_PTR i = 0; i < nCount; ++i)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList)
{
    ASSERT(pNewList);
    if (!pNewList)
        return;
    const INT_PTR nCount = pNewList->m_nCount;
    POSITION pos = pNewList->GetHeadPosition();
    // The fixed count ends the loop when the list appends itself; following the links to the end
    // would keep meeting the nodes just added. A list 1 2 becomes 1 2 1 2.
    for (INT_PTR i = 0; i < nCount; ++i)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    CNode* pNode = m_pNodeHead;
    while (pNode) {
        // The link must be read before the node that holds it is deleted.
        CNode* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pNodeHead = nullptr;
    m_pNodeTail = nullptr;
    m_nCount = 0;
}

// Joins the two neighbours, or moves the head or tail where a neighbour is missing. Removing the
// only node takes both other branches and leaves head and tail null.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pOld = ToNode(position);
    if (pOld->pPrev)
        pOld->pPrev->pNext = pOld->pNext;
    else
        m_pNodeHead = pOld->pNext;
    if (pOld->pNext)
        pOld->pNext->pPrev = pOld->pPrev;
    else
        m_pNodeTail = pOld->pPrev;
    delete pOld;
    --m_nCount;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    // The node is built before any link changes, so an exception from the allocation or the
    // element's copy leaves the list as it was.
    CNode* pNew = new CNode(newElement);
    // In an empty list both neighbours come out null, and the new node becomes head and tail at
    // once.
    CNode* pNext = position ? ToNode(position) : m_pNodeHead;
    CNode* pPrev = pNext ? pNext->pPrev : nullptr;
    pNew->pNext = pNext;
    pNew->pPrev = pPrev;
    if (pPrev)
        pPrev->pNext = pNew;
    else
        m_pNodeHead = pNew;
    if (pNext)
        pNext->pPrev = pNew;
    else
        m_pNodeTail = pNew;
    ++m_nCount;
    return ToPosition(pNew);
}

// Mirror image of InsertBefore: a missing predecessor occurs only when the list is empty, and then
// the new node becomes both ends.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    CNode* pNew = new CNode(newElement);
    CNode* pPrev = position ? ToNode(position) : m_pNodeTail;
    CNode* pNext = pPrev ? pPrev->pNext : nullptr;
    pNew->pNext = pNext;
    pNew->pPrev = pPrev;
    if (pPrev)
        pPrev->pNext = pNew;
    else
        m_pNodeHead = pNew;
    if (pNext)
        pNext->pPrev = pNew;
    else
        m_pNodeTail = pNew;
    ++m_nCount;
    return ToPosition(pNew);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    // Starting behind startAfter lets a caller pass the previous hit back in to find the next
    // equal element.
    const CNode* pNode = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; pNode; pNode = pNode->pNext)
        if (CompareElements<TYPE>(&pNode->data, &searchValue))
            return ToPosition(pNode);
    return nullptr;
}

// Walks nIndex links from the head, so the cost grows with the index; the range check guarantees
// that the walk ends on a node.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    const CNode* pNode = m_pNodeHead;
    while (nIndex--)
        pNode = pNode->pNext;
    return ToPosition(pNode);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CNode* pNode = m_pNodeHead; pNode; pNode = pNode->pNext)
            SerializeElements<TYPE>(ar, &pNode->data, 1);
        return;
    }
    // Each element is read into a value-initialised temporary and then copied into a node. If the
    // archive throws midway, the elements already appended remain.
    for (DWORD_PTR nCount = ar.ReadCount(); nCount > 0; --nCount) {
        TYPE newData{};
        SerializeElements<TYPE>(ar, &newData, 1);
        AddTail(newData);
    }
}

/// A hash map; its bucket count stays as InitHashTable set it (17 by default), so iteration
/// order depends only on the keys and the order they were added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject
{
public:
    // The part of an entry that callers may see. The key is const because the entry's bucket was
    // chosen from its hash, and altering it would make the entry impossible to find.
    class CPair
    {
    public:
        const KEY key;
        VALUE value;

    protected:
        // Value-initialises the value, so a number or pointer added through operator[] starts at
        // zero. The constructor is protected, so entries come into being only as CAssoc objects.
        explicit CPair(ARG_KEY keyval)
            : key(keyval)
            , value()
        {}
    };

    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    /// Loading adds to the map.
    void Serialize(CArchive& ar) override;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    /// NULL when the key is absent; valid until that key is removed.
    const CPair* PLookup(ARG_KEY key) const;
    CPair* PLookup(ARG_KEY key);

    /// Adds the key with a default value when it is absent.
    VALUE& operator[](ARG_KEY key);
    // Goes through operator[], so a new key first gets a default value and is then assigned, while
    // an existing key is overwritten.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    /// NULL for an empty map.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    /// rNextPosition moves on before the element is returned, so removing the returned key
    /// does not disturb the iteration; it is NULL after the last element.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
    const CPair* PGetFirstAssoc() const;
    CPair* PGetFirstAssoc();
    const CPair* PGetNextAssoc(const CPair* pAssoc) const;
    CPair* PGetNextAssoc(const CPair* pAssoc);

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    /// Entries already in the map are kept and rehashed.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

protected:
    class CAssoc : public CPair
    {
    public:
        explicit CAssoc(ARG_KEY keyval)
            : CPair(keyval)
        {}

        CAssoc* pNext = nullptr;
        // The full hash before reduction to a bucket. Keeping it lets NextOf and InitHashTable
        // find the bucket without hashing the key again, and spares most key comparisons in a
        // chain.
        UINT nHashValue = 0;
    };

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;
    CAssoc* FirstFrom(UINT nBucket) const;
    CAssoc* NextOf(const CAssoc* pAssoc) const;

    // Each slot heads a singly linked chain. The table is null until the first insertion or an
    // allocating InitHashTable call, so the search methods must allow for null.
    CAssoc** m_pHashTable = nullptr;
    // Must never be 0, since it is the divisor for every bucket number; InitHashTable replaces 0
    // with 17.
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHashBucket,
                                                 UINT& nHashValue) const
{
    // Both outputs are set even when nothing is found, because operator[] uses them to place the
    // new entry. A hash of 40 with 17 buckets gives bucket 6.
    nHashValue = HashKey<ARG_KEY>(key);
    nHashBucket = nHashValue % m_nHashTableSize;
    if (!m_pHashTable)
        return nullptr;
    // Hashes are compared first, so CompareElements runs only on likely matches. Equal keys with
    // different hashes would therefore count as different.
    for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc; pAssoc = pAssoc->pNext)
        if (pAssoc->nHashValue == nHashValue && CompareElements<KEY>(&pAssoc->key, &key))
            return pAssoc;
    return nullptr;
}

// Answers the head of the first occupied bucket at or after nBucket. A bucket number equal to the
// table size answers null, which is how NextOf reports the end.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstFrom(UINT nBucket) const
{
    if (!m_pHashTable)
        return nullptr;
    for (; nBucket < m_nHashTableSize; ++nBucket)
        if (m_pHashTable[nBucket])
            return m_pHashTable[nBucket];
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NextOf(const CAssoc* pAssoc) const
{
    if (pAssoc->pNext)
        return pAssoc->pNext;
    // At the end of a chain the search resumes in the following bucket: an entry with hash 40 in a
    // table of 17 continues at bucket 7.
    return FirstFrom(pAssoc->nHashValue % m_nHashTableSize + 1);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    UINT nBucket, nHash;
    const CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
    // On a miss rValue keeps whatever the caller had in it.
    if (!pAssoc)
        return FALSE;
    rValue = pAssoc->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(ARG_KEY key) const
{
    UINT nBucket, nHash;
    return GetAssocAt(key, nBucket, nHash);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(ARG_KEY key)
{
    UINT nBucket, nHash;
    return GetAssocAt(key, nBucket, nHash);
}

// Finds the value or adds an entry for it. The reference stays valid until that key is removed,
// since neither insertion nor rehashing moves entries.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT nBucket, nHash;
    CAssoc* pAssoc = GetAssocAt(key, nBucket, nHash);
    if (pAssoc)
        return pAssoc->value;
    // Creating the table with the size already in force keeps nBucket, computed above, correct.
    if (!m_pHashTable)
        InitHashTable(m_nHashTableSize);
    pAssoc = new CAssoc(key);
    pAssoc->nHashValue = nHash;
    // New entries go to the front of their chain, so iteration meets the newest entry of a bucket
    // first.
    pAssoc->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = pAssoc;
    ++m_nCount;
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (!m_pHashTable)
        return FALSE;
    const UINT nHash = HashKey<ARG_KEY>(key);
    // ppLink points at the link that leads to the current entry, either the bucket slot or the
    // previous entry's pNext, so unlinking works the same at the head and inside a chain. The
    // table stays allocated when the last key goes.
    for (CAssoc** ppLink = &m_pHashTable[nHash % m_nHashTableSize]; *ppLink;
         ppLink = &(*ppLink)->pNext) {
        CAssoc* pAssoc = *ppLink;
        if (pAssoc->nHashValue == nHash && CompareElements<KEY>(&pAssoc->key, &key)) {
            *ppLink = pAssoc->pNext;
            delete pAssoc;
            --m_nCount;
            return TRUE;
        }
    }
    return FALSE;
}

// Frees the entries and the table but keeps the bucket count, so the next insertion builds a table
// of the same size.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable) {
        for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
            CAssoc* pAssoc = m_pHashTable[nBucket];
            while (pAssoc) {
                CAssoc* pNext = pAssoc->pNext;
                delete pAssoc;
                pAssoc = pNext;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const
{
    ASSERT(rNextPosition);
    const CAssoc* pAssoc = rNextPosition == BEFORE_START_POSITION
                               ? FirstFrom(0)
                               : reinterpret_cast<const CAssoc*>(rNextPosition);
    ASSERT(pAssoc);
    // Reached when BEFORE_START_POSITION is used on an empty map; the iteration ends and rKey and
    // rValue stay unchanged.
    if (!pAssoc) {
        rNextPosition = nullptr;
        return;
    }
    // An entry address serves as the next position, so removing the entry that comes next, rather
    // than the one just returned, would leave the position dangling.
    rNextPosition = reinterpret_cast<POSITION>(NextOf(pAssoc));
    rKey = pAssoc->key;
    rValue = pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetFirstAssoc() const
{
    return FirstFrom(0);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetFirstAssoc()
{
    return FirstFrom(0);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pAssoc) const
{
    // The downcast holds because every pair in the map was created as a CAssoc. The link is read
    // from pAssoc itself, so fetch the next pair before removing the current key. Null in gives
    // null out.
    return pAssoc ? NextOf(static_cast<const CAssoc*>(pAssoc)) : nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(const CPair* pAssoc)
{
    return pAssoc ? NextOf(static_cast<const CAssoc*>(pAssoc)) : nullptr;
}

// Changes the bucket count and relinks existing entries without copying them, so pointers from
// PLookup remain valid. The iteration order may change, so do not call it in the middle of an
// iteration.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    if (hashSize == 0)
        hashSize = 17;
    CAssoc** pOldTable = m_pHashTable;
    const UINT nOldSize = m_nHashTableSize;
    m_pHashTable = nullptr;
    m_nHashTableSize = hashSize;
    // With no table yet and bAllocNow false, only the size is recorded and operator[] allocates
    // later. Existing entries always force the allocation, as they need somewhere to go.
    if (bAllocNow || pOldTable) {
        m_pHashTable = new CAssoc*[hashSize];
        std::fill_n(m_pHashTable, hashSize, nullptr);
    }
    if (!pOldTable)
        return;
    // Rehash back to front so each chain keeps its newest-first order.
    for (UINT nBucket = 0; nBucket < nOldSize; ++nBucket) {
        CAssoc* pReversed = nullptr;
        // Reverses the chain first, because the second loop pushes each entry to the front and
        // reverses it again. A chain C B A becomes A B C here, and pushing those into one bucket
        // restores C B A.
        for (CAssoc* pAssoc = pOldTable[nBucket]; pAssoc;) {
            CAssoc* pNext = pAssoc->pNext;
            pAssoc->pNext = pReversed;
            pReversed = pAssoc;
            pAssoc = pNext;
        }
        while (pReversed) {
            CAssoc* pNext = pReversed->pNext;
            CAssoc*& rHead = m_pHashTable[pReversed->nHashValue % hashSize];
            pReversed->pNext = rHead;
            rHead = pReversed;
            pReversed = pNext;
        }
    }
    // Only the array of chain heads is freed; the entries now hang in the new table.
    delete[] pOldTable;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CAssoc* pAssoc = FirstFrom(0); pAssoc; pAssoc = NextOf(pAssoc)) {
            // SerializeElements takes a pointer to non-const, so the const key is copied first.
            // Key and value alternate in the archive, and loading expects the same order.
            KEY key = pAssoc->key;
            SerializeElements<KEY>(ar, &key, 1);
            SerializeElements<VALUE>(ar, &pAssoc->value, 1);
        }
        return;
    }
    for (DWORD_PTR nCount = ar.ReadCount(); nCount > 0; --nCount) {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements<KEY>(ar, &newKey, 1);
        SerializeElements<VALUE>(ar, &newValue, 1);
        // Entries go in through operator[], so a key that is already present gets the loaded
        // value. Where ARG_KEY cannot be made from a KEY, the map type still compiles, but loading
        // any entry throws.
        if constexpr (std::is_convertible_v<KEY&, ARG_KEY>)
            (*this)[newKey] = newValue;
        else
            AfxThrowArchiveException(CArchiveException::genericException);
    }
}

/// BASE_CLASS is CObArray or CPtrArray; TYPE is the pointer type its elements hold.
template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS
{
public:
    // The cast is not checked at run time, so whatever was stored must really be of type TYPE.
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    TYPE& ElementAt(INT_PTR nIndex)
    {
        // Reinterprets the stored slot itself, so that assigning through the reference changes the
        // array. Unlike the static_cast in GetAt, this adjusts no address, so the base object must
        // sit at the start of the pointed-to class.
        return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex));
    }
    // The setters need no cast: a TYPE converts implicitly to the base's pointer, and the
    // parameter type makes the compiler reject other pointers.
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray)
    {
        BASE_CLASS::InsertAt(nStartIndex, pNewArray);
    }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }

    // A const array yields a copy of the pointer, a non-const one a reference to the slot that can
    // be assigned.
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

/// BASE_CLASS is CObList or CPtrList; TYPE is the pointer type its elements hold.
template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10)
        : BASE_CLASS(nBlockSize)
    {}

    // The non-const accessors return the node's own slot so it can be assigned, under the same
    // address condition as ElementAt in CTypedPtrArray; the const ones return a converted copy.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    // The base method moves rPosition on; only the type of the returned slot changes here.
    TYPE& GetNext(POSITION& rPosition)
    {
        return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition));
    }
    TYPE GetNext(POSITION& rPosition) const
    {
        return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition));
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition));
    }
    TYPE GetPrev(POSITION& rPosition) const
    {
        return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition));
    }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement)
    {
        return BASE_CLASS::InsertBefore(position, newElement);
    }
    POSITION InsertAfter(POSITION position, TYPE newElement)
    {
        return BASE_CLASS::InsertAfter(position, newElement);
    }
};

/// BASE_CLASS is one of the CMap... classes of pointers; VALUE is the pointer type it holds.
template <class BASE_CLASS, class KEY, class VALUE> class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10)
        : BASE_CLASS(nBlockSize)
    {}

    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        // The base needs a reference to its own value type, which a VALUE cannot supply, so a
        // temporary stands in. It starts as null, so rValue is overwritten even on a miss, with
        // null if the base wrote nothing.
        typename BASE_CLASS::BASE_VALUE value{};
        const BOOL bFound = BASE_CLASS::Lookup(key, value);
        rValue = static_cast<VALUE>(value);
        return bFound;
    }
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key)
    {
        // Exposes the base map's slot as a VALUE, so an assignment lands in the map itself.
        return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
    }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // Key and value pass through temporaries of the base types and are cast afterwards,
        // because the base fills them by reference.
        typename BASE_CLASS::BASE_KEY key{};
        typename BASE_CLASS::BASE_VALUE value{};
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = static_cast<KEY>(key);
        rValue = static_cast<VALUE>(value);
    }
};

#include "afx.h"

#pragma GCC visibility pop
