#pragma once

#include "TimeBase.h"

/// A plain number shown with the locale's thousands grouping.
class CTimeGeological : public CTimeBase
{
public:
    CTimeGeological() = default;
    CTimeGeological(double time);
    CTimeGeological(const CTimeGeological& other) = default;
    CTimeGeological& operator=(const CTimeGeological& other) = default;

    CString Format(CString format) override;
};
