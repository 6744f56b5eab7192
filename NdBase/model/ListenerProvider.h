#pragma once

#include "IListener.h"
#include "IListenerProvider.h"

#include <Vault/VaultList.h>

#include <ndbase_export.h>

#include <vector>

/// A small observer subject: listeners in registration order, none owned.
class NDBASE_EXPORT CListenerProvider : public IListenerProvider
{
public:
    int RemoveListener(IListener* pListener) override;
    ~CListenerProvider() override = default;
    /// Listeners added while notifying are not told; those removed meanwhile are skipped.
    virtual void Notify(unsigned code);
    /// Nothing when the listener is registered already.
    virtual void AddListener(IListener* pListener);
    int IsListener(IListener* pListener) const;

protected:
    CVaultList<IListener*, std::vector<IListener*>> m_Listeners;
};
