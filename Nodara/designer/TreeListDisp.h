#pragma once

#include "designer/PageItemDisp.h"

#include <Pagedefs/TreeListDef.h>

class CStringTree;

/// A template's tree list, painted as the tree control of an exported page shows it: the top
/// entries open, each level indented.
class CTreeListDisp : public CPageItemDisp, public virtual CTreeListDef
{
public:
    CTreeListDisp() = default;
    ~CTreeListDisp() override = default;

    bool Draw(CDC* pDC) override;

private:
    /// Draws the entries below `tree` from row `nRow` on; the next free row.
    int DrawEntries(CDC* pDC, const CStringTree& tree, int nDepth, int nRow, const CRect& area,
                    int nRowHeight);
};
