#pragma once

#include "PropertyTrack.h"

#include <px8impexp_export.h>

/// A track of an integer property, following the smoothed curve through its keys.
class PX8IMPEXP_EXPORT CIntegerTrack : public CPropertyTrack
{
public:
    CIntegerTrack() = default;

    static const char* _GetType() { return "IntTrack"; }

    void Bind(CLayoutObject* pObject) override;
    void Apply(DWORD time) override;
    BYTE GetTrackType() override { return 1; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    double m_minVal = 0;
    double m_maxVal = 0;
};
