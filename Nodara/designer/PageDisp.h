#pragma once

#include <Pagedefs/PageDef.h>

#include <afxwin.h>

/// A template's page, painted bars first, then the content area.
class CPageDisp : public virtual CPageDef
{
public:
    CPageDisp() = default;
    ~CPageDisp() override = default;

    /// Draws all three parts in any case; true only when each drew.
    virtual bool Draw(CDC* pDC);
};
