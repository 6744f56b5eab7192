#pragma once

#include "ListenerProvider.h"

#include <Vault/Storage.h>
#include <Vault/VaultList.h>

#include <list>

/// A listener provider that is itself a persistent object of class T (a CChild): its listeners
/// are stored as the object-id list "Listeners", and it tells them when it goes away.
template <class T> class CListenerProviderT : public CListenerProvider, public T
{
public:
    /// A new listener changes the stored list, so the provider is marked dirty first.
    void AddListener(IListener* pListener) override
    {
        if (!IsListener(pListener))
            this->SetDirty();
        CListenerProvider::AddListener(pListener);
    }

    int RemoveListener(IListener* pListener) override
    {
        if (IsListener(pListener))
            this->SetDirty();
        return CListenerProvider::RemoveListener(pListener);
    }

    bool Save(CStorage* pStorage, bool bDeep) override
    {
        CVaultList<CPersistentObject*> listeners;
        for (IListener* pListener : m_Listeners) {
            if (auto* pObject = dynamic_cast<CPersistentObject*>(pListener))
                listeners.push_back(pObject);
        }
        listeners.Save(pStorage, "Listeners", false);
        return T::Save(pStorage, bDeep);
    }

    bool Load(CStorage* pStorage) override
    {
        CVaultList<CPersistentObject*> listeners;
        listeners.Load(pStorage, "Listeners");
        // Listeners that registered while the stream was loading stay registered.
        for (CPersistentObject* pObject : listeners) {
            if (auto* pListener = dynamic_cast<IListener*>(pObject))
                CListenerProvider::AddListener(pListener); // loading changes nothing
        }
        return T::Load(pStorage);
    }

protected:
    void Destroy() override
    {
        Notify(0);
        T::Destroy();
    }
};
