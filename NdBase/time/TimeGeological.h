#pragma once

#include "TimeBase.h"

#include <ndbase_export.h>

/// A plain number shown with the locale's thousands grouping.
class NDBASE_EXPORT CTimeGeological : public CTimeBase
{
public:
    CTimeGeological() = default;
    CTimeGeological(double time);
    CTimeGeological(const CTimeGeological& other) = default;
    CTimeGeological& operator=(const CTimeGeological& other) = default;

    CString Format(CString format) override;
};
