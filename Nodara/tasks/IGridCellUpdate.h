#pragma once

/// A grid cell that shows one record of its row: the row's owner hands the record over and the
/// cell refreshes from it.
template <class T> class IGridCellUpdate
{
public:
    virtual ~IGridCellUpdate() = default;
    virtual T* GetData() = 0;
    /// Keeps the record (not owned) and refreshes the cell from it.
    virtual void Update(T* pData) = 0;
};
