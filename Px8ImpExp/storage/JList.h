#pragma once

// The singly linked intrusive list of the presentation object model. In the library's own
// namespace: the picture library has a JList of its own.
namespace pravex {

template <class T> class JList;

/// The link an element of a JList<T> carries, and the hooks that tell it of its membership.
template <class T> class JListElement
{
public:
    virtual ~JListElement() = default;

    virtual void InsertHook(JList<T>* pList) {}
    /// The list leaves the element's link as it was.
    virtual void UnLinkHook(JList<T>* pList) {}
    /// May destroy the element.
    virtual int DeleteHook(JList<T>* pList) { return 1; }
    virtual int IsLast() const { return m_pNext == nullptr; }

    T* m_pNext = nullptr;
};

template <class T> class JList
{
public:
    JList() = default;
    /// A one-element list over pElement, whose link must already be null; no hook runs.
    explicit JList(T* pElement)
        : m_pHead(pElement)
        , m_pTail(pElement)
    {}
    JList(const JList&) = delete;
    JList& operator=(const JList&) = delete;
    virtual ~JList() { DeleteAll(); }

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
        if (pAfter) {
            pElement->m_pNext = pAfter->m_pNext;
            if (!pAfter->m_pNext)
                m_pTail = pElement;
            pAfter->m_pNext = pElement;
        } else {
            pElement->m_pNext = m_pHead;
            if (!m_pHead)
                m_pTail = pElement;
            m_pHead = pElement;
        }
        pElement->InsertHook(this);
    }
    /// Nothing happens, and no hook runs, for an element that is not in the list.
    virtual void UnLink(T* pElement)
    {
        if (Unlink(pElement))
            pElement->UnLinkHook(this);
    }
    virtual void DeleteAll() { TakeAll(true); }
    virtual void UnLinkAll() { TakeAll(false); }
    virtual void AddFirst(T* pElement) { Insert(nullptr, pElement); }
    virtual void AddLast(T* pElement) { Insert(m_pTail, pElement); }
    /// 0 for null or an element not in the list; else what its DeleteHook answers.
    virtual int DeleteElement(T* pElement)
    {
        if (!Unlink(pElement))
            return 0;
        return pElement->DeleteHook(this);
    }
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
    bool Unlink(T* pElement)
    {
        if (!pElement)
            return false;
        T* pPrev = nullptr;
        T* p = m_pHead;
        while (p && p != pElement) {
            pPrev = p;
            p = p->m_pNext;
        }
        if (!p)
            return false;
        if (pPrev)
            pPrev->m_pNext = pElement->m_pNext;
        else
            m_pHead = pElement->m_pNext;
        if (pElement == m_pTail)
            m_pTail = pPrev;
        return true;
    }

    void TakeAll(bool bDelete)
    {
        while (T* pElement = m_pHead) {
            m_pHead = pElement->m_pNext;
            if (bDelete)
                pElement->DeleteHook(this);
            else
                pElement->UnLinkHook(this);
        }
        m_pTail = nullptr;
    }
};

} // namespace pravex
