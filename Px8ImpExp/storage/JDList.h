#pragma once

// The doubly linked intrusive list of the presentation object model. In the library's own
// namespace: another module has list templates of the same names.
namespace pravex {

template <class T> class JDList;

/// The links an element of a JDList<T> carries, and the hooks that tell it of its membership.
template <class T> class JDListElement
{
public:
    virtual ~JDListElement() = default;

    /// After the element is fully linked.
    virtual void InsertHook(JDList<T>* pList) {}
    /// After it is unlinked; the list leaves its links as they were.
    virtual void UnLinkHook(JDList<T>* pList) {}
    /// After it is unlinked for deletion; may destroy the element.
    virtual int DeleteHook(JDList<T>* pList) { return 1; }
    virtual int IsFirst() const { return m_pPrev == nullptr; }
    virtual int IsLast() const { return m_pNext == nullptr; }

    T* m_pPrev = nullptr;
    T* m_pNext = nullptr;
};

/// Holds only its two ends and owns its elements only as far as their DeleteHook says.
template <class T> class JDList
{
public:
    JDList() = default;
    /// A one-element list over pElement, whose links must already be null; no hook runs.
    explicit JDList(T* pElement)
        : m_pHead(pElement)
        , m_pTail(pElement)
    {}
    JDList(const JDList&) = delete;
    JDList& operator=(const JDList&) = delete;
    virtual ~JDList() { DeleteAll(); }

    virtual int IsEmpty() const { return m_pHead == nullptr; }
    virtual int IsInList(const T* pElement) const
    {
        for (const T* p = m_pHead; p; p = p->m_pNext)
            if (p == pElement)
                return 1;
        return 0;
    }
    /// Links pElement behind pAfter, or first when pAfter is null.
    virtual void Insert(T* pAfter, T* pElement)
    {
        pElement->m_pPrev = pAfter;
        if (pAfter) {
            pElement->m_pNext = pAfter->m_pNext;
            if (!pAfter->m_pNext)
                m_pTail = pElement;
            else
                pAfter->m_pNext->m_pPrev = pElement;
            pAfter->m_pNext = pElement;
        } else {
            pElement->m_pNext = m_pHead;
            if (!m_pHead)
                m_pTail = pElement;
            else
                m_pHead->m_pPrev = pElement;
            m_pHead = pElement;
        }
        pElement->InsertHook(this);
    }
    /// pElement must be in this list.
    virtual void UnLink(T* pElement)
    {
        T* pPrev = pElement->m_pPrev;
        T* pNext = pElement->m_pNext;
        if (pPrev)
            pPrev->m_pNext = pNext;
        else if (pElement == m_pHead)
            m_pHead = pNext;
        if (pNext)
            pNext->m_pPrev = pPrev;
        else if (pElement == m_pTail)
            m_pTail = pPrev;
        pElement->UnLinkHook(this);
    }
    virtual void DeleteAll() { TakeAll(true); }
    virtual void UnLinkAll() { TakeAll(false); }
    virtual void AddFirst(T* pElement) { Insert(nullptr, pElement); }
    virtual void AddLast(T* pElement) { Insert(m_pTail, pElement); }
    /// 0 for null; else what the element's DeleteHook answers.
    virtual int DeleteElement(T* pElement)
    {
        if (!pElement)
            return 0;
        Unlink(pElement);
        return pElement->DeleteHook(this);
    }
    /// Not on an empty list.
    virtual void UnLinkFirst() { UnLink(m_pHead); }
    virtual void UnLinkLast() { UnLink(m_pTail); }
    virtual int DeleteFirst() { return DeleteElement(m_pHead); }
    virtual int DeleteLast() { return DeleteElement(m_pTail); }
    /// pfn must not unlink or delete the element it is given.
    virtual void Iterate(void (*pfn)(T* pElement, void* pData), void* pData)
    {
        if (!pfn)
            return;
        for (T* p = m_pHead; p;) {
            pfn(p, pData);
            p = p->m_pNext;
        }
    }

    T* GetHead() const { return m_pHead; }
    T* GetTail() const { return m_pTail; }

protected:
    T* m_pHead = nullptr;
    T* m_pTail = nullptr;

private:
    // UnLink without the hook, for DeleteElement, whose hook is DeleteHook.
    void Unlink(T* pElement)
    {
        T* pPrev = pElement->m_pPrev;
        T* pNext = pElement->m_pNext;
        if (pPrev)
            pPrev->m_pNext = pNext;
        else if (pElement == m_pHead)
            m_pHead = pNext;
        if (pNext)
            pNext->m_pPrev = pPrev;
        else if (pElement == m_pTail)
            m_pTail = pPrev;
    }

    // Each element is detached before its hook runs, so the hook sees a consistent list.
    void TakeAll(bool bDelete)
    {
        while (T* pElement = m_pHead) {
            m_pHead = pElement->m_pNext;
            pElement->m_pNext = nullptr;
            if (m_pHead)
                m_pHead->m_pPrev = nullptr;
            if (bDelete)
                pElement->DeleteHook(this);
            else
                pElement->UnLinkHook(this);
        }
        m_pTail = nullptr;
    }
};

} // namespace pravex
