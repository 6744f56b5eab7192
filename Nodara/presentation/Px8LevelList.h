#pragma once

#include "presentation/Px8PageItem.h"

#include <Pagedefs/LevelListDef.h>

/// A template level list: each of its links exports itself.
class CPx8LevelList : public CLevelListDef, public CPx8PageItem
{
public:
    CPx8LevelList() = default;
    ~CPx8LevelList() override = default;

    bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName) override;
    /// Deletes the links made for the page; the level templates stay.
    void DeleteCreatedItems() override;
};
