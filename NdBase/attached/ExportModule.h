#pragma once

#include <Vault/Child.h>

#include <ndbase_export.h>

/// The settings of one exporter, kept with the map and owned by its document. Derived modules
/// write their settings, then the CChild part.
class NDBASE_EXPORT CExportModule : public CChild
{
public:
    CExportModule();
    ~CExportModule() override;

    bool Save(CStorage* pStorage, bool bDeep) override = 0;
    /// A module loaded without owner belongs to its object table when that is an owner (the
    /// map document is).
    bool Load(CStorage* pStorage) override;
};
