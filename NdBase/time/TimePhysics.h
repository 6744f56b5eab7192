/*
 * Declares a plain-number time that carries its own unit text. SetExtension supplies the text and
 * Format reads it on each call, so a new unit shows at once.
 */
#pragma once

#include "TimeBase.h"

#include <ndbase_export.h>

/// A plain number shown with a unit text.
class NDBASE_EXPORT CTimePhysics : public CTimeBase
{
public:
    CTimePhysics() = default;
    CTimePhysics(double time);
    CTimePhysics(const CTimePhysics& other) = default;
    CTimePhysics& operator=(const CTimePhysics& other) = default;

    CString Format(CString format) override;

    void SetExtension(CString extension) { m_strExtension = extension; }
    const CString& GetExtension() const { return m_strExtension; }

private:
    CString m_strExtension;
};
