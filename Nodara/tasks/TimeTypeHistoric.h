/*
 * Extends the calendar date type with its own name, description and handling of splitters.
 */
#pragma once

#include "tasks/TimeTypeDate.h"

/// Calendar dates from 5,000,000 BC to 2999.
class CTimeTypeHistoric : public CTimeTypeDate
{
public:
    CTimeTypeHistoric();

    CString GetTypeName() override;
    CString GetDescription() override;

protected:
    void ApplySplitters(CString& text) override;
};
