#pragma once

/// An element of a JList: derive from it with the element's own type.
template <typename T> class JListElement
{
public:
    virtual ~JListElement() = default;

    T* GetNext() const { return m_pNext; }

    virtual void OnAdded() {}
    virtual void OnRemoved() {}
    /// Called when the list is emptied: deletes the element unless overridden.
    virtual void OnDelete() { delete static_cast<T*>(this); }

private:
    template <typename> friend class JList;
    T* m_pNext = nullptr;
};

/// An intrusive singly linked list with head and tail; the elements live in it until it is
/// emptied.
template <typename T> class JList
{
public:
    JList() = default;
    JList(const JList&) = delete;
    JList& operator=(const JList&) = delete;
    virtual ~JList() { RemoveAll(); }

    void Append(T* element)
    {
        element->m_pNext = nullptr;
        if (m_pTail)
            m_pTail->m_pNext = element;
        else
            m_pHead = element;
        m_pTail = element;
        element->OnAdded();
    }
    T* GetHead() const { return m_pHead; }
    bool IsEmpty() const { return !m_pHead; }
    /// Unlinks every element and calls its delete hook.
    void RemoveAll()
    {
        T* element = m_pHead;
        m_pHead = m_pTail = nullptr;
        while (element) {
            T* next = element->m_pNext;
            element->m_pNext = nullptr;
            element->OnRemoved();
            element->OnDelete();
            element = next;
        }
    }

private:
    T* m_pHead = nullptr;
    T* m_pTail = nullptr;
};
