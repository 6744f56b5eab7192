#pragma once

#include "outline/GridCellNdBase.h"
#include "tasks/LinkParseData.h"

#include <map>

/// A task's predecessor links as text ("2;5SS;7FS+2 days"), edited in the grid's plain edit: an
/// entry written anew adds a link, an entry taken out deletes one, and a kept entry sets its
/// link's type and lag again.
class CGridCellTaskPredecessors : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellTaskPredecessors)
public:
    CGridCellTaskPredecessors();

    void SetObject(CDisplayableObject* pObject) override;
    void OnEndEdit() override;
    bool ClearValue() override;

    /// One entry as the cell writes it; the lag in units of its format.
    static CString FormatEntry(const LinkParseData& data);
    /// Reads one entry, its lag unit included, into number, type, lag (in units of its format)
    /// and lag format; false for an entry without a task number.
    static bool ParseEntry(CString entry, LinkParseData& data);

private:
    // The links shown, by task number, with the lag in units of its format: what the next edit
    // keeps, adds and removes.
    std::map<int, LinkParseData> m_shown;
};
