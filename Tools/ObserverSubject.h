#pragma once

#include <tools_export.h>

#include <vector>

class IObserver;

/// Keeps an ordered list of observers it does not own and calls each with a code. Observers
/// remove themselves before they are destroyed; the subject never tells or deletes them.
class TOOLS_EXPORT CObserverSubject
{
public:
    CObserverSubject() = default;
    CObserverSubject(const CObserverSubject& other) = default;
    CObserverSubject& operator=(const CObserverSubject& other) = default;
    virtual ~CObserverSubject() = default;

    /// Appends the observer; one already listed moves to the end.
    virtual void AddObserver(IObserver* observer);
    /// 1 when the observer was listed and is now removed, else 0.
    virtual int RemoveObserver(IObserver* observer);
    virtual int IsObserver(IObserver* observer);
    virtual int IsNotifyEnabled();
    /// Only stored for the subject's users to read: NotifyObservers does not consult it.
    virtual void EnableObservers(int enable);
    /// Calls each observer listed when the pass starts and still listed when its turn comes;
    /// an observer that throws is dropped from the list and the pass goes on.
    virtual void NotifyObservers(unsigned int code);

private:
    int m_bNotify = 1;
    std::vector<IObserver*> m_observers;
};
