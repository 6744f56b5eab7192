/*
 * Keeps the listener list free of duplicates and sends codes to its members. Code 0 ends the link
 * on both sides, so a listener leaves the list while it is being notified.
 */
#include "ListenerProvider.h"

#include <algorithm>

void IListener::Notify(IListenerProvider* pProvider, unsigned code)
{
    if (code != 0 || !pProvider)
        return;
    RemoveProvider(pProvider);
    pProvider->RemoveListener(this);
}

int CListenerProvider::RemoveListener(IListener* pListener)
{
    auto it = std::find(m_Listeners.begin(), m_Listeners.end(), pListener);
    if (it == m_Listeners.end())
        return 0;
    m_Listeners.erase(it);
    return 1;
}

void CListenerProvider::Notify(unsigned code)
{
    // Iterates over a copy because erasing from m_Listeners would invalidate its iterators; the
    // IsListener test then keeps removed pointers from being called.
    const std::vector<IListener*> listeners(m_Listeners.begin(), m_Listeners.end());
    for (IListener* pListener : listeners) {
        if (IsListener(pListener))
            pListener->Notify(this, code);
    }
}

void CListenerProvider::AddListener(IListener* pListener)
{
    if (pListener && !IsListener(pListener))
        m_Listeners.push_back(pListener);
}

int CListenerProvider::IsListener(IListener* pListener) const
{
    return std::find(m_Listeners.begin(), m_Listeners.end(), pListener) != m_Listeners.end() ? 1
                                                                                             : 0;
}
