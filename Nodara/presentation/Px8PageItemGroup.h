#pragma once

#include "presentation/Px8PageItem.h"

#include <Pagedefs/PageItemGroupDef.h>

/// The links a page gets in a template group: each item exports itself.
class CPx8PageItemGroup : public CPageItemGroupDef, public CPx8PageItem
{
public:
    CPx8PageItemGroup() = default;
    ~CPx8PageItemGroup() override = default;

    bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName) override;
    /// Deletes the items made for the page; the item template stays.
    void DeleteCreatedItems() override;
};
