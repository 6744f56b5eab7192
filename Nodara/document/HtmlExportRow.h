#pragma once

#include <Vault/PersistentObject.h>

#include <windows.h>

/// One row of five cells of an exported page's layout, each cell with its placement codes.
class CHtmlExportRow : public CPersistentObject
{
public:
    static constexpr int CELLS = 5;

    CHtmlExportRow();
    ~CHtmlExportRow() override = default;

    bool Save(CStorage* pStorage, bool bDeep) override;
    /// A value the storage lacks keeps the member's present one; always true.
    bool Load(CStorage* pStorage) override;

    RECT m_cells[CELLS];
    int m_nVertPlace[CELLS];
    int m_nHorzPlace[CELLS];
};
