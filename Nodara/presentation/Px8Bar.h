#pragma once

#include "presentation/Px8PageItem.h"

#include <Pagedefs/BarDef.h>

/// A template bar as a rectangle in its colour, its background picture cut to its size, and
/// its items.
class CPx8Bar : public virtual CBarDef, public CPx8PageItem
{
public:
    CPx8Bar() = default;
    ~CPx8Bar() override = default;

    bool ExportToPage(CPage* pPage, CPx8Export* pExport, CString& lastObjectName) override;
    /// Empties the bar's link groups; its other items belong to the template.
    void DeleteCreatedItems() override;

    /// False for a bar that reaches down to the bottom of the presentation window.
    void SetFixedHeight(bool bFixed) { m_bFixedHeight = bFixed; }
    bool GetFixedHeight() const { return m_bFixedHeight; }

private:
    bool m_bFixedHeight = true;
};
