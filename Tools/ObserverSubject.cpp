#include "ObserverSubject.h"

#include "IObserver.h"

#include <platform/Failure.h>

#include <algorithm>

void CObserverSubject::AddObserver(IObserver* observer)
{
    RemoveObserver(observer);
    m_observers.push_back(observer);
}

int CObserverSubject::RemoveObserver(IObserver* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return 0;
    m_observers.erase(it);
    return 1;
}

int CObserverSubject::IsObserver(IObserver* observer)
{
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end() ? 1 : 0;
}

int CObserverSubject::IsNotifyEnabled()
{
    return m_bNotify;
}

void CObserverSubject::EnableObservers(int enable)
{
    m_bNotify = enable;
}

void CObserverSubject::NotifyObservers(unsigned int code)
{
    // Observers may add or remove observers while they are called, so the pass walks a copy
    // and asks the live list whether each one is still wanted.
    const std::vector<IObserver*> snapshot = m_observers;
    for (IObserver* observer : snapshot) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            continue;
        try {
            observer->OnNotify(code);
        } catch (...) {
            platform::ReportFailure("an observer's OnNotify");
            RemoveObserver(observer);
        }
    }
}
