#pragma once

#include "PropertyMap.h"

#include <Vault/VaultList.h>

#include <ndbase_export.h>

#include <vector>

/// A map style: settings of the whole style in the group's own map, and one property map per
/// node level (index 0 the first level).
class NDBASE_EXPORT CStyleGroup : public CPropertyMap
{
public:
    using StyleList = CVaultList<CPropertyMap*, std::vector<CPropertyMap*>>;

    CStyleGroup() = default;
    ~CStyleGroup() override = default; // the level maps go in DeleteAllChildren

    // Lookup by level: from that level (the last one for a larger level) down to level 0, then
    // the group's own map; level -1 reads only the group's own map.
    virtual CBaseProperty* GetProperty(CString name, int level);
    virtual bool GetProperty(CString name, CComVariant& value, int level);
    /// Level -1, or a group without levels, sets the group's own map; false for a level
    /// beyond the last.
    virtual bool SetProperty(CString name, CComVariant& value, int level);
    /// Appends two sample levels and a whole-style entry; returns the first new level, owned by
    /// the group.
    virtual CPropertyMap* CreateStyle();

    bool RemoveChild(CChild* pChild) override;
    void DeleteAllChildren() override;
    /// Levels of the other group are merged into the same levels, or copied beyond the last.
    void Merge(CBaseProperty* pOther) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    StyleList& GetStyles() { return m_styles; }

private:
    /// The level map that answers for `name`, or null for the group's own map.
    CPropertyMap* FindLevel(const CString& name, int level);

    StyleList m_styles;
};
