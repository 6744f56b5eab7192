#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Vault/Child.h>

#include <px8impexp_export.h>
#include <windows.h>

/// The transition effect of a page, show or hide action: its kind is told by a category and
/// a sub-type. The action that holds it is its owner.
class PX8IMPEXP_EXPORT CEffectBase : public virtual CChild, public CJPersist
{
public:
    CEffectBase() = default;

    virtual void GetEffectType(int& category, int& subType);
    /// Kinds without parameters ignore it.
    virtual void SetEffectType(int category, int subType);

    /// The owner, then "Cat" and "SubType".
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    WORD GetVersion() override { return 1; }
    int LoadM7(CJInStream*, WORD) override { return 1; }
    int SaveM7(CJOutStream*) override { return 1; }

protected:
    int m_category = 0;
    int m_subType = 0;
};
