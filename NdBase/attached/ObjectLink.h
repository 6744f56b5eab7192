#pragma once

#include "DisplayableObject.h"

#include <ndbase_export.h>

/// The action behind an attached object: what runs when the user opens it. The base does
/// nothing.
class NDBASE_EXPORT CObjectLink : public CDisplayableObject
{
public:
    CObjectLink();
    ~CObjectLink() override;

    virtual void Execute();

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void LateUpdate() override;
    void UpdateRegion() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
};
