#pragma once

#include "TimeBase.h"

#include <ndbase_export.h>

/// Kinds of base time a limited scale may stand for; this library does not interpret them.
enum eTimeType : int {};

/// A plain number kept within minimum and maximum whenever it is set.
class NDBASE_EXPORT CTimeLimited : public CTimeBase
{
public:
    CTimeLimited() = default;
    CTimeLimited(double time);
    CTimeLimited(const CTimeLimited& other) = default;
    CTimeLimited& operator=(const CTimeLimited& other) = default;

    /// A maximum of 0 pins the value to 0.
    void TimeChanged() override;
    CString Format(CString format) override { return format; }

    void SetBaseTime(eTimeType kind) { m_eBaseTime = kind; }
    eTimeType GetBaseTime() const { return m_eBaseTime; }

private:
    eTimeType m_eBaseTime = static_cast<eTimeType>(2);
};
